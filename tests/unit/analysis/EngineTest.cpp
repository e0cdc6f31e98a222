// The scan engine against a scripted snapshot library that hands out hand-made records.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ScriptedSnapshot.h"
#include "analysis/nogui_Orvella.h"
#include "core/Globals.h"
#include "core/Text.h"
#include "platform/posix/Capture.h"

namespace orv::analysis {
namespace {

using orv::testing::Dir;
using orv::testing::Entry;
using orv::testing::File;
using orv::testing::Script;
namespace capture = orv::platform::posix;

// One result row flattened for comparison: full path, folder flag, size and the two counts. The
// defaulted == compares every field.
struct Row {
    std::u16string path;
    bool folder = false;
    int64_t size = 0;
    uint32_t folders = 0;
    uint32_t files = 0;
    bool operator==(const Row&) const = default;
};

// Lets gtest print a row as readable text in failure messages.
void PrintTo(const Row& r, std::ostream* os) {
    *os << (r.folder ? "folder " : "file ") << Utf16ToUtf8(r.path) << " size=" << r.size
        << " folders=" << r.folders << " files=" << r.files;
}

std::vector<Row> Rows(const ResultTree& t) {
    std::vector<Row> out;
    // GetFirst and GetNext visit rows in tree order, each folder before its contents, as the
    // expected row lists show.
    for (NodeId n = t.GetFirst(); n != kNoNode; n = t.GetNext(n)) {
        out.push_back({t.FullPath(n), t.IsFolder(n), t.Size(n), t.Folders(n), t.Files(n)});
    }
    return out;
}

std::vector<std::u16string> Paths(const ResultTree& t) {
    std::vector<std::u16string> out;
    for (NodeId n = t.GetFirst(); n != kNoNode; n = t.GetNext(n)) out.push_back(t.FullPath(n));
    return out;
}

// Every folder row holds the sums over the rows beneath it; file rows count nothing.
void ExpectTotalsInvariant(const ResultTree& t) {
    for (NodeId n = t.GetFirst(); n != kNoNode; n = t.GetNext(n)) {
        if (!t.IsFolder(n)) {
            EXPECT_EQ(t.Folders(n), 0u);
            EXPECT_EQ(t.Files(n), 0u);
            continue;
        }
        // For example, C:\A holding f (1) and folder B with g (2) must show 1 folder, 2 files and
        // size 3. A child folder counts itself plus its own folders, and a child file counts one
        // file.
        uint32_t folders = 0, files = 0;
        int64_t size = 0;
        for (NodeId c = t.FirstChild(n); c != kNoNode; c = t.NextSibling(c)) {
            folders += t.IsFolder(c) ? 1 + t.Folders(c) : 0;
            files += t.IsFolder(c) ? t.Files(c) : 1;
            size += t.Size(c);
        }
        EXPECT_EQ(t.Folders(n), folders) << Utf16ToUtf8(t.FullPath(n));
        EXPECT_EQ(t.Files(n), files) << Utf16ToUtf8(t.FullPath(n));
        EXPECT_EQ(t.Size(n), size) << Utf16ToUtf8(t.FullPath(n));
    }
}

struct ProgressLog final : TProgressTarget {
    std::vector<std::string> events;
    // Records each call as text, in the order the engine makes them.
    void SetMax(int max) override { events.push_back("max " + std::to_string(max)); }
    void SetPosition(int p) override { events.push_back("pos " + std::to_string(p)); }
};

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each case loop calls SetUp again to reset the script, captures, abort flag and program
        // folder. It leaves tree and builder as they are, so loops that need an empty tree also
        // call tree.Clear.
        Script() = orv::testing::LibraryScript{};
        capture::ClearCaptures();
        ScanAbortRequested = false;
        // The library is loaded from this folder, as the first test checks through loadedPath.
        ProgramFolder = u"\\opt\\orvella";
        platform::SetSystem(&sys);
    }
    void TearDown() override {
        platform::SetSystem(nullptr);
        ScanAbortRequested = false;
    }
    // An engine that pumps at every point where the walk may (so aborts are exact).
    std::unique_ptr<TOrvella> Engine() {
        auto e = std::make_unique<TOrvella>(&tree);
        // A stride of 1 and an interval of 0 make the engine pump at every point where it can.
        e->PumpStride = 1;
        e->PumpIntervalMs = 0;
        return e;
    }
    std::vector<Row> Scan(const std::vector<Entry>& entries, std::u16string_view drive = u"C:\\") {
        Script().root = orv::testing::BuildTree(builder, entries);
        auto e = Engine();
        e->DO_Drive(drive);
        // Scan copies the engine's totals into the fixture, whose starting values of -1 and 12345
        // show up if a scan never sets them.
        totalSize = e->TotalSize;
        totalFiles = e->TotalFiles;
        return Rows(tree);
    }

    orv::testing::ScriptedSystem sys;
    orv::testing::SnapshotBuilder builder;
    ResultTree tree;
    int64_t totalSize = -1;
    uint32_t totalFiles = 12345;
};

TEST_F(EngineTest, ScansThroughTheLibraryInOrderAskingForTheTableBeforeEveryCall) {
    Script().root = orv::testing::BuildTree(builder, {File(u"a", {5})});
    // One scripted progress callback with the value 550. The expected events are a position of 0,
    // then a maximum of 1100, then 550.
    Script().callbacks = {{undel::kCmdProgress, 550}};
    ProgressLog progress;
    {
        auto e = Engine();
        e->ProgressBar = &progress;
        e->DO_Drive(u"C:\\");
        EXPECT_EQ(Script().loadedPath, u"\\opt\\orvella" + std::u16string(kUndeleteLibraryFile));
        EXPECT_EQ(Script().calls, (std::vector<std::string>{
                                      "NewVolume", "OpenVolume", "NewSnapshot", "UpdateSnapshot",
                                      "FreeSnapshot", "CloseVolume", "FreeVolume"}));
        // Seven entry lookups for seven library calls: one table request before each call.
        EXPECT_EQ(Script().entryCalls, 7);
        EXPECT_EQ(Script().openedRoot, u"C:\\");
        EXPECT_EQ(Script().updateFlags, 1u);
        // The engine is passed as the callback's userdata, which is how the static
        // Snapshot_Progress finds it.
        EXPECT_EQ(Script().updateUserdata, e.get());
        EXPECT_EQ(Script().updateClusterMap, nullptr);
        EXPECT_TRUE(Script().callbackWasSet);
        EXPECT_EQ(progress.events, (std::vector<std::string>{"pos 0", "max 1100", "pos 550"}));
        EXPECT_EQ(e->Analysed_Drive, u"C:\\");
        EXPECT_EQ(e->TotalSize, 5);
        EXPECT_EQ(e->TotalFiles, 1u);
        EXPECT_TRUE(capture::CapturedMessageBoxes().empty());
        EXPECT_FALSE(Script().unloaded);
    }
    // The inner block ends the engine's life, so the unload is checked only after it.
    EXPECT_TRUE(Script().unloaded) << "the engine unloads the library when it goes";
}

