#include "ui/log_view.h"

#include <algorithm>

#include "platform/codepage.h"

namespace varnok::ui {

namespace {

bool IsLeadByte(char c) { return platform::IsDbcsLeadByte(static_cast<unsigned char>(c)); }

// True when `text` ends with the first byte of a double-byte character, whose second byte has
// not come (yet): decoded on its own, such a text ends in U+FFFD.
bool EndsInsideCharacter(std::string_view text) {
    if (text.empty() || !IsLeadByte(text.back())) return false;
    std::size_t at = 0;
    while (at + 1 < text.size()) at += IsLeadByte(text[at]) ? 2 : 1;
    return at + 1 == text.size();
}

// A place to cut `text` between `from` (a character boundary) and `limit`: after the last line
// break before `limit`, else at the last character boundary before it. Always after `from`.
std::size_t CutBefore(const std::string& text, std::size_t from, std::size_t limit) {
    std::size_t lf = text.rfind('\n', limit - 1);
    if (lf != std::string::npos && lf >= from) return lf + 1;
    std::size_t at = from;
    while (at < limit) {
        std::size_t next = at + (IsLeadByte(text[at]) ? 2 : 1);
        if (next > limit) break;
        at = next;
    }
    return at > from ? at : limit;
}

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

// Characters that `text` shows at the least, whatever came before it: every ASCII byte but a
// CR, and but an LF that may belong to a CR before it, is at least one character of its own (a
// double-byte character has at most one ASCII byte; a byte that does not decode still shows).
std::size_t CharactersAtLeast(std::string_view text) {
    std::size_t characters = 0;
    char before = '\r';
    for (char c : text) {
        characters += static_cast<unsigned char>(c) < 0x80 && c != '\r' && !(c == '\n' && before == '\r');
        before = c;
    }
    return characters;
}

LogView::LogView(dialogkit::CEdit& edit, dialogkit::UiCallGate& gate) : edit_(edit), gate_(gate) {}

void LogView::QueueText(std::string_view text, Clock::time_point now) {
    Queue& q = queue_;
    // Chunks are decoded apart: a text that ended inside a character ends its chunk, so that it
    // decodes exactly as it would on its own.
    if (q.chunks.empty() || q.backEndsInsideCharacter || q.chunks.back().text.size() + text.size() > kSliceBytes) {
        q.chunks.emplace_back();
    }
    Chunk& back = q.chunks.back();
    if (q.stampTimes) back.marks.push_back(Mark{back.text.size(), now});
    back.text.append(text);
    const std::size_t characters = CharactersAtLeast(text);
    back.characters += characters;
    q.characters += characters;
    q.backEndsInsideCharacter = EndsInsideCharacter(text);
    q.bytes += text.size();
    // A flood that outruns the UI thread: what could no longer be shown is dropped here already,
    // so the queue's memory stays bounded while the caller never waits.
    if (q.characters > static_cast<std::size_t>(kMaxCharacters) || q.bytes > 2 * kShowableBytes) {
        DropUnshowable();
    }
}

void LogView::ClearQueue() {
    const bool scheduled = queue_.flushScheduled;
    const bool stampTimes = queue_.stampTimes;
    queue_ = Queue{};
    queue_.flushScheduled = scheduled;
    queue_.stampTimes = stampTimes;
}

// Texts older than what still fills the kept size would only pass through the view: they are
// dropped, and the view is emptied before the rest is shown.
void LogView::DropUnshowable() {
    Queue& q = queue_;
    const auto kept = static_cast<std::size_t>(kKeptCharacters);
    while (q.chunks.size() > 1 && q.characters - q.chunks.front().characters >= kept) {
        q.bytes -= q.chunks.front().text.size() - q.frontTaken;
        q.characters -= q.chunks.front().characters;
        q.chunks.pop_front();
        q.frontTaken = 0;
        q.clearFirst = true;
    }
    if (q.chunks.empty()) return;
    // One text far longer than the view keeps: its older part is cut at the start of a line (or,
    // in a line that long, at a character).
    std::string& front = q.chunks.front().text;
    if (front.size() - q.frontTaken <= kShowableBytes) return;
    std::size_t skip = front.size() - kShowableBytes;
    std::size_t lf = front.find('\n', skip);
    std::size_t cut = lf != std::string::npos ? lf + 1 : CutBefore(front, q.frontTaken, skip);
    q.bytes -= cut - q.frontTaken;
    q.frontTaken = cut;
    q.clearFirst = true;
}

bool LogView::TakeSlice(std::string& slice, std::vector<Mark>& marks) {
    Queue& q = queue_;
    DropUnshowable();
    marks.clear();
    // One chunk at a time: chunks are decoded apart (see QueueText).
    if (!q.chunks.empty()) {
        Chunk& front = q.chunks.front();
        const std::size_t left = front.text.size() - q.frontTaken;
        const std::size_t end =
            left <= kSliceBytes ? front.text.size() : CutBefore(front.text, q.frontTaken, q.frontTaken + kSliceBytes);
        // The marks of the slice, the one of the text it begins in first.
        for (std::size_t i = 0; i < front.marks.size() && front.marks[i].offset < end; ++i) {
            const Mark& mark = front.marks[i];
            const bool nextBeforeStart = i + 1 < front.marks.size() && front.marks[i + 1].offset <= q.frontTaken;
            if (nextBeforeStart) continue;
            marks.push_back(Mark{mark.offset > q.frontTaken ? mark.offset - q.frontTaken : 0, mark.time});
        }
        if (left <= kSliceBytes) {
            if (q.frontTaken == 0) slice.swap(front.text);
            else slice.assign(front.text, q.frontTaken, left);
            q.characters -= front.characters;
            q.chunks.pop_front();
            q.frontTaken = 0;
            q.bytes -= left;
        } else {
            // One text longer than a slice: its next part.
            slice.assign(front.text, q.frontTaken, end - q.frontTaken);
            q.bytes -= end - q.frontTaken;
            q.frontTaken = end;
        }
    }
    if (q.chunks.empty()) q.backEndsInsideCharacter = false;
    bool clear = q.clearFirst;
    q.clearFirst = false;
    return clear;
}

void LogView::AppendLines(const std::vector<std::string>& systemTexts) {
    if (dialogkit::IsUiThread()) {
        for (const std::string& text : systemTexts) Append(text);
        return;
    }
    bool schedule;
    const Clock::time_point now = Clock::now();
    {
        std::lock_guard lock(mutex_);
        for (const std::string& text : systemTexts) QueueText(text, now);
        schedule = !queue_.flushScheduled;
        queue_.flushScheduled = true;
    }
    if (schedule) ScheduleFlush();
}

void LogView::ScheduleFlush() {
    // The queued call captures `this`: the gate drops it once the window closes, before the view
    // goes away.
    gate_.PostAfter(kGatherMs, [this] { FlushSlice(); });
}

void LogView::Append(std::string_view systemText) {
    const Clock::time_point now = Clock::now();
    if (!dialogkit::IsUiThread()) {
        bool schedule;
        {
            std::lock_guard lock(mutex_);
            QueueText(systemText, now);
            schedule = !queue_.flushScheduled;
            queue_.flushScheduled = true;
        }
        if (schedule) ScheduleFlush();
        return;
    }
    if (detached_) return;
    {
        // The focus comes without the selection of all that the dialog manager gives an edit box
        // it focuses: the operator's selection stays (or the caret, when there is none).
        int start = 0, end = 0;
        edit_.GetSel(start, end);
        edit_.SetFocus();
        edit_.SetSelNoScroll(start, end);
    }
    bool clear = false;
    std::deque<Chunk> earlier;
    std::size_t earlierTaken = 0;
    {
        std::lock_guard lock(mutex_);
        if (queue_.bytes > kSliceBytes) {
            // A flood is on its way in slices: this text goes behind it (its flush is scheduled).
            QueueText(systemText, now);
            return;
        }
        // Texts of other threads that were handed over earlier go first.
        earlier.swap(queue_.chunks);
        earlierTaken = queue_.frontTaken;
        clear = queue_.clearFirst;
        ClearQueue();
    }
    if (clear) ClearView();
    shown_.clear();
    for (std::size_t i = 0; i < earlier.size(); ++i) {
        std::vector<Mark>& marks = earlier[i].marks;
        const std::size_t taken = i == 0 ? earlierTaken : 0;
        if (taken > 0) {
            // The part already shown: its marks go, but the one its rest begins in.
            std::size_t firstKept = 0;
            while (firstKept + 1 < marks.size() && marks[firstKept + 1].offset <= taken) ++firstKept;
            marks.erase(marks.begin(), marks.begin() + static_cast<std::ptrdiff_t>(std::min(firstKept, marks.size())));
            for (Mark& mark : marks) mark.offset = mark.offset > taken ? mark.offset - taken : 0;
        }
        Decode(std::string_view(earlier[i].text).substr(taken), marks, now);
    }
    marks_.assign(1, Mark{0, now});
    Decode(systemText, marks_, now);
    ShowDecoded();
}

void LogView::Clear() {
    if (!dialogkit::IsUiThread()) {
        {
            std::lock_guard lock(mutex_);
            ClearQueue();
            queue_.clearFirst = true;
        }
        // Unless a flush has emptied the view meanwhile, this does.
        gate_.RunAndWait([this] {
            bool clear;
            {
                std::lock_guard lock(mutex_);
                clear = queue_.clearFirst;
                queue_.clearFirst = false;
            }
            if (clear && !detached_) ClearView();
        });
        return;
    }
    if (detached_) return;
    {
        std::lock_guard lock(mutex_);
        ClearQueue();
    }
    ClearView();
}

void LogView::FlushSlice() {
    const bool more = ShowSlice(true);
    // The rest waits behind whatever else the event loop has to do.
    if (more) gate_.Post([this] { FlushSlice(); });
}

bool LogView::ShowSlice(bool scheduled) {
    slice_.clear();
    bool clear, more;
    {
        std::lock_guard lock(mutex_);
        clear = TakeSlice(slice_, marks_);
        more = !queue_.chunks.empty();
        // Under the same lock as the take: a text queued after it schedules its own flush.
        if (scheduled) queue_.flushScheduled = more;
    }
    if (detached_) return false;
    if (clear) ClearView();
    shown_.clear();
    Decode(slice_, marks_, Clock::now());
    ShowDecoded();
    return more;
}

void LogView::FlushAll() {
    // What is queued now takes at most this many slices; text that keeps coming meanwhile is
    // left to the scheduled flushes, so that a flood cannot hold the UI thread here. A flush
    // already posted finds the queue emptier (or empty) and carries on from there.
    std::size_t slices;
    {
        std::lock_guard lock(mutex_);
        slices = 2 * (queue_.chunks.size() + queue_.bytes / kSliceBytes) + 1;  // cuts at line ends
    }
    while (slices-- > 0 && !detached_ && ShowSlice(false)) {}
}

void LogView::SetTimestamps(bool on) {
    timestamps_ = on;
    std::lock_guard lock(mutex_);
    queue_.stampTimes = on;
}

void LogView::Detach() {
    detached_ = true;
    std::lock_guard lock(mutex_);
    ClearQueue();
    queue_.flushScheduled = true;  // nothing schedules a flush any more
}

void LogView::Decode(std::string_view systemText, const std::vector<Mark>& marks, Clock::time_point fallback) {
    if (!timestamps_) {
        // Without stamps the text is shown exactly as decoded; the stamper only follows the line
        // starts, so that stamps switched on begin at the next line.
        const std::size_t before = shown_.size();
        text_.Convert(systemText, shown_);
        stamper_.Skip(std::string_view(shown_).substr(before));
        return;
    }
    std::size_t at = 0, next = 0;
    Clock::time_point time = fallback;
    while (at < systemText.size()) {
        while (next < marks.size() && marks[next].offset <= at) time = marks[next++].time;
        const std::size_t end =
            next < marks.size() ? std::min(marks[next].offset, systemText.size()) : systemText.size();
        part_.clear();
        text_.Convert(systemText.substr(at, end - at), part_);
        stamper_.Stamp(part_, time, shown_);
        at = end;
    }
}

// The text goes to the end, the caret after it, scrolled into view (one move, one scroll), when
// the view follows the end; else the view and the selection stay where they are. While the
// operator holds a selection the view does not follow, as a terminal keeps a selection while
// output arrives; a view that followed the end before follows it again once the selection is
// cleared. Lines that would take the view past its size are dropped at the top first.
void LogView::ShowDecoded() {
    if (shown_.empty()) return;
    int selectionStart = 0, selectionEnd = 0;
    edit_.GetSel(selectionStart, selectionEnd);
    const bool follows = autoScroll_ && (followsAfterSelection_ || edit_.IsScrolledToEnd());
    const bool selecting = selectionStart != selectionEnd;
    followsAfterSelection_ = follows && selecting;
    if (follows && !selecting) {
        MakeRoom(CountCharacters(shown_));
        edit_.AppendText(shown_);
        return;
    }
    const int firstLine = edit_.GetFirstVisibleLine();
    const int lengthBefore = edit_.GetWindowTextLength();
    const int linesGone = MakeRoom(CountCharacters(shown_));
    const int charactersGone = lengthBefore - edit_.GetWindowTextLength();
    edit_.AppendText(shown_);
    // The operator's place, in the text that remains.
    auto kept = [charactersGone](int position) { return position > charactersGone ? position - charactersGone : 0; };
    edit_.SetSelNoScroll(kept(selectionStart), kept(selectionEnd));
    edit_.SetFirstVisibleLine(firstLine > linesGone ? firstLine - linesGone : 0);
}

void LogView::SetAutoScroll(bool on) {
    // Switched on, the view goes to the end at once and follows it from there.
    if (on && !autoScroll_ && !detached_) {
        const int length = edit_.GetWindowTextLength();
        edit_.SetSel(length, length);
    }
    autoScroll_ = on;
    followsAfterSelection_ = false;
}

int LogView::MakeRoom(std::size_t adding) {
    const int length = edit_.GetWindowTextLength();
    if (static_cast<std::size_t>(length) + adding <= static_cast<std::size_t>(kMaxCharacters)) return 0;
    if (adding >= static_cast<std::size_t>(kKeptCharacters)) {
        // The new text alone fills what the view keeps: its last lines replace the view.
        shown_.erase(0, StartOfLastLines(shown_, static_cast<std::size_t>(kKeptCharacters)));
        const int lines = edit_.GetLineCount();
        edit_.SetWindowText("");
        return lines;
    }
    const int cutAtLeast = length + static_cast<int>(adding) - kKeptCharacters;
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
    edit_.RemoveText(0, cut);
    return low;
}

void LogView::ClearView() {
    edit_.SetWindowText("");
    text_.Reset();
    stamper_.Reset();
}

}  // namespace varnok::ui
