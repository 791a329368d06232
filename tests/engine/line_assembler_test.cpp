/*
 * Checks how LineAssembler cuts received chunks into lines in a ReceivedBatch, whatever the chunk
 * boundaries. An LF at the third byte of a line or later ends it, and a bare LF there gains a CR;
 * an LF at the first or second byte is kept as an ordinary byte. A line that reaches 256 bytes
 * without its end is dropped, and counting starts again after it. Each line is kept twice, a shown
 * copy and a verdict copy. BlankTail and the two-buffer Feed change only the verdict copy, and
 * Reset discards an unfinished line.
 */
#include "engine/line_assembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnok::test {
namespace {

// The chunks are fed in order, and lines lists the shown copies expected.
struct AssemblyCase {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> lines;
};

class LineAssemblerCases : public ::testing::TestWithParam<AssemblyCase> {};

TEST_P(LineAssemblerCases, GivesTheLines) {
    LineAssembler assembler;
    ReceivedBatch lines;
    for (const auto& chunk : GetParam().chunks) assembler.Feed(chunk.data(), chunk.size(), lines);
    EXPECT_EQ(lines.shown(), GetParam().lines);
    // With no BlankTail and one buffer per Feed, the verdict copy must equal the shown one.
    for (std::size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(lines.verdictText(k), lines.shown()[k]);
}

// 255 bytes plus the LF make 256, so the end arrives just in time; 256 y followed by more bytes is
// dropped instead.
const std::string kLong256 = std::string(255, 'x') + "\n";  // LF is the 256th byte

INSTANTIATE_TEST_SUITE_P(
    Rule, LineAssemblerCases,
    ::testing::Values(
        AssemblyCase{"framed_ok", {"\r\nOK\r\n"}, {"\r\nOK\r\n"}},
        AssemblyCase{"two_lines", {"\r\n+CSQ: 20,99\r\n\r\nOK\r\n"}, {"\r\n+CSQ: 20,99\r\n", "\r\nOK\r\n"}},
        AssemblyCase{"bare_lf_gets_cr", {"AB\n"}, {"AB\r\n"}}, AssemblyCase{"ok_bare_lf", {"OK\n"}, {"OK\r\n"}},
        AssemblyCase{"leading_bare_lf_stays", {"\nOK\n"}, {"\nOK\r\n"}},
        AssemblyCase{"lf_at_position_1_is_ordinary", {"A\nB\r\n"}, {"A\nB\r\n"}},
        AssemblyCase{"split_anywhere", {"\r\nO", "K\r", "\n"}, {"\r\nOK\r\n"}},
        AssemblyCase{"one_byte_chunks", {"\r", "\n", "O", "K", "\r", "\n"}, {"\r\nOK\r\n"}},
        AssemblyCase{"unfinished_line_waits", {"\r\n> "}, {}},
        AssemblyCase{"lf_as_256th_byte_ends_line", {kLong256}, {std::string(255, 'x') + "\r\n"}},
        AssemblyCase{"256_bytes_without_end_dropped", {std::string(256, 'y') + "zz\r\n"}, {"zz\r\n"}},
        AssemblyCase{"remainder_of_long_line_is_a_line", {std::string(256, 'y') + "\r\nOK\r\n"}, {"\r\nOK\r\n"}},
        AssemblyCase{"remainder_lf_at_position_1_is_ordinary", {std::string(256, 'y') + "z\nOK\r\n"}, {"z\nOK\r\n"}},
        AssemblyCase{
            "nul_and_high_bytes_kept", {std::string("\0\xff\x81\r\n", 5)}, {std::string("\0\xff\x81\r\n", 5)}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(LineAssembler, ResetForgetsTheUnfinishedLine) {
    LineAssembler assembler;
    ReceivedBatch lines;
    // These 11 bytes have no line end, so they only wait in the assembler.
    assembler.Feed("\r\n+CEREG: 1", 11, lines);
    assembler.Reset();
    assembler.Feed("\r\nOK\r\n", 6, lines);
    EXPECT_EQ(lines.shown(), std::vector<std::string>{"\r\nOK\r\n"});
}

// The two copies are cut by the same rule into the same lines; a blanked tail and a byte that
// differs in the shown copy stay in their own copy, and a line's memory is used again after Clear.
TEST(LineAssembler, KeepsTheVerdictsCopyApartFromTheShownOne) {
    LineAssembler assembler;
    ReceivedBatch lines;
    assembler.Feed("AT+X", 4, lines);
    // BlankTail(3) zeroes "T+X" of the unfinished "AT+X" in the verdict copy only, which gives
    // "A\0\0\0".
    assembler.BlankTail(3);
    assembler.Feed("\r\nOK\r\n", 6, lines);
    // The two buffers are the same length: the first goes to the shown copy and the second to the
    // verdict copy. Both copies gain the CR before the bare LF.
    assembler.Feed("pw*\n", "pwd\n", 4, lines);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines.shown(), (std::vector<std::string>{"AT+X\r\n", "OK\r\n", "pw*\r\n"}));
    EXPECT_EQ(lines.verdictText(0), std::string_view("A\0\0\0\r\n", 6));
    EXPECT_EQ(lines.verdictText(1), "OK\r\n");
    EXPECT_EQ(lines.verdictText(2), "pwd\r\n");
    lines.Clear();
    EXPECT_TRUE(lines.empty());
    // The line written after Clear must carry none of the earlier bytes in either copy.
    assembler.Feed("\r\nERROR\r\n", 9, lines);
    EXPECT_EQ(lines.shown(), std::vector<std::string>{"\r\nERROR\r\n"});
    EXPECT_EQ(lines.verdictText(0), "\r\nERROR\r\n");
}

TEST(LineAssembler, TenThousandByteLineNeverOverflows) {
    LineAssembler assembler;
    ReceivedBatch lines;
    // 39 blocks of 256 q, 9984 bytes, are dropped one after another. That leaves 16 q, which with
    // CR LF make the one 18-byte line.
    std::string big(10000, 'q');
    big += "\r\n";
    assembler.Feed(big.data(), big.size(), lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.shown()[0], std::string(10000 % 256, 'q') + "\r\n");
    for (const auto& line : lines.shown()) EXPECT_LE(line.size(), 257u);
}

}  // namespace
}  // namespace varnok::test
