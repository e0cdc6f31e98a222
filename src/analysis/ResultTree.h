#pragma once
// The data side of a result tree: rows of TSizeNode kept compactly, in tree order, with
// navigation, visibility, sorting and suspended updates. It knows nothing of windows; a grid
// control draws its rows and listens to the change hook.
//
// Compactness matters: a 32-bit process scanning ten million files has a few hundred bytes per
// file to spend. So a row does not store its path: it stores its last segment, and its path is
// derived from its parent's. Rows whose path cannot be derived that way (top-level rows, group
// rows) store their whole path instead. Names are held one byte per character when every
// character is below 256, and nodes live in fixed-size chunks.
//
// The visible list is flat and may hold every file of the drive. Its rows can be reference
// rows instead: eight bytes each, standing for a row of a source tree, whose path, size and
// counts are read from there. A tree holds either reference rows or rows of its own, never
// both at once, so the ids of either kind count up from 0.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv::analysis {

using NodeId = uint32_t;
inline constexpr NodeId kNoNode = 0xFFFFFFFFu;

// One row of a result tree, as callers see it.
struct TSizeNode {
    std::u16string FullPath;
    int64_t Size = 0;
    uint32_t Folders = 0;
    uint32_t Files = 0;
    bool IsFolder = false;
    int32_t ImageIndex = 0;
};

class ResultTree {
  public:
    // Negative, 0 or positive, as a compare callback answers.
    using Compare = std::function<int(NodeId a, NodeId b)>;

    ResultTree();
    ~ResultTree();
    ResultTree(const ResultTree&) = delete;
    ResultTree& operator=(const ResultTree&) = delete;

    // The tree whose rows this tree's reference rows stand for (null: none). When source rows
    // go (deleted or cleared), the reference rows standing for them go too, before their slots
    // are handed out again; until then they read as empty rows. Changing the source drops every
    // reference row; a source that is destroyed first leaves its dependents without one.
    void SetSource(const ResultTree* source);
    const ResultTree* Source() const { return source_; }
    // Adds a top-level reference row for the source's row sourceRow, with the source row's
    // ImageIndex when withImage, else 0. Fails (kNoNode) without a source, for a row the
    // source does not hold, while this tree holds rows of its own, or when memory runs out.
    NodeId AddReference(NodeId sourceRow, bool withImage = false);
    bool IsReference(NodeId node) const { return Flat() && IsValid(node); }
    // The source row a reference row stands for; kNoNode for other rows and gone sources.
    NodeId SourceRow(NodeId node) const {
        if (!Flat()) return kNoNode;
        const NodeId s = FlatAt(node).ref & kRefMask;
        return source_ != nullptr && source_->IsValid(s) ? s : kNoNode;
    }

    // Adds a row as last child of parent (kNoNode: top level) that stores row.FullPath as its
    // whole path. Adding fails (kNoNode) while the tree holds reference rows.
    NodeId AddChild(NodeId parent, const TSizeNode& row);
    // Adds a row whose path is derived: parent's FullPath + "\" + segment, without the
    // backslash when the parent's FullPath has at most three characters (a drive root keeps
    // its own). At top level the segment is the whole path.
    NodeId AddNamedChild(NodeId parent, std::u16string_view segment, bool isFolder, int64_t size);

    // AddNamedChild with the segment read from the zero-terminated name, less the characters
    // up to the space at either end. The fast way to add the rows of a scan: most names are
    // read only once.
    NodeId AddNamedChildTrimmed(NodeId parent, const char16_t* name, bool isFolder, int64_t size);

    void Clear();
    // Removes the row with everything beneath it. The ids of removed rows are handed out
    // again by later adds, so holders of an id must drop it when its row goes.
    void DeleteNode(NodeId node);

    // Navigation; kNoNode where there is none.
    NodeId GetFirst() const {
        if (lastTop_ == kNoNode) return kNoNode;
        return Flat() ? FlatAt(lastTop_).next : At(lastTop_).next;
    }
    NodeId GetNext(NodeId node) const;  // tree order: depth first, parents before children
    NodeId Parent(NodeId node) const;
    NodeId FirstChild(NodeId node) const;  // kNoNode: the first top-level row
    NodeId LastChild(NodeId node) const;
    NodeId NextSibling(NodeId node) const;
    uint32_t ChildCount(NodeId node) const;
    uint32_t NodeCount() const { return liveNodes_ + liveFlat_; }
    bool IsValid(NodeId node) const {
        if (Flat()) return node < usedFlat_ && (FlatAt(node).ref & kRefFree) == 0;
        return node < usedNodes_ && (At(node).bits & kFreeBit) == 0;
    }

