// The three input dialogs through the PromptService the runner uses: checks, messages in their
// order, trimming, byte lengths in the system code page, the APN dialog's network switching.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "settings/input_rules.h"
#include "tests/support/input_rule_cases.h"
#include "tests/ui/ui_test_support.h"
#include "ui/dialog_prompts.h"
#include "ui/dialogkit/types.h"
#include "ui/dialogkit/ui_calls.h"
#include "ui/dialogkit/wnd.h"
#include "ui/input_text.h"
#include "ui/varnok_test_input_apn.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace varnok::test {
namespace {

using dialogkit::CDialog;
using dialogkit::VK_DOWN;
using dialogkit::VK_ESCAPE;
using dialogkit::VK_LEFT;
using dialogkit::VK_RETURN;
using dialogkit::VK_RIGHT;
using dialogkit::VK_UP;
namespace res = resources;

const std::string kFullWidthSpace = "\xE3\x80\x80";  // U+3000

// Replaces a box's text the way typing does: key presses into the emptied box.
void Type(CDialog& dialog, int controlId, const std::string& text) {
    dialogkit::CEdit edit;
    edit.Attach(dialog, controlId);
    edit.SetWindowText("");
    dialogkit::SimulateTyping(dialog, controlId, text);
}

std::string BoxText(CDialog& dialog, int controlId) {
    dialogkit::CEdit edit;
    edit.Attach(dialog, controlId);
    return edit.GetWindowText();
}

// Enter in `controlId`; when the dialog refuses, it is still open: Esc then cancels it.
bool PressEnterAndCancelIfOpen(CDialog& dialog, int controlId) {
    dialogkit::SimulateKeyPress(dialog, controlId, VK_RETURN);
    if (!dialog.IsRunning()) return false;
    dialogkit::SimulateKeyPress(dialog, controlId, VK_ESCAPE);
    return true;
}

struct Prompts {
    dialogkit::UiCallGate gate;
    ui::DialogPromptService service{nullptr, gate};
};

// Puts text into a box as a paste or a stored value does: control characters and all.
void Paste(CDialog& dialog, int controlId, const std::string& text) {
    dialogkit::CEdit edit;
    edit.Attach(dialog, controlId);
    edit.SetWindowText(text);
}

// The box of each field, and the dialog it is in.
struct FieldBox {
    int dialog;
    int box;
};

FieldBox BoxOf(InputField field) {
    switch (field) {
        case InputField::Value: return {res::IDD_INPUT, res::IDC_VALUE_EDIT};
        case InputField::TcpAddress: return {res::IDD_INPUT_TCP, res::IDC_ADDRESS_EDIT};
        case InputField::TcpPort: return {res::IDD_INPUT_TCP, res::IDC_PORT_EDIT};
        case InputField::ApnName: return {res::IDD_INPUT_APN, res::IDC_APN_EDIT};
        case InputField::UserName: return {res::IDD_INPUT_APN, res::IDC_USER_EDIT};
        case InputField::Password: return {res::IDD_INPUT_APN, res::IDC_PASSWORD_EDIT};
    }
    return {};
}

class InputDialogsOnTheRuleTable : public ::testing::TestWithParam<InputRuleCase> {};

// Each case of the input rules' table, in the box of its field (the dialog's other boxes hold
// values that pass): OK hands back the trimmed value in the system code page, or the dialog stays
// open and shows the refusal, alone. Text is typed unless typing cannot give it: a control
// character is pasted, and so is everything in the port box, which takes typed digits only.
TEST_P(InputDialogsOnTheRuleTable, AcceptOrRefuseTheValue) {
    const InputRuleCase& c = GetParam();
#ifdef _WIN32
    // A Win32 edit box cannot hold a NUL: the clipboard's text ends before it, and the box takes
    // no NUL character from the keyboard.
    if (c.typed.find('\0') != std::string::npos) GTEST_SKIP() << "a NUL cannot be put into a Win32 box";
#endif
    const FieldBox where = BoxOf(c.field);
    MessageBoxes boxes;
    DialogAnswers answers;
    bool stayedOpen = false;
    answers.On(where.dialog, [&](CDialog& dialog) {
        if (where.dialog == res::IDD_INPUT_TCP) {
            Paste(dialog, res::IDC_ADDRESS_EDIT, "host");
            Paste(dialog, res::IDC_PORT_EDIT, "1");
        }
        if (HoldsControlCharacter(c.typed) || where.box == res::IDC_PORT_EDIT) {
            Paste(dialog, where.box, c.typed);
        } else {
            Type(dialog, where.box, c.typed);
        }
        stayedOpen = PressEnterAndCancelIfOpen(dialog, where.box);
    });
    Prompts prompts;
    std::optional<std::string> answer;
    switch (where.dialog) {
        case res::IDD_INPUT: answer = prompts.service.PromptValue("何番目か入力してください。", ""); break;
        case res::IDD_INPUT_TCP:
            if (auto tcp = prompts.service.PromptTcpServer("0.0.0.0", "0"))
                answer = c.field == InputField::TcpAddress ? tcp->address : tcp->port;
            break;
        default:
            if (auto apn = prompts.service.PromptApnSet({}, Docomo)) {
                answer = c.field == InputField::ApnName    ? apn->apnSet.apnName
                         : c.field == InputField::UserName ? apn->apnSet.userName
                                                           : apn->apnSet.password;
            }
            break;
    }
    if (c.Accepted()) {
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, c.accepted);
        EXPECT_FALSE(stayedOpen);
        EXPECT_TRUE(boxes.Texts().empty());
    } else {
        EXPECT_FALSE(answer.has_value());
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.refusal});
    }
}

