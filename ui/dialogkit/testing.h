// Hooks and input simulation for tests and the screenshot tool. They act through the same paths
// as the operator's input: a simulated key goes through PreTranslateMessage and the dialog keys,
// a simulated close through the close box's handling.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace dialogkit {

class CDialog;
class CWnd;

// Called on the UI thread right after a dialog has been shown, inside its modal loop.
// An empty function removes it.
void SetDialogShownHook(std::function<void(CDialog&)> hook);

// A key-down (and its key-up) sent to control `controlId` of `dialog` (0: the window itself).
void SimulateKeyPress(CDialog& dialog, int controlId, int virtualKey);
// Types `text` (UTF-8) into the focused position of an edit control as key presses would.
void SimulateTyping(CDialog& dialog, int controlId, std::string_view text);
// A mouse click on control `controlId`.
void SimulateClick(CDialog& dialog, int controlId);
// The close box of the window.
void SimulateCloseBox(CDialog& dialog);

// Serves the UI thread's events until `done` returns true or `limit` passes; returns `done()`.
bool PumpEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

// What control `controlId` shows on screen (a password box shows only mask characters).
std::string DisplayedText(CDialog& dialog, int controlId);

}  // namespace dialogkit
