// Output files on both systems: identities that see through spellings, and a file that keeps its
// content until it is emptied on purpose.
#include "platform/output_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/user_files.h"
#include "tests/support/test_environment.h"

namespace varnok::test {
namespace {

using namespace varnok::platform;  // the code under test
namespace fs = std::filesystem;

// A fresh temporary folder for each test, holding an empty "sub" folder and "old.log", whose 35
// bytes are longer than anything a test writes, so old bytes left behind by a rewrite would show
// in the read-back.
class OutputFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = MakeTemporaryFolder("varnok-output-");
        // An empty name means the folder could not be made; the assertion in SetUp stops the test
        // before it touches any path.
        ASSERT_FALSE(folder.empty());
        fs::create_directories(NativePath(folder + "/sub"));
        std::ofstream(NativePath(folder + "/old.log"), std::ios::binary) << "an old log, longer than the new one";
    }
    void TearDown() override { RemoveFolder(folder); }

    // Reads in binary so the bytes come back unchanged; a file that cannot be opened reads as an
    // empty string.
    std::string ReadWhole(const std::string& path) {
        std::ifstream in(NativePath(path), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    std::string folder;
};

struct SpellingCase {
    const char* name;
    const char* a;  // relative to the test's folder
    const char* b;
    // Whether the two spellings must name one file.
    bool same;
};

class IdentityTest : public OutputFilesTest, public ::testing::WithParamInterface<SpellingCase> {};

TEST_P(IdentityTest, ComparesTheFilesNotTheSpellings) {
    // "new.log" does not exist yet, so the assertion below also requires an identity for a name
    // with no file behind it.
    const auto a = IdentifyFile(folder + "/" + GetParam().a);
    const auto b = IdentifyFile(folder + "/" + GetParam().b);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a == *b, GetParam().same);
}

// Both "." and ".." spellings of an existing file and of a not-yet-existing file count as one
// file; a different name, or the same name in "sub", counts as another.
INSTANTIATE_TEST_SUITE_P(Spellings, IdentityTest,
                         ::testing::Values(SpellingCase{"existing_dot_dot", "old.log", "sub/../old.log", true},
                                           SpellingCase{"existing_dot", "old.log", "./sub/.././old.log", true},
                                           SpellingCase{"new_dot_dot", "new.log", "sub/../new.log", true},
                                           SpellingCase{"new_and_existing", "new.log", "old.log", false},
                                           SpellingCase{"two_new_names", "new.log", "other.log", false},
                                           SpellingCase{"same_name_other_folder", "new.log", "sub/new.log", false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(OutputFilesTest, AnOpenedFileKeepsItsContentUntilEmptied) {
    const std::string path = folder + "/old.log";
    // Opening must not truncate: the old text is still there right after the open.
    OutputFile file = OpenOutputFile(path);
    ASSERT_NE(file.stream, nullptr) << file.detail;
    EXPECT_EQ(ReadWhole(path), "an old log, longer than the new one");
    // Only this call clears the file; reading back "new" afterwards, not "new" followed by the old
    // text's last 32 bytes, shows it truly emptied it.
    ASSERT_TRUE(EmptyOutputFile(file.stream));
    std::fputs("new", file.stream);
    // Closing flushes the buffered "new" before the read-back.
    std::fclose(file.stream);
    EXPECT_EQ(ReadWhole(path), "new");
}

TEST_F(OutputFilesTest, AFolderIsNeitherOpenedNorReplaced) {
    // The open and the probe must both refuse a folder with the same error.
    EXPECT_EQ(OpenOutputFile(folder + "/sub").error, OutputFileError::NotAFile);
    std::string detail;
    EXPECT_EQ(ProbeReplaceableFile(folder + "/sub", detail), OutputFileError::NotAFile);
    EXPECT_EQ(ProbeReplaceableFile(folder + "/absent/report.xml", detail), OutputFileError::NoFolder);
    // A free name in an existing folder is accepted; after it the folder must still hold only
    // "sub" and "old.log".
    EXPECT_EQ(ProbeReplaceableFile(folder + "/report.xml", detail), OutputFileError::None);
    // The probe leaves nothing behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(NativePath(folder)), fs::directory_iterator()), 2);
}

#ifndef _WIN32
// POSIX only, as the cases need symbolic links and /dev/null.
struct PlaceCase {
    const char* name;
    // Makes the node at `path` (in the test's folder).
    void (*make)(const std::string& path);
    OutputKind kind;
    OutputFileError error;
};

class OutputPlaceTest : public OutputFilesTest, public ::testing::WithParamInterface<PlaceCase> {};

// A file only at its own path, a device or a pipe also behind a link; a link to a file is never
// followed nor replaced, by the open and by the report's probe alike.
TEST_P(OutputPlaceTest, OneRuleForEveryOutput) {
    const std::string path = folder + "/out";
    // Each case makes its node under the name "out", or leaves it absent.
    GetParam().make(path);
    const OutputTarget target = ClassifyOutput(path);
    EXPECT_EQ(target.kind, GetParam().kind);
    EXPECT_EQ(target.error, GetParam().error);
    // Only refused nodes check that the open and the probe give the same error as the
    // classification.
    if (GetParam().error != OutputFileError::None) {
        EXPECT_EQ(OpenOutputFile(path).error, GetParam().error);
        std::string detail;
        EXPECT_EQ(ProbeReplaceableFile(path, detail), GetParam().error);
    }
    // A link that was followed to "old.log" would have changed it, so its text must be untouched.
    EXPECT_EQ(ReadWhole(folder + "/old.log"), "an old log, longer than the new one");
}

// A link to /dev/null is accepted as a device; a link to a file and a dangling link are both
// refused as links; a folder is refused as not a file.
INSTANTIATE_TEST_SUITE_P(
    Nodes, OutputPlaceTest,
    ::testing::Values(PlaceCase{"nothing_yet", [](const std::string&) {}, OutputKind::File, OutputFileError::None},
                      PlaceCase{"regular_file",
                                [](const std::string& p) { std::ofstream(p) << "x"; },
                                OutputKind::File,
                                OutputFileError::None},
                      PlaceCase{"link_to_a_file",
                                [](const std::string& p) { fs::create_symlink("old.log", p); },
                                OutputKind::File,
                                OutputFileError::SymbolicLink},
                      PlaceCase{"link_to_nothing",
                                [](const std::string& p) { fs::create_symlink("nothing.log", p); },
                                OutputKind::File,
                                OutputFileError::SymbolicLink},
                      PlaceCase{"link_to_the_null_device",
                                [](const std::string& p) { fs::create_symlink("/dev/null", p); },
                                OutputKind::Device,
                                OutputFileError::None},
                      PlaceCase{"folder",
                                [](const std::string& p) { fs::create_directory(p); },
                                OutputKind::File,
                                OutputFileError::NotAFile}),
    [](const auto& test) { return std::string(test.param.name); });
#endif

}  // namespace
}  // namespace varnok::test
