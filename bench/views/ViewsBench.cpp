// Times the views over a generated result tree of one million files: a group filter, the
// file-formats walk, the flat list of all files with its sort, and opening a folder of
// 100,000 files. Prints the median of a few runs of each.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "QuietViews.h"
#include "analysis/ResultViews.h"
#include "analysis/nogui_Orvella.h"
#include "core/Text.h"
#include "lang/MessageCatalogue.h"
#include "toolkit/VirtualDrawTree.h"

namespace {

using namespace orv::analysis;

// Processor time of the whole process in seconds: for example, 2 s and 500,000,000 ns give 2.5.
double CpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// The median wall and processor seconds of one step, as Median returns them.
struct Times {
    double wall;
    double cpu;  // of this process: the machine may be busy with other work
};

// Medians of n runs.
Times Median(const std::function<void()>& prepare, const std::function<void()>& run, int n) {
    // prepare runs before the clocks start, so its cost is left out, and an empty function is
    // skipped.
    std::vector<double> times;
    std::vector<double> cpu;
    for (int i = 0; i < n; ++i) {
        if (prepare) prepare();
        const double c0 = CpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        run();
        const auto t1 = std::chrono::steady_clock::now();
        cpu.push_back(CpuSeconds() - c0);
        times.push_back(std::chrono::duration<double>(t1 - t0).count());
    }
    // Each list is sorted on its own, so the two medians may come from different runs.
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    // n must be at least 1. With n = 5 the index is 2, the middle of five; an even n takes the
    // upper of the two middle values.
    return {times[times.size() / 2], cpu[cpu.size() / 2]};
}

}  // namespace

int main() {
    // Each file takes exts[files % 7], so every extension gets about a seventh of the files.
    const char16_t* exts[] = {u"mp3", u"JPG", u"zip", u"doc", u"txt", u"exe", u"gz"};
    ResultTree full;
    const NodeId root = full.AddNamedChild(kNoNode, u"C:\\", true, 0);
    uint32_t files = 0;
    uint64_t seed = 12345;
    // A 64-bit linear congruential step from a fixed seed, so each start builds the same sizes;
    // the top 31 bits are returned, and % 10000000 keeps sizes below ten million bytes.
    auto next = [&] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int64_t>(seed >> 33);
    };
    // 90 folders of 10,000 files in ten sub-folders each, and one folder of 100,000 files.
    for (int d = 0; d < 90; ++d) {
        const NodeId dir = full.AddNamedChild(root, u"Folder " + orv::ToDecimal(d), true, 0);
        for (int s = 0; s < 10; ++s) {
            const NodeId sub = full.AddNamedChild(dir, u"Sub " + orv::ToDecimal(s), true, 0);
            // files counts across all folders, so names never repeat: 90 × 10 × 1,000 = 900,000
            // here, and Huge adds 100,000 to make 1,000,000.
            for (int f = 0; f < 1000; ++f, ++files) {
                full.AddNamedChild(sub, u"file" + orv::ToDecimal(files) + u"." + exts[files % 7],
                                   false, next() % 10000000);
            }
        }
    }
    const NodeId huge = full.AddNamedChild(root, u"Huge", true, 0);
    for (int f = 0; f < 100000; ++f, ++files) {
        full.AddNamedChild(huge, u"big" + orv::ToDecimal(files) + u"." + exts[files % 7], false,
                           next() % 10000000);
    }

    TOrvella engine(&full);
    // The counts are filled once every node is added, before TotalSize reads Size(root).
    TOrvella::CountDirsInTree(full, root);
    TOrvella::CountFilesInTree(full, root);
    TOrvella::CountSizeInTree(full, root);
    engine.TotalSize = full.Size(root);
    engine.TotalFiles = files;
    engine.Analysed_Drive = u"C:\\";

    ResultTree visibleTree;
    orv::toolkit::TVirtualDrawTree grid;
    orvbench::SetUpGrid(grid, visibleTree, engine);
    orvbench::QuietPage page(TViewKind::Structure, u"Archive");
    TResultViews views(engine, grid, page);
    // Set after the views exist, since RunFolderSelection calls through this pointer.
    page.views = &views;

    std::printf("rows in the full tree: %u (%u files)\n", full.NodeCount(), files);
    const int runs = 5;

    std::vector<std::u16string> archives;
    // The filter words are read from the fourth list of the default format settings.
    Read_Filter_From_Edit(archives, DefaultFormatSettings().Lists[3]);
    const Times filter = Median(
        [&] {
            engine.CURRENT_FILTER.clear();
            page.directory = u"C:\\";
        },
        [&] { views.Auswertung(archives); }, runs);
    // pumps adds up over all runs, so dividing by runs gives the count for one run.
    std::printf(
        "Auswertung (archives, listed beneath C:\\, sorted): %.3f s (cpu %.3f s), %u rows "
        "listed, %ld pumps per run\n",
        filter.wall, filter.cpu, visibleTree.NodeCount(), page.pumps / runs);

    const Times formats = Median(
        nullptr, [&] { views.AdvGlowButton_FormatsClick(); }, runs);
    std::printf("file-formats walk: %.3f s (cpu %.3f s), %u group rows\n", formats.wall,
                formats.cpu, visibleTree.NodeCount());

    // The view of all files with rows that copy their paths and with rows that stand for the
    // full tree's rows, side by side.
    for (const bool references : {false, true}) {
        // Each kind starts from an empty visible tree; reference rows take full as their source.
        visibleTree.Clear();
        visibleTree.SetSource(references ? &full : nullptr);
        const char* kind = references ? "reference rows" : "rows with paths";
        const Times all = Median(
            nullptr,
            [&] {
                TOrvella::Copy_All_Files(full, visibleTree);
                views.SortVisible();
            },
            runs);
        std::printf("Copy_All_Files and sort by size, %s: %.3f s (cpu %.3f s), %u rows\n", kind,
                    all.wall, all.cpu, visibleTree.NodeCount());
        // Copy and sort are timed apart as well; the bytes per row are read after the last sort
        // run.
        const Times copyOnly = Median(
            nullptr, [&] { TOrvella::Copy_All_Files(full, visibleTree); }, runs);
        const Times sortOnly = Median(
            nullptr, [&] { views.SortVisible(); }, runs);
        std::printf("  of which Copy_All_Files %.3f s, the sort %.3f s; %.1f bytes per row held\n",
                    copyOnly.wall, sortOnly.wall,
                    static_cast<double>(visibleTree.BytesHeld()) / visibleTree.NodeCount());
        // Column 0 sorts by name; column 4 is set back afterwards so later sorts go by size again.
        grid.SetSortColumn(0);
        const Times byName = Median(
            nullptr, [&] { views.SortVisible(); }, runs);
        grid.SetSortColumn(4);
        std::printf("  sort by name %.3f s (cpu %.3f s)\n", byName.wall, byName.cpu);
    }

    // With no filter left, opening Huge lists all of its 100,000 files.
    engine.CURRENT_FILTER.clear();
    const Times open = Median(
        nullptr, [&] { views.JvDirectoryListBox1Change(u"C:\\Huge"); }, runs);
    std::printf(
        "opening C:\\Huge (100,000 files, copied and sorted): %.3f s (cpu %.3f s), %u rows\n",
        open.wall, open.cpu, visibleTree.NodeCount());
    // The grid is detached from visibleTree before main returns.
    grid.SetTree(nullptr);
    return 0;
}
