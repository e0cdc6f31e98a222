#include "analysis/NameOrder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/Locale.h"

namespace orv::analysis {
namespace {

// The upper-cased names are kept one after the other as bytes whose order, byte by byte, is
// the order of their code units, each name ended by a zero byte: a unit below 0xEF is one byte
// (the unit + 1), any other unit three bytes (0xF0 + its top four bits, then its next six
// bits + 1, then its low six bits + 1). No byte of a name is zero, so a name that ends sorts
// before every longer one with the same start, and eight bytes read from anywhere in a name
// show where it ends. Almost every unit of a path takes one byte: eight units fit in one
// 64-bit piece, and the names take half the memory of UTF-16.
constexpr char16_t kFirstLongUnit = 0xEF;

// The names lie in chunks of 16 MiB; a place in them is the chunk's number and the place in
// the chunk, which fit 32 bits as long as a 32-bit process can hold the chunks.
constexpr int kChunkShift = 24;
constexpr size_t kChunkMask = (size_t{1} << kChunkShift) - 1;

char* PutLongUnit(char16_t u, char* out) {
    out[0] = static_cast<char>(0xF0 + (u >> 12));
    out[1] = static_cast<char>(((u >> 6) & 0x3F) + 1);
    out[2] = static_cast<char>((u & 0x3F) + 1);
    return out + 3;
}

char* PutUnit(char16_t u, char* out) {
    if (u < kFirstLongUnit) {
        *out = static_cast<char>(u + 1);
        return out + 1;
    }
    return PutLongUnit(u, out);
}

// Every row's FullPath upper-cased and encoded as above, in the order of the node ids.
class UpperNames {
  public:
    explicit UpperNames(const ResultTree& tree) : loc_(platform::Loc()) {
        // Units below 256 are upper-cased through a table that the locale fills once; names
        // with other units are handed to the locale itself, many in one call.
        std::u16string all(256, u'\0');
        for (size_t c = 0; c < all.size(); ++c) all[c] = static_cast<char16_t>(c);
        const std::u16string upper = loc_.UpperCase(all);
        haveTable_ = upper.size() == all.size();
        if (haveTable_) std::copy(upper.begin(), upper.end(), upper_.begin());
        plainAscii_ = haveTable_;
        for (char16_t c = 0; c < 0x80; ++c) {
            const bool small = c >= u'a' && c <= u'z';
            if (upper_[c] != (small ? c - 0x20 : c)) plainAscii_ = false;
        }

        count_ = tree.NodeCount();
        starts_.reserve(count_);
        // In the order of the node ids: the nodes are then read one after the other in
        // memory, which after a sort is much faster than tree order.
        uint32_t left = count_;
        for (NodeId id = 0; left > 0 && id != kNoNode; ++id) {
            if (!tree.IsValid(id)) continue;
            --left;
            // Ids of deleted rows leave holes: only then is the row of each name kept.
            const size_t index = starts_.size() + batchEnds_.size();
            if (ids_.empty() && id != index) {
                ids_.reserve(count_);
                for (size_t k = 0; k < index; ++k) ids_.push_back(static_cast<NodeId>(k));
            }
            if (!ids_.empty()) ids_.push_back(id);
            if (batch_.size() >= kBatchUnits) Flush();
            if (tree.HasOwnPath(id)) {
                tree.AppendTextTo(id, batch_);
            } else {
                tree.AppendFullPathTo(id, batch_);
            }
            batchEnds_.push_back(batch_.size());
        }
        Flush();
        EndChunk();
    }

    size_t Count() const { return starts_.size(); }
    // Where name k starts: chunk (start >> kChunkShift), at (start & kChunkMask).
    const std::vector<size_t>& Starts() const { return starts_; }
    const std::vector<std::unique_ptr<char[]>>& Chunks() const { return chunks_; }
    // The row of name k; empty when name k is row k.
    const std::vector<NodeId>& Ids() const { return ids_; }

  private:
    static constexpr size_t kBatchUnits = 32 * 1024;  // code units gathered per flush
    static constexpr size_t kChunkSize = kChunkMask + 1;

