#include "ParallelWalker.h"

#include <algorithm>
#include <limits>
#include <string>
#include <thread>

namespace snap {

using undel::TDIR_ITEM;
using undel::TFILE_NAME;
using undel::TFILE_RECORD;

namespace {

// A walk of folders not in the cache waits on the disk more than it computes: more threads keep
// more reads in flight. On two cores /usr walked cold in 0.44 of one thread's time with four
// threads and 0.38 with eight; beyond 8 little more was gained, and with many more the caller's
// thread, competing with them, polled late. With the folders cached 2, 4 and 8 threads took
// the same time.
constexpr unsigned kThreadsPerCore = 4;
constexpr unsigned kMaxThreads = 8;
// How often the caller's thread wakes to report progress and ask whether to stop.
constexpr auto kWatchEvery = std::chrono::milliseconds(Pacer::kPollMs);

size_t AlignUp(size_t n) {
    constexpr size_t a = alignof(void*);
    return (n + a - 1) & ~(a - 1);
}

// Pieces are laid end to end in a worker's chunk, each starting aligned.
size_t PieceBytes(size_t nameLength, bool withStream) {
    return AlignUp(RecordPieceBytes(nameLength, withStream));
}

}  // namespace

// What one thread keeps between folders.
struct ParallelWalker::Worker final : EntrySink {
    Worker(const std::atomic<bool>& halt, std::deque<Task*>& stack) : halt_(halt), stack(stack) {}

    bool Add(const Entry& e) override {
        if (pending.Full()) return false;
        pending.Add(e);
        return !halt_.load(std::memory_order_relaxed);
    }

    void Describe(const Entry& folder) override {
        described = true;
        self = folder;
        self.name = {};
    }

    // A stretch of a folder's records lying end to end: pieces up to end start at start.
    struct Run {
        unsigned char* start;
        size_t end;
    };

