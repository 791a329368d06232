// What only the Win32 backend has: the windows are real Win32 dialogs from the templates in
// memory, with the pixel sizes the dialog manager gives them, the application icon for the
// minimised window and for dragging.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "resources/dialog_templates.h"
#include "tests/ui/stored_png.h"
#include "tests/ui/ui_test_support.h"
#include "ui/dialog_prompts.h"
#include "ui/dialogkit/peer.h"
#include "ui/dialogkit/ui_calls.h"
#include "ui/dialogkit/win32/win32_internal.h"
#include "ui/dialogkit/wnd.h"
#include "ui/varnok_test_input_apn.h"

namespace varnok::test {
namespace {

using dialogkit::CDialog;
namespace res = resources;

struct SizeCase {
    int templateId;
    int width, height;
};

// The pixel sizes IPAPGothic gives the template fonts (the same as the Qt backend's).
TEST(Win32Backend, DialogsHaveThePixelSizesOfTheirTemplateFonts) {
    const std::vector<SizeCase> cases{
        {res::IDD_INPUT, 380, 87}, {res::IDD_INPUT_TCP, 319, 125}, {res::IDD_INPUT_APN, 502, 215}};
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.templateId);
        DialogAnswers answers;
        int width = 0, height = 0;
        answers.On(c.templateId, [&](CDialog& dialog) {
            width = dialog.Peer()->ClientWidth();
            height = dialog.Peer()->ClientHeight();
            dialog.EndDialog(dialogkit::IDCANCEL);
        });
        CDialog dialog(c.templateId);
        EXPECT_EQ(dialog.DoModal(), dialogkit::IDCANCEL);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

// The dialog manager's keys: arrows move within the radio group and click the button they reach
// (so the network handler runs), Tab goes through the tab stops in template order and skips the
// buttons of the group that are not checked.
TEST(Win32Backend, ArrowKeysChooseTheNetworkAndTabFollowsTheTemplate) {
    DialogAnswers answers;
    std::string apnAfterRight, apnAfterLeft;
    std::vector<int> tabStops;
    answers.On(res::IDD_INPUT_APN, [&](CDialog& dialog) {
        dialogkit::CEdit apn;
        apn.Attach(dialog, ui::IDC_APN_EDIT);
        dialogkit::SimulateKeyPress(dialog, ui::IDC_DOCOMO_RADIO, dialogkit::VK_RIGHT);
        apnAfterRight = apn.GetWindowText();
        dialogkit::SimulateKeyPress(dialog, ui::IDC_KDDI_RADIO, dialogkit::VK_RIGHT);
        dialogkit::SimulateKeyPress(dialog, ui::IDC_SIERRA_RADIO, dialogkit::VK_LEFT);
        apnAfterLeft = apn.GetWindowText();
        for (int i = 0; i < 6; ++i) {
            dialogkit::SimulateKeyPress(dialog, dialog.GetFocusedControlId(), dialogkit::VK_TAB);
            tabStops.push_back(dialog.GetFocusedControlId());
        }
        dialogkit::SimulateKeyPress(dialog, dialog.GetFocusedControlId(), dialogkit::VK_RETURN);
    });
    dialogkit::UiCallGate gate;
    ui::DialogPromptService prompts(nullptr, gate);
    auto answer = prompts.PromptApnSet(
        {ApnSet{"docomo.apn", "", ""}, ApnSet{"kddi.apn", "", ""}, ApnSet{"sierra.apn", "", ""}}, Docomo);
    EXPECT_EQ(apnAfterRight, "kddi.apn");
    EXPECT_EQ(apnAfterLeft, "kddi.apn");
    // From KDDI: the three boxes, OK, Cancel, and back to the group's checked button.
    EXPECT_EQ(tabStops,
              (std::vector<int>{ui::IDC_APN_EDIT,
                                ui::IDC_USER_EDIT,
                                ui::IDC_PASSWORD_EDIT,
                                dialogkit::IDOK,
                                dialogkit::IDCANCEL,
                                ui::IDC_KDDI_RADIO}));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->network, Kddi);
}

// A window that shows the application icon: the icon it gives for dragging is the one it shows.
class IconWindow : public CDialog {
public:
    IconWindow() : CDialog(res::IDD_INPUT) {}

protected:
    bool OnInitDialog() override {
        CDialog::OnInitDialog();
        SetApplicationIcon();
        return true;
    }
};

TEST(Win32Backend, TheDragIconIsTheApplicationIcon) {
    DialogAnswers answers;
    LRESULT dragIcon = 0, bigIcon = 0, smallIcon = 0;
    bool minimised = false;
    answers.On(res::IDD_INPUT, [&](CDialog& dialog) {
        HWND window = dialogkit::win32::WindowOf(dialog);
        dragIcon = ::SendMessageW(window, WM_QUERYDRAGICON, 0, 0);
        bigIcon = ::SendMessageW(window, WM_GETICON, ICON_BIG, 0);
        smallIcon = ::SendMessageW(window, WM_GETICON, ICON_SMALL, 0);
        // Minimised, the window paints the icon itself, and comes back unharmed.
        ::ShowWindow(window, SW_MINIMIZE);
        minimised = ::IsIconic(window) != FALSE;
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        ::ShowWindow(window, SW_RESTORE);
        dialog.EndDialog(dialogkit::IDCANCEL);
    });
    IconWindow window;
    EXPECT_EQ(window.DoModal(), dialogkit::IDCANCEL);
    EXPECT_NE(dragIcon, 0);
    EXPECT_EQ(dragIcon, bigIcon);
    EXPECT_NE(smallIcon, 0);
    EXPECT_TRUE(minimised);
}

// A picture of a dialog (the screenshots of the documentation): a PNG of the whole window, frame and
// caption included, in RGB, that reads back whole.
TEST(Win32Backend, ADialogsPictureIsAPngOfTheWholeWindow) {
    const std::filesystem::path file = PrivateEnvironment::Root() / "dialog.png";
    DialogAnswers answers;
    bool saved = false;
    RECT frame{};
    answers.On(res::IDD_INPUT, [&](CDialog& dialog) {
        ::GetWindowRect(dialogkit::win32::WindowOf(dialog), &frame);
        saved = dialog.Peer()->SaveImage(file.string());
        dialog.EndDialog(dialogkit::IDCANCEL);
    });
    CDialog dialog(res::IDD_INPUT);
    EXPECT_EQ(dialog.DoModal(), dialogkit::IDCANCEL);
    ASSERT_TRUE(saved);
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string problem;
    const auto png = ReadStoredPng(bytes, problem);
    ASSERT_TRUE(png.has_value()) << problem;
    EXPECT_EQ(png->width, frame.right - frame.left);
    EXPECT_EQ(png->height, frame.bottom - frame.top);
    EXPECT_EQ(png->colourType, 2);
    EXPECT_EQ(png->rows.size(), static_cast<std::size_t>(png->height) * (1 + 3 * static_cast<std::size_t>(png->width)));
}

}  // namespace
}  // namespace varnok::test
