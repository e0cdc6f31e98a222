// The options dialog created for real under Wine: what Ok stores and what it leaves alone, the
// restart notice of the main window's options command, the reset, the page a showing opens on,
// and the file-format groups the analysis page reads from the living dialog.
#include <functional>
#include <optional>

#include "OptionsFixture.h"
#include "analysis/ResultViews.h"
#include "app/OptionsAccess.h"
#include "app/win32/Unit1.h"
#include "core/Text.h"
#include "skin/Form_ToolTips.h"

namespace orv::app::test {
namespace {

using settings::DefaultOf;
using settings::kOptionsKey;

// Each test gets the fixture's own program folder and an empty product key.
class OptionsDialog : public ProgramFolderFixture {};

// The nine file-format values as a fresh dialog stores them: the settings map's defaults, the
// box unchecked.
TEST_F(OptionsDialog, OkWithoutALanguageKeepsTheForcedOneAndWritesEveryFormatValue) {
    // The forced language is stored before the dialog is made, so the dialog reads it while it is
    // created.
    ASSERT_TRUE(
        Reg_WriteString(RegRoot::LocalMachine, kOptionsKey, settings::kForceLanguage, u"fr-fr"));
    auto dialog = MakeDialog();
    dialog->FormShow();
    // No row is selected even though a language is forced, so the Ok below has no choice of its
    // own to store.
    ASSERT_EQ(dialog->ListView_Options_Language->Selected(), -1);
    dialog->PellButton_Ok->Click();

    EXPECT_EQ(dialog->ModalResult(), toolkit::win32::kMrOk);
    EXPECT_EQ(Options(settings::kForceLanguage), u"fr-fr");
    // Eight text values; with the check box's integer below they make the nine the comment above
    // names.
    const std::u16string_view texts[] = {settings::kAudio,        settings::kVideo,
                                         settings::kPictures,     settings::kArchives,
                                         settings::kDocuments,    settings::kPrograms,
                                         settings::kOwnGroupName, settings::kOwnGroupFormats};
    for (const auto name : texts) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        EXPECT_TRUE(OptionExists(name));
        // Each one must be written, not merely left absent, and equal to the settings map's
        // default for its name.
        EXPECT_EQ(Options(name), DefaultOf(kOptionsKey, name));
    }
    // The unchecked box is stored as the integer 0, not as text.
    EXPECT_EQ(Reg_ReadInteger(RegRoot::LocalMachine, kOptionsKey, settings::kShowOwnGroup), 0);
    EXPECT_TRUE(OptionExists(settings::kShowOwnGroup));
}

// The controls are filled while the dialog is created: no FormShow is needed before they are read.
TEST_F(OptionsDialog, StoredValuesComeBackIntoTheControlsAndAbsentOnesLeaveThemAlone) {
    Reg_WriteString(RegRoot::LocalMachine, kOptionsKey, settings::kAudio, u"FLAC ; OPUS");
    Reg_WriteInteger(RegRoot::LocalMachine, kOptionsKey, settings::kShowOwnGroup, 1);
    Reg_WriteString(RegRoot::LocalMachine, kOptionsKey, settings::kOwnGroupName, u"Meine Bilder");
    auto dialog = MakeDialog();
    EXPECT_EQ(dialog->Edit_ORV_Audio->Text(), u"FLAC ; OPUS");
    // Video was never stored, so its edit shows the settings map's default.
    EXPECT_EQ(dialog->Edit_ORV_Video->Text(), DefaultOf(kOptionsKey, settings::kVideo));
    EXPECT_TRUE(dialog->CheckBox_ORV_ShowOwnGroup->Checked());
    EXPECT_EQ(dialog->Edit_ORV_Name_OwnGroup->Text(), u"Meine Bilder");
}

TEST_F(OptionsDialog, ChoosingALanguageStoresItsFileName) {
    auto dialog = MakeDialog();
    // RowOf goes through the list's hidden index column, so the row found is that of the
    // translation file, whatever order the list shows.
    const int row = RowOf(*dialog, u"pl-pl");
    ASSERT_GE(row, 0);
    dialog->ListView_Options_Language->SetSelected(row);
    dialog->PellButton_Ok->Click();
    EXPECT_EQ(Options(settings::kForceLanguage), u"pl-pl");
}

// What the user types into an edit: the group lists become capitals, the group name keeps
// its letters.
TEST_F(OptionsDialog, GroupEditsForceCapitalsAsTheUserTypesTheGroupNameDoesNot) {
    auto dialog = MakeDialog();
    // One edit and the text it should hold after "Flac" is typed into it.
    struct Case {
        toolkit::win32::TEdit* edit;
        std::u16string expected;
    } cases[] = {
        {dialog->Edit_ORV_Audio, u"Flac"},
        {dialog->Edit_ORV_Apps, u"Flac"},
        {dialog->Edit_ORV_Formate_OwnGroup, u"Flac"},
        {dialog->Edit_ORV_Name_OwnGroup, u"Flac"},
    };
    // The first three edits hold format lists and turn the typed letters into capitals; the group
    // name keeps "Flac".
    cases[0].expected = u"FLAC";
    cases[1].expected = u"FLAC";
    cases[2].expected = u"FLAC";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit->Name().begin(), c.edit->Name().end()));
        // Emptied first, so a default already in the edit does not come before the typed letters.
        c.edit->SetText(u"");
        // WM_CHAR goes straight to the edit's window, the message a typed key turns into, so the
        // capitals come from the control itself.
        for (const wchar_t ch : std::wstring(L"Flac"))
            SendMessageW(c.edit->Handle(), WM_CHAR, ch, 0);
        EXPECT_EQ(c.edit->Text(), c.expected);
    }
}