INSTANTIATE_TEST_SUITE_P(InputRules, InputDialogsOnTheRuleTable, ::testing::ValuesIn(InputRuleCases()),
                         [](const auto& test) { return test.param.name; });

TEST(InputDialog, ShowsPromptAndInitialValueAndReturnsItUnchanged) {
    DialogAnswers answers;
    std::string shownPrompt, shownValue;
    answers.On(res::IDD_INPUT, [&](CDialog& dialog) {
        shownPrompt = BoxText(dialog, res::IDC_PROMPT_LABEL);
        shownValue = BoxText(dialog, res::IDC_VALUE_EDIT);
        dialogkit::SimulateKeyPress(dialog, res::IDC_VALUE_EDIT, VK_RETURN);
    });
    Prompts prompts;
    auto answer = prompts.service.PromptValue("SMS送信先の電話番号を入力してください。", "09012345678");
    EXPECT_EQ(shownPrompt, "SMS送信先の電話番号を入力してください。");
    EXPECT_EQ(shownValue, "09012345678");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, "09012345678");
}

// An edit box that gets the focus when its dialog opens, or by Tab, has its whole text selected
// (as the Windows dialog manager does): what the operator types replaces the start value rather
// than being added to it. Keys only: the boxes are not emptied first.
TEST(InputDialogs, TypingIntoABoxReachedByTheKeyboardReplacesItsStartValue) {
    DialogAnswers answers;
    answers.On(res::IDD_INPUT, [](CDialog& dialog) {
        EXPECT_EQ(dialog.GetFocusedControlId(), res::IDC_VALUE_EDIT);
        dialogkit::SimulateTyping(dialog, res::IDC_VALUE_EDIT, "0311112222");
        dialogkit::SimulateKeyPress(dialog, res::IDC_VALUE_EDIT, VK_RETURN);
    });
    answers.On(res::IDD_INPUT_TCP, [](CDialog& dialog) {
        EXPECT_TRUE(dialogkit::WaitUntilActive(dialog, std::chrono::seconds(10)));
        EXPECT_EQ(dialog.GetFocusedControlId(), res::IDC_ADDRESS_EDIT);
        dialogkit::SimulateTyping(dialog, res::IDC_ADDRESS_EDIT, "192.0.2.10");
        dialogkit::SimulateKeyPress(dialog, res::IDC_ADDRESS_EDIT, dialogkit::VK_TAB);
        EXPECT_EQ(dialog.GetFocusedControlId(), res::IDC_PORT_EDIT);
        dialogkit::SimulateTyping(dialog, res::IDC_PORT_EDIT, "8080");
        dialogkit::SimulateKeyPress(dialog, res::IDC_PORT_EDIT, VK_RETURN);
    });
    answers.On(res::IDD_INPUT_APN, [](CDialog& dialog) {
        EXPECT_TRUE(dialogkit::WaitUntilActive(dialog, std::chrono::seconds(10)));
        dialogkit::SimulateKeyPress(dialog, res::IDC_DOCOMO_RADIO, dialogkit::VK_TAB);
        EXPECT_EQ(dialog.GetFocusedControlId(), res::IDC_APN_EDIT);
        dialogkit::SimulateTyping(dialog, res::IDC_APN_EDIT, "apn.new");
        dialogkit::SimulateKeyPress(dialog, res::IDC_APN_EDIT, VK_RETURN);
    });
    Prompts prompts;
    EXPECT_EQ(prompts.service.PromptValue("SMS送信先の電話番号を入力してください。", "09012345678"),
              std::optional<std::string>("0311112222"));
    auto tcp = prompts.service.PromptTcpServer("0.0.0.0", "0");
    ASSERT_TRUE(tcp.has_value());
    EXPECT_EQ(tcp->address, "192.0.2.10");
    EXPECT_EQ(tcp->port, "8080");
    std::array<ApnSet, 3> sets{};
    sets[0].apnName = "apn.old";
    auto apn = prompts.service.PromptApnSet(sets, Docomo);
    ASSERT_TRUE(apn.has_value());
    EXPECT_EQ(apn->apnSet.apnName, "apn.new");
}

