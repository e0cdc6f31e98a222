// Deleting rows through Wine's shell: what went to the recycle bin leaves the trees, a file
// held open without sharing stays listed with its size, and the totals follow the disk.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "ShellDialogAnswerer.h"
#include "analysis/ItemActions.h"
#include "analysis/ResultViews.h"
#include "analysis/nogui_Orvella.h"
#include "core/Text.h"
#include "platform/Files.h"
#include "platform/SystemForwarder.h"
#include "platform/win32/WinText.h"

namespace orv::analysis {
namespace {

namespace win32 = platform::win32;

// The engine finds no library beside the test; its message must not wait for a click.
class QuietSystem : public platform::SystemForwarder {
  public:
    // Answers OK at once, so a message from the engine never waits for a click.
    int MessageBox(platform::WindowHandle, std::u16string_view, std::u16string_view,
                   uint32_t) override {
        return platform::kIdOk;
    }
    // Debug lines are collected here instead of being printed; the test never checks them.
    void DebugOutput(std::u16string_view line) override { lines.emplace_back(line); }
    std::vector<std::u16string> lines;
};

// Every hook does nothing except folder selection, which forwards the stored directory to views;
// views must be set before SetFolderListDirectory is called.
class Page final : public TResultPageHooks {
  public:
    TResultViews* views = nullptr;
    std::u16string directory;
    void ProcessMessages() override {}
    void SetStatus(std::u16string_view) override {}
    void SetProgressVisible(bool) override {}
    void SetProgressMax(int) override {}
    void SetProgressPosition(int) override {}
    TViewKind CurrentView() override { return TViewKind::Structure; }
    void SetViewButtons(const TViewLayout&) override {}
    void SetBoxesVisible(const TViewLayout&) override {}
    void SetFolderListVisible(bool) override {}
    void RunFolderSelection() override { views->JvDirectoryListBox1Change(directory); }
    // Stores the folder and runs the selection at once, as if the user had picked it in the folder
    // list.
    void SetFolderListDirectory(std::u16string_view dir) override {
        directory.assign(dir);
        RunFolderSelection();
    }
    void RunResize() override {}
    void RepaintRightPanel() override {}
    bool RightPanelVisible() override { return true; }
    std::u16string FilterBoxText() override { return {}; }
    void SelectFirstFilterItem() override {}
    int NameBarIndex() override { return 0; }
    TFormatSettings FormatSettings() override { return DefaultFormatSettings(); }
};

// Creates or overwrites the file with `bytes` copies of 'x', opened with no sharing; a failed
// ASSERT_NE only returns from this helper, so the test itself goes on.
void WriteFile(const std::u16string& path, DWORD bytes) {
    HANDLE h = CreateFileW(win32::Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    const std::string data(bytes, 'x');
    DWORD written = 0;
    ::WriteFile(h, data.data(), bytes, &written, nullptr);
    CloseHandle(h);
}

class DeleteUnderWine : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::SetSystem(&system_);
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        // The process id in the name keeps runs in separate processes out of each other's folders.
        folder_ = win32::FromWide(temp) + u"orvella_views_" + ToDecimal(GetCurrentProcessId());
        CreateDirectoryW(win32::Wide(folder_).c_str(), nullptr);
        // The subfolder must exist before c.txt is written into it.
        CreateDirectoryW(win32::Wide(In(u"sub")).c_str(), nullptr);
        // Sizes 100, 1 and 3 add up to the 104 checked in the test.
        WriteFile(In(u"a.txt"), 100);
        WriteFile(In(u"held.txt"), 1);
        WriteFile(In(u"sub\\c.txt"), 3);
    }
    void TearDown() override {
        // The held handle is closed first, since a file opened without sharing can't be deleted
        // while it is open; delete failures for files already gone are ignored.
        if (held_ != INVALID_HANDLE_VALUE) CloseHandle(held_);
        for (const auto& name : {u"a.txt", u"held.txt", u"sub\\c.txt"}) {
            DeleteFileW(win32::Wide(In(name)).c_str());
        }
        RemoveDirectoryW(win32::Wide(In(u"sub")).c_str());
        RemoveDirectoryW(win32::Wide(folder_).c_str());
        platform::SetSystem(nullptr);
    }
    std::u16string In(std::u16string_view name) const {
        return folder_ + u"\\" + std::u16string(name);
    }

