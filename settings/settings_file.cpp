// The settings file beside the executable: fourteen "KEY=value" lines in CP932.
#include "settings/settings_file.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/code_page_search.h"
#include "platform/executable.h"
#include "platform/text_bytes.h"
#include "platform/user_files.h"
#include "settings/password_protection.h"
#include "settings/settings_location.h"

namespace varnok {

namespace {

enum class Field { Com, Apn, User, Password, Network, Address, Port, SmsPhone };

struct Key {
    std::string text;
    Field field;
    int row;  // APN set row for Apn, User and Password
};

// The fourteen keys, spelled once for both directions: every line read is tested against all of
// them, always in this order, and a save writes one line per key in the same order.
const std::vector<Key>& Keys() {
    static const std::vector<Key> keys = [] {
        std::vector<Key> list{{"COM=", Field::Com, 0}};
        for (int row = 0; row < static_cast<int>(kNetworkCount); ++row) {
            std::string n = std::to_string(row);
            list.push_back({"APN" + n + "=", Field::Apn, row});
            list.push_back({"USER" + n + "=", Field::User, row});
            list.push_back({"PASSWORD" + n + "=", Field::Password, row});
        }
        list.push_back({"NETWORK=", Field::Network, 0});
        list.push_back({"ADDRESS=", Field::Address, 0});
        list.push_back({"PORT=", Field::Port, 0});
        list.push_back({"SMSPHONE=", Field::SmsPhone, 0});
        return list;
    }();
    return keys;
}

bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A decimal number as the C library's strtol reads one: leading white space, an optional sign,
// digits up to the first non-digit, 0 without digits, clamped to the 32-bit range.
std::int32_t ReadDecimal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        magnitude = std::min(magnitude * 10 + (text[i] - '0'), kLimit);
    std::int64_t value = negative ? -magnitude : std::min(magnitude, kLimit - 1);
    return static_cast<std::int32_t>(value);
}

void Store(const Key& key, const std::string& value, ModuleSettings& settings, const PortTable& table,
           std::int32_t& selectedRow, SettingsLoadResult& result) {
    switch (key.field) {
        case Field::Com: {
            std::int32_t number = ReadDecimal(value);
            result.comNumber = number;
            std::int32_t rows = std::clamp<std::int32_t>(table.portCount, 0, kMaxPorts);
            for (std::int32_t row = 0; row < rows; ++row) {
                if (table.ports[row].comNumber == number) {
                    selectedRow = row;
                    result.comSelectedRow = true;
                    break;
                }
            }
            break;
        }
        case Field::Apn: settings.apnSets[key.row].apnName = value; break;
        case Field::User: settings.apnSets[key.row].userName = value; break;
        case Field::Password: {
            std::string password;
            const bool opened = UnprotectPassword(value, password);
            settings.apnSets[key.row].password = opened ? password : value;
            // A protected form that does not open here (no usable key, or another user's) is kept as
            // read, so that a save does not lose it: restoring the key brings the password back.
            settings.unopenedPasswords[key.row] = !opened && IsProtectedForm(value) ? value : std::string();
            break;
        }
        case Field::Network: settings.network = ReadDecimal(value); break;
        case Field::Address: settings.tcpAddress = value; break;
        case Field::Port: settings.tcpPort = value; break;
        case Field::SmsPhone: settings.smsPhone = value; break;
    }
}

void ApplyLine(std::string line, ModuleSettings& settings, const PortTable& table, std::int32_t& selectedRow,
               SettingsLoadResult& result) {
    for (const Key& key : Keys()) {
        if (platform::FindInCodePageText(line, key.text) == std::string::npos) continue;
        // The key's length is cut from the start of the line, wherever the key stood; what is
        // left is the value and the line the following keys are tested against.
        line.erase(0, key.text.size());
        Store(key, line, settings, table, selectedRow, result);
    }
}

SettingsFileState StateOf(platform::FileRead read) {
    switch (read) {
        case platform::FileRead::Read: return SettingsFileState::Loaded;
        case platform::FileRead::NullDevice: return SettingsFileState::NoSettings;
        case platform::FileRead::Missing: return SettingsFileState::Missing;
        case platform::FileRead::NotAFile: return SettingsFileState::NotAFile;
        case platform::FileRead::TooLarge: return SettingsFileState::TooLarge;
        case platform::FileRead::Unreadable: return SettingsFileState::Unreadable;
    }
    return SettingsFileState::Unreadable;
}

std::string PasswordLineValue(const std::string& password, const std::string& unopened) {
    if (password.empty()) return {};
    // Unchanged since it was read in a protected form that did not open: the same text again.
    if (!unopened.empty() && password == unopened) return unopened;
    std::string protectedForm;
    // Without a key the password is not written at all: never in plain text.
    return ProtectPassword(password, protectedForm) ? protectedForm : std::string();
}

// The value a save writes on the key's line.
std::string SavedValue(const Key& key, const ModuleSettings& settings, std::int32_t selectedComNumber) {
    switch (key.field) {
        case Field::Com: return std::to_string(selectedComNumber);
        case Field::Apn: return settings.apnSets[key.row].apnName;
        case Field::User: return settings.apnSets[key.row].userName;
        case Field::Password:
            return PasswordLineValue(settings.apnSets[key.row].password, settings.unopenedPasswords[key.row]);
        case Field::Network: return std::to_string(settings.network);
        case Field::Address: return settings.tcpAddress;
        case Field::Port: return settings.tcpPort;
        case Field::SmsPhone: return settings.smsPhone;
    }
    return {};
}

}  // namespace

