// Times the treemap of a folder holding 1,000,000 files in 100,000 folders, laid out and shaded
// into a 1,200 x 400 pane through the result tree's adapter. Prints the median of 5 runs of
// the layout and of the shading, each on its own, and of both together.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "analysis/ResultTree.h"
#include "analysis/Treemap.h"
#include "analysis/TreemapRender.h"
#include "analysis/TreemapSource.h"
#include "analysis/nogui_Orvella.h"

namespace {

using namespace orv::analysis;

constexpr int kWidth = 1200;
constexpr int kHeight = 400;
constexpr int kRuns = 5;

// File sizes spread over many orders of magnitude, as on a real drive, from a fixed seed.
class Sizes {
  public:
    int64_t Next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        const uint64_t r = state_ >> 33;
        return (int64_t{1} << (r % 28)) + static_cast<int64_t>(r % 4096);
    }

  private:
    uint64_t state_ = 42;
};

// C:\ holds 100 folders of 999 subfolders each (100,000 folders); every folder below the root
// holds 10 files, with mixed extensions (1,000,000 files).
NodeId BuildDrive(ResultTree& tree) {
    static const char16_t* const kExt[] = {u".mkv", u".mp3", u".jpg", u".zip", u".doc",
                                           u".dll", u".dat", u".log", u".txt", u".bin"};
    Sizes sizes;
    const NodeId root = tree.AddNamedChild(kNoNode, u"C:\\", true, 0);
    auto files = [&](NodeId folder) {
        for (int f = 0; f < 10; ++f) {
            tree.AddNamedChild(folder, u"file" + std::u16string(1, u'0' + f) + kExt[f], false,
                               sizes.Next());
        }
    };
    for (int a = 0; a < 100; ++a) {
        const NodeId top =
            tree.AddNamedChild(root, u"top" + std::u16string(1, u'a' + a % 26), true, 0);
        files(top);
        for (int b = 0; b < 999; ++b) {
            const NodeId sub =
                tree.AddNamedChild(top, u"sub" + std::u16string(1, u'a' + b % 26), true, 0);
            files(sub);
        }
    }
    TOrvella::CountDirsInTree(tree, root);
    TOrvella::CountFilesInTree(tree, root);
    TOrvella::CountSizeInTree(tree, root);
    return root;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double CpuMillis() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Wall-clock and CPU milliseconds of one run: the machine may be busy with other work, and
// then the CPU time of this process is the steadier figure.
struct Times {
    std::vector<double> wall;
    std::vector<double> cpu;
    void Run(const std::function<void()>& run) {
        const double c0 = CpuMillis();
        const auto t0 = std::chrono::steady_clock::now();
        run();
        wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
        cpu.push_back(CpuMillis() - c0);
    }
    void Print(const char* what) const {
        std::printf("%-9s median of %d: %8.2f ms wall, %8.2f ms cpu\n", what, kRuns, Median(wall),
                    Median(cpu));
    }
};

}  // namespace

int main() {
    ResultTree tree;
    const NodeId root = BuildDrive(tree);
    std::printf("tree: %u folders, %u files, %lld bytes\n", tree.Folders(root), tree.Files(root),
                static_cast<long long>(tree.Size(root)));

    const TExtensionGroups groups(DefaultFormatSettings());
    const TResultTreeTreemapSource source(tree, groups);
    TTreemapLayout layout;
    std::vector<uint32_t> pixels;
    Times layoutTimes;
    Times shadeTimes;
    Times bothTimes;
    for (int i = 0; i < kRuns; ++i) {
        layoutTimes.Run([&] { LayoutTreemap(source, root, kWidth, kHeight, layout); });
        shadeTimes.Run([&] { ShadeTreemap(layout, DefaultTreemapPalette(), pixels); });
        bothTimes.Run([&] {
            LayoutTreemap(source, root, kWidth, kHeight, layout);
            ShadeTreemap(layout, DefaultTreemapPalette(), pixels);
        });
    }
    size_t files = 0;
    size_t folders = 0;
    size_t rests = 0;
    for (const auto& r : layout.Rects) {
        files += r.Kind == TTreemapKind::File;
        folders += r.Kind == TTreemapKind::Folder;
        rests += r.Kind == TTreemapKind::Rest;
    }
    std::printf("pane %d x %d: %zu rectangles (%zu files, %zu folders, %zu rests)\n", kWidth,
                kHeight, layout.Rects.size(), files, folders, rests);
    layoutTimes.Print("layout");
    shadeTimes.Print("shading");
    bothTimes.Print("together");
    return 0;
}