    // Row data. A reference row gives its source row's values (its own visibility, and an
    // ImageIndex of 0 unless it was added with the image); setting a size, a count or an
    // image on it changes nothing.
    TSizeNode Row(NodeId node) const;
    std::u16string FullPath(NodeId node) const;
    // FullPath(node) appended to out, without a string of its own.
    void AppendFullPathTo(NodeId node, std::u16string& out) const;
    // The stored text: the segment of a derived row, the whole path of the others.
    std::u16string Text(NodeId node) const;
    // Text(node) appended to out, without a string of its own.
    void AppendTextTo(NodeId node, std::u16string& out) const {
        if (Flat()) {
            AppendFullPathTo(node, out);
        } else {
            AppendText(At(node), out);
        }
    }
    bool HasOwnPath(NodeId node) const;
    int64_t Size(NodeId node) const {
        if (Flat()) {
            const NodeId s = SourceRow(node);
            return s == kNoNode ? 0 : source_->Size(s);
        }
        return At(node).size;
    }
    uint32_t Folders(NodeId node) const {
        if (Flat()) {
            const NodeId s = SourceRow(node);
            return s == kNoNode ? 0 : source_->Folders(s);
        }
        const uint32_t x = At(node).extra;
        return x == kNoExtra ? 0 : ExtraAt(x).folders;
    }
    uint32_t Files(NodeId node) const {
        if (Flat()) {
            const NodeId s = SourceRow(node);
            return s == kNoNode ? 0 : source_->Files(s);
        }
        const uint32_t x = At(node).extra;
        return x == kNoExtra ? 0 : ExtraAt(x).files;
    }
    bool IsFolder(NodeId node) const {
        if (Flat()) {
            const NodeId s = SourceRow(node);
            return s != kNoNode && source_->IsFolder(s);
        }
        return (At(node).bits & kFolderBit) != 0;
    }
    int32_t ImageIndex(NodeId node) const {
        if (Flat()) {
            const NodeId s = (FlatAt(node).ref & kRefImage) ? SourceRow(node) : kNoNode;
            return s == kNoNode ? 0 : source_->ImageIndex(s);
        }
        const uint32_t x = At(node).extra;
        return x == kNoExtra ? 0 : ExtraAt(x).imageIndex;
    }
    bool IsVisible(NodeId node) const {
        if (Flat()) return (FlatAt(node).ref & kRefHidden) == 0;
        return (At(node).bits & kHiddenBit) == 0;
    }
    void SetSize(NodeId node, int64_t v) {
        if (!Flat()) At(node).size = v;
    }
    // A row gets room for these three when it is added as a folder or with a value other than
    // 0; setting one on a row without that room needs memory, and fails as an add would.
    void SetFolders(NodeId node, uint32_t v);
    void SetFiles(NodeId node, uint32_t v);
    void SetImageIndex(NodeId node, int32_t v);
    void SetVisible(NodeId node, bool visible);

    // Writes the totals of every folder row in the subtree of start (start included), each
    // after the rows beneath it: Folders and Files count the folder rows and the other rows
    // reached through folders only, and Size is the sum of the children's sizes. Rows that are
    // not folders keep their values; reference rows are left alone. One walk, reading the
    // nodes directly: after a scan this runs over every row of the drive.
    void SumFolderTotals(NodeId start);

