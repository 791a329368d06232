// The Save As dialog, as GetSaveFileName shows it on Windows.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace dialogkit {

class CDialog;

struct SaveFileRequest {
    std::string folder;      // where the dialog opens; empty: the backend's default
    std::string fileName;    // the name proposed
    std::string filterName;  // e.g. "ログファイル (*.log)"
    std::string extension;   // e.g. "log": added when the operator types a name without one
};

// Asks for a file to save to; the full path (UTF-8), or nothing when the operator cancels. The
// dialog asks before an existing file is replaced. UI thread only.
std::optional<std::string> GetSaveFileName(CDialog& owner, const SaveFileRequest& request);

// Tests: called instead of showing the dialog; returns what the operator would choose. An empty
// function removes it.
void SetSaveFileDialogHook(std::function<std::optional<std::string>(const SaveFileRequest&)> hook);

}  // namespace dialogkit
