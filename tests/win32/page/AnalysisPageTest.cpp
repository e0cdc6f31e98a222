// The analysis page in the main window under Wine: it scans the fixture drive R: (and sees S:)
// with the real snapshot library, and the test drives its real controls. The drives the page
// may see are limited to the fixture's through the system's drive mask. Set ORVELLA_SHOT_DIR
// to keep pictures of the views.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ShellDialogAnswerer.h"
#include "analysis/SizeText.h"
#include "analysis/TreemapRender.h"
#include "app/win32/FormORV.h"
#include "app/win32/FormUndeleteDrive.h"
#include "app/win32/FormYesNo.h"
#include "app/win32/StartPage.h"
#include "app/win32/Unit1.h"
#include "core/Globals.h"
#include "core/Text.h"
#include "lang/MessageCatalogue.h"
#include "platform/SystemForwarder.h"
#include "platform/win32/Win32Shell.h"
#include "platform/win32/Win32System.h"
#include "settings/RegistryMap.h"
#include "settings/pell_REG.h"
#include "skin/SkinCatalogue.h"
#include "toolkit/win32/UiThreadWindow.h"

namespace orv::app {
namespace {

using analysis::kNoNode;
using analysis::NodeId;

// Widens code unit by code unit, as the paths here are plain letters.
std::wstring W(std::u16string_view s) {
    return std::wstring(s.begin(), s.end());
}

// The real system, but only the drives the test allows exist, and a drive may be given a
// type or have no medium.
class FixtureSystem final : public platform::SystemForwarder {
  public:
    explicit FixtureSystem(platform::System& target) : SystemForwarder(target) {}
    // Bit 0 is A:, so only the drives whose bits the test set in mask exist.
    uint32_t LogicalDrives() override { return mask; }
    // A drive given a type in types reports it; any other, and an empty root looked up as '?',
    // asks the real system.
    uint32_t DriveType(std::u16string_view root) override {
        const auto it = types.find(root.empty() ? u'?' : root[0]);
        return it != types.end() ? it->second : SystemForwarder::DriveType(root);
    }
    // A drive without a medium fails first. A drive with a made-up type reports 1 GiB without
    // touching the real system, so a letter such as W: exists only in this fixture.
    bool DriveTotalSize(std::u16string_view root, uint64_t& totalBytes) override {
        const char16_t letter = root.empty() ? u'?' : root[0];
        if (noMedium.contains(letter)) return false;
        if (types.contains(letter)) {
            totalBytes = 1 << 30;
            return true;
        }
        return SystemForwarder::DriveTotalSize(root, totalBytes);
    }
    std::map<char16_t, uint32_t> types;
    std::set<char16_t> noMedium;
    // Kept so a test can look for the page's debug lines.
    void DebugOutput(std::u16string_view line) override {
        lines.emplace_back(line);
        SystemForwarder::DebugOutput(line);
    }
    // The key tests stop the clock, and look in on the page while it pumps.
    uint32_t TickCount() override { return clock != 0 ? clock : SystemForwarder::TickCount(); }
    // The hook runs before each pump. The pumping flag stops it from running again if its own work
    // leads the page back into ProcessMessages.
    void ProcessMessages() override {
        if (onPump && !pumping) {
            pumping = true;
            onPump();
            pumping = false;
        }
        SystemForwarder::ProcessMessages();
    }
    uint32_t mask = 0;
    std::vector<std::u16string> lines;
    uint32_t clock = 0;  // 0: the real one
    std::function<void()> onPump;
    bool pumping = false;
};

// R is the 18th letter, so R: is bit 17; S: is bit 18.
constexpr uint32_t kDriveR = 1u << ('R' - 'A');
constexpr uint32_t kDriveS = 1u << ('S' - 'A');

void Pump(int ms) {
    const DWORD until = GetTickCount() + static_cast<DWORD>(ms);
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    } while (static_cast<int>(until - GetTickCount()) > 0);
}

// Pumps until done() holds or ms have passed; returns done().
bool PumpUntil(const std::function<bool()>& done, int ms) {
    const DWORD until = GetTickCount() + static_cast<DWORD>(ms);
    while (!done() && static_cast<int>(until - GetTickCount()) > 0) Pump(20);
    return done();
}

void WriteFixtureFile(const std::u16string& path, size_t bytes) {
    HANDLE h = CreateFileW(W(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // An ASSERT here ends this function only; the caller goes on.
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << "cannot write fixture file";
    std::string data(bytes, 'x');
    DWORD written = 0;
    // A size of 0 makes an empty file.
    if (bytes > 0) WriteFile(h, data.data(), static_cast<DWORD>(bytes), &written, nullptr);
    CloseHandle(h);
}

// Deletes depth first: files, then sub-folders, then the folder itself; failures are ignored.
void RemoveTree(const std::wstring& dir) {
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = fd.cFileName;
            // The entries for the folder itself and its parent are skipped.
            if (name == L"." || name == L"..") continue;
            const std::wstring path = dir + L"\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path);
            } else {
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(find, &fd));
        FindClose(find);
    }
    RemoveDirectoryW(dir.c_str());
}

bool Exists(const std::u16string& path) {
    return GetFileAttributesW(W(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

struct FixtureFile {
    std::u16string path;
    size_t size;
};

// R: as the tests expect it; the folders on the way are made.
const std::vector<FixtureFile>& DriveFiles() {
    // The sizes add up: Tief 5200 (5000 + 200), Eins 9000 (3000 + 700 + 100 + 5200), and the whole
    // drive 10070 (9000 + 20 + 1000 + 50). Tests rely on these numbers.
    static const std::vector<FixtureFile> files = {
        {u"R:\\a.zip", 1000},
        {u"R:\\readme.txt", 50},
        {u"R:\\Eins\\b.ZIP", 3000},
        {u"R:\\Eins\\lied.mp3", 700},
        {u"R:\\Eins\\gesperrt.bin", 100},
        {u"R:\\Eins\\Tief\\c.zip", 5000},
        {u"R:\\Eins\\Tief\\d.doc", 200},
        {u"R:\\Zwei\\e.txt", 20},
    };
    return files;
}

// Root files are rewritten by CREATE_ALWAYS, so a file a test deleted from the root comes back;
// only files listed here do.
void MakeDrive() {
    // Everything but the drive label goes: a previous run's deletes must not show.
    RemoveTree(L"R:\\Eins");
    RemoveTree(L"R:\\Zwei");
    CreateDirectoryW(L"R:\\Eins", nullptr);
    CreateDirectoryW(L"R:\\Eins\\Tief", nullptr);
    CreateDirectoryW(L"R:\\Zwei", nullptr);
    for (const auto& f : DriveFiles()) WriteFixtureFile(f.path, f.size);
}

// A page to switch to that starts nothing by itself.
const TFormClass& StandInClass() {
    static const TFormClass cls{u"TForm_StandIn", [](toolkit::TComponent* owner) {
                                    return CreateStandInStartPage(owner, nullptr);
                                }};
    return cls;
}

class AnalysisPageTest : public ::testing::Test {
  protected:
    // Once per suite: the program folder becomes the test executable's folder, where the snapshot
    // library lies.
    static void SetUpTestSuite() {
        wchar_t buf[MAX_PATH];
        const DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
        std::u16string module(buf, buf + n);
        ProgramFolder = module.substr(0, module.rfind(u'\\'));
    }

    void SetUp() override {
        MakeDrive();
        platform::SetSystem(&sys);
        // The skin folder comes from a build macro that may use forward slashes.
        for (char16_t& c : skinFolder) c = c == u'/' ? u'\\' : c;
        ASSERT_TRUE(toolkit::win32::InstallUiThreadCall());
        // A close or abort request left by an earlier test must not stop this one.
        ClosingRequested = false;
        ScanAbortRequested = false;
        form = std::make_unique<TForm_KT7>(&application);
        form->SkinFolder = skinFolder;
        skin::SkinFolderPath = skinFolder;
        // Warnings are collected rather than shown, so no dialog blocks; TearDown fails the test
        // on any left over.
        form->Services.Show_Warning = [this](std::u16string_view text) {
            warnings.emplace_back(text);
        };
        ASSERT_TRUE(form->Create());
        form->Show();
        // The stripe comes from the data folder; the snapshot library lies beside the test.
        const std::u16string exeFolder = ProgramFolder;
        // The program folder points at the data folder only while the start-up work loads the
        // stripe, then back at the executable's folder.
        ProgramFolder = u"" ORVELLA_DATA_DIR;
        for (char16_t& c : ProgramFolder) c = c == u'/' ? u'\\' : c;
        form->Perform_EveryThingAfterOnCreate();
        ProgramFolder = exeFolder;
        InstallAnalysisPage(form.get());
        // By default any drive dialog is closed at once, so no test waits on it.
        SetDriveDialogShownHook([](HWND d) { PostMessageW(d, WM_CLOSE, 0, 0); });
        Pump(50);
    }
    void TearDown() override {
        // A test that expects warnings takes them; any other is a fault.
        for (const auto& w : warnings) ADD_FAILURE() << "unexpected warning: " << Utf16ToUtf8(w);
        // The hook and frozen clock go first, so the pumps of teardown run with neither.
        fixture.onPump = nullptr;
        fixture.clock = 0;
        // Tests install hooks that capture their locals by reference; the default is restored
        // before those locals are gone.
        SetDriveDialogShownHook([](HWND d) { PostMessageW(d, WM_CLOSE, 0, 0); });
        CommandLineArgs.clear();
        // The form goes before the owner's components, the page is uninstalled, and the system is
        // unset last, after the final pump.
        form.reset();
        application.DestroyComponents();
        InstallAnalysisPage(nullptr);
        Pump(20);
        platform::SetSystem(nullptr);
        ClosingRequested = false;
    }

    // Shows the page with these drives and arguments; the start-up timer runs meanwhile.
    TForm_ORV* ShowPage(uint32_t drives, std::vector<std::u16string> args) {
        // Set before the page is made, so its first drive listing sees only these drives.
        fixture.mask = drives;
        CommandLineArgs = std::move(args);
        // nullptr when the current page is not an analysis page.
        form->ChangeModule_Real(FormORVClass(), false);
        return dynamic_cast<TForm_ORV*>(form->CurrentModuleForm);
    }

    // All four must hold: the tree has a root, Analyse is enabled again, the Folders button is
    // disabled because the structure view shows, and the progress bar is gone.
    static bool AnalysisDone(TForm_ORV* page) {
        return page->FullTree().GetFirst() != kNoNode && page->PellButton_Analyse->Enabled() &&
               !page->PellButton_Folders->Enabled() && !page->ProgressBar1->Visible();
    }

    // The page after the automatic analysis of R: alone.
    TForm_ORV* AnalysedPage() {
        // With R: alone and no arguments the page scans R: by itself, without the drive dialog;
        // nullptr when no scan ends within 30 seconds.
        TForm_ORV* page = ShowPage(kDriveR, {});
        if (page == nullptr) return nullptr;
        if (!PumpUntil([page] { return AnalysisDone(page); }, 30000)) return nullptr;
        Pump(100);
        return page;
    }

    // The visible list's rows by path.
    struct Row {
        std::u16string path;
        bool folder;
        int64_t size;
        uint32_t folders;
        uint32_t files;
        // The defaulted comparison checks all five fields.
        bool operator==(const Row&) const = default;
        friend void PrintTo(const Row& r, std::ostream* os) {
            *os << Utf16ToUtf8(r.path) << (r.folder ? " folder" : " file") << " size=" << r.size
                << " folders=" << r.folders << " files=" << r.files;
        }
    };
    // Only the top-level rows of the visible tree. They are sorted by code unit, so capitals come
    // first: "R:\Eins", "R:\Zwei", then "R:\a.zip" and "R:\readme.txt".
    static std::vector<Row> Listed(TForm_ORV* page) {
        std::vector<Row> out;
        auto& t = page->VisibleTree();
        for (NodeId n = t.GetFirst(); n != kNoNode; n = t.NextSibling(n)) {
            out.push_back({t.FullPath(n), t.IsFolder(n), t.Size(n), t.Folders(n), t.Files(n)});
        }
        std::sort(out.begin(), out.end(),
                  [](const Row& a, const Row& b) { return a.path < b.path; });
        return out;
    }
    // kNoNode when the path is not a top-level row of the visible tree.
    static NodeId ListedRow(TForm_ORV* page, std::u16string_view path) {
        auto& t = page->VisibleTree();
        for (NodeId n = t.GetFirst(); n != kNoNode; n = t.NextSibling(n)) {
            if (t.FullPath(n) == path) return n;
        }
        return kNoNode;
    }
    // Reads the window's own WS_VISIBLE bit, not whether its parents show.
    static bool Shown(HWND w) {
        return w != nullptr && (GetWindowLongPtrW(w, GWL_STYLE) & WS_VISIBLE) != 0;
    }
    static std::u16string Status(TForm_ORV* page) { return page->HTMLabel_Status->HTMLText(); }

    // Selects the row alone and double-clicks it in the grid's window.
    static void DoubleClickRow(TForm_ORV* page, NodeId node) {
        auto* grid = page->VirtualDrawTree_ORV_KT16;
        // The row's centre is the header height plus row times the row height plus half a row. The
        // offset is set to 0 first, so the subtracted offset term is 0.
        const long row = grid->RowIndexOf(node);
        ASSERT_GE(row, 0);
        grid->SetOffsetY(0);
        const int y = grid->HeaderHeight() + static_cast<int>(row) * grid->DefaultNodeHeight() +
                      grid->DefaultNodeHeight() / 2 - grid->OffsetY();
        const LPARAM at = MAKELPARAM(40, y);
        // The four messages Windows sends for a double click, in their order.
        SendMessageW(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(grid->Handle(), WM_LBUTTONUP, 0, at);
        SendMessageW(grid->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageW(grid->Handle(), WM_LBUTTONUP, 0, at);
        Pump(50);
    }

    static void Select(TForm_ORV* page, NodeId node) {
        page->VirtualDrawTree_ORV_KT16->ClearSelection();
        page->VirtualDrawTree_ORV_KT16->SetSelected(node, true);
    }

    // Types text into the filter box's edit part, then Enter.
    static void TypeFilter(TForm_ORV* page, std::u16string_view text) {
        const HWND edit = page->ComboBox_ORV_Filter->EditHandle();
        ASSERT_NE(edit, nullptr);
        // Selecting all and then one Backspace empties the edit; Enter applies the typed filter.
        SendMessageW(edit, EM_SETSEL, 0, -1);
        SendMessageW(edit, WM_CHAR, VK_BACK, 0);
        for (char16_t c : text) SendMessageW(edit, WM_CHAR, c, 0);
        SendMessageW(edit, WM_CHAR, VK_RETURN, 0);
        Pump(100);
    }

    void Shot(const char* name) {
        // Does nothing unless a folder for pictures is set.
        const char* dir = std::getenv("ORVELLA_SHOT_DIR");
        if (dir == nullptr || form == nullptr) return;
        Pump(150);
        SaveWindowPicture(form->Handle(), std::string(dir) + "/" + name + ".bmp");
        // Time for a screenshot from outside.
        if (const char* hold = std::getenv("ORVELLA_SHOT_HOLD_MS")) Pump(std::atoi(hold));
    }

    // The screen under a window, as a 32-bit BMP file.
    static void SaveWindowPicture(HWND window, const std::string& path) {
        // Redrawn first, because the picture is copied from the screen: whatever covers the window
        // would be in it too.
        RedrawWindow(window, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
        RECT r{};
        GetWindowRect(window, &r);
        const int w = r.right - r.left;
        const int h = r.bottom - r.top;
        HDC screen = GetDC(nullptr);
        HDC mem = CreateCompatibleDC(screen);
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = w;
        // A positive height makes a bottom-up bitmap, the row order a BMP file stores.
        bi.bmiHeader.biHeight = h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(mem, bmp);
        BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
        GdiFlush();
        std::ofstream out(path, std::ios::binary);
        BITMAPFILEHEADER fh{};
        // The BMP file signature.
        fh.bfType = 0x4D42;
        fh.bfOffBits = sizeof(fh) + sizeof(bi.bmiHeader);
        // The two headers and the pixels, 4 bytes each; a 32-bit bitmap has no palette.
        fh.bfSize = fh.bfOffBits + static_cast<DWORD>(w * h * 4);
        out.write(reinterpret_cast<const char*>(&fh), sizeof(fh));
        out.write(reinterpret_cast<const char*>(&bi.bmiHeader), sizeof(bi.bmiHeader));
        out.write(static_cast<const char*>(bits), static_cast<std::streamsize>(w) * h * 4);
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);
        ReleaseDC(nullptr, screen);
    }

    // With ORVELLA_SHOT_DIR set: the real warning dialog with text, held open for
    // ORVELLA_SHOT_HOLD_MS for a screenshot from outside, then closed with its button.
    static void ShowWarningForShot(std::u16string_view text) {
        if (std::getenv("ORVELLA_SHOT_DIR") == nullptr) return;
        // Armed before the warning is shown: Show_Warning runs a modal loop, and this timer fires
        // inside it. The Sleep holds the dialog on screen, then the posted click on Ok ends the
        // loop.
        SetTimer(nullptr, 0, 800, [](HWND, UINT, UINT_PTR id, DWORD) {
            KillTimer(nullptr, id);
            TForm_YesNo* dialog = CurrentYesNoDialog();
            if (dialog == nullptr) return;
            if (const char* hold = std::getenv("ORVELLA_SHOT_HOLD_MS")) Sleep(std::atoi(hold));
            PostMessageW(dialog->ButtonOf(TAskerButton::Ok)->Handle(), BM_CLICK, 0, 0);
        });
        Show_Warning(text);
    }

    // Deletes the selected rows, answering the question with Yes and any question of the
    // shell with shellAnswer; returns what the shell asked.
    static std::vector<std::wstring> DeleteSelected(TForm_ORV* page, int shellAnswer = IDNO) {
        // Every delete question is answered Yes, so the page goes on to the shell.
        page->AskDelete = [](std::u16string_view, std::u16string_view, uint32_t) {
            return platform::kIdYes;
        };
        std::vector<std::wstring> asked;
        {
            // Answers any question the shell shows while the delete runs; its texts are taken
            // before it ends with the block.
            orv::testing::TShellDialogAnswerer answerer(shellAnswer);
            // The menu item's handler is called directly; no menu is shown.
            page->PopUp_Delete->OnClick(page->PopUp_Delete);
            asked = answerer.Texts();
        }
        Pump(100);
        return asked;
    }

    platform::win32::Win32System real;
    FixtureSystem fixture{real};
    // The fixture, as the system SetUp installs.
    platform::System& sys = fixture;
    toolkit::TComponent application;
    std::u16string skinFolder = u"" ORVELLA_SKIN_DIR;
    std::unique_ptr<TForm_KT7> form;
    std::vector<std::u16string> warnings;
};

TEST_F(AnalysisPageTest, OneDriveIsAnalysedAtOnceAndListedFromItsRoot) {
    int dialogs = 0;
    SetDriveDialogShownHook([&dialogs](HWND d) {
        ++dialogs;
        PostMessageW(d, WM_CLOSE, 0, 0);
    });
    TForm_ORV* page = AnalysedPage();
    ASSERT_NE(page, nullptr) << "no analysis finished";
    EXPECT_EQ(dialogs, 0);
    wchar_t caption[64] = {};
    GetWindowTextW(page->Handle(), caption, 64);
    EXPECT_STREQ(caption, L"Orvella");
    // Only R: is in the mask, so the drive box has one entry.
    EXPECT_EQ(page->DriveComboBoxEx1->Count(), 1);
    EXPECT_FALSE(Shown(page->Panel_NothingDoneYet->Handle()));
    EXPECT_TRUE(Shown(page->Panel_Rechts->Handle()));
    EXPECT_TRUE(Shown(page->JvDirectoryListBox1->Handle()));
    EXPECT_EQ(page->JvDirectoryListBox1->Directory(), u"R:\\");
    for (auto* b : {page->PellButton_Folders, page->PellButton_Files, page->PellButton_Formats,
                    page->PellButton_Options, page->PellButton_Analyse}) {
        SCOPED_TRACE(Utf16ToUtf8(b->Name()));
        EXPECT_EQ(b->Height(), 33);
        EXPECT_EQ(b->Top(), 12);
        EXPECT_EQ(b->Font().Name(), u"Segoe UI");
    }

    // Eins has one sub-folder, Tief, and counts all five files beneath it, 9000 bytes; Zwei has
    // one file of 20 bytes.
    const std::vector<Row> expected = {
        {u"R:\\Eins", true, 9000, 1, 5},
        {u"R:\\Zwei", true, 20, 0, 1},
        {u"R:\\a.zip", false, 1000, 0, 0},
        {u"R:\\readme.txt", false, 50, 0, 0},
    };
    EXPECT_EQ(Listed(page), expected);
    // 9000 + 20 + 1000 + 50.
    EXPECT_EQ(page->Orvella->TotalSize, 10070);
    EXPECT_EQ(page->Orvella->TotalFiles, 8u);
    // The status line: all 8 of 8 files, 10070 bytes.
    const std::u16string status = Status(page);
    EXPECT_NE(status.find(u" 8 von 8 "), std::u16string::npos) << Utf16ToUtf8(status);
    EXPECT_NE(status.find(analysis::StatusSizeText(10070)), std::u16string::npos)
        << Utf16ToUtf8(status);
    Shot("page-structure");
}

TEST_F(AnalysisPageTest, DriveChoiceAndStartArguments) {
    struct Case {
        const char* name;
        std::vector<std::u16string> args;
        bool dialogExpected;
        int expectedSelection;  // in the dialog's list: 0 R:, 1 S:
    };
    // No argument asks with the first drive chosen; a context-menu path on s:, given in lower
    // case, chooses S:; any other argument shows no dialog.
    const Case cases[] = {
        {"no argument: the first drive", {}, true, 0},
        {"context menu path on S", {u"-contextdl", u"s:\\Ordner\\x.txt"}, true, 1},
        {"another argument starts nothing", {u"-SAVE"}, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int dialogs = 0;
        // -2 differs from CB_ERR, so a dialog whose combo box was not found shows up in the check.
        LRESULT selection = -2;
        SetDriveDialogShownHook([&](HWND d) {
            ++dialogs;
            // The combo box may be a direct child of the dialog or one level further down.
            HWND combo = FindWindowExW(d, nullptr, L"ComboBox", nullptr);
            for (HWND child = GetWindow(d, GW_CHILD); combo == nullptr && child != nullptr;
                 child = GetWindow(child, GW_HWNDNEXT)) {
                combo = FindWindowExW(child, nullptr, L"ComboBox", nullptr);
            }
            if (combo != nullptr) selection = SendMessageW(combo, CB_GETCURSEL, 0, 0);
            // Closing the dialog answers "not OK": nothing is analysed.
            PostMessageW(d, WM_CLOSE, 0, 0);
        });
        TForm_ORV* page = ShowPage(kDriveR | kDriveS, c.args);
        ASSERT_NE(page, nullptr);
        // Time for the start-up timer to fire and the dialog to come and go.
        Pump(1500);
        EXPECT_EQ(page->DriveComboBoxEx1->Count(), 2);
        EXPECT_EQ(dialogs, c.dialogExpected ? 1 : 0);
        if (c.dialogExpected) EXPECT_EQ(selection, c.expectedSelection);
        // Either way nothing was scanned: the empty state stays.
        EXPECT_EQ(page->FullTree().GetFirst(), kNoNode);
        EXPECT_TRUE(Shown(page->Panel_NothingDoneYet->Handle()));
        EXPECT_FALSE(page->PellButton_Folders->Enabled());
        EXPECT_EQ(Status(page), lang::Msg(u"MESSAGEHTML_ORV_STATUS_WELCOME"));
        if (!c.dialogExpected) Shot("page-empty");
        form->ChangeModule_Real(&StandInClass(), false);
        Pump(50);
    }
}

TEST_F(AnalysisPageTest, TheDialogAnswerPicksTheDriveThatIsScanned) {
    // Enter on the combo box accepts the drive chosen for the page; the argument names S: in
    // capitals this time.
    SetDriveDialogShownHook([](HWND d) {
        HWND combo = FindWindowExW(d, nullptr, L"ComboBox", nullptr);
        for (HWND child = GetWindow(d, GW_CHILD); combo == nullptr && child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            combo = FindWindowExW(child, nullptr, L"ComboBox", nullptr);
        }
        if (combo != nullptr) PostMessageW(combo, WM_KEYDOWN, VK_RETURN, 1);
    });
    TForm_ORV* page = ShowPage(kDriveR | kDriveS, {u"-CONTEXTDL", u"S:\\leer.txt"});
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(PumpUntil([page] { return AnalysisDone(page); }, 30000));
    EXPECT_EQ(page->Orvella->Analysed_Drive.substr(0, 1), u"S");
    EXPECT_EQ(page->JvDirectoryListBox1->Directory(), u"S:\\");
    // S: must hold a single empty file, as the expected rows say.
    const std::vector<Row> expected = {{u"S:\\leer.txt", false, 0, 0, 0}};
    EXPECT_EQ(Listed(page), expected);
}

TEST_F(AnalysisPageTest, DoubleClickOpensFoldersOnly) {
    TForm_ORV* page = AnalysedPage();
    ASSERT_NE(page, nullptr);
    // A file: nothing changes.
    DoubleClickRow(page, ListedRow(page, u"R:\\a.zip"));
    EXPECT_EQ(page->JvDirectoryListBox1->Directory(), u"R:\\");
    EXPECT_EQ(Listed(page).size(), 4u);
    // A folder: it becomes the folder shown.
    DoubleClickRow(page, ListedRow(page, u"R:\\Eins"));
    EXPECT_EQ(page->JvDirectoryListBox1->Directory(), u"R:\\Eins");
    // Tief: 5000 + 200 bytes, two files, no sub-folder.
    const std::vector<Row> expected = {
        {u"R:\\Eins\\Tief", true, 5200, 0, 2},
        {u"R:\\Eins\\b.ZIP", false, 3000, 0, 0},
        {u"R:\\Eins\\gesperrt.bin", false, 100, 0, 0},
        {u"R:\\Eins\\lied.mp3", false, 700, 0, 0},
    };
    EXPECT_EQ(Listed(page), expected);
}

TEST_F(AnalysisPageTest, ViewsSwitchColumnsBoxesAndFolderList) {
    TForm_ORV* page = AnalysedPage();
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* name;
        skin::TPellButton2* button;
        std::array<bool, 6> columns;
        bool nameBar, filter, folderList;
        size_t rows;
        const char* shot;
    };
    // Files first, then formats, then structure last, which restores the view the other tests
    // start from. A row count of 0 skips that check.
    const Case cases[] = {
        {"files",
         page->PellButton_Files,
         {true, false, false, true, true, false},
         false,
         true,
         false,
         8,
         "page-files"},
        {"formats",
         page->PellButton_Formats,
         {true, false, true, true, true, false},
         false,
         false,
         false,
         0,
         "page-formats"},
        {"structure",
         page->PellButton_Folders,
         {true, true, true, true, true, true},
         true,
         true,
         true,
         4,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.button->Click();
        Pump(100);
        // The button of the view shown is the one disabled.
        EXPECT_FALSE(c.button->Enabled());
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(page->VirtualDrawTree_ORV_KT16->Column(i).Visible, c.columns[i]) << i;
        }
        EXPECT_EQ(Shown(page->ComboBox_ORV_NameBalken->Handle()), c.nameBar);
        EXPECT_EQ(page->Label_ORV_NameBalkenDESC->Visible(), c.nameBar);
        EXPECT_EQ(Shown(page->ComboBox_ORV_Filter->Handle()), c.filter);
        EXPECT_EQ(Shown(page->JvDirectoryListBox1->Handle()), c.folderList);
        EXPECT_EQ(Shown(page->AdvSplitter1->Handle()), c.folderList);
        if (c.rows > 0) EXPECT_EQ(Listed(page).size(), c.rows);
        if (c.shot != nullptr) Shot(c.shot);
    }
}

TEST_F(AnalysisPageTest, TypedExtensionListsEveryMatchBeneathTheFolderFlat) {
    TForm_ORV* page = AnalysedPage();
    ASSERT_NE(page, nullptr);
    // The pattern in capitals also matches a.zip and c.zip: three files beneath R:, listed flat,
    // 5000 + 3000 + 1000 = 9000 bytes, three of eight files.
    TypeFilter(page, u"*.ZIP");
    ASSERT_TRUE(PumpUntil([page] { return !page->ProgressBar_Auswertung->Visible(); }, 10000));
    const std::vector<Row> expected = {
        {u"R:\\Eins\\Tief\\c.zip", false, 5000, 0, 0},
        {u"R:\\Eins\\b.ZIP", false, 3000, 0, 0},
        {u"R:\\a.zip", false, 1000, 0, 0},
    };
    // By code unit, 'T' comes before 'b' and 'E' before 'a', which gives this order.
    EXPECT_EQ(Listed(page), expected);
    const std::u16string status = Status(page);
    EXPECT_NE(status.find(u" 3 von 8 "), std::u16string::npos) << Utf16ToUtf8(status);
    EXPECT_NE(status.find(analysis::StatusSizeText(9000)), std::u16string::npos)
        << Utf16ToUtf8(status);
    Shot("page-filter");
}

TEST_F(AnalysisPageTest, GroupRowMenuHasEveryItemDisabled) {
    TForm_ORV* page = AnalysedPage();
    ASSERT_NE(page, nullptr);
    page->PellButton_Formats->Click();
    ASSERT_TRUE(PumpUntil([page] { return !page->ProgressBar_Auswertung->Visible(); }, 10000));
    // The first row of the formats view is a group row.
    const NodeId group = page->VisibleTree().GetFirst();
    ASSERT_NE(group, kNoNode);
    Select(page, group);
    // The popup handler is called directly to set the item states; no menu is shown.
    page->AdvPopupMenu_ORV->OnPopup(page->AdvPopupMenu_ORV);
    for (auto* item : page->AdvPopupMenu_ORV->Items()) {
        if (item->IsSeparator()) continue;
        EXPECT_FALSE(item->Enabled) << Utf16ToUtf8(item->Name());
    }
    // A file row of the structure view has its items back.
    page->PellButton_Folders->Click();
    Pump(100);
    Select(page, ListedRow(page, u"R:\\a.zip"));
    page->AdvPopupMenu_ORV->OnPopup(page->AdvPopupMenu_ORV);
    EXPECT_TRUE(page->PopUp_OpenFile->Enabled);
    EXPECT_TRUE(page->PopUp_Delete->Enabled);
    EXPECT_FALSE(page->PopUp_OpenFolder->Enabled);
}

TEST_F(AnalysisPageTest, DeletingAFolderUpdatesTreeAndStatus) {
    TForm_ORV* page = AnalysedPage();
    ASSERT_NE(page, nullptr);
    DoubleClickRow(page, ListedRow(page, u"R:\\Eins"));
    ASSERT_EQ(page->JvDirectoryListBox1->Directory(), u"R:\\Eins");

    struct Case {
        const char* name;
        int answer;
        bool gone;
        int64_t totalAfter;
        uint32_t filesAfter;
        const char* countText;
    };
    // The cases run in order on one page: No first, so Yes then removes Tief's 5200 bytes and two
    // files from the whole 10070, leaving 4870 and six.
    const Case cases[] = {
        {"No keeps everything", platform::kIdNo, false, 10070, 8, " 8 von 8 "},
        {"Yes recycles the folder", platform::kIdYes, true, 10070 - 5200, 6, " 6 von 6 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        page->AskDelete = [&](std::u16string_view, std::u16string_view, uint32_t) {
            ++asked;
            return c.answer;
        };
        Select(page, ListedRow(page, u"R:\\Eins\\Tief"));
        page->PopUp_Delete->OnClick(page->PopUp_Delete);
        Pump(100);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(Exists(u"R:\\Eins\\Tief"), !c.gone);
        EXPECT_EQ(ListedRow(page, u"R:\\Eins\\Tief") == kNoNode, c.gone);
        EXPECT_EQ(page->Orvella->FindRootNodeForDir(u"R:\\Eins\\Tief") == kNoNode, c.gone);
        bool inFolderList = false;
        const toolkit::TFolderList& folders = page->JvDirectoryListBox1->Folders();
        for (int i = 0; i < folders.Count(); ++i) {
            inFolderList = inFolderList || folders.Entry(i).Path == u"R:\\Eins\\Tief";
        }
        EXPECT_EQ(inFolderList, !c.gone);
        const NodeId eins = page->Orvella->FindRootNodeForDir(u"R:\\Eins");
        ASSERT_NE(eins, kNoNode);
        // 1070 is what lies outside Eins: 1000 + 50 + 20. So Eins holds 9000 before the Yes case
        // and 3800 after.
        EXPECT_EQ(page->FullTree().Size(eins), c.totalAfter - 1070);
        EXPECT_EQ(page->FullTree().Size(page->FullTree().GetFirst()), c.totalAfter);
        EXPECT_EQ(page->Orvella->TotalSize, c.totalAfter);
        // Count and size are those of what is left.
        EXPECT_EQ(page->Orvella->TotalFiles, c.filesAfter);
        const std::u16string status = Status(page);
        EXPECT_NE(status.find(Utf8ToUtf16(c.countText)), std::u16string::npos)
            << Utf16ToUtf8(status);
        EXPECT_NE(status.find(analysis::StatusSizeText(c.totalAfter)), std::u16string::npos)
            << Utf16ToUtf8(status);
    }
    Shot("page-after-delete");
}

TEST_F(AnalysisPageTest, LockedFileStaysListedAndTheWarningNamesIt) {
    TForm_ORV* page = AnalysedPage();
    ASSERT_NE(page, nullptr);
    DoubleClickRow(page, ListedRow(page, u"R:\\Eins"));
    // Read access with only read sharing, so the file cannot be moved or deleted while this handle
    // is open.
    HANDLE lock = CreateFileW(L"R:\\Eins\\gesperrt.bin", GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    page->VirtualDrawTree_ORV_KT16->ClearSelection();
    page->VirtualDrawTree_ORV_KT16->SetSelected(ListedRow(page, u"R:\\Eins\\gesperrt.bin"), true);
    // Two files selected: the locked one and one that can go.
    page->VirtualDrawTree_ORV_KT16->SetSelected(ListedRow(page, u"R:\\Eins\\lied.mp3"), true);
    // The trash cannot take a file in use: the shell asks before deleting it for good, and the
    // answer No keeps it.
    const std::vector<std::wstring> asked = DeleteSelected(page, IDNO);
    const bool stillThere = Exists(u"R:\\Eins\\gesperrt.bin");
    CloseHandle(lock);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(stillThere);
    EXPECT_FALSE(Exists(u"R:\\Eins\\lied.mp3"));
    EXPECT_NE(ListedRow(page, u"R:\\Eins\\gesperrt.bin"), kNoNode);
    EXPECT_EQ(ListedRow(page, u"R:\\Eins\\lied.mp3"), kNoNode);
    // Only the 700 bytes of lied.mp3 leave the totals.
    EXPECT_EQ(page->Orvella->TotalSize, 10070 - 700);
    // Told once: one of two stayed, and which.
    ASSERT_EQ(warnings.size(), 1u);
    // "1 von 2": one of the two selected files stayed.
    EXPECT_NE(warnings[0].find(u"1 von 2"), std::u16string::npos) << Utf16ToUtf8(warnings[0]);
    EXPECT_NE(warnings[0].find(u"R:\\Eins\\gesperrt.bin"), std::u16string::npos);
    EXPECT_EQ(warnings[0].find(u"lied.mp3"), std::u16string::npos);
    ShowWarningForShot(warnings[0]);
    // Taken here, so TearDown does not count it as unexpected.
    warnings.clear();
}

TEST_F(AnalysisPageTest, TheShellIsAskedWithThePageAsOwnerAndItsQuestionOn) {
    TForm_ORV* page = AnalysedPage();
    ASSERT_NE(page, nullptr);
    std::vector<SHFILEOPSTRUCTW> calls;
    // Each call is recorded as made, then handed on to the real shell.
    platform::win32::SetFileOperation([&](SHFILEOPSTRUCTW& op) {
        calls.push_back(op);
        return SHFileOperationW(&op);
    });
    Select(page, ListedRow(page, u"R:\\readme.txt"));
    DeleteSelected(page);
    // Reset right after the delete, before any ASSERT could return and leave the hook pointing at
    // dead locals.
    platform::win32::SetFileOperation(nullptr);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].hwnd, page->Handle());
    EXPECT_EQ(calls[0].wFunc, static_cast<UINT>(FO_DELETE));
    // FOF_ALLOWUNDO sends items to the recycle bin; FOF_NOCONFIRMATION skips the shell's own
    // question, since the page has asked already; FOF_WANTNUKEWARNING makes the shell ask before
    // deleting an item for good, as in the locked-file test.
    EXPECT_EQ(calls[0].fFlags, FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_WANTNUKEWARNING);
    EXPECT_FALSE(Exists(u"R:\\readme.txt"));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(AnalysisPageTest, EachViewKeepsItsFormAfterADeleteAndTheStatusFollows) {
    TForm_ORV* page = AnalysedPage();
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* name;
        std::function<void()> open;
        std::u16string deleted;
        std::vector<std::u16string> listed;  // sorted
        const char* countText;
        int64_t bytes;
    };
    // Each case builds on the last: removing readme.txt leaves 10020 bytes in 7 files; then a.zip
    // goes, leaving c.zip and b.ZIP, 8000 bytes, of 6 files; then lied.mp3 goes and nothing
    // matches of the 5 files left.
    const Case cases[] = {
        {"all files: the flat list of every file",
         [&] { page->PellButton_Files->Click(); },
         u"R:\\readme.txt",
         {u"R:\\Eins\\Tief\\c.zip", u"R:\\Eins\\Tief\\d.doc", u"R:\\Eins\\b.ZIP",
          u"R:\\Eins\\gesperrt.bin", u"R:\\Eins\\lied.mp3", u"R:\\Zwei\\e.txt", u"R:\\a.zip"},
         " 7 von 7 ",
         10020},
        {"all files under a filter",
         [&] { TypeFilter(page, u"zip"); },
         u"R:\\a.zip",
         {u"R:\\Eins\\Tief\\c.zip", u"R:\\Eins\\b.ZIP"},
         " 2 von 6 ",
         8000},
        {"structure under a filter",
         [&] {
             page->PellButton_Folders->Click();
             Pump(100);
             TypeFilter(page, u"mp3");
         },
         u"R:\\Eins\\lied.mp3",
         {},
         " 0 von 5 ",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        ASSERT_TRUE(PumpUntil([page] { return !page->ProgressBar_Auswertung->Visible(); }, 10000));
        // Recorded before the delete, to show the delete does not switch views.
        const analysis::TViewKind view = page->Views().Hooks().CurrentView();
        Select(page, ListedRow(page, c.deleted));
        DeleteSelected(page);
        EXPECT_FALSE(Exists(c.deleted));
        EXPECT_EQ(page->Views().Hooks().CurrentView(), view);
        std::vector<std::u16string> listed;
        for (const Row& r : Listed(page)) {
            // In all three cases only files are listed.
            EXPECT_FALSE(r.folder) << Utf16ToUtf8(r.path);
            listed.push_back(r.path);
        }
        EXPECT_EQ(listed, c.listed);
        const std::u16string status = Status(page);
        EXPECT_NE(status.find(Utf8ToUtf16(c.countText)), std::u16string::npos)
            << Utf16ToUtf8(status);
        EXPECT_NE(status.find(analysis::StatusSizeText(c.bytes)), std::u16string::npos)
            << Utf16ToUtf8(status);
    }
    // The file-formats view offers no path to delete: its group rows stay as they are.
    page->PellButton_Formats->Click();
    ASSERT_TRUE(PumpUntil([page] { return !page->ProgressBar_Auswertung->Visible(); }, 10000));
    const std::vector<Row> groups = Listed(page);
    // Every group row is selected, and a delete must still change nothing and warn about nothing.
    page->VirtualDrawTree_ORV_KT16->SelectAll();
    DeleteSelected(page);
    EXPECT_EQ(Listed(page), groups);
    EXPECT_TRUE(warnings.empty());
}

// ---- The treemap pane ----

class TreemapPaneTest : public AnalysisPageTest {
  protected:
    void SetUp() override {
        // The stored toggle is removed before and after, so each test starts with the pane shown
        // and leaves nothing stored.
        Reg_DeleteValue(RegRoot::LocalMachine, settings::kOptionsKey, settings::kShowTreemap);
        AnalysisPageTest::SetUp();
    }
    void TearDown() override {
        AnalysisPageTest::TearDown();
        Reg_DeleteValue(RegRoot::LocalMachine, settings::kOptionsKey, settings::kShowTreemap);
    }
    // The centre of the rectangle of a row of the full tree, in pane pixels.
    static POINT CentreOf(TForm_ORV* page, std::u16string_view path, bool folder) {
        // Finds the row in the full tree, then the first rectangle that stands for it and is not
        // of the Rest kind.
        const NodeId node = page->Orvella->FindNodeForThis(folder, path);
        for (const auto& r : page->TreemapView().Layout().Rects) {
            if (r.Item == node && r.Kind != analysis::TTreemapKind::Rest) {
                return {static_cast<LONG>((r.X0 + r.X1) / 2), static_cast<LONG>((r.Y0 + r.Y1) / 2)};
            }
        }
        // The test fails but goes on with a point outside the pane.
        ADD_FAILURE() << "no rectangle for " << Utf16ToUtf8(path);
        return {-1, -1};
    }
    static void Click(TForm_ORV* page, POINT p) {
        const HWND pane = page->Treemap_ORV->Handle();
        SendMessageW(pane, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        SendMessageW(pane, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }
    // A click, then the double-click message and its button-up, as Windows sends them.
    static void DoubleClick(TForm_ORV* page, POINT p) {
        Click(page, p);
        const HWND pane = page->Treemap_ORV->Handle();
        SendMessageW(pane, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        SendMessageW(pane, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }
    static std::vector<std::u16string> SelectedPaths(TForm_ORV* page) {
        std::vector<std::u16string> out;
        for (NodeId n : page->VirtualDrawTree_ORV_KT16->SelectedNodes()) {
            out.push_back(page->VisibleTree().FullPath(n));
        }
        return out;
    }
    // The pane's window shows the picture the page rendered.
    static void ExpectBlitted(TForm_ORV* page, POINT p) {
        const auto& view = page->TreemapView();
        ASSERT_EQ(view.Width(), page->Treemap_ORV->ClientWidth());
        // Pixels are stored row by row, Width to a row; a value is ARGB, and its alpha byte plays
        // no part in the comparison.
        const uint32_t argb = view.Pixels()[static_cast<size_t>(p.y) * view.Width() + p.x];
        HDC dc = GetDC(page->Treemap_ORV->Handle());
        const COLORREF shown = GetPixel(dc, p.x, p.y);
        ReleaseDC(page->Treemap_ORV->Handle(), dc);
        EXPECT_EQ(shown, RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
    }
};

TEST_F(TreemapPaneTest, ThePaneShowsTheFolderUnderTheListInTheStructureViewOnly) {
    TForm_ORV* page = AnalysedPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->TreemapShown());
    EXPECT_TRUE(Shown(page->Treemap_ORV->Handle()));
    EXPECT_TRUE(Shown(page->Splitter_ORV_Treemap->Handle()));
    EXPECT_TRUE(page->CheckBox_ORV_Treemap->Visible());
    EXPECT_TRUE(page->CheckBox_ORV_Treemap->Checked());
    // The list above, the pane below, both across the right panel.
    RECT list{}, pane{};
    GetWindowRect(page->VirtualDrawTree_ORV_KT16->Handle(), &list);
    GetWindowRect(page->Treemap_ORV->Handle(), &pane);
    EXPECT_LT(list.bottom, pane.top);
    EXPECT_EQ(list.left, pane.left);
    EXPECT_EQ(list.right, pane.right);
    // The pane keeps a height of at least 30 pixels.
    EXPECT_GE(pane.bottom - pane.top, 30);

    const auto& view = page->TreemapView();
    EXPECT_EQ(view.Folder(), page->Orvella->FindRootNodeForDir(u"R:\\"));
    // The first rectangle is the folder shown, with all 10070 bytes.
    EXPECT_EQ(view.Layout().Rects[0].Size, 10070);
    // Every file with bytes has its rectangle, each in its group's colour.
    const POINT zip = CentreOf(page, u"R:\\a.zip", false);
    // Called only for its check: a file without a rectangle fails the test.
    CentreOf(page, u"R:\\Eins\\Tief\\c.zip", false);
    CentreOf(page, u"R:\\Eins\\lied.mp3", false);
    ExpectBlitted(page, zip);
    Shot("page-treemap");

    // A resize asks for one new picture after the delay; meanwhile the old one is stretched.
    RECT frame{};
    GetWindowRect(form->Handle(), &frame);
    // The window grows by 80 by 40 pixels; once no render waits, the picture matches the pane's
    // new size.
    SetWindowPos(form->Handle(), nullptr, 0, 0, frame.right - frame.left + 80,
                 frame.bottom - frame.top + 40, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(PumpUntil([page] { return !page->Treemap_ORV->RenderWaiting(); }, 2000));
    EXPECT_EQ(view.Width(), page->Treemap_ORV->ClientWidth());
    EXPECT_EQ(view.Height(), page->Treemap_ORV->ClientHeight());
    EXPECT_EQ(page->Treemap_ORV->PictureWidth(), view.Width());

    // The other views have no pane and no toggle.
    for (auto* button : {page->PellButton_Files, page->PellButton_Formats}) {
        button->Click();
        ASSERT_TRUE(PumpUntil([page] { return !page->ProgressBar_Auswertung->Visible(); }, 10000));
        EXPECT_FALSE(page->TreemapShown());
        EXPECT_FALSE(Shown(page->Treemap_ORV->Handle()));
        EXPECT_FALSE(page->CheckBox_ORV_Treemap->Visible());
        RECT grid{};
        GetWindowRect(page->VirtualDrawTree_ORV_KT16->Handle(), &grid);
        RECT panel{};
        GetWindowRect(page->Panel_Rechts->Handle(), &panel);
        // Without the pane the list reaches the bottom of the right panel.
        EXPECT_EQ(grid.bottom, panel.bottom);
    }
    page->PellButton_Folders->Click();
    Pump(100);
    EXPECT_TRUE(Shown(page->Treemap_ORV->Handle()));
    EXPECT_EQ(view.Layout().Rects[0].Size, 10070);
}

TEST_F(TreemapPaneTest, ClickSelectsTheRowAndDoubleClickOpensTheSubfolder) {
    TForm_ORV* page = AnalysedPage();
    ASSERT_NE(page, nullptr);
    // A file of the folder shown: its row is selected at once.
    Click(page, CentreOf(page, u"R:\\a.zip", false));
    EXPECT_EQ(SelectedPaths(page), std::vector<std::u16string>{u"R:\\a.zip"});
    EXPECT_FALSE(page->Treemap_ORV->ClickWaiting());

    // A file two folders down: its folder opens with its row selected, once it is clear that
    // no double click follows.
    Click(page, CentreOf(page, u"R:\\Eins\\Tief\\c.zip", false));
    EXPECT_TRUE(page->Treemap_ORV->ClickWaiting());
    EXPECT_EQ(page->JvDirectoryListBox1->Directory(), u"R:\\");
    ASSERT_TRUE(PumpUntil([page] { return !page->Treemap_ORV->ClickWaiting(); }, 3000));
    EXPECT_EQ(page->JvDirectoryListBox1->Directory(), u"R:\\Eins\\Tief");
    EXPECT_EQ(SelectedPaths(page), std::vector<std::u16string>{u"R:\\Eins\\Tief\\c.zip"});
    EXPECT_EQ(page->TreemapView().Folder(), page->Orvella->FindRootNodeForDir(u"R:\\Eins\\Tief"));

    // Back at the root, a double click on that file opens the subfolder of the root that
    // holds it, and nothing else follows.
    page->JvDirectoryListBox1->SetDirectory(u"R:\\");
    Pump(50);
    // The double click opens Eins, the root's sub-folder that holds c.zip, not Tief. Pumping past
    // the double-click time shows that no delayed single click follows; Eins then lists Tief,
    // b.ZIP, gesperrt.bin and lied.mp3.
    DoubleClick(page, CentreOf(page, u"R:\\Eins\\Tief\\c.zip", false));
    EXPECT_FALSE(page->Treemap_ORV->ClickWaiting());
    Pump(static_cast<int>(GetDoubleClickTime()) + 100);
    EXPECT_EQ(page->JvDirectoryListBox1->Directory(), u"R:\\Eins");
    EXPECT_EQ(Listed(page).size(), 4u);
    // A double click on a file of the folder shown opens nothing.
    DoubleClick(page, CentreOf(page, u"R:\\Eins\\b.ZIP", false));
    Pump(50);
    EXPECT_EQ(page->JvDirectoryListBox1->Directory(), u"R:\\Eins");
}

TEST_F(TreemapPaneTest, ListSelectionIsFramedAndHoverShowsPathAndSize) {
    TForm_ORV* page = AnalysedPage();
    ASSERT_NE(page, nullptr);
    const auto& palette = analysis::DefaultTreemapPalette();
    Select(page, ListedRow(page, u"R:\\Eins"));
    Pump(50);
    const auto& view = page->TreemapView();
    ASSERT_EQ(view.SelectedRects().size(), 1u);
    // SelectedRects holds indexes into the layout's rectangles.
    const auto& framed = view.Layout().Rects[view.SelectedRects()[0]];
    EXPECT_EQ(framed.Item, page->Orvella->FindRootNodeForDir(u"R:\\Eins"));
    // One pixel inside the frame's top-left edge must have the palette's inner outline colour,
    // both in the picture and on screen.
    const POINT corner{analysis::TreemapPixelEdge(framed.X0) + 1,
                       analysis::TreemapPixelEdge(framed.Y0) + 1};
    EXPECT_EQ(view.Pixels()[static_cast<size_t>(corner.y) * view.Width() + corner.x],
              palette.OutlineInner);
    ExpectBlitted(page, corner);
    Shot("page-treemap-selected");
    // Another row: the frame moves; none: no frame.
    Select(page, ListedRow(page, u"R:\\a.zip"));
    ASSERT_EQ(view.SelectedRects().size(), 1u);
    // The frame moved to a.zip's rectangle of 1000 bytes.
    EXPECT_EQ(view.Layout().Rects[view.SelectedRects()[0]].Size, 1000);
    page->VirtualDrawTree_ORV_KT16->ClearSelection();
    EXPECT_TRUE(view.SelectedRects().empty());

    // The status before the hover, which leaving the pane must bring back.
    const std::u16string done = Status(page);
    const POINT mp3 = CentreOf(page, u"R:\\Eins\\lied.mp3", false);
    // Hovering over a file's rectangle puts its path and size, 700 bytes, into the status line.
    SendMessageW(page->Treemap_ORV->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(mp3.x, mp3.y));
    const std::u16string hover = Status(page);
    EXPECT_NE(hover.find(u"R:\\Eins\\lied.mp3"), std::u16string::npos) << Utf16ToUtf8(hover);
    EXPECT_NE(hover.find(analysis::StatusSizeText(700)), std::u16string::npos);
    Shot("page-treemap-hover");
    SendMessageW(page->Treemap_ORV->Handle(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(Status(page), done);
}

TEST_F(TreemapPaneTest, TheToggleIsKeptAcrossARestart) {
    TForm_ORV* page = AnalysedPage();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(
        Reg_ValueExists(RegRoot::LocalMachine, settings::kOptionsKey, settings::kShowTreemap));
    // A click on the check box itself hides the pane; the list takes the room.
    SendMessageW(page->CheckBox_ORV_Treemap->Handle(), BM_CLICK, 0, 0);
    Pump(50);
    EXPECT_FALSE(page->CheckBox_ORV_Treemap->Checked());
    EXPECT_FALSE(page->TreemapShown());
    EXPECT_FALSE(Shown(page->Treemap_ORV->Handle()));
    // A hidden pane keeps no picture.
    EXPECT_TRUE(page->TreemapView().Pixels().empty());
    EXPECT_EQ(Reg_ReadInteger(RegRoot::LocalMachine, settings::kOptionsKey, settings::kShowTreemap),
              0);
    Shot("page-treemap-off");

    // The next page starts with it hidden.
    form->ChangeModule_Real(&StandInClass(), false);
    Pump(50);
    page = AnalysedPage();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->CheckBox_ORV_Treemap->Checked());
    EXPECT_FALSE(Shown(page->Treemap_ORV->Handle()));
    SendMessageW(page->CheckBox_ORV_Treemap->Handle(), BM_CLICK, 0, 0);
    Pump(50);
    EXPECT_TRUE(Shown(page->Treemap_ORV->Handle()));
    // Shown again, the pane renders the root anew: 10070 bytes.
    EXPECT_EQ(page->TreemapView().Layout().Rects[0].Size, 10070);
    EXPECT_EQ(Reg_ReadInteger(RegRoot::LocalMachine, settings::kOptionsKey, settings::kShowTreemap),
              1);
}

TEST_F(TreemapPaneTest, AfterADeleteThePaneShowsTheNewState) {
    TForm_ORV* page = AnalysedPage();
    ASSERT_NE(page, nullptr);
    DoubleClickRow(page, ListedRow(page, u"R:\\Eins"));
    ASSERT_EQ(page->JvDirectoryListBox1->Directory(), u"R:\\Eins");
    // Eins holds 9000 bytes; after Tief goes, 3000 + 700 + 100 = 3800.
    EXPECT_EQ(page->TreemapView().Layout().Rects[0].Size, 9000);
    page->AskDelete = [](std::u16string_view, std::u16string_view, uint32_t) {
        return platform::kIdYes;
    };
    Select(page, ListedRow(page, u"R:\\Eins\\Tief"));
    page->PopUp_Delete->OnClick(page->PopUp_Delete);
    Pump(100);
    ASSERT_FALSE(Exists(u"R:\\Eins\\Tief"));
    const auto& view = page->TreemapView();
    ASSERT_FALSE(view.Layout().Rects.empty());
    EXPECT_EQ(view.Layout().Rects[0].Size, 3800);
    EXPECT_EQ(view.Folder(), page->Orvella->FindRootNodeForDir(u"R:\\Eins"));
    // No rectangle may stand for the deleted folder.
    for (const auto& r : view.Layout().Rects) {
        EXPECT_NE(page->FullTree().FullPath(r.Item), u"R:\\Eins\\Tief");
    }
    CentreOf(page, u"R:\\Eins\\b.ZIP", false);
}

// The warning as the program shows it, pictured with the page behind it and then answered.
std::function<void()> g_warningShown;
// Polls until the warning dialog shows and only then kills its timer. The redraw makes the picture
// current, the callback takes it, and Enter answers the dialog.
void CALLBACK ShootWarning(HWND, UINT, UINT_PTR id, DWORD) {
    TForm_YesNo* dialog = CurrentYesNoDialog();
    if (dialog == nullptr || !IsWindowVisible(dialog->Handle())) return;
    KillTimer(nullptr, id);
    RedrawWindow(dialog->Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    if (g_warningShown) g_warningShown();
    PostMessageW(dialog->Handle(), WM_KEYDOWN, VK_RETURN, 1);
}

TEST_F(AnalysisPageTest, AnIncompleteAnalysisWarnsAndSaysSoUntilACompleteOne) {
    TForm_ORV* page = AnalysedPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(warnings.empty());
    const std::u16string& doneText = lang::Msg(u"MESSAGEHTML_ORV_STATUS_DONE");
    const std::u16string& incompleteText = lang::Msg(u"MESSAGEHTML_ORV_STATUS_INCOMPLETE");
    const auto statusIs = [&](const std::u16string& text) {
        // Only the text before the %1 placeholder is compared; without a placeholder, find gives
        // npos and the whole text is used.
        return Status(page).starts_with(text.substr(0, text.find(u"%1")));
    };
    EXPECT_TRUE(statusIs(doneText)) << Utf16ToUtf8(Status(page));
    if (std::getenv("ORVELLA_SHOT_DIR") != nullptr) {
        // Only with a folder for pictures: the warning is still recorded, but also shown for real
        // and pictured before the timer answers it.
        form->Services.Show_Warning = [this](std::u16string_view text) {
            warnings.emplace_back(text);
            g_warningShown = [this] { Shot("page-incomplete-warning"); };
            SetTimer(nullptr, 0, 1000, ShootWarning);
            app::Show_Warning(text);
            g_warningShown = nullptr;
        };
    }

    // Room for a few rows of the twelve: the tree runs out of memory halfway.
    auto& full = page->FullTree();
    full.SetAllocationLimit(300);
    page->PellButton_Analyse->Click();
    ASSERT_TRUE(PumpUntil([page] { return AnalysisDone(page); }, 30000));
    Pump(100);
    EXPECT_TRUE(page->Orvella->Incomplete);
    EXPECT_EQ(warnings, std::vector<std::u16string>{lang::Msg(u"MESSAGE_ORV_SCAN_INCOMPLETE")});
    EXPECT_TRUE(statusIs(incompleteText)) << Utf16ToUtf8(Status(page));
    // What is shown adds up: the root's totals are those of the rows read, the status gives
    // them, and the listed rows sum to the root's size.
    const NodeId root = full.GetFirst();
    uint32_t files = 0;
    int64_t bytes = 0;
    // Walks every node of the tree and adds up the files that were read.
    for (NodeId n = root; n != kNoNode; n = full.GetNext(n)) {
        if (full.IsFolder(n)) continue;
        ++files;
        bytes += full.Size(n);
    }
    EXPECT_GT(full.NodeCount(), 1u);
    // Fewer than the drive's 8 files made it into the tree.
    EXPECT_LT(files, 8u);
    EXPECT_EQ(page->Orvella->TotalFiles, files);
    EXPECT_EQ(page->Orvella->TotalSize, bytes);
    EXPECT_EQ(full.Files(root), files);
    EXPECT_EQ(full.Size(root), bytes);
    int64_t listed = 0;
    for (const Row& r : Listed(page)) listed += r.size;
    EXPECT_EQ(listed, bytes);
    // The count stands between spaces, as in " 8 von 8 ".
    const std::u16string counts = u" " + ToDecimalUnsigned(files) + u" ";
    EXPECT_NE(Status(page).find(counts), std::u16string::npos) << Utf16ToUtf8(Status(page));
    EXPECT_NE(Status(page).find(analysis::StatusSizeText(bytes)), std::u16string::npos);
    Shot("page-incomplete");

    // With memory enough the next analysis is complete, without a warning or a stale status.
    full.SetAllocationLimit(0);
    page->PellButton_Analyse->Click();
    ASSERT_TRUE(PumpUntil([page] { return AnalysisDone(page); }, 30000));
    Pump(100);
    EXPECT_FALSE(page->Orvella->Incomplete);
    // Still the one warning of the incomplete scan: a complete one adds none.
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(statusIs(doneText)) << Utf16ToUtf8(Status(page));
    EXPECT_EQ(page->Orvella->TotalFiles, 8u);
    EXPECT_EQ(page->Orvella->TotalSize, 10070);
    warnings.clear();
}

// The first show lists only drives that can be analysed: A:, network, optical and RAM drives
// and a drive without a medium are left out, whatever else they are.
TEST_F(AnalysisPageTest, FirstShowListsOnlyDrivesThatCanBeAnalysed) {
    // Bit 0 is A:, so bit(u'W') is bit 22.
    constexpr auto bit = [](char16_t l) { return 1u << (l - u'A'); };
    // W: is fixed and, through the fake total size, has a medium; A: is removable yet left out
    // anyway, and X: is removable without a medium.
    fixture.types = {{u'A', platform::kDriveRemovable}, {u'M', platform::kDriveRamDisk},
                     {u'N', platform::kDriveRemote},    {u'O', platform::kDriveCdRom},
                     {u'W', platform::kDriveFixed},     {u'X', platform::kDriveRemovable}};
    fixture.noMedium = {u'X'};
    int dialogs = 0;
    SetDriveDialogShownHook([&dialogs](HWND d) {
        ++dialogs;
        PostMessageW(d, WM_CLOSE, 0, 0);
    });
    TForm_ORV* page =
        ShowPage(bit(u'A') | bit(u'M') | bit(u'N') | bit(u'O') | kDriveR | bit(u'W') | bit(u'X'),
                 {u"-IDLE"});
    ASSERT_NE(page, nullptr);
    std::u16string listed;
    for (int i = 0; i < page->DriveComboBoxEx1->Count(); ++i)
        listed += page->DriveComboBoxEx1->Entry(i).Letter;
    EXPECT_EQ(Utf16ToUtf8(listed), "RW");
    EXPECT_EQ(page->DriveComboBoxEx1->Drive(), u'R');
    for (const char16_t l : std::u16string_view(u"AMNOX")) {
        // One debug line must name each drive that was left out.
        const std::u16string line = u"KT16: drive not listed: " + std::u16string(1, l) + u":\\";
        EXPECT_NE(std::find(fixture.lines.begin(), fixture.lines.end(), line), fixture.lines.end())
            << Utf16ToUtf8(line);
    }
    EXPECT_EQ(dialogs, 0);
}

// A drive that loses its medium after the first show is refused with a warning when chosen,
// and the previous state stays: nothing is scanned.
TEST_F(AnalysisPageTest, AChosenDriveWithoutAMediumIsWarnedAboutAndNotScanned) {
    TForm_ORV* page = ShowPage(kDriveR, {u"-IDLE"});
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->DriveComboBoxEx1->Count(), 1);
    Pump(300);  // the start-up timer has run and started nothing
    // R: loses its medium only now, after it was listed.
    fixture.noMedium = {u'R'};
    page->PellButton_Analyse->Click();
    Pump(100);
    // The warning comes through the form's Show_Warning hook, and the empty state stays.
    EXPECT_EQ(warnings, std::vector<std::u16string>{lang::Msg(u"MESSAGE_ORV_NO_MEDIA_IN_DRIVE")});
    EXPECT_EQ(page->FullTree().GetFirst(), kNoNode);
    EXPECT_TRUE(page->PellButton_Analyse->Enabled());
    EXPECT_TRUE(Shown(page->Panel_NothingDoneYet->Handle()));
    warnings.clear();
}

// ---- The keys of the result list ----

// Opens nothing, records what would have been opened; everything else is the real shell's.
class RecordingShell final : public platform::Shell {
  public:
    // Every call but Open goes to the real shell.
    explicit RecordingShell(platform::Shell& real) : real_(real) {}
    platform::IconHandle AssociatedSmallIcon(std::u16string_view path) override {
        return real_.AssociatedSmallIcon(path);
    }
    platform::IconHandle FileTypeSmallIcon(std::u16string_view extension) override {
        return real_.FileTypeSmallIcon(extension);
    }
    void ReleaseIcon(platform::IconHandle icon) override { real_.ReleaseIcon(icon); }
    // Records the path and reports success without opening anything.
    bool Open(std::u16string_view path) override {
        opened.emplace_back(path);
        return true;
    }
    bool MoveToRecycleBin(std::u16string_view path, platform::WindowHandle owner,
                          bool& cancelled) override {
        return real_.MoveToRecycleBin(path, owner, cancelled);
    }
    std::vector<std::u16string> opened;

  private:
    platform::Shell& real_;
};

// Bit flags, combined with |.
enum Mods : unsigned { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 4 };

// What the popup menu showed when a key opened it.
struct MenuSeen {
    bool open = false;
    RECT rect{};
    std::vector<std::wstring> texts;
};

class ListKeysTest : public AnalysisPageTest {
  protected:
    // Installed after the base SetUp, removed before its TearDown.
    void SetUp() override {
        AnalysisPageTest::SetUp();
        platform::SetShell(&shell);
    }
    void TearDown() override {
        platform::SetShell(nullptr);
        // MakeDrive clears only Eins and Zwei; a neu.txt left at the root would change later
        // tests' totals.
        DeleteFileW(L"R:\\neu.txt");
        AnalysisPageTest::TearDown();
    }

    // A key pressed and released in window, with the modifiers held meanwhile, as the system
    // sends it: Alt and F10 come as system keys.
    static void Press(HWND window, UINT vk, unsigned mods = kNone) {
        // The thread's keyboard state is set so that the handlers see the modifiers as held; 0x80
        // marks a key as down. It is restored after the key.
        BYTE before[256];
        GetKeyboardState(before);
        BYTE held[256];
        std::copy(std::begin(before), std::end(before), held);
        held[VK_SHIFT] = (mods & kShift) ? 0x80 : 0;
        held[VK_CONTROL] = (mods & kCtrl) ? 0x80 : 0;
        held[VK_MENU] = (mods & kAlt) ? 0x80 : 0;
        SetKeyboardState(held);
        // Alt or F10 come as system keys. Bit 29 of lParam marks Alt as held, 1 is the repeat
        // count, and bits 30 and 31 mark a key-up.
        const bool sys = (mods & kAlt) != 0 || vk == VK_F10;
        const LPARAM alt = (mods & kAlt) ? (1 << 29) : 0;
        SendMessageW(window, sys ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 1 | alt);
        // The character the message loop would make of the key.
        wchar_t c = 0;
        // Tab, Enter and Backspace give their own codes as characters. A letter gives a control
        // code with Ctrl (Ctrl+A gives 1), a capital with Shift, otherwise a small letter; with
        // Alt it gives none.
        if (vk == VK_TAB || vk == VK_RETURN || vk == VK_BACK) c = static_cast<wchar_t>(vk);
        if (vk >= 'A' && vk <= 'Z' && !(mods & kAlt)) {
            c = (mods & kCtrl)    ? static_cast<wchar_t>(vk - 'A' + 1)
                : (mods & kShift) ? static_cast<wchar_t>(vk)
                                  : static_cast<wchar_t>(vk - 'A' + 'a');
        }
        if (c != 0) SendMessageW(window, WM_CHAR, c, 1 | alt);
        SendMessageW(window, sys ? WM_SYSKEYUP : WM_KEYUP, vk, 1 | alt | (3u << 30));
        SetKeyboardState(before);
        Pump(30);
    }
    // Only the character, with no key messages around it.
    static void Type(HWND window, char16_t c) { SendMessageW(window, WM_CHAR, c, 1); }
    static HWND Grid(TForm_ORV* page) { return page->VirtualDrawTree_ORV_KT16->Handle(); }

    static std::vector<std::u16string> SelectedPaths(TForm_ORV* page) {
        std::vector<std::u16string> out;
        for (NodeId n : page->VirtualDrawTree_ORV_KT16->SelectedNodes()) {
            out.push_back(page->VisibleTree().FullPath(n));
        }
        return out;
    }
    static void SelectPaths(TForm_ORV* page, std::initializer_list<std::u16string_view> paths) {
        page->VirtualDrawTree_ORV_KT16->ClearSelection();
        for (auto path : paths) {
            const NodeId n = ListedRow(page, path);
            ASSERT_NE(n, kNoNode) << Utf16ToUtf8(path);
            page->VirtualDrawTree_ORV_KT16->SetSelected(n, true);
        }
    }

    // Presses a key that may open the popup menu; the menu, if it opens, is looked at and
    // closed from a timer inside its own message loop.
    MenuSeen PressForMenu(HWND window, UINT vk, unsigned mods, const char* shot = nullptr) {
        // The timer callback must convert to a plain TIMERPROC, so it can capture nothing; these
        // statics carry the result and the picture action to it.
        static MenuSeen* seen = nullptr;
        static std::function<void()> onOpen;
        MenuSeen result;
        seen = &result;
        onOpen = [this, shot] {
            if (shot != nullptr) Shot(shot);
        };
        const UINT_PTR timer = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {
            // "#32768" is the system's class name for popup menu windows.
            const HWND menu = FindWindowW(L"#32768", nullptr);
            if (seen == nullptr || menu == nullptr || !IsWindowVisible(menu)) return;
            seen->open = true;
            GetWindowRect(menu, &seen->rect);
            // The menu window hands out the menu it shows.
            const auto hmenu = reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0));
            for (int i = 0; hmenu != nullptr && i < GetMenuItemCount(hmenu); ++i) {
                wchar_t text[200] = {};
                GetMenuStringW(hmenu, static_cast<UINT>(i), text, 200, MF_BYPOSITION);
                seen->texts.emplace_back(text);
            }
            // Once: a picture taken now pumps messages, this timer's among them.
            seen = nullptr;
            if (onOpen) onOpen();
            // Closes the menu and ends its loop, so Press returns.
            EndMenu();
        });
        Press(window, vk, mods);
        // Time for the timer to fire inside the menu's loop.
        Pump(300);
        KillTimer(nullptr, timer);
        // Cleared, so a tick that comes later cannot write into a result that no longer exists.
        seen = nullptr;
        onOpen = nullptr;
        return result;
    }

    // Wraps the default shell, so only opening is held back.
    RecordingShell shell{platform::DefaultShell()};
};

TEST_F(ListKeysTest, EnterOpensAndBackspaceAndAltUpGoToTheParent) {
    TForm_ORV* page = AnalysedPage();
    ASSERT_NE(page, nullptr);
    struct Step {
        const char* what;
        std::u16string select;  // empty: nothing selected
        UINT key;
        unsigned mods;
        std::u16string directory;  // afterwards
        std::u16string opened;     // by the shell, empty: nothing
        std::u16string selected;   // afterwards, empty: nothing
    };
    // The steps run in order, each from where the last left the page: down into Eins and Tief,
    // c.zip opened by the shell, then up to Eins and to the root, each time with the folder just
    // left selected.
    const Step steps[] = {
        {"Enter on a folder opens it", u"R:\\Eins", VK_RETURN, kNone, u"R:\\Eins", u"", u""},
        {"Enter on a subfolder", u"R:\\Eins\\Tief", VK_RETURN, kNone, u"R:\\Eins\\Tief", u"", u""},
        {"Enter on a file opens the file", u"R:\\Eins\\Tief\\c.zip", VK_RETURN, kNone,
         u"R:\\Eins\\Tief", u"R:\\Eins\\Tief\\c.zip", u"R:\\Eins\\Tief\\c.zip"},
        {"Enter with nothing selected does nothing", u"", VK_RETURN, kNone, u"R:\\Eins\\Tief", u"",
         u""},
        {"Backspace goes up, on the folder it left", u"", VK_BACK, kNone, u"R:\\Eins", u"",
         u"R:\\Eins\\Tief"},
        {"so does Alt+Up", u"", VK_UP, kAlt, u"R:\\", u"", u"R:\\Eins"},
        {"Backspace at the root does nothing", u"R:\\a.zip", VK_BACK, kNone, u"R:\\", u"",
         u"R:\\a.zip"},
        {"Alt+Up at the root neither", u"R:\\a.zip", VK_UP, kAlt, u"R:\\", u"", u"R:\\a.zip"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // An empty select keeps the selection the last step left, except before Enter, where the
        // selection is cleared.
        if (s.select.empty()) {
            if (s.key == VK_RETURN) page->VirtualDrawTree_ORV_KT16->ClearSelection();
        } else {
            SelectPaths(page, {s.select});
        }
        shell.opened.clear();
        Press(Grid(page), s.key, s.mods);
        EXPECT_EQ(page->JvDirectoryListBox1->Directory(), s.directory);
        EXPECT_EQ(shell.opened, s.opened.empty() ? std::vector<std::u16string>{}
                                                 : std::vector<std::u16string>{s.opened});
        EXPECT_EQ(SelectedPaths(page), s.selected.empty()
                                           ? std::vector<std::u16string>{}
                                           : std::vector<std::u16string>{s.selected});
    }
    // Back at the root: its four rows.
    EXPECT_EQ(Listed(page).size(), 4u);

    // In the file-formats view Enter on a group opens nothing, and Backspace, with no folder
    // list to go up in, does nothing either.
    page->JvDirectoryListBox1->SetDirectory(u"R:\\Eins");
    Pump(50);
    page->PellButton_Formats->Click();
    ASSERT_TRUE(PumpUntil([page] { return !page->ProgressBar_Auswertung->Visible(); }, 10000));
    Select(page, page->VisibleTree().GetFirst());
    shell.opened.clear();
    Press(Grid(page), VK_RETURN);
    Press(Grid(page), VK_BACK);
    EXPECT_TRUE(shell.opened.empty());
    // The formats view is still shown, and the folder is still Eins.
    EXPECT_FALSE(page->PellButton_Formats->Enabled());
    EXPECT_EQ(page->JvDirectoryListBox1->Directory(), u"R:\\Eins");
}

TEST_F(ListKeysTest, DeleteAsksAboutTheSelectedRowsUnlessAGroupRowIsFirst) {
    TForm_ORV* page = AnalysedPage();
    ASSERT_NE(page, nullptr);
    int asked = 0;
    page->AskDelete = [&asked](std::u16string_view text, std::u16string_view, uint32_t) {
        ++asked;
        EXPECT_EQ(text, lang::Msg(u"MESSAGE_ORV_DELETE_ASK_SURE"));
        return platform::kIdYes;
    };
    // Shift+Delete is not this key: nothing is asked.
    SelectPaths(page, {u"R:\\readme.txt"});
    Press(Grid(page), VK_DELETE, kShift);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(Exists(u"R:\\readme.txt"));
    // Delete asks, and the answer Yes recycles the selected rows.
    SelectPaths(page, {u"R:\\readme.txt", u"R:\\Zwei"});
    Press(Grid(page), VK_DELETE);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(Exists(u"R:\\readme.txt"));
    EXPECT_FALSE(Exists(u"R:\\Zwei"));
    EXPECT_EQ(ListedRow(page, u"R:\\readme.txt"), kNoNode);
    EXPECT_EQ(ListedRow(page, u"R:\\Zwei"), kNoNode);
    // A group row first: nothing is asked and nothing goes.
    page->PellButton_Formats->Click();
    ASSERT_TRUE(PumpUntil([page] { return !page->ProgressBar_Auswertung->Visible(); }, 10000));
    // Every group row is selected, so the first selected row is a group row.
    page->VirtualDrawTree_ORV_KT16->SelectAll();
    Press(Grid(page), VK_DELETE);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(Exists(u"R:\\a.zip"));
}

TEST_F(ListKeysTest, CtrlASelectsEveryRowAndF5AnalysesAgain) {
    TForm_ORV* page = AnalysedPage();
    ASSERT_NE(page, nullptr);
    SelectPaths(page, {u"R:\\a.zip"});
    Press(Grid(page), 'A');  // a letter alone is typed: it finds a.zip, alone
    EXPECT_EQ(SelectedPaths(page), std::vector<std::u16string>{u"R:\\a.zip"});
    Press(Grid(page), 'A', kCtrl);
    // All four top-level rows.
    EXPECT_EQ(page->VirtualDrawTree_ORV_KT16->SelectedCount(), 4u);

    // A file made after the analysis is listed after F5, and the list has the focus again.
    WriteFixtureFile(u"R:\\neu.txt", 10);
    ASSERT_EQ(ListedRow(page, u"R:\\neu.txt"), kNoNode);
    // The list must have the focus before F5, so the check at the end shows that it gets it back.
    SetForegroundWindow(form->Handle());
    SetFocus(Grid(page));
    Press(Grid(page), VK_F5);
    // Waits for neu.txt too: AnalysisDone already holds for the old tree before the new scan
    // begins.
    ASSERT_TRUE(PumpUntil(
        [page] { return AnalysisDone(page) && ListedRow(page, u"R:\\neu.txt") != kNoNode; },
        30000));
    // The 8 files of the fixture and neu.txt.
    EXPECT_EQ(page->Orvella->TotalFiles, 9u);
    EXPECT_EQ(GetFocus(), Grid(page));
}

TEST_F(ListKeysTest, TheMenuKeysOpenThePopupAtTheFirstSelectedRowWithItsKeys) {
    // The mouse is far from the list: the menu must not open there.
    SetCursorPos(1200, 1000);
    struct Language {
        const char* file;  // null: the built-in German texts
        std::wstring openFile, enter, del;
    };
    const Language languages[] = {
        {nullptr, L"Datei \u00F6ffnen", L"Eingabe", L"Entf"},
        {"en-us", L"Open file", L"Enter", L"Del"},
    };
    for (const Language& l : languages) {
        SCOPED_TRACE(l.file != nullptr ? l.file : "built-in");
        if (l.file != nullptr) {
            // Loads the English file into the catalogue.
            std::u16string folder = u"" ORVELLA_DATA_DIR "/Translation";
            for (char16_t& ch : folder) ch = ch == u'/' ? u'\\' : ch;
            lang::LOAD_INTERNAL_ONLY(folder, Utf8ToUtf16(l.file));
        }
        TForm_ORV* page = AnalysedPage();
        ASSERT_NE(page, nullptr);
        auto& grid = *page->VirtualDrawTree_ORV_KT16;
        struct Case {
            const char* what;
            UINT key;
            unsigned mods;
        };
        const Case cases[] = {
            {"Shift+F10", VK_F10, kShift},
            {"the context-menu key", VK_APPS, kNone},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Two rows selected; the first of them in list order is where the menu opens.
            SelectPaths(page, {u"R:\\readme.txt", u"R:\\a.zip"});
            // The rows come as Eins, Zwei, a.zip, readme.txt, so the first selected row in list
            // order is a.zip, though readme.txt was selected first.
            const long row = grid.RowIndexOf(grid.GetFirstSelected());
            ASSERT_GE(row, 0);
            // The row's first 40 pixels in client coordinates, mapped to the screen; the menu's
            // top-left corner must fall inside them.
            RECT rowRect{0,
                         grid.HeaderHeight() + static_cast<int>(row) * grid.DefaultNodeHeight() -
                             grid.OffsetY(),
                         40, 0};
            rowRect.bottom = rowRect.top + grid.DefaultNodeHeight();
            MapWindowPoints(grid.Handle(), nullptr, reinterpret_cast<POINT*>(&rowRect), 2);
            // Only the Shift+F10 case is pictured, once for each language.
            const char* shot = c.key != VK_F10     ? nullptr
                               : l.file != nullptr ? "page-menu-keys-en"
                                                   : "page-menu-keys";
            const MenuSeen seen = PressForMenu(Grid(page), c.key, c.mods, shot);
            ASSERT_TRUE(seen.open);
            EXPECT_GE(seen.rect.left, rowRect.left);
            EXPECT_LE(seen.rect.left, rowRect.right);
            EXPECT_GE(seen.rect.top, rowRect.top);
            EXPECT_LE(seen.rect.top, rowRect.bottom);
            // The opening item and the delete item show their keys after a tab.
            ASSERT_EQ(seen.texts.size(), 5u);  // the file-wiper item is hidden
            EXPECT_EQ(seen.texts[0], l.openFile + L"\t" + l.enter);
            EXPECT_EQ(seen.texts[1], W(page->PopUp_ShowFolder->Caption()));
            EXPECT_EQ(seen.texts[2], W(page->PopUp_OpenFolder->Caption()));
            // The item at index 3 is not checked.
            EXPECT_EQ(seen.texts[4], W(page->PopUp_Delete->Caption()) + L"\t" + l.del);
        }
        form->ChangeModule_Real(&StandInClass(), false);
        Pump(50);
        // Emptied, so the next round starts from a clean catalogue.
        lang::ResetMessageCatalogue();
    }
}

TEST_F(ListKeysTest, TypedLettersJumpToTheRowByNameAndAPauseStartsAnew) {
    TForm_ORV* page = AnalysedPage();
    ASSERT_NE(page, nullptr);
    // Rows: Eins, Zwei, a.zip, readme.txt.
    struct Step {
        uint32_t at;  // the clock, in milliseconds
        char16_t c;
        std::u16string selected;
    };
    // The pause is measured from the last letter: 11799 − 10800 = 999 ms keeps the word going,
    // while 12799 − 11799 = 1000 ms begins a new one.
    const Step steps[] = {
        {10000, u'r', u"R:\\readme.txt"}, {10400, u'e', u"R:\\readme.txt"},  // "re"
        {10800, u'x', u"R:\\readme.txt"},  // "rex" matches nothing: the row stays
        {11799, u'a', u"R:\\readme.txt"},  // "rexa", within a second of the last letter
        {12799, u'e', u"R:\\Eins"},        // after a second's pause a new word begins
        {12900, u'z', u"R:\\Eins"},        // "ez"
        {14000, u'Z', u"R:\\Zwei"},        // case does not matter
        {15000, u'A', u"R:\\a.zip"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.at));
        // The frozen clock gives the page the step's time in milliseconds.
        fixture.clock = s.at;
        Type(Grid(page), s.c);
        EXPECT_EQ(SelectedPaths(page), std::vector<std::u16string>{s.selected});
        EXPECT_EQ(page->VirtualDrawTree_ORV_KT16->FocusedNode(), ListedRow(page, s.selected));
    }
}

TEST_F(ListKeysTest, TabWalksThePlacesOfThePageInTheirVisualOrder) {
    TForm_ORV* page = AnalysedPage();
    ASSERT_NE(page, nullptr);
    const HWND nameBar = page->ComboBox_ORV_NameBalken->Handle();
    const HWND filter = page->ComboBox_ORV_Filter->Handle();
    const HWND folders = page->JvDirectoryListBox1->Handle();
    const HWND list = Grid(page);
    const HWND toggle = page->CheckBox_ORV_Treemap->Handle();
    // The place that has the focus: a box's edit counts as its box.
    const auto focused = [&] {
        const HWND f = GetFocus();
        for (HWND w : {nameBar, filter, folders, list, toggle}) {
            if (f == w || IsChild(w, f)) return w;
        }
        return f;
    };
    struct Case {
        const char* what;
        skin::TPellButton2* view;
        std::vector<HWND> forwards;  // from the list on
    };
    // Structure goes list, toggle, name bar, filter, folder list, list; all files has only the
    // filter besides the list.
    const Case cases[] = {
        {"structure", page->PellButton_Folders, {list, toggle, nameBar, filter, folders, list}},
        {"all files", page->PellButton_Files, {list, filter, list}},
    };
    SetForegroundWindow(form->Handle());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.view->Click();
        Pump(100);
        SetFocus(list);
        ASSERT_EQ(focused(), list);
        for (size_t i = 1; i < c.forwards.size(); ++i) {
            Press(GetFocus(), VK_TAB);
            EXPECT_EQ(focused(), c.forwards[i]) << "Tab " << i;
        }
        // Shift+Tab walks the same places back to the list.
        for (size_t i = c.forwards.size() - 1; i > 0; --i) {
            Press(GetFocus(), VK_TAB, kShift);
            EXPECT_EQ(focused(), c.forwards[i - 1]) << "Shift+Tab " << i;
        }
    }
    // The filter box takes no tab as typed text.
    EXPECT_EQ(page->ComboBox_ORV_Filter->Text(), lang::Msg(u"MESSAGE_ORV_FILTER_ALL"));
}

TEST_F(ListKeysTest, NoKeyDoesAnythingWhileAScanOrAFilterWalkRuns) {
    int dialogs = 0;
    // Enter accepts the drive chosen for the page.
    SetDriveDialogShownHook([&dialogs](HWND d) {
        ++dialogs;
        HWND combo = FindWindowExW(d, nullptr, L"ComboBox", nullptr);
        for (HWND child = GetWindow(d, GW_CHILD); combo == nullptr && child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            combo = FindWindowExW(child, nullptr, L"ComboBox", nullptr);
        }
        if (combo != nullptr) PostMessageW(combo, WM_KEYDOWN, VK_RETURN, 1);
    });
    // With two drives and no argument, the drive dialog shows.
    TForm_ORV* page = ShowPage(kDriveR | kDriveS, {});
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(PumpUntil([page] { return AnalysisDone(page); }, 30000));
    ASSERT_EQ(dialogs, 1);
    // In Tief, Backspace and Alt+Up would each change the folder if a key were handled.
    page->JvDirectoryListBox1->SetDirectory(u"R:\\Eins\\Tief");
    Pump(50);
    int asked = 0;
    // Every question is counted and answered No.
    page->AskDelete = [&asked](std::u16string_view, std::u16string_view, uint32_t) {
        ++asked;
        return platform::kIdNo;
    };
    SetForegroundWindow(form->Handle());
    SetFocus(Grid(page));

    // Every key of the list, pressed while the page pumps messages in the middle of its work;
    // each must leave the page as it was.
    struct Seen {
        int times = 0;
        std::u16string directory;
        bool selectionKept = true;
        int dialogs = 0;
        int asked = 0;
        bool menu = false;
        bool focusKept = true;
    };
    // Presses every key of the list, both menu keys and a letter, then records the state: each
    // must leave folder, selection, focus, dialogs and questions as they were.
    const auto pressAll = [&](Seen& seen) {
        ++seen.times;
        const HWND grid = Grid(page);
        const HWND focus = GetFocus();
        const std::vector<NodeId> selectedBefore = page->VirtualDrawTree_ORV_KT16->SelectedNodes();
        for (auto [key, mods] : std::vector<std::pair<UINT, unsigned>>{{VK_BACK, kNone},
                                                                       {VK_UP, kAlt},
                                                                       {VK_RETURN, kNone},
                                                                       {VK_DELETE, kNone},
                                                                       {'A', kCtrl},
                                                                       {VK_F5, kNone},
                                                                       {VK_TAB, kNone},
                                                                       {VK_TAB, kShift}}) {
            Press(grid, key, mods);
        }
        // With ||, Shift+F10 is pressed only if the context-menu key opened nothing.
        seen.menu =
            PressForMenu(grid, VK_APPS, kNone).open || PressForMenu(grid, VK_F10, kShift).open;
        Type(grid, u't');
        seen.directory = page->JvDirectoryListBox1->Directory();
        seen.selectionKept = page->VirtualDrawTree_ORV_KT16->SelectedNodes() == selectedBefore;
        seen.dialogs = dialogs;
        seen.asked = asked;
        seen.focusKept = GetFocus() == focus;
    };

    // In the middle of a scan: the full tree is being filled anew.
    Seen scan;
    // Runs inside the page's own pumping during the scan: once the progress bar shows and the full
    // tree is empty, being filled anew. The times check makes it run only once.
    fixture.onPump = [&] {
        if (scan.times == 0 && page->ProgressBar1->Visible() &&
            page->FullTree().GetFirst() == kNoNode) {
            pressAll(scan);
        }
    };
    // With two drives, F5 asks for the drive again; the hook answers Enter.
    Press(Grid(page), VK_F5);
    ASSERT_TRUE(PumpUntil([page] { return AnalysisDone(page); }, 30000));
    fixture.onPump = nullptr;
    EXPECT_EQ(dialogs, 2) << "F5 before the scan asks for the drive; during it, nothing";
    ASSERT_EQ(scan.times, 1);
    EXPECT_EQ(scan.directory, u"R:\\Eins\\Tief");
    EXPECT_TRUE(scan.selectionKept);
    EXPECT_EQ(scan.dialogs, 2);
    EXPECT_EQ(scan.asked, 0);
    EXPECT_FALSE(scan.menu);
    EXPECT_TRUE(scan.focusKept);

    // A filter run: as it begins, with the folder's rows still listed, and inside its walk.
    page->Views().PumpEveryRows = 1;
    page->Views().PumpIntervalMs = 0;
    struct WalkCase {
        const char* what;
        std::function<bool()> now;
        std::u16string filter;
        size_t listed;  // afterwards
    };
    const std::u16string filtering = lang::Msg(u"MESSAGEHTML_ORV_STATUS_FILTERING");
    // Two moments: the status already says filtering but the views are not busy yet; and while the
    // walk is busy. In Eins, *.ZIP leaves b.ZIP and c.zip listed, mp3 leaves lied.mp3.
    const WalkCase walks[] = {
        {"as it begins", [&] { return Status(page) == filtering && !page->Views().Busy(); },
         u"*.ZIP", 2},
        {"inside the walk", [&] { return page->Views().Busy(); }, u"mp3", 1},
    };
    for (const WalkCase& c : walks) {
        SCOPED_TRACE(c.what);
        // The first item of the filter box and its change handler start each case unfiltered.
        page->ComboBox_ORV_Filter->SetItemIndex(0);
        page->Views().ComboBox_ORV_FilterChange();
        // Back in Eins, where the Tief row to select is listed.
        page->JvDirectoryListBox1->SetDirectory(u"R:\\Eins");
        Pump(50);
        SelectPaths(page, {u"R:\\Eins\\Tief"});
        SetFocus(Grid(page));
        Seen walk;
        fixture.onPump = [&] {
            if (walk.times == 0 && c.now()) pressAll(walk);
        };
        TypeFilter(page, c.filter);
        ASSERT_TRUE(PumpUntil([page] { return !page->ProgressBar_Auswertung->Visible(); }, 10000));
        fixture.onPump = nullptr;
        ASSERT_EQ(walk.times, 1);
        EXPECT_EQ(walk.directory, u"R:\\Eins");
        EXPECT_TRUE(walk.selectionKept);
        EXPECT_EQ(walk.dialogs, 2);
        EXPECT_EQ(walk.asked, 0);
        EXPECT_FALSE(walk.menu);
        EXPECT_TRUE(walk.focusKept);
        EXPECT_EQ(Listed(page).size(), c.listed) << "the filter did its work all the same";
    }
}

}  // namespace
}  // namespace orv::app