    const std::atomic<bool>& halt_;
    std::deque<Task*>& stack;  // this thread's folders to list
    PendingEntries pending;
    std::vector<Run> runs;
    std::vector<std::u16string_view> path;
    std::vector<uint64_t> ancestorIds;
    std::vector<const Task*> chain;
    bool described = false;  // the folder being listed, as its cursor described it
    Entry self;
};

unsigned ParallelWalker::DefaultThreads() {
    const unsigned hw = std::min(std::thread::hardware_concurrency(), kMaxThreads);
    return std::clamp(hw * kThreadsPerCore, 2u, kMaxThreads);
}

ParallelWalker::ParallelWalker(Arena& arena, FolderLister& lister, Pacer& pacer, unsigned threads)
    : arena_(arena), lister_(lister), pacer_(pacer), threads_(threads < 1 ? 1 : threads) {}

ParallelWalker::~ParallelWalker() = default;

double ParallelWalker::Fraction() const {
    const uint64_t found = found_.load(std::memory_order_relaxed);
    const uint64_t listed = listed_.load(std::memory_order_relaxed);
    return found == 0 ? 0 : static_cast<double>(listed) / static_cast<double>(found);
}

void ParallelWalker::Halt() {
    halt_.store(true);
    std::lock_guard<std::mutex> lock(mutex_);
    wake_.notify_all();
}

ParallelWalker::Task* ParallelWalker::NewTask(TFILE_RECORD* record, Task* parent, uint64_t id) {
    Task* t = free_;
    if (t) {
        free_ = t->parent;
    } else {
        tasks_.push_back(Task{});
        t = &tasks_.back();
    }
    *t = Task{record, parent, id, 1};
    return t;
}

void ParallelWalker::Release(Task* task) {
    while (task && --task->live == 0) {
        Task* parent = task->parent;
        task->parent = free_;
        free_ = task;
        task = parent;
    }
}

void ParallelWalker::ListTask(Task& task, FolderCursor& cursor, Worker& w, WalkStats& stats) {
    // The names from the root down, and the ids of the folders above this one.
    w.chain.clear();
    for (const Task* t = &task; t; t = t->parent) w.chain.push_back(t);
    w.path.clear();
    w.ancestorIds.clear();
    for (size_t k = w.chain.size(); k-- > 0;) {
        const Task* t = w.chain[k];
        if (t->parent) w.path.emplace_back(t->record->FileNames->Name);
        if (k > 0) w.ancestorIds.push_back(t->id);
    }
    w.pending.Clear();
    w.described = false;
    const bool listed = cursor.List(w.path, w.ancestorIds, w);
    if (w.described) {
        // Only this thread touches the folder's record and task until its subfolders are queued.
        TFILE_RECORD* r = task.record;
        r->Attr = w.self.attr;
        r->TimeCreation = w.self.created;
        r->TimeLastAccess = w.self.accessed;
        r->TimeLastWrite = w.self.written;
        if (w.self.id != 0) task.id = w.self.id;
    }
    if (!listed) {
        ++stats.unreadable;
        return;
    }
    // A folder listed only in part (stop, or the count limit with a stop) stays empty.
    const size_t n = w.pending.Size();
    if (halt_.load() || n == 0) return;

    // The records are carved in runs that fill what the arena's block in use has left, as the
    // walk on one thread fills it record by record: a folder's records in one piece would leave
    // the rest of a block unused whenever they do not fit. The item array goes where it fits
    // first, so it takes a new block only when the records have filled the last one.
    const size_t itemBytes = n * sizeof(TDIR_ITEM);
    TDIR_ITEM* items = nullptr;
    bool failed = false;
    w.runs.clear();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (size_t i = 0; i < n;) {
            const size_t room = arena_.Room();
            if (!items && itemBytes <= room) {
                items = static_cast<TDIR_ITEM*>(arena_.Allocate(itemBytes, alignof(void*)));
                failed = !items;
                if (failed) break;
                continue;
            }
            size_t bytes = 0;
            size_t end = i;
            while (end < n && bytes + w.pending.PieceBytes(end) <= room)
                bytes += w.pending.PieceBytes(end++);
            if (end == i) bytes = w.pending.PieceBytes(end++);  // starts a block
            auto* start = static_cast<unsigned char*>(arena_.Allocate(bytes, alignof(void*)));
            if (!start) {
                failed = true;
                break;
            }
            w.runs.push_back(Worker::Run{start, end});
            i = end;
        }
        if (!items && !failed)
            items = static_cast<TDIR_ITEM*>(arena_.Allocate(itemBytes, alignof(void*)));
    }
    if (!items || failed) {
        outOfMemory_.store(true);
        Halt();
        return;
    }
    size_t toEnter = 0;
    size_t next = 0;
    for (const Worker::Run& run : w.runs) {
        unsigned char* at = run.start;
        for (; next < run.end; ++next) {
            const size_t i = next;
            const Entry e = w.pending.Get(i);
            TFILE_RECORD* child = FillRecordPiece(at, e, !e.isDir && e.size > 0);
            at += w.pending.PieceBytes(i);
            items[i].FileName = child->FileNames;
            items[i].aRecord = child;
            if (e.enter) ++toEnter;
            if (e.isDir) {
                ++stats.folders;
            } else {
                ++stats.files;
                stats.bytes += e.size;
            }
        }
    }
    // Linked in one step, complete.
    task.record->DirItems = items;
    task.record->NumDirItems = static_cast<int32_t>(n);
    if (toEnter == 0) return;

    std::lock_guard<std::mutex> lock(mutex_);
    try {
        // Last first on the stack, so the first subfolder is listed next.
        for (size_t i = n; i-- > 0;) {
            const Entry e = w.pending.Get(i);
            if (!e.enter) continue;
            Task* child = NewTask(items[i].aRecord, &task, e.id);
            try {
                w.stack.push_back(child);
                ++waiting_;
            } catch (...) {
                child->parent = free_;
                free_ = child;
                throw;
            }
            ++task.live;
        }
    } catch (...) {
        outOfMemory_.store(true);
        halt_.store(true);
    }
    found_.fetch_add(toEnter, std::memory_order_relaxed);
    wake_.notify_all();
}

