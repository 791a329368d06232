#include "ui/log_view.h"

namespace varnok::ui {

LogView::LogView(dialogkit::CEdit& edit, dialogkit::UiCallGate& gate) : edit_(edit), gate_(gate) {}

namespace {

// Where the last `keep` characters of UTF-8 text begin, moved on to the start of a line.
std::size_t StartOfLastLines(const std::string& text, std::size_t keep) {
    std::size_t characters = 0, at = text.size();
    while (at > 0 && characters < keep) {
        --at;
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) ++characters;
    }
    if (characters < keep) return 0;
    std::size_t lineStart = text.find('\n', at);
    return lineStart == std::string::npos ? at : lineStart + 1;
}

}  // namespace

void LogView::QueueEntry(Entry entry) {
    bool post;
    {
        std::lock_guard lock(mutex_);
        pendingBytes_ += entry.text.size();
        pending_.push_back(std::move(entry));
        // A flood that outruns the UI thread: what the view would drop anyway is dropped here,
        // and a clear in front stands for it.
        const std::size_t enough = 2 * static_cast<std::size_t>(kMaxCharacters);
        if (pendingBytes_ > 2 * enough) {
            while (!pending_.empty() && pendingBytes_ - pending_.front().text.size() >= enough) {
                pendingBytes_ -= pending_.front().text.size();
                pending_.pop_front();
            }
            pending_.push_front(Entry{true, {}});
        }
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
    std::deque<Entry> entries;
    {
        std::lock_guard lock(mutex_);
        entries.swap(pending_);
        pendingBytes_ = 0;
        flushQueued_ = false;
    }
    if (detached_ || entries.empty()) return;
    // Entries so far back that newer ones fill the view on their own are not even decoded:
    // 3 bytes make at least one character (CR CR LF), so 3 x kKeptCharacters bytes suffice.
    std::size_t first = 0, bytes = 0;
    const std::size_t enough = 3 * static_cast<std::size_t>(kKeptCharacters);
    for (std::size_t i = entries.size(); i-- > 0;) {
        if (entries[i].clear) {
            first = i;
            break;
        }
        bytes += entries[i].text.size();
        if (bytes >= enough) {
            first = i;
            break;
        }
    }
    std::string batch;
    bool clearView = first > 0;
    if (first > 0) text_.Reset();
    for (std::size_t i = first; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        if (entry.clear) {
            batch.clear();
            text_.Reset();
            clearView = true;
        } else {
            batch += text_.Convert(entry.text);
        }
    }
    // A batch longer than what the view keeps: its last lines replace the whole view.
    std::size_t start = StartOfLastLines(batch, static_cast<std::size_t>(kKeptCharacters));
    if (start > 0) {
        batch.erase(0, start);
        clearView = true;
    }
    if (clearView) edit_.SetWindowText("");
    if (!batch.empty()) Insert(batch);
}

void LogView::Detach() {
    detached_ = true;
    std::lock_guard lock(mutex_);
    pending_.clear();
    pendingBytes_ = 0;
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
