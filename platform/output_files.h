// The files a headless run writes (its logs, its report), opened so that they never destroy
// another file: a file never through a symbolic link, never emptied before the caller says so, a
// device or a pipe written as it is, and compared by what they are on the disk rather than by how
// their paths are spelled.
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

// Standard output's identity, as IdentifyFile gives it for its file or pipe; nullopt for a
// character device (a terminal, the null device), which any number of outputs may share.
std::optional<FileIdentity> IdentifyStandardOutput();

// Why a path cannot be an output.
enum class OutputFileError {
    None,
    SymbolicLink,      // a symbolic link (Windows: a reparse point) that leads to a file, a folder or
                       // nothing: never written through, never replaced
    SeveralNames,      // a file with other names (hard links): writing it would change them too
    NotAFile,          // a folder, a socket, a block device
    NoReader,          // a pipe that no program reads
    NoFolder,          // its folder does not exist
    CannotCreate,      // its folder exists but takes no new file (/proc, /sys)
    PermissionDenied,  // no right to write it or in its folder
    ReadOnly,          // a read-only file system
    Other,             // anything else: the detail says what the system said
};

// What an output path names now. The one rule for every file a run writes: a regular file is
// written only at its own path (never through a symbolic link); a character device or a pipe is
// written as it is, also behind links (/dev/stdout, /dev/fd/3, a shell's >(...)), and is never
// made, emptied or replaced.
enum class OutputKind {
    File,    // a regular file at the path itself, or nothing yet
    Device,  // a character device: the null device, a terminal, /dev/full
    Pipe,    // a pipe (FIFO)
};

struct OutputTarget {
    OutputKind kind = OutputKind::File;
    OutputFileError error = OutputFileError::None;  // None: the path may be an output of its kind
    std::string detail;                             // NotAFile: what it is ("a folder"); Other: the system's words
};

OutputTarget ClassifyOutput(const std::string& path);

struct OutputFile {
    std::FILE* stream = nullptr;  // binary, positioned at the start; null on failure
    OutputFileError error = OutputFileError::None;
    std::string detail;  // the system's own words, for any failure
    OutputKind kind = OutputKind::File;
};

// Opens the output at `path` by the rule of ClassifyOutput. A file is made when it is not there;
// the refusal of a symbolic link happens in the open itself, so no link planted between a check
// and the open is followed; an existing file keeps its content until EmptyOutputFile and is
// accepted only as a regular file with one name. A device or a pipe is opened as it is (a pipe
// without a reader is refused at once, never waited for), and what the open reached is checked to
// be one, so a link turned to a file in between is never written through.
OutputFile OpenOutputFile(const std::string& path);

// Empties a file opened by OpenOutputFile before anything is written to it (a device or a pipe is
// left alone). False when the system refused.
bool EmptyOutputFile(std::FILE* stream);

// Whether a file could be put at `path` now by replacing it through a temporary file beside it
// (as ReplaceFileAtomically does): the temporary file is made and removed at once. A symbolic
// link at the path is refused (SymbolicLink), never replaced.
OutputFileError ProbeReplaceableFile(const std::string& path, std::string& detail);

// The name of the null device: "/dev/null", or "NUL" on Windows.
const char* NullDeviceName();

}  // namespace varnok::platform