TEST(InputDialog, RefusalKeepsTheUntrimmedTextAndAMessageBoxOwnedByTheDialog) {
    MessageBoxes boxes;
    DialogAnswers answers;
    std::string afterRefusal;
    CDialog* dialogSeen = nullptr;
    answers.On(res::IDD_INPUT, [&](CDialog& dialog) {
        dialogSeen = &dialog;
        Type(dialog, res::IDC_VALUE_EDIT, "  ab" + kFullWidthSpace + "  ");
        dialogkit::SimulateKeyPress(dialog, res::IDC_VALUE_EDIT, VK_RETURN);
        afterRefusal = BoxText(dialog, res::IDC_VALUE_EDIT);
        // Corrected, the same dialog accepts.
        Type(dialog, res::IDC_VALUE_EDIT, "  ab  ");
        dialogkit::SimulateKeyPress(dialog, res::IDC_VALUE_EDIT, VK_RETURN);
    });
    Prompts prompts;
    auto answer = prompts.service.PromptValue("p", "");
    EXPECT_EQ(afterRefusal, "  ab" + kFullWidthSpace + "  ");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, "ab");
    ASSERT_EQ(boxes.All().size(), 1u);
    const auto& box = boxes.All()[0];
    EXPECT_EQ(box.text, "全角文字は指定できません。");
    EXPECT_EQ(box.caption, "Varnok_test");
    EXPECT_FALSE(box.hasIcon);
    EXPECT_EQ(box.buttonCount, 1);
    EXPECT_EQ(box.owner, dialogSeen);
    EXPECT_FALSE(box.ownerInputEnabled);
}

// Cancel, Esc, the close box, and Enter while the Cancel button has the focus all cancel.
TEST(InputDialog, EveryWayOfCancellingHandsNothingBack) {
    const std::vector<std::function<void(CDialog&)>> ways{
        [](CDialog& d) { dialogkit::SimulateClick(d, dialogkit::IDCANCEL); },
        [](CDialog& d) { dialogkit::SimulateKeyPress(d, res::IDC_VALUE_EDIT, VK_ESCAPE); },
        [](CDialog& d) { dialogkit::SimulateCloseBox(d); },
        [](CDialog& d) {
            dialogkit::CButton cancel;
            cancel.Attach(d, dialogkit::IDCANCEL);
            cancel.SetFocus();
            dialogkit::SimulateKeyPress(d, dialogkit::IDCANCEL, VK_RETURN);
        },
    };
    for (std::size_t i = 0; i < ways.size(); ++i) {
        SCOPED_TRACE("way " + std::to_string(i));
        MessageBoxes boxes;
        DialogAnswers answers;
        answers.On(res::IDD_INPUT, [&](CDialog& dialog) {
            Type(dialog, res::IDC_VALUE_EDIT, "typed");
            ways[i](dialog);
        });
        Prompts prompts;
        EXPECT_FALSE(prompts.service.PromptValue("p", "start").has_value());
        EXPECT_TRUE(boxes.Texts().empty());
    }
}

