// The folder walk on one thread against the parallel walk on the same folder, in turns so a
// busy machine slows both alike: parallel_walk_bench [folder] [rounds] [threads]. Prints the
// medians, their ratio, the arena bytes per entry of both and the longest gap between two
// polls and the time a stop takes in the parallel walk. Builds natively and for Windows.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Backend.h"
#include "NameCodec.h"
#include "ParallelWalker.h"
#include "Walker.h"

namespace {

using Clock = std::chrono::steady_clock;

struct PollLog {
    Clock::time_point last;
    double maxGapMs = 0;
    bool stopNow = false;
    Clock::time_point stoppedAt;
};

undel::BOOL32 UNDEL_STDCALL OnProgress(int32_t cmd, const char16_t*, int32_t, void* ud) {
    auto* log = static_cast<PollLog*>(ud);
    if (cmd != undel::kCmdPoll) return 1;
    const auto now = Clock::now();
    log->maxGapMs =
        std::max(log->maxGapMs, std::chrono::duration<double, std::milli>(now - log->last).count());
    log->last = now;
    if (log->stopNow) {
        log->stoppedAt = now;
        return 1;
    }
    return 0;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Result {
    double seconds;
    uint64_t entries;
    size_t arenaBytes;
    double maxGapMs;
};

Result WalkOnce(const std::u16string& root, unsigned threads) {
    snap::Arena arena;
    PollLog log;
    log.last = Clock::now();
    snap::Pacer pacer(OnProgress, &log);
    const auto t0 = Clock::now();
    snap::WalkStats stats;
    if (threads == 0) {
        auto source = snap::MakeFolderSource(root);
        snap::Walker walker(arena, *source, pacer);
        walker.Run(root);
        stats = walker.Stats();
    } else {
        auto lister = snap::MakeFolderLister(root);
        snap::ParallelWalker walker(arena, *lister, pacer, threads);
        walker.Run(root);
        stats = walker.Stats();
    }
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    return {s, stats.files + stats.folders, arena.BytesReserved(), log.maxGapMs};
}

// Asks the parallel walk to stop once afterSeconds have passed (at the next poll); ms from
// that answer to the walk's end, -1 when the walk ended first.
struct StopCtx {
    PollLog log;
    Clock::time_point deadline;
};

undel::BOOL32 UNDEL_STDCALL StopAfter(int32_t cmd, const char16_t* m, int32_t p, void* ud) {
    auto* c = static_cast<StopCtx*>(ud);
    if (cmd == undel::kCmdPoll && Clock::now() >= c->deadline) c->log.stopNow = true;
    return OnProgress(cmd, m, p, &c->log);
}

double StopLatencyMs(const std::u16string& root, unsigned threads, double afterSeconds) {
    snap::Arena arena;
    StopCtx ctx;
    ctx.log.last = Clock::now();
    ctx.deadline = ctx.log.last + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(afterSeconds));
    snap::Pacer pacer(StopAfter, &ctx);
    auto lister = snap::MakeFolderLister(root);
    snap::ParallelWalker walker(arena, *lister, pacer, threads);
    walker.Run(root);
    const auto end = Clock::now();
    if (!ctx.log.stopNow) return -1;
    return std::chrono::duration<double, std::milli>(end - ctx.log.stoppedAt).count();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "/usr";
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const unsigned threads = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3]))
                                      : snap::ParallelWalker::DefaultThreads();
    std::u16string root;
    snap::NameToUtf16(folder, root);
    WalkOnce(root, 0);  // warm-up
    std::vector<double> single, parallel;
    Result s{}, p{};
    for (int r = 0; r < rounds; ++r) {
        s = WalkOnce(root, 0);
        p = WalkOnce(root, threads);
        single.push_back(s.seconds);
        parallel.push_back(p.seconds);
    }
    const double ms = Median(single), mp = Median(parallel);
    std::printf("%s: %llu entries, median of %d rounds\n", folder.c_str(),
                static_cast<unsigned long long>(s.entries), rounds);
    std::printf("  one thread    %8.3f s  %6.1f arena bytes per entry  longest poll gap %.1f ms\n",
                ms, double(s.arenaBytes) / double(s.entries ? s.entries : 1), s.maxGapMs);
    std::printf("  %u threads     %8.3f s  %6.1f arena bytes per entry  longest poll gap %.1f ms\n",
                threads, mp, double(p.arenaBytes) / double(p.entries ? p.entries : 1), p.maxGapMs);
    std::printf("  parallel / one thread = %.2f\n", mp / ms);
    std::printf("  stop asked after half a walk ends it in %.1f ms\n",
                StopLatencyMs(root, threads, mp / 2));
    return 0;
}