    // Updates: while suspended, changes are only noted; the hook runs once when the last
    // EndUpdate comes, or at once for a change made while not suspended.
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }
    void SetChangeHook(std::function<void()> hook) { hook_ = std::move(hook); }

    // Stable sort of the children of parent (kNoNode: the top-level rows), or of every level
    // beneath it. Descending sorts by the reversed compare result.
    void SortChildren(NodeId parent, const Compare& compare, bool descending,
                      bool allLevels = false);
    // The same stable sort by a key per row (keys[node], smaller first when ascending): the
    // fast path for a whole sort whose keys were taken once, with no call per comparison.
    using SortKeys = std::vector<uint64_t>;
    void SortChildrenByKey(NodeId parent, const SortKeys& keys, bool descending,
                           bool allLevels = false);

    // Bytes the tree holds for its nodes and texts (chunks included, bookkeeping excluded).
    size_t BytesHeld() const;

    // An add fails, as when memory runs out, once the rows' nodes and texts would take more
    // than this many bytes (0: no limit). Lets a small tree stand in for a full address space.
    void SetAllocationLimit(size_t bytes) { allocLimit_ = bytes; }
    // The largest source row id a reference row can stand for.
    static constexpr NodeId kMaxReferenced = (1u << 29) - 1;

    // Walks every row in tree order with its FullPath built incrementally, which is much
    // cheaper than FullPath() per row.
    class Walker {
      public:
        explicit Walker(const ResultTree& tree);
        // Moves to the next row (the first on the first call); false at the end.
        bool Next();
        NodeId Node() const { return node_; }
        std::u16string_view Path() const {
            return std::u16string_view(buf_).substr(start_.back(), end_.back() - start_.back());
        }

      private:
        void Enter(NodeId node);
        const ResultTree& tree_;
        NodeId node_ = kNoNode;
        bool started_ = false;
        std::u16string buf_;
        // Per depth: where the row's path starts and ends in buf_.
        std::vector<size_t> start_;
        std::vector<size_t> end_;
    };

  private:
    static constexpr uint32_t kFolderBit = 1u << 31;
    static constexpr uint32_t kHiddenBit = 1u << 30;
    static constexpr uint32_t kOwnPathBit = 1u << 29;
    static constexpr uint32_t kWideBit = 1u << 28;  // text stored as UTF-16
    static constexpr uint32_t kFreeBit = 1u << 27;
    static constexpr uint32_t kLastBit = 1u << 26;  // last of its siblings
    static constexpr uint32_t kLengthMask = (1u << 26) - 1;
    static constexpr uint32_t kNoExtra = 0xFFFFFFFFu;

    // The children of a row form a ring: the row knows its last child, and the last child's
    // `next` leads back to the first. One link per row instead of two, and appending stays
    // cheap. Counts and images, which file rows of a scan never have, live beside the nodes.
#pragma pack(push, 4)
    struct Node {
        NodeId parent;
        NodeId lastChild;
        NodeId next;     // next sibling, the first one after the last; also the free-list link
        uint32_t text;   // reference into the text pool
        uint32_t bits;   // flags above | text length in characters
        uint32_t extra;  // index of the row's Extra, kNoExtra when its values are all 0
        int64_t size;
    };
