#include "tests/ui/log_view_flows.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/ui/ui_test_support.h"
#include "ui/dialogkit/menu.h"
#include "ui/dialogkit/testing.h"
#include "ui/dialogkit/types.h"
#include "ui/log_menu.h"

namespace varnok::test {

namespace {

using ui::CVarnok_testDlg;

// Hands `text` over as the reader thread does, and waits until the view shows its last line.
void ArriveFromTheModule(CVarnok_testDlg& w, const std::string& text, const std::string& lastLine) {
    std::thread([&] { w.Append(text); }).join();
    ASSERT_TRUE(WaitUntil([&] { return w.logView.GetWindowText().find(lastLine) != std::string::npos; }));
}

std::pair<int, int> Selection(CVarnok_testDlg& w) {
    int start = 0, end = 0;
    w.logView.GetSel(start, end);
    return {start, end};
}

// Chooses `command` from every menu shown while it lives, and counts the menus.
class MenuAnswer {
public:
    explicit MenuAnswer(int command) {
        dialogkit::SetPopupMenuHook([this, command](const std::vector<dialogkit::MenuItem>& items) {
            shown.push_back(items);
            return command;
        });
    }
    ~MenuAnswer() { dialogkit::SetPopupMenuHook({}); }
    MenuAnswer(const MenuAnswer&) = delete;
    MenuAnswer& operator=(const MenuAnswer&) = delete;
    std::vector<std::vector<dialogkit::MenuItem>> shown;
};

}  // namespace

void CheckTheSelectionStaysWhileLinesArrive(CVarnok_testDlg& w) {
    std::string many;
    for (int i = 0; i < 100; ++i) many += "$GPGSV,3," + std::to_string(i) + "\r\n";
    ArriveFromTheModule(w, many, "$GPGSV,3,99");
    ASSERT_TRUE(w.logView.IsScrolledToEnd());

    w.LogContextMenu().Carry(ui::ID_LOG_SELECT_ALL);
    const int length = w.logView.GetWindowTextLength();
    ASSERT_EQ(Selection(w), std::make_pair(0, length));
    const int firstLine = w.logView.GetFirstVisibleLine();
    ArriveFromTheModule(w, "$GPGGA,1\r\n", "$GPGGA,1");
    EXPECT_EQ(Selection(w), std::make_pair(0, length)) << "the selection went as a line arrived";
    EXPECT_EQ(w.logView.GetFirstVisibleLine(), firstLine);
    ArriveFromTheModule(w, "$GPGGA,2\r\n", "$GPGGA,2");
    EXPECT_EQ(Selection(w), std::make_pair(0, length));

    // A click clears the selection: the view follows the end again.
    w.logView.SetSelNoScroll(3, 3);
    ArriveFromTheModule(w, "$GPGGA,3\r\n", "$GPGGA,3");
    EXPECT_TRUE(w.logView.IsScrolledToEnd());
    EXPECT_EQ(Selection(w).first, Selection(w).second);

    // 自動スクロール off, scrolled up: the view stays; switched back on, it goes to the end.
    w.LogContextMenu().Carry(ui::ID_LOG_AUTOSCROLL);
    ASSERT_FALSE(w.LogContextMenu().Options().autoScroll);
    w.logView.SetFirstVisibleLine(0);
    ArriveFromTheModule(w, "$GPGGA,4\r\n", "$GPGGA,4");
    EXPECT_EQ(w.logView.GetFirstVisibleLine(), 0);
    w.LogContextMenu().Carry(ui::ID_LOG_AUTOSCROLL);
    ASSERT_TRUE(w.LogContextMenu().Options().autoScroll);
    EXPECT_TRUE(w.logView.IsScrolledToEnd());
    ArriveFromTheModule(w, "$GPGGA,5\r\n", "$GPGGA,5");
    EXPECT_TRUE(w.logView.IsScrolledToEnd());

    // A command sent from the window (an append on the UI thread) gives the log the focus without
    // selecting its text: the view goes on following.
    w.portList.SetFocus();
    w.Append("AT\r\n");
    EXPECT_EQ(w.GetFocusedControlId(), ui::IDC_LOG_VIEW);
    EXPECT_EQ(Selection(w).first, Selection(w).second);
    ArriveFromTheModule(w, "$GPGGA,6\r\n", "$GPGGA,6");
    EXPECT_TRUE(w.logView.IsScrolledToEnd());
}

void CheckARightClickGivesTheLogTheFocus(CVarnok_testDlg& w) {
    ArriveFromTheModule(w, "AT\r\nOK\r\n", "OK");
    // The menu closed without a choice: the log has the focus and keeps the selection it had.
    w.logView.SetSelNoScroll(0, 2);
    w.portList.SetFocus();
    ASSERT_EQ(w.GetFocusedControlId(), ui::IDC_PORT_LIST);
    {
        MenuAnswer menu(0);
        dialogkit::SimulateContextMenu(w, ui::IDC_LOG_VIEW);
        ASSERT_EQ(menu.shown.size(), 1u);
        EXPECT_EQ(w.GetFocusedControlId(), ui::IDC_LOG_VIEW);
        EXPECT_EQ(Selection(w), std::make_pair(0, 2));
    }
    // すべて選択 from a right click while another control had the focus.
    w.portList.SetFocus();
    MenuAnswer menu(ui::ID_LOG_SELECT_ALL);
    dialogkit::SimulateContextMenu(w, ui::IDC_LOG_VIEW);
    ASSERT_EQ(menu.shown.size(), 1u);
    EXPECT_EQ(w.GetFocusedControlId(), ui::IDC_LOG_VIEW);
    EXPECT_EQ(Selection(w), std::make_pair(0, w.logView.GetWindowTextLength()));
}

void CheckShiftF10OpensTheLogMenu(CVarnok_testDlg& w) {
    ArriveFromTheModule(w, "AT\r\nOK\r\n", "OK");
    MenuAnswer menu(0);  // closed without a choice, as Esc closes it
    dialogkit::SimulateKeyPress(w, ui::IDC_LOG_VIEW, dialogkit::VK_F10, true);
    ASSERT_EQ(menu.shown.size(), 1u);
    ASSERT_FALSE(menu.shown[0].empty());
    EXPECT_EQ(menu.shown[0][0].text, ui::kLogCopyText);
    EXPECT_TRUE(w.IsRunning());
}

}  // namespace varnok::test