TEST_F(EngineTest, LibraryFailuresAreShownOnceAndLaterScansEndEmpty) {
    struct Case {
        bool loadable;
        bool hasEntry;
        std::u16string message;
    };
    // One case cannot load the library, the other loads it but lacks the entry. Either way the
    // message box appears while the engine is constructed, before any scan.
    const std::vector<Case> cases = {
        {false, true, u"Error loading Undelete-DLL! Handle=0 ?"},
        {true, false, u"Error in accessing Undelete.dll!"},
    };
    for (const Case& c : cases) {
        SetUp();
        Script().loadable = c.loadable;
        Script().hasEntry = c.hasEntry;
        Script().root = orv::testing::BuildTree(builder, {File(u"a", {5})});
        // A row left from before checks that the scan after a failed load still empties the tree.
        tree.AddNamedChild(kNoNode, u"left over", false, 1);
        auto e = Engine();
        ASSERT_EQ(capture::CapturedMessageBoxes().size(), 1u);
        EXPECT_EQ(capture::CapturedMessageBoxes()[0].text, c.message);
        EXPECT_EQ(capture::CapturedMessageBoxes()[0].caption, ProgramTitle);
        EXPECT_EQ(capture::CapturedMessageBoxes()[0].flags, platform::kMbIconError);
        EXPECT_TRUE(capture::CapturedDebugLines().empty()) << "no version lines";
        // Non-zero totals make the reset to 0 visible.
        e->TotalSize = 99;
        e->TotalFiles = 9;
        e->DO_Drive(u"C:\\");
        EXPECT_EQ(capture::CapturedMessageBoxes().size(), 1u) << "no further message";
        EXPECT_EQ(tree.NodeCount(), 0u);
        EXPECT_EQ(e->TotalSize, 0);
        EXPECT_EQ(e->TotalFiles, 0u);
        // After a failed load, no library function is called at all.
        EXPECT_TRUE(Script().calls.empty());
    }
}

TEST_F(EngineTest, ScanFailuresShowTheirMessageReleaseWhatExistsAndLeaveNothing) {
    struct Case {
        // A pointer to a LibraryScript member picks the step that fails. The expected calls show
        // that only what was created gets released, in reverse order.
        bool orv::testing::LibraryScript::*failure;
        std::u16string message;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {&orv::testing::LibraryScript::newVolumeFails, u"Error: Volume=nil", {"NewVolume"}},
        {&orv::testing::LibraryScript::openVolumeFails,
         u"Error: OpenVolume failed",
         {"NewVolume", "OpenVolume", "FreeVolume"}},
        {&orv::testing::LibraryScript::newSnapshotFails,
         u"Error: NewSnapShot failed",
         {"NewVolume", "OpenVolume", "NewSnapshot", "CloseVolume", "FreeVolume"}},
    };
    for (const Case& c : cases) {
        SetUp();
        // A good scan of C: fills three rows first, so the failed scan of D: must also remove
        // existing rows.
        Script().root = orv::testing::BuildTree(builder, {Dir(u"d", {File(u"a", {5})})});
        auto e = Engine();
        e->DO_Drive(u"C:\\");
        ASSERT_EQ(tree.NodeCount(), 3u);
        ASSERT_EQ(e->TotalSize, 5);

        Script().calls.clear();
        Script().*c.failure = true;
        e->DO_Drive(u"D:\\");
        ASSERT_EQ(capture::CapturedMessageBoxes().size(), 1u);
        EXPECT_EQ(capture::CapturedMessageBoxes()[0].text, c.message);
        EXPECT_EQ(capture::CapturedMessageBoxes()[0].caption, ProgramTitle);
        EXPECT_EQ(capture::CapturedMessageBoxes()[0].flags, platform::kMbIconError);
        EXPECT_EQ(Script().calls, c.calls);
        EXPECT_EQ(tree.NodeCount(), 0u);
        EXPECT_EQ(e->TotalSize, 0);
        EXPECT_EQ(e->TotalFiles, 0u);
        // Analysed_Drive takes the failed drive all the same.
        EXPECT_EQ(e->Analysed_Drive, u"D:\\");
    }
}

TEST_F(EngineTest, LogsTheLibraryVersionInTwoLines) {
    struct Case {
        uint32_t version;
        std::u16string decimal;
        std::u16string dotted;
    };
    // The dotted form splits the high 16 bits from two bytes. 0xABCD0102 gives 0xABCD = 43981,
    // then 1, then 2.
    const std::vector<Case> cases = {
        {0x00010203, u"66051", u"1.2.3"},
        {0xABCD0102, u"2882339074", u"43981.1.2"},
        {0, u"0", u"0.0.0"},
        {0xFFFFFFFF, u"4294967295", u"65535.255.255"},
    };
    for (const Case& c : cases) {
        SetUp();
        Script().version = c.version;
        auto e = Engine();
        EXPECT_EQ(capture::CapturedDebugLines(),
                  (std::vector<std::u16string>{u"Undeleter.dll ; Version = " + c.decimal,
                                               u"Undeleter.dll ; Version = " + c.dotted}));
    }
    // Without the version export there are no log lines and no error.
    SetUp();
    Script().hasVersion = false;
    auto e = Engine();
    EXPECT_TRUE(capture::CapturedDebugLines().empty());
    EXPECT_TRUE(capture::CapturedMessageBoxes().empty()) << "the version export is optional";
}