    // Makes room for a name of up to size bytes in the chunk in use, or starts a new one:
    // chunks, not one block, so that a 32-bit process finds room for many names. The first
    // one holds all names at the length of the first ones when they fit, and an eighth more.
    void Room(size_t size) {
        if (chunk_ != nullptr && chunkUsed_ + size + 8 <= chunkSize_) return;
        EndChunk();
        size_t chunkSize = kChunkSize;
        if (chunks_.empty()) {
            const uint64_t perName = batch_.size() / batchEnds_.size() + 2;
            chunkSize =
                static_cast<size_t>(std::min<uint64_t>(perName * count_ * 9 / 8, kChunkSize));
        }
        // A name larger than a chunk gets one of its own, as its first and only name.
        chunkSize = std::max(chunkSize, size + 8);
        chunks_.push_back(std::make_unique_for_overwrite<char[]>(chunkSize));
        chunk_ = chunks_.back().get();
        chunkSize_ = chunkSize;
        chunkUsed_ = 0;
    }
    // Eight zero bytes after the last name of a chunk: a piece is always read as a whole.
    void EndChunk() {
        if (chunk_ == nullptr) return;
        std::fill(chunk_ + chunkUsed_, chunk_ + chunkUsed_ + 8, '\0');
        chunkUsed_ = chunkSize_;
    }

    // Upper-cases the gathered names and appends them to the byte buffer, in their order.
    void Flush() {
        if (batchEnds_.empty()) return;
        // The names with units from 256 on go to the locale first, together.
        const bool anyWide = !haveTable_ || Or(batch_.data(), batch_.size()) >= 0x100;
        wide_.assign(batchEnds_.size(), false);
        wideUpper_.clear();
        wideEnds_.clear();
        size_t from = 0;
        for (size_t k = 0; anyWide && k < batchEnds_.size(); ++k) {
            const size_t end = batchEnds_[k];
            if (!haveTable_ || Or(batch_.data() + from, end - from) >= 0x100) {
                wide_[k] = true;
                // A surrogate pair must not form across two names: a name ending in a high
                // surrogate is upper-cased without the next one.
                if (!wideRaw_.empty() && wideRaw_.back() >= 0xD800 && wideRaw_.back() < 0xDC00)
                    UpperCaseWide();
                wideRaw_.append(batch_, from, end - from);
                wideRawEnds_.push_back(wideRaw_.size());
            }
            from = end;
        }
        UpperCaseWide();

        from = 0;
        size_t w = 0, wideFrom = 0;
        for (size_t k = 0; k < batchEnds_.size(); ++k) {
            const size_t end = batchEnds_[k];
            const size_t units = wide_[k] ? wideEnds_[w] - wideFrom : end - from;
            Room(3 * units + 1);
            char* out = chunk_ + chunkUsed_;
            starts_.push_back(((chunks_.size() - 1) << kChunkShift) + chunkUsed_);
            if (wide_[k]) {
                const size_t wideEnd = wideEnds_[w++];
                for (size_t i = wideFrom; i < wideEnd; ++i) out = PutUnit(wideUpper_[i], out);
                wideFrom = wideEnd;
            } else {
                out = PutNarrow(batch_.data() + from, end - from, out);
            }
            *out++ = '\0';
            chunkUsed_ = static_cast<size_t>(out - chunk_);
            from = end;
        }
        batch_.clear();
        batchEnds_.clear();
    }

    // Upper-cases the waiting wide names in one call of the locale. The locale keeps lengths;
    // one that does not is asked name by name, as the plain compare asks it.
    void UpperCaseWide() {
        if (wideRawEnds_.empty()) return;
        const size_t base = wideUpper_.size();
        std::u16string upper = loc_.UpperCase(wideRaw_);
        if (upper.size() == wideRaw_.size()) {
            wideUpper_ += upper;
            for (size_t end : wideRawEnds_) wideEnds_.push_back(base + end);
        } else {
            size_t from = 0;
            for (size_t end : wideRawEnds_) {
                wideUpper_ +=
                    loc_.UpperCase(std::u16string_view(wideRaw_).substr(from, end - from));
                wideEnds_.push_back(wideUpper_.size());
                from = end;
            }
        }
        wideRaw_.clear();
        wideRawEnds_.clear();
    }

    // All units or-ed together.
    static char16_t Or(const char16_t* p, size_t n) {
        uint64_t all = 0;
        size_t i = 0;
        for (uint64_t x; i + 4 <= n; i += 4) {
            std::memcpy(&x, p + i, sizeof x);
            all |= x;
        }
        all |= all >> 32;
        all |= all >> 16;
        char16_t unit = static_cast<char16_t>(all);
        for (; i < n; ++i) unit |= p[i];
        return unit;
    }

