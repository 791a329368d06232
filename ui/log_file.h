// Saving the log: the file name proposed, the bytes written and what a failure says.
#pragma once

#include <string>
#include <string_view>

#include "platform/local_time.h"
#include "platform/save_file.h"

namespace varnok::ui {

// "Varnok_test_YYYYMMDD_HHMMSS.log".
std::string DefaultLogFileName(const platform::LocalDateTime& now);

// The log as shown (UTF-8, one "\n" per line end) as the file holds it: UTF-8 with CR LF.
std::string LogFileBytes(std::string_view shown);

// The message box text for a save that failed: what, where and why, in Japanese.
std::string LogSaveFailureText(const std::string& path, const platform::SaveFileResult& result);

// The folder part of a path ("" when it has none).
std::string FolderOfPath(const std::string& path);

}  // namespace varnok::ui
