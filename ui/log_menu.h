// The log view's context menu (Japanese): コピー, すべて選択, ログを保存..., 時刻を表示 and
// 自動スクロール. The two check items and the folder of the last save are kept in the log view's
// options file (log_view_options.h). The menu, the Save As dialog and the message box come from
// the dialog layer, so that every backend shows the same.
#pragma once

#include <string>

#include "ui/dialogkit/dialog.h"
#include "ui/dialogkit/wnd.h"
#include "ui/log_view.h"
#include "ui/log_view_options.h"

namespace varnok::ui {

// Command ids of the menu items; the first two are the Windows class library's edit commands.
inline constexpr int ID_LOG_COPY = 0xE122;        // ID_EDIT_COPY
inline constexpr int ID_LOG_SELECT_ALL = 0xE12A;  // ID_EDIT_SELECT_ALL
inline constexpr int ID_LOG_SAVE = 32771;
inline constexpr int ID_LOG_TIMESTAMPS = 32772;
inline constexpr int ID_LOG_AUTOSCROLL = 32773;

inline constexpr char kLogCopyText[] = "コピー";
inline constexpr char kLogSelectAllText[] = "すべて選択";
inline constexpr char kLogSaveText[] = "ログを保存...";
inline constexpr char kLogTimestampsText[] = "時刻を表示";
inline constexpr char kLogAutoScrollText[] = "自動スクロール";
inline constexpr char kLogFileFilter[] = "ログファイル (*.log)";

class LogMenu {
public:
    LogMenu(dialogkit::CDialog& window, dialogkit::CEdit& edit, LogView& view);

    // UI thread, at start-up: reads the options file at `optionsPath` and applies it to the view.
    void Load(const std::string& optionsPath);
    // UI thread: shows the menu and carries out the item chosen.
    void Show();
    // UI thread: what choosing item `command` does.
    void Carry(int command);

    const LogViewOptions& Options() const { return options_; }

private:
    void SaveLog();
    void Remember();

    dialogkit::CDialog& window_;
    dialogkit::CEdit& edit_;
    LogView& view_;
    std::string optionsPath_;
    LogViewOptions options_;
};

}  // namespace varnok::ui
