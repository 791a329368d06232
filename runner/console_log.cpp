/*
 * Writes console output under one mutex. Each text is decoded into shown_, split into lines when
 * timestamps are on or the output is a terminal, stamped when timestamps are on, and then written.
 * The beginOutput callback runs at most once, before the first write.
 */
#include "runner/console_log.h"

#include <chrono>

#include "runner/console_text.h"

namespace varnok::runner {

ConsoleLog::ConsoleLog(std::FILE* out, bool timestamps, std::function<void()> beginOutput)
    : out_(out),
      timestamps_(timestamps),
      terminal_(IsTerminal(out)),
      breaksLines_(timestamps || terminal_),
      beginOutput_(std::move(beginOutput)) {}

void ConsoleLog::BeginOutput() {
    std::lock_guard lock(mutex_);
    BeginLocked();
}

// The caller must hold mutex_; clearing the callback is what keeps it from running a second time.
void ConsoleLog::BeginLocked() {
    if (!beginOutput_) return;
    beginOutput_();
    beginOutput_ = nullptr;
}

void ConsoleLog::Append(std::string_view text) {
    std::lock_guard lock(mutex_);
    decoder_.Decode(text, shown_);
    WriteShown();
}

void ConsoleLog::AppendLines(const std::vector<std::string>& texts) {
    std::lock_guard lock(mutex_);
    // Each text decodes on its own, exactly as when it comes through Append.
    for (const std::string& text : texts) decoder_.Decode(text, shown_);
    // received_ keeps these texts for LastReceived until ForgetReceived is called.
    received_.Take(texts);
    WriteShown();
}

std::vector<std::string> ConsoleLog::LastReceived() {
    std::lock_guard lock(mutex_);
    return received_.Shown();
}

void ConsoleLog::ForgetReceived() {
    std::lock_guard lock(mutex_);
    received_.Clear();
}

void ConsoleLog::WriteShown() {
    BeginLocked();
    if (breaksLines_) {
        breaks_.Break(shown_, broken_);
        // The swap hands the result back to shown_ and lets the next call reuse the other buffer's
        // capacity.
        shown_.swap(broken_);
        broken_.clear();
    }
    if (timestamps_) {
        stamper_.Stamp(shown_, std::chrono::system_clock::now(), stamped_);
        shown_.swap(stamped_);
        stamped_.clear();
    }
    WriteText(out_, shown_, terminal_);
    shown_.clear();
}

}  // namespace varnok::runner
