#include "ui/log_view_options.h"

#include <string_view>

#include "platform/user_files.h"
#include "settings/settings_file.h"

namespace varnok::ui {
namespace {

constexpr std::size_t kMaxOptionsFileBytes = 64 * 1024;

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

std::string LogViewOptionsPath(const std::string& settingsPath) {
    if (settingsPath.empty()) return {};
    std::string_view stem = settingsPath;
    if (stem.size() > 4 && stem.substr(stem.size() - 4) == ".ini") stem.remove_suffix(4);
    return std::string(stem) + "_view.ini";
}

LogViewOptions LoadLogViewOptions(const std::string& path) {
    LogViewOptions options;
    std::string bytes;
    if (path.empty() || !platform::ReadSmallFile(path, bytes, kMaxOptionsFileBytes)) return options;
    std::size_t start = ByteOrderMarkLength(bytes);
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string_view line(bytes.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (StartsWith(line, "TIMESTAMPS=")) options.timestamps = line.substr(11) == "1";
        else if (StartsWith(line, "AUTOSCROLL=")) options.autoScroll = line.substr(11) != "0";
        else if (StartsWith(line, "FOLDER=")) options.saveFolder = std::string(line.substr(7));
        start = end + 1;
    }
    return options;
}

platform::SaveFileResult SaveLogViewOptions(const std::string& path, const LogViewOptions& options) {
    if (path.empty()) return {platform::SaveFileError::Other, "no options file"};
    std::string bytes = std::string("TIMESTAMPS=") + (options.timestamps ? "1" : "0") + "\r\n" +
                        "AUTOSCROLL=" + (options.autoScroll ? "1" : "0") + "\r\n" + "FOLDER=" + options.saveFolder +
                        "\r\n";
    return platform::SaveKeptFile(path, bytes, kMaxOptionsFileBytes);
}

}  // namespace varnok::ui
