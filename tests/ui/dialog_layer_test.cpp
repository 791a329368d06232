// The dialog layer's windows as drawn from the templates: texts that fit their controls, controls
// that keep out of each other's way, the default button's look, Japanese menus, message boxes
// wide enough for their caption.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "tests/ui/ui_test_support.h"
#include "ui/dialogkit/dialog.h"
#include "ui/dialogkit/message_box.h"
#include "ui/dialogkit/testing.h"
#include "ui/dialogkit/types.h"
#include "ui/dialogkit/wnd.h"

namespace varnok::test {
namespace {

using dialogkit::CDialog;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;
namespace res = resources;

const int kTemplates[] = {res::IDD_VARNOK_TEST_DIALOG, res::IDD_INPUT, res::IDD_INPUT_TCP, res::IDD_INPUT_APN};

// Runs a bare dialog of `templateId`: `look` sees it shown, then it ends.
void WithWindow(int templateId, const std::function<void(CDialog&)>& look) {
    DialogAnswers answers;
    CDialog dialog(templateId);
    answers.On(templateId, [&](CDialog& shown) {
        look(shown);
        shown.EndDialog(dialogkit::IDCANCEL);
    });
    ASSERT_EQ(dialog.DoModal(), dialogkit::IDCANCEL);
}

TEST(DialogTemplates, EveryTextFitsItsControlAtTheTemplateFont) {
    for (int templateId : kTemplates) {
        const res::DialogTemplate& dialogTemplate = *res::FindDialogTemplate(templateId);
        WithWindow(templateId, [&](CDialog& dialog) {
            for (std::size_t i = 0; i < dialogTemplate.controls.size(); ++i) {
                const res::ControlTemplate& control = dialogTemplate.controls[i];
                if (control.text.empty()) continue;
                const dialogkit::TextRoom room = dialogkit::ControlTextRoom(dialog, i);
                EXPECT_TRUE(room.Fits()) << "template " << templateId << ", \"" << control.text << "\": needs "
                                         << room.neededWidth << " x " << room.neededHeight << " px, has "
                                         << room.availableWidth << " x " << room.availableHeight;
            }
        });
    }
}

bool Overlap(const res::ControlTemplate& a, const res::ControlTemplate& b) {
    return a.x < b.x + b.cx && b.x < a.x + a.cx && a.y < b.y + b.cy && b.y < a.y + a.cy;
}

bool IsGroupBox(const res::ControlTemplate& control) {
    return control.kind == res::ControlKind::Button && (control.style & res::BS_TYPEMASK) == res::BS_GROUPBOX;
}

// A drop-down list's template height is that of its open list, which covers what is below it.
short ShownHeight(const res::ControlTemplate& control) {
    return control.kind == res::ControlKind::ComboBox ? short{14} : control.cy;
}

TEST(DialogTemplates, ControlsKeepOutOfEachOthersWay) {
    // The version line and the free-command panel share the main window's bottom row: one of the
    // two is shown at a time.
    const std::vector<int> versionLine{res::IDC_VERSION_LINE};
    const std::vector<int> commandPanel{
        res::IDC_COMMAND_LABEL, res::IDC_COMMAND_BOX, res::IDC_SEND_BUTTON, res::IDC_CLEAR_BUTTON};
    auto sharesTheRow = [&](int a, int b) {
        auto in = [](const std::vector<int>& ids, int id) {
            return std::find(ids.begin(), ids.end(), id) != ids.end();
        };
        return (in(versionLine, a) && in(commandPanel, b)) || (in(versionLine, b) && in(commandPanel, a));
    };
    for (int templateId : kTemplates) {
        const res::DialogTemplate& t = *res::FindDialogTemplate(templateId);
        for (std::size_t i = 0; i < t.controls.size(); ++i) {
            res::ControlTemplate a = t.controls[i];
            a.cy = ShownHeight(a);
            EXPECT_LE(a.x + a.cx, t.cx) << "template " << templateId << ", \"" << a.text << "\"";
            EXPECT_LE(a.y + a.cy, t.cy) << "template " << templateId << ", \"" << a.text << "\"";
            for (std::size_t j = i + 1; j < t.controls.size(); ++j) {
                res::ControlTemplate b = t.controls[j];
                b.cy = ShownHeight(b);
                if (IsGroupBox(a) || IsGroupBox(b) || sharesTheRow(a.id, b.id)) continue;
                EXPECT_FALSE(Overlap(a, b)) << "template " << templateId << ": \"" << a.text << "\" (" << a.id
                                            << ") and \"" << b.text << "\" (" << b.id << ")";
            }
        }
    }
}

// As Windows draws them: OK looks like the default button while no push button has the focus;
// a push button with the focus takes that look from it.
TEST(DialogButtons, TheDefaultButtonLooksLikeOneUntilAnotherButtonHasTheFocus) {
    for (int templateId : {res::IDD_INPUT, res::IDD_INPUT_TCP, res::IDD_INPUT_APN}) {
        SCOPED_TRACE("template " + std::to_string(templateId));
        WithWindow(templateId, [&](CDialog& dialog) {
            dialogkit::CButton cancel;
            cancel.Attach(dialog, dialogkit::IDCANCEL);
            ASSERT_TRUE(dialogkit::WaitUntilActive(dialog, std::chrono::seconds(10)));
            const auto okAsDefault = dialogkit::ControlPixels(dialog, dialogkit::IDOK);
            const auto cancelPlain = dialogkit::ControlPixels(dialog, dialogkit::IDCANCEL);
            cancel.SetFocus();
            const auto okPlain = dialogkit::ControlPixels(dialog, dialogkit::IDOK);
            const auto cancelAsDefault = dialogkit::ControlPixels(dialog, dialogkit::IDCANCEL);
            ASSERT_FALSE(okAsDefault.empty());
            EXPECT_FALSE(okAsDefault == okPlain);
            EXPECT_FALSE(cancelAsDefault == cancelPlain);
        });
    }
}

TEST(DialogMenus, EditBoxMenusAreJapanese) {
    struct Box {
        int templateId;
        int controlId;
    };
    // The log view (read-only, several lines) and a one-line box.
    for (Box box : {Box{res::IDD_VARNOK_TEST_DIALOG, res::IDC_LOG_VIEW}, Box{res::IDD_INPUT, res::IDC_VALUE_EDIT}}) {
        std::vector<std::string> texts;
        WithWindow(box.templateId,
                   [&](CDialog& dialog) { texts = dialogkit::ContextMenuTexts(dialog, box.controlId); });
        EXPECT_THAT(texts, Contains(HasSubstr("コピー")));
        EXPECT_THAT(texts, Contains(HasSubstr("すべて")));
        EXPECT_THAT(texts, Not(Contains(HasSubstr("Copy"))));
        EXPECT_THAT(texts, Not(Contains(HasSubstr("Select All"))));
    }
}

TEST(DialogMessageBox, IsWideEnoughForItsCaption) {
    // The Win32 backend shows the system's MessageBoxW, which Windows widens for its caption and
    // Wine sizes by the text alone (docs/windows.md).
    if (RunsUnderWine()) GTEST_SKIP() << "Wine's message box does not widen for its caption";
    MessageBoxes boxes;
    for (const char* text : {"", "x", "設定可能範囲：1-31"}) dialogkit::MessageBox(nullptr, text);
    ASSERT_EQ(boxes.All().size(), 3u);
    for (const auto& box : boxes.All()) {
        EXPECT_EQ(box.caption, "Varnok_test");
        EXPECT_GT(box.captionRoom.neededWidth, 0);
        EXPECT_LE(box.captionRoom.neededWidth, box.captionRoom.availableWidth) << "text \"" << box.text << "\"";
    }
}

}  // namespace
}  // namespace varnok::test