    // Upper-cases units below 256 through the table and appends their bytes. Runs of plain
    // letters, digits and marks take a faster way, many units at a time, when the locale
    // upper-cases them as English does.
    char* PutNarrow(const char16_t* p, size_t n, char* out) const {
        size_t i = 0;
        if (std::endian::native == std::endian::little && plainAscii_) {
#if defined(__SSE2__)
            for (; i + 16 <= n; i += 16) {
                const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
                const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8));
                const __m128i high = _mm_and_si128(_mm_or_si128(lo, hi), _mm_set1_epi16(-0x80));
                if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) {
                    for (size_t j = i; j < i + 16; ++j) out = PutUnit(upper_[p[j]], out);
                    continue;
                }
                const __m128i units = _mm_packus_epi16(lo, hi);
                const __m128i small = _mm_and_si128(_mm_cmpgt_epi8(units, _mm_set1_epi8('a' - 1)),
                                                    _mm_cmplt_epi8(units, _mm_set1_epi8('z' + 1)));
                const __m128i upper =
                    _mm_sub_epi8(units, _mm_and_si128(small, _mm_set1_epi8(0x20)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                                 _mm_add_epi8(upper, _mm_set1_epi8(1)));
                out += 16;
            }
#endif
            constexpr uint64_t kHigh = 0xFF80FF80FF80FF80ull;
            for (uint64_t lo, hi; i + 8 <= n; i += 8) {
                std::memcpy(&lo, p + i, sizeof lo);
                std::memcpy(&hi, p + i + 4, sizeof hi);
                if (((lo | hi) & kHigh) != 0) {
                    for (size_t j = i; j < i + 8; ++j) out = PutUnit(upper_[p[j]], out);
                    continue;
                }
                const uint64_t bytes =
                    NarrowLanes(UpperAsciiLanes(lo)) | (NarrowLanes(UpperAsciiLanes(hi)) << 32);
                std::memcpy(out, &bytes, sizeof bytes);
                out += 8;
            }
        }
        for (; i < n; ++i) out = PutUnit(upper_[p[i]], out);
        return out;
    }
    // Four units below 128 in 16-bit lanes, with "a" to "z" made capitals and 1 added: a
    // lane gets the 0x80 bit from the first addition when it is at least "a", from the second
    // when it is above "z".
    static uint64_t UpperAsciiLanes(uint64_t x) {
        const uint64_t atLeastA = x + 0x001F001F001F001Full;
        const uint64_t aboveZ = x + 0x0005000500050005ull;
        const uint64_t small = atLeastA & ~aboveZ & 0x0080008000800080ull;
        return x - (small >> 2) + 0x0001000100010001ull;
    }
    // Four 16-bit lanes below 256 as four bytes, in memory order (little-endian).
    static uint64_t NarrowLanes(uint64_t x) {
        x = (x | (x >> 8)) & 0x0000FFFF0000FFFFull;
        return (x | (x >> 16)) & 0xFFFFFFFFull;
    }

    platform::Locale& loc_;
    std::array<char16_t, 256> upper_{};  // upper case of the units below 256
    bool haveTable_ = false;
    bool plainAscii_ = false;  // the table maps the units below 128 as English does

    uint32_t count_ = 0;  // rows of the tree
    std::vector<std::unique_ptr<char[]>> chunks_;
    char* chunk_ = nullptr;  // the last chunk
    size_t chunkSize_ = 0;
    size_t chunkUsed_ = 0;
    std::vector<size_t> starts_;
    std::vector<NodeId> ids_;

    // While gathering: the names of a batch, where each ends, and the names among them that
    // the locale upper-cases.
    std::u16string batch_;
    std::vector<size_t> batchEnds_;
    std::vector<bool> wide_;
    std::u16string wideRaw_;
    std::vector<size_t> wideRawEnds_;
    std::u16string wideUpper_;
    std::vector<size_t> wideEnds_;
};

// Ranks the names, most significant piece first: each pass sorts compact items by the next
// eight bytes of their names packed into one number, then goes on inside every group that is
// still equal and longer; a group that stays whole skips the start its names share. Offset
// is wide enough for every place in the names.
template <typename Offset>
class NameRanker {
  public:
    explicit NameRanker(const UpperNames& names) {
        for (const auto& chunk : names.Chunks()) chunks_.push_back(chunk.get());
    }