TEST_F(EngineTest, DriveRootGivesTopRowWithBackslashAndDerivedRowsBeneath) {
    const auto rows =
        Scan({File(u"boot.ini", {100}), Dir(u"A", {File(u"f", {1}), Dir(u"B", {File(u"g", {2})})}),
              Dir(u"Empty")});
    // The top row keeps its trailing backslash. Its 3 folders are A, B and Empty, its 3 files are
    // boot.ini, f and g, and its size is 100 + 1 + 2.
    EXPECT_EQ(rows, (std::vector<Row>{
                        {u"C:\\", true, 103, 3, 3},
                        {u"C:\\boot.ini", false, 100, 0, 0},
                        {u"C:\\A", true, 3, 1, 2},
                        {u"C:\\A\\f", false, 1, 0, 0},
                        {u"C:\\A\\B", true, 2, 0, 1},
                        {u"C:\\A\\B\\g", false, 2, 0, 0},
                        {u"C:\\Empty", true, 0, 0, 0},
                    }));
    EXPECT_EQ(totalSize, 103);
    EXPECT_EQ(totalFiles, 3u);
    // Only the top row stores its path; the others derive theirs.
    for (NodeId n = tree.GetFirst(); n != kNoNode; n = tree.GetNext(n)) {
        // Only the top row stores its path.
        EXPECT_EQ(tree.HasOwnPath(n), n == tree.GetFirst()) << Utf16ToUtf8(tree.FullPath(n));
        EXPECT_EQ(tree.ImageIndex(n), 0);
        EXPECT_TRUE(tree.IsVisible(n));
    }
}

TEST_F(EngineTest, FileSizeIsTheSumOfValidSizeOverAllStreams) {
    struct Case {
        std::vector<uint64_t> streams;
        int64_t expected;
    };
    // The last case shows that sizes above 32 bits survive: 0x100000000 + 1 + 2. No streams gives
    // 0.
    const std::vector<Case> cases = {
        {{}, 0},
        {{7}, 7},
        {{1000, 24}, 1024},
        {{0x100000000ull, 1, 2}, 0x100000003ll},
    };
    for (const Case& c : cases) {
        SetUp();
        // The tree is cleared here because SetUp leaves it untouched.
        tree.Clear();
        const auto rows = Scan({File(u"x", c.streams)});
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1].size, c.expected);  // the records' Size differs from ValidSize
        EXPECT_EQ(totalSize, c.expected);
    }
}

TEST_F(EngineTest, FileNamesAreTrimmedFolderNamesKeepTheirBlanks) {
    const auto paths = [&] {
        // Control characters are trimmed like spaces, so "\t\x01b\x1f" becomes "b". "   " trims to
        // nothing, which gives the same path as the top row. Folder " F " keeps its blanks.
        Scan({File(u" a.txt "),
              File(u"\t\x01"
                   u"b\x1f"),
              Dir(u" F ", {File(u" c "), Dir(u" G ")}), File(u"   ")});
        return Paths(tree);
    }();
    EXPECT_EQ(paths, (std::vector<std::u16string>{u"C:\\", u"C:\\a.txt", u"C:\\b", u"C:\\ F ",
                                                  u"C:\\ F \\c", u"C:\\ F \\ G ", u"C:\\"}));
}

TEST_F(EngineTest, FoldersWhosePathContainsAllDeletedStayOutWithTheirContent) {
    // The match ignores case and can sit anywhere in the path, as in "x{all Deleted 3}y". "{aLl
    // DeLeTeD" is left out without its brace, but "{ALL  DELETED}" with two spaces and "{ALL
    // DELETE" stay. So does a file with the marker in its name. The top row counts keep, deep and
    // the two kept look-alikes: 4 folders, plus stay and the .txt file: 2 files, size 3.
    const auto rows = Scan({
        Dir(u"{ALL DELETED}", {File(u"x", {100})}),
        Dir(u"keep", {Dir(u"deep", {Dir(u"x{all Deleted 3}y", {File(u"gone", {5}), Dir(u"z")}),
                                    File(u"stay", {1})})}),
        File(u"{ALL DELETED}.txt", {2}),
        Dir(u"{ALL  DELETED}"),
        Dir(u"{ALL DELETE"),
        Dir(u"{aLl DeLeTeD"),
    });
    EXPECT_EQ(rows, (std::vector<Row>{
                        {u"C:\\", true, 3, 4, 2},
                        {u"C:\\keep", true, 1, 1, 1},
                        {u"C:\\keep\\deep", true, 1, 0, 1},
                        {u"C:\\keep\\deep\\stay", false, 1, 0, 0},
                        {u"C:\\{ALL DELETED}.txt", false, 2, 0, 0},
                        {u"C:\\{ALL  DELETED}", true, 0, 0, 0},
                        {u"C:\\{ALL DELETE", true, 0, 0, 0},
                    }));
    EXPECT_EQ(totalFiles, 2u);

    tree.Clear();
    // When the marker is in the scanned path itself, not even the top row is added.
    Scan({File(u"x", {1})}, u"C:\\Recycled\\{all deleted}\\");
    EXPECT_EQ(tree.NodeCount(), 0u) << "the scanned path itself";
    EXPECT_EQ(totalSize, 0);
    EXPECT_EQ(totalFiles, 0u);
}

TEST_F(EngineTest, EntriesWithFlagsBit31AreLeftOutFilesAndFoldersAlike) {
    // Only bit 31 matters: bit 30 and 0x7FFFFFFF stay, while 0xFFFFFFFF and 0x80000001 go. A
    // folder left out takes its contents with it.
    const auto rows = Scan({
        File(u"hidden", {5}, 0x80000000u),
        Dir(u"hiddenDir", {File(u"in", {7})}, 0x80000000u),
        File(u"bit30", {1}, 0x40000000u),
        Dir(u"shown", {File(u"in2", {2}, 0xFFFFFFFFu), Dir(u"sub", {}, 0x80000001u)}, 0x7FFFFFFFu),
    });
    EXPECT_EQ(rows, (std::vector<Row>{
                        {u"C:\\", true, 1, 1, 1},
                        {u"C:\\bit30", false, 1, 0, 0},
                        {u"C:\\shown", true, 0, 0, 0},
                    }));
    EXPECT_EQ(totalFiles, 1u);
}

