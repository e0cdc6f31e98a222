/*
 * Keeps result rows in one of two forms: a tree of nodes held in fixed-size chunks and addressed
 * by NodeId, or a flat ring of rows that each refer to a row of a source tree. Siblings form a
 * ring through next: the last child points back to the first and is the only one carrying
 * kLastBit, so a parent needs only lastChild. Freed nodes, extras and flat rows are chained into
 * free lists through those same fields. Texts are pooled as bytes, or as UTF-16 when wider, with
 * oversized ones kept as separate strings, and full paths are rebuilt on demand by climbing to a
 * row that holds its own path. A source tree tells its dependents to drop references to freed
 * rows, deferred while an update is open, and sorting relinks the rings in place by comparison or
 * by precomputed keys.
 */
#include "analysis/ResultTree.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>

namespace orv::analysis {

namespace {

// True when every unit fits one byte, so the text can be pooled at half the size of UTF-16.
bool FitsOneByte(std::u16string_view s) {
    for (char16_t c : s) {
        if (c > 0xFF) return false;
    }
    return true;
}

}  // namespace

ResultTree::ResultTree() = default;

// Unregisters from its source, then detaches each dependent and has it drop the rows whose
// SourceRow now gives kNoNode.
ResultTree::~ResultTree() {
    hook_ = nullptr;  // whatever listens may be gone already
    if (source_ != nullptr) {
        auto& list = source_->dependents_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    for (ResultTree* d : dependents_) {
        d->source_ = nullptr;
        d->DropDeadReferences();
    }
}

// Setting the same source again, or the tree itself, changes nothing. The old source's list loses
// this tree and dead references are dropped while source_ is null; only then does the new source
// register this tree as a dependent.
void ResultTree::SetSource(const ResultTree* source) {
    if (source == source_ || source == this) return;
    if (source_ != nullptr) {
        auto& list = source_->dependents_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    source_ = nullptr;
    DropDeadReferences();
    source_ = source;
    if (source_ != nullptr) source_->dependents_.push_back(this);
}

// Appends a row referring to sourceRow at the end of the flat ring and returns its id. It returns
// kNoNode when there is no source, the row is invalid or above kMaxReferenced, the tree already
// holds nodes, the byte limit would be passed, the id space is used up or a chunk cannot be
// allocated.
NodeId ResultTree::AddReference(NodeId sourceRow, bool withImage) {
    if (source_ == nullptr || sourceRow > kMaxReferenced || !source_->IsValid(sourceRow) ||
        liveNodes_ != 0) {
        return kNoNode;
    }
    if (allocLimit_ != 0 && RowBytes() + sizeof(FlatRow) > allocLimit_) return kNoNode;
    NodeId id;
    // Freed flat rows are reused first; their next field chains the free list.
    if (freeFlat_ != kNoNode) {
        id = freeFlat_;
        freeFlat_ = FlatAt(id).next;
    } else {
        // usedFlat_ reaching kNoNode means the id space is used up: no row may get the id that
        // marks no row.
        if (usedFlat_ == kNoNode) return kNoNode;
        if ((usedFlat_ >> kFlatChunkShift) >= flatChunks_.size()) {
            try {
                flatChunks_.push_back(std::make_unique_for_overwrite<FlatRow[]>(kFlatChunkSize));
            } catch (const std::bad_alloc&) {
                return kNoNode;
            }
        }
        id = usedFlat_++;
    }
    FlatRow& r = FlatAt(id);
    r.ref = sourceRow | (withImage ? kRefImage : 0);
    // The new row goes after the current last row, takes over its link to the first row and
    // becomes the last; in an empty ring it points to itself.
    if (lastTop_ == kNoNode) {
        r.next = id;
    } else {
        FlatRow& l = FlatAt(lastTop_);
        r.next = l.next;
        l.next = id;
    }
    lastTop_ = id;
    ++liveFlat_;
    Changed();
    return id;
}

// Lets each dependent drop the references to rows this tree has freed.
void ResultTree::NotifyDependents() {
    dependentsStale_ = false;
    for (ResultTree* d : dependents_) d->DropDeadReferences();
}

// Called after rows are freed. Within an update only a flag is set, and EndUpdate or the next
// NewNode delivers the notice, so many deletions cost the dependents one pass.
void ResultTree::SourceRowsGone() {
    if (dependents_.empty()) return;
    if (updateCount_ > 0) {
        dependentsStale_ = true;
    } else {
        NotifyDependents();
    }
}

// Frees every flat row that SourceRow no longer resolves and keeps the rest in ring order. For a
// ring A B C with B dead, A is kept first, C is linked after A, and closing the ring points C back
// to A with C as the last row.
void ResultTree::DropDeadReferences() {
    if (!Flat()) return;
    // One pass round the ring, keeping the live rows in their order: unlinking row by row
    // would look for each row's predecessor anew.
    NodeId keptLast = kNoNode;
    NodeId keptFirst = kNoNode;
    bool dropped = false;
    const NodeId first = FlatAt(lastTop_).next;
    NodeId c = first;
    do {
        FlatRow& r = FlatAt(c);
        const NodeId next = r.next;
        if (SourceRow(c) == kNoNode) {
            r.ref = kRefFree;
            r.next = freeFlat_;
            freeFlat_ = c;
            --liveFlat_;
            dropped = true;
        } else {
            if (keptLast == kNoNode) {
                keptFirst = c;
            } else {
                FlatAt(keptLast).next = c;
            }
            keptLast = c;
        }
        c = next;
    } while (c != first);
    // Nothing dropped: every kept row was linked to the row it already pointed to, so the ring is
    // unchanged.
    if (!dropped) return;
    // With no rows left the whole tree is reset, which also frees the flat chunks.
    if (liveFlat_ == 0) {
        Clear();
        return;
    }
    FlatAt(keptLast).next = keptFirst;
    lastTop_ = keptLast;
    Changed();
}

// Unlinks one flat row. Its predecessor is found by walking the ring from the last row, so the
// cost grows with the ring's length; a sole row empties the ring.
void ResultTree::DeleteReference(NodeId node) {
    FlatRow& r = FlatAt(node);
    if (r.next == node) {
        lastTop_ = kNoNode;
    } else {
        NodeId prev = lastTop_;
        while (FlatAt(prev).next != node) prev = FlatAt(prev).next;
        FlatAt(prev).next = r.next;
        // Removing the last row makes its predecessor the last.
        if (lastTop_ == node) lastTop_ = prev;
    }
    r.ref = kRefFree;
    r.next = freeFlat_;
    freeFlat_ = node;
    if (--liveFlat_ == 0) {
        Clear();
        return;
    }
    Changed();
}

// Bytes in use by live rows and texts, not bytes allocated; text bytes freed but not yet compacted
// are not counted. allocLimit_ is checked against this.
size_t ResultTree::RowBytes() const {
    return size_t{liveNodes_} * sizeof(Node) + size_t{liveExtras_} * sizeof(Extra) + textLive_ +
           size_t{liveFlat_} * sizeof(FlatRow);
}

// Hands out a node id, from the free list first, and fills every field. The node is not linked
// into a ring or counted live until LinkLast; bits carries the flags and, in AddNamedChildTrimmed,
// the text length too.
NodeId ResultTree::TakeNode(NodeId parent, uint32_t bits) {
    NodeId id;
    if (freeList_ != kNoNode) {
        id = freeList_;
        freeList_ = At(id).next;
    } else {
        // kNoNode is the ceiling of the id space.
        if (usedNodes_ == kNoNode) return kNoNode;
        // A new chunk is allocated when the next id is the first of a chunk not yet held.
        if ((usedNodes_ >> kNodeChunkShift) >= nodeChunks_.size()) {
            try {
                nodeChunks_.push_back(std::make_unique_for_overwrite<Node[]>(kNodeChunkSize));
            } catch (const std::bad_alloc&) {
                // A full address space ends the adding, not the program.
                return kNoNode;
            }
        }
        id = usedNodes_++;
    }
    Node& n = At(id);
    n.parent = parent;
    n.lastChild = kNoNode;
    n.next = kNoNode;
    n.size = 0;
    n.extra = kNoExtra;
    n.bits = bits;
    n.text = 0;
    return id;
}

void ResultTree::LinkLast(NodeId parent, NodeId id) {
    // Appended to the ring of parent's children.
    NodeId& last = LastOf(parent);
    Node& n = At(id);
    // kLastBit marks the end of the ring for walks, since next of the last child points back to
    // the first.
    n.bits |= kLastBit;
    if (last == kNoNode) {
        n.next = id;
    } else {
        // The previous last hands its link to the first child on to the new node and loses
        // kLastBit.
        Node& l = At(last);
        n.next = l.next;
        l.next = id;
        l.bits &= ~kLastBit;
    }
    last = id;
    // A node counts as live only once linked, so a failure before this leaves liveNodes_
    // unchanged.
    ++liveNodes_;
    Changed();
}

// Creates and links a node holding text. It returns kNoNode for text longer than the length field
// holds, a flat tree, a passed byte limit, exhausted ids or failed allocation.
NodeId ResultTree::NewNode(NodeId parent, std::u16string_view text, uint32_t flags) {
    if (text.size() > kLengthMask || Flat()) return kNoNode;
    // Slots of deleted rows are handed out again: references to them must go first.
    if (dependentsStale_) NotifyDependents();
    if (allocLimit_ != 0) {
        // The limit counts the text at one byte a unit when narrow and two otherwise, as StoreText
        // stores it.
        const size_t textBytes = text.size() * (FitsOneByte(text) ? 1 : 2);
        if (RowBytes() + sizeof(Node) + textBytes > allocLimit_) return kNoNode;
    }
    const NodeId id = TakeNode(parent, flags);
    if (id == kNoNode) return kNoNode;
    Node& n = At(id);
    try {
        StoreText(n, text);
    } catch (const std::bad_alloc&) {
        // The node was never linked or counted live, so it only goes back on the free list.
        n.bits = kFreeBit;
        n.next = freeList_;
        freeList_ = id;
        return kNoNode;
    }
    LinkLast(parent, id);
    return id;
}

// Returns the node's Extra, taking one from the free list or a new chunk on first use. It returns
// null when the limit is passed, indexes run out or allocation fails. Freed extras chain through
// their folders field.
ResultTree::Extra* ResultTree::EnsureExtra(NodeId node) {
    Node& n = At(node);
    if (n.extra != kNoExtra) return &ExtraAt(n.extra);
    if (allocLimit_ != 0 && RowBytes() + sizeof(Extra) > allocLimit_) return nullptr;
    uint32_t x;
    if (freeExtras_ != kNoExtra) {
        x = freeExtras_;
        freeExtras_ = ExtraAt(x).folders;
    } else {
        if (usedExtras_ == kNoExtra) return nullptr;
        if ((usedExtras_ >> kNodeChunkShift) >= extraChunks_.size()) {
            try {
                extraChunks_.push_back(std::make_unique_for_overwrite<Extra[]>(kNodeChunkSize));
            } catch (const std::bad_alloc&) {
                return nullptr;
            }
        }
        x = usedExtras_++;
    }
    ++liveExtras_;
    n.extra = x;
    Extra& e = ExtraAt(x);
    // A reused slot still holds the free-list link and old values.
    e = {0, 0, 0};
    return &e;
}

void ResultTree::ReleaseExtra(Node& n) {
    if (n.extra == kNoExtra) return;
    ExtraAt(n.extra).folders = freeExtras_;
    freeExtras_ = n.extra;
    n.extra = kNoExtra;
    --liveExtras_;
}

// Writing zero into a node without an Extra allocates nothing, so rows without totals take no
// Extra; when EnsureExtra fails, the value is dropped.
void ResultTree::SetFolders(NodeId node, uint32_t v) {
    if (Flat()) return;
    if (v == 0 && At(node).extra == kNoExtra) return;
    if (Extra* e = EnsureExtra(node)) e->folders = v;
}

void ResultTree::SetFiles(NodeId node, uint32_t v) {
    if (Flat()) return;
    if (v == 0 && At(node).extra == kNoExtra) return;
    if (Extra* e = EnsureExtra(node)) e->files = v;
}

void ResultTree::SetImageIndex(NodeId node, int32_t v) {
    if (Flat()) return;
    if (v == 0 && At(node).extra == kNoExtra) return;
    if (Extra* e = EnsureExtra(node)) e->imageIndex = v;
}

// Recomputes the totals of start and every folder under it without recursion: a folder's size is
// the sum of its children's sizes, and its counts cover all rows beneath it. Example: folder F
// holds files of sizes 10 and 5 and folder G with one file of size 3. G gets size 3, 0 folders and
// 1 file; F gets size 18, 1 folder and 3 files. Files keep their own size.
void ResultTree::SumFolderTotals(NodeId start) {
    if (start == kNoNode || Flat() || !IsValid(start)) return;
    // One frame per row whose children are being summed; a row's totals are final when its
    // last child is done, and then go to its parent's frame.
    struct Frame {
        NodeId node;
        uint32_t folders;
        uint32_t files;
        uint64_t size;  // unsigned: an overflow wraps instead of being undefined
    };
    std::vector<Frame> stack;
    stack.reserve(64);
    uint32_t folders = 0;
    uint32_t files = 0;
    uint64_t size = 0;
    NodeId cur = start;
    for (;;) {
        // Down to the first row without children, opening a frame for every row on the way.
        for (NodeId last = At(cur).lastChild; last != kNoNode; last = At(cur).lastChild) {
            stack.push_back({cur, 0, 0, 0});
            // The first child is the last child's next.
            cur = At(last).next;
        }
        // A row without children sums to nothing.
        folders = files = 0;
        size = 0;
        for (;;) {
            Node& n = At(cur);
            // Only folders take totals; a file's size is what its parent adds.
            if (n.bits & kFolderBit) {
                n.size = static_cast<int64_t>(size);
                if (n.extra != kNoExtra) {
                    Extra& e = ExtraAt(n.extra);
                    e.folders = folders;
                    e.files = files;
                } else {
                    // No Extra yet: the setters allocate one only for nonzero counts.
                    SetFolders(cur, folders);
                    SetFiles(cur, files);
                }
            }
            // The totals of start are final; rows beside and above it are left alone.
            if (cur == start) return;
            Frame& f = stack.back();
            if (n.bits & kFolderBit) {
                // A subfolder counts itself and every folder below it, and its files are already
                // its whole total.
                f.folders += 1 + Folders(cur);
                f.files += Files(cur);
            } else {
                ++f.files;
            }
            f.size += static_cast<uint64_t>(n.size);
            // There is a next sibling: break out so the walk descends into it first.
            if (!(n.bits & kLastBit)) {
                cur = n.next;
                break;
            }
            // The last child is done: so is its parent.
            cur = f.node;
            folders = f.folders;
            files = f.files;
            size = f.size;
            stack.pop_back();
        }
    }
}

// Stores text for n and sets its length in the low bits of bits. n.text becomes the chunk index
// shifted by kTextChunkShift, or-ed with the offset, or kBigTextBit or-ed with an index into
// bigTexts_. A pooled text never straddles two chunks.
void ResultTree::StoreText(Node& n, std::u16string_view text) {
    const size_t len = text.size();
    n.bits = (n.bits & ~kLengthMask) | static_cast<uint32_t>(len);
    n.text = 0;
    if (len == 0) return;
    // Nearly every text is narrow: it is copied as bytes straight away, and the copy tells
    // whether a wider character came along, so it is read once. A wide text is then stored as
    // before: the bytes copied lie beyond the used part of the chunk, and a chunk begun for
    // the copy is the one the wide text would have begun too.
    if (len <= kMaxPooledBytes / 2) {
        const bool needChunk = textChunks_.empty() || textUsed_ + len > kTextChunkSize;
        const size_t chunkIndex = textChunks_.size() - (needChunk ? 0 : 1);
        // The chunk index in the high bits must stay below kBigTextBit, or the offset would read
        // as a big text; past that, texts go to bigTexts_.
        if ((chunkIndex << kTextChunkShift) < kBigTextBit) {
            if (needChunk) {
                textChunks_.push_back(
                    std::make_unique_for_overwrite<unsigned char[]>(kTextChunkSize));
                textUsed_ = 0;
            }
            unsigned char* dst = textChunks_.back().get() + textUsed_;
            const char16_t* src = text.data();
            char16_t all = 0;
            for (size_t i = 0; i < len; ++i) {
                all |= src[i];
                dst[i] = static_cast<unsigned char>(src[i]);
            }
            // A unit above 0xFF leaves the bytes just written unused: textUsed_ has not moved, so
            // the stores below write over them.
            if (all <= 0xFF) {
                n.text = static_cast<uint32_t>((chunkIndex << kTextChunkShift) | textUsed_);
                textUsed_ += len;
                textLive_ += len;
                return;
            }
        }
    }
    const bool narrow = FitsOneByte(text);
    if (!narrow) n.bits |= kWideBit;
    const size_t bytes = text.size() * (narrow ? 1 : 2);

    const bool needChunk = textChunks_.empty() || textUsed_ + bytes > kTextChunkSize;
    const size_t chunkIndex = textChunks_.size() - (needChunk ? 0 : 1);
    // Texts above kMaxPooledBytes, and every text once chunk indexes reach kBigTextBit, are kept
    // whole as UTF-16 strings; textLive_ still counts them at the pooled size.
    if (bytes > kMaxPooledBytes || (chunkIndex << kTextChunkShift) >= kBigTextBit) {
        n.text = kBigTextBit | static_cast<uint32_t>(bigTexts_.size());
        bigTexts_.emplace_back(text);
        textLive_ += bytes;
        return;
    }
    if (needChunk) {
        textChunks_.push_back(std::make_unique_for_overwrite<unsigned char[]>(kTextChunkSize));
        textUsed_ = 0;
    }
    unsigned char* dst = textChunks_.back().get() + textUsed_;
    if (narrow) {
        for (size_t i = 0; i < text.size(); ++i) dst[i] = static_cast<unsigned char>(text[i]);
    } else {
        std::memcpy(dst, text.data(), bytes);
    }
    n.text = static_cast<uint32_t>((chunkIndex << kTextChunkShift) | textUsed_);
    textUsed_ += bytes;
    textLive_ += bytes;
}

// Frees a text's bytes for accounting. A big text's string gives up its memory at once, while its
// slot stays in bigTexts_ until Clear; pooled bytes only become dead, for CompactTexts to reclaim.
void ResultTree::ReleaseText(Node& n) {
    const size_t bytes = TextLength(n) * ((n.bits & kWideBit) ? 2 : 1);
    if (bytes == 0) return;
    textLive_ -= bytes;
    if (n.text & kBigTextBit) {
        std::u16string().swap(bigTexts_[n.text & ~kBigTextBit]);
    } else {
        textDead_ += bytes;
    }
}

// Appends n's text as UTF-16, widening narrow bytes one by one.
void ResultTree::AppendText(const Node& n, std::u16string& out) const {
    const size_t len = TextLength(n);
    if (len == 0) return;
    if (n.text & kBigTextBit) {
        out += bigTexts_[n.text & ~kBigTextBit];
        return;
    }
    const unsigned char* src =
        textChunks_[n.text >> kTextChunkShift].get() + (n.text & (kTextChunkSize - 1));
    const size_t at = out.size();
    out.resize(at + len);
    if (n.bits & kWideBit) {
        std::memcpy(out.data() + at, src, len * 2);
    } else {
        for (size_t i = 0; i < len; ++i) out[at + i] = src[i];
    }
}

// Adds a row that carries its whole FullPath as its own text, so no parent is needed to build its
// path. An Extra is taken for folders and for rows with nonzero totals or image; if that fails,
// the row is deleted again and kNoNode returned.
NodeId ResultTree::AddChild(NodeId parent, const TSizeNode& row) {
    uint32_t flags = kOwnPathBit | (row.IsFolder ? kFolderBit : 0);
    const NodeId id = NewNode(parent, row.FullPath, flags);
    if (id == kNoNode) return id;
    At(id).size = row.Size;
    if (row.IsFolder || row.Folders != 0 || row.Files != 0 || row.ImageIndex != 0) {
        Extra* e = EnsureExtra(id);
        if (e == nullptr) {
            DeleteNode(id);
            return kNoNode;
        }
        *e = {row.Folders, row.Files, row.ImageIndex};
    }
    return id;
}

// Adds a row holding one path segment. Only a top-level row holds its own path; the others are
// joined to their parent's path when read.
NodeId ResultTree::AddNamedChild(NodeId parent, std::u16string_view segment, bool isFolder,
                                 int64_t size) {
    uint32_t flags = isFolder ? kFolderBit : 0;
    if (parent == kNoNode) flags |= kOwnPathBit;
    const NodeId id = NewNode(parent, segment, flags);
    if (id == kNoNode) return id;
    At(id).size = size;
    // A folder's totals are written later; their room is taken now, while adding may fail.
    if (isFolder && EnsureExtra(id) == nullptr) {
        DeleteNode(id);
        return kNoNode;
    }
    return id;
}

// Adds a named child after trimming units up to the space from both ends of a zero-terminated
// name. For "  a b  " the two leading units are skipped, and the copy of "a b  " leaves keep at 3,
// so the row holds "a b".
NodeId ResultTree::AddNamedChildTrimmed(NodeId parent, const char16_t* name, bool isFolder,
                                        int64_t size) {
    const char16_t* from = name;
    while (*from != 0 && *from <= u' ') ++from;
    // One pass copies the name into the text chunk as bytes, noting where its last character
    // above the space is and whether every character is below 256: the name is read once. A
    // wide name, a chunk without room for it, or a limit to keep takes the usual way.
    if (!Flat() && allocLimit_ == 0 && !textChunks_.empty()) {
        // Slots of deleted rows are handed out again: references to them must go first.
        if (dependentsStale_) NotifyDependents();
        // The copy stops at the end of the chunk or at kMaxPooledBytes; a name not ended by then
        // takes the usual way.
        const size_t room = std::min(kTextChunkSize - textUsed_, kMaxPooledBytes);
        unsigned char* dst = textChunks_.back().get() + textUsed_;
        size_t i = 0;
        size_t keep = 0;
        char16_t all = 0;
        for (; i < room && from[i] != 0; ++i) {
            const char16_t c = from[i];
            all |= c;
            dst[i] = static_cast<unsigned char>(c);
            if (c > u' ') keep = i + 1;
        }
        // This path is taken only when the terminator was reached within room and no unit was
        // above 0xFF. The bytes past keep stay unused and are overwritten by the next text.
        if (from[i] == 0 && all <= 0xFF) {
            const NodeId id = TakeNode(parent, (isFolder ? kFolderBit : 0) |
                                                   (parent == kNoNode ? kOwnPathBit : 0) |
                                                   static_cast<uint32_t>(keep));
            if (id == kNoNode) return kNoNode;
            Node& n = At(id);
            n.size = size;
            // An all-space name stores no text, and n.text stays 0 from TakeNode.
            if (keep != 0) {
                n.text = static_cast<uint32_t>(((textChunks_.size() - 1) << kTextChunkShift) |
                                               textUsed_);
                textUsed_ += keep;
                textLive_ += keep;
            }
            LinkLast(parent, id);
            // The node is linked before the Extra is taken, so DeleteNode can unlink it again on
            // failure.
            if (isFolder && EnsureExtra(id) == nullptr) {
                DeleteNode(id);
                return kNoNode;
            }
            return id;
        }
    }
    size_t length = std::char_traits<char16_t>::length(from);
    while (length > 0 && from[length - 1] <= u' ') --length;
    return AddNamedChild(parent, std::u16string_view(from, length), isFolder, size);
}

// Frees all chunks and strings and resets every counter and free list, leaving an empty tree of
// neither form. source_ and the dependents stay registered, and dependents are told that their
// referenced rows are gone.
void ResultTree::Clear() {
    nodeChunks_.clear();
    nodeChunks_.shrink_to_fit();
    extraChunks_.clear();
    extraChunks_.shrink_to_fit();
    textChunks_.clear();
    textChunks_.shrink_to_fit();
    bigTexts_.clear();
    bigTexts_.shrink_to_fit();
    usedNodes_ = 0;
    liveNodes_ = 0;
    freeList_ = kNoNode;
    lastTop_ = kNoNode;
    usedExtras_ = 0;
    liveExtras_ = 0;
    freeExtras_ = kNoExtra;
    textUsed_ = 0;
    textLive_ = 0;
    textDead_ = 0;
    flatChunks_.clear();
    flatChunks_.shrink_to_fit();
    usedFlat_ = 0;
    liveFlat_ = 0;
    freeFlat_ = kNoNode;
    SourceRowsGone();
    Changed();
}

// Deletes a row and everything beneath it; in a flat tree, only the one reference.
void ResultTree::DeleteNode(NodeId node) {
    if (!IsValid(node)) return;
    if (Flat()) {
        DeleteReference(node);
        return;
    }
    // Out of its parent's ring; the node before it is found from the last one round.
    const NodeId parent = At(node).parent;
    NodeId& last = LastOf(parent);
    // A sole child leaves its parent without children.
    if (At(node).next == node) {
        last = kNoNode;
    } else {
        NodeId prev = last;
        while (At(prev).next != node) prev = At(prev).next;
        At(prev).next = At(node).next;
        if (last == node) {
            last = prev;
            At(prev).bits |= kLastBit;
        }
    }

    // Post-order, so a row is freed only after everything beneath it.
    NodeId cur = node;
    while (FirstChild(cur) != kNoNode) cur = FirstChild(cur);
    for (;;) {
        Node& n = At(cur);
        const NodeId up = n.parent;
        // up and next are read first, because freeing reuses next for the free-list link.
        const NodeId next = (n.bits & kLastBit) ? kNoNode : n.next;
        // The node itself ends the walk before its next, which still names its former sibling, can
        // be followed.
        const bool done = cur == node;
        ReleaseText(n);
        ReleaseExtra(n);
        n.bits = kFreeBit;
        n.next = freeList_;
        freeList_ = cur;
        --liveNodes_;
        if (done) break;
        // After a sibling, go down to its deepest first child; after a last child, the parent
        // comes next, its children all freed.
        if (next != kNoNode) {
            cur = next;
            while (FirstChild(cur) != kNoNode) cur = FirstChild(cur);
        } else {
            cur = up;
        }
    }

    if (liveNodes_ == 0) {
        Clear();
        return;
    }
    // Compaction runs only when dead bytes outweigh live ones and fill at least one chunk, so
    // small deletions do not copy every text.
    if (textDead_ > textLive_ && textDead_ >= kTextChunkSize) CompactTexts();
    // The freed ids may be handed out again, so dependents must drop their references to them.
    SourceRowsGone();
    Changed();
}

// Copies every pooled text of a live node, in id order, into fresh chunks and drops the old ones;
// big texts stay where they are.
void ResultTree::CompactTexts() {
    // Every chunk the copy needs is allocated first, so a failure leaves the tree as it was.
    // A text never straddles two chunks, so a chunk wastes less than the largest pooled text.
    const size_t needed = textLive_ / (kTextChunkSize - kMaxPooledBytes) + 1;
    std::vector<std::unique_ptr<unsigned char[]>> chunks;
    try {
        chunks.reserve(needed);
        for (size_t i = 0; i < needed; ++i) {
            chunks.push_back(std::make_unique_for_overwrite<unsigned char[]>(kTextChunkSize));
        }
    } catch (const std::bad_alloc&) {
        return;
    }
    size_t chunk = 0;
    size_t used = 0;
    for (NodeId id = 0; id < usedNodes_; ++id) {
        Node& n = At(id);
        if ((n.bits & kFreeBit) || (n.text & kBigTextBit)) continue;
        const size_t bytes = TextLength(n) * ((n.bits & kWideBit) ? 2 : 1);
        if (bytes == 0) continue;
        if (used + bytes > kTextChunkSize) {
            ++chunk;
            used = 0;
        }
        const unsigned char* src =
            textChunks_[n.text >> kTextChunkShift].get() + (n.text & (kTextChunkSize - 1));
        std::memcpy(chunks[chunk].get() + used, src, bytes);
        n.text = static_cast<uint32_t>((chunk << kTextChunkShift) | used);
        used += bytes;
    }
    // Chunks beyond the last one used are released; the old chunks are freed when chunks goes out
    // of scope after the swap.
    chunks.resize(chunk + 1);
    textChunks_.swap(chunks);
    textUsed_ = used;
    // textLive_ is unchanged: only the place of the bytes moved.
    textDead_ = 0;
}

// Next row in pre-order: the first child, or else the next sibling of the row or of its nearest
// ancestor that has one; kNoNode after the last row.
NodeId ResultTree::GetNext(NodeId node) const {
    if (node == kNoNode) return kNoNode;
    if (Flat()) return NextSibling(node);
    if (At(node).lastChild != kNoNode) return At(At(node).lastChild).next;
    while (node != kNoNode) {
        const Node& n = At(node);
        if (!(n.bits & kLastBit)) return n.next;
        node = n.parent;
    }
    return kNoNode;
}

// kNoNode stands for the invisible root above the top-level rows, and flat rows have no parent.
NodeId ResultTree::Parent(NodeId node) const {
    return node == kNoNode || Flat() ? kNoNode : At(node).parent;
}

// The first child of kNoNode is the first top-level row.
NodeId ResultTree::FirstChild(NodeId node) const {
    if (node == kNoNode) return GetFirst();
    if (Flat()) return kNoNode;
    const NodeId last = At(node).lastChild;
    return last == kNoNode ? kNoNode : At(last).next;
}

NodeId ResultTree::LastChild(NodeId node) const {
    if (node != kNoNode && Flat()) return kNoNode;
    return LastOf(node);
}

NodeId ResultTree::NextSibling(NodeId node) const {
    if (node == kNoNode) return kNoNode;
    // In a flat tree the ring ends at lastTop_.
    if (Flat()) return node == lastTop_ ? kNoNode : FlatAt(node).next;
    const Node& n = At(node);
    return (n.bits & kLastBit) ? kNoNode : n.next;
}

// Walks the children, so the cost grows with their count.
uint32_t ResultTree::ChildCount(NodeId node) const {
    uint32_t count = 0;
    for (NodeId c = FirstChild(node); c != kNoNode; c = NextSibling(c)) ++count;
    return count;
}

// Flat rows always count as holding their own path, since their path comes from the source row.
bool ResultTree::HasOwnPath(NodeId node) const {
    return Flat() || (At(node).bits & kOwnPathBit) != 0;
}

std::u16string ResultTree::Text(NodeId node) const {
    std::u16string s;
    AppendTextTo(node, s);
    return s;
}

std::u16string ResultTree::FullPath(NodeId node) const {
    std::u16string path;
    AppendFullPathTo(node, path);
    return path;
}

void ResultTree::AppendFullPathTo(NodeId node, std::u16string& out) const {
    if (Flat()) {
        const NodeId s = SourceRow(node);
        if (s != kNoNode) source_->AppendFullPathTo(s, out);
        return;
    }
    // Up to the nearest row that holds its whole path, then the segments back down. A sort of
    // a flat list by name asks this of every row: the usual depths need no allocation.
    NodeId shallow[64];
    std::vector<NodeId> deep;
    size_t depth = 0;
    for (NodeId cur = node;; cur = At(cur).parent) {
        if (depth < std::size(shallow)) {
            shallow[depth] = cur;
        } else {
            // Past 64 levels the chain moves to the heap once and grows there.
            if (deep.empty()) deep.assign(shallow, shallow + depth);
            deep.push_back(cur);
        }
        ++depth;
        if (At(cur).bits & kOwnPathBit) break;
    }
    const NodeId* chain = deep.empty() ? shallow : deep.data();
    const size_t start = out.size();
    for (size_t i = depth; i-- > 0;) {
        // A backslash joins segments only once the path built so far is longer than three units. A
        // top-level "C:\" with the children "Users" and "x" gives "C:\" (length 3, no separator),
        // then "C:\Users", then "C:\Users\x".
        if (i + 1 != depth && out.size() - start > 3) out += u'\\';
        AppendText(At(chain[i]), out);
    }
}

TSizeNode ResultTree::Row(NodeId node) const {
    TSizeNode row;
    row.FullPath = FullPath(node);
    row.Size = Size(node);
    row.Folders = Folders(node);
    row.Files = Files(node);
    row.IsFolder = IsFolder(node);
    row.ImageIndex = ImageIndex(node);
    return row;
}

// Sets or clears the hidden flag, on the reference in a flat tree; Changed is called only when the
// flag actually flips.
void ResultTree::SetVisible(NodeId node, bool visible) {
    if (Flat()) {
        FlatRow& r = FlatAt(node);
        const uint32_t before = r.ref;
        r.ref = visible ? (r.ref & ~kRefHidden) : (r.ref | kRefHidden);
        if (r.ref != before) Changed();
        return;
    }
    Node& n = At(node);
    const uint32_t before = n.bits;
    if (visible) {
        n.bits &= ~kHiddenBit;
    } else {
        n.bits |= kHiddenBit;
    }
    if (n.bits != before) Changed();
}

// Ends one level of nested updates. At the outermost end, stale dependents are notified while the
// count is still 1, and then the hook is called once if any change is pending.
void ResultTree::EndUpdate() {
    if (updateCount_ == 0) return;
    if (updateCount_ == 1 && dependentsStale_) NotifyDependents();
    if (--updateCount_ == 0 && pendingChange_) {
        pendingChange_ = false;
        if (hook_) hook_();
    }
}

// Rewrites the sibling ring, or the flat ring, in the order idAt gives for i in [0, count): each
// row points to the next and the last back to the first. count must be at least one.
template <typename IdAt>
void ResultTree::Relink(NodeId parent, size_t count, IdAt idAt) {
    if (Flat()) {
        constexpr size_t kAhead = 8;
        for (size_t i = 0; i < count; ++i) {
            if (i + kAhead < count) __builtin_prefetch(&FlatAt(idAt(i + kAhead)), 1);
            FlatAt(idAt(i)).next = idAt(i + 1 < count ? i + 1 : 0);
        }
        // The last row in sorted order becomes the last row of the ring.
        lastTop_ = idAt(count - 1);
        return;
    }
    // In sorted order the nodes lie anywhere: each is fetched a few steps ahead of its write.
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) __builtin_prefetch(&At(idAt(i + kAhead)), 1);
        Node& n = At(idAt(i));
        n.next = idAt(i + 1 < count ? i + 1 : 0);
        n.bits &= ~kLastBit;
    }
    const NodeId last = idAt(count - 1);
    At(last).bits |= kLastBit;
    LastOf(parent) = last;
}

// Sorts the children of parent with compare, stably, so equal rows keep their order in either
// direction. It returns whether any child has children, so the walk can skip levels with nothing
// below.
bool ResultTree::SortLevel(NodeId parent, const Compare& compare, bool descending,
                           std::vector<NodeId>& scratch) {
    scratch.clear();
    bool deeper = false;
    for (NodeId c = FirstChild(parent); c != kNoNode; c = NextSibling(c)) {
        scratch.push_back(c);
        deeper = deeper || HasChildren(c);
    }
    if (scratch.size() < 2) return deeper;
    if (descending) {
        std::stable_sort(scratch.begin(), scratch.end(),
                         [&](NodeId a, NodeId b) { return compare(a, b) > 0; });
    } else {
        std::stable_sort(scratch.begin(), scratch.end(),
                         [&](NodeId a, NodeId b) { return compare(a, b) < 0; });
    }
    Relink(parent, scratch.size(), [&](size_t i) { return scratch[i]; });
    return deeper;
}

namespace {

// Levels this long are sorted by radix, not by comparison.
constexpr size_t kRadixFrom = 2048;

// Stable sort by key, least significant digit first, eleven bits a digit. Only the bits in
// which the keys differ get passes: rank keys and counts use only the low bits, so a million
// rows take two passes.
void RadixSort(std::vector<std::pair<uint64_t, NodeId>>& items) {
    constexpr int kBits = 11;
    constexpr size_t kValues = size_t{1} << kBits;
    const size_t n = items.size();
    uint64_t differ = 0;
    for (const auto& item : items) differ |= item.first ^ items[0].first;
    if (differ == 0) return;
    // Passes cover the bits from the lowest differing one up to the highest. Example: keys whose
    // highest differing bit is 19 and lowest is 0 give (64 - 44 - 0 + 10) / 11 = 2 passes.
    // Complemented keys differ in the same bits, so a descending sort costs no more.
    const int low = std::countr_zero(differ);
    const int passes = (64 - std::countl_zero(differ) - low + kBits - 1) / kBits;
    // All passes are counted in a single read of the items.
    std::vector<std::array<uint32_t, kValues>> counts(static_cast<size_t>(passes));
    for (auto& c : counts) c.fill(0);
    for (const auto& item : items) {
        for (int p = 0; p < passes; ++p)
            ++counts[p][(item.first >> (low + kBits * p)) & (kValues - 1)];
    }
    std::vector<std::pair<uint64_t, NodeId>> other(n);
    for (int p = 0; p < passes; ++p) {
        std::array<uint32_t, kValues>& c = counts[static_cast<size_t>(p)];
        uint32_t at = 0;
        // The counts become the start positions of each digit value.
        for (uint32_t& v : c) {
            const uint32_t k = v;
            v = at;
            at += k;
        }
        const int shift = low + kBits * p;
        // Each pass keeps the order within a bucket, so the digits sorted earlier still decide
        // among keys equal in this one.
        for (const auto& item : items) other[c[(item.first >> shift) & (kValues - 1)]++] = item;
        items.swap(other);
    }
}

}  // namespace

// Sorts the children of parent by keys[id], with ids beyond the keys taking 0, and returns whether
// any child has children.
bool ResultTree::SortLevelByKey(NodeId parent, const SortKeys& keys, bool descending,
                                std::vector<std::pair<uint64_t, NodeId>>& scratch) {
    scratch.clear();
    // A flat list of millions of rows gets its room at once: growing by doubling would hold
    // up to twice as much at the sort's peak.
    if (Flat()) scratch.reserve(liveFlat_);
    bool deeper = false;
    for (NodeId c = FirstChild(parent); c != kNoNode; c = NextSibling(c)) {
        scratch.emplace_back(c < keys.size() ? keys[c] : 0, c);
        deeper = deeper || HasChildren(c);
    }
    if (scratch.size() < 2) return deeper;
    // Keys and ids side by side: the sort touches no node until the list is relinked.
    // Descending is ascending by the complemented key, which keeps ties in place as well.
    if (descending) {
        for (auto& item : scratch) item.first = ~item.first;
    }
    if (scratch.size() < kRadixFrom) {
        std::stable_sort(scratch.begin(), scratch.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    } else {
        RadixSort(scratch);
    }
    Relink(parent, scratch.size(), [&](size_t i) { return scratch[i].second; });
    return deeper;
}

// Sorts the children of parent and, with allLevels, every level below in pre-order without
// recursion. sortOne returns whether a level has rows with children; when it does not, its rows
// are not visited.
template <typename SortOne>
void ResultTree::SortLevels(NodeId parent, bool allLevels, SortOne sortOne) {
    if (parent != kNoNode && !IsValid(parent)) return;
    // Each row's children are sorted before the walk descends into them. A level whose rows
    // have no children is not walked again: after the sort its rows lie all over memory.
    if (sortOne(parent) && allLevels) {
        NodeId cur = FirstChild(parent);
        while (cur != kNoNode) {
            if (HasChildren(cur) && sortOne(cur)) {
                cur = FirstChild(cur);
                continue;
            }
            // Climb while the row is the last sibling; reaching parent ends the walk.
            while (cur != kNoNode && NextSibling(cur) == kNoNode) {
                cur = Parent(cur);
                if (cur == parent) cur = kNoNode;
            }
            if (cur != kNoNode) cur = NextSibling(cur);
        }
    }
    // Changed is called even when no row moved.
    Changed();
}

void ResultTree::SortChildren(NodeId parent, const Compare& compare, bool descending,
                              bool allLevels) {
    std::vector<NodeId> scratch;
    SortLevels(parent, allLevels,
               [&](NodeId level) { return SortLevel(level, compare, descending, scratch); });
}

void ResultTree::SortChildrenByKey(NodeId parent, const SortKeys& keys, bool descending,
                                   bool allLevels) {
    std::vector<std::pair<uint64_t, NodeId>> scratch;
    SortLevels(parent, allLevels,
               [&](NodeId level) { return SortLevelByKey(level, keys, descending, scratch); });
}

// Bytes allocated, not bytes in use: whole chunks and the vectors' capacities, plus the capacity
// of every big text.
size_t ResultTree::BytesHeld() const {
    size_t bytes = nodeChunks_.size() * kNodeChunkSize * sizeof(Node) +
                   nodeChunks_.capacity() * sizeof(nodeChunks_[0]) +
                   extraChunks_.size() * kNodeChunkSize * sizeof(Extra) +
                   extraChunks_.capacity() * sizeof(extraChunks_[0]) +
                   textChunks_.size() * kTextChunkSize +
                   textChunks_.capacity() * sizeof(textChunks_[0]) +
                   bigTexts_.capacity() * sizeof(bigTexts_[0]) +
                   flatChunks_.size() * kFlatChunkSize * sizeof(FlatRow) +
                   flatChunks_.capacity() * sizeof(flatChunks_[0]);
    for (const auto& s : bigTexts_) bytes += s.capacity() * sizeof(char16_t);
    return bytes;
}

ResultTree::Walker::Walker(const ResultTree& tree) : tree_(tree) {}

// Makes node the current row at the depth given by the top of start_ and end_, and builds its path
// in buf_ as that depth's [start_, end_). buf_ is cut back to the parent's end and the child's
// segment is joined to the parent's range. A row with its own path, or a top row, starts right
// after the parent's part, so its range holds only its own path.
void ResultTree::Walker::Enter(NodeId node) {
    node_ = node;
    const size_t depth = start_.size() - 1;
    const size_t base = depth > 0 ? end_[depth - 1] : 0;
    buf_.resize(base);
    if (tree_.Flat()) {
        start_[depth] = base;
        buf_ += tree_.FullPath(node);
        end_[depth] = buf_.size();
        return;
    }
    const ResultTree::Node& n = tree_.At(node);
    if ((n.bits & kOwnPathBit) || depth == 0) {
        start_[depth] = base;
    } else {
        start_[depth] = start_[depth - 1];
        // The same backslash rule as in AppendFullPathTo.
        if (end_[depth - 1] - start_[depth - 1] > 3) buf_ += u'\\';
    }
    tree_.AppendText(n, buf_);
    end_[depth] = buf_.size();
}

// Moves to the next row in pre-order, pushing a level to enter a child and popping one for each
// level climbed; returns false after the last row.
bool ResultTree::Walker::Next() {
    if (!started_) {
        started_ = true;
        const NodeId first = tree_.GetFirst();
        if (first == kNoNode) return false;
        start_.push_back(0);
        end_.push_back(0);
        Enter(first);
        return true;
    }
    if (node_ == kNoNode) return false;
    const NodeId child = tree_.FirstChild(node_);
    if (child != kNoNode) {
        start_.push_back(0);
        end_.push_back(0);
        Enter(child);
        return true;
    }
    NodeId cur = node_;
    while (cur != kNoNode && tree_.NextSibling(cur) == kNoNode) {
        cur = tree_.Parent(cur);
        start_.pop_back();
        end_.pop_back();
    }
    if (cur == kNoNode) {
        node_ = kNoNode;
        return false;
    }
    Enter(tree_.NextSibling(cur));
    return true;
}

}  // namespace orv::analysis
