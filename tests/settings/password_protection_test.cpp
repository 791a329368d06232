// The protected form of passwords.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/data_protection.h"
#include "settings/password_protection.h"
#include "tests/settings/settings_fixture.h"
#include "tests/support/test_environment.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace varnok::test {
namespace {

class PasswordProtection : public test::SettingsFolder {
protected:
    const std::string prefix{platform::ProtectedFormPrefix()};
};

TEST_F(PasswordProtection, FormHoldsNeitherThePasswordNorAnEqualsSignAndOpensAgain) {
    for (std::string password : {std::string("secret"),
                                 std::string("a=b=c"),
                                 std::string(200, '='),
                                 std::string("\x83\x70\x83\x58"),
                                 std::string("x")}) {
        std::string form;
        ASSERT_TRUE(ProtectPassword(password, form));
        EXPECT_EQ(form.rfind(prefix, 0), 0u);
        EXPECT_THAT(form, Not(HasSubstr("=")));
        EXPECT_EQ(form.find_first_of("\r\n"), std::string::npos);
        // Short texts turn up in random base64 by chance; a real leak shows with longer ones.
        if (password.size() >= 6) {
            EXPECT_THAT(form, Not(HasSubstr(password)));
        }
        std::string opened;
        ASSERT_TRUE(UnprotectPassword(form, opened));
        EXPECT_EQ(opened, password);
    }
}

TEST_F(PasswordProtection, EachProtectionDiffers) {
    std::string a, b;
    ASSERT_TRUE(ProtectPassword("secret", a));
    ASSERT_TRUE(ProtectPassword("secret", b));
    EXPECT_NE(a, b);
}

TEST_F(PasswordProtection, AlteredOrForeignFormsDoNotOpen) {
    std::string form;
    ASSERT_TRUE(ProtectPassword("secret", form));
    std::string opened;
    // A character of the sealed bytes' end (the box or the ciphertext and its MAC); flips in
    // some header bytes of the Windows form are without effect.
    std::string flipped = form;
    char& c = flipped[flipped.size() - 10];
    c = c == 'A' ? 'B' : 'A';
    EXPECT_FALSE(UnprotectPassword(flipped, opened));
    EXPECT_FALSE(UnprotectPassword(form.substr(0, form.size() - 1), opened));
    EXPECT_FALSE(UnprotectPassword(form + "=", opened));
    EXPECT_FALSE(UnprotectPassword(form.substr(prefix.size()), opened));
    EXPECT_FALSE(UnprotectPassword(prefix, opened));
    EXPECT_FALSE(UnprotectPassword("", opened));
    // The other system's form, with this system's sealed bytes behind it, is no form here.
    const std::string other = prefix == "vk1:" ? "vkdp1:" : "vk1:";
    EXPECT_FALSE(UnprotectPassword(other + form.substr(prefix.size()), opened));
}

#ifndef _WIN32
// The Linux key: a file of the user's; a key of another user (another configuration directory)
// cannot open the form. On Windows the system keeps the keys (docs/windows.md).
TEST_F(PasswordProtection, KeyFileIsPrivateAndKeptAcrossUses) {
    std::string form;
    ASSERT_TRUE(ProtectPassword("secret", form));
    struct stat st {};
    ASSERT_EQ(::stat((configDir() + "/key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    std::string key = Read(configDir() + "/key");
    std::string again;
    ASSERT_TRUE(ProtectPassword("other", again));
    EXPECT_EQ(Read(configDir() + "/key"), key);
}

TEST_F(PasswordProtection, AnotherUsersKeyDoesNotOpenTheForm) {
    std::string form;
    ASSERT_TRUE(ProtectPassword("secret", form));
    test::SetEnvironment("VARNOK_CONFIG_DIR", folder() + "/other-user");
    std::string own, opened;
    ASSERT_TRUE(ProtectPassword("x", own));
    EXPECT_FALSE(UnprotectPassword(form, opened));
}

TEST_F(PasswordProtection, OpeningNeverCreatesAKey) {
    std::string opened;
    EXPECT_FALSE(UnprotectPassword("vk1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", opened));
    struct stat st {};
    EXPECT_NE(::stat((configDir() + "/key").c_str(), &st), 0);
}

TEST_F(PasswordProtection, AKeyFileOfTheWrongSizeIsNeitherUsedNorReplaced) {
    ::mkdir(configDir().c_str(), 0700);
    Write(configDir() + "/key", "short");
    std::string form;
    EXPECT_FALSE(ProtectPassword("secret", form));
    EXPECT_EQ(form, "");
    EXPECT_EQ(Read(configDir() + "/key"), "short");
}

#endif  // _WIN32

}  // namespace
}  // namespace varnok::test