TEST_F(EngineTest, EntriesWithoutNameOrRecordAreSkipped) {
    // Hand-built records for malformed entries. The folder "broken" claims 5 items but has no
    // array, and "negative" has a count of -1. Both still show as empty folders, and "never" is
    // not reached.
    undel::TFILE_RECORD* root = builder.NewRecord(true);
    undel::TFILE_RECORD* file = builder.NewRecord(false);
    builder.AddStream(file, 3);
    builder.AddEntry(root, nullptr, file);          // no TFILE_NAME
    builder.AddEntryWithNullName(root, file);       // TFILE_NAME without text
    builder.AddEntry(root, u"no record", nullptr);  // no record
    undel::TFILE_RECORD* broken = builder.NewRecord(true);
    builder.AddEntry(root, u"broken", broken);
    broken->NumDirItems = 5;  // but no array
    undel::TFILE_RECORD* negative = builder.NewRecord(true);
    builder.AddEntry(negative, u"never", file);
    negative->NumDirItems = -1;
    builder.AddEntry(root, u"negative", negative);
    builder.AddEntry(root, u"real", file);
    Script().root = root;
    auto e = Engine();
    e->DO_Drive(u"C:\\");
    EXPECT_EQ(Paths(tree),
              (std::vector<std::u16string>{u"C:\\", u"C:\\broken", u"C:\\negative", u"C:\\real"}));
    EXPECT_EQ(e->TotalSize, 3);
    EXPECT_EQ(e->TotalFiles, 1u);

    // Without a root record the tree is empty, yet the volume is still freed as the last call.
    Script().root = nullptr;
    Script().calls.clear();
    e->DO_Drive(u"C:\\");
    EXPECT_EQ(tree.NodeCount(), 0u) << "no root record";
    EXPECT_EQ(e->TotalSize, 0);
    EXPECT_EQ(Script().calls.back(), "FreeVolume");
}

// The rows the engine must produce, written the plain way: whole paths built as text.
void ReferenceWalk(const undel::TFILE_RECORD* rec, const std::u16string& path,
                   std::vector<Row>& out) {
    if (rec == nullptr) return;
    // Folder paths end in a backslash during the walk, so the marker test covers the whole folder
    // path. For a scanned "C:\x{ALL", the marker is completed by the folder " DELETED".
    if (UpperAscii(path).find(u"{ALL DELETED") != std::u16string::npos) return;
    // The trailing backslash is dropped only from paths longer than 3 units. "C:\A\" becomes
    // "C:\A", while "C:\", "ab\" and "D:" stay as they are.
    out.push_back({path.size() > 3 ? path.substr(0, path.size() - 1) : path, true, 0, 0, 0});
    for (int32_t i = 0; i < rec->NumDirItems; ++i) {
        const undel::TDIR_ITEM& item = rec->DirItems[i];
        if (item.FileName == nullptr || item.aRecord == nullptr) continue;
        if (item.aRecord->Flags & undel::kFlagLeftOut) continue;
        const std::u16string name(item.FileName->Name);
        if (!item.aRecord->IsDir) {
            int64_t size = 0;
            for (auto* s = item.aRecord->Streams; s != nullptr; s = s->Next) size += s->ValidSize;
            // File names are trimmed and folder names are not, matching the engine.
            out.push_back({path + std::u16string(TrimBlanks(name)), false, size, 0, 0});
        } else {
            ReferenceWalk(item.aRecord, path + name + u"\\", out);
        }
    }
}

TEST_F(EngineTest, CompactPathsEqualTheWholePathsForAnyScannedPath) {
    // Empty folder names, non-ASCII names, a surrogate pair, and " DELETED", which is a marker
    // only after a scanned path ending in "{ALL".
    const std::vector<Entry> entries = {
        File(u" lead"),
        Dir(u"", {File(u"x", {1}), Dir(u"", {File(u"y", {2})})}),
        Dir(u"\u00C4rger \u65E5\u672C ", {File(u"\U0001F600 ", {3}), Dir(u"s", {File(u"t")})}),
        Dir(u"a", {Dir(u"b", {File(u"c", {4})})}),
        Dir(u" DELETED", {File(u"inside", {5})}),
        File(u"tail", {6}),
    };
    const std::vector<std::u16string> scanned = {
        u"C:\\",      u"C:\\orvella-fix\\",
        u"D:",        u"",
        u"ab\\",      u"abc\\",
        u"C:\\\\",    u"X:\\a",
        u"C:\\x{ALL", u"C:\\some folder\\x{ALL",
        u"/usr/",     u"\\\\?\\C:\\",
    };
    for (const std::u16string& path : scanned) {
        SetUp();
        tree.Clear();
        Script().root = orv::testing::BuildTree(builder, entries);
        std::vector<Row> expected;
        ReferenceWalk(Script().root, path, expected);
        auto e = Engine();
        e->DO_Drive(path);
        std::vector<Row> got;
        for (NodeId n = tree.GetFirst(); n != kNoNode; n = tree.GetNext(n)) {
            got.push_back(
                {tree.FullPath(n), tree.IsFolder(n), tree.IsFolder(n) ? 0 : tree.Size(n), 0, 0});
        }
        EXPECT_EQ(got, expected) << "scanned " << Utf16ToUtf8(path);
        ExpectTotalsInvariant(tree);
    }
}

TEST_F(EngineTest, FindRootNodeForDirFindsTheFirstFolderRowIgnoringAsciiCase) {
    // A file and a folder both named Windows, a second folder "windows", a folder with a non-ASCII
    // name, and a blank file whose path becomes "C:\".
    Scan({File(u"Windows", {1}), Dir(u"Windows", {Dir(u"System32")}), Dir(u"windows"),
          Dir(u"\u00C4rger"), File(u"   ")});
    auto e = Engine();
    const NodeId root = tree.GetFirst();
    const NodeId fileWindows = tree.FirstChild(root);
    const NodeId folderWindows = tree.NextSibling(fileWindows);
    const NodeId system32 = tree.FirstChild(folderWindows);
    const NodeId folderArger = tree.NextSibling(tree.NextSibling(folderWindows));
    const NodeId blankFile = tree.LastChild(root);
    ASSERT_EQ(tree.FullPath(folderArger), u"C:\\\u00C4rger");
    ASSERT_EQ(tree.FullPath(blankFile), u"C:\\");

    struct Case {
        std::u16string dir;
        NodeId expected;
    };
    // Matching is exact apart from ASCII case: a trailing backslash or space finds nothing, and Ä
    // does not match ä. Of the two folders whose names differ only in case, the first one is
    // found.
    const std::vector<Case> cases = {
        {u"c:\\windows", folderWindows},      {u"C:\\Windows", folderWindows},
        {u"C:\\WINDOWS\\system32", system32}, {u"c:\\", root},
        {u"C:\\Windows\\", kNoNode},          {u"C:\\Windows ", kNoNode},
        {u"c:\\\u00E4rger", kNoNode},  // case rules are ASCII only
        {u"C:\\\u00C4RGER", folderArger},     {u"", kNoNode},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(e->FindRootNodeForDir(c.dir), c.expected) << Utf16ToUtf8(c.dir);
    }
    // The first argument chooses between file rows and folder rows. "C:\" as a file finds the
    // blank-named file.
    EXPECT_EQ(e->FindNodeForThis(false, u"c:\\WINDOWS"), fileWindows);
    EXPECT_EQ(e->FindNodeForThis(true, u"c:\\WINDOWS"), folderWindows);
    EXPECT_EQ(e->FindNodeForThis(false, u"C:\\"), blankFile);
    EXPECT_EQ(e->FindNodeForThis(true, u"C:\\"), root);
    EXPECT_EQ(e->FindNodeForThis(false, u"C:\\System32"), kNoNode);

    // A hidden row is still found.
    tree.SetVisible(folderWindows, false);
    EXPECT_EQ(e->FindRootNodeForDir(u"c:\\windows"), folderWindows) << "hidden rows count";
    // An engine without a tree finds nothing.
    TOrvella noTree(nullptr);
    EXPECT_EQ(noTree.FindRootNodeForDir(u"C:\\"), kNoNode);
}

