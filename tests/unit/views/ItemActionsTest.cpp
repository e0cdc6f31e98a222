// The popup menu of the result list: enabling, what each item opens, and deleting rows whose
// paths went to the recycle bin (a fake shell and file system stand in).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

#include "ViewsFixture.h"
#include "analysis/ItemActions.h"
#include "platform/Files.h"
#include "platform/Shell.h"

namespace orv::analysis {
namespace {

using testing::ViewsTest;
using Paths = std::vector<std::u16string>;

// Stands in for the platform shell: it records every open and recycle call, and a recycle succeeds
// unless its path is in cancels or refuses.
class FakeShell final : public platform::Shell {
  public:
    Paths opened;
    Paths recycled;  // every path asked for, moved or not
    std::vector<platform::WindowHandle> owners;
    std::set<std::u16string> refuses;
    std::set<std::u16string> cancels;  // the user says No to these (or stops the progress)
    // Points at FakeFiles::existing once SetUp runs, so a successful move also makes the path
    // vanish from the fake disk; MoveToRecycleBin dereferences it, so it must be set before any
    // delete.
    std::set<std::u16string>* existing = nullptr;

    platform::IconHandle AssociatedSmallIcon(std::u16string_view) override { return nullptr; }
    platform::IconHandle FileTypeSmallIcon(std::u16string_view) override { return nullptr; }
    void ReleaseIcon(platform::IconHandle) override {}
    bool Open(std::u16string_view path) override {
        opened.emplace_back(path);
        return true;
    }
    bool MoveToRecycleBin(std::u16string_view path, platform::WindowHandle owner,
                          bool& cancelled) override {
        recycled.emplace_back(path);
        owners.push_back(owner);
        // cancelled is set before the refusal check, so a cancelled path reports cancelled and
        // returns false even when it is also in refuses.
        cancelled = cancels.count(std::u16string(path)) != 0;
        if (cancelled || refuses.count(std::u16string(path)) != 0) return false;
        // The path and everything beneath it leave the disk.
        const std::u16string prefix = std::u16string(path) + u"\\";
        for (auto it = existing->begin(); it != existing->end();) {
            // erase returns the next iterator, so the walk stays valid while entries are removed.
            it = (*it == path || it->starts_with(prefix)) ? existing->erase(it) : std::next(it);
        }
        return true;
    }
};

// Stands in for file access: existence comes only from the two sets, no file can be read, and no
// folder lists any files.
class FakeFiles final : public platform::Files {
  public:
    std::set<std::u16string> existing;
    std::set<std::u16string> folders;  // those of existing that are folders
    bool ReadWholeFile(std::u16string_view, std::string& bytes, uint64_t) override {
        bytes.clear();
        return false;
    }
    bool FileExists(std::u16string_view path) override {
        // A path counts as a file only if it exists and is not recorded as a folder; the
        // kind-change test relies on this.
        return PathExists(path) && folders.count(std::u16string(path)) == 0;
    }
    bool PathExists(std::u16string_view path) override {
        return existing.count(std::u16string(path)) != 0;
    }
    std::vector<std::u16string> ListFiles(std::u16string_view, std::u16string_view) override {
        return {};
    }
};

// One entry for each confirmation the delete asks for, kept so tests can check its text, caption
// and button flags.
struct Asked {
    std::u16string text, caption;
    uint32_t flags = 0;
};

class ItemActionsTest : public ViewsTest {
  protected:
    void SetUp() override {
        ViewsTest::SetUp();
        // The fake disk is filled from the full tree that ViewsTest::SetUp left, so at the start
        // every row's path exists.
        FillDisk();
        // Shell and files share one set of existing paths, so whatever the shell moves, the later
        // existence checks no longer see.
        shell.existing = &files.existing;
        platform::SetShell(&shell);
        platform::SetFiles(&files);
    }
    void TearDown() override {
        // The globals are cleared before the fixture's fakes are destroyed, so nothing is left
        // pointing at dead objects.
        platform::SetShell(nullptr);
        platform::SetFiles(nullptr);
        ViewsTest::TearDown();
    }
    // Clears the selection, then selects each path's visible row in the given order; an ASSERT
    // failure here only leaves the helper early.
    void Select(const Paths& paths) {
        grid.ClearSelection();
        for (const auto& p : paths) {
            const NodeId n = VisibleRow(p);
            ASSERT_NE(n, kNoNode) << Utf16ToUtf8(p);
            grid.SetSelected(n, true);
        }
    }
    // The disk holds what the full tree holds.
    void FillDisk() {
        files.existing.clear();
        files.folders.clear();
        for (NodeId n = full.GetFirst(); n != kNoNode; n = full.GetNext(n)) {
            files.existing.insert(full.FullPath(n));
            if (full.IsFolder(n)) files.folders.insert(full.FullPath(n));
        }
    }
    // Runs the menu's delete with a prompt that records every question and always gives back the
    // chosen button id.
    TDeleteResult Delete(int answer, platform::WindowHandle owner = nullptr) {
        return PopUp_DeleteClick(
            views,
            [&](std::u16string_view text, std::u16string_view caption, uint32_t flags) {
                asked.push_back({std::u16string(text), std::u16string(caption), flags});
                return answer;
            },
            owner);
    }
    // Linear search of the full tree by full path; kNoNode means the row is gone, which is how the
    // tests check removal.
    NodeId FullRow(std::u16string_view path) const {
        for (NodeId n = full.GetFirst(); n != kNoNode; n = full.GetNext(n)) {
            if (full.FullPath(n) == path) return n;
        }
        return kNoNode;
    }

