// Hooks and input simulation for tests and the screenshot tool. They act through the same paths
// as the operator's input: a simulated key goes through PreTranslateMessage and the dialog keys,
// a simulated close through the close box's handling.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/dialogkit/types.h"

namespace dialogkit {

class CDialog;
class CWnd;

// Called on the UI thread right after a dialog has been shown, inside its modal loop.
// An empty function removes it.
void SetDialogShownHook(std::function<void(CDialog&)> hook);

// A key-down (and its key-up) sent to control `controlId` of `dialog` (0: the window itself),
// with Shift held down when `shift` is true.
void SimulateKeyPress(CDialog& dialog, int controlId, int virtualKey, bool shift = false);
// Types `text` (UTF-8) into the focused position of an edit control as key presses would.
void SimulateTyping(CDialog& dialog, int controlId, std::string_view text);
// Pastes `text` (UTF-8) into control `controlId` as Ctrl+V does: the text goes to the
// clipboard, the keys through the dialog's keys to the control.
void SimulatePaste(CDialog& dialog, int controlId, std::string_view text);
// A mouse click on control `controlId`.
void SimulateClick(CDialog& dialog, int controlId);
// Opens drop-down list `controlId` as a click on its arrow would, and closes it again.
void SimulateDropDown(CDialog& dialog, int controlId);
// Asks for control `controlId`'s context menu as a right click on it would.
void SimulateContextMenu(CDialog& dialog, int controlId);
// The close box of the window.
void SimulateCloseBox(CDialog& dialog);
// The end of the user's session as the system tells it: SIGTERM to the process on Linux,
// WM_QUERYENDSESSION and WM_ENDSESSION to `dialog`'s window on Windows.
void SimulateSessionEnd(CDialog& dialog);

// Serves the UI thread's events until `done` returns true or `limit` passes; returns `done()`.
bool PumpEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

// What control `controlId` shows on screen (a password box shows only mask characters).
std::string DisplayedText(CDialog& dialog, int controlId);

// Serves events until the window is the active one, the one the keyboard reaches (a window
// system activates a new window a moment after showing it); returns whether it is.
bool WaitUntilActive(CDialog& dialog, std::chrono::milliseconds limit);

// Control `controlId` as it is drawn now (0: the whole window), row by row, one ARGB value per
// pixel; empty when there is no such control.
std::vector<std::uint32_t> ControlPixels(CDialog& dialog, int controlId);

// The room for the text of the control at `templateIndex` in its template's order (labels with
// id -1 included): a static text's whole box, a button's text beside its mark or inside its
// frame, a group box's title. Zero for controls without a text of their own.
TextRoom ControlTextRoom(CDialog& dialog, std::size_t templateIndex);

// The entries of control `controlId`'s context menu as shown, without their mnemonic marks;
// separators are left out.
std::vector<std::string> ContextMenuTexts(CDialog& dialog, int controlId);

}  // namespace dialogkit
