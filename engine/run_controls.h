// What the runner asks of the main window, carried out on the UI thread.
#pragma once

#include <functional>
#include <string>

namespace varnok {

class RunControls {
public:
    virtual ~RunControls() = default;
    // Enables or disables the six run controls in their order; waits until done (not while the
    // window is closing).
    virtual void EnableRunControls(bool enable) = 0;
    // The end of a run that gives the run controls back: enables them unless `runConnectionOpen`,
    // asked on the UI thread at the moment of enabling, says that the run's connection has closed
    // (a disconnect handled before this request must win). The run touches the window no more
    // after this call. Waits until done (not while the window is closing).
    virtual void EnableRunControlsAtEnd(const std::function<bool()>& runConnectionOpen) = 0;
    // Empties the log, in its place among the appends.
    virtual void ClearLog() = 0;
    // A message box owned by the main window (text UTF-8); returns when the operator closed it.
    virtual void ShowMessage(const std::string& text) = 0;
};

}  // namespace varnok