TEST_F(OptionsDialog, TheAnalysisPageReadsEditedGroupsFromTheLivingDialogAtOnce) {
    // The dialog is registered as living only for as long as it exists: before it is made and
    // after its block ends, the lookup gives nullptr.
    EXPECT_EQ(LivingOptionsDialog(), nullptr);
    {
        auto dialog = MakeDialog();
        ASSERT_EQ(LivingOptionsDialog(), dialog.get());
        // The window texts are set directly, bypassing the wrappers, so the settings must be read
        // from the windows themselves.
        SetWindowTextW(dialog->Edit_ORV_Video->Handle(), L"MKV ; WEBM");
        SetWindowTextW(dialog->Edit_ORV_Formate_OwnGroup->Handle(), L"ISO");
        SetWindowTextW(dialog->Edit_ORV_Name_OwnGroup->Handle(), L"Abbilder");
        dialog->CheckBox_ORV_ShowOwnGroup->SetChecked(true);

        // Lists holds one entry for each row of FileFormatGroups, in that order.
        const analysis::TFormatSettings s = LivingOptionsDialog()->FormatSettings();
        for (int row = 0; row < analysis::kGroupCount; ++row) {
            const std::u16string_view edit = analysis::FileFormatGroups()[row].EditName;
            SCOPED_TRACE(std::string(edit.begin(), edit.end()));
            std::u16string expected(DefaultOf(kOptionsKey, edit));
            // Only the two edited groups differ; every other row must still be its default.
            if (edit == settings::kVideo) expected = u"MKV ; WEBM";
            if (edit == settings::kOwnGroupFormats) expected = u"ISO";
            EXPECT_EQ(s.Lists[row], expected);
        }
        EXPECT_TRUE(s.ShowOwnGroup);
        EXPECT_EQ(s.OwnGroupName, u"Abbilder");
        // Nothing was stored: the page sees the controls, not the registry.
        EXPECT_FALSE(OptionExists(settings::kVideo));
    }
    EXPECT_EQ(LivingOptionsDialog(), nullptr);
}

// modulePage is the class name the dialog's CurrentModuleClassName hook returns; tile8Chosen says
// the analysis group of pages is the one shown, so its tile 8 is disabled and tile 1 is enabled.
struct PageCase {
    const char* name;
    std::u16string modulePage;
    std::u16string_view expectedPage;
    bool tile8Chosen;
    // Lets gtest print a case by its name.
    friend void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }
};

class OpeningPage : public ProgramFolderFixture, public ::testing::WithParamInterface<PageCase> {};

