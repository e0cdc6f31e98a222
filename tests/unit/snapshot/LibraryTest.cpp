// libundelete.so loaded by path, as the program loads undelete.dll, and called through the
// exported table in the order the scan engine uses.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "LoadedLibrary.h"
#include "NameCodec.h"
#include "PosixFixture.h"
#include "TreeCheck.h"
#include "analysis/UndelDLL.h"

namespace {

using snaptest::LoadedLibrary;
using undel::TFILE_RECORD;
using undel::TUNDELETE_EXPORT_TABLE;

// Converts a UTF-8 test path into the char16_t form OpenVolume takes, using the snapshot name
// codec so any byte sequence reaches the library unchanged.
std::u16string U(const std::string& s) {
    std::u16string out;
    snap::NameToUtf16(s, out);
    return out;
}

// stopAtPoll is the zero-based poll that gets the stop answer; -1 never matches because polls
// starts at 0 and only grows. callsAtStop keeps calls.size() at that moment so a test can tell
// whether any callback came after the stop.
struct CallLog {
    std::vector<std::pair<int32_t, int32_t>> calls;
    int stopAtPoll = -1;
    int polls = 0;
    size_t callsAtStop = 0;
};

// Stands in for the scan engine's callback: every call is logged as (cmd, progress), polls answer
// 0 until the chosen one, and other commands get a nonzero answer only for 1, 2 and 3.
undel::BOOL32 UNDEL_STDCALL EngineLikeCallback(int32_t cmd, const char16_t*, int32_t progress,
                                               void* ud) {
    auto* log = static_cast<CallLog*>(ud);
    // With no log the same answers are given without recording anything, so Analyse can pass
    // nullptr for runs whose calls are not checked.
    if (!log) return cmd == 1 || cmd == 2 || cmd == 3;
    log->calls.emplace_back(cmd, progress);
    if (cmd == undel::kCmdPoll) {
        // Post-increment compares the count before this poll, so stopAtPoll 0 stops at the very
        // first poll and 5 at the sixth.
        if (log->polls++ == log->stopAtPoll) {
            log->callsAtStop = log->calls.size();
            return 1;
        }
        return 0;
    }
    return cmd == 1 || cmd == 2 || cmd == 3;
}

// One analysis, in the engine's order. Returns UpdateSnapshot's result; the tree is summarised
// before the snapshot is freed.
struct Analysis {
    undel::BOOL32 opened = 0;
    bool snapshotMade = false;
    undel::BOOL32 updated = 0;
    snaptest::TreeSummary summary;
};

// Each step runs only if the one before succeeded: CloseVolume only after a successful open,
// FreeVolume for every volume NewVolume returned; fields not reached keep their defaults, so a
// caller can see where the sequence stopped.
Analysis Analyse(const LoadedLibrary& lib, const std::u16string& root, CallLog* log) {
    Analysis a;
    undel::HVOLUME vol = lib.T().NewVolume();
    if (!vol) return a;
    a.opened = lib.T().OpenVolume(vol, root.c_str());
    if (a.opened) {
        undel::HSNAPSHOT snap = lib.T().NewSnapshot(vol);
        a.snapshotMade = snap != nullptr;
        if (snap) {
            TFILE_RECORD* tree = nullptr;
            a.updated = lib.T().UpdateSnapshot(snap, 1, &tree, EngineLikeCallback, log, nullptr);
            a.summary = snaptest::Summarize(tree);
            lib.T().FreeSnapshot(snap);
        }
        lib.T().CloseVolume(vol);
    }
    lib.T().FreeVolume(vol);
    return a;
}

// The table is read as 23 pointer-sized slots, each of which must be filled; calling the entry
// twice must give the same pointer.
TEST(SnapshotLibrary, ExportsTheEntryAndTheVersionWithEveryTableSlotFilled) {
    LoadedLibrary lib;
    ASSERT_TRUE(lib.ok()) << ::dlerror();
    ASSERT_NE(lib.version(), nullptr);
    EXPECT_EQ(lib.version()(), 0x00010000u);  // 1.0.0
    EXPECT_EQ(lib.entry()(), lib.entry()());  // one static table
    void* const* slots = reinterpret_cast<void* const*>(lib.entry()());
    for (int i = 0; i < 23; ++i) EXPECT_NE(slots[i], nullptr) << "slot " << i;
}

// Entries outside the engine's sequence must refuse with 0 or nullptr, and the Free calls must
// accept nullptr; GetError and GetSysError still reading 0 afterwards shows these refusals record
// no error.
TEST(SnapshotLibrary, EntriesTheProgramDoesNotCallFailCleanly) {
    LoadedLibrary lib;
    ASSERT_TRUE(lib.ok());
    TUNDELETE_EXPORT_TABLE& t = lib.T();
    undel::HVOLUME vol = t.NewVolume();
    ASSERT_NE(vol, nullptr);
    char buffer[64] = {};
    undel::TDATA_STREAM stream{};
    EXPECT_EQ(t.ListVolumes(), nullptr);
    t.FreeVolumeList(nullptr);
    EXPECT_EQ(t.GetVolumeClusterSize(vol), 0u);
    EXPECT_EQ(t.GetDriveIcon(vol), nullptr);
    EXPECT_EQ(t.GetVolumeName(vol), nullptr);
    EXPECT_EQ(t.NewStreamReader(nullptr, &stream), nullptr);
    EXPECT_EQ(t.ReadStreamClusters(nullptr, buffer, 1), 0);
    t.FreeStreamReader(nullptr);
    EXPECT_EQ(t.NewImportContext(nullptr), nullptr);
    EXPECT_EQ(t.EncryptedFileImportCallback(buffer, nullptr, sizeof buffer), 0);
    t.FreeImportContext(nullptr);
    EXPECT_EQ(t.GetFirstCluster(&stream), 0u);
    EXPECT_EQ(t.GetError(), 0u);
    EXPECT_EQ(t.GetSysError(), 0u);
    t.FreeClusterMap(nullptr);
    EXPECT_EQ(t.ReadVolumeClusters(vol, 0, 1, buffer), 0);
    t.FreeVolume(vol);
}

// Root, A and A/B make 3 folders; the files hold 100 + 2000 + 30 = 2130 bytes. byPath keys are
// relative to the root with forward slashes, so the non-ASCII name must come back exactly as
// written.
TEST(SnapshotLibrary, OneAnalysisInTheEngineOrderDeliversTheTree) {
    LoadedLibrary lib;
    ASSERT_TRUE(lib.ok());
    snaptest::TempTree t;
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.Dir("A"));
    ASSERT_TRUE(
        t.File("A/Gr\xC3\xB6\xC3\x9F"
               "e.txt",
               100));
    ASSERT_TRUE(t.Dir("A/B"));
    ASSERT_TRUE(t.File("A/B/c.bin", 2000));
    ASSERT_TRUE(t.File("top.txt", 30));

