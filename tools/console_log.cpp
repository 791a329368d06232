#include "tools/console_log.h"

#include <string>

#include "platform/codepage.h"

namespace varnok::tools {

void ConsoleLog::Append(std::string_view text) {
    const std::string shown = platform::SystemCodePageToUtf8(text);
    std::lock_guard lock(mutex_);
    std::fwrite(shown.data(), 1, shown.size(), out_);
    std::fflush(out_);
}

}  // namespace varnok::tools
