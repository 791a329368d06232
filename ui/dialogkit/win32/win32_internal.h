// Win32 backend internals shared by its files.
#pragma once

#include <functional>

#include "ui/dialogkit/win32/win32_api.h"

namespace dialogkit {
class CDialog;
}

namespace dialogkit::win32 {

// Queues `call` to run on the UI thread, in posting order, from whatever message loop runs there
// (ours, a message box's, a modal dialog's). Any thread.
void PostCall(std::function<void()> call);

// Hands one message taken from the thread's queue to its window: a key-down of one of our dialogs
// meets the dialog's PreTranslateMessage first (which asks IsDialogMessage for the dialog keys);
// other messages of a dialog meet IsDialogMessage; what is left is translated and dispatched.
void ProcessMessage(MSG& message);
// Processes the messages queued by now, without waiting. False when WM_QUIT was taken (it is
// posted again for the outer loop).
bool ProcessQueuedMessages();
// The key-down that ProcessMessage is handing to a dialog's PreTranslateMessage right now, or
// nullptr: the dialog manager is then given the message itself, with its time and scan code.
const MSG* CurrentKeyMessage();

// Our dialogs by window, kept by the dialog peers (UI thread only).
void RegisterDialogWindow(HWND window, CDialog& dialog);
void UnregisterDialogWindow(HWND window);
CDialog* DialogOfWindow(HWND window);
// The window of a dialog that has one, and the window of one of its controls.
HWND WindowOf(const CDialog& dialog);
HWND ControlWindow(const CDialog& dialog, int controlId);
// The window that input for control `controlId` of `dialog` goes to (0: the window itself).
HWND TargetWindow(const CDialog& dialog, int controlId);
// The id of the control of `dialogWindow` that `window` is or belongs to; 0 for the dialog.
int ControlIdOf(HWND dialogWindow, HWND window);

// The application icon (resource 128) at the system's large or small icon size; owned by the
// backend, valid for the program's life.
HICON ApplicationIcon(bool large);

// The module that holds the program's resources.
HINSTANCE ProgramInstance();

}  // namespace dialogkit::win32