TEST_F(EngineTest, CopyAllFilesMakesAFlatListOfEveryFileRowWithAllFields) {
    Scan({File(u"a", {1}), Dir(u"D", {File(u"b", {2}), Dir(u"E", {File(u"c", {3})})}),
          File(u"d", {4})});
    const NodeId b = tree.FirstChild(tree.NextSibling(tree.FirstChild(tree.GetFirst())));
    ASSERT_EQ(tree.FullPath(b), u"C:\\D\\b");
    // Unusual field values on b show that the copy carries every field over unchanged.
    tree.SetImageIndex(b, 9);
    tree.SetFolders(b, 7);
    tree.SetFiles(b, 8);
    tree.SetVisible(b, false);

    ResultTree target;
    // The target starts with rows, to show that the copy replaces them.
    target.AddChild(kNoNode, {u"old folder", 1, 1, 1, true, 0});
    target.AddNamedChild(kNoNode, u"old file", false, 5);
    int changes = 0;
    target.SetChangeHook([&] { ++changes; });
    TOrvella::Copy_All_Files(tree, target);
    EXPECT_EQ(changes, 1) << "repainting suspended during the copy";

    std::vector<TSizeNode> got;
    for (NodeId n = target.GetFirst(); n != kNoNode; n = target.GetNext(n)) {
        // Every copied row is a top-level row.
        EXPECT_EQ(target.Parent(n), kNoNode);
        got.push_back(target.Row(n));
    }
    const auto same = [](const TSizeNode& x, const TSizeNode& y) {
        return x.FullPath == y.FullPath && x.Size == y.Size && x.Folders == y.Folders &&
               x.Files == y.Files && x.IsFolder == y.IsFolder && x.ImageIndex == y.ImageIndex;
    };
    const std::vector<TSizeNode> expected = {
        {u"C:\\a", 1, 0, 0, false, 0},
        {u"C:\\D\\b", 2, 7, 8, false, 9},
        {u"C:\\D\\E\\c", 3, 0, 0, false, 0},
        {u"C:\\d", 4, 0, 0, false, 0},
    };
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(same(got[i], expected[i])) << Utf16ToUtf8(got[i].FullPath);
    }

    ResultTree onlyFolders;
    const NodeId top = onlyFolders.AddChild(kNoNode, {u"C:\\", 0, 1, 0, true, 0});
    onlyFolders.AddNamedChild(top, u"dir", true, 0);
    // A source without files leaves the target empty, which removes the four rows copied before.
    TOrvella::Copy_All_Files(onlyFolders, target);
    EXPECT_EQ(target.NodeCount(), 0u);

    // A tree copied onto itself ends up with only its file rows.
    TOrvella::Copy_All_Files(tree, tree);
    EXPECT_EQ(Paths(tree),
              (std::vector<std::u16string>{u"C:\\a", u"C:\\D\\b", u"C:\\D\\E\\c", u"C:\\d"}))
        << "a tree copied onto itself keeps its file rows";
}

TEST_F(EngineTest, AbortFromTheProgressCallbackStopsTheLibraryAndAddsNothing) {
    Script().root = orv::testing::BuildTree(builder, {File(u"a", {1}), Dir(u"d")});
    // Two progress callbacks surround two polls. The abort is raised during the walk's first pump
    // inside UpdateSnapshot, and the polls that follow answer stop.
    Script().callbacks = {{undel::kCmdProgress, 100},
                          {undel::kCmdPoll, 0},
                          {undel::kCmdPoll, 0},
                          {undel::kCmdProgress, 200}};
    sys.onPump = [] {
        if (Script().calls.back() == "UpdateSnapshot") ScanAbortRequested = true;
    };
    auto e = Engine();
    e->DO_Drive(u"C:\\");
    EXPECT_EQ(Script().answers, (std::vector<undel::BOOL32>{1, 1})) << "poll answered stop";
    EXPECT_EQ(tree.NodeCount(), 0u);
    EXPECT_EQ(e->TotalSize, 0);
    EXPECT_EQ(e->TotalFiles, 0u);
    // Even after the stop, the snapshot and volume are released through to FreeVolume.
    EXPECT_EQ(Script().calls.back(), "FreeVolume") << "the snapshot is released all the same";
}

TEST_F(EngineTest, AbortDuringTheWalkKeepsAPrefixWithConsistentTotals) {
    const std::vector<Entry> entries = {
        File(u"a", {1}),
        Dir(u"D",
            {File(u"b", {2}), Dir(u"E", {File(u"c", {4}), File(u"c2", {8})}), File(u"b2", {16})}),
        File(u"d", {32}),
        Dir(u"F", {File(u"e", {64})}),
    };
    const std::vector<Row> full = Scan(entries);
    // 11 rows: the top, a, D, b, E, c, c2, b2, d, F and e.
    ASSERT_EQ(full.size(), 11u);
    // One pump before each entry and one as each folder is entered: 14 in all.
    for (int abortAt = 1; abortAt <= 15; ++abortAt) {
        SetUp();
        int walkPumps = 0;
        sys.onPump = [&] {
            if (Script().calls.back() != "UpdateSnapshot") return;
            // Only pumps made during UpdateSnapshot are counted.
            if (++walkPumps == abortAt) ScanAbortRequested = true;
        };
        const std::vector<Row> rows = Scan(entries);
        ASSERT_LE(rows.size(), full.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].path, full[i].path) << "abort at pump " << abortAt;
            EXPECT_EQ(rows[i].folder, full[i].folder);
        }
        EXPECT_EQ(rows.size() == full.size(), abortAt > 14) << "abort at pump " << abortAt;
        ExpectTotalsInvariant(tree);
        uint32_t files = 0;
        int64_t bytes = 0;
        for (const Row& r : rows) {
            if (!r.folder) {
                ++files;
                bytes += r.size;
            }
        }
        // The totals agree with exactly the rows that were kept.
        EXPECT_EQ(totalFiles, files);
        EXPECT_EQ(totalSize, bytes);
    }
}

