// What the runner asks of the main window, carried out on the UI thread.
#pragma once

#include <string>

namespace varnok {

class RunControls {
public:
    virtual ~RunControls() = default;
    // Enables or disables the six run controls in their order; waits until done (not while the
    // window is closing).
    virtual void EnableRunControls(bool enable) = 0;
    // Empties the log, in its place among the appends.
    virtual void ClearLog() = 0;
    // A message box owned by the main window (text UTF-8); returns when the operator closed it.
    virtual void ShowMessage(const std::string& text) = 0;
};

}  // namespace varnok
