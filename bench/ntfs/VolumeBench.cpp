// Ten million files end to end: a generated NTFS volume (10,000,000 files in 1,000,000 folders,
// names of 20 to 30 characters, some beyond ASCII) whose file-table records are made as they
// are read. Per run it measures the table reader alone, the folder walk of the same tree, and
// the whole analysis (reader, the engine's DO_Drive, FreeSnapshot): time, peak memory and bytes
// per file, then prints the medians. After the whole analysis the page's list opens the view of
// all files, then a filter that matches a tenth of them (".txt"): time, the peak while each is
// made, and what the list holds afterwards. Prints figures only.
//
// ntfs_volume_bench [files] [folders] [runs]      defaults: 10000000 1000000 3
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "QuietViews.h"
#include "SyntheticVolume.h"
#include "VolumeAnalysis.h"
#include "Walker.h"
#include "analysis/ResultViews.h"
#include "toolkit/VirtualDrawTree.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Processor seconds of this process: on a shared machine the wall clock also counts waiting.
double CpuNow() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// Seconds the volume takes to make its table alone, read as the reader reads it.
double MakingTheTable(ntfstest::GeneratedVolume& vol) {
    std::vector<unsigned char> chunk(4 << 20);
    const double c0 = CpuNow();
    const uint64_t bytes = vol.Records() * ntfstest::RecordWriter::kSize;
    const uint64_t start = ntfstest::SyntheticVolume::kTableCluster * 4096;
    for (uint64_t at = 0; at < bytes; at += chunk.size())
        vol.ReadAt(start + at, chunk.data(), std::min<uint64_t>(chunk.size(), bytes - at));
    return CpuNow() - c0;
}

// Bytes of the C++ heap in use, and their high-water mark, counted by operator new and delete.
size_t gCounted = 0;
size_t gCountedPeak = 0;

size_t HeapInUse() {
    const struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

long StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::atol(line.c_str() + prefix.size());
    }
    return -1;
}

// Peak resident memory from here on, as VmHWM minus the resident memory now.
class PeakRss {
  public:
    PeakRss() {
        ::malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        start_ = StatusKb("VmRSS");
    }
    double Bytes() const { return (StatusKb("VmHWM") - start_) * 1024.0; }

  private:
    long start_;
};

// One step of the list: seconds, the peak above the memory in use before it, and the heap it
// leaves held.
struct ViewStep {
    double seconds = 0;
    double cpu = 0;
    double peak = 0;
    double held = 0;
    uint32_t rows = 0;
};

// The heap's high-water mark, sampled at every progress call and at the end.
size_t gHeapBase = 0;
size_t gHeapPeak = 0;
void SampleHeap() {
    const size_t h = HeapInUse();
    if (h > gHeapPeak) gHeapPeak = h;
}
undel::BOOL32 UNDEL_STDCALL Sampling(int32_t, const char16_t*, int32_t, void*) {
    SampleHeap();
    return 0;
}
void StartHeap() {
    ::malloc_trim(0);
    gHeapBase = gHeapPeak = HeapInUse();
}
double HeapPeak() {
    SampleHeap();
    return static_cast<double>(gHeapPeak - gHeapBase);
}

