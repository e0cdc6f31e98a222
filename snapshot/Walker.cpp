/*
 * Builds the whole tree in the arena on one thread. Descend keeps a stack of frames, one per open
 * folder, each owning a range of toEnter_ that holds the item indices of its subfolders still to
 * enter. Push lists a folder through the source into pending_ (this walker is the sink), then
 * ListInto copies every entry into records at once, so a folder is linked whole. Each Enter on the
 * source is matched by one Leave when its frame pops. The pacer gets a tick per entry and per
 * folder, and Fraction gives it the progress estimate.
 */
#include "Walker.h"

#include <cstring>
#include <limits>

namespace snap {

using undel::TDATA_STREAM;
using undel::TDIR_ITEM;
using undel::TFILE_NAME;
using undel::TFILE_RECORD;

namespace {
// Levels looked at for the progress estimate; deeper ones change it by too little to show.
constexpr size_t kEstimateDepth = 8;
}  // namespace

Walker::Walker(Arena& arena, FolderSource& source, Pacer& pacer)
    : arena_(arena), source_(source), pacer_(pacer) {}

// For a 5-character name without a stream: sizeof(TFILE_RECORD) + sizeof(TFILE_NAME) + 6 * 2
// bytes, the extra character being the zero terminator.
size_t RecordPieceBytes(size_t nameLength, bool withStream) {
    return sizeof(TFILE_RECORD) + sizeof(TFILE_NAME) + (withStream ? sizeof(TDATA_STREAM) : 0) +
           (nameLength + 1) * sizeof(char16_t);
}

namespace {
// Scratch kept between folders: more goes back after a wider folder.
constexpr size_t kKeptPending = 4096;
}  // namespace

void PendingEntries::Add(const Entry& e) {
    // Names go into one shared buffer and are kept by offset, so growing names_ leaves earlier
    // items valid; enter is kept only for folders.
    items_.push_back(Item{names_.size(), e.name.size(), e.isDir, e.isDir && e.enter, e.attr, e.size,
                          e.id, e.created, e.accessed, e.written});
    names_.append(e.name);
}

Entry PendingEntries::Get(size_t i) const {
    const Item& p = items_[i];
    Entry e;
    // The view points into names_ and is valid only until the next Add or Clear.
    e.name = std::u16string_view(names_).substr(p.nameOffset, p.nameLength);
    e.isDir = p.isDir;
    e.enter = p.enter;
    e.attr = p.attr;
    e.size = p.size;
    e.id = p.id;
    e.created = p.created;
    e.accessed = p.accessed;
    e.written = p.written;
    return e;
}

size_t PendingEntries::PieceBytes(size_t i) const {
    const Item& p = items_[i];
    constexpr size_t a = alignof(void*);
    // Rounds up to pointer alignment: with an alignment of 8, 45 bytes become (45 + 7) & ~7 = 48.
    return (RecordPieceBytes(p.nameLength, !p.isDir && p.size > 0) + a - 1) & ~(a - 1);
}

void PendingEntries::Clear() {
    // After a folder wider than kKeptPending entries, the memory is given back instead of kept.
    if (items_.capacity() > kKeptPending) {
        std::vector<Item>().swap(items_);
        std::u16string().swap(names_);
    } else {
        items_.clear();
        names_.clear();
    }
}

// base must be zeroed and sized by RecordPieceBytes for the same name length and withStream;
// record, name, stream and text then sit one after another in it.
TFILE_RECORD* FillRecordPiece(unsigned char* base, const Entry& e, bool withStream) {
    auto* record = reinterpret_cast<TFILE_RECORD*>(base);
    auto* name = reinterpret_cast<TFILE_NAME*>(base + sizeof(TFILE_RECORD));
    unsigned char* rest = base + sizeof(TFILE_RECORD) + sizeof(TFILE_NAME);
    TDATA_STREAM* stream = nullptr;
    if (withStream) {
        stream = reinterpret_cast<TDATA_STREAM*>(rest);
        rest += sizeof(TDATA_STREAM);
    }
    auto* text = reinterpret_cast<char16_t*>(rest);
    if (!e.name.empty()) std::memcpy(text, e.name.data(), e.name.size() * sizeof(char16_t));
    // The piece is zeroed: the terminator, Flags, pointers and counts are 0.
    const char16_t* empty = text + e.name.size();

    name->Name = text;
    name->DOSName = empty;
    record->IsDir = e.isDir ? 1 : 0;
    record->Attr = e.attr;
    record->FileNames = name;
    record->TimeCreation = e.created;
    record->TimeLastAccess = e.accessed;
    record->TimeLastWrite = e.written;
    if (stream) {
        stream->Name = empty;  // the unnamed data stream
        stream->Size = e.size;
        stream->ValidSize = e.size;
        record->Streams = stream;
    }
    return record;
}

TFILE_RECORD* Walker::NewRecord(const Entry& e, TFILE_NAME*& nameOut) {
    // Only a file with a size above 0 gets a data stream; folders and empty files leave Streams
    // null.
    const bool withStream = !e.isDir && e.size > 0;
    // The arena hands out zeroed memory.
    auto* base = static_cast<unsigned char*>(
        arena_.Allocate(RecordPieceBytes(e.name.size(), withStream), alignof(void*)));
    if (!base) return nullptr;
    TFILE_RECORD* record = FillRecordPiece(base, e, withStream);
    nameOut = record->FileNames;
    return record;
}

bool Walker::Add(const Entry& e) {
    // Returning false stops the source's listing: scratch is full, or the pacer says stop.
    if (pending_.Full()) return false;
    pending_.Add(e);
    return pacer_.Tick();
}

bool Walker::ListInto(TFILE_RECORD* record) {
    pending_.Clear();
    source_.List(*this);
    // When stopped, nothing listed is linked, so the folder holds none of its entries rather than
    // part of them.
    if (pending_.Size() == 0 || pacer_.Stopped()) return true;

    auto* items = arena_.NewArray<TDIR_ITEM>(pending_.Size());
    if (!items) return false;
    record->DirItems = items;
    record->NumDirItems = 0;
    for (size_t i = 0; i < pending_.Size(); ++i) {
        const Entry e = pending_.Get(i);
        TFILE_NAME* name = nullptr;
        TFILE_RECORD* child = NewRecord(e, name);
        // NumDirItems counts only filled items, so a record that fails here leaves a consistent
        // folder.
        if (!child) return false;  // the items filled so far stay valid
        TDIR_ITEM& item = items[record->NumDirItems];
        item.FileName = name;
        item.aRecord = child;
        if (e.enter) toEnter_.push_back(record->NumDirItems);
        ++record->NumDirItems;
        if (e.isDir) {
            ++stats_.folders;
        } else {
            ++stats_.files;
            stats_.bytes += e.size;
        }
        // A very wide folder takes a while to copy as well.
        if (!pacer_.Tick()) break;
    }
    return true;
}

double Walker::Fraction() const {
    double fraction = 0;
    double scale = 1;
    const size_t depth = frames_.size() < kEstimateDepth ? frames_.size() : kEstimateDepth;
    for (size_t k = 0; k < depth; ++k) {
        const Frame& f = frames_[k];
        const int32_t n = f.record->NumDirItems;
        if (n <= 0 || !f.listed) break;
        // Below the top, the child entered last is being walked and those before it are done;
        // at the top, everything before the next child to enter is done (files take no time).
        int32_t done;
        if (k + 1 < frames_.size()) {
            done = toEnter_[f.pos - 1];
        } else {
            done = f.pos < f.end ? toEnter_[f.pos] : n;
        }
        // Root with 4 items walking the child at index 2 adds 2/4 = 0.5; that child with 10 items
        // and index 5 next adds 0.25 * 5/10, giving 0.625.
        fraction += scale * done / n;
        scale /= n;
    }
    return fraction;
}

TFILE_RECORD* Walker::Run(std::u16string_view rootName) {
    stats_ = WalkStats{};
    rootOpened_ = false;
    frames_.clear();
    toEnter_.clear();
    pacer_.SetEstimate(this);
    pacer_.Start();

    Entry rootInfo;
    bool opened = false;
    // A throwing OpenRoot counts as a root that could not be opened.
    try {
        opened = source_.OpenRoot(rootInfo);
    } catch (...) {
        rootInfo = Entry{};
    }
    rootInfo.name = rootName;
    rootInfo.isDir = true;
    rootInfo.attr |= kAttrDirectory;
    TFILE_NAME* rootNameRecord = nullptr;
    TFILE_RECORD* root = NewRecord(rootInfo, rootNameRecord);
    if (!root) {
        pacer_.Abandon();
        pacer_.Finish();
        return nullptr;
    }
    ++stats_.folders;
    // An unopened root is still returned, as an empty folder counted as unreadable.
    if (!opened) {
        ++stats_.unreadable;
        pacer_.Finish();
        return root;
    }

    rootOpened_ = true;
    try {
        Descend(root);
    } catch (...) {
        // Only growth of scratch buffers throws (bad_alloc); records are complete before linking.
        pacer_.Abandon();
    }
    pacer_.Finish();
    return root;
}

void Walker::Push(TFILE_RECORD* record) {
    const size_t at = toEnter_.size();
    // The frame's range starts at the end of toEnter_; listed stays false while ListInto appends
    // to it, so Fraction skips it until end is set.
    frames_.push_back(Frame{record, at, at, at, false});
    if (!ListInto(record)) pacer_.Abandon();
    Frame& f = frames_.back();
    f.end = toEnter_.size();
    f.listed = true;
}

void Walker::Descend(TFILE_RECORD* root) {
    Push(root);
    while (!frames_.empty() && !pacer_.Stopped() && !pacer_.Abandoned()) {
        Frame& top = frames_.back();
        if (top.pos == top.end) {
            // Dropping the range gives the space back to the parent's next child; the root is
            // never entered through the source, so it is not left.
            toEnter_.resize(top.first);
            frames_.pop_back();
            if (!frames_.empty()) source_.Leave();
            continue;
        }
        const TDIR_ITEM& item = top.record->DirItems[toEnter_[top.pos++]];
        // A folder costs kFolderCost ticks before it is entered.
        if (!pacer_.Tick(Pacer::kFolderCost)) break;
        if (!source_.Enter(item.FileName->Name)) {
            ++stats_.unreadable;
            continue;
        }
        Push(item.aRecord);
    }
}

}  // namespace snap
