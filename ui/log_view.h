// The log view's side of LogSink: texts from any thread reach the view in call order without the
// caller ever waiting for the UI thread. Texts from other threads are queued as copies; one queued
// call onto the UI thread appends everything queued by then in one batch. A clear takes its place
// in the same queue, so texts handed over before it are gone after it.
//
// Size: the view keeps at most kMaxCharacters characters. When an append goes past that, whole
// lines are dropped at the top until at most kKeptCharacters remain, so a long session (an NMEA
// stream for hours) neither exhausts memory nor slows every append. Text that would be dropped so
// anyway never reaches the view: a batch longer than kKeptCharacters replaces the view with its own
// last lines, and the queue itself, should a flood outrun the UI thread, keeps only its newest part
// (at least 2 x kMaxCharacters bytes, which is at least kMaxCharacters characters), with a clear in
// front of it.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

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

    LogView(dialogkit::CEdit& edit, dialogkit::UiCallGate& gate);

    // Any thread. On the UI thread the view also takes the keyboard focus.
    void Append(std::string_view systemText);
    // Any thread. Off the UI thread it waits until the view is empty, unless the gate is closed.
    void Clear();
    // UI thread: appends what is queued.
    void Flush();
    // UI thread: the view is going; later appends have no effect.
    void Detach();

private:
    struct Entry {
        bool clear = false;
        std::string text;
    };
    void QueueEntry(Entry entry);
    void Insert(const std::string& shown);
    void TrimTop();

    dialogkit::CEdit& edit_;
    dialogkit::UiCallGate& gate_;
    std::mutex mutex_;
    std::deque<Entry> pending_;    // under mutex_
    std::size_t pendingBytes_ = 0;  // under mutex_: text bytes in pending_
    bool flushQueued_ = false;    // under mutex_: a Flush is on its way to the UI thread
    LogText text_;                // UI thread only
    bool detached_ = false;       // UI thread only
};

}  // namespace varnok::ui
