/*
 * Each public call takes mutex_, decodes its texts into shown_ and has WriteShown run the one-time
 * begin callback, add stamps when asked, write and empty shown_, so calls from several threads
 * never mix inside one write. Received lines and the time-out text go to received_ for
 * LastReceived.
 */
#include "tools/console_log.h"

#include <chrono>

#include "engine/command_exchange.h"
#include "tools/console_text.h"
#include "tools/control_pictures.h"

namespace varnok::tools {

ConsoleLog::ConsoleLog(std::FILE* out, bool timestamps, std::function<void()> beginOutput)
    : out_(out), timestamps_(timestamps), pictures_(IsTerminal(out)), beginOutput_(std::move(beginOutput)) {}

void ConsoleLog::BeginOutput() {
    std::lock_guard lock(mutex_);
    BeginLocked();
}

void ConsoleLog::BeginLocked() {
    if (!beginOutput_) return;
    beginOutput_();
    // Emptied after it runs, so it runs at most once, from BeginOutput or from the first write.
    beginOutput_ = nullptr;
}

void ConsoleLog::Append(std::string_view text) {
    std::lock_guard lock(mutex_);
    decoder_.Decode(text, shown_);
    // The time-out ends the exchange's lines: the report shows it among them.
    if (text == kTimeoutLogText) received_.Take({std::string(text)});
    WriteShown();
}

void ConsoleLog::AppendLines(const std::vector<std::string>& texts) {
    std::lock_guard lock(mutex_);
    // Each text decodes on its own, exactly as when it comes through Append.
    for (const std::string& text : texts) decoder_.Decode(text, shown_);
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
    if (timestamps_) {
        stamper_.Stamp(shown_, std::chrono::system_clock::now(), stamped_);
        // The swap keeps stamped_'s buffer for reuse, and clear leaves it empty for the next call.
        shown_.swap(stamped_);
        stamped_.clear();
    }
    WriteText(out_, pictures_ ? WithControlPictures(shown_) : shown_);
    shown_.clear();
}

}  // namespace varnok::tools