    FakeShell shell;
    FakeFiles files;
    std::vector<Asked> asked;
};

// Only the first selected row in list order decides the enabling; the rows after it do not change
// it.
TEST_F(ItemActionsTest, PopupEnablesByTheFirstSelectedRow) {
    struct Case {
        const char* what;
        Paths selected;  // in the structure view of C:\Data
        TPopupEnabling expected;
    };
    const TPopupEnabling none{};
    const TPopupEnabling file{true, true, false, true, true};
    const TPopupEnabling folder{false, false, true, true, true};
    // List order, largest first: archive.tar.gz, Old, pack.zip, song.mp3, photo.JPG.
    const std::vector<Case> cases = {
        {"no selection", {}, none},
        {"file first, then a folder", {u"C:\\Data\\archive.tar.gz", u"C:\\Data\\Old"}, file},
        {"folder first, then files", {u"C:\\Data\\Old", u"C:\\Data\\song.mp3"}, folder},
        {"one file", {u"C:\\Data\\photo.JPG"}, file},
    };
    ShowFolder(u"C:\\Data");
    for (const Case& c : cases) {
        Select(c.selected);
        EXPECT_EQ(AdvPopupMenu_ORVPopup(grid), c.expected) << c.what;
    }
    // In the formats view the first visible row is a group row, which enables nothing.
    views.AdvGlowButton_FormatsClick();
    grid.SetSelected(visibleTree.GetFirst(), true);
    EXPECT_EQ(AdvPopupMenu_ORVPopup(grid), none) << "group row";
}

// A file row opens itself and shows its parent folder, keeping the trailing backslash; a folder
// row only opens itself; the "Archive" row gives no target of any kind.
TEST_F(ItemActionsTest, OpeningItemsOpenTheFirstSelectedRowsTarget) {
    struct Case {
        TSizeNode row;
        std::optional<std::u16string> file, showFolder, folder;
    };
    const std::vector<Case> cases = {
        {{u"C:\\Data\\a.txt", 1, 0, 0, false, 0}, u"C:\\Data\\a.txt", u"C:\\Data\\", std::nullopt},
        {{u"C:\\a.txt", 1, 0, 0, false, 0}, u"C:\\a.txt", u"C:\\", std::nullopt},
        {{u"C:\\Data", 1, 0, 0, true, 0}, std::nullopt, std::nullopt, u"C:\\Data"},
        {{u"Archive", 1, 0, 1, false, 11}, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OpenFileTarget(c.row), c.file) << Utf16ToUtf8(c.row.FullPath);
        EXPECT_EQ(ShowFolderTarget(c.row), c.showFolder) << Utf16ToUtf8(c.row.FullPath);
        EXPECT_EQ(OpenFolderTarget(c.row), c.folder) << Utf16ToUtf8(c.row.FullPath);
    }

    ShowFolder(u"C:\\Data");
    Select({u"C:\\Data\\archive.tar.gz", u"C:\\Data\\Old"});
    PopUp_OpenFileClick(grid);
    PopUp_ShowFolderClick(grid);
    PopUp_OpenFolderClick(grid);  // the first selected row is a file: nothing
    // The file row came first, so open-file and show-folder act and open-folder does nothing.
    EXPECT_EQ(shell.opened, (Paths{u"C:\\Data\\archive.tar.gz", u"C:\\Data\\"}));

    shell.opened.clear();
    Select({u"C:\\Data\\Old", u"C:\\Data\\pack.zip"});
    PopUp_OpenFileClick(grid);
    PopUp_ShowFolderClick(grid);
    PopUp_OpenFolderClick(grid);
    // With the folder first, only open-folder acts.
    EXPECT_EQ(shell.opened, (Paths{u"C:\\Data\\Old"}));
}

TEST_F(ItemActionsTest, AnsweringNoOrSelectingNothingChangesNothing) {
    ShowFolder(u"C:\\Data");
    // With nothing selected, the delete returns without asking.
    const TDeleteResult nothing = Delete(platform::kIdYes);
    EXPECT_FALSE(nothing.Asked);

    Select({u"C:\\Data\\Old"});
    // The row count and the listing are taken now so the No answer can be shown to change neither.
    const uint32_t rows = full.NodeCount();
    const Paths listed = Listed();
    const TDeleteResult no = Delete(platform::kIdNo);
    EXPECT_TRUE(no.Asked);
    EXPECT_FALSE(no.Confirmed);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, lang::Msg(u"MESSAGE_ORV_DELETE_ASK_SURE"));
    EXPECT_EQ(asked[0].caption, ProgramTitle);
    EXPECT_EQ(asked[0].flags, platform::kMbYesNo | platform::kMbIconWarning);
    EXPECT_TRUE(shell.recycled.empty());
    EXPECT_EQ(full.NodeCount(), rows);
    EXPECT_EQ(Listed(), listed);
}

// When Old goes, its whole subtree goes with it, and every folder above it is recounted.
TEST_F(ItemActionsTest, DeletingAFolderRemovesItsSubtreeAndRecountsEveryFolderAbove) {
    ShowFolder(u"C:\\Data");
    Select({u"C:\\Data\\Old"});
    const TDeleteResult r = Delete(platform::kIdYes);
    EXPECT_EQ(r.Moved, 1u);
    EXPECT_EQ(shell.recycled, (Paths{u"C:\\Data\\Old"}));
    EXPECT_EQ(FullRow(u"C:\\Data\\Old"), kNoNode);
    EXPECT_EQ(FullRow(u"C:\\Data\\Old\\Deep\\more.zip"), kNoNode);
    const NodeId data = FullRow(u"C:\\Data");
    // What is left under Data is four files: 300 + 200 + 4000 + 1000 = 5500 bytes.
    EXPECT_EQ(full.Size(data), 300 + 200 + 4000 + 1000);
    EXPECT_EQ(full.Files(data), 4u);
    EXPECT_EQ(full.Folders(data), 0u);
    const NodeId root = full.GetFirst();
    EXPECT_EQ(full.Folders(root), 2u);
    EXPECT_EQ(full.Files(root), 7u);
    EXPECT_EQ(engine.TotalSize, full.Size(root));
    // The engine total follows the root: 10 + 5500 + 7080 = 12590.
    EXPECT_EQ(engine.TotalSize, 10 + 5500 + 7080);
    EXPECT_EQ(engine.TotalFiles, 7u) << "the three files beneath Old went with it";
    // The folder list is shown again from the current folder.
    EXPECT_EQ(ListedSet(), (Paths{u"C:\\Data\\archive.tar.gz", u"C:\\Data\\pack.zip",
                                  u"C:\\Data\\photo.JPG", u"C:\\Data\\song.mp3"}));
}

// Of three zip files, the shell refuses two; one of those two is already gone from the disk, so
// its row is still removed.
TEST_F(ItemActionsTest, ARowStaysWhenItsMoveFailsAndItsPathIsStillThere) {
    ShowFolder(u"C:\\Data");
    TypeAndEnter(u"zip");
    Select({u"C:\\Data\\pack.zip", u"C:\\Data\\Old\\backup.ZIP", u"C:\\Data\\Old\\Deep\\more.zip"});
    shell.refuses = {u"C:\\Data\\Old\\backup.ZIP", u"C:\\Data\\Old\\Deep\\more.zip"};
    files.existing.erase(u"C:\\Data\\Old\\Deep\\more.zip");  // gone by other means
    const TDeleteResult r = Delete(platform::kIdYes);
    // pack.zip is moved, backup.ZIP stays because its path still exists, more.zip is removed
    // without a move, so 2 rows go out of 3 items.
    EXPECT_EQ(r.Moved, 1u);
    EXPECT_EQ(r.Kept, 1u);
    EXPECT_EQ(r.Removed, 2u);
    EXPECT_EQ(r.Items, 3u);
    // What is gone already is not handed to the shell.
    EXPECT_EQ(shell.recycled, (Paths{u"C:\\Data\\Old\\backup.ZIP", u"C:\\Data\\pack.zip"}));
    EXPECT_EQ(r.KeptPaths, (Paths{u"C:\\Data\\Old\\backup.ZIP"}));
    EXPECT_NE(FullRow(u"C:\\Data\\Old\\backup.ZIP"), kNoNode) << "in use: kept with its size";
    EXPECT_EQ(FullRow(u"C:\\Data\\Old\\Deep\\more.zip"), kNoNode);
    EXPECT_EQ(FullRow(u"C:\\Data\\pack.zip"), kNoNode);
    // Old keeps backup.ZIP at 2000 and the 50-byte file and loses more.zip's 500: 2550 becomes
    // 2050.
    EXPECT_EQ(full.Size(FullRow(u"C:\\Data\\Old")), 2000 + 50);
    EXPECT_EQ(engine.TotalSize, 10 + 300 + 200 + 4000 + 2050 + 7080);
    EXPECT_EQ(Listed(), (Paths{u"C:\\Data\\Old\\backup.ZIP"})) << "the filter still applies";
    bool logged = false;
    // The kept path must show up in at least one debug line.
    for (const auto& line : platform::posix::CapturedDebugLines()) {
        logged = logged || line.find(u"C:\\Data\\Old\\backup.ZIP") != std::u16string::npos;
    }
    EXPECT_TRUE(logged);
}

// The shell refuses Old itself, but part of what was under it has left the disk.
TEST_F(ItemActionsTest, AFolderThatStaysLosesTheRowsOfWhatWentBeneathIt) {
    ShowFolder(u"C:\\Data");
    Select({u"C:\\Data\\Old"});
    shell.refuses = {u"C:\\Data\\Old"};
    // Cut short: the deep folder went, the rest is still there.
    files.existing.erase(u"C:\\Data\\Old\\Deep");
    files.existing.erase(u"C:\\Data\\Old\\Deep\\more.zip");
    const TDeleteResult r = Delete(platform::kIdYes);
    EXPECT_EQ(r.Kept, 1u);
    const NodeId old = FullRow(u"C:\\Data\\Old");
    ASSERT_NE(old, kNoNode);
    EXPECT_EQ(FullRow(u"C:\\Data\\Old\\Deep"), kNoNode);
    // Only what still exists counts toward Old: 2050 bytes in 2 files, with Deep no longer counted
    // as a folder.
    EXPECT_EQ(full.Size(old), 2050);
    EXPECT_EQ(full.Files(old), 2u);
    EXPECT_EQ(full.Folders(old), 0u);
}

// Every row of the formats view is a group row, so select-all hands nothing to the shell and
// removes nothing.
TEST_F(ItemActionsTest, GroupRowsNeverReachTheShell) {
    views.AdvGlowButton_FormatsClick();
    grid.SelectAll();
    const uint32_t rows = full.NodeCount();
    Delete(platform::kIdYes);
    EXPECT_TRUE(shell.recycled.empty());
    EXPECT_EQ(full.NodeCount(), rows);
}

TEST_F(ItemActionsTest, ManySelectedRowsAreRemovedTogether) {
    std::vector<testing::DriveFile> many;
    // 300 files sized 0 to 299 bytes, plus one 1000-byte file that stays selected out.
    for (int i = 0; i < 300; ++i) many.push_back({u"C:\\Big\\f" + ToDecimal(i) + u".bin", i});
    many.push_back({u"C:\\Big\\keep.bin", 1000});
    Build(many);
    FillDisk();
    ShowFolder(u"C:\\Big");
    grid.SelectAll();
    grid.SetSelected(VisibleRow(u"C:\\Big\\keep.bin"), false);
    const TDeleteResult r = Delete(platform::kIdYes);
    EXPECT_EQ(r.Removed, 300u);
    EXPECT_EQ(Listed(), (Paths{u"C:\\Big\\keep.bin"}));
    EXPECT_EQ(engine.TotalSize, 1000);
    // After 300 removals the full tree is left with 3 rows and the total is keep.bin's 1000 bytes.
    EXPECT_EQ(full.NodeCount(), 3u);
}

TEST_F(ItemActionsTest, ClicksDuringAFilterWalkLeaveTheFullTreeAlone) {
    ShowFolder(u"C:\\Data");
    Select({u"C:\\Data\\Old"});
    int nested = 0;
    // onPump runs while the typed filter is walked; during the walk it tries view switches, filter
    // changes and a delete, and none of them may take effect.
    page.onPump = [&] {
        if (!views.Busy()) return;
        ++nested;
        views.AdvGlowButton_FilesClick();
        views.AdvGlowButton_FormatsClick();
        page.filterText = u"Archive";
        views.ComboBox_ORV_FilterChange();
        page.filterText = u"zip";
        // A delete asked for mid-walk returns at once, without the prompt being called.
        EXPECT_FALSE(
            PopUp_DeleteClick(views, [](auto, auto, auto) { return platform::kIdYes; }).Asked);
    };
    const uint32_t rows = full.NodeCount();
    TypeAndEnter(u"zip");
    page.onPump = nullptr;
    EXPECT_GT(nested, 0);
    EXPECT_TRUE(shell.recycled.empty());
    EXPECT_EQ(full.NodeCount(), rows);
    // The typed "zip" ends up as the filter "ZIP\r\n", and the view stays Structure despite the
    // clicks in the hook.
    EXPECT_EQ(engine.CURRENT_FILTER, u"ZIP\r\n");
    EXPECT_EQ(page.view, TViewKind::Structure);
    EXPECT_EQ(Listed(), (Paths{u"C:\\Data\\Old\\backup.ZIP", u"C:\\Data\\pack.zip",
                               u"C:\\Data\\Old\\Deep\\more.zip"}));
}

// For each view and filter, the delete keeps the same view and filter, and the totals follow the
// removed files.
TEST_F(ItemActionsTest, EachViewKeepsItsFormAfterADeleteAndTheFiguresFollow) {
    struct Case {
        const char* name;
        std::function<void()> open;
        Paths selected;
        Paths listed;  // any order
        uint32_t totalFiles;
        int64_t totalSize;
        int64_t filterBytes;  // bytes of the files that pass the filter; 0 without one
    };
    // From the default total of 15140: pack.zip takes 1000 (14140), pack.zip and tool.exe take
    // 1080 (14060), elsewhere.zip takes 7000 (8140).
    const std::vector<Case> cases = {
        {"structure",
         [&] { ShowFolder(u"C:\\Data"); },
         {u"C:\\Data\\pack.zip"},
         {u"C:\\Data\\Old", u"C:\\Data\\archive.tar.gz", u"C:\\Data\\photo.JPG",
          u"C:\\Data\\song.mp3"},
         9,
         14140,
         0},
        {"structure under a filter",
         [&] {
             ShowFolder(u"C:\\Data");
             TypeAndEnter(u"zip");
         },
         {u"C:\\Data\\pack.zip"},
         {u"C:\\Data\\Old\\Deep\\more.zip", u"C:\\Data\\Old\\backup.ZIP"},
         9,
         14140,
         2000 + 500 + 7000},
        {"all files: still the flat list of every file",
         [&] { views.AdvGlowButton_FilesClick(); },
         {u"C:\\Data\\pack.zip", u"C:\\Other\\tool.exe"},
         {u"C:\\Data\\Old\\Deep\\more.zip", u"C:\\Data\\Old\\backup.ZIP",
          u"C:\\Data\\Old\\notes.doc", u"C:\\Data\\archive.tar.gz", u"C:\\Data\\photo.JPG",
          u"C:\\Data\\song.mp3", u"C:\\Other\\elsewhere.zip", u"C:\\boot.ini"},
         8,
         15140 - 1080,
         0},
        {"all files under a filter",
         [&] {
             views.AdvGlowButton_FilesClick();
             TypeAndEnter(u"zip");
         },
         {u"C:\\Other\\elsewhere.zip"},
         {u"C:\\Data\\Old\\Deep\\more.zip", u"C:\\Data\\Old\\backup.ZIP", u"C:\\Data\\pack.zip"},
         9,
         15140 - 7000,
         1000 + 2000 + 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts again from the default tree, the full disk and no filter, so no case
        // depends on another.
        Build(DefaultFiles());
        FillDisk();
        page.filterText = lang::Msg(u"MESSAGE_ORV_FILTER_ALL");
        engine.CURRENT_FILTER.clear();
        engine.CURRENT_FILTER_TOTALFILESIZE = 0;
        c.open();
        const TViewKind view = page.view;
        const std::u16string filter = engine.CURRENT_FILTER;
        Select(c.selected);
        const TDeleteResult r = Delete(platform::kIdYes);
        EXPECT_EQ(r.Removed, c.selected.size());
        Paths expected = c.listed;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ListedSet(), expected);
        EXPECT_EQ(page.view, view);
        EXPECT_EQ(engine.CURRENT_FILTER, filter);
        EXPECT_EQ(engine.TotalFiles, c.totalFiles);
        EXPECT_EQ(engine.TotalSize, c.totalSize);
        EXPECT_EQ(engine.CURRENT_FILTER_TOTALFILESIZE, c.filterBytes);
    }
}

TEST_F(ItemActionsTest, TheFileFormatsViewCountsItsGroupsAnewWhenRefilled) {
    views.AdvGlowButton_FormatsClick();
    auto archives = [&] {
        // Finds the Archives group among the top-level rows by its display text and gives back its
        // file count and size, or (0, -1) when there is no such group.
        for (NodeId n = visibleTree.GetFirst(); n != kNoNode; n = visibleTree.NextSibling(n)) {
            if (visibleTree.FullPath(n) == lang::Msg(u"MESSAGE_ORV_FILTER_ARCHIVES")) {
                return std::pair{visibleTree.Files(n), visibleTree.Size(n)};
            }
        }
        return std::pair{0u, int64_t{-1}};
    };
    const auto before = archives();
    const uint32_t groups = visibleTree.NodeCount();
    const int64_t grand = engine.CURRENT_FILTER_TOTALFILESIZE;
    // A group row names no path: deleting it reaches no shell, and the view stays as it was.
    grid.SelectAll();
    // Group rows name no path, so select-all and delete counts 0 items.
    EXPECT_EQ(Delete(platform::kIdYes).Items, 0u);
    EXPECT_EQ(archives(), before);
    // A file that leaves the full tree (as a delete elsewhere takes it) leaves its group.
    full.DeleteNode(FullRow(u"C:\\Data\\pack.zip"));
    RecountAfterDelete(engine);
    views.RefillCurrentView();
    // The Archives group loses one file and pack.zip's 1000 bytes, while the number of group rows
    // stays the same.
    EXPECT_EQ(archives(), std::pair(before.first - 1, before.second - 1000));
    EXPECT_EQ(visibleTree.NodeCount(), groups);
    EXPECT_EQ(engine.CURRENT_FILTER_TOTALFILESIZE, grand - 1000);
    EXPECT_EQ(engine.TotalFiles, 9u);
    EXPECT_EQ(page.view, TViewKind::Formats);
}

TEST_F(ItemActionsTest, APathThatChangedItsKindIsNotHandedToTheShell) {
    ShowFolder(u"C:\\Data");
    // Since the scan a folder took the file's name, and a file the folder's.
    files.folders.insert(u"C:\\Data\\pack.zip");
    files.folders.erase(u"C:\\Data\\Old");
    Select({u"C:\\Data\\pack.zip", u"C:\\Data\\Old", u"C:\\Data\\song.mp3"});
    const TDeleteResult r = Delete(platform::kIdYes);
    // Only song.mp3 still has the kind the scan found, so it is the only path handed to the shell.
    EXPECT_EQ(shell.recycled, (Paths{u"C:\\Data\\song.mp3"}));
    EXPECT_EQ(r.Items, 3u);
    EXPECT_EQ(r.Kept, 2u);
    Paths kept = r.KeptPaths;
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (Paths{u"C:\\Data\\Old", u"C:\\Data\\pack.zip"}));
    // The kept rows keep their scanned sizes: 1000 for pack.zip, 2550 for Old.
    EXPECT_EQ(full.Size(FullRow(u"C:\\Data\\pack.zip")), 1000);
    EXPECT_EQ(full.Size(FullRow(u"C:\\Data\\Old")), 2550);
    EXPECT_NE(VisibleRow(u"C:\\Data\\pack.zip"), kNoNode);
    EXPECT_EQ(VisibleRow(u"C:\\Data\\song.mp3"), kNoNode);
}

