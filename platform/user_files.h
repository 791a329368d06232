// Small private files of the user: the per-user configuration directory and whole-file writes
// that never leave a half-written or lost file behind.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace varnok::platform {

// The user's configuration directory for this program, created with mode 0700 when missing:
// $VARNOK_CONFIG_DIR when set (tests), else $XDG_CONFIG_HOME/varnok (an absolute path only),
// else $HOME/.config/varnok; on Windows $VARNOK_CONFIG_DIR, else %APPDATA%\Varnok. Empty when
// none can be had.
std::string UserConfigDirectory();

// A UTF-8 path as the standard library's path, for the C++ file streams (on Windows they then
// open the file by its UTF-16 name, not through the ANSI code page).
inline std::filesystem::path NativePath(const std::string& utf8Path) {
    return std::filesystem::path(std::u8string(utf8Path.begin(), utf8Path.end()));
}

// Replaces the file at `path` with `bytes`, mode 0600: a temporary file beside it is written,
// flushed to disk and renamed over the old one. False on any failure; the old file then stays
// as it was and no temporary file is left.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// Publishes a new file at `path` holding `bytes`, mode 0600, only when no file is there yet:
// readers see either no file or the whole content. False when a file already exists or on failure.
bool CreateFileAtomically(const std::string& path, std::string_view bytes);

// Reads a whole regular file of at most `maxBytes` bytes. False when it cannot be read or is larger.
bool ReadSmallFile(const std::string& path, std::string& bytes, std::size_t maxBytes);

// What a bounded read of a whole file found.
enum class FileRead {
    Read,        // a regular file of at most the limit, read whole
    NullDevice,  // the null device (/dev/null): reads as empty
    Missing,     // nothing at the path
    NotAFile,    // a folder, a FIFO, a device, a socket: never read from
    TooLarge,    // a regular file over the limit: not read
    Unreadable,  // there, but it could not be opened or read (permissions, I/O error)
};

// Reads the whole file at `path` into `bytes` when it is a regular file of at most `maxBytes`
// bytes. Nothing but a regular file is read from, and opening never blocks, so a FIFO or a
// device cannot make the caller wait or read without end. `bytes` is empty unless Read.
FileRead ReadBoundedFile(const std::string& path, std::string& bytes, std::size_t maxBytes);

// True when the file at `path` exists and users other than its owner may read it.
bool ReadableByOthers(const std::string& path);

// This machine's identity (/etc/machine-id, else /var/lib/dbus/machine-id), trimmed; empty when
// the machine has none.
std::string MachineIdentity();

// This machine's network name (UTF-8); empty when it has none.
std::string HostName();

}  // namespace varnok::platform