struct TcpCase {
    std::string address, port;
    std::string message;  // empty: accepted
};

// Each check on both values before the next check (the values alone: the input rules' table).
TEST(InputTcpDialog, ChecksAddressThenPortInOrder) {
    const std::vector<TcpCase> cases{
        {"  192.0.2.1 ", " 99999 ", ""},
        {"", "", ""},
        {"電話", "123456", "全角文字は指定できません。"},
        {std::string(65, 'a'), "123456", "アドレスが長すぎます。"},
    };
    for (const TcpCase& c : cases) {
        SCOPED_TRACE(c.address + " / " + c.port);
        MessageBoxes boxes;
        DialogAnswers answers;
        answers.On(res::IDD_INPUT_TCP, [&](CDialog& dialog) {
            Type(dialog, res::IDC_ADDRESS_EDIT, c.address);
            dialogkit::CEdit port;
            port.Attach(dialog, res::IDC_PORT_EDIT);
            port.SetWindowText(c.port);  // pasted, blanks and all
            PressEnterAndCancelIfOpen(dialog, res::IDC_ADDRESS_EDIT);
        });
        Prompts prompts;
        auto answer = prompts.service.PromptTcpServer("0.0.0.0", "0");
        if (c.message.empty()) {
            ASSERT_TRUE(answer.has_value());
            EXPECT_EQ(answer->address, ui::TakeTypedText(c.address).systemText);
            EXPECT_EQ(answer->port, ui::TakeTypedText(c.port).systemText);
            EXPECT_TRUE(boxes.Texts().empty());
        } else {
            EXPECT_FALSE(answer.has_value());
            EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.message});
        }
    }
}

TEST(InputTcpDialog, ShowsStoredValuesAndThePortBoxTakesDigitsOnly) {
    DialogAnswers answers;
    std::string shownAddress, shownPort, typedPort;
    answers.On(res::IDD_INPUT_TCP, [&](CDialog& dialog) {
        shownAddress = BoxText(dialog, res::IDC_ADDRESS_EDIT);
        shownPort = BoxText(dialog, res::IDC_PORT_EDIT);
        Type(dialog, res::IDC_PORT_EDIT, "12a3-4");
        typedPort = BoxText(dialog, res::IDC_PORT_EDIT);
        dialogkit::SimulateKeyPress(dialog, res::IDC_PORT_EDIT, VK_RETURN);
    });
    Prompts prompts;
    auto answer = prompts.service.PromptTcpServer("192.0.2.7", "8080");
    EXPECT_EQ(shownAddress, "192.0.2.7");
    EXPECT_EQ(shownPort, "8080");
    EXPECT_EQ(typedPort, "1234");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->address, "192.0.2.7");
    EXPECT_EQ(answer->port, "1234");
}

// A digits-only box refuses typed letters, but pasted text goes in as it is, and OK's checks
// judge it as they judge any text.
TEST(InputTcpDialog, ThePortBoxTakesPastedTextAndOkChecksIt) {
    struct PasteCase {
        std::string pasted;
        std::string message;  // empty: accepted
    };
    const std::vector<PasteCase> cases{
        {"8080", ""},
        {" 443 ", ""},
        {"80ab", ""},  // the port has no range or digit check of its own
        {"123456", "ポート番号が長すぎます。"},
        {"\xEF\xBC\x98\xEF\xBC\x90", "全角文字は指定できません。"},  // full-width 80
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE("pasted: " + c.pasted);
        MessageBoxes boxes;
        DialogAnswers answers;
        std::string inBox;
        answers.On(res::IDD_INPUT_TCP, [&](CDialog& dialog) {
            dialogkit::CEdit port;
            port.Attach(dialog, res::IDC_PORT_EDIT);
            port.SetWindowText("");
            dialogkit::SimulatePaste(dialog, res::IDC_PORT_EDIT, c.pasted);
            inBox = BoxText(dialog, res::IDC_PORT_EDIT);
            PressEnterAndCancelIfOpen(dialog, res::IDC_PORT_EDIT);
        });
        Prompts prompts;
        auto answer = prompts.service.PromptTcpServer("192.0.2.7", "1");
        EXPECT_EQ(inBox, c.pasted);
        if (c.message.empty()) {
            ASSERT_TRUE(answer.has_value());
            EXPECT_EQ(answer->port, ui::TakeTypedText(c.pasted).systemText);
        } else {
            EXPECT_FALSE(answer.has_value());
            EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.message});
        }
    }
}