TEST_F(EngineTest, DefaultPumpingSeesAnAbortWithinOneStrideOnceTheIntervalHasPassed) {
    std::vector<Entry> many;
    for (int i = 0; i < 5000; ++i) many.push_back(File(u"f" + ToDecimal(i), {1}));
    Script().root = orv::testing::BuildTree(builder, many);
    // Each clock reading moves 20 ms, which is more than the 10 ms interval.
    sys.tickStep = 20;  // every look at the clock finds the interval passed
    int walkPumps = 0;
    sys.onPump = [&] {
        if (Script().calls.back() == "UpdateSnapshot" && ++walkPumps == 3) {
            ScanAbortRequested = true;
        }
    };
    TOrvella e(&tree);
    ASSERT_EQ(e.PumpIntervalMs, 10u);
    e.DO_Drive(u"C:\\");
    EXPECT_EQ(walkPumps, 3);
    // The abort is seen at the third pump, after more than one stride of files and at most three.
    EXPECT_GT(e.TotalFiles, e.PumpStride);
    EXPECT_LE(e.TotalFiles, 3 * e.PumpStride);
}

TEST_F(EngineTest, TotalsAreRecountedAfterDeletingRows) {
    // The sizes are powers of two, so each total shows which rows it holds: 31 is all of them.
    Scan({File(u"a", {1}), Dir(u"A", {File(u"b", {2}), Dir(u"B", {File(u"c", {4})})}),
          Dir(u"C", {File(u"d", {8}), File(u"e", {16})})});
    auto e = Engine();
    const NodeId root = tree.GetFirst();
    ASSERT_EQ(tree.Size(root), 31);
    ExpectTotalsInvariant(tree);

    // Removing A (2 + 4) and e (16) leaves a (1) and d (8): size 9, two files, and one folder, C.
    tree.DeleteNode(e->FindRootNodeForDir(u"C:\\A"));
    tree.DeleteNode(e->FindNodeForThis(false, u"C:\\C\\e"));
    EXPECT_EQ(TOrvella::CountDirsInTree(tree, root), 1u);
    EXPECT_EQ(TOrvella::CountFilesInTree(tree, root), 2u);
    EXPECT_EQ(TOrvella::CountSizeInTree(tree, root), 9);
    ExpectTotalsInvariant(tree);
    const NodeId c = e->FindRootNodeForDir(u"C:\\C");
    EXPECT_EQ(tree.Size(c), 8);
    EXPECT_EQ(tree.Files(c), 1u);

    // A file as start row and no start row.
    const NodeId a = e->FindNodeForThis(false, u"C:\\a");
    // Started from a file row, the size is that row's own and no files are counted. kNoNode gives
    // zero for all three counts.
    EXPECT_EQ(TOrvella::CountSizeInTree(tree, a), 1);
    EXPECT_EQ(TOrvella::CountFilesInTree(tree, a), 0u);
    EXPECT_EQ(TOrvella::CountDirsInTree(tree, kNoNode), 0u);
    EXPECT_EQ(TOrvella::CountFilesInTree(tree, kNoNode), 0u);
    EXPECT_EQ(TOrvella::CountSizeInTree(tree, kNoNode), 0);
}

// Rows of every kind the totals meet, stale values on them, and ids handed out again after
// deletions, so that tree order is not id order. Returns rows to start the totals from.
std::vector<NodeId> BuildTotalsTree(ResultTree& t) {
    // Stale values on folders must be overwritten. A 300-deep chain, a file row with folders
    // beneath it, and ids reused after deletions cover the cases tree order meets.
    const NodeId root = t.AddChild(kNoNode, {u"C:\\", 0, 0, 0, true, 0});
    const NodeId stale = t.AddNamedChild(root, u"stale", true, 0);
    t.SetSize(stale, 999);
    t.SetFolders(stale, 7);
    t.SetFiles(stale, 7);
    t.AddNamedChild(stale, u"x", false, 5);
    const NodeId empty = t.AddNamedChild(root, u"empty", true, 0);
    t.SetSize(empty, 3);
    t.SetFiles(empty, 3);
    const NodeId bare = t.AddNamedChild(root, u"bare", true, 0);  // stays empty
    t.SetSize(bare, 8);
    t.SetFolders(bare, 2);
    NodeId chain = root;
    NodeId middle = kNoNode;
    for (int i = 0; i < 300; ++i) {
        chain = t.AddNamedChild(chain, u"d", true, 0);
        if (i % 3 == 0) t.AddNamedChild(chain, u"f", false, i);
        if (i == 150) middle = chain;
    }
    // A row that is no folder keeps its own values, whatever lies beneath it.
    const NodeId odd = t.AddNamedChild(root, u"odd", false, 11);
    t.SetFiles(odd, 4);
    const NodeId under = t.AddNamedChild(odd, u"under", true, 0);
    t.AddNamedChild(under, u"u", false, 6);
    NodeId leaf = kNoNode;
    for (int i = 0; i < 40; ++i) {
        const NodeId sub = t.AddNamedChild(i % 2 ? stale : root, u"s", true, 0);
        for (int k = 0; k < i % 5; ++k) leaf = t.AddNamedChild(sub, u"g", false, 100 + k);
        if (i % 7 == 0) t.AddNamedChild(sub, u"e", true, 0);
    }
    // These deletions free ids that the following additions receive again.
    t.DeleteNode(t.FirstChild(stale));
    t.DeleteNode(t.LastChild(root));
    t.DeleteNode(t.LastChild(middle));
    for (int i = 0; i < 20; ++i) {
        const NodeId sub = t.AddNamedChild(i % 2 ? under : empty, u"r", i % 3 == 0, 0);
        if (i % 3 == 0) t.AddNamedChild(sub, u"h", false, 1000 + i);
    }
    // A second top-level row: a walk from the first does not reach it.
    const NodeId other = t.AddChild(kNoNode, {u"D:\\", 123, 5, 6, true, 0});
    t.AddNamedChild(other, u"y", false, 1);
    // The starts include a file row, a row deep in the chain, the second top-level row and
    // kNoNode.
    return {root, stale, empty, bare, middle, odd, under, leaf, other, kNoNode};
}