TEST_P(OpeningPage, DependsOnTheMainWindowsCurrentPage) {
    const PageCase& c = GetParam();
    // MakeDialog's hook reads this field each time it is called, so it must be set before FormShow
    // picks the page.
    modulePage = c.modulePage;
    auto dialog = MakeDialog();
    dialog->FormShow();
    ASSERT_NE(dialog->PageControl1->ActivePage(), nullptr);
    EXPECT_EQ(dialog->PageControl1->ActivePage()->SheetName(), c.expectedPage);
    EXPECT_EQ(dialog->MirelMouseImage3State8->Enabled(), !c.tile8Chosen);
    EXPECT_EQ(dialog->MirelMouseImage3State1->Enabled(), c.tile8Chosen);
    // The strip offers the chosen group's pages, each tab pointing at its page.
    for (int t = 0; t < dialog->AdvOfficeTabSet1->TabCount(); ++t) {
        const auto& tab = dialog->AdvOfficeTabSet1->Tab(t);
        // A tab's ImageIndex is the index of the page it switches to.
        ASSERT_NE(dialog->PageControl1->Page(tab.ImageIndex), nullptr);
        EXPECT_EQ(dialog->PageControl1->Page(tab.ImageIndex)->Caption(), tab.Caption);
    }
    // The analysis group has one page, the language group two.
    EXPECT_EQ(dialog->AdvOfficeTabSet1->TabCount(), c.tile8Chosen ? 1 : 2);
}