std::array<ApnSet, 3> StoredSets() {
    return {ApnSet{"docomo.apn", "docomo-user", "docomo-pw"},
            ApnSet{"kddi.apn", "kddi-user", "kddi-pw"},
            ApnSet{"sierra.apn", "sierra-user", "sierra-pw"}};
}

struct ShownSet {
    std::string apn, user, password;
    bool operator==(const ShownSet&) const = default;
};

ShownSet Shown(CDialog& dialog) {
    return {BoxText(dialog, res::IDC_APN_EDIT),
            BoxText(dialog, res::IDC_USER_EDIT),
            BoxText(dialog, res::IDC_PASSWORD_EDIT)};
}

int CheckedRadios(CDialog& dialog) {
    int mask = 0;
    for (int id : {res::IDC_DOCOMO_RADIO, res::IDC_KDDI_RADIO, res::IDC_SIERRA_RADIO}) {
        dialogkit::CButton radio;
        radio.Attach(dialog, id);
        mask = mask * 2 + (radio.GetCheck() == dialogkit::BST_CHECKED ? 1 : 0);
    }
    return mask;  // docomo 4, KDDI 2, Sierra 1
}

TEST(InputApnDialog, SwitchingNetworksDiscardsTypingAndOkHandsBackTheChosenRow) {
    DialogAnswers answers;
    ShownSet backOnDocomo, onKddi;
    int radiosAtStart = 0;
    answers.On(res::IDD_INPUT_APN, [&](CDialog& dialog) {
        radiosAtStart = CheckedRadios(dialog);
        Type(dialog, res::IDC_APN_EDIT, "edited.while.docomo");
        dialogkit::SimulateClick(dialog, res::IDC_KDDI_RADIO);
        onKddi = Shown(dialog);
        dialogkit::SimulateClick(dialog, res::IDC_DOCOMO_RADIO);
        backOnDocomo = Shown(dialog);
        dialogkit::SimulateClick(dialog, res::IDC_KDDI_RADIO);
        Type(dialog, res::IDC_USER_EDIT, "  new-kddi-user ");
        dialogkit::SimulateKeyPress(dialog, res::IDC_USER_EDIT, VK_RETURN);
    });
    Prompts prompts;
    auto answer = prompts.service.PromptApnSet(StoredSets(), Docomo);
    EXPECT_EQ(radiosAtStart, 4);
    EXPECT_EQ(onKddi, (ShownSet{"kddi.apn", "kddi-user", "kddi-pw"}));
    EXPECT_EQ(backOnDocomo, (ShownSet{"docomo.apn", "docomo-user", "docomo-pw"}));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->network, Kddi);
    EXPECT_EQ(answer->apnSet.apnName, "kddi.apn");
    EXPECT_EQ(answer->apnSet.userName, "new-kddi-user");
    EXPECT_EQ(answer->apnSet.password, "kddi-pw");
}

