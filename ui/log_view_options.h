// The log view's choices that outlive a run: the two check items of its context menu and the
// folder a log was last saved in. They are the operator's view of the log, not module settings,
// so they stay out of the fourteen-line settings file: a small file of their own beside it
// (`Varnok_test_view.ini` beside `Varnok_test.ini`), which thus follows the settings file's place
// (the portable folder, or the user's configuration folder for an installed copy).
#pragma once

#include <string>

#include "platform/save_file.h"

namespace varnok::ui {

struct LogViewOptions {
    bool timestamps = false;  // 時刻を表示
    bool autoScroll = true;   // 自動スクロール
    std::string saveFolder;   // where ログを保存... opens; empty: not saved yet
};

// The options file beside the settings file: "<name>_view.ini" for "<name>.ini". Empty for an
// empty settings path (nothing is then read or written).
std::string LogViewOptionsPath(const std::string& settingsPath);

// Reads the file; a missing or unreadable file, and lines it does not know, leave the defaults.
// Lines "TIMESTAMPS=0|1", "AUTOSCROLL=0|1", "FOLDER=<UTF-8 path>". A UTF-8 byte order mark
// at the start of the file (an editor's) is not part of the first line. Only a regular file of
// at most 64 KiB is read; opening never blocks.
LogViewOptions LoadLogViewOptions(const std::string& path);

// Writes the file whole by the settings file's rules (platform::SaveKeptFile): never replaces
// what a load would refuse (a FIFO, a device, a folder, a file over the limit or one that cannot
// be read: NotAFile), leaves a read-only file as it is, saves through a symbolic link. Says
// what went wrong, by the step that failed.
platform::SaveFileResult SaveLogViewOptions(const std::string& path, const LogViewOptions& options);

}  // namespace varnok::ui
