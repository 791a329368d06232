// What a save of a kept file (settings, view options) must leave alone, the same on every system.
#include "platform/save_file.h"
#include "platform/user_files.h"

namespace varnok::platform {

SaveFileResult RefusedByLoad(const std::string& path, std::size_t maxBytes) {
    std::string bytes;
    switch (ReadBoundedFile(path, bytes, maxBytes)) {
        case FileRead::Read:
        case FileRead::Missing: return {};
        case FileRead::NullDevice:
        case FileRead::NotAFile: return {SaveFileError::NotAFile, "not a regular file"};
        case FileRead::TooLarge: return {SaveFileError::ForeignFile, "larger than such a file can be"};
        case FileRead::Unreadable: return {SaveFileError::ForeignFile, "cannot be read"};
    }
    return {SaveFileError::ForeignFile, {}};
}

}  // namespace varnok::platform