TEST_F(ItemActionsTest, AfterACancelNothingMoreIsHandedToTheShell) {
    views.AdvGlowButton_FilesClick();
    Select({u"C:\\Data\\archive.tar.gz", u"C:\\Data\\pack.zip"});
    const NodeId first = grid.GetFirstSelected();
    const std::u16string firstPath = visibleTree.FullPath(first);
    // The shell reports a cancel for whichever path is selected first, to show that nothing after
    // it is handed over.
    shell.cancels = {firstPath};
    int owner = 0;
    const TDeleteResult r = Delete(platform::kIdYes, &owner);
    EXPECT_TRUE(r.Cancelled);
    EXPECT_EQ(shell.recycled, (Paths{firstPath}));
    // The owner window given to the delete reaches the shell unchanged.
    EXPECT_EQ(shell.owners, (std::vector<platform::WindowHandle>{&owner}));
    // Both selected rows count as kept, so nothing is removed and all 10 files and the 15140 bytes
    // stay.
    EXPECT_EQ(r.Kept, 2u);
    EXPECT_EQ(r.Removed, 0u);
    EXPECT_EQ(Listed().size(), 10u);
    EXPECT_EQ(engine.TotalSize, 15140);
    const std::u16string warning = DeleteKeptWarning(r);
    // The warning must start with the kept count out of the selected count: 2 of 2.
    EXPECT_EQ(warning.rfind(u"<b>2 von 2 markierten Objekten", 0), 0u) << Utf16ToUtf8(warning);
}