    // Writes the rank of name k to ranks[k]: the first place of its name in name order.
    void Rank(const UpperNames& names, uint64_t* ranks) const {
        const size_t n = names.Count();
        if (n == 0) return;
        std::vector<Item> items(n);
        const std::vector<size_t>& starts = names.Starts();
        for (size_t i = 0; i < n; ++i)
            items[i] = Item{0, static_cast<Offset>(starts[i]), static_cast<uint32_t>(i)};
        std::vector<Item> scratch;
        // All ranges that are still equal go one level deeper together, so that fetching
        // their names ahead works across many small ranges as well.
        std::vector<Range> level{{0, n, CommonStart(items.data(), n, 0), 0}};
        std::vector<Range> next;
        while (!level.empty()) {
            LoadLevel(items, level);
            next.clear();
            for (const Range& r : level) {
                const size_t size = r.end - r.begin;
                Item* const first = items.data() + r.begin;
                if (r.top > 0 && size >= kRadixFrom) {
                    if (scratch.size() < size) scratch.resize(size);
                    SortFromDigit(first, scratch.data(), size, r.top);
                } else if (r.top > 0) {
                    std::sort(first, first + size, ByKey);
                }
                for (size_t g = r.begin; g < r.end;) {
                    size_t e = g + 1;
                    while (e < r.end && items[e].key == items[g].key) ++e;
                    // The last byte of the piece is not zero: the names go on.
                    if (e - g > 1 && (items[g].key & 0xFF) != 0) {
                        const uint32_t deeper = r.depth + kPiece;
                        // When the whole range stayed together, skip the start it shares.
                        const bool whole = g == r.begin && e == r.end;
                        next.push_back(
                            {g, e, whole ? CommonStart(first, size, deeper) : deeper, 0});
                    } else {
                        for (size_t i = g; i < e; ++i) ranks[items[i].index] = g;
                    }
                    g = e;
                }
            }
            level.swap(next);
        }
    }

  private:
    static constexpr uint32_t kPiece = 8;     // bytes compared per pass
    static constexpr size_t kRadixFrom = 64;  // ranges this long are sorted by radix

    struct Item {
        uint64_t key;  // the next piece of the name, first byte in the top bits
        Offset start;  // where the name starts
        uint32_t index;
    };
    static bool ByKey(const Item& a, const Item& b) { return a.key < b.key; }
    struct Range {
        size_t begin, end;  // of the items
        uint32_t depth;     // bytes of their names known to be equal
        int top;            // the highest digit in which their pieces differ, 0: none
    };

    // The eight bytes at p as a piece: the first one in the top bits, the bytes after the
    // end of the name 0.
    static uint64_t Piece(const char* p) {
        uint64_t x;
        std::memcpy(&x, p, sizeof x);
        if constexpr (std::endian::native == std::endian::little) {
            // The lowest zero byte is found exactly; borrows can only mark bytes above it.
            const uint64_t zeros = (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
            if (zeros != 0) {
                const int keep = std::countr_zero(zeros) / 8;
                x = keep == 0 ? 0 : x & (~uint64_t{0} >> (64 - 8 * keep));
            }
            return __builtin_bswap64(x);
        } else {
            for (int b = 0; b < 8; ++b) {
                if (p[b] == '\0') return b == 0 ? 0 : x & (~uint64_t{0} << (64 - 8 * b));
            }
            return x;
        }
    }

    // Walks the items of a level's ranges one by one.
    class Cursor {
      public:
        Cursor(const std::vector<Item>& items, const std::vector<Range>& level)
            : items_(items), level_(level) {
            if (!level_.empty()) at_ = level_[0].begin;
        }
        // Where the name of the next item is read, then moves on; null past the last range.
        const char* Next(const NameRanker& ranker) {
            if (range_ >= level_.size()) return nullptr;
            const char* p = ranker.Name(items_[at_].start) + level_[range_].depth;
            if (++at_ >= level_[range_].end && ++range_ < level_.size()) at_ = level_[range_].begin;
            return p;
        }

      private:
        const std::vector<Item>& items_;
        const std::vector<Range>& level_;
        size_t range_ = 0;
        size_t at_ = 0;
    };

    // Loads the pieces of the items of every range at its depth, and notes the highest digit
    // in which they differ. After the first level the items are in name order, so their names
    // lie anywhere in memory: a cursor runs ahead and fetches them.
    void LoadLevel(std::vector<Item>& items, std::vector<Range>& level) const {
        constexpr size_t kAhead = 16;
        Cursor ahead(items, level);
        for (size_t k = 0; k < kAhead; ++k) ahead.Next(*this);
        for (Range& r : level) {
            const uint64_t first = Piece(Name(items[r.begin].start) + r.depth);
            uint64_t differ = 0;
            for (size_t i = r.begin; i < r.end; ++i) {
                if (const char* p = ahead.Next(*this)) __builtin_prefetch(p);
                Item& item = items[i];
                item.key = Piece(Name(item.start) + r.depth);
                differ |= item.key ^ first;
            }
            r.top = differ != 0 ? (63 - std::countl_zero(differ)) / 8 + 1 : 0;
        }
    }

    // Sorts a[0, n) by key, most significant byte first, from digit d on: digit 8 is the
    // key's top byte, digit 1 its lowest; the digits above d are the same in the whole range.
    // Each byte splits the range into buckets that are sorted on their own, and soon fit in
    // the cache, which a sort from the least significant byte never does. Bytes that are the
    // same in a whole bucket are skipped. Equal keys need no order.
    static void SortFromDigit(Item* a, Item* tmp, size_t n, int d) {
        constexpr size_t kSmall = 64;
        if (n < kSmall) {
            std::sort(a, a + n, ByKey);
            return;
        }
        const auto digit = [shift = 8 * (d - 1)](const Item& item) -> size_t {
            return (item.key >> shift) & 0xFF;
        };
        // Four counts side by side: runs of the same byte, common in names, then do not wait
        // for each other.
        std::array<std::array<uint32_t, 256>, 4> counts{};
        size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            ++counts[0][digit(a[i])];
            ++counts[1][digit(a[i + 1])];
            ++counts[2][digit(a[i + 2])];
            ++counts[3][digit(a[i + 3])];
        }
        for (; i < n; ++i) ++counts[0][digit(a[i])];
        std::array<size_t, 256> at;
        std::array<size_t, 256> sizes;
        size_t sum = 0;
        for (size_t v = 0; v < 256; ++v) {
            sizes[v] = size_t{counts[0][v]} + counts[1][v] + counts[2][v] + counts[3][v];
            at[v] = sum;
            sum += sizes[v];
        }
        for (i = 0; i < n; ++i) tmp[at[digit(a[i])]++] = a[i];
        std::copy(tmp, tmp + n, a);
        size_t from = 0;
        for (size_t v = 0; v < 256; ++v) {
            if (sizes[v] > 1) {
                Item* bucket = a + from;
                const int next = HighestDifference(bucket, sizes[v]);
                if (next > 0) SortFromDigit(bucket, tmp + from, sizes[v], next);
            }
            from += sizes[v];
        }
    }
    // The highest digit in which the keys differ, 0 when they are all the same.
    static int HighestDifference(const Item* a, size_t n) {
        uint64_t differ = 0;
        for (size_t i = 1; i < n; ++i) differ |= a[i].key ^ a[0].key;
        return differ != 0 ? (63 - std::countl_zero(differ)) / 8 + 1 : 0;
    }