TEST(TotalsWalkTest, OneWalkWritesWhatTheThreePassesWrite) {
    ResultTree probe;
    const std::vector<NodeId> starts = BuildTotalsTree(probe);
    for (const NodeId start : starts) {
        ResultTree passes, walk;
        BuildTotalsTree(passes);
        BuildTotalsTree(walk);
        // Two identical trees: one gets the three counting passes, the other the single walk.
        TOrvella::CountDirsInTree(passes, start);
        TOrvella::CountFilesInTree(passes, start);
        TOrvella::CountSizeInTree(passes, start);
        walk.SumFolderTotals(start);
        EXPECT_EQ(Rows(walk), Rows(passes)) << "from row " << start;
    }
    // Not a tautology: the walk changed the rows it was meant to.
    ResultTree before, after;
    BuildTotalsTree(before);
    BuildTotalsTree(after);
    after.SumFolderTotals(after.GetFirst());
    // The rows must differ from an untouched tree, so the walk did change something.
    EXPECT_NE(Rows(after), Rows(before));
}

TEST_F(EngineTest, SnapshotProgressAnswersPerCommand) {
    struct Case {
        int32_t cmd;
        bool abort;
        undel::BOOL32 answer;
        int pumps;
        std::vector<std::string> progress;
    };
    // Commands 0 and 2 pump once. 0 answers whether an abort is requested, and 2 sets the position
    // and answers 1. Commands 1 and 3 answer 1 without pumping. 4, -1 and 100 answer 0 and do not
    // pump, whatever the abort flag says.
    const std::vector<Case> cases = {
        {0, false, 0, 1, {}},   {0, true, 1, 1, {}},           {1, false, 1, 0, {}},
        {1, true, 1, 0, {}},    {2, false, 1, 1, {"pos 777"}}, {2, true, 1, 1, {"pos 777"}},
        {3, false, 1, 0, {}},   {4, false, 0, 0, {}},          {-1, true, 0, 0, {}},
        {100, false, 0, 0, {}},
    };
    auto e = Engine();
    for (const Case& c : cases) {
        ProgressLog progress;
        e->ProgressBar = &progress;
        ScanAbortRequested = c.abort;
        sys.pumps = 0;
        EXPECT_EQ(TOrvella::Snapshot_Progress(c.cmd, u"ignored", 777, e.get()), c.answer)
            << "cmd " << c.cmd;
        EXPECT_EQ(sys.pumps, c.pumps) << "cmd " << c.cmd;
        EXPECT_EQ(progress.events, c.progress) << "cmd " << c.cmd;
    }
    e->ProgressBar = nullptr;
    // Command 2 accepts null text, a null progress bar and a null engine.
    EXPECT_EQ(TOrvella::Snapshot_Progress(2, nullptr, 5, e.get()), 1);
    EXPECT_EQ(TOrvella::Snapshot_Progress(2, nullptr, 5, nullptr), 1);
}

TEST_F(EngineTest, DeepTreesDoNotExhaustTheStack) {
    constexpr int kDepth = 200000;
    undel::TFILE_RECORD* root = builder.NewRecord(true);
    undel::TFILE_RECORD* dir = root;
    for (int i = 0; i < kDepth; ++i) {
        undel::TFILE_RECORD* file = builder.NewRecord(false);
        builder.AddStream(file, 1);
        // Each level holds a file "f" of size 1, followed by the next folder "d".
        builder.AddEntry(dir, u"f", file);
        undel::TFILE_RECORD* sub = builder.NewRecord(true);
        builder.AddEntry(dir, u"d", sub);
        dir = sub;
    }
    Script().root = root;
    auto e = Engine();
    e->DO_Drive(u"C:\\");
    // The top row plus one file and one folder per level.
    EXPECT_EQ(tree.NodeCount(), 2u * kDepth + 1);
    const NodeId top = tree.GetFirst();
    EXPECT_EQ(tree.Folders(top), static_cast<uint32_t>(kDepth));
    EXPECT_EQ(tree.Files(top), static_cast<uint32_t>(kDepth));
    EXPECT_EQ(e->TotalSize, kDepth);
    NodeId deepest = top;
    while (tree.LastChild(deepest) != kNoNode) deepest = tree.LastChild(deepest);
    // The path is "C:\" followed by 200000 "d" names with 199999 backslashes between them.
    EXPECT_EQ(tree.FullPath(deepest).size(), 3 + 2 * static_cast<size_t>(kDepth) - 1);
    // Removing the top's folder leaves only its own file, of size 1.
    tree.DeleteNode(tree.LastChild(top));
    EXPECT_EQ(TOrvella::CountSizeInTree(tree, top), 1);
}

}  // namespace
}  // namespace orv::analysis

