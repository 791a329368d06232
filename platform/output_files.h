// The files a headless run writes (its logs, its report), opened so that they never destroy
// another file: never through a symbolic link, never emptied before the caller says so, and
// compared by what they are on the disk rather than by how their paths are spelled.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace varnok::platform {

// What a path names on the disk. An existing file is its volume and file number (a symbolic
// link followed); a file not made yet is the volume and number of the folder it would be made in
// and its name there. Two paths name the same file exactly when their identities are equal,
// however they are spelled ("..", "./", a linked folder, another name of the folder).
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;  // the file, or its folder while it does not exist
    std::string newName;     // empty for an existing file; else its name in the folder (case folded on Windows)
    bool operator==(const FileIdentity&) const = default;
};

// nullopt when neither the file nor its folder is there.
std::optional<FileIdentity> IdentifyFile(const std::string& path);

// Why an output file cannot be used.
enum class OutputFileError {
    None,
    SymbolicLink,      // the path itself is a symbolic link (Windows: a reparse point): never written through
    SeveralNames,      // a file with other names (hard links): writing it would change them too
    NotAFile,          // a folder, a FIFO, a device other than the null device
    NoFolder,          // its folder does not exist
    PermissionDenied,  // no right to write it or in its folder
    ReadOnly,          // a read-only file system
    Other,             // anything else: the detail says what the system said
};

struct OutputFile {
    std::FILE* stream = nullptr;  // binary, positioned at the start; null on failure
    OutputFileError error = OutputFileError::None;
    std::string detail;  // the system's own words, for any failure
};

// Opens the file at `path` for writing, making it when it is not there. The refusal of a symbolic
// link happens in the open itself, so no link planted between a check and the open is followed.
// An existing file keeps its content until EmptyOutputFile; only a regular file with one name or
// the null device is accepted, and a FIFO never makes the open wait.
OutputFile OpenOutputFile(const std::string& path);

// Empties a file opened by OpenOutputFile before anything is written to it. False when the
// system refused.
bool EmptyOutputFile(std::FILE* stream);

// Whether a file could be put at `path` now by replacing it through a temporary file beside it
// (as ReplaceFileAtomically does): the temporary file is made and removed at once.
OutputFileError ProbeReplaceableFile(const std::string& path, std::string& detail);

// The name of the null device: "/dev/null", or "NUL" on Windows.
const char* NullDeviceName();

}  // namespace varnok::platform
