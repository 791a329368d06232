// Pop-up menus, as TrackPopupMenu with TPM_RETURNCMD shows them on Windows: a list of items, some
// of them check items, shown at the mouse, returning the command id the operator chose.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace dialogkit {

class CDialog;

struct MenuItem {
    int id = 0;        // the command id returned when chosen; 0 for a separator
    std::string text;  // UTF-8; empty for a separator
    bool enabled = true;
    bool checkable = false;
    bool checked = false;

    static MenuItem Separator() { return MenuItem{}; }
};

// Shows `items` as a pop-up menu owned by `owner` at the mouse position and returns the id of
// the item chosen, or 0 when the menu was closed without a choice. UI thread only.
int TrackPopupMenu(CDialog& owner, const std::vector<MenuItem>& items);

// Tests: called instead of showing the menu; returns the id to choose (0 for none). An empty
// function removes it.
void SetPopupMenuHook(std::function<int(const std::vector<MenuItem>&)> hook);

}  // namespace dialogkit