ParallelWalker::Task* ParallelWalker::Take(size_t self) {
    --waiting_;
    std::deque<Task*>& own = stacks_[self];
    if (!own.empty()) {
        Task* t = own.back();
        own.pop_back();
        return t;
    }
    for (size_t k = 1; k < stacks_.size(); ++k) {
        std::deque<Task*>& other = stacks_[(self + k) % stacks_.size()];
        if (!other.empty()) {
            Task* t = other.front();
            other.pop_front();
            return t;
        }
    }
    return nullptr;  // not reached: waiting_ counts what the stacks hold
}

void ParallelWalker::Work(FolderCursor* cursor, WalkStats& stats, size_t self) {
    Worker w(halt_, stacks_[self]);
    for (;;) {
        Task* task = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return halt_.load() || waiting_ > 0 || busy_ == 0; });
            if (halt_.load() || waiting_ == 0) break;  // stopped, or nothing left anywhere
            task = Take(self);
            ++busy_;
        }
        if (cursor) {
            try {
                ListTask(*task, *cursor, w, stats);
            } catch (...) {
                // Only growth of this thread's scratch buffers throws.
                outOfMemory_.store(true);
                halt_.store(true);
            }
        } else {
            ++stats.unreadable;
        }
        listed_.fetch_add(1, std::memory_order_relaxed);
        std::lock_guard<std::mutex> lock(mutex_);
        Release(task);
        --busy_;
        if (busy_ == 0 && waiting_ == 0) wake_.notify_all();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (--running_ == 0) settled_.notify_all();
    wake_.notify_all();
}

TFILE_RECORD* ParallelWalker::Run(std::u16string_view rootName) {
    stats_ = WalkStats{};
    rootOpened_ = false;
    pacer_.SetEstimate(this);
    pacer_.Start();

    Entry rootInfo;
    bool opened = false;
    try {
        opened = lister_.OpenRoot(rootInfo);
    } catch (...) {
        rootInfo = Entry{};
    }
    const uint64_t rootId = rootInfo.id;
    rootInfo.name = rootName;
    rootInfo.isDir = true;
    rootInfo.attr |= kAttrDirectory;
    unsigned char* piece = static_cast<unsigned char*>(
        arena_.Allocate(PieceBytes(rootName.size(), false), alignof(void*)));
    if (!piece) {
        pacer_.Abandon();
        pacer_.Finish();
        return nullptr;
    }
    TFILE_RECORD* root = FillRecordPiece(piece, rootInfo, false);
    ++stats_.folders;
    if (!opened) {
        ++stats_.unreadable;
        pacer_.Finish();
        return root;
    }
    rootOpened_ = true;

    try {
        stacks_.assign(threads_, std::deque<Task*>());
        waiting_ = 0;
        stacks_[0].push_back(NewTask(root, nullptr, rootId));
        waiting_ = 1;
    } catch (...) {
        pacer_.Abandon();
        pacer_.Finish();
        return root;
    }
    found_ = 1;

    // Each thread has its own cursor and its own counts; they are added up at the end.
    std::vector<WalkStats> stats(threads_);
    std::vector<std::unique_ptr<FolderCursor>> cursors(threads_);
    std::vector<std::thread> threads;
    running_ = threads_;
    for (unsigned i = 0; i < threads_; ++i) {
        try {
            cursors[i] = lister_.NewCursor();
            threads.emplace_back(&ParallelWalker::Work, this, cursors[i].get(), std::ref(stats[i]),
                                 size_t{i});
        } catch (...) {
            std::lock_guard<std::mutex> lock(mutex_);
            --running_;
        }
    }
    if (threads.empty()) {
        // No thread could be started: this one walks alone.
        running_ = 1;
        Work(cursors[0].get(), stats[0], 0);
    }
    // The caller's thread reports progress and passes a stop request on.
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (settled_.wait_for(lock, kWatchEvery, [&] { return running_ == 0; })) break;
        }
        if (!halt_.load() && !pacer_.Tick(Pacer::kCheckEvery)) Halt();
    }
    for (std::thread& t : threads) t.join();
    for (const WalkStats& s : stats) {
        stats_.folders += s.folders;
        stats_.files += s.files;
        stats_.bytes += s.bytes;
        stats_.unreadable += s.unreadable;
    }
    if (outOfMemory_.load()) pacer_.Abandon();
    pacer_.Finish();
    return root;
}

}  // namespace snap
