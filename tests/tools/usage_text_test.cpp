// varnok-run --help as each system's user reads it.
#include "tools/run_options.h"

#include <gmock/gmock.h>

namespace varnok::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

#if defined(_WIN32)
// Each build sets its own null device's name and the other system's, so the test below reads the
// same on both systems.
constexpr const char* kNullDevice = "NUL";
constexpr const char* kOtherSystemsNull = "/dev/null";
#else
constexpr const char* kNullDevice = "/dev/null";
constexpr const char* kOtherSystemsNull = "NUL ";
#endif

// The help must explain this system's null device and must not name the other system's.
TEST(UsageTextTest, NamesThisSystemsNullDevice) {
    const std::string help = tools::UsageText();
    EXPECT_THAT(help, HasSubstr(std::string(kNullDevice) + " stands for"));
    EXPECT_THAT(help, Not(HasSubstr(kOtherSystemsNull)));
}

}  // namespace
}  // namespace varnok::test
