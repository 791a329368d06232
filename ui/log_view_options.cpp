/*
 * Reads and writes the log view's options as a small text file of KEY=value lines beside the
 * settings file. Loading starts from the struct's defaults and changes a field only for a line
 * whose prefix it knows. Saving writes all three lines in a fixed order with CRLF endings, which
 * loading accepts.
 */
#include "ui/log_view_options.h"

#include <string_view>

#include "platform/text_bytes.h"
#include "platform/user_files.h"
#include "settings/limits.h"
#include "settings/settings_file.h"
#include "settings/settings_location.h"

namespace varnok::ui {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

std::string LogViewOptionsPath(const std::string& settingsPath) {
    return SettingsCompanionPath(settingsPath, "_view.ini");
}

LogViewOptions LoadLogViewOptions(const std::string& path) {
    LogViewOptions options;
    std::string bytes;
    // An empty path or a failed read returns the defaults unchanged.
    if (path.empty() || !platform::ReadSmallFile(path, bytes, kMaxViewOptionsFileBytes)) return options;
    std::size_t start = platform::ByteOrderMarkLength(bytes);
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string_view line(bytes.data() + start, end - start);
        // Drops one trailing CR so that CRLF lines, as SaveLogViewOptions writes them, compare
        // equal to the bare values.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The substr offsets are the prefix lengths: 11 for "TIMESTAMPS=" and "AUTOSCROLL=", 7 for
        // "FOLDER=". Timestamps are on only for exactly "1", and autoscroll is off only for
        // exactly "0". A repeated key is decided by its last line.
        if (StartsWith(line, "TIMESTAMPS=")) options.timestamps = line.substr(11) == "1";
        else if (StartsWith(line, "AUTOSCROLL=")) options.autoScroll = line.substr(11) != "0";
        else if (StartsWith(line, "FOLDER=")) options.saveFolder = std::string(line.substr(7));
        // Steps past the newline; a final line without one sets end to the size and ends the loop.
        start = end + 1;
    }
    return options;
}

platform::SaveFileResult SaveLogViewOptions(const std::string& path, const LogViewOptions& options) {
    if (path.empty()) return {platform::SaveFileError::Other, "no options file"};
    std::string bytes = std::string("TIMESTAMPS=") + (options.timestamps ? "1" : "0") + "\r\n" +
                        "AUTOSCROLL=" + (options.autoScroll ? "1" : "0") + "\r\n" + "FOLDER=" + options.saveFolder +
                        "\r\n";
    return platform::SaveKeptFile(path, bytes, kMaxViewOptionsFileBytes);
}

}  // namespace varnok::ui