    // How far from depth on the names of a[0, n) agree, as a new depth. Never past the end of
    // the first name, and a name that ends earlier differs there by its zero byte.
    uint32_t CommonStart(const Item* a, size_t n, uint32_t depth) const {
        const char* first = Name(a[0].start);
        size_t common = depth + std::strlen(first + depth);
        for (size_t i = 1; i < n && common > depth; ++i) {
            const char* other = Name(a[i].start);
            size_t k = depth;
            // Eight bytes at a time while they agree; the zero bytes at the end of each
            // chunk keep the reads inside it.
            for (uint64_t x, y; k + 8 <= common; k += 8) {
                std::memcpy(&x, other + k, sizeof x);
                std::memcpy(&y, first + k, sizeof y);
                if (x != y) break;
            }
            while (k < common && other[k] == first[k]) ++k;
            common = k;
        }
        return static_cast<uint32_t>(common);
    }

    const char* Name(Offset start) const {
        return chunks_[start >> kChunkShift] + (start & kChunkMask);
    }

    std::vector<const char*> chunks_;
};

}  // namespace

std::shared_ptr<ResultTree::SortKeys> NameRanks(const ResultTree& tree) {
    const UpperNames names(tree);
    auto keys = std::make_shared<ResultTree::SortKeys>();
    const size_t n = names.Count();
    if (n == 0) return keys;
    // Name k is row k unless rows were deleted; then the ranks are written in name order
    // first, and moved to the rows' ids at the end.
    const std::vector<NodeId>& ids = names.Ids();
    keys->assign(ids.empty() ? n : size_t{ids.back()} + 1, 0);
    std::vector<uint64_t> byNameOnly(ids.empty() ? 0 : n);
    uint64_t* const byName = ids.empty() ? keys->data() : byNameOnly.data();
    // Places of 32 bits keep the items small.
    if (names.Chunks().size() <= (size_t{1} << (32 - kChunkShift))) {
        NameRanker<uint32_t>(names).Rank(names, byName);
    } else {
        NameRanker<size_t>(names).Rank(names, byName);
    }
    for (size_t i = 0; i < ids.size(); ++i) (*keys)[ids[i]] = byName[i];
    return keys;
}

}  // namespace orv::analysis