TEST(DeleteKeptWarning, CountsAndNamesTheFirstFewThatStayed) {
    // Resets the message catalogue so the texts this test expects are used.
    lang::ResetMessageCatalogue();
    const std::u16string head =
        u" markierten Objekten wurden nicht gelöscht</b> und sind noch vorhanden, z.B. weil sie "
        u"gerade verwendet werden oder geschützt sind:<br>";
    const std::u16string longPath =
        u"C:\\Users\\someone\\Documents\\Projects\\2024\\Quarterly reports\\Final\\report.pdf";
    struct Case {
        const char* what;
        uint32_t items;
        Paths kept;
        std::u16string expected;
    };
    // When nothing stays the warning is empty; otherwise only the first three paths are named and
    // "..." follows; &, < and > are escaped; a long path is cut in the middle, keeping its start
    // and the end with the file name.
    const std::vector<Case> cases = {
        {"nothing stayed", 3, {}, u""},
        {"one of one", 1, {u"C:\\a.txt"}, u"<b>1 von 1" + head + u"C:\\a.txt"},
        {"the first three of five",
         7,
         {u"C:\\1", u"C:\\2", u"C:\\3", u"C:\\4", u"C:\\5"},
         u"<b>5 von 7" + head + u"C:\\1<br>C:\\2<br>C:\\3<br>..."},
        {"mark-up characters stay text",
         2,
         {u"C:\\R&D\\<b>%1.txt"},
         u"<b>1 von 2" + head + u"C:\\R&amp;D\\&lt;b&gt;%1.txt"},
        {"a long path keeps its start and its name",
         1,
         {longPath},
         u"<b>1 von 1" + head +
             u"C:\\Users\\someone\\Doc...24\\Quarterly reports\\Final\\report.pdf"},
    };
    for (const Case& c : cases) {
        TDeleteResult r;
        r.Items = c.items;
        r.Kept = static_cast<uint32_t>(c.kept.size());
        r.KeptPaths = c.kept;
        EXPECT_EQ(DeleteKeptWarning(r), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace orv::analysis

namespace orv::analysis {
namespace {

// A flat row of the visible list stands for its full-tree row: whatever removes that row, the
// flat row goes with it, and it never reads a row that took the freed place.
TEST_F(ItemActionsTest, FlatRowsNeverOutliveOrMisreadTheirFullTreeRows) {
    // Each case shows a view, changes the full tree in one way, and lists the paths that must drop
    // out and how many rows remain.
    struct Case {
        const char* name;
        std::function<void()> show;
        std::function<void()> change;
        Paths gone;  // listed before, not after
        size_t listedAfter;
    };
    Paths before;
    // Each row left reads as empty (its row is gone) or as the row it was made for.
    auto readsNoOtherRow = [&] {
        for (NodeId n = visibleTree.GetFirst(); n != kNoNode; n = visibleTree.NextSibling(n)) {
            const std::u16string path = visibleTree.FullPath(n);
            EXPECT_TRUE(path.empty() || std::count(before.begin(), before.end(), path) == 1)
                << Utf16ToUtf8(path);
        }
    };
    // Rows added right after a removal take the places it freed.
    auto addRows = [&](NodeId under) {
        for (int i = 0; i < 8; ++i) full.AddNamedChild(under, u"new" + ToDecimal(i), false, 99);
    };
    const std::vector<Case> cases = {
        {"a file deleted through the menu in the view of all files",
         [&] { views.AdvGlowButton_FilesClick(); },
         [&] {
             Select({u"C:\\Data\\pack.zip"});
             EXPECT_EQ(Delete(platform::kIdYes).Removed, 1u);
             addRows(full.GetFirst());
         },
         {u"C:\\Data\\pack.zip"},
         9},
        {"a file's row removed from the full tree while the view of all files lists it",
         [&] { views.AdvGlowButton_FilesClick(); },
         [&] {
             full.DeleteNode(FullRow(u"C:\\Data\\pack.zip"));
             addRows(full.GetFirst());
         },
         {u"C:\\Data\\pack.zip"},
         9},
        {"a folder whose files are listed flat under a filter, deleted in a suspended update",
         [&] {
             ShowFolder(u"C:\\Data");
             TypeAndEnter(u"zip");
         },
         [&] {
             // The rows are checked again while the update is suspended, not only once it has
             // ended.
             full.BeginUpdate();
             full.DeleteNode(FullRow(u"C:\\Data\\Old"));
             readsNoOtherRow();
             addRows(full.GetFirst());
             readsNoOtherRow();
             full.EndUpdate();
         },
         {u"C:\\Data\\Old\\backup.ZIP", u"C:\\Data\\Old\\Deep\\more.zip"},
         1},
        {"a new analysis while the view of all files is shown",
         [&] { views.AdvGlowButton_FilesClick(); },
         [&] {
             full.BeginUpdate();
             // After Clear the tree is rebuilt from scratch with a new root; the view of all files
             // must then list none of its old rows.
             full.Clear();
             readsNoOtherRow();
             addRows(full.AddNamedChild(kNoNode, u"C:\\", true, 0));
             full.EndUpdate();
         },
         {u"C:\\Data\\pack.zip", u"C:\\boot.ini"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.CURRENT_FILTER.clear();
        page.filterText = lang::Msg(u"MESSAGE_ORV_FILTER_ALL");
        Build(DefaultFiles());
        FillDisk();
        c.show();
        before = Listed();
        for (NodeId n = visibleTree.GetFirst(); n != kNoNode; n = visibleTree.NextSibling(n)) {
            // Every flat row has to be a reference to a full-tree row, not a copy of its path.
            EXPECT_TRUE(visibleTree.IsReference(n)) << "no path is stored twice";
        }
        for (const auto& path : c.gone) {
            EXPECT_EQ(std::count(before.begin(), before.end(), path), 1) << Utf16ToUtf8(path);
        }
        c.change();
        const Paths after = Listed();
        EXPECT_EQ(after.size(), c.listedAfter);
        for (const auto& path : c.gone) {
            EXPECT_EQ(std::count(after.begin(), after.end(), path), 0) << Utf16ToUtf8(path);
        }
        // Every row left reads its own full-tree row: path, size and counts.
        readsNoOtherRow();
        for (NodeId n = visibleTree.GetFirst(); n != kNoNode; n = visibleTree.NextSibling(n)) {
            const std::u16string path = visibleTree.FullPath(n);
            const NodeId row = FullRow(path);
            ASSERT_NE(row, kNoNode) << Utf16ToUtf8(path);
            // Each row left must point at the full-tree row found by its path and show that row's
            // size, counts and kind.
            EXPECT_EQ(visibleTree.SourceRow(n), row);
            EXPECT_EQ(visibleTree.Size(n), full.Size(row));
            EXPECT_EQ(visibleTree.Files(n), full.Files(row));
            EXPECT_EQ(visibleTree.IsFolder(n), full.IsFolder(row));
        }
    }
}

}  // namespace
}  // namespace orv::analysis
