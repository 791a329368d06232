// edit_append_bench: what an append to the log view's multi-line edit control costs at the sizes
// the view may hold, on the backend this program is built with (Qt, or Win32 under Wine). The log
// view keeps at most LogView::kMaxCharacters; this is how that size was chosen per backend.
//
// For each size: the control is filled to that many characters with one SetWindowText (timed),
// then lines of 80 characters are appended as the log view appends them (caret to the end,
// replace the empty selection), and the median and worst append are printed; then a block of
// 16 Ki characters (a batch of many lines at once) is appended, and the top quarter is cut as the
// view trims it (both timed).
// Usage: edit_append_bench [appends per size]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "ui/dialogkit/application.h"
#include "ui/dialogkit/dialog.h"
#include "ui/dialogkit/testing.h"
#include "ui/dialogkit/wnd.h"

using Clock = std::chrono::steady_clock;

namespace {

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string Lines(int characters) {
    std::string text;
    text.reserve(static_cast<std::size_t>(characters));
    int line = 0;
    while (static_cast<int>(text.size()) < characters) {
        std::string number = std::to_string(line++);
        text += "$GPGGA," + number + std::string(72 - number.size(), '.') + "\n";
    }
    text.resize(static_cast<std::size_t>(characters));
    return text;
}

void Measure(dialogkit::CDialog& window, int appends) {
    dialogkit::CEdit edit;
    edit.Attach(window, varnok::resources::IDC_LOG_VIEW);
    std::printf("%10s %12s %14s %14s %12s %10s\n",
                "characters",
                "set text ms",
                "append med ms",
                "append max ms",
                "16 Ki ms",
                "trim ms");
    for (int size : {16 * 1024, 64 * 1024, 256 * 1024, 1024 * 1024, 3 * 1024 * 1024}) {
        auto start = Clock::now();
        edit.SetWindowText(Lines(size));
        double setText = MillisecondsSince(start);
        std::vector<double> times;
        for (int i = 0; i < appends; ++i) {
            std::string line = "$GPRMC," + std::to_string(i) + std::string(70, '.') + "\n";
            start = Clock::now();
            int end = edit.GetWindowTextLength();
            edit.SetSel(end, end);
            edit.ReplaceSel(line);
            // What the screen shows is part of the cost: the repaint runs before the next append.
            dialogkit::PumpEventsUntil([] { return false; }, std::chrono::milliseconds(0));
            times.push_back(MillisecondsSince(start));
        }
        std::sort(times.begin(), times.end());
        const std::string block = Lines(16 * 1024);
        start = Clock::now();
        int end = edit.GetWindowTextLength();
        edit.SetSel(end, end);
        edit.ReplaceSel(block);
        dialogkit::PumpEventsUntil([] { return false; }, std::chrono::milliseconds(0));
        double blockTime = MillisecondsSince(start);
        start = Clock::now();
        int cut = edit.LineIndex(edit.GetLineCount() / 4);
        edit.SetSel(0, cut);
        edit.ReplaceSel("");
        double trim = MillisecondsSince(start);
        std::printf("%10d %12.1f %14.2f %14.2f %12.1f %10.1f\n",
                    size,
                    setText,
                    times[times.size() / 2],
                    times.back(),
                    blockTime,
                    trim);
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int appends = argc > 1 ? std::atoi(argv[1]) : 50;
    dialogkit::Application application(argc, argv, "edit_append_bench");
    dialogkit::CDialog window(varnok::resources::IDD_VARNOK_TEST_DIALOG);
    dialogkit::SetDialogShownHook([&](dialogkit::CDialog& shown) {
        Measure(shown, std::max(appends, 1));
        shown.EndDialog(dialogkit::IDCANCEL);
    });
    window.DoModal();
    return 0;
}
