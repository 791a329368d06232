// Helpers of the GUI tests: private directories, message boxes read and dismissed, dialogs
// answered from inside their modal loops.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/dialogkit/dialog.h"
#include "ui/dialogkit/message_box.h"
#include "ui/dialogkit/testing.h"

namespace varnok::test {

// A fresh directory for the process: the virtual-port registry, an empty sysfs (no real serial
// device is listed), the user's configuration, and settings files.
class PrivateEnvironment {
public:
    PrivateEnvironment();
    ~PrivateEnvironment();
    static const std::filesystem::path& Root();
};

// Records every message box and presses its OK button.
class MessageBoxes {
public:
    struct Seen {
        std::string text;
        std::string caption;
        bool hasIcon;
        int buttonCount;
        bool ownerInputEnabled;
        dialogkit::CDialog* owner;
        dialogkit::TextRoom captionRoom;
    };
    MessageBoxes();
    ~MessageBoxes();
    std::vector<std::string> Texts() const;
    const std::vector<Seen>& All() const { return seen_; }

private:
    std::vector<Seen> seen_;
};

// Answers dialogs as they are shown: the handler for a template id runs inside that dialog's
// modal loop, on the UI thread.
class DialogAnswers {
public:
    DialogAnswers();
    ~DialogAnswers();
    void On(int templateId, std::function<void(dialogkit::CDialog&)> handler);
    int ShownCount(int templateId) const;

private:
    std::map<int, std::function<void(dialogkit::CDialog&)>> handlers_;
    std::map<int, int> shown_;
};

// True when the Windows build runs under Wine, whose own windows (the system's message box) differ
// from Windows' where a test says so.
bool RunsUnderWine();

// Serves events until `done` holds; generous bounds, for conditions that come from other threads.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30));

}  // namespace varnok::test
