#include "ui/log_view.h"

namespace varnok::ui {

LogView::LogView(dialogkit::CEdit& edit, dialogkit::UiCallGate& gate) : edit_(edit), gate_(gate) {}

void LogView::QueueEntry(Entry entry) {
    bool post;
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(entry));
        post = !flushQueued_;
        flushQueued_ = true;
    }
    // The queued call captures `this`: the gate drops it once the window closes, before the
    // view goes away.
    if (post) gate_.Post([this] { Flush(); });
}

void LogView::Append(std::string_view systemText) {
    if (!dialogkit::IsUiThread()) {
        QueueEntry(Entry{false, std::string(systemText)});
        return;
    }
    if (detached_) return;
    Flush();  // texts of other threads that were handed over earlier go first
    edit_.SetFocus();
    Insert(text_.Convert(systemText));
}

void LogView::Clear() {
    if (!dialogkit::IsUiThread()) {
        QueueEntry(Entry{true, {}});
        gate_.RunAndWait([this] { Flush(); });
        return;
    }
    if (detached_) return;
    Flush();
    edit_.SetWindowText("");
    text_.Reset();
}

void LogView::Flush() {
    std::vector<Entry> entries;
    {
        std::lock_guard lock(mutex_);
        entries.swap(pending_);
        flushQueued_ = false;
    }
    if (detached_ || entries.empty()) return;
    std::string batch;
    for (const Entry& entry : entries) {
        if (entry.clear) {
            batch.clear();
            text_.Reset();
            edit_.SetWindowText("");
        } else {
            batch += text_.Convert(entry.text);
        }
    }
    if (!batch.empty()) Insert(batch);
}

void LogView::Detach() {
    detached_ = true;
    std::lock_guard lock(mutex_);
    pending_.clear();
}

// The caret goes to the end as an empty selection, scrolled into view, and the text replaces it.
void LogView::Insert(const std::string& shown) {
    int end = edit_.GetWindowTextLength();
    edit_.SetSel(end, end);
    edit_.ReplaceSel(shown);
    if (edit_.GetWindowTextLength() > kMaxCharacters) TrimTop();
}

void LogView::TrimTop() {
    const int length = edit_.GetWindowTextLength();
    const int cutAtLeast = length - kKeptCharacters;
    // The first line that starts at or after the cut; lines are found by halving.
    int low = 0, high = edit_.GetLineCount() - 1;
    while (low < high) {
        int middle = (low + high) / 2;
        if (edit_.LineIndex(middle) < cutAtLeast) low = middle + 1;
        else high = middle;
    }
    int cut = edit_.LineIndex(low);
    // One line longer than the whole budget: it has to be cut inside.
    if (cut < cutAtLeast) cut = cutAtLeast;
    edit_.SetSel(0, cut);
    edit_.ReplaceSel("");
    int end = edit_.GetWindowTextLength();
    edit_.SetSel(end, end);
}

}  // namespace varnok::ui