// The network buttons are one radio group to the keyboard, as on the desktop: the dialog opens
// with the focus on the checked button, the arrows move round the group and check the button
// reached (its values show), and Tab comes back into the group at the checked button.
TEST(InputApnDialog, TheNetworkButtonsWorkFromTheKeyboard) {
    struct Step {
        int focused;
        int radios;
        std::string apn;
        bool operator==(const Step&) const = default;
    };
    DialogAnswers answers;
    int focusedAtOpen = 0;
    std::vector<Step> steps;
    int focusedAfterTab = 0;
    answers.On(res::IDD_INPUT_APN, [&](CDialog& dialog) {
        focusedAtOpen = dialog.GetFocusedControlId();
        auto press = [&](int key) {
            dialogkit::SimulateKeyPress(dialog, dialog.GetFocusedControlId(), key);
            steps.push_back({dialog.GetFocusedControlId(), CheckedRadios(dialog), Shown(dialog).apn});
        };
        for (int key : {VK_RIGHT, VK_DOWN, VK_LEFT, VK_UP, VK_DOWN}) press(key);
        dialogkit::CButton cancel;
        cancel.Attach(dialog, dialogkit::IDCANCEL);
        cancel.SetFocus();
        dialogkit::SimulateKeyPress(dialog, dialogkit::IDCANCEL, dialogkit::VK_TAB);
        focusedAfterTab = dialog.GetFocusedControlId();
        press(dialogkit::VK_SPACE);  // on the checked button: it stays checked
        dialogkit::SimulateKeyPress(dialog, dialog.GetFocusedControlId(), VK_RETURN);
    });
    Prompts prompts;
    auto answer = prompts.service.PromptApnSet(StoredSets(), Kddi);
    EXPECT_EQ(focusedAtOpen, res::IDC_KDDI_RADIO);
    const std::vector<Step> expected{
        {res::IDC_SIERRA_RADIO, 1, "sierra.apn"},  // Right
        {res::IDC_DOCOMO_RADIO, 4, "docomo.apn"},  // Down, round the end
        {res::IDC_SIERRA_RADIO, 1, "sierra.apn"},  // Left, round the start
        {res::IDC_KDDI_RADIO, 2, "kddi.apn"},      // Up
        {res::IDC_SIERRA_RADIO, 1, "sierra.apn"},  // Down
        {res::IDC_SIERRA_RADIO, 1, "sierra.apn"},  // Space
    };
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(focusedAfterTab, res::IDC_SIERRA_RADIO);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->network, SierraWireless);
    EXPECT_EQ(answer->apnSet.apnName, "sierra.apn");
}

// The group takes the focus at its checked button, the template's first when none is checked;
// no focus mark shows until the keyboard moves the focus.
// On Win32, BM_SETCHECK gives a radio button WS_TABSTOP when it checks it and takes the style away
// when it clears it: with none checked the group has no tab stop, and the focus goes to the APN box.
// Wine draws focus marks from the start (its keyboard cues are not Windows'): there only the focus
// is checked.
TEST(InputApnDialog, OpensWithTheFocusOnTheCheckedButtonWithoutAFocusMark) {
#ifdef _WIN32
    constexpr int kFocusWithNoneChecked = res::IDC_APN_EDIT;
#else
    constexpr int kFocusWithNoneChecked = res::IDC_DOCOMO_RADIO;
#endif
    const std::vector<std::pair<std::int32_t, int>> cases{
        {Docomo, res::IDC_DOCOMO_RADIO},
        {Kddi, res::IDC_KDDI_RADIO},
        {SierraWireless, res::IDC_SIERRA_RADIO},
        {7, kFocusWithNoneChecked},
    };
    const bool focusMarksAsOnWindows = !RunsUnderWine();
    for (const auto& [network, button] : cases) {
        SCOPED_TRACE("network " + std::to_string(network));
        DialogAnswers answers;
        int focused = 0;
        std::vector<std::uint32_t> atOpen, withoutFocus, afterKeyboard;
        answers.On(res::IDD_INPUT_APN, [&](CDialog& dialog) {
            // Focus is drawn in the active window only.
            EXPECT_TRUE(dialogkit::WaitUntilActive(dialog, std::chrono::seconds(10)));
            focused = dialog.GetFocusedControlId();
            atOpen = dialogkit::ControlPixels(dialog, button);
            dialogkit::CEdit apn;
            apn.Attach(dialog, res::IDC_APN_EDIT);
            apn.SetFocus();
            withoutFocus = dialogkit::ControlPixels(dialog, button);
            // Shift+Tab is not at hand: Tab from the last control comes round to the group.
            dialogkit::CButton cancel;
            cancel.Attach(dialog, dialogkit::IDCANCEL);
            cancel.SetFocus();
            dialogkit::SimulateKeyPress(dialog, dialogkit::IDCANCEL, dialogkit::VK_TAB);
            afterKeyboard = dialogkit::ControlPixels(dialog, button);
            dialogkit::SimulateKeyPress(dialog, button, VK_ESCAPE);
        });
        Prompts prompts;
        prompts.service.PromptApnSet(StoredSets(), network);
        EXPECT_EQ(focused, button);
        ASSERT_FALSE(atOpen.empty());
        if (!focusMarksAsOnWindows || button == res::IDC_APN_EDIT) continue;
        EXPECT_TRUE(atOpen == withoutFocus) << "a focus mark at the opening";
        EXPECT_FALSE(afterKeyboard == withoutFocus) << "no focus mark after Tab";
    }
}

