// What a backend gives the UI-call gate (ui_calls.cpp): the native ways onto the UI thread. The
// gate's own logic (open or closed, the wait of RunAndWait) is the same on every backend and lives
// in ui_calls.cpp; a backend implements only these three.
#pragma once

#include <functional>

namespace dialogkit::detail {

// Queues `call` to run on the UI thread, in posting order with every other call queued here, from
// whatever event loop runs there (the main window's, a modal dialog's, a message box's). Any
// thread. False when there is nothing to queue to (no application object): `call` never runs.
bool PostToUiThread(std::function<void()> call);

// UI thread: runs `call` on the UI thread no sooner than `delayMs` (> 0) from now.
void RunOnUiThreadAfter(int delayMs, std::function<void()> call);

// True on the thread that runs the windows.
bool IsUiThread();

}  // namespace dialogkit::detail