// The second case shows that the class name is matched without regard to case; an empty name and
// the start page both fall back to the language page.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpeningPage,
    ::testing::Values(PageCase{"AnalysisPage", u"TForm_ORV", u"TabSheet_ORV1", true},
                      PageCase{"AnalysisPageOtherCase", u"tform_orv", u"TabSheet_ORV1", true},
                      PageCase{"NoPage", u"", u"TabSheet_LANG", false},
                      PageCase{"StartPage", u"TForm_StartPage", u"TabSheet_LANG", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsDialog, TabsAndTilesSwitchPages) {
    auto dialog = MakeDialog();
    auto& tabs = *dialog->AdvOfficeTabSet1;
    // Tab 1 of the language group's strip is the other settings page.
    tabs.SetActiveTabIndex(1);
    EXPECT_EQ(dialog->PageControl1->ActivePage(), dialog->TabSheet_OTHER);
    // Tile 8 switches to the analysis group and disables itself.
    dialog->MirelMouseImage3State8->Click();
    EXPECT_EQ(dialog->PageControl1->ActivePage(), dialog->TabSheet_ORV1);
    // A disabled tile ignores the mouse: the group stays.
    EXPECT_FALSE(dialog->MirelMouseImage3State8->Enabled());
    // Tile 1 brings the language group back and enables tile 8 again.
    dialog->MirelMouseImage3State1->Click();
    EXPECT_EQ(dialog->PageControl1->ActivePage(), dialog->TabSheet_LANG);
    EXPECT_TRUE(dialog->MirelMouseImage3State8->Enabled());
}

TEST_F(OptionsDialog, CommandButtonsAre33PixelsHighInSegoeUI) {
    auto dialog = MakeDialog();
    for (auto* b : {dialog->PellButton_Ok, dialog->PellButton_Reset}) {
        SCOPED_TRACE(Utf16ToUtf8(b->Name()));
        EXPECT_EQ(b->Height(), 33);
        EXPECT_EQ(b->Font().Name(), u"Segoe UI");
        // Inside the bottom panel below its line.
        EXPECT_GE(b->Top(), 1);
        EXPECT_LE(b->Top() + b->Height(), TForm_Options::kClientHeight - 468);
    }
}

TEST_F(OptionsDialog, TheExceptionImageListHoldsStripeCells48And49) {
    auto dialog = MakeDialog();
    // Filled when the dialog is created, from the stripe the fixture loaded.
    const toolkit::TPngImageList& list = dialog->PngImageList16_DC_Ausnahmen;
    ASSERT_EQ(list.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The expected image is cut from the same stripe at 16 pixels; the bytes must match
        // exactly.
        const auto expected = stripe.GetOnePngImage(16, 48 + i, false, 1.0f);
        ASSERT_NE(expected, nullptr);
        ASSERT_NE(list.Item(i), nullptr);
        EXPECT_EQ(list.Item(i)->Image().Bytes(), expected->Bytes());
    }
}

TEST_F(OptionsDialog, TheContextMenuSwitchEnablesTheOtherSevenBoxes) {
    auto dialog = MakeDialog();
    for (const bool on : {false, true}) {
        // The click handler is called by hand after the check is set, and its effect is checked
        // both on the wrapper and on the real window.
        dialog->CheckBox_ShowContextMenu->SetChecked(on);
        dialog->CheckBox_ShowContextMenuClick(dialog->CheckBox_ShowContextMenu);
        for (auto* box : {dialog->CheckBox_Context_DEFRAG, dialog->CheckBox_Context_DL,
                          dialog->CheckBox_Context_FW, dialog->CheckBox_Context_ED,
                          dialog->CheckBox_Context_FSJ, dialog->CheckBox_Context_Recycle_FW,
                          dialog->CheckBox_Context_Recycle_Undelete}) {
            EXPECT_EQ(box->Enabled(), on);
            // The Win32 window must agree with the wrapper's state, or a user could still click a
            // box that reads as disabled.
            EXPECT_EQ(IsWindowEnabled(box->Handle()) != FALSE, on);
        }
    }
}

TEST_F(OptionsDialog, TheLanguageListShowsEveryTranslationWithFlagAndTranslator) {
    auto dialog = MakeDialog();
    const auto& list = *dialog->ListView_Options_Language;
    // One row per translation file found at start-up.
    ASSERT_EQ(list.RowCount(), static_cast<int>(lang::AvailableFileNames.size()));
    EXPECT_EQ(list.Column(0).Width, 260);
    EXPECT_EQ(list.Column(1).Width, 300);
    // The third column holds the index RowOf reads; its width 0 keeps it out of sight.
    EXPECT_EQ(list.Column(2).Width, 0);
    // The shipped files all name a translator and have a flag.
    for (int r = 0; r < list.RowCount(); ++r) {
        EXPECT_FALSE(list.CellText(r, 0).empty());
        EXPECT_FALSE(list.CellText(r, 1).empty());
        EXPECT_GE(list.Row(r).ImageIndex, 0);
    }
    // The window holds the rows too.
    EXPECT_EQ(SendMessageW(list.Handle(), LVM_GETITEMCOUNT, 0, 0), list.RowCount());
    // Translated column captions and window caption (English file loaded).
    EXPECT_EQ(list.Column(0).Caption, u"Language");
    EXPECT_EQ(dialog->Caption(), u"Settings");
}

TEST_F(OptionsDialog, LinkAndServiceChannelButtonReachOutside) {
    auto dialog = MakeDialog();
    // The anchor "1" is handed to the dialog's handler as if the link had been clicked; the
    // fixture records what would be opened.
    dialog->HTMLabel_Options_GUI_TranslationLinkTargetAnchorClick(
        dialog->HTMLabel_Options_GUI_TranslationLinkTarget, u"1");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0], u"translation");
    dialog->Button_ConfigChannels->Click();
    // The channel configuration gets the dialog's own window as its owner.
    EXPECT_EQ(channelWindow, dialog->Handle());
}