#pragma pack(pop)
    static_assert(sizeof(Node) == 32);
    struct Extra {
        uint32_t folders;  // also the free-list link
        uint32_t files;
        int32_t imageIndex;
    };

    // A reference row: the source row's id with three flags, and the link to the next
    // top-level row (the first after the last, as in Node). The last row is lastTop_.
    struct FlatRow {
        uint32_t ref;
        NodeId next;  // also the free-list link
    };
    static_assert(sizeof(FlatRow) == 8);
    static constexpr uint32_t kRefFree = 1u << 31;
    static constexpr uint32_t kRefHidden = 1u << 30;
    static constexpr uint32_t kRefImage = 1u << 29;  // ImageIndex read from the source
    static constexpr uint32_t kRefMask = kMaxReferenced;
    static constexpr uint32_t kFlatChunkShift = 14;
    static constexpr uint32_t kFlatChunkSize = 1u << kFlatChunkShift;

    static constexpr uint32_t kNodeChunkShift = 12;
    static constexpr uint32_t kNodeChunkSize = 1u << kNodeChunkShift;
    static constexpr uint32_t kTextChunkShift = 18;
    static constexpr uint32_t kTextChunkSize = 1u << kTextChunkShift;
    // Texts larger than this go to a side list; their reference has the top bit set.
    static constexpr uint32_t kBigTextBit = 0x80000000u;
    static constexpr size_t kMaxPooledBytes = kTextChunkSize / 4;

    Node& At(NodeId id) {
        return nodeChunks_[id >> kNodeChunkShift][id & (kNodeChunkSize - 1)];
    }
    const Node& At(NodeId id) const {
        return nodeChunks_[id >> kNodeChunkShift][id & (kNodeChunkSize - 1)];
    }
    // The tree holds reference rows: every id is one of a FlatRow.
    bool Flat() const {
        return usedFlat_ != 0;
    }
    FlatRow& FlatAt(NodeId id) {
        return flatChunks_[id >> kFlatChunkShift][id & (kFlatChunkSize - 1)];
    }
    const FlatRow& FlatAt(NodeId id) const {
        return flatChunks_[id >> kFlatChunkShift][id & (kFlatChunkSize - 1)];
    }
    // The children of a row's own.
    bool HasChildren(NodeId node) const {
        return !Flat() && At(node).lastChild != kNoNode;
    }
    Extra& ExtraAt(uint32_t x) {
        return extraChunks_[x >> kNodeChunkShift][x & (kNodeChunkSize - 1)];
    }
    const Extra& ExtraAt(uint32_t x) const {
        return extraChunks_[x >> kNodeChunkShift][x & (kNodeChunkSize - 1)];
    }
    // The row's Extra, made when it has none; null when memory ran out.
    Extra* EnsureExtra(NodeId node);
    void ReleaseExtra(Node& n);
    NodeId& LastOf(NodeId parent) {
        return parent == kNoNode ? lastTop_ : At(parent).lastChild;
    }
    NodeId LastOf(NodeId parent) const {
        return parent == kNoNode ? lastTop_ : At(parent).lastChild;
    }
    // Bytes the live rows take, as the allocation limit counts them.
    size_t RowBytes() const;
    // Source rows went: the dependents drop their references now, or, while this tree's
    // updates are suspended, before its next add or when the suspension ends.
    void SourceRowsGone();
    void NotifyDependents();
    // Frees the reference rows whose source row is gone (all of them without a source).
    void DropDeadReferences();
    void DeleteReference(NodeId node);
    NodeId NewNode(NodeId parent, std::u16string_view text, uint32_t flags);
    // A slot for a node, from the free list or a chunk, set up as a childless row under parent
    // with the given bits, size 0, no text and no counts; kNoNode when memory ran out.
    NodeId TakeNode(NodeId parent, uint32_t bits);
    // Makes the node the last child of parent, and counts it.
    void LinkLast(NodeId parent, NodeId id);
    void StoreText(Node& n, std::u16string_view text);
    void ReleaseText(Node& n);
    void AppendText(const Node& n, std::u16string& out) const;
    size_t TextLength(const Node& n) const {
        return n.bits & kLengthMask;
    }
    void Changed() {
        if (updateCount_ > 0) {
            pendingChange_ = true;
        } else if (hook_) {
            hook_();
        }
    }
    void CompactTexts();
    // Sort the children of parent; true when one of them has children of its own.
    bool SortLevel(NodeId parent, const Compare& compare, bool descending,
                   std::vector<NodeId>& scratch);
    bool SortLevelByKey(NodeId parent, const SortKeys& keys, bool descending,
                        std::vector<std::pair<uint64_t, NodeId>>& scratch);
    // Makes the children of parent the ring of idAt(0) .. idAt(count - 1), in this order.
    template <typename IdAt>
    void Relink(NodeId parent, size_t count, IdAt idAt);
    template <typename SortOne>
    void SortLevels(NodeId parent, bool allLevels, SortOne sortOne);

    std::vector<std::unique_ptr<Node[]>> nodeChunks_;
    uint32_t usedNodes_ = 0;  // slots handed out so far
    uint32_t liveNodes_ = 0;
    NodeId freeList_ = kNoNode;
    NodeId lastTop_ = kNoNode;

    std::vector<std::unique_ptr<FlatRow[]>> flatChunks_;
    uint32_t usedFlat_ = 0;
    uint32_t liveFlat_ = 0;
    NodeId freeFlat_ = kNoNode;

    std::vector<std::unique_ptr<Extra[]>> extraChunks_;
    uint32_t usedExtras_ = 0;
    uint32_t liveExtras_ = 0;
    uint32_t freeExtras_ = kNoExtra;

    std::vector<std::unique_ptr<unsigned char[]>> textChunks_;
    size_t textUsed_ = 0;  // bytes used in the last chunk
    size_t textLive_ = 0;  // bytes of texts still referenced
    size_t textDead_ = 0;  // bytes of texts of deleted rows
    std::vector<std::u16string> bigTexts_;

    size_t allocLimit_ = 0;

    const ResultTree* source_ = nullptr;
    mutable std::vector<ResultTree*> dependents_;
    bool dependentsStale_ = false;  // rows went while updates were suspended

    int updateCount_ = 0;
    bool pendingChange_ = false;
    std::function<void()> hook_;
};

}  // namespace orv::analysis
