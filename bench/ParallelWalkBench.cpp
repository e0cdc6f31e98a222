// The folder walk on one thread against the parallel walk on the same folder, in turns so a
// busy machine slows all alike: parallel_walk_bench [folder] [rounds] [threads,threads,...].
// Prints the medians, their ratios, the arena bytes per entry and the longest gap between two
// polls of each, and the time a stop takes in the parallel walk. Builds natively and for
// Windows, where every walk runs twice: reading folders through the directory queries and
// through the find calls. With MODE=cold (Linux, as root) the page cache, and with it the
// kernel's folder caches, is dropped before every walk.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifdef __linux__
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif
#ifdef _WIN32
#include <windows.h>
#endif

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

// Processor seconds this process has used so far, its threads and the kernel on its behalf
// included; 0 where not known.
double CpuSeconds() {
#ifdef __linux__
    rusage u{};
    if (getrusage(RUSAGE_SELF, &u) != 0) return 0;
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
#elif defined(_WIN32)
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    auto seconds = [](const FILETIME& t) {
        return double((uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
#else
    return 0;
#endif
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Result {
    double seconds;
    double cpuSeconds;
    uint64_t entries;
    size_t arenaBytes;
    double maxGapMs;
};

bool gCold = false;

// False when the cache cannot be dropped here.
bool DropCaches() {
#ifdef __linux__
    sync();
    const int fd = open("/proc/sys/vm/drop_caches", O_WRONLY);
    if (fd < 0) return false;
    const bool ok = write(fd, "3", 1) == 1;
    close(fd);
    return ok;
#else
    return false;
#endif
}

Result WalkOnce(const std::u16string& root, unsigned threads, bool queries = true) {
    if (gCold) DropCaches();
#ifdef _WIN32
    snap::UseDirectoryQueries(queries);
#else
    (void)queries;
#endif
    snap::Arena arena;
    PollLog log;
    log.last = Clock::now();
    snap::Pacer pacer(OnProgress, &log);
    const double cpu0 = CpuSeconds();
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
    return {s, CpuSeconds() - cpu0, stats.files + stats.folders, arena.BytesReserved(),
            log.maxGapMs};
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

struct Config {
    unsigned threads;  // 0: the walk on one thread
    bool queries;
    std::vector<double> seconds;
    std::vector<double> cpuSeconds;
    Result last{};
};

std::string Label(const Config& c) {
    std::string s = c.threads == 0 ? "one thread" : std::to_string(c.threads) + " threads";
#ifdef _WIN32
    s += c.queries ? ", queries" : ", find calls";
#endif
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "/usr";
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::vector<unsigned> counts;
    if (argc > 3) {
        for (const char* p = argv[3]; *p;) {
            char* end = nullptr;
            const unsigned long n = std::strtoul(p, &end, 10);
            if (end == p) break;
            if (n > 0) counts.push_back(static_cast<unsigned>(n));
            p = *end == ',' ? end + 1 : end;
        }
    }
    if (counts.empty()) counts.push_back(snap::ParallelWalker::DefaultThreads());
    std::u16string root;
    snap::NameToUtf16(folder, root);
    const char* mode = std::getenv("MODE");
    if (mode && std::string(mode) == "cold") {
        gCold = DropCaches();
        if (!gCold) std::printf("note: cannot drop the page cache here; the walks are warm\n");
    }

    std::vector<Config> configs;
#ifdef _WIN32
    const bool both[] = {false, true};
#else
    const bool both[] = {true};
#endif
    for (bool queries : both) {
        configs.push_back(Config{0, queries, {}, {}, {}});
        for (unsigned n : counts) configs.push_back(Config{n, queries, {}, {}, {}});
    }
    WalkOnce(root, 0);  // warm-up
    for (int r = 0; r < rounds; ++r) {
        for (Config& c : configs) {
            c.last = WalkOnce(root, c.threads, c.queries);
            c.seconds.push_back(c.last.seconds);
            c.cpuSeconds.push_back(c.last.cpuSeconds);
        }
    }
    std::printf("%s: %llu entries, %s cache, median of %d rounds, taken in turns\n", folder.c_str(),
                static_cast<unsigned long long>(configs[0].last.entries), gCold ? "cold" : "warm",
                rounds);
    const double base = Median(configs[0].seconds);
    for (const Config& c : configs) {
        const double m = Median(c.seconds);
        const Result& x = c.last;
        std::printf(
            "  %-24s %8.3f s  x%.2f  cpu %.3f s  %6.1f arena bytes per entry  longest poll gap "
            "%.1f ms\n",
            Label(c).c_str(), m, m / base, Median(c.cpuSeconds),
            double(x.arenaBytes) / double(x.entries ? x.entries : 1), x.maxGapMs);
    }
    std::printf("  (x: median against the first line's)\n");
    const unsigned stopThreads = counts.front();
    const double half = Median(configs.back().seconds) / 2;
    std::printf("  stop asked after half a walk ends it in %.1f ms (%u threads)\n",
                StopLatencyMs(root, stopThreads, half), stopThreads);
    return 0;
}
