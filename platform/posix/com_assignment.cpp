// COM numbers for devices without one of their own, kept per user in <config dir>/com-ports:
// one line per device, "<number> <identity>".
#include "platform/posix/com_assignment.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <map>

#include "platform/user_files.h"

namespace varnok::platform {

namespace {

constexpr int kFirstAssignedNumber = 3;  // COM1 and COM2 stay for on-board ports, as on a PC
constexpr std::size_t kMaxTableBytes = 1 << 20;

// Identities come from device attributes; keep them on one line and free of the separator.
std::string CleanIdentity(const std::string& identity) {
    std::string clean = identity;
    for (char& c : clean) {
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) c = '_';
    }
    return clean;
}

std::map<std::string, int> ParseTable(const std::string& text) {
    std::map<std::string, int> table;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        std::size_t space = line.find(' ');
        if (space == std::string::npos || space == 0 || space + 1 >= line.size()) continue;
        char* stop = nullptr;
        long number = std::strtol(line.c_str(), &stop, 10);
        if (stop != line.c_str() + space || number <= 0 || number > INT_MAX) continue;
        table.emplace(line.substr(space + 1), static_cast<int>(number));
    }
    return table;
}

std::string FormatTable(const std::map<std::string, int>& table) {
    std::string text;
    for (const auto& [identity, number] : table) text += std::to_string(number) + " " + identity + "\n";
    return text;
}

// Serialises the read-assign-write of the table between processes of the same user.
class TableLock {
public:
    explicit TableLock(const std::string& dir) {
        if (dir.empty()) return;
        fd_ = ::open((dir + "/com-ports.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~TableLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace

std::vector<int> AssignComNumbers(const std::vector<std::string>& identities, const std::set<int>& reserved) {
    std::string dir = UserConfigDirectory();
    TableLock lock(dir);
    std::string file = dir.empty() ? std::string() : dir + "/com-ports";
    std::map<std::string, int> table;
    bool keep = lock.held();
    if (keep) {
        std::string text;
        if (ReadSmallFile(file, text, kMaxTableBytes)) table = ParseTable(text);
        // A table that is there but cannot be read is not overwritten: its numbers would be lost.
        else if (::access(file.c_str(), F_OK) == 0) keep = false;
    }
    std::set<int> used(reserved);
    for (const auto& entry : table) used.insert(entry.second);

    std::vector<int> numbers;
    bool changed = false;
    int candidate = kFirstAssignedNumber;
    for (const std::string& raw : identities) {
        std::string identity = CleanIdentity(raw);
        auto known = table.find(identity);
        if (known != table.end()) {
            numbers.push_back(known->second);
            continue;
        }
        while (used.count(candidate) && candidate < INT_MAX) ++candidate;
        used.insert(candidate);
        table.emplace(identity, candidate);
        numbers.push_back(candidate);
        changed = true;
    }
    if (changed && keep) ReplaceFileAtomically(file, FormatTable(table));
    return numbers;
}

}  // namespace varnok::platform
