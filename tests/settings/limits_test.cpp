// How messages write a limit's size: in the largest unit that holds it whole.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "settings/limits.h"

namespace varnok::test {
namespace {

TEST(SizeTextTest, WritesTheLargestWholeUnit) {
    struct Case {
        std::size_t bytes;
        std::string text;
    };
    const Case cases[] = {
        {std::size_t{1} << 30, "1 GiB"},
        {std::size_t{3} << 30, "3 GiB"},
        {std::size_t{1536} << 20, "1536 MiB"},
        {1024 * 1024, "1 MiB"},
        {64 * 1024, "64 KiB"},
        {1000, "1000 bytes"},
        {0, "0 bytes"},
    };
    for (const Case& c : cases) EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(SizeText(kMaxResultsFileBytes, ""), "1GiB");
}

}  // namespace
}  // namespace varnok::test
