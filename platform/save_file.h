// Saving a document the operator asked for (a log), and the files the program keeps for the
// operator (the settings file, the log view's options): written whole or not at all, with the
// reason when it cannot be.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace varnok::platform {

enum class SaveFileError {
    None,
    NoFolder,          // the folder does not exist
    CannotCreate,      // the folder exists but takes no new file (/proc, a special file system)
    PermissionDenied,  // no right to write there
    ReadOnly,          // a read-only file system
    NoSpace,           // the disk (or quota) is full
    NotAFile,          // a folder or other non-file is at the path
    ReadOnlyFile,      // the file is read-only: it is kept as it is
    ForeignFile,       // a file that cannot be what is saved (too large, unreadable): kept as it is
    Other,             // anything else: `detail` says what the system said
};

struct SaveFileResult {
    SaveFileError error = SaveFileError::None;
    std::string detail;  // the system's own words, for Other (and any failure)
    bool ok() const { return error == SaveFileError::None; }
};

// Writes `bytes` to a temporary file beside `path`, flushes it to disk and renames it over
// `path` (mode 0644): readers see the old file or the whole new one, and a failure leaves the
// old file as it was and no temporary file behind.
SaveFileResult SaveFileAtomically(const std::string& path, std::string_view bytes);

// Saves a file the program keeps for the operator (the settings file, the view options) in its
// place, written whole or not at all:
// - nothing replaces what a load of at most `maxBytes` would refuse (ReadBoundedFile): a folder,
//   a FIFO, a device (NotAFile), a file over the limit or one that cannot be read (ForeignFile);
// - a read-only file (a station locked that way) is left as it is: ReadOnlyFile;
// - a symbolic link is saved through: the file it leads to is replaced, by a temporary file in
//   that file's folder renamed over it, and the link stays; a link that leads nowhere is left
//   as it is (NotAFile);
// - the file keeps its owner's and group's permissions (others get none); a new file is
//   private to the user (0600).
SaveFileResult SaveKeptFile(const std::string& path, std::string_view bytes, std::size_t maxBytes);

// Why a save must not replace what is at `path` (NotAFile, ForeignFile), by the rule of
// SaveKeptFile; ok() when it may.
SaveFileResult RefusedByLoad(const std::string& path, std::size_t maxBytes);

}  // namespace varnok::platform