    QuietSystem system_;
    std::u16string folder_;
    HANDLE held_ = INVALID_HANDLE_VALUE;
};

TEST_F(DeleteUnderWine, OnlyWhatWentToTheRecycleBinLeavesTheTrees) {
    ResultTree full;
    // The top node carries the whole folder path, so FullPath of a child gives its real path on
    // disk.
    const NodeId top = full.AddNamedChild(kNoNode, folder_, true, 0);
    full.AddNamedChild(top, u"a.txt", false, 100);
    full.AddNamedChild(top, u"held.txt", false, 1);
    const NodeId sub = full.AddNamedChild(top, u"sub", true, 0);
    full.AddNamedChild(sub, u"c.txt", false, 3);
    TOrvella engine(&full);
    TOrvella::CountDirsInTree(full, top);
    TOrvella::CountFilesInTree(full, top);
    // 100 + 1 + 3 = 104, matching the files written in SetUp.
    engine.TotalSize = TOrvella::CountSizeInTree(full, top);
    engine.TotalFiles = 3;
    ASSERT_EQ(engine.TotalSize, 104);

    ResultTree shown;
    toolkit::TVirtualDrawTree grid;
    // Six columns, so sort column 4 exists.
    for (int c = 0; c < 6; ++c) grid.AddColumn(u"c", 80);
    grid.SetSortColumn(4);
    grid.SetTree(&shown);
    grid.OnMakeSortKeys = [&](toolkit::TVirtualDrawTree& g, int column) {
        return engine.DefaultEvent_MakeSortKeys(*g.Tree(), column);
    };
    Page page;
    TResultViews views(engine, grid, page);
    page.views = &views;
    page.SetFolderListDirectory(folder_);
    // The three rows are the folder's direct children: a.txt, held.txt and sub.
    ASSERT_EQ(shown.NodeCount(), 3u);

    EXPECT_TRUE(platform::Fs().PathExists(folder_));
    EXPECT_TRUE(platform::Fs().PathExists(In(u"sub")));
    EXPECT_TRUE(platform::Fs().PathExists(In(u"a.txt")));
    EXPECT_FALSE(platform::Fs().PathExists(In(u"missing.txt")));

    // Smallest, so last in the list: a No of the user stops what comes after it.
    held_ = CreateFileW(win32::Wide(In(u"held.txt")).c_str(), GENERIC_READ, 0, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held_, INVALID_HANDLE_VALUE);
    // All three rows are selected; held.txt is 1 byte, so it sorts last.
    grid.SelectAll();
    TDeleteResult r;
    std::vector<std::wstring> asked;
    {
        // The trash cannot take the held file; asked whether to delete it for good, No.
        orv::testing::TShellDialogAnswerer answerer(IDNO);
        // The program's own confirmation is always answered Yes, so only the shell's question can
        // stop anything.
        r = PopUp_DeleteClick(views, [](auto, auto, auto) { return platform::kIdYes; });
        asked = answerer.Texts();
    }
    EXPECT_EQ(asked.size(), 1u);
    // a.txt and sub (holding c.txt) went to the recycle bin; held.txt was refused and then kept by
    // the No.
    EXPECT_EQ(r.Moved, 2u);
    EXPECT_EQ(r.Kept, 1u);
    EXPECT_EQ(r.KeptPaths, std::vector<std::u16string>{In(u"held.txt")});
    EXPECT_FALSE(platform::Fs().PathExists(In(u"a.txt")));
    EXPECT_FALSE(platform::Fs().PathExists(In(u"sub")));
    EXPECT_TRUE(platform::Fs().PathExists(In(u"held.txt")));

    // Left are the top node and held.txt.
    ASSERT_EQ(full.NodeCount(), 2u);
    EXPECT_EQ(full.FullPath(full.FirstChild(top)), In(u"held.txt"));
    // 104 - 100 - 3 = 1, the size of held.txt alone.
    EXPECT_EQ(engine.TotalSize, 1);
    EXPECT_EQ(full.Files(top), 1u);
    EXPECT_EQ(full.Folders(top), 0u);
    // 3 files before, minus a.txt and c.txt.
    EXPECT_EQ(engine.TotalFiles, 1u);
    ASSERT_EQ(shown.NodeCount(), 1u);
    EXPECT_EQ(shown.FullPath(shown.GetFirst()), In(u"held.txt"));
    EXPECT_EQ(shown.Size(shown.GetFirst()), 1);
    // Detaches the grid from shown, so the grid keeps no pointer to the tree once the test ends.
    grid.SetTree(nullptr);
}

}  // namespace
}  // namespace orv::analysis