// The generated volume's tree as folders to walk, listed in the same order as the table.
class GeneratedFolders final : public snap::FolderSource {
  public:
    explicit GeneratedFolders(const ntfstest::GeneratedVolume& v) : v_(v) {}
    bool OpenRoot(snap::Entry& root) override {
        root.isDir = true;
        path_.assign(1, -1);
        return true;
    }
    bool Enter(std::u16string_view name) override {
        // "Ordner <word> <number>__.dat": the number follows the last blank.
        const size_t at = name.rfind(u' ');
        if (at == std::u16string_view::npos) return false;
        int64_t n = 0;
        for (size_t k = at + 1; k < name.size() && name[k] >= u'0' && name[k] <= u'9'; ++k)
            n = n * 10 + (name[k] - u'0');
        path_.push_back(n);
        return true;
    }
    void Leave() override { path_.pop_back(); }
    void List(snap::EntrySink& sink) override {
        const int64_t k = path_.back();
        char16_t name[32];
        snap::Entry e;
        const uint64_t folders = v_.Folders();
        const uint64_t first = k < 0 ? 0 : 100 + 10 * static_cast<uint64_t>(k);
        const uint64_t end = std::min<uint64_t>(folders, k < 0 ? 100 : first + 10);
        for (uint64_t i = first; i < end; ++i) {
            e = snap::Entry{};
            e.name = ntfstest::GeneratedVolume::FolderName(i, name);
            e.isDir = e.enter = true;
            if (!sink.Add(e)) return;
        }
        if (k < 0) return;
        for (uint64_t j = static_cast<uint64_t>(k); j < v_.Files(); j += folders) {
            e = snap::Entry{};
            e.name = ntfstest::GeneratedVolume::FileName(j, name);
            e.size = ntfstest::GeneratedVolume::FileSize(j);
            if (!sink.Add(e)) return;
        }
    }

  private:
    const ntfstest::GeneratedVolume& v_;
    std::vector<int64_t> path_;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty()      ? 0
           : v.size() % 2 ? v[v.size() / 2]
                          : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

constexpr double kMiB = 1024.0 * 1024.0;

// Opens the view of all files on the analysed tree, as the page's button does (a list sorted
// by size, its rows counted by the grid as painting would), then a filter of ".txt" files.
// Their peaks are those of the C++ heap, counted at every allocation: under qemu the resident
// size of the emulator says little. heapPeak: the highest heap in use above gHeapBase.
void OpenViews(orv::analysis::TOrvella& engine, ViewStep& files, ViewStep& filter,
               double& heapPeak) {
    using namespace orv::analysis;
    engine.Analysed_Drive = u"C:\\";
    ResultTree visible;
    orv::toolkit::TVirtualDrawTree grid;
    orvbench::SetUpGrid(grid, visible, engine);
    orvbench::QuietPage page(TViewKind::Files, {});
    TResultViews views(engine, grid, page);
    page.views = &views;
    auto step = [&](ViewStep& out, const std::function<void()>& run) {
        const size_t heap0 = HeapInUse();
        const size_t counted0 = gCounted;
        gCountedPeak = counted0;
        const auto t0 = Clock::now();
        const double c0 = CpuNow();
        run();
        out.rows = static_cast<uint32_t>(grid.RowCount());
        out.seconds = Seconds(t0);
        out.cpu = CpuNow() - c0;
        out.peak = static_cast<double>(gCountedPeak - counted0);
        out.held = static_cast<double>(HeapInUse()) - static_cast<double>(heap0);
        heapPeak = std::max(heapPeak, static_cast<double>(heap0) - gHeapBase + out.peak);
    };
    step(files, [&] { views.AdvGlowButton_FilesClick(); });
    // The filter replaces the list: what it holds is measured from an empty one.
    visible.Clear();
    step(filter, [&] { views.Auswertung({u"TXT"}); });
    grid.SetTree(nullptr);
}

}  // namespace