namespace orv::analysis {
namespace {

// Whether the engine's totals describe exactly the file rows of the tree.
void ExpectTotalsOfRows(const TOrvella& e, const ResultTree& t) {
    uint32_t files = 0;
    int64_t bytes = 0;
    // Only file rows are counted, and their sizes added.
    for (NodeId n = t.GetFirst(); n != kNoNode; n = t.GetNext(n)) {
        if (t.IsFolder(n)) continue;
        ++files;
        bytes += t.Size(n);
    }
    EXPECT_EQ(e.TotalFiles, files);
    EXPECT_EQ(e.TotalSize, bytes);
}

TEST_F(EngineTest, AFailedSnapshotIsIncompleteButAStopAskedForIsNot) {
    struct Case {
        const char* name;
        undel::BOOL32 result;
        uint32_t error;
        bool stop;  // the callback is asked to stop
        bool incomplete;
    };
    // A failed update counts as incomplete whatever its error code, including none. A stop that
    // was asked for does not.
    const std::vector<Case> cases = {
        {"complete", 1, 0, false, false},  {"memory ran out", 0, 8, false, true},
        {"read error", 0, 5, false, true}, {"failure without a code", 0, 0, false, true},
        {"stopped", 0, 0, true, false},
    };
    // What a library hands over when it could not finish: a consistent part of the drive.
    const std::vector<Entry> partial = {File(u"a", {1}), Dir(u"D", {File(u"b", {2})})};
    for (const Case& c : cases) {
        SetUp();
        // The log is cleared because the test searches it for the incomplete line.
        sys.debugLines.clear();
        sys.onPump = nullptr;
        Script().root = orv::testing::BuildTree(builder, partial);
        Script().updateResult = c.result;
        Script().error = c.error;
        if (c.stop) {
            Script().callbacks = {{undel::kCmdPoll, 0}};
            sys.onPump = [] { ScanAbortRequested = true; };
        }
        auto e = Engine();
        e->DO_Drive(u"C:\\");
        EXPECT_EQ(e->Incomplete, c.incomplete) << c.name;
        const bool logged = std::find(sys.debugLines.begin(), sys.debugLines.end(),
                                      u"KT16: snapshot incomplete, error " + ToDecimal(c.error)) !=
                            sys.debugLines.end();
        EXPECT_EQ(logged, c.incomplete) << c.name;
        // The stopped case checks only the flag and the log.
        if (c.stop) continue;
        // What was read is kept, with totals that agree with it.
        EXPECT_EQ(tree.NodeCount(), 4u) << c.name;
        ExpectTotalsInvariant(tree);
        ExpectTotalsOfRows(*e, tree);
        EXPECT_TRUE(capture::CapturedMessageBoxes().empty()) << c.name;

        // The next complete scan with the same engine is complete again.
        Script().updateResult = 1;
        e->DO_Drive(u"C:\\");
        EXPECT_FALSE(e->Incomplete) << c.name;
    }
}

TEST_F(EngineTest, ATreeOutOfMemoryKeepsWhatWasAddedWithConsistentTotals) {
    // 40 folders of 500 files; the limits hold none, one and about a quarter of the rows.
    std::vector<Entry> folders;
    for (int d = 0; d < 40; ++d) {
        std::vector<Entry> files;
        for (int f = 0; f < 500; ++f) {
            files.push_back(File(u"file number " + ToDecimal(f) + u".dat", {uint64_t(d + f)}));
        }
        folders.push_back(Dir(u"folder " + ToDecimal(d), std::move(files)));
    }
    folders.push_back(File(u"last", {7}));
    Script().root = orv::testing::BuildTree(builder, folders);
    auto e = Engine();
    // 20042 rows in full: the top row, 40 folders, 20000 files and "last".
    for (size_t limit : {size_t(1), size_t(70), size_t(300000)}) {
        tree.SetAllocationLimit(limit);
        e->DO_Drive(u"C:\\");
        EXPECT_TRUE(e->Incomplete) << limit;
        EXPECT_LT(tree.NodeCount(), 20042u) << limit;
        if (limit > 1000) {
            EXPECT_GT(tree.NodeCount(), 1000u);
        }
        ExpectTotalsInvariant(tree);
        ExpectTotalsOfRows(*e, tree);
        // No snapshot line is logged, because the library finished; the incomplete flag comes from
        // the tree running out.
        EXPECT_TRUE(
            std::none_of(sys.debugLines.begin(), sys.debugLines.end(),
                         [](const std::u16string& l) { return l.find(u"snapshot") != l.npos; }))
            << "the library itself completed";
    }
    // A limit of 0 removes the cap.
    tree.SetAllocationLimit(0);
    e->DO_Drive(u"C:\\");
    EXPECT_FALSE(e->Incomplete);
    EXPECT_EQ(tree.NodeCount(), 20042u);
    EXPECT_EQ(e->TotalFiles, 20001u);
    ExpectTotalsOfRows(*e, tree);
}

}  // namespace
}  // namespace orv::analysis

namespace orv::analysis {
namespace {

// The engine with the real library beside the test, whose memory a test hook caps: what the
// library could read is shown as incomplete, and the next whole update is complete again.
TEST_F(EngineTest, TheRealLibraryRunningOutOfMemoryGivesAnIncompleteAnalysis) {
    namespace fs = std::filesystem;
    // 40 folders of 50 files, each holding the 10 bytes "0123456789". The process id keeps
    // concurrent runs apart.
    const fs::path dir =
        fs::temp_directory_path() / ("orv-incomplete-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    for (int d = 0; d < 40; ++d) {
        const fs::path sub = dir / ("folder-with-a-longer-name-" + std::to_string(d));
        fs::create_directories(sub);
        for (int f = 0; f < 50; ++f) {
            std::ofstream(sub / ("file-with-a-longer-name-" + std::to_string(f))) << "0123456789";
        }
    }
    const std::u16string module = platform::DefaultSystem().ModulePath();
    // The program folder becomes the test module's folder, so the real library beside it is loaded
    // instead of the script.
    ProgramFolder = module.substr(0, module.rfind(u'\\'));
    sys.scriptedLibrary = false;
    TOrvella e(&tree);
    ASSERT_NE(e.DLLHandle, nullptr);
    using SetLimit = void(UNDEL_STDCALL*)(uint64_t);
    const auto setLimit =
        reinterpret_cast<SetLimit>(e.DLLHandle->Symbol("UndeleteDLLSetTestMemoryLimit"));
    ASSERT_NE(setLimit, nullptr);
    const std::u16string root = Utf8ToUtf16(dir.string() + "/");

    // One byte, then 300 KiB (307200 bytes).
    for (uint64_t limit : {uint64_t{1}, uint64_t{300} << 10}) {
        setLimit(limit);
        e.DO_Drive(root);
        // The cap is lifted right after the scan, so the final scan runs unlimited.
        setLimit(0);
        EXPECT_TRUE(e.Incomplete) << limit;
        EXPECT_LT(e.TotalFiles, 2000u) << limit;
        if (limit > 1) {
            EXPECT_GT(e.TotalFiles, 0u);
        }
        // Every file holds 10 bytes, so the size must be ten times the file count.
        EXPECT_EQ(e.TotalSize, int64_t{10} * e.TotalFiles) << limit;
        ExpectTotalsInvariant(tree);
        ExpectTotalsOfRows(e, tree);
    }
    e.DO_Drive(root);
    EXPECT_FALSE(e.Incomplete);
    EXPECT_EQ(e.TotalFiles, 2000u);
    // The top row, 40 folders and 2000 files.
    EXPECT_EQ(tree.NodeCount(), 2041u);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace orv::analysis