    CallLog log;
    Analysis a = Analyse(lib, U(t.path() + "/"), &log);
    ASSERT_EQ(a.opened, 1);
    ASSERT_TRUE(a.snapshotMade);
    EXPECT_EQ(a.updated, 1);
    ASSERT_TRUE(a.summary.valid) << a.summary.problem;
    EXPECT_EQ(a.summary.folders, 3u);
    EXPECT_EQ(a.summary.files, 3u);
    EXPECT_EQ(a.summary.bytes, 2130u);
    EXPECT_NE(a.summary.byPath.count(u"A/Gr\u00f6\u00dfe.txt"), 0u);
    ASSERT_FALSE(log.calls.empty());
    // Progress must open at 0 and the last callback must be the end value.
    EXPECT_EQ(log.calls.front(), std::make_pair(undel::kCmdProgress, 0));
    EXPECT_EQ(log.calls.back(), std::make_pair(undel::kCmdProgress, undel::kProgressEnd));

    // The engine's own form: backslashes.
    std::string back = t.path() + "\\";
    for (char& c : back) {
        if (c == '/') c = '\\';
    }
    // The same tree through a backslash root, with the unlogged callback path.
    Analysis b = Analyse(lib, U(back), nullptr);
    ASSERT_EQ(b.opened, 1);
    EXPECT_EQ(b.updated, 1);
    EXPECT_EQ(b.summary.bytes, 2130u);
}