TEST(InputApnDialog, NetworkOutsideTheRangeShowsNoRadioAndNetworkZero) {
    DialogAnswers answers;
    int radios = -1;
    ShownSet shown;
    answers.On(res::IDD_INPUT_APN, [&](CDialog& dialog) {
        radios = CheckedRadios(dialog);
        shown = Shown(dialog);
        dialogkit::SimulateClick(dialog, dialogkit::IDOK);
    });
    Prompts prompts;
    auto answer = prompts.service.PromptApnSet(StoredSets(), 7);
    EXPECT_EQ(radios, 0);
    EXPECT_EQ(shown, (ShownSet{"docomo.apn", "docomo-user", "docomo-pw"}));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->network, Docomo);
    EXPECT_EQ(answer->apnSet.apnName, "docomo.apn");
}

TEST(InputApnDialog, RefusedOkKeepsTheTypedValuesInTheSlotOfThatNetwork) {
    MessageBoxes boxes;
    DialogAnswers answers;
    ShownSet afterSwitchBack;
    answers.On(res::IDD_INPUT_APN, [&](CDialog& dialog) {
        dialogkit::SimulateClick(dialog, res::IDC_SIERRA_RADIO);
        Type(dialog, res::IDC_APN_EDIT, " typed.apn ");
        Type(dialog, res::IDC_PASSWORD_EDIT, "pw" + kFullWidthSpace);
        dialogkit::SimulateKeyPress(dialog, res::IDC_APN_EDIT, VK_RETURN);  // refused
        dialogkit::SimulateClick(dialog, res::IDC_DOCOMO_RADIO);
        dialogkit::SimulateClick(dialog, res::IDC_SIERRA_RADIO);
        afterSwitchBack = Shown(dialog);
        dialogkit::SimulateKeyPress(dialog, res::IDC_APN_EDIT, VK_ESCAPE);
    });
    Prompts prompts;
    EXPECT_FALSE(prompts.service.PromptApnSet(StoredSets(), Kddi).has_value());
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"全角文字は指定できません。"});
    // Stored trimmed; the full-width space is no blank and stays.
    EXPECT_EQ(afterSwitchBack, (ShownSet{"typed.apn", "sierra-user", "pw" + kFullWidthSpace}));
}

struct ApnCase {
    std::string apn, user, password;
    std::string message;
};

// Each value through every check before the next value (the values alone: the input rules'
// table).
TEST(InputApnDialog, ChecksRunInTheirOrder) {
    const std::string tooLong(65, 'x');
    const std::vector<ApnCase> cases{
        {tooLong, "電話", "", "APNが長すぎます。"},
        {"電話", tooLong, "", "全角文字は指定できません。"},
        {"apn", tooLong, "電話", "ユーザ名が長すぎます。"},
        {"apn", "電話", tooLong, "全角文字は指定できません。"},
        {"", "", "", ""},
    };
    for (const ApnCase& c : cases) {
        SCOPED_TRACE(c.message);
        MessageBoxes boxes;
        DialogAnswers answers;
        answers.On(res::IDD_INPUT_APN, [&](CDialog& dialog) {
            Type(dialog, res::IDC_APN_EDIT, c.apn);
            Type(dialog, res::IDC_USER_EDIT, c.user);
            Type(dialog, res::IDC_PASSWORD_EDIT, c.password);
            PressEnterAndCancelIfOpen(dialog, res::IDC_PASSWORD_EDIT);
        });
        Prompts prompts;
        auto answer = prompts.service.PromptApnSet(StoredSets(), Docomo);
        if (c.message.empty()) {
            ASSERT_TRUE(answer.has_value());
            EXPECT_EQ(answer->apnSet.apnName, c.apn);
            EXPECT_EQ(answer->apnSet.userName, c.user);
            EXPECT_EQ(answer->apnSet.password, c.password);
            EXPECT_TRUE(boxes.Texts().empty());
        } else {
            EXPECT_FALSE(answer.has_value());
            EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.message});
        }
    }
}

