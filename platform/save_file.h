// Saving a document the operator asked for (a log): written whole or not at all, with the reason
// when it cannot be.
#pragma once

#include <string>
#include <string_view>

namespace varnok::platform {

enum class SaveFileError {
    None,
    NoFolder,          // the folder does not exist
    PermissionDenied,  // no right to write there
    ReadOnly,          // a read-only file system
    NoSpace,           // the disk (or quota) is full
    NotAFile,          // a folder or other non-file is at the path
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

}  // namespace varnok::platform
