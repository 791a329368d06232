// What the operator does with the main window's log, checked on both backends: each fixture runs
// the window (with the port its list needs) and hands it to these checks inside its modal loop.
#pragma once

#include "ui/varnok_test_dlg.h"

namespace varnok::test {

// Lines keep arriving (a GNSS stream) while the operator holds a selection: it stays, and the view
// does not move; cleared, the view follows the end again. 自動スクロール switched back on while
// scrolled up goes to the end.
void CheckTheSelectionStaysWhileLinesArrive(ui::CVarnok_testDlg& w);

// A right click on the log gives it the focus, as a click does, so that すべて選択 shows its
// highlight at once.
void CheckARightClickGivesTheLogTheFocus(ui::CVarnok_testDlg& w);

// Shift+F10 in the log opens its menu, as the Menu key does; the window stays open. (Qt: Windows
// does it itself, and under Wine a simulated F10 enters the menu mode of the window instead.)
void CheckShiftF10OpensTheLogMenu(ui::CVarnok_testDlg& w);

}  // namespace varnok::test
