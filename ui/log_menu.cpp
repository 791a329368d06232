#include "ui/log_menu.h"

#include <chrono>
#include <vector>

#include "platform/local_time.h"
#include "platform/save_file.h"
#include "ui/dialogkit/file_dialog.h"
#include "ui/dialogkit/menu.h"
#include "ui/dialogkit/message_box.h"
#include "ui/log_file.h"
#include "ui/measurements_dlg.h"

namespace varnok::ui {

LogMenu::LogMenu(dialogkit::CDialog& window, dialogkit::CEdit& edit, LogView& view,
                 const std::vector<MeasurementRow>& measurements)
    : window_(window), edit_(edit), view_(view), measurements_(measurements) {}

void LogMenu::Load(const std::string& optionsPath) {
    optionsPath_ = optionsPath;
    options_ = LoadLogViewOptions(optionsPath_);
    view_.SetTimestamps(options_.timestamps);
    view_.SetAutoScroll(options_.autoScroll);
}

void LogMenu::Show() {
    int start = 0, end = 0;
    edit_.GetSel(start, end);
    using dialogkit::MenuItem;
    const std::vector<MenuItem> items{
        {ID_LOG_COPY, kLogCopyText, start != end, false, false},
        {ID_LOG_SELECT_ALL, kLogSelectAllText, edit_.GetWindowTextLength() > 0, false, false},
        MenuItem::Separator(),
        {ID_LOG_SAVE, kLogSaveText, true, false, false},
        {ID_LOG_MEASUREMENTS, kLogMeasurementsText, true, false, false},
        MenuItem::Separator(),
        {ID_LOG_TIMESTAMPS, kLogTimestampsText, true, true, options_.timestamps},
        {ID_LOG_AUTOSCROLL, kLogAutoScrollText, true, true, options_.autoScroll},
    };
    Carry(dialogkit::TrackPopupMenu(window_, items));
}

void LogMenu::Carry(int command) {
    switch (command) {
        case ID_LOG_COPY: edit_.Copy(); break;
        case ID_LOG_SELECT_ALL: edit_.SetSelNoScroll(0, -1); break;
        case ID_LOG_SAVE: SaveLog(); break;
        case ID_LOG_MEASUREMENTS: {
            CMeasurementsDlg dialog(&window_, measurements_);
            dialog.DoModal();
            break;
        }
        case ID_LOG_TIMESTAMPS:
            options_.timestamps = !options_.timestamps;
            view_.SetTimestamps(options_.timestamps);
            Remember();
            break;
        case ID_LOG_AUTOSCROLL:
            options_.autoScroll = !options_.autoScroll;
            view_.SetAutoScroll(options_.autoScroll);
            Remember();
            break;
        default: break;
    }
}

// The whole log the view keeps, as shown (with the stamps when they are shown), UTF-8 with CR LF.
void LogMenu::SaveLog() {
    view_.FlushAll();  // what other threads handed over belongs to the log being saved
    platform::LocalDateTime now;
    platform::ToLocalDateTime(std::chrono::system_clock::now(), now);
    dialogkit::SaveFileRequest request;
    request.folder = options_.saveFolder;
    request.fileName = DefaultLogFileName(now);
    request.filterName = kLogFileFilter;
    request.extension = "log";
    std::optional<std::string> path = dialogkit::GetSaveFileName(window_, request);
    if (!path || path->empty()) return;
    // The text is taken after the dialog: what arrived while it was open is saved too.
    view_.FlushAll();
    platform::SaveFileResult result = platform::SaveFileAtomically(*path, LogFileBytes(edit_.GetWindowText()));
    if (!result.ok()) {
        dialogkit::MessageBox(&window_, LogSaveFailureText(*path, result));
        return;
    }
    std::string folder = FolderOfPath(*path);
    // A folder name that cannot stand on one line of the options file is not remembered.
    if (folder.find_first_of("\r\n") == std::string::npos) options_.saveFolder = folder;
    Remember();
}

void LogMenu::Remember() { SaveLogViewOptions(optionsPath_, options_); }

}  // namespace varnok::ui