TEST(SnapshotLibrary, FailuresAreReturnValues) {
    LoadedLibrary lib;
    ASSERT_TRUE(lib.ok());
    snaptest::TempTree t;
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.File("plain-file", 1));
    TUNDELETE_EXPORT_TABLE& tb = lib.T();

    const std::u16string missing = U(t.path() + "/no-such-folder/");
    const std::u16string file = U(t.path() + "/plain-file");
    undel::HVOLUME vol = tb.NewVolume();
    ASSERT_NE(vol, nullptr);
    // A missing folder, a plain file, null, an empty string and a null handle each fail to open,
    // so vol stays unopened and NewSnapshot refuses it below.
    EXPECT_EQ(tb.OpenVolume(vol, missing.c_str()), 0);
    EXPECT_EQ(tb.OpenVolume(vol, file.c_str()), 0);
    EXPECT_EQ(tb.OpenVolume(vol, nullptr), 0);
    EXPECT_EQ(tb.OpenVolume(vol, u""), 0);
    EXPECT_EQ(tb.OpenVolume(nullptr, U(t.path()).c_str()), 0);
    EXPECT_EQ(tb.NewSnapshot(vol), nullptr);  // not opened
    EXPECT_EQ(tb.NewSnapshot(nullptr), nullptr);

    // tree is set to a non-null junk value (its own address) so that reading nullptr afterwards
    // proves a failing UpdateSnapshot still writes its out-parameter.
    TFILE_RECORD* tree = reinterpret_cast<TFILE_RECORD*>(&tree);  // must be overwritten
    EXPECT_EQ(tb.UpdateSnapshot(nullptr, 1, &tree, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(tree, nullptr);

    ASSERT_EQ(tb.OpenVolume(vol, U(t.path()).c_str()), 1);
    undel::HSNAPSHOT snap = tb.NewSnapshot(vol);
    ASSERT_NE(snap, nullptr);
    // A valid snapshot with a null out-pointer must also fail rather than write through it.
    EXPECT_EQ(tb.UpdateSnapshot(snap, 1, nullptr, nullptr, nullptr, nullptr), 0);
    tb.CloseVolume(vol);
    // Closing the volume stops new snapshots, yet snap, made earlier, is still updated below after
    // FreeVolume.
    EXPECT_EQ(tb.NewSnapshot(vol), nullptr);  // closed
    tb.FreeVolume(vol);

    // The snapshot outlives its volume, and a second update replaces the first tree.
    for (int round = 0; round < 2; ++round) {
        tree = nullptr;
        EXPECT_EQ(tb.UpdateSnapshot(snap, 1, &tree, nullptr, nullptr, nullptr), 1);
        const auto s = snaptest::Summarize(tree);
        ASSERT_TRUE(s.valid) << s.problem;
        EXPECT_EQ(s.files, 1u);
    }
    // The folder vanishing between open and update gives an empty root, not a crash.
    snaptest::TempTree gone;
    ASSERT_TRUE(gone.ok());
    undel::HVOLUME v2 = tb.NewVolume();
    ASSERT_EQ(tb.OpenVolume(v2, U(gone.path()).c_str()), 1);
    undel::HSNAPSHOT s2 = tb.NewSnapshot(v2);
    // The folder is removed after the snapshot exists; rmdir only succeeds because the temporary
    // tree is empty.
    ASSERT_EQ(::rmdir(gone.path().c_str()), 0);
    tree = nullptr;
    // The update fails with an error code but still hands over a root folder with no entries.
    EXPECT_EQ(tb.UpdateSnapshot(s2, 1, &tree, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(tb.GetError(), 30u) << "the root could not be read";
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->IsDir, 1);
    EXPECT_EQ(tree->NumDirItems, 0);
    tb.FreeSnapshot(s2);
    tb.FreeVolume(v2);
    tb.FreeSnapshot(snap);
}

// A big real tree: /usr has enough entries for the walk to outlast several poll intervals.
const char kBigTree[] = "/usr/";

// Every callback is a poll or progress; progress never falls, never passes the end value, and
// reaches it exactly once as the last value.
TEST(SnapshotLibrary, ProgressRisesAndEndsAtExactly1100) {
    LoadedLibrary lib;
    ASSERT_TRUE(lib.ok());
    CallLog log;
    Analysis a = Analyse(lib, U(kBigTree), &log);
    ASSERT_EQ(a.opened, 1);
    ASSERT_TRUE(a.summary.valid) << a.summary.problem;
    int32_t last = -1;
    int ends = 0;
    for (auto [cmd, value] : log.calls) {
        ASSERT_TRUE(cmd == undel::kCmdPoll || cmd == undel::kCmdProgress) << cmd;
        if (cmd != undel::kCmdProgress) continue;
        EXPECT_GE(value, last);
        EXPECT_LE(value, undel::kProgressEnd);
        last = value;
        ends += value == undel::kProgressEnd;
    }
    EXPECT_EQ(last, undel::kProgressEnd);
    EXPECT_EQ(ends, 1);
}

TEST(SnapshotLibrary, StopFromTheCallbackEndsTheWalkWithAValidPartialTree) {
    LoadedLibrary lib;
    ASSERT_TRUE(lib.ok());
    Analysis full = Analyse(lib, U(kBigTree), nullptr);
    ASSERT_TRUE(full.summary.valid) << full.summary.problem;

    // Stops at the first and at the sixth poll; the partial tree must hold more than the root yet
    // fewer entries than the full walk of the same tree.
    for (int stopAt : {0, 5}) {
        CallLog log;
        log.stopAtPoll = stopAt;
        Analysis a = Analyse(lib, U(kBigTree), &log);
        // polls stays at or below stopAt only when the chosen poll never came, so the stop could
        // not be tested.
        if (log.polls <= stopAt) GTEST_SKIP() << "walk ended before poll " << stopAt;
        EXPECT_EQ(a.updated, 0);
        EXPECT_EQ(lib.T().GetError(), 0u) << "a stop is no failure";
        EXPECT_EQ(log.calls.size(), log.callsAtStop) << "no callback after the stop answer";
        ASSERT_TRUE(a.summary.valid) << a.summary.problem;
        EXPECT_LT(a.summary.files + a.summary.folders, full.summary.files + full.summary.folders);
        EXPECT_GT(a.summary.files + a.summary.folders, 1u);
    }
}

// Memory capped through the test hook: the update says it is incomplete (0, GetError 8) and
// still hands over a consistent part of the tree; without the cap the next update is whole.
TEST(SnapshotLibrary, RunningOutOfMemoryHandsOverAPartialTreeMarkedIncomplete) {
    LoadedLibrary lib;
    ASSERT_TRUE(lib.ok());
    using SetLimit = void(UNDEL_STDCALL*)(uint64_t);
    // The memory cap is not in the export table, so it is looked up by symbol name; 0 removes it.
    auto setLimit =
        reinterpret_cast<SetLimit>(::dlsym(lib.handle(), "UndeleteDLLSetTestMemoryLimit"));
    ASSERT_NE(setLimit, nullptr);
    snaptest::TempTree t;
    ASSERT_TRUE(t.ok());
    for (int d = 0; d < 40; ++d) {
        const std::string dir = "folder-with-a-longer-name-" + std::to_string(d);
        ASSERT_TRUE(t.Dir(dir));
        for (int f = 0; f < 50; ++f)
            ASSERT_TRUE(t.File(dir + "/file-with-a-longer-name-" + std::to_string(f), 10));
    }
    // One root, 40 folders and 40 × 50 = 2000 files: 2041 entries.
    const uint64_t wholeEntries = 1 + 40 + 40 * 50;
    // A 1-byte cap leaves room for nothing; 300 KiB (307200 bytes) lets part of the tree in.
    for (uint64_t limit : {uint64_t{1}, uint64_t{300} << 10}) {
        setLimit(limit);
        Analysis a = Analyse(lib, U(t.path() + "/"), nullptr);
        // Lifted before any check so that the final analysis below always runs uncapped.
        setLimit(0);
        EXPECT_EQ(a.updated, 0) << limit;
        EXPECT_EQ(lib.T().GetError(), 8u) << limit;
        if (limit == 1) {
            EXPECT_FALSE(a.summary.valid) << "not even the root fits: no tree";
            continue;
        }
        ASSERT_TRUE(a.summary.valid) << a.summary.problem;
        EXPECT_LT(a.summary.folders + a.summary.files, wholeEntries);
        // Every file holds 10 bytes, so a consistent partial tree totals files × 10.
        EXPECT_EQ(a.summary.bytes, a.summary.files * 10);
    }
    Analysis whole = Analyse(lib, U(t.path() + "/"), nullptr);
    EXPECT_EQ(whole.updated, 1);
    EXPECT_EQ(lib.T().GetError(), 0u);
    EXPECT_EQ(whole.summary.folders + whole.summary.files, wholeEntries);
}

}  // namespace
