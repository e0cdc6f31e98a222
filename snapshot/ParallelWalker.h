#pragma once
// A walk on several threads: stacks of folders to list, one per thread, an idle thread taking
// from the others; each thread lists one folder at a time and links its entries in one step, so the
// tree never holds half a folder. The caller's thread only watches: it runs the progress callback
// and hands a stop on to the threads. Every folder reads what the single-threaded walk reads, in
// the same order.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "Arena.h"
#include "Pacer.h"
#include "Walker.h"

namespace snap {

// Lists one folder at a time for one thread.
class FolderCursor {
  public:
    virtual ~FolderCursor() = default;
    // Opens the folder reached from the root by path (names, outermost first) and hands its
    // entries, without "." and "..", to the sink. ancestorIds are the ids of the root and of
    // every folder on the path before the last. False (nothing listed) when the folder cannot
    // be opened or must not be entered: another file system, or one of its own ancestors.
    virtual bool List(const std::vector<std::u16string_view>& path,
                      const std::vector<uint64_t>& ancestorIds, EntrySink& sink) = 0;
};

// A back-end that can list any folder of the tree on its own; its cursors may work at once.
class FolderLister {
  public:
    virtual ~FolderLister() = default;
    // Opens the root and describes it (its id in root.id); false when it cannot be opened.
    virtual bool OpenRoot(Entry& root) = 0;
    // A cursor for one thread; null when out of memory.
    virtual std::unique_ptr<FolderCursor> NewCursor() = 0;
};

class ParallelWalker final : private ProgressEstimate {
  public:
    // The threads a walk uses on this machine.
    static unsigned DefaultThreads();

    ParallelWalker(Arena& arena, FolderLister& lister, Pacer& pacer, unsigned threads);
    ~ParallelWalker();

    // As Walker::Run: the root (IsDir 1), null only when the arena cannot hold it; the tree is
    // consistent whatever happens, and every folder holds all its entries or none.
    undel::TFILE_RECORD* Run(std::u16string_view rootName);

    bool Complete() const { return !pacer_.Stopped() && !pacer_.Abandoned(); }
    bool RootOpened() const { return rootOpened_; }
    bool OutOfMemory() const { return outOfMemory_.load(); }
    const WalkStats& Stats() const { return stats_; }

  private:
    // A folder to list. It stays while it or any folder below it is still to be listed (live
    // counts them), since those read its name and id; then its slot is used again.
    struct Task {
        undel::TFILE_RECORD* record;
        Task* parent;  // the next free slot while unused
        uint64_t id;
        size_t live;
    };
    struct Worker;

    double Fraction() const override;
    // The loop of thread number self, which pushes onto and takes from stacks_[self].
    void Work(FolderCursor* cursor, WalkStats& stats, size_t self);
    // The next folder for thread self (mutex_ held, waiting_ > 0): the last one it pushed, or,
    // when it has none, the first one pushed onto another's stack, which is mostly the largest
    // piece of work waiting there.
    Task* Take(size_t self);
    // Lists one folder and links its entries; pushes its subfolders onto the worker's stack.
    void ListTask(Task& task, FolderCursor& cursor, Worker& worker, WalkStats& stats);
    void Halt();
    // A slot for a new task (mutex_ held); throws when out of memory.
    Task* NewTask(undel::TFILE_RECORD* record, Task* parent, uint64_t id);
    // The task is listed (mutex_ held): frees it and each folder above it that has nothing left.
    void Release(Task* task);

    Arena& arena_;
    FolderLister& lister_;
    Pacer& pacer_;
    unsigned threads_;

    std::mutex mutex_;                 // guards the arena, the tasks, the stacks, waiting_,
                                       // busy_ and running_
    std::condition_variable wake_;     // work queued, or the walk ends
    std::condition_variable settled_;  // the walk ended
    std::deque<Task> tasks_;           // slots of the tasks, at fixed addresses
    Task* free_ = nullptr;             // slots to use again, linked by parent
    // Folders waiting to be listed, a stack per thread: each thread goes on below the folder it
    // listed last, so its next folder mostly opens relative to one it has open already.
    std::vector<std::deque<Task*>> stacks_;
    size_t waiting_ = 0;             // folders on all stacks
    unsigned busy_ = 0;              // threads listing a folder
    unsigned running_ = 0;           // threads that have not returned yet
    std::atomic<bool> halt_{false};  // stop asked for, or memory ran out
    std::atomic<bool> outOfMemory_{false};
    std::atomic<uint64_t> found_{0};   // folders queued
    std::atomic<uint64_t> listed_{0};  // folders done
    WalkStats stats_;
    bool rootOpened_ = false;
};

// The back-end of this build for a parallel walk; null when out of memory.
std::unique_ptr<FolderLister> MakeFolderLister(std::u16string_view rootPath);

}  // namespace snap
