// The question and message dialog and the about box, created for real under Wine: keys
// posted into their message loop, close requests refused, the window's look read back.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DialogFakes.h"
#include "DialogSteps.h"
#include "app/win32/FormAbout.h"
#include "app/win32/FormYesNo.h"
#include "core/Globals.h"
#include "lang/LanguageChoice.h"
#include "lang/MessageCatalogue.h"
#include "platform/MemoryRegistryBackend.h"
#include "platform/win32/Win32System.h"
#include "settings/pell_REG.h"
#include "skin/stripeskins.h"

namespace orv::app {
namespace {

using testing::DialogSteps;
using testing::PostKey;
using Step = DialogSteps::Step;

// Keeps a copy of every debug line while still passing it to the real output, so tests can search
// what the dialogs logged.
class CapturingSystem : public platform::win32::Win32System {
  public:
    std::vector<std::u16string> lines;
    void DebugOutput(std::u16string_view line) override {
        lines.emplace_back(line);
        Win32System::DebugOutput(line);
    }
};

// MapWindowPoints treats the RECT as two POINTs, top-left and bottom-right, turning screen
// coordinates into the parent's client coordinates.
RECT ChildRect(HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Reads at most 255 characters; wcslen finds where the text ends in the zeroed buffer.
std::u16string WindowText(HWND w) {
    wchar_t buffer[256] = {};
    GetWindowTextW(w, buffer, 256);
    return std::u16string(buffer, buffer + wcslen(buffer));
}

class Dialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::SetSystem(&sys_);
        // No skin beside the test: the dialogs must cope without their background.
        SetDialogSkinFolder(u"Z:\\nonexistent\\skin");
    }
    void TearDown() override { platform::SetSystem(nullptr); }
    CapturingSystem sys_;
};

// Runs first: the background is loaded once per process.
TEST_F(Dialogs, MissingBackgroundLeavesAPlainDialogWithOneDebugLine) {
    // A null pointer means no load has been attempted yet; after the first dialog, a non-null but
    // empty picture records the failed load.
    EXPECT_EQ(SharedDialogBackground(), nullptr) << "not loaded before the first use";
    DialogSteps steps({[](TForm_YesNo& d) { PostKey(d.Handle(), VK_RETURN); }});
    Show_Info(u"Kein Hintergrund");
    EXPECT_TRUE(DialogSteps::Done());
    ASSERT_NE(SharedDialogBackground(), nullptr);
    EXPECT_TRUE(SharedDialogBackground()->Empty());
    int mentions = 0;
    for (const auto& l : sys_.lines) mentions += l.find(u"Background_Asker.bmp") != l.npos;
    EXPECT_GE(mentions, 1);
    // Loaded (tried) once for the life of the process.
    sys_.lines.clear();
    DialogSteps again({[](TForm_YesNo& d) { PostKey(d.Handle(), VK_RETURN); }});
    Show_Warning(u"Noch einmal");
    for (const auto& l : sys_.lines) EXPECT_EQ(l.find(u"Background_Asker.bmp"), l.npos);
}

TEST_F(Dialogs, EnterAnswersTheDefaultButton) {
    const struct {
        uint16_t defaultButton;
        uint32_t answer;
    } cases[] = {{7, 7}, {6, 6}, {0, 6}, {99, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.defaultButton);
        DialogSteps steps({[](TForm_YesNo& d) { PostKey(d.Handle(), VK_RETURN); }});
        EXPECT_EQ(AskYesOrNo(u"Wirklich?", c.defaultButton), c.answer);
        EXPECT_TRUE(DialogSteps::Done());
        EXPECT_EQ(CurrentYesNoDialog(), nullptr) << "the reference goes with the dialog";
    }
}

TEST_F(Dialogs, CloseRequestsWithoutAButtonAreRefused) {
    bool stillOpen = false;
    DialogSteps steps({
        [](TForm_YesNo& d) {
            // lParam carries a repeat count of 1, and bit 29 is the context code that marks the
            // key as pressed with Alt held.
            PostMessageW(d.Handle(), WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29));  // Alt+F4
            PostMessageW(d.Handle(), WM_CLOSE, 0, 0);
            // Sent, not posted, so SC_CLOSE is handled before the step returns.
            SendMessageW(d.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
            PostKey(d.Handle(), VK_ESCAPE);
        },
        [&stillOpen](TForm_YesNo& d) {
            // By the second step the earlier messages have been handled; a visible window with
            // RESULT still 0 shows that none of the four close requests answered the dialog.
            stillOpen = IsWindowVisible(d.Handle()) && d.RESULT == 0;
            PostKey(d.Handle(), VK_RETURN);
        },
    });
    EXPECT_EQ(AskYesOrNo(u"Zur\u00FCcksetzen?", 7), 7u);
    EXPECT_TRUE(DialogSteps::Done());
    EXPECT_TRUE(stillOpen);
}

TEST_F(Dialogs, TabMovesTheFocusAndClicksAnswerToo) {
    DialogSteps tab({[](TForm_YesNo& d) {
        PostKey(d.Handle(), VK_TAB);
        PostKey(d.Handle(), VK_RETURN);
    }});
    // Tab moves the focus off the default button 6, so Enter then answers 7.
    EXPECT_EQ(AskYesOrNo(u"Tab", 6), 7u);

    DialogSteps click(
        {[](TForm_YesNo& d) { PostMessageW(d.Button_Ja->Handle(), BM_CLICK, 0, 0); }});
    EXPECT_EQ(AskYesOrNo(u"Klick", 7), 6u);

    // A key sent straight to the window, past the loop, is handled the same way.
    DialogSteps sent({[](TForm_YesNo& d) { SendMessageW(d.Handle(), WM_KEYDOWN, VK_RETURN, 1); }});
    EXPECT_EQ(AskYesOrNo(u"Gesendet", 7), 7u);
}

TEST_F(Dialogs, QuestionWindowAndControls) {
    const std::u16string text = u"Alle Einstellungen <b>zur\u00FCcksetzen</b>?<br>Zweite Zeile";
    DialogSteps steps({[&text](TForm_YesNo& d) {
        const HWND w = d.Handle();
        EXPECT_EQ(WindowText(w), ProgramTitle);
        const LONG_PTR style = GetWindowLongPtrW(w, GWL_STYLE);
        EXPECT_FALSE(style & WS_SYSMENU) << "no close box";
        EXPECT_FALSE(style & WS_THICKFRAME) << "fixed size";
        EXPECT_TRUE(style & WS_CAPTION);
        EXPECT_TRUE(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
        RECT client{};
        GetClientRect(w, &client);
        EXPECT_EQ(client.right, 460);
        EXPECT_EQ(client.bottom, 180);

        EXPECT_EQ(d.HTMLabel1->HTMLText(), text);
        // 113 pixels without the remember box; the test with the box expects 92.
        EXPECT_EQ(d.HTMLabel1->Height(), 113);
        EXPECT_FALSE(IsWindowVisible(d.Button_Ok->Handle()));
        EXPECT_FALSE(IsWindowVisible(d.CheckBox_Remember->Handle()));
        ASSERT_TRUE(IsWindowVisible(d.Button_Ja->Handle()));
        ASSERT_TRUE(IsWindowVisible(d.Button_Nein->Handle()));
        const RECT yes = ChildRect(d.Button_Ja->Handle());
        const RECT no = ChildRect(d.Button_Nein->Handle());
        // Both buttons sit at y 140, with Ja at x 133 and Nein 104 pixels to its right at x 237.
        EXPECT_EQ(yes.top, 140);
        EXPECT_EQ(no.top, yes.top);
        EXPECT_EQ(yes.left, 133);
        EXPECT_EQ(no.left, 237);
        // With default 7 the focus starts on Nein, the button that Enter then presses.
        EXPECT_EQ(GetFocus(), d.Button_Nein->Handle());
        // The main window's icon 2 is absent without a stripe: the dialog shows none.
        EXPECT_TRUE(d.Image1->Picture().Empty());
        PostKey(w, VK_RETURN);
    }});
    EXPECT_EQ(AskYesOrNo(text, 7), 7u);
    EXPECT_TRUE(DialogSteps::Done());
}

TEST_F(Dialogs, NoticeShowsOnlyOkOnTheButtonLine) {
    DialogSteps steps({[](TForm_YesNo& d) {
        EXPECT_TRUE(IsWindowVisible(d.Button_Ok->Handle()));
        EXPECT_FALSE(IsWindowVisible(d.Button_Ja->Handle()));
        EXPECT_FALSE(IsWindowVisible(d.Button_Nein->Handle()));
        const RECT ok = ChildRect(d.Button_Ok->Handle());
        EXPECT_EQ(ok.top, 140);
        // Ok alone sits at x 185, on the same line as the question buttons.
        EXPECT_EQ(ok.left, 185);
        EXPECT_EQ(GetFocus(), d.Button_Ok->Handle());
        PostKey(d.Handle(), VK_RETURN);
    }});
    Show_Warning(u"Kein Medium im Laufwerk");
    EXPECT_TRUE(DialogSteps::Done());
}

// With the shipped stripe and the English catalogue: each operation shows its own stripe icon
// at 64 pixels, and every button caption is the catalogue's, not the design's "Ja"/"Nein"/"Ok".
TEST_F(Dialogs, EachOperationShowsItsStripeIconAndTheCatalogueCaptions) {
    skin::TStripeSkinner stripe;
    // The destructor runs on every exit, including a failed ASSERT, so the English catalogue and
    // the stripe are not left in place for later tests.
    struct Restore {
        ~Restore() {
            lang::ResetMessageCatalogue();
            SetDialogStripe(nullptr);
        }
    } restore;
    // The empty u"" prefix makes the concatenated macro string a char16_t literal; a result above
    // zero is required before the stripe is used.
    ASSERT_GT(stripe.LoadFromStripeFile(u"" ORVELLA_DATA_DIR "\\skins\\stripe.png"), 0);
    SetDialogStripe(&stripe);
    lang::LOAD_INTERNAL_ONLY(u"" ORVELLA_DATA_DIR "\\Translation", u"en-us");
    ASSERT_EQ(lang::Msg(u"MESSAGE_ASKER_YES"), u"Yes");
    ASSERT_EQ(lang::Msg(u"MESSAGE_ASKER_NO"), u"No");
    ASSERT_EQ(lang::Msg(u"MESSAGE_ASKER_OK"), u"OK");

    const struct {
        const char* what;
        int icon;
        std::function<void()> open;
    } cases[] = {
        {"question", 2, [] { AskYesOrNo(u"?", 7); }},
        {"information", 3, [] { Show_Info(u"i"); }},
        {"warning", 4, [] { Show_Warning(u"!"); }},
    };
    std::vector<std::vector<uint8_t>> shown;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reference image taken straight from the stripe at 64 pixels: icon 2 for the question, 3
        // for information and 4 for the warning.
        const auto expected = stripe.GetOnePngImage(64, c.icon, false, 1.0f);
        ASSERT_NE(expected, nullptr);
        DialogSteps steps({[&](TForm_YesNo& d) {
            const auto& picture = d.Image1->Picture();
            EXPECT_EQ(picture.Width(), 64);
            EXPECT_EQ(picture.Height(), 64);
            // Compared byte for byte with the stripe's image.
            EXPECT_TRUE(picture.Image().Bytes() == expected->Bytes())
                << "not stripe icon " << c.icon;
            shown.push_back(picture.Image().Bytes());
            EXPECT_EQ(WindowText(d.Button_Ja->Handle()), u"Yes");
            EXPECT_EQ(WindowText(d.Button_Nein->Handle()), u"No");
            EXPECT_EQ(WindowText(d.Button_Ok->Handle()), u"OK");
            PostKey(d.Handle(), VK_RETURN);
        }});
        c.open();
        EXPECT_TRUE(DialogSteps::Done());
    }
    // The three pictures must differ in pairs, so no two operations share an icon.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_NE(shown[1], shown[2]);
    EXPECT_NE(shown[0], shown[2]);
}

TEST_F(Dialogs, RememberBoxComesBackWhenShown) {
    bool remember = false;
    DialogSteps steps({[](TForm_YesNo& d) {
                           EXPECT_TRUE(IsWindowVisible(d.CheckBox_Remember->Handle()));
                           EXPECT_EQ(WindowText(d.CheckBox_Remember->Handle()), u"Merken");
                           EXPECT_EQ(d.HTMLabel1->Height(), 92);
                           // Sent, so the box is ticked before Enter is posted.
                           SendMessageW(d.CheckBox_Remember->Handle(), BM_CLICK, 0, 0);
                           // Enter on the box answers nothing; the box keeps the focus.
                           PostKey(d.Handle(), VK_RETURN);
                       },
                       [](TForm_YesNo& d) {
                           // Enter on the focused box left RESULT at 0 and the dialog open; Ja
                           // then answers it.
                           EXPECT_EQ(d.RESULT, 0u);
                           PostMessageW(d.Button_Ja->Handle(), BM_CLICK, 0, 0);
                       }});
    // The Ja click makes the answer 6, and remember, passed by reference, comes back set because
    // the box was ticked.
    EXPECT_EQ(ShowQuestionDialog(nullptr, u"?", u"Titel", 6, remember, true, u"Merken"), 6u);
    EXPECT_TRUE(remember);
}

TEST_F(Dialogs, OtherWindowsAreDisabledOnlyWhileTheDialogIsOpen) {
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    bool disabledMeanwhile = false;
    DialogSteps steps({[&](TForm_YesNo& d) {
        // Sampled while the dialog is open; after it closes the other window must be enabled
        // again.
        disabledMeanwhile = !IsWindowEnabled(other);
        PostKey(d.Handle(), VK_RETURN);
    }});
    Show_Info(u"Modal");
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(IsWindowEnabled(other));
    DestroyWindow(other);
}

TEST_F(Dialogs, ANoticeOpenedFromAQuestionHandsTheReferenceBack) {
    bool outerAgain = false;
    DialogSteps steps({
        [&outerAgain](TForm_YesNo& outer) {
            // The nested notice runs its own modal loop inside this step, and the second step
            // answers it; afterwards the current reference must point to the outer dialog again.
            Show_Info(u"Innen");
            outerAgain = CurrentYesNoDialog() == &outer;
            PostKey(outer.Handle(), VK_RETURN);
        },
        [](TForm_YesNo& inner) { PostKey(inner.Handle(), VK_RETURN); },
    });
    EXPECT_EQ(AskYesOrNo(u"Aussen", 7), 7u);
    EXPECT_TRUE(outerAgain);
    EXPECT_EQ(CurrentYesNoDialog(), nullptr);
}

class AboutBox : public ::testing::Test {
  protected:
    void SetUp() override {
        // A German system running the English translation: the two language keys differ.
        locale_.Add(1031, u"de", u"DE");
        locale_.Add(1033, u"en", u"US");
        locale_.userLcid = 1031;
        platform::SetLocaleNames(&locale_);
        platform::SetShell(&shell_);
        // Registry calls go to an in-memory backend for the duration of the test.
        Reg_Configure(false, &registry_);
        lang::CurrentLCID = 1033;
    }
    void TearDown() override {
        Reg_Configure(false, nullptr);
        platform::SetShell(nullptr);
        platform::SetLocaleNames(nullptr);
    }
    testing::TableLocaleNames locale_;
    testing::RecordingShell shell_;
    platform::MemoryRegistryBackend registry_;
};

void CALLBACK PressOk(HWND w, UINT, UINT_PTR id, DWORD) {
    KillTimer(w, id);
    // Killed first so it fires once; it then clicks the child BUTTON titled "Ok" of the window the
    // timer belongs to.
    PostMessageW(FindWindowExW(w, nullptr, L"BUTTON", L"Ok"), BM_CLICK, 0, 0);
}

void CALLBACK CheckTitleAndClose(HWND, UINT, UINT_PTR id, DWORD) {
    HWND box = GetActiveWindow();
    // Keeps polling until an active window exists.
    if (box == nullptr) return;
    KillTimer(nullptr, id);
    wchar_t title[64] = {};
    GetWindowTextW(box, title, 64);
    // The ampersand from the menu caption must be gone.
    EXPECT_STREQ(title, L"\u00DCber diese Software");
    // The about box has a close box and may be closed by it.
    PostMessageW(box, WM_CLOSE, 0, 0);
}

// The query of an address as key and value, each key whole.
std::map<std::u16string, std::u16string> QueryValues(const std::u16string& address) {
    std::map<std::u16string, std::u16string> values;
    // Each pass starts at a '?' or '&' and takes the text up to the next '&' or to the end; pairs
    // without '=' are skipped and a repeated key keeps its last value; for "?a=1&b=2", a gives 1
    // and b gives 2.
    size_t at = address.find(u'?');
    while (at != std::u16string::npos) {
        const size_t end = address.find(u'&', at + 1);
        const std::u16string pair =
            address.substr(at + 1, end == address.npos ? end : end - at - 1);
        const size_t eq = pair.find(u'=');
        if (eq != pair.npos) values[pair.substr(0, eq)] = pair.substr(eq + 1);
        at = end;
    }
    return values;
}

TEST_F(AboutBox, VersionLinksAndOk) {
    TForm_About about;
    ASSERT_TRUE(about.Create());
    EXPECT_EQ(about.Label_Version->Caption(), u"Version: 01.00.00");
    RECT client{};
    GetClientRect(about.Handle(), &client);
    EXPECT_EQ(client.right, 417);
    EXPECT_EQ(client.bottom, 372);
    EXPECT_FALSE(about.Image2->Picture().Empty()) << "a picture even without a skin file";

    // The recording shell stores each address instead of opening it.
    about.PellUnicodeSTButton_EULA->Click();
    about.PellUnicodeSTButton_Privacy->Click();
    ASSERT_EQ(shell_.opened.size(), 2u);
    EXPECT_TRUE(shell_.opened[0].ends_with(u"&target=eula"));
    EXPECT_TRUE(shell_.opened[1].ends_with(u"&target=privacypolicy"));
    const auto query = QueryValues(shell_.opened[0]);
    // syslang comes from the user LCID 1031 as "de-de", and lang from CurrentLCID 1033 as "en-us".
    EXPECT_EQ(query.at(u"syslang"), u"de-de");
    EXPECT_EQ(query.at(u"lang"), u"en-us");

    // A window timer on the about box, id 1, fires inside ShowModal's loop after 50 ms and presses
    // Ok.
    const UINT_PTR timer = SetTimer(about.Handle(), 1, 50, PressOk);
    ASSERT_NE(timer, 0u);
    EXPECT_EQ(about.ShowModal(), IDOK);
}

TEST_F(AboutBox, CaptionFromTheMenuItemWithoutAmpersands) {
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, CheckTitleAndClose);
    ShowAboutBox(u"\u00DC&ber diese &Software");
    // Killed in case it never fired.
    KillTimer(nullptr, timer);
}

}  // namespace
}  // namespace orv::app