const std::string kControl = "制御文字は指定できません。";

// A value goes into a command: a CR or LF inside it would end the command early and send the
// rest as another one; NUL, other control bytes and DEL would reach the module raw. Here the
// control check takes its place in the order of a dialog's checks of several values (the values
// alone: the input rules' table).
TEST(InputDialogs, RefuseControlCharactersInsideAValue) {
    const std::string tooLong(65, 'x');
    struct Case {
        int dialog;
        std::vector<std::pair<int, std::string>> boxes;
        std::string message;
    };
    const std::vector<Case> cases{
        {res::IDD_INPUT_TCP, {{res::IDC_ADDRESS_EDIT, tooLong}, {res::IDC_PORT_EDIT, "8\x01"}}, kControl},
        {res::IDD_INPUT_TCP,
         {{res::IDC_ADDRESS_EDIT, "h\x02"}, {res::IDC_PORT_EDIT, "１"}},
         "全角文字は指定できません。"},
        {res::IDD_INPUT_APN, {{res::IDC_APN_EDIT, "apn\r"}, {res::IDC_USER_EDIT, "u\rs"}}, kControl},
        {res::IDD_INPUT_APN, {{res::IDC_APN_EDIT, "a\x1f"}, {res::IDC_USER_EDIT, "電話"}}, kControl},
        {res::IDD_INPUT_APN, {{res::IDC_APN_EDIT, tooLong}, {res::IDC_USER_EDIT, "u\rs"}}, "APNが長すぎます。"},
        {res::IDD_INPUT_APN, {{res::IDC_USER_EDIT, "u"}, {res::IDC_PASSWORD_EDIT, "p\x7fw"}}, kControl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxes.front().second);
        MessageBoxes boxes;
        DialogAnswers answers;
        bool stayedOpen = false;
        answers.On(c.dialog, [&](CDialog& dialog) {
            for (const auto& [id, text] : c.boxes) Paste(dialog, id, text);
            stayedOpen = PressEnterAndCancelIfOpen(dialog, c.boxes.front().first);
        });
        Prompts prompts;
        const bool accepted = c.dialog == res::IDD_INPUT_TCP
                                  ? prompts.service.PromptTcpServer("0.0.0.0", "0").has_value()
                                  : prompts.service.PromptApnSet({}, Docomo).has_value();
        EXPECT_FALSE(accepted);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.message});
    }
}

// A stored value shown as the box's start value passes the same checks.
TEST(InputDialogs, AStoredValueWithAControlCharacterIsRefusedOnOk) {
    MessageBoxes boxes;
    DialogAnswers answers;
    answers.On(res::IDD_INPUT, [&](CDialog& dialog) { PressEnterAndCancelIfOpen(dialog, res::IDC_VALUE_EDIT); });
    Prompts prompts;
    EXPECT_FALSE(prompts.service.PromptValue("SMS送信先の電話番号を入力してください。", "090\rAT+CFUN=0").has_value());
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{kControl});
}

TEST(InputApnDialog, PasswordBoxNeverShowsThePassword) {
    DialogAnswers answers;
    std::string displayed, held;
    answers.On(res::IDD_INPUT_APN, [&](CDialog& dialog) {
        displayed = dialogkit::DisplayedText(dialog, res::IDC_PASSWORD_EDIT);
        held = BoxText(dialog, res::IDC_PASSWORD_EDIT);
        dialogkit::SimulateKeyPress(dialog, res::IDC_PASSWORD_EDIT, VK_ESCAPE);
    });
    Prompts prompts;
    prompts.service.PromptApnSet(StoredSets(), Docomo);
    EXPECT_EQ(held, "docomo-pw");
    EXPECT_FALSE(displayed.empty());
    EXPECT_THAT(displayed, Not(HasSubstr("docomo-pw")));
    for (char c : std::string("docomopw")) EXPECT_THAT(displayed, Not(HasSubstr(std::string(1, c))));
}

}  // namespace
}  // namespace varnok::test