// The header tooltips are offered to the manager at start-up; the dialog's hidden box, never
// ticked, keeps them out, and without a dialog they are taken.
TEST_F(OptionsDialog, TheTooltipBoxDecidesWhetherTheManagerRegistersControls) {
    // Declared before the link and captured by reference, so the link always sees what dialog
    // holds at the time, including nothing.
    std::unique_ptr<TForm_Options> dialog;
    skin::TToolTips tips;
    // This first manager is used only after the loop, against the fresh dialog made there.
    LinkToolTipsToOptions(tips, [&] { return dialog.get(); });
    toolkit::TComponent parent;
    toolkit::TControl control(&parent);
    control.SetName(u"MirelMouseImage3State_options");
    control.SetParent(&parent);
    struct Case {
        const char* what;
        bool dialogExists;
        bool ticked;
        bool registered;
    } cases[] = {
        {"no dialog", false, false, true},
        {"box unchecked", true, false, false},
        {"box checked", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case makes its dialog, or none, before the box is set, so the manager looks at the
        // right one.
        dialog = c.dialogExists ? MakeDialog() : nullptr;
        if (dialog) {
            EXPECT_FALSE(dialog->CheckBox_Other_Tooltips->Visible());
            dialog->CheckBox_Other_Tooltips->SetChecked(c.ticked);
        }
        // A new manager per case, so one case's registered control cannot satisfy the next case's
        // lookup.
        skin::TToolTips fresh;
        LinkToolTipsToOptions(fresh, [&] { return dialog.get(); });
        fresh.AddToList(&control, u"Options", u"text");
        // The control must be found after AddToList exactly when the case says it is registered.
        EXPECT_EQ(fresh.FindToolTip(control.Name(), u"TComponent") != nullptr, c.registered);
    }
    // A fresh dialog starts with the box unchecked.
    dialog = MakeDialog();
    EXPECT_FALSE(dialog->CheckBox_Other_Tooltips->Checked());
    // The manager linked before the loop now sees the fresh dialog through the same captured
    // reference, and its unticked box keeps the list empty.
    tips.AddToList(&control, u"Options", u"text");
    EXPECT_TRUE(tips.List().empty());
}

// ---- The main window's options command ----

// Runs steps while a dialog is shown modally: each tick of a thread timer hands the showing
// dialog to the next step, which must end the modal loop.
class ModalScript {
  public:
    using Step = std::function<void(TForm_Options&)>;
    // The timer callback gets no pointer of its own, so the running script is found through this
    // function-local static; only one script can be current at a time.
    static ModalScript*& Current() {
        static ModalScript* s = nullptr;
        return s;
    }
    // A thread timer with no window fires in any message loop on this thread, including the modal
    // loop of the dialog, so the steps run inside it.
    ModalScript(std::function<TForm_Options*()> dialog, std::vector<Step> steps)
        : dialog_(std::move(dialog)), steps_(std::move(steps)) {
        Current() = this;
        timer_ = SetTimer(nullptr, 0, 40, &ModalScript::Tick);
    }
    // Killed and unregistered, so a tick still queued finds no script and does nothing.
    ~ModalScript() {
        KillTimer(nullptr, timer_);
        Current() = nullptr;
    }
    size_t Left() const { return steps_.size(); }
    bool ClosedUnplanned() const { return unplanned_; }

  private:
    // A tick does nothing until the dialog exists and shows. With no step left while a dialog
    // shows, it closes that dialog and marks the run as unplanned, so the test fails instead of
    // hanging in the modal loop.
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        ModalScript* s = Current();
        if (s == nullptr) return;
        TForm_Options* d = s->dialog_();
        if (d == nullptr || !d->Showing()) return;
        if (s->steps_.empty()) {
            s->unplanned_ = true;
            d->Close();
            return;
        }
        // The step is taken off the list before it runs: while it runs, messages may be pumped and
        // further ticks arrive, and a step still at the front could then run twice.
        Step step = std::move(s->steps_.front());
        s->steps_.erase(s->steps_.begin());
        step(*d);
    }
    std::function<TForm_Options*()> dialog_;
    std::vector<Step> steps_;
    UINT_PTR timer_ = 0;
    bool unplanned_ = false;
};

