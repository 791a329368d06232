/*
 * Builds what saving the log needs: a default file name from the local time, the file's bytes with
 * CR LF line ends, the Japanese message box text for a failed save, and the folder of the chosen
 * path. The functions share no state; each takes its input and returns a new string.
 */
#include "ui/log_file.h"

#include <cstdio>

#include "platform/executable.h"

namespace varnok::ui {

std::string DefaultLogFileName(const platform::LocalDateTime& now) {
    char name[64];
    // snprintf truncates rather than overruns when a field is out of range; normal values give a
    // 31-character name.
    std::snprintf(name,
                  sizeof name,
                  "Varnok_test_%04d%02d%02d_%02d%02d%02d.log",
                  now.year,
                  now.month,
                  now.day,
                  now.hour,
                  now.minute,
                  now.second);
    return name;
}

std::string LogFileBytes(std::string_view shown) {
    std::string bytes;
    // Leaves room for about one inserted CR per 16 bytes.
    bytes.reserve(shown.size() + shown.size() / 16);
    for (char c : shown) {
        // Each LF becomes CR LF: "a\nb" is written as "a\r\nb".
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    return bytes;
}

std::string LogSaveFailureText(const std::string& path, const platform::SaveFileResult& result) {
    std::string why;
    switch (result.error) {
        // A save that succeeded has no message: the text is empty.
        case platform::SaveFileError::None: return {};
        case platform::SaveFileError::NoFolder: why = "保存先のフォルダーがありません。"; break;
        case platform::SaveFileError::CannotCreate: why = "保存先のフォルダーにはファイルを作成できません。"; break;
        case platform::SaveFileError::PermissionDenied: why = "保存先に書き込む権限がありません。"; break;
        case platform::SaveFileError::ReadOnly: why = "保存先は読み取り専用です。"; break;
        case platform::SaveFileError::NoSpace: why = "ディスクの空き容量が足りません。"; break;
        case platform::SaveFileError::NotAFile:
            why = "同じ名前のフォルダーなどがあり、ファイルとして保存できません。";
            break;
        case platform::SaveFileError::ReadOnlyFile: why = "ファイルは読み取り専用です。"; break;
        case platform::SaveFileError::ForeignFile: why = "同じ名前の別のファイルがあり、置き換えられません。"; break;
        case platform::SaveFileError::Other: why = "書き込みに失敗しました。"; break;
    }
    std::string text = "ログを保存できませんでした。\n" + path + "\n" + why;
    // The platform's detail, when there is one, follows on its own line in parentheses.
    if (!result.detail.empty()) text += "\n(" + result.detail + ")";
    return text;
}

std::string FolderOfPath(const std::string& path) {
    std::size_t slash = path.find_last_of(platform::PathSeparators());
    // A bare file name has no folder part: the result is empty.
    if (slash == std::string::npos) return {};
    // A root keeps its separator ("/", "C:\" on Windows): "C:" alone names the current folder of C:.
    if (slash == 0 || path[slash - 1] == ':') return path.substr(0, slash + 1);
    // "C:\logs\a.log" gives "C:\logs", without the trailing separator.
    return path.substr(0, slash);
}

}  // namespace varnok::ui