// Counting needs the size of every block that goes; malloc and free stand beneath both.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t n) {
    void* p = std::malloc(n != 0 ? n : 1);
    if (p == nullptr) throw std::bad_alloc();
    gCounted += malloc_usable_size(p);
    if (gCounted > gCountedPeak) gCountedPeak = gCounted;
    return p;
}
void* operator new[](size_t n) {
    return operator new(n);
}
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    try {
        return operator new(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept {
    return operator new(n, t);
}
void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    gCounted -= malloc_usable_size(p);
    std::free(p);
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
void operator delete(void* p, size_t) noexcept {
    operator delete(p);
}
void operator delete[](void* p, size_t) noexcept {
    operator delete(p);
}
#pragma GCC diagnostic pop

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // runs are long: each line as it comes
    const uint32_t files = argc > 1 ? static_cast<uint32_t>(std::atol(argv[1])) : 10000000;
    const uint32_t folders = argc > 2 ? static_cast<uint32_t>(std::atol(argv[2])) : 1000000;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    ntfstest::GeneratedVolume vol(files, std::max<uint32_t>(folders, 1));
    std::printf("volume: %u files in %u folders, %llu table records, %d-bit build\n", files,
                folders, static_cast<unsigned long long>(vol.Records()),
                static_cast<int>(sizeof(void*) * 8));

    std::vector<double> readS, readCpu, readRate, makeCpu, walkCpu, allCpu, readRss, readHeap,
        walkS, walkRss, walkHeap, allS, allRss, allHeap, allAtFree, filesS, filesCpu, filesPeak,
        filesHeld, filterS, filterCpu, filterPeak, filterHeld, withViews, withViewsHeap;
    uint32_t filesRows = 0, filterRows = 0;
    for (int run = 0; run < runs; ++run) {
        {
            StartHeap();
            PeakRss peak;
            snap::Arena arena;
            snap::Pacer pacer(Sampling, nullptr);
            snap::ntfs::MftReader reader(arena, vol, pacer);
            const auto t0 = Clock::now();
            const double c0 = CpuNow();
            const bool ok = reader.Run(u"C:\\") && !reader.OutOfMemory();
            readCpu.push_back(CpuNow() - c0);
            readS.push_back(Seconds(t0));
            readRss.push_back(peak.Bytes());
            readHeap.push_back(HeapPeak());
            makeCpu.push_back(MakingTheTable(vol));
            // The reader's own rate: without the time the volume spends making its records.
            readRate.push_back(static_cast<double>(reader.Stats().records) /
                               std::max(1e-9, readCpu.back() - makeCpu.back()));
            std::printf(
                "run %d: reader %.2f s (cpu %.2f s, of which making the records %.2f s), "
                "%.0f records/s, peak %.0f MiB (heap %.0f MiB)%s\n",
                run + 1, readS.back(), readCpu.back(), makeCpu.back(), readRate.back(),
                readRss.back() / kMiB, readHeap.back() / kMiB, ok ? "" : ", INCOMPLETE");
        }
        {
            StartHeap();
            PeakRss peak;
            snap::Arena arena;
            snap::Pacer pacer(Sampling, nullptr);
            GeneratedFolders source(vol);
            snap::Walker walker(arena, source, pacer);
            const auto t0 = Clock::now();
            const double c0 = CpuNow();
            walker.Run(u"C:\\");
            walkCpu.push_back(CpuNow() - c0);
            walkS.push_back(Seconds(t0));
            walkRss.push_back(peak.Bytes());
            walkHeap.push_back(HeapPeak());
            std::printf(
                "run %d: walk of the same tree %.2f s (cpu %.2f s), peak %.0f MiB (heap %.0f "
                "MiB)%s\n",
                run + 1, walkS.back(), walkCpu.back(), walkRss.back() / kMiB,
                walkHeap.back() / kMiB, walker.Complete() ? "" : ", INCOMPLETE");
        }
        {
            StartHeap();
            PeakRss peak;
            double atFree = 0;
            ViewStep files, filter;
            double analysisRss = 0;
            double viewsHeap = 0;
            ntfstest::AnalysisHooks hooks;
            hooks.afterAnalysis = [&](orv::analysis::TOrvella& engine, orv::analysis::ResultTree&) {
                analysisRss = peak.Bytes();
                OpenViews(engine, files, filter, viewsHeap);
            };
            hooks.afterUpdate = SampleHeap;
            hooks.beforeFree = [&] {
                SampleHeap();
                atFree = static_cast<double>(HeapInUse() - gHeapBase);
            };
            const auto t0 = Clock::now();
            const double c0 = CpuNow();
            const ntfstest::AnalysisResult r = ntfstest::AnalyseVolume(vol, hooks);
            allCpu.push_back(CpuNow() - c0);
            allS.push_back(Seconds(t0));
            // The analysis's own peak is the one before the views.
            allRss.push_back(analysisRss);
            withViews.push_back(peak.Bytes());
            filesS.push_back(files.seconds);
            filesCpu.push_back(files.cpu);
            filesPeak.push_back(files.peak);
            filesHeld.push_back(files.held);
            filterS.push_back(filter.seconds);
            filterCpu.push_back(filter.cpu);
            filterPeak.push_back(filter.peak);
            filterHeld.push_back(filter.held);
            filesRows = files.rows;
            filterRows = filter.rows;
            allHeap.push_back(HeapPeak());
            withViewsHeap.push_back(std::max(allHeap.back(), viewsHeap));
            allAtFree.push_back(atFree);
            const bool right = r.readerComplete && r.totalFiles == vol.ExpectedFiles() &&
                               r.folders + 1 == vol.ExpectedFolders();
            std::printf(
                "run %d: whole analysis %.2f s (reader %.2f s), peak %.0f MiB (heap %.0f "
                "MiB), %u rows%s\n",
                run + 1, allS.back(), r.readerSeconds, allRss.back() / kMiB, allHeap.back() / kMiB,
                r.rows, right ? "" : ", TOTALS WRONG");
            std::printf(
                "run %d: view of all files %.2f s (cpu %.2f s), %u rows, peak +%.0f MiB, holds "
                "%.1f B/row; filter of a tenth %.2f s (cpu %.2f s), %u rows, peak +%.0f MiB, "
                "holds %.1f B/row\n",
                run + 1, files.seconds, files.cpu, files.rows, files.peak / kMiB,
                files.held / std::max(1u, files.rows), filter.seconds, filter.cpu, filter.rows,
                filter.peak / kMiB, filter.held / std::max(1u, filter.rows));
        }
    }
    const double n = files;
    std::printf("\nmedians of %d runs, %u files (wall and processor seconds):\n", runs, files);
    std::printf(
        "  reader alone    %7.2f s, cpu %6.2f s  peak %6.0f MiB = %6.1f bytes/file (heap %6.1f)\n",
        Median(readS), Median(readCpu), Median(readRss) / kMiB, Median(readRss) / n,
        Median(readHeap) / n);
    std::printf("    records/s %.0f (the volume making its records: cpu %.2f s, left out)\n",
                Median(readRate), Median(makeCpu));
    std::printf(
        "  walk, same tree %7.2f s, cpu %6.2f s  peak %6.0f MiB = %6.1f bytes/file (heap %6.1f)\n",
        Median(walkS), Median(walkCpu), Median(walkRss) / kMiB, Median(walkRss) / n,
        Median(walkHeap) / n);
    std::printf(
        "  whole analysis  %7.2f s, cpu %6.2f s  peak %6.0f MiB = %6.1f bytes/file (heap %6.1f)\n",
        Median(allS), Median(allCpu), Median(allRss) / kMiB, Median(allRss) / n,
        Median(allHeap) / n);
    std::printf("    snapshot and tree together at FreeSnapshot: %.1f bytes/file\n",
                Median(allAtFree) / n);
    std::printf(
        "  view of all files %5.2f s, cpu %5.2f s, %u rows: peak above the memory before it %6.0f "
        "MiB = %5.1f B/row, held afterwards %5.1f B/row\n",
        Median(filesS), Median(filesCpu), filesRows, Median(filesPeak) / kMiB,
        Median(filesPeak) / std::max(1u, filesRows), Median(filesHeld) / std::max(1u, filesRows));
    std::printf(
        "  filter of a tenth %5.2f s, cpu %5.2f s, %u rows: peak above the memory before it %6.0f "
        "MiB = %5.1f B/row, held afterwards %5.1f B/row\n",
        Median(filterS), Median(filterCpu), filterRows, Median(filterPeak) / kMiB,
        Median(filterPeak) / std::max(1u, filterRows),
        Median(filterHeld) / std::max(1u, filterRows));
    std::printf(
        "  whole program with the views open: peak %6.0f MiB = %6.1f bytes/file (heap %6.1f)\n",
        Median(withViews) / kMiB, Median(withViews) / n, Median(withViewsHeap) / n);
    return 0;
}
