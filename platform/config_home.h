// Folders that can hold the GUI's settings file: the user's configuration home, and whether the
// folder beside an executable may hold it.
#pragma once

#include <string>

namespace varnok::platform {

// The user's configuration home: $XDG_CONFIG_HOME when it is an absolute path, else
// $HOME/.config; on Windows %APPDATA%. Empty when none can be had.
std::string UserConfigHome();

// True when `folder` is a folder in which this user may create files.
bool UserMayWriteIn(const std::string& folder);

// True for the folders that the package manager owns (everything under /usr; on Windows the
// Program Files folders): a program installed there keeps no files of its own beside it, even
// when the user (root, an administrator) could write there.
bool InstalledProgramFolder(const std::string& folder);

// Creates `folder` and every missing folder above it, private to the user (mode 0700; on Windows
// the profile's own access rules). True when it is a folder afterwards.
bool MakePrivateFolders(const std::string& folder);

}  // namespace varnok::platform
