#pragma once
// A whole analysis of an NTFS volume as the program runs it: the engine's DO_Drive calls the
// library (here a scripted one whose update runs the table reader over the given source), builds
// its tree and frees the snapshot. Shared by the smoke test and the benchmark.
#include <chrono>
#include <functional>
#include <memory>

#include "ScriptedSnapshot.h"
#include "analysis/ResultTree.h"
#include "analysis/nogui_Orvella.h"
#include "core/Globals.h"
#include "ntfs/ByteSource.h"
#include "ntfs/MftReader.h"

namespace ntfstest {

struct AnalysisResult {
    bool readerComplete = false;
    uint64_t records = 0;      // file-table records the reader looked at
    double readerSeconds = 0;  // the update alone
    uint32_t rows = 0;
    uint32_t totalFiles = 0;
    int64_t totalSize = 0;
    uint32_t folders = 0;  // the top row's count of folders beneath it
};

// hooks: called inside the update once the snapshot is made, inside FreeSnapshot before the
// snapshot goes (the moment snapshot and tree both exist), and with the engine and its tree once
// the analysis is done, before they go.
struct AnalysisHooks {
    std::function<void()> afterUpdate;
    std::function<void()> beforeFree;
    std::function<void(orv::analysis::TOrvella&, orv::analysis::ResultTree&)> afterAnalysis;
};

// The snapshot maker: fills the arena and returns the root, null when it failed; complete says
// whether the tree is whole.
using SnapshotMaker = std::function<undel::TFILE_RECORD*(snap::Arena&, bool& complete)>;

inline AnalysisResult AnalyseWith(const SnapshotMaker& make, const AnalysisHooks& hooks = {}) {
    using namespace orv;
    orv::testing::ScriptedSystem sys;
    platform::SetSystem(&sys);
    ProgramFolder = u"\\bench";
    ScanAbortRequested = false;
    orv::testing::Script() = orv::testing::LibraryScript{};
    AnalysisResult out;
    {
        analysis::ResultTree tree;
        analysis::TOrvella engine(&tree);
        auto arena = std::make_unique<snap::Arena>();
        orv::testing::Script().onUpdate = [&] {
            const auto t0 = std::chrono::steady_clock::now();
            bool complete = false;
            orv::testing::Script().root = make(*arena, complete);
            out.readerSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            out.readerComplete = orv::testing::Script().root && complete;
            if (hooks.afterUpdate) hooks.afterUpdate();
        };
        orv::testing::Script().onFree = [&] {
            if (hooks.beforeFree) hooks.beforeFree();
            arena.reset();
        };
        engine.DO_Drive(u"C:\\");
        if (hooks.afterAnalysis) hooks.afterAnalysis(engine, tree);
        out.rows = tree.NodeCount();
        out.totalFiles = engine.TotalFiles;
        out.totalSize = engine.TotalSize;
        const analysis::NodeId top = tree.GetFirst();
        if (top != analysis::kNoNode) out.folders = tree.Folders(top);
    }
    orv::testing::Script() = orv::testing::LibraryScript{};
    platform::SetSystem(nullptr);
    return out;
}

// The same with the table reader over volume.
inline AnalysisResult AnalyseVolume(snap::ntfs::ByteSource& volume,
                                    const AnalysisHooks& hooks = {}) {
    uint64_t records = 0;
    AnalysisResult r = AnalyseWith(
        [&](snap::Arena& arena, bool& complete) {
            snap::Pacer pacer(nullptr, nullptr);
            snap::ntfs::MftReader reader(arena, volume, pacer);
            undel::TFILE_RECORD* root = reader.Run(u"C:\\");
            complete = !reader.OutOfMemory();
            records = reader.Stats().records;
            return root;
        },
        hooks);
    r.records = records;
    return r;
}

}  // namespace ntfstest
