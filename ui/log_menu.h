// The log view's context menu (Japanese): コピー, すべて選択, ログを保存..., 測定結果…, 時刻を表示
// and 自動スクロール. The two check items and the folder of the last save are kept in the log
// view's options file (log_view_options.h). 測定結果… shows the session's measurements
// (measurements_dlg.h); the log itself stays the record of the traffic. The menu, the dialogs and
// the message box come from the dialog layer, so that every backend shows the same.
#pragma once

#include <string>
#include <vector>

#include "ui/dialogkit/dialog.h"
#include "ui/dialogkit/wnd.h"
#include "ui/log_view.h"
#include "ui/log_view_options.h"
#include "ui/measurement_rows.h"

namespace varnok::ui {

// Command ids of the menu items; the first two are the Windows class library's edit commands.
inline constexpr int ID_LOG_COPY = 0xE122;        // ID_EDIT_COPY
inline constexpr int ID_LOG_SELECT_ALL = 0xE12A;  // ID_EDIT_SELECT_ALL
inline constexpr int ID_LOG_SAVE = 32771;
inline constexpr int ID_LOG_TIMESTAMPS = 32772;
inline constexpr int ID_LOG_AUTOSCROLL = 32773;
inline constexpr int ID_LOG_MEASUREMENTS = 32774;

inline constexpr char kLogCopyText[] = "コピー";
inline constexpr char kLogSelectAllText[] = "すべて選択";
inline constexpr char kLogSaveText[] = "ログを保存...";
inline constexpr char kLogMeasurementsText[] = "測定結果…";
inline constexpr char kLogTimestampsText[] = "時刻を表示";
inline constexpr char kLogAutoScrollText[] = "自動スクロール";
inline constexpr char kLogFileFilter[] = "ログファイル (*.log)";

class LogMenu {
public:
    // `measurements`: the session's measurements, kept by the window on the UI thread.
    LogMenu(dialogkit::CDialog& window, dialogkit::CEdit& edit, LogView& view,
            const std::vector<MeasurementRow>& measurements);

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
    const std::vector<MeasurementRow>& measurements_;
    std::string optionsPath_;
    LogViewOptions options_;
};

}  // namespace varnok::ui
