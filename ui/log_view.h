// The log view's side of LogSink: texts from any thread reach the view in call order without the
// caller ever waiting for the UI thread, and without the UI thread ever being busy with the log
// for long at a time.
//
// Texts from other threads are queued as copies. A short timer gathers what arrives at line rate
// into one flush; a flush shows at most one slice of the queued text, and when more waits it posts
// itself again, so other events (painting, input) are served between the slices of a flood. The
// caret moves and the view scrolls once per flush. A clear takes its place in the same order:
// texts handed over before it are gone after it.
//
// Size: the view keeps at most kMaxCharacters characters. When an append would go past that,
// whole lines are dropped at the top until at most kKeptCharacters remain, so a long session (an
// NMEA stream for hours) neither exhausts memory nor slows every append. Text that would be
// dropped so anyway is never decoded: queued text older than what can still fill the kept size
// is dropped with a clear in front of the rest, and a single append longer than the kept size
// replaces the view with its own last lines.
//
// Two choices of the operator shape the view (the log's context menu, log_menu.h). Time stamps:
// while on, every line that begins starts with "[HH:MM:SS.mmm] " (engine/line_stamps.h), the time
// its text was handed over, taken on the caller's thread; while off, the view shows the text
// exactly as without them. Auto-scroll: while on, a flush scrolls to the end only when the view
// shows the end already and the operator holds no selection; scrolled up, selecting (or with
// auto-scroll off), the view and the selection stay where the operator left them while text still
// arrives; scrolling back to the end, or clearing the selection, resumes following.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/line_stamps.h"
#include "ui/dialogkit/edit_capacity.h"
#include "ui/dialogkit/ui_calls.h"
#include "ui/dialogkit/wnd.h"
#include "ui/log_text.h"

namespace varnok::ui {

class LogView {
public:
    // As much as the backend's edit control holds cheaply (4 Mi characters with Qt, 256 Ki with
    // Win32), and three quarters of it after a trim.
    static constexpr int kMaxCharacters = dialogkit::kMultiLineEditCapacity;
    static constexpr int kKeptCharacters = kMaxCharacters / 4 * 3;
    // Queued bytes decoded and shown by one flush: a sixty-fourth of what the view holds, so that
    // a slice costs the UI thread little on either backend (64 KiB with Qt; 4 KiB with Win32,
    // whose EDIT control lays text out at about 2 µs a character under Wine).
    static constexpr std::size_t kSliceBytes = static_cast<std::size_t>(kMaxCharacters) / 64;
    // How long the first queued text waits for more before a flush shows them together.
    static constexpr int kGatherMs = 20;
    // Bytes of a single text that certainly fill the kept size (at most 3 bytes, CR CR LF, make
    // one character): an older part of that text is never shown.
    static constexpr std::size_t kShowableBytes = 3 * static_cast<std::size_t>(kKeptCharacters);

    LogView(dialogkit::CEdit& edit, dialogkit::UiCallGate& gate);

    // Any thread. On the UI thread the view also takes the keyboard focus, and the text is shown
    // at once unless a flood is still queued (then it goes behind it, in order).
    void Append(std::string_view systemText);
    // Any thread: Append of each text in order, queued under one lock off the UI thread.
    void AppendLines(const std::vector<std::string>& systemTexts);
    // Any thread. Off the UI thread it waits until the view is empty, unless the gate is closed.
    void Clear();
    // UI thread: the view is going; later appends have no effect.
    void Detach();
    // UI thread: shows at once everything handed over so far (before the log is saved).
    void FlushAll();

    // UI thread: stamps on the lines that begin from now on, or none.
    void SetTimestamps(bool on);
    bool Timestamps() const { return timestamps_; }
    // UI thread: follow the end while the view shows it (on), or never move the view (off).
    // Switching it on goes to the end.
    void SetAutoScroll(bool on);
    bool AutoScroll() const { return autoScroll_; }

private:
    using Clock = std::chrono::system_clock;
    // Where, in a chunk or a slice, the text of one call begins, and when it was handed over;
    // kept while time stamps are on.
    struct Mark {
        std::size_t offset = 0;
        Clock::time_point time;
    };
    // Texts handed over by other threads, in call order, joined up to about kSliceBytes.
    struct Chunk {
        std::string text;
        std::size_t characters = 0;  // characters the text shows at the least
        std::vector<Mark> marks;     // in offset order
    };
    // What is queued and not yet taken by a flush; guarded by mutex_.
    struct Queue {
        std::deque<Chunk> chunks;
        std::size_t frontTaken = 0;            // bytes at the front of chunks.front() already taken
        std::size_t bytes = 0;                 // bytes not yet taken
        std::size_t characters = 0;            // sum of the chunks' characters
        bool clearFirst = false;               // the view is emptied before the queued text is shown
        bool backEndsInsideCharacter = false;  // the last text ended in a lone lead byte
        bool flushScheduled = false;           // a flush is on its way to the UI thread
        bool stampTimes = false;               // the texts' times are kept (time stamps are on)
    };

    void QueueText(std::string_view text, Clock::time_point now);  // mutex_ held
    void ClearQueue();                                             // mutex_ held
    // Puts the next slice (at most kSliceBytes, one chunk or a part of one) into `slice` and its
    // marks, offsets counted from the slice's start, into `marks`; returns whether the view is to
    // be cleared first.
    bool TakeSlice(std::string& slice, std::vector<Mark>& marks);  // mutex_ held
    void DropUnshowable();                                         // mutex_ held
    void ScheduleFlush();
    void FlushSlice();
    // Shows the next slice, if any; returns whether more is queued. `scheduled`: called as the
    // scheduled flush, which then is scheduled again exactly when more is queued.
    bool ShowSlice(bool scheduled);
    // Decodes `systemText` onto shown_, stamped when time stamps are on: each part from one mark
    // to the next with its mark's time, a part without a mark with `fallback`.
    void Decode(std::string_view systemText, const std::vector<Mark>& marks, Clock::time_point fallback);
    void ShowDecoded();
    // Drops lines at the top so that `adding` more characters fit; returns how many lines went.
    int MakeRoom(std::size_t adding);
    void ClearView();

    dialogkit::CEdit& edit_;
    dialogkit::UiCallGate& gate_;
    std::mutex mutex_;
    Queue queue_;              // under mutex_
    LogText text_;             // UI thread only
    std::string slice_;        // UI thread only: system text of the current flush
    std::vector<Mark> marks_;  // UI thread only: its marks
    std::string shown_;        // UI thread only: its decoded form
    std::string part_;         // UI thread only: one stamped part, decoded
    LineStamper stamper_;      // UI thread only
    bool timestamps_ = false;  // UI thread only (the queue has its own copy)
    bool autoScroll_ = true;   // UI thread only
    // UI thread only: the view followed the end when the operator began to select; it follows
    // again once the selection is cleared.
    bool followsAfterSelection_ = false;
    bool detached_ = false;  // UI thread only
};

}  // namespace varnok::ui