// The main window wired to the registry and to the fixture's dialog, for runs of its options
// command.
class OptionsCommand : public ProgramFolderFixture {
  protected:
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        main = std::make_unique<TForm_KT7>(&application);
        main->SkinFolder = skinFolder;
        ASSERT_TRUE(main->Create());
        // Every notice the command would show is kept, in order.
        main->Services.Show_Info = [this](std::u16string_view t) { notices.emplace_back(t); };
        main->Services.ReadUseSkin = [] {
            return Reg_ReadString(RegRoot::LocalMachine, kOptionsKey, settings::kUseSkin);
        };
        // Read from the registry each time, so a language stored by an earlier round counts for
        // the next.
        main->Services.ReadForceLanguage = [] {
            return Reg_ReadString(RegRoot::LocalMachine, kOptionsKey, settings::kForceLanguage);
        };
        main->Services.CurrentLanguageCode = [] { return lang::CurrentLanguageFile; };
        // The command reaches the dialog through this pointer; after RecreateOptionsDialog it
        // points at the new dialog.
        main->Services.OptionsDialog = [this]() -> TOptionsDialogLink* { return dialog.get(); };
        main->Services.RecreateOptionsDialog = [this] {
            dialog.reset();
            dialog = MakeDialog();
        };
        // A dialog exists before any command runs, as it would in the program.
        dialog = MakeDialog();
    }
    // The dialog and main window go before the owner's components are destroyed, then the base
    // fixture undoes the folder and registry.
    void TearDown() override {
        dialog.reset();
        main.reset();
        application.DestroyComponents();
        ProgramFolderFixture::TearDown();
    }

    // One run of the options command with the steps for the dialogs it shows.
    void RunCommand(std::vector<ModalScript::Step> steps) {
        // The script starts its timer before the command enters the dialog's modal loop, and ends
        // when this function returns; its lambda reads dialog on each tick, so a recreated dialog
        // is found.
        ModalScript script([this] { return dialog.get(); }, std::move(steps));
        main->AskForOptions(main->MirelMouseImage3State_options);
        // Every planned step must have run, and no unplanned dialog must have been closed by the
        // script.
        EXPECT_EQ(script.Left(), 0u);
        EXPECT_FALSE(script.ClosedUnplanned()) << "a dialog was shown that no step expected";
    }

    // Selects the row of a translation file and presses Ok.
    static ModalScript::Step Choose(std::u16string baseName) {
        return [baseName](TForm_Options& d) {
            const int row = RowOf(d, baseName);
            ASSERT_GE(row, 0);
            d.ListView_Options_Language->SetSelected(row);
            d.PellButton_Ok->Click();
        };
    }
    static ModalScript::Step PressOk() {
        return [](TForm_Options& d) { d.PellButton_Ok->Click(); };
    }
    static ModalScript::Step CloseBox() {
        // Posted rather than called, so the dialog closes through its own message loop as a click
        // on the close box would.
        return [](TForm_Options& d) { PostMessageW(d.Handle(), WM_CLOSE, 0, 0); };
    }
    static ModalScript::Step PressEscape() {
        // Posted as a key press, so the dialog handles Escape as it would from the keyboard.
        return [](TForm_Options& d) { PostMessageW(d.Handle(), WM_KEYDOWN, VK_ESCAPE, 0); };
    }
    static ModalScript::Step PressReset() {
        return [](TForm_Options& d) { d.PellButton_Reset->Click(); };
    }

    toolkit::TComponent application;
    std::unique_ptr<TForm_KT7> main;
    std::unique_ptr<TForm_Options> dialog;
    std::vector<std::u16string> notices;
};

TEST_F(OptionsCommand, AnotherLanguageAsksForARestartAfterEveryClosingUntilTheRestart) {
    // The restart notice text; it must not be empty, or an empty notice would compare equal to it.
    const std::u16string notice = lang::Msg(u"MESSAGEHTML_OPTIONS_SKINORLANG_CHANGED");
    ASSERT_FALSE(notice.empty());
    // The rounds run in order against one fixture: the first chooses the running English file and
    // needs no restart; once German is stored, it differs from the running language, so every
    // later closing, even without a choice, shows the notice again.
    struct Round {
        const char* what;
        ModalScript::Step step;
        bool noticeShown;
    } rounds[] = {
        {"the running language", Choose(u"en-us"), false},
        {"another language", Choose(u"de-de"), true},
        {"Ok without a choice", PressOk(), true},
        {"the close box", CloseBox(), true},
        {"Escape", PressEscape(), true},
    };
    // The notice list is emptied before each round, so exactly one notice means this round's
    // closing.
    for (Round& r : rounds) {
        SCOPED_TRACE(r.what);
        notices.clear();
        RunCommand({r.step});
        if (r.noticeShown) {
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices[0], notice);
        } else {
            EXPECT_TRUE(notices.empty());
        }
    }
}

