#include "tools/console_log.h"

#include "tools/console_text.h"

namespace varnok::tools {

void ConsoleLog::Append(std::string_view text) {
    std::lock_guard lock(mutex_);
    decoder_.Decode(text, shown_);
    WriteShown();
}

void ConsoleLog::AppendLines(const std::vector<std::string>& texts) {
    std::lock_guard lock(mutex_);
    // Each text decodes on its own, exactly as when it comes through Append.
    for (const std::string& text : texts) decoder_.Decode(text, shown_);
    WriteShown();
}

void ConsoleLog::WriteShown() {
    WriteText(out_, shown_);
    shown_.clear();
}

}  // namespace varnok::tools
