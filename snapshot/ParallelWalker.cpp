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

// More threads than this gained nothing measurable on the folders tried: the kernel's
// directory locks and the disk are shared.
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
    explicit Worker(const std::atomic<bool>& halt) : halt_(halt) {}

    struct Pending {
        size_t nameOffset;
        size_t nameLength;
        bool isDir;
        bool enter;
        uint32_t attr;
        uint64_t size;
        uint64_t id;
        undel::FILETIME64 created, accessed, written;
    };

    bool Add(const Entry& e) override {
        if (pending.size() >= static_cast<size_t>(std::numeric_limits<int32_t>::max()))
            return false;
        pending.push_back(Pending{names.size(), e.name.size(), e.isDir, e.isDir && e.enter, e.attr,
                                  e.size, e.id, e.created, e.accessed, e.written});
        names.append(e.name);
        return !halt_.load(std::memory_order_relaxed);
    }

    const std::atomic<bool>& halt_;
    std::vector<Pending> pending;
    std::u16string names;
    std::vector<std::u16string_view> path;
    std::vector<uint64_t> ancestorIds;
    std::vector<const Task*> chain;
};

unsigned ParallelWalker::DefaultThreads() {
    const unsigned hw = std::thread::hardware_concurrency();
    return std::clamp(hw, 2u, kMaxThreads);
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

void ParallelWalker::ListTask(const Task& task, FolderCursor& cursor, Worker& w, WalkStats& stats) {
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
    w.pending.clear();
    w.names.clear();
    if (!cursor.List(w.path, w.ancestorIds, w)) {
        ++stats.unreadable;
        return;
    }
    // A folder listed only in part (stop, or the count limit with a stop) stays empty.
    if (halt_.load() || w.pending.empty()) return;

    const size_t n = w.pending.size();
    size_t bytes = AlignUp(n * sizeof(TDIR_ITEM));
    for (const auto& p : w.pending) bytes += PieceBytes(p.nameLength, !p.isDir && p.size > 0);
    unsigned char* block = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        block = static_cast<unsigned char*>(arena_.Allocate(bytes, alignof(void*)));
    }
    if (!block) {
        outOfMemory_.store(true);
        Halt();
        return;
    }
    auto* items = reinterpret_cast<TDIR_ITEM*>(block);
    unsigned char* at = block + AlignUp(n * sizeof(TDIR_ITEM));
    size_t toEnter = 0;
    for (size_t i = 0; i < n; ++i) {
        const auto& p = w.pending[i];
        Entry e;
        e.name = std::u16string_view(w.names).substr(p.nameOffset, p.nameLength);
        e.isDir = p.isDir;
        e.attr = p.attr;
        e.size = p.size;
        e.created = p.created;
        e.accessed = p.accessed;
        e.written = p.written;
        const bool withStream = !p.isDir && p.size > 0;
        TFILE_RECORD* child = FillRecordPiece(at, e, withStream);
        at += PieceBytes(p.nameLength, withStream);
        items[i].FileName = child->FileNames;
        items[i].aRecord = child;
        if (p.enter) ++toEnter;
        if (p.isDir) {
            ++stats.folders;
        } else {
            ++stats.files;
            stats.bytes += p.size;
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
            if (!w.pending[i].enter) continue;
            tasks_.push_back(Task{items[i].aRecord, &task, w.pending[i].id});
            queue_.push_back(&tasks_.back());
        }
    } catch (...) {
        outOfMemory_.store(true);
        halt_.store(true);
    }
    found_.fetch_add(toEnter, std::memory_order_relaxed);
    wake_.notify_all();
}

void ParallelWalker::Work(FolderCursor* cursor, WalkStats& stats) {
    Worker w(halt_);
    for (;;) {
        const Task* task = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return halt_.load() || !queue_.empty() || busy_ == 0; });
            if (halt_.load() || queue_.empty()) break;  // stopped, or nothing left anywhere
            task = queue_.back();
            queue_.pop_back();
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
        --busy_;
        if (busy_ == 0 && queue_.empty()) wake_.notify_all();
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
        tasks_.push_back(Task{root, nullptr, rootId});
        queue_.push_back(&tasks_.back());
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
            threads.emplace_back(&ParallelWalker::Work, this, cursors[i].get(), std::ref(stats[i]));
        } catch (...) {
            std::lock_guard<std::mutex> lock(mutex_);
            --running_;
        }
    }
    if (threads.empty()) {
        // No thread could be started: this one walks alone.
        running_ = 1;
        Work(cursors[0].get(), stats[0]);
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