TEST_F(OptionsCommand, OnlyOkStores) {
    struct Case {
        const char* what;
        ModalScript::Step close;
        bool stored;
    } cases[] = {
        {"close box", CloseBox(), false},
        {"Escape", PressEscape(), false},
        {"Ok", PressOk(), true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole key goes before each case, so OptionExists shows only what this run stored.
        Reg_DeleteKey(RegRoot::LocalMachine, kOptionsKey);
        // The step edits one value and then closes; Audio was not touched, so finding it stored
        // shows that Ok writes every value, not just the edited one.
        RunCommand({[&](TForm_Options& d) {
            SetWindowTextW(d.Edit_ORV_Docs->Handle(), L"PDF");
            c.close(d);
        }});
        EXPECT_EQ(OptionExists(settings::kDocuments), c.stored);
        EXPECT_EQ(OptionExists(settings::kAudio), c.stored);
    }
}

TEST_F(OptionsCommand, ResetAnsweredNoChangesNothing) {
    // A stored option and a user list file with its default beside it: what a reset answered No
    // must leave alone.
    Reg_WriteString(RegRoot::LocalMachine, kOptionsKey, settings::kAudio, u"FLAC");
    WriteText(folder + u"\\data\\DC-Files2.txt", "mine");
    WriteText(folder + u"\\data\\DC-Files2_default.txt", "default");
    // 7 is IDNO: the reset question will be answered No.
    answer = 7;
    TForm_Options* first = dialog.get();
    // The reset asks; after the answer No the same dialog is still showing, and the second step
    // closes it.
    RunCommand({PressReset(), CloseBox()});
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], lang::Msg(u"MESSAGEHTML_OPTIONS_ASKER_SURETORESET"));
    // The dialog was not replaced.
    EXPECT_EQ(dialog.get(), first);
    EXPECT_FALSE(dialog->SIGNAL_RECREATE_FORM());
    EXPECT_EQ(Options(settings::kAudio), u"FLAC");
    EXPECT_EQ(ReadText(folder + u"\\data\\DC-Files2.txt"), "mine");
}

TEST_F(OptionsCommand, ResetAnsweredYesDeletesTheOptionsAndShowsAFreshDialogAtOnce) {
    Reg_WriteString(RegRoot::LocalMachine, kOptionsKey, settings::kAudio, u"FLAC");
    Reg_WriteString(RegRoot::LocalMachine, kOptionsKey, settings::kForceLanguage, u"de-de");
    // The context-menu settings live under another key, which the reset leaves alone.
    Reg_WriteInteger(RegRoot::LocalMachine, settings::kContextMenusKey, u"Hide_FW", 1);
    WriteText(folder + u"\\data\\DC-Files2.txt", "mine");
    WriteText(folder + u"\\data\\DC-Files2_default.txt", "default files");
    WriteText(folder + u"\\data\\DC-Folders2.txt", "my folders");  // its default is missing
    // 6 is IDYES.
    answer = 6;
    std::optional<std::u16string> audioShownAfterReset;
    // The first step answers Yes; the second runs in the dialog made anew by RecreateOptionsDialog
    // and ends its loop with Close.
    RunCommand({PressReset(), [&](TForm_Options& d) {
                    audioShownAfterReset = d.Edit_ORV_Audio->Text();
                    d.Close();
                }});
    // The reset removes the whole options key, not just its values.
    EXPECT_FALSE(Reg_KeyExists(RegRoot::LocalMachine, kOptionsKey));
    EXPECT_TRUE(Reg_ValueExists(RegRoot::LocalMachine, settings::kContextMenusKey, u"Hide_FW"));
    // A list file with a default is restored from it; one without a default keeps its text.
    EXPECT_EQ(ReadText(folder + u"\\data\\DC-Files2.txt"), "default files");
    EXPECT_EQ(ReadText(folder + u"\\data\\DC-Folders2.txt"), "my folders");
    ASSERT_TRUE(audioShownAfterReset.has_value()) << "no dialog came back after the reset";
    // The new dialog shows the settings map's default, since nothing is stored any more.
    EXPECT_EQ(*audioShownAfterReset, DefaultOf(kOptionsKey, settings::kAudio));
    // Closing the new dialog stored nothing and asked for no restart.
    EXPECT_FALSE(Reg_KeyExists(RegRoot::LocalMachine, kOptionsKey));
    EXPECT_TRUE(notices.empty());
}

}  // namespace
}  // namespace orv::app::test
