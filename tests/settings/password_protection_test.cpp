// The protected form of passwords.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "settings/password_protection.h"
#include "tests/settings/settings_fixture.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace varnok {
namespace {

class PasswordProtection : public test::SettingsFolder {};

TEST_F(PasswordProtection, FormHoldsNeitherThePasswordNorAnEqualsSignAndOpensAgain) {
    for (std::string password : {std::string("secret"), std::string("a=b=c"), std::string(200, '='),
                                 std::string("\x83\x70\x83\x58"), std::string("x")}) {
        std::string form;
        ASSERT_TRUE(ProtectPassword(password, form));
        EXPECT_EQ(form.rfind("vk1:", 0), 0u);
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

TEST_F(PasswordProtection, AlteredOrForeignFormsDoNotOpen) {
    std::string form;
    ASSERT_TRUE(ProtectPassword("secret", form));
    std::string opened;
    std::string flipped = form;
    flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(UnprotectPassword(flipped, opened));
    EXPECT_FALSE(UnprotectPassword(form.substr(0, form.size() - 1), opened));
    EXPECT_FALSE(UnprotectPassword(form + "=", opened));
    EXPECT_FALSE(UnprotectPassword(form.substr(4), opened));
    EXPECT_FALSE(UnprotectPassword("vk1:", opened));
    EXPECT_FALSE(UnprotectPassword("", opened));

    // Another user's key (another configuration directory) cannot open it.
    ::setenv("VARNOK_CONFIG_DIR", (folder() + "/other-user").c_str(), 1);
    std::string own;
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

}  // namespace
}  // namespace varnok