std::string MakeSettingsPathFor(const std::string& executablePath) {
    if (executablePath.empty()) return {};
    // The extension is cut from the file name only: a dot in a folder name ("C:\\v1.2\\tester") is
    // not one.
    std::size_t nameStart = executablePath.find_last_of(platform::PathSeparators());
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    std::size_t dot = executablePath.rfind('.');
    std::string stem = dot != std::string::npos && dot >= nameStart ? executablePath.substr(0, dot) : executablePath;
    return stem + ".ini";
}

std::string MakeSettingsPath() { return SettingsPathFor(platform::ExecutablePath()); }

SettingsLoadResult LoadSettings(const std::string& path, ModuleSettings& settings, const PortTable& table,
                                std::int32_t& selectedRow) {
    SettingsLoadResult result;
    if (path.empty()) return result;
    std::string bytes;
    result.state = StateOf(platform::ReadBoundedFile(path, bytes, kMaxSettingsFileBytes));
    // An editor's byte order mark is not part of the first line: left there, it would shift the
    // first key's value by its three bytes, or hide a key that must start the line.
    std::size_t start = platform::ByteOrderMarkLength(bytes);
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        bool hasLineEnd = end != std::string::npos;
        if (!hasLineEnd) end = bytes.size();
        std::size_t length = end - start;
        // Text mode drops the CR of a CR LF pair only.
        if (hasLineEnd && length > 0 && bytes[end - 1] == '\r') --length;
        ApplyLine(bytes.substr(start, length), settings, table, selectedRow, result);
        start = end + 1;
    }
    return result;
}

platform::SaveFileResult SaveSettings(const std::string& path, const ModuleSettings& settings,
                                      std::int32_t selectedComNumber) {
    if (path.empty()) return {platform::SaveFileError::Other, "no settings path"};
    std::string text;
    for (const Key& key : Keys()) text += key.text + SavedValue(key, settings, selectedComNumber) + "\r\n";
    // A temporary file renamed over the old one: a failed save leaves the last good file. What a
    // load would refuse is not replaced: it may be something else entirely, or a settings file
    // whose values this run never saw.
    return platform::SaveKeptFile(path, text, kMaxSettingsFileBytes);
}

}  // namespace varnok
