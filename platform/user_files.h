// Small private files of the user: the per-user configuration directory and whole-file writes
// that never leave a half-written or lost file behind.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace varnok::platform {

// The user's configuration directory for this program, created with mode 0700 when missing:
// $VARNOK_CONFIG_DIR when set (tests), else $XDG_CONFIG_HOME/varnok (an absolute path only),
// else $HOME/.config/varnok. Empty when none can be had.
std::string UserConfigDirectory();

// Replaces the file at `path` with `bytes`, mode 0600: a temporary file beside it is written,
// flushed to disk and renamed over the old one. False on any failure; the old file then stays
// as it was and no temporary file is left.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// Publishes a new file at `path` holding `bytes`, mode 0600, only when no file is there yet:
// readers see either no file or the whole content. False when a file already exists or on failure.
bool CreateFileAtomically(const std::string& path, std::string_view bytes);

// Reads a whole regular file of at most `maxBytes` bytes. False when it cannot be read or is larger.
bool ReadSmallFile(const std::string& path, std::string& bytes, std::size_t maxBytes);

// This machine's identity (/etc/machine-id, else /var/lib/dbus/machine-id), trimmed; empty when
// the machine has none.
std::string MachineIdentity();

}  // namespace varnok::platform
