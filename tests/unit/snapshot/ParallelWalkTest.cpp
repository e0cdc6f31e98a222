// The parallel walk against the single-threaded one on real folder trees: the same records
// entry by entry with any number of threads, and a consistent tree whenever it is cut short.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "Backend.h"
#include "NameCodec.h"
#include "ParallelWalker.h"
#include "PosixFixture.h"
#include "TreeCheck.h"
#include "Walker.h"

namespace {

using undel::TFILE_RECORD;

struct Walked {
    explicit Walked(size_t limit = snap::Arena::kNoLimit)
        : arena(snap::Arena::kDefaultBlockSize, limit) {}
    snap::Arena arena;
    TFILE_RECORD* root = nullptr;
    snap::WalkStats stats;
    bool complete = false;
    bool outOfMemory = false;
};

std::u16string U(const std::string& utf8) {
    std::u16string out;
    snap::NameToUtf16(utf8, out);
    return out;
}

std::unique_ptr<Walked> WalkSingle(const std::string& path) {
    auto w = std::make_unique<Walked>();
    auto source = snap::MakeFolderSource(U(path));
    snap::Pacer pacer(nullptr, nullptr);
    snap::Walker walker(w->arena, *source, pacer);
    w->root = walker.Run(U(path));
    w->stats = walker.Stats();
    w->complete = walker.Complete();
    return w;
}

std::unique_ptr<Walked> WalkParallel(const std::string& path, unsigned threads,
                                     undel::TUpdateProgressCallback callback = nullptr,
                                     void* userdata = nullptr,
                                     size_t limit = snap::Arena::kNoLimit) {
    auto w = std::make_unique<Walked>(limit);
    auto lister = snap::MakeFolderLister(U(path));
    snap::Pacer pacer(callback, userdata);
    snap::ParallelWalker walker(w->arena, *lister, pacer, threads);
    w->root = walker.Run(U(path));
    w->stats = walker.Stats();
    w->complete = walker.Complete();
    w->outOfMemory = walker.OutOfMemory();
    return w;
}

// Every folder holds all the entries the complete walk found for it, or none.
std::string HalfListedFolder(const TFILE_RECORD* full, const TFILE_RECORD* cut) {
    const auto whole = snaptest::Summarize(full);
    const auto part = snaptest::Summarize(cut);
    if (!part.valid) return "invalid tree: " + part.problem;
    for (const auto& [path, record] : part.byPath) {
        auto it = whole.byPath.find(path);
        if (it == whole.byPath.end()) return "unknown entry";
        if (record->IsDir && record->NumDirItems != 0 &&
            record->NumDirItems != it->second->NumDirItems) {
            std::string p;
            snap::NameFromUtf16(path, p);
            return p + " holds part of its entries";
        }
    }
    if (cut->NumDirItems != 0 && cut->NumDirItems != full->NumDirItems) return "root half listed";
    return {};
}

// Unicode and undecodable names, a path far past PATH_MAX, an unreadable folder, links that
// point back up, and a folder of 20,000 files.
void MakeFixture(const snaptest::TempTree& t) {
    ASSERT_TRUE(
        t.Dir("Gr\xC3\xB6\xC3\x9F"
              "e \xE6\x96\x87\xE4\xBB\xB6"));
    ASSERT_TRUE(
        t.File("Gr\xC3\xB6\xC3\x9F"
               "e \xE6\x96\x87\xE4\xBB\xB6/\xF0\x9F\x98\x80.txt",
               77));
    ASSERT_TRUE(t.Dir("bad-\xFF\xFE-name"));
    ASSERT_TRUE(t.File("bad-\xFF\xFE-name/inner", 5));
    // 300 levels of 15 bytes: past PATH_MAX, so it is built one level at a time.
    ASSERT_TRUE(t.Dir("deep"));
    int fd = ::openat(t.fd(), "deep", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    for (int i = 0; i < 300; ++i) {
        const std::string name = "deep-folder-" + std::to_string(i % 10);
        if (i % 25 == 0) {
            ASSERT_TRUE(snaptest::TempTree::FileAt(fd, "f" + std::to_string(i), i + 1));
        }
        ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        ASSERT_GE(next, 0) << i;
        fd = next;
    }
    ::close(fd);
    ASSERT_TRUE(t.Dir("locked", 0700));
    ASSERT_TRUE(t.File("locked/hidden.txt", 9));
    ASSERT_TRUE(t.Dir("loops"));
    ASSERT_TRUE(t.Link("loops/self", "."));
    ASSERT_TRUE(t.Link("loops/up", ".."));
    ASSERT_TRUE(t.Dir("wide"));
    for (int i = 0; i < 20000; ++i) ASSERT_TRUE(t.File("wide/file-" + std::to_string(i), i % 100));
    for (int i = 0; i < 40; ++i) {
        const std::string d = "many/" + std::to_string(i);
        if (i == 0) {
            ASSERT_TRUE(t.Dir("many"));
        }
        ASSERT_TRUE(t.Dir(d));
        for (int k = 0; k < 30; ++k) ASSERT_TRUE(t.File(d + "/" + std::to_string(k), k));
    }
}

// Root can open everything, so the unreadable folder needs a walk as "nobody": the walks run
// in a child that reports the first difference through a pipe.
TEST(SnapshotParallelWalk, GivesTheSingleThreadedTreeEntryByEntryWithAnyNumberOfThreads) {
    snaptest::TempTree t;
    ASSERT_TRUE(t.ok());
    MakeFixture(t);
    if (HasFatalFailure()) return;
    ASSERT_EQ(::fchmodat(t.fd(), "locked", geteuid() == 0 ? 0700 : 0000, 0), 0);

    const snaptest::ChildResult child = snaptest::RunAsNobody([&] {
        std::string report;
        const auto single = WalkSingle(t.path());
        const auto s = snaptest::Summarize(single->root);
        if (!single->complete || single->stats.unreadable != 1 || s.files < 20000 + 1200)
            report = "the single-threaded walk itself is off";
        for (unsigned threads : {1u, 2u, 8u}) {
            if (!report.empty()) break;
            const auto par = WalkParallel(t.path(), threads);
            const std::string diff = snaptest::FirstDifference(single->root, par->root);
            if (!diff.empty()) report = std::to_string(threads) + " threads: " + diff;
            if (!par->complete || par->stats.unreadable != single->stats.unreadable ||
                par->stats.files != single->stats.files ||
                par->stats.folders != single->stats.folders ||
                par->stats.bytes != single->stats.bytes)
                report = std::to_string(threads) + " threads: counts differ";
        }
        return report;
    });
    ASSERT_TRUE(child.exited);
    ASSERT_EQ(child.exitCode, 0) << "2: could not drop privileges, 3: no result";
    EXPECT_EQ(child.bytes, "");
}

// Subfolders are listed by their type and described when opened, except where a mount point
// may be among them: a mount point must be listed as such without being opened. The walks run
// in a child with mounts of its own (a name with a space shows the mount table's escapes).
TEST(SnapshotParallelWalk, MountPointsAreListedAsTheSingleThreadedWalkListsThem) {
    snaptest::TempTree t;
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.Dir("plain folder"));
    ASSERT_TRUE(t.File("plain folder/a.txt", 4));
    ASSERT_TRUE(t.Dir("plain folder/mount point"));
    ASSERT_TRUE(t.Dir("plain folder/beside"));
    ASSERT_TRUE(t.Dir("top"));
    const std::string inner = t.path() + "/plain folder/mount point";
    const std::string top = t.path() + "/top";

    const snaptest::ChildResult child = snaptest::RunInChild(
        [&] {
            return ::unshare(CLONE_NEWNS) == 0 &&
                   ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   ::mount("tmpfs", inner.c_str(), "tmpfs", 0, "size=64k") == 0 &&
                   ::mount("tmpfs", top.c_str(), "tmpfs", 0, "size=64k") == 0 &&
                   snaptest::TempTree::FileAt(AT_FDCWD, inner + "/inside.txt", 3) &&
                   ::mkdir((top + "/sub").c_str(), 0755) == 0;
        },
        [&] {
            const auto single = WalkSingle(t.path());
            const auto s = snaptest::Summarize(single->root);
            std::string report;
            if (!single->complete || single->stats.unreadable != 0 || s.files != 1)
                report = "the single-threaded walk itself is off";
            for (unsigned threads : {1u, 2u, 8u}) {
                if (!report.empty()) break;
                const auto par = WalkParallel(t.path(), threads);
                const std::string diff = snaptest::FirstDifference(single->root, par->root);
                const auto p = snaptest::Summarize(par->root);
                const TFILE_RECORD* m = p.byPath.count(U("plain folder/mount point"))
                                            ? p.byPath.at(U("plain folder/mount point"))
                                            : nullptr;
                if (!diff.empty()) {
                    report = std::to_string(threads) + " threads: " + diff;
                } else if (!m || !(m->Attr & snap::kAttrReparsePoint) || m->NumDirItems != 0) {
                    report = std::to_string(threads) + " threads: the mount point is off";
                } else if (!par->complete || par->stats.unreadable != 0 ||
                           par->stats.folders != single->stats.folders) {
                    report = std::to_string(threads) + " threads: counts differ";
                }
            }
            return report;
        });
    ASSERT_TRUE(child.exited);
    if (child.exitCode == 2) GTEST_SKIP() << "no mounts of its own for this user";
    ASSERT_EQ(child.exitCode, 0) << "3: no result";
    EXPECT_EQ(child.bytes, "");
}

struct StopAt {
    int poll;  // answer stop at this poll
    int polls = 0;
};

undel::BOOL32 UNDEL_STDCALL StopAtPoll(int32_t cmd, const char16_t*, int32_t, void* ud) {
    auto* s = static_cast<StopAt*>(ud);
    return cmd == undel::kCmdPoll && s->polls++ >= s->poll ? 1 : 0;
}

// A stop at any moment, or memory running out at any point, leaves every folder with all its
// entries or none.
TEST(SnapshotParallelWalk, CutShortAtAnyMomentEveryFolderIsCompleteOrEmpty) {
    snaptest::TempTree t;
    ASSERT_TRUE(t.ok());
    MakeFixture(t);
    if (HasFatalFailure()) return;
    const auto full = WalkParallel(t.path(), 8);
    ASSERT_TRUE(full->complete);
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    for (int round = 0; round < 6; ++round) {
        StopAt stop{static_cast<int>(rng() % 4)};
        const unsigned threads = 1 + rng() % 8;
        SCOPED_TRACE("stop at poll " + std::to_string(stop.poll) + " with " +
                     std::to_string(threads) + " threads");
        const auto cut = WalkParallel(t.path(), threads, StopAtPoll, &stop);
        EXPECT_EQ(HalfListedFolder(full->root, cut->root), "");
        EXPECT_FALSE(cut->outOfMemory);
    }
    for (int round = 0; round < 6; ++round) {
        // Room for the root's block at least: below that the walk has no tree to hand over.
        const size_t limit =
            2 * snap::Arena::kDefaultBlockSize + rng() % full->arena.BytesReserved();
        SCOPED_TRACE("memory limit " + std::to_string(limit));
        const auto cut = WalkParallel(t.path(), 1 + rng() % 8, nullptr, nullptr, limit);
        EXPECT_EQ(HalfListedFolder(full->root, cut->root), "");
        if (cut->outOfMemory) {
            EXPECT_FALSE(cut->complete);
        }
    }
}

}  // namespace
