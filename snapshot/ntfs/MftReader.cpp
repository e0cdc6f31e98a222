#include "MftReader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "Walker.h"

namespace snap::ntfs {

using undel::TDATA_STREAM;
using undel::TDIR_ITEM;
using undel::TFILE_NAME;
using undel::TFILE_RECORD;

bool MemorySource::ReadAt(uint64_t offset, void* buffer, size_t n) {
    if (offset > size_ || n > size_ - offset) return false;
    if (n) std::memcpy(buffer, data_ + offset, n);
    return true;
}

namespace {

constexpr uint32_t kAttrStandardInfo = 0x10;
constexpr uint32_t kAttrList = 0x20;
constexpr uint32_t kAttrFileName = 0x30;
constexpr uint32_t kAttrData = 0x80;
constexpr uint32_t kAttrReparse = 0xC0;
constexpr uint32_t kAttrEnd = 0xFFFFFFFFu;

constexpr uint16_t kRecordInUse = 0x0001;
constexpr uint16_t kRecordIsDir = 0x0002;
constexpr uint8_t kNamespaceDos = 2;

constexpr uint64_t kRootRecord = 5;
constexpr uint32_t kBadClusRecord = 8;
constexpr uint64_t kRefMask = 0x0000FFFFFFFFFFFFull;
constexpr uint32_t kNone = 0xFFFFFFFFu;
// Fixups protect every 512 bytes of a record, whatever the sector size.
constexpr size_t kFixupStride = 512;
constexpr size_t kChunkBytes = 4 << 20;
// Attribute lists of real files stay far below this; a larger one is not trusted.
constexpr uint64_t kMaxAttrList = 4u << 20;
// More runs than this in one mapping pair list means a hostile list.
constexpr size_t kMaxRuns = 1u << 20;

uint16_t U16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t U64(const unsigned char* p) {
    return static_cast<uint64_t>(U32(p)) | (static_cast<uint64_t>(U32(p + 4)) << 32);
}

undel::FILETIME64 Time(uint64_t t) {
    return {static_cast<uint32_t>(t), static_cast<uint32_t>(t >> 32)};
}

struct Extent {
    uint64_t vcn;
    uint64_t lcn;
    uint64_t length;
    bool sparse;
};

// Decodes a mapping pairs list. Every real run must lie inside the volume; false for anything
// malformed.
bool DecodeRuns(const unsigned char* p, size_t n, uint64_t startVcn, uint64_t totalClusters,
                std::vector<Extent>& out) {
    uint64_t vcn = startVcn;
    int64_t lcn = 0;
    size_t i = 0;
    while (i < n) {
        const unsigned header = p[i++];
        if (header == 0) return true;
        const unsigned lenBytes = header & 0x0F;
        const unsigned offBytes = header >> 4;
        if (lenBytes == 0 || lenBytes > 8 || offBytes > 8 || n - i < lenBytes + offBytes)
            return false;
        uint64_t length = 0;
        for (unsigned k = 0; k < lenBytes; ++k)
            length |= static_cast<uint64_t>(p[i + k]) << (8 * k);
        i += lenBytes;
        // A sparse run may be longer than the volume (a journal's logical size only grows).
        if (length == 0 || length > (1ull << 48) || (offBytes && length > totalClusters))
            return false;
        Extent r{vcn, 0, length, offBytes == 0};
        if (offBytes) {
            uint64_t raw = 0;
            for (unsigned k = 0; k < offBytes; ++k)
                raw |= static_cast<uint64_t>(p[i + k]) << (8 * k);
            i += offBytes;
            if (offBytes < 8 && (raw >> (8 * offBytes - 1)) & 1) raw |= ~0ull << (8 * offBytes);
            const int64_t delta = static_cast<int64_t>(raw);
            // Both stay well inside 2^63: lcn is checked against the volume every step.
            if (delta < -(int64_t(1) << 62) || delta > (int64_t(1) << 62)) return false;
            lcn += delta;
            if (lcn < 0 || static_cast<uint64_t>(lcn) > totalClusters ||
                length > totalClusters - static_cast<uint64_t>(lcn))
                return false;
            r.lcn = static_cast<uint64_t>(lcn);
        }
        if (vcn > (1ull << 48)) return false;
        vcn += length;
        if (out.size() >= kMaxRuns) return false;
        out.push_back(r);
    }
    return true;
}

// One attribute of a record, bounds already checked.
struct Attr {
    uint32_t type = 0;
    bool nonResident = false;
    uint16_t flags = 0;
    const char16_t* name = nullptr;  // unaligned; copy before use
    const unsigned char* nameBytes = nullptr;
    uint8_t nameLength = 0;
    const unsigned char* value = nullptr;  // resident
    uint32_t valueLength = 0;
    uint64_t startVcn = 0;  // non-resident
    uint64_t dataSize = 0;
    const unsigned char* runs = nullptr;
    size_t runsLength = 0;
};

// Calls f for every attribute that lies wholly inside the used part of the record; stops at
// the end marker or at the first attribute that does not.
template <class F>
void ForEachAttribute(const unsigned char* rec, size_t size, F&& f) {
    if (size < 0x30) return;
    const size_t used = std::min<size_t>(U32(rec + 0x18), size);
    size_t off = U16(rec + 0x14);
    while (off + 8 <= used) {
        const unsigned char* a = rec + off;
        const uint32_t type = U32(a);
        if (type == kAttrEnd) return;
        const uint32_t len = U32(a + 4);
        if (len < 0x18 || len > used - off) return;
        Attr at;
        at.type = type;
        at.nonResident = a[8] != 0;
        at.nameLength = a[9];
        const uint16_t nameOff = U16(a + 0x0A);
        at.flags = U16(a + 0x0C);
        if (at.nameLength && static_cast<size_t>(nameOff) + at.nameLength * 2u > len) return;
        at.nameBytes = a + nameOff;
        if (!at.nonResident) {
            const uint32_t vlen = U32(a + 0x10);
            const uint16_t voff = U16(a + 0x14);
            if (voff > len || vlen > len - voff) return;
            at.value = a + voff;
            at.valueLength = vlen;
        } else {
            if (len < 0x40) return;
            at.startVcn = U64(a + 0x10);
            at.dataSize = U64(a + 0x30);
            const uint16_t roff = U16(a + 0x20);
            if (roff > len) return;
            at.runs = a + roff;
            at.runsLength = len - roff;
        }
        f(at);
        off += len;
    }
}

std::u16string_view NameOf(const Attr& a, std::u16string& scratch) {
    scratch.resize(a.nameLength);
    for (size_t k = 0; k < a.nameLength; ++k) scratch[k] = U16(a.nameBytes + 2 * k);
    return scratch;
}

}  // namespace

bool ReadGeometry(const unsigned char* b, size_t n, Geometry& g) {
    g = Geometry{};
    if (n < 512 || std::memcmp(b + 3, "NTFS    ", 8) != 0) return false;
    const uint32_t sector = U16(b + 0x0B);
    if (sector < 256 || sector > 4096 || (sector & (sector - 1))) return false;
    const uint8_t spc = b[0x0D];
    uint64_t cluster;
    if (spc <= 0x80) {
        if (spc == 0 || (spc & (spc - 1))) return false;
        cluster = static_cast<uint64_t>(sector) * spc;
    } else {
        const unsigned shift = 256 - spc;  // large clusters: 2^shift bytes
        if (shift > 21) return false;
        cluster = 1ull << shift;
    }
    if (cluster > (2u << 20) || cluster < sector) return false;
    const int8_t cpr = static_cast<int8_t>(b[0x40]);
    uint64_t record;
    if (cpr > 0) {
        record = cluster * static_cast<uint64_t>(cpr);
    } else {
        if (cpr < -20 || cpr > -9) return false;  // 512 bytes to 1 MiB
        record = 1ull << (-cpr);
    }
    if (record < 512 || record > (1u << 20) || (record & (record - 1))) return false;
    const uint64_t sectors = U64(b + 0x28);
    const uint64_t clusters = sectors / (cluster / sector);
    const uint64_t mft = U64(b + 0x30);
    if (clusters == 0 || mft >= clusters) return false;
    g.sectorSize = sector;
    g.clusterSize = static_cast<uint32_t>(cluster);
    g.recordSize = static_cast<uint32_t>(record);
    g.totalClusters = clusters;
    g.mftCluster = mft;
    return true;
}

bool ApplyFixups(unsigned char* rec, size_t size, const char magic[4]) {
    if (size < 0x30 || size % kFixupStride != 0 || std::memcmp(rec, magic, 4) != 0) return false;
    const size_t usaOff = U16(rec + 4);
    const size_t usaCount = U16(rec + 6);
    if (usaCount != size / kFixupStride + 1 || usaOff < 0x28 || usaOff + 2 * usaCount > size)
        return false;
    const unsigned char* usa = rec + usaOff;
    for (size_t i = 1; i < usaCount; ++i) {
        unsigned char* tail = rec + i * kFixupStride - 2;
        if (tail[0] != usa[0] || tail[1] != usa[1]) return false;
    }
    // The array may lie in the first sector, so restore only after every check passed.
    for (size_t i = 1; i < usaCount; ++i) {
        unsigned char* tail = rec + i * kFixupStride - 2;
        tail[0] = usa[2 * i];
        tail[1] = usa[2 * i + 1];
    }
    return true;
}

namespace {

constexpr uint64_t kExtendRecord = 11;
// Records between the points the reader can go back to when memory runs out: a few hundred
// points over the table, so little more than needed is given up.
constexpr uint64_t kCheckpointsWanted = 256;
constexpr uint64_t kCheckpointMin = 64;
constexpr uint64_t kCheckpointMax = 1u << 16;
// The unnamed stream's name; the library stays loaded while its snapshots live.
const char16_t kNoName[] = u"";
// The records are packed (alignment 1): a file's piece needs only its characters' alignment,
// which saves the padding a pointer's alignment would cost on most files.
constexpr size_t kPieceAlign = alignof(char16_t);

// A folder that can hold entries: its record number, sequence number and the record of its
// first name, which receives the entries.
struct FolderRef {
    uint32_t recno;
    uint16_t seq;
    TFILE_RECORD* record;
};

struct NameScan {
    uint64_t parent;
    uint32_t at;  // in FileScan::text
    uint16_t length;
};

struct StreamScan {
    uint64_t size;      // logical
    uint64_t occupied;  // clusters in use, for the streams whose true size is that
    uint32_t at;
    uint16_t length;
    bool sized;
};

// What the records of one file (its base record and the extensions its list names) say; reused
// from file to file, so reading the table allocates nothing per record.
struct FileScan {
    uint64_t times[3] = {0, 0, 0};  // created, written, read
    uint32_t attr = 0;
    uint32_t reparseTag = 0;
    uint16_t seq = 0;
    bool isDir = false;
    bool reparse = false;
    bool hasList = false;
    std::vector<NameScan> names;
    std::vector<StreamScan> streams;
    std::u16string text;
    std::vector<unsigned char> list;  // the attribute list
    std::vector<Extent> listRuns;     // where it lies when it is not in the record
    uint64_t listSize = 0;

    void Clear() {
        times[0] = times[1] = times[2] = 0;
        attr = reparseTag = 0;
        seq = 0;
        isDir = reparse = hasList = false;
        names.clear();
        streams.clear();
        text.clear();
        list.clear();
        listRuns.clear();
        listSize = 0;
    }
    std::u16string_view Text(uint32_t at, uint16_t length) const {
        return std::u16string_view(text).substr(at, length);
    }
};

TFILE_RECORD* RecordOf(TFILE_NAME* name) {
    return reinterpret_cast<TFILE_RECORD*>(reinterpret_cast<unsigned char*>(name) -
                                           sizeof(TFILE_RECORD));
}

const char16_t* EndOf(const char16_t* s) {
    while (*s) ++s;
    return s;
}

}  // namespace

// The table is read once, front to back. Every in-use file becomes its snapshot records at once
// (a record per name, the streams shared by the names), linked in table order through the
// names' Next field; only the folders are indexed beside them. Once the table is read, the
// entries are counted per folder, each folder gets its array, and the links are cleared.
struct MftReader::Impl final : ProgressEstimate {
    Impl(MftReader& o) : owner(o), arena(o.arena_), geo(o.geo_), stats(o.stats_) {}
    ~Impl() { ReleaseScratch(); }

    MftReader& owner;
    Arena& arena;
    const Geometry& geo;
    MftStats& stats;
    std::vector<Extent> mftRuns;
    uint64_t recordCount = 0;
    uint64_t done = 0;               // records read
    uint64_t linked = 0;             // names given their place
    std::vector<unsigned char> one;  // one record
    std::vector<unsigned char> chunk;
    FileScan scan;
    std::u16string scratch;

    std::vector<FolderRef> folders;  // ascending record numbers
    TFILE_NAME* firstName = nullptr;
    TFILE_NAME* lastName = nullptr;
    uint64_t nameCount = 0;
    TFILE_RECORD* root = nullptr;
    bool outOfMemory = false;
    size_t chargedChunk = 0;
    size_t chargedFolders = 0;

    struct Checkpoint {
        Arena::Mark mark;
        TFILE_NAME* last;
        uint64_t names;
        size_t folders;
        TFILE_RECORD* root;
    };
    std::vector<Checkpoint> checkpoints;

    double Fraction() const override {
        if (recordCount == 0) return 0;
        double f = 0.9 * static_cast<double>(done) / static_cast<double>(recordCount);
        if (nameCount) f += 0.1 * static_cast<double>(linked) / static_cast<double>(nameCount);
        return f;
    }

    void ReleaseScratch() {
        std::vector<unsigned char>().swap(chunk);
        arena.Uncharge(chargedChunk);
        chargedChunk = 0;
        std::vector<FolderRef>().swap(folders);
        arena.Uncharge(chargedFolders);
        chargedFolders = 0;
    }

    // Reads n bytes of the table's data at byte offset off through its runs.
    bool ReadMft(uint64_t off, unsigned char* buf, size_t n) {
        const uint64_t cs = geo.clusterSize;
        while (n > 0) {
            const uint64_t vcn = off / cs;
            auto it = std::upper_bound(mftRuns.begin(), mftRuns.end(), vcn,
                                       [](uint64_t v, const Extent& r) { return v < r.vcn; });
            if (it == mftRuns.begin()) return false;
            const Extent& r = *(it - 1);
            if (vcn >= r.vcn + r.length || r.sparse) return false;
            const uint64_t inRun = off - r.vcn * cs;
            const uint64_t avail = r.length * cs - inRun;
            const size_t take = static_cast<size_t>(std::min<uint64_t>(avail, n));
            if (!owner.source_.ReadAt(r.lcn * cs + inRun, buf, take)) return false;
            buf += take;
            off += take;
            n -= take;
        }
        return true;
    }

    // Reads the clusters of a non-resident attribute into out, size bytes.
    bool ReadRuns(const std::vector<Extent>& runs, uint64_t size, std::vector<unsigned char>& out) {
        const uint64_t cs = geo.clusterSize;
        out.assign(static_cast<size_t>(size), 0);
        uint64_t pos = 0;
        for (const Extent& r : runs) {
            if (pos >= size) break;
            if (r.vcn * cs != pos) return false;  // runs of one extent chain are contiguous
            const uint64_t take = std::min<uint64_t>(r.length * cs, size - pos);
            if (!r.sparse && !owner.source_.ReadAt(r.lcn * cs, out.data() + pos, take))
                return false;
            pos += take;
        }
        return pos >= size;
    }

    bool LoadRecord(uint64_t recno, std::vector<unsigned char>& buf) {
        buf.resize(geo.recordSize);
        if (recno >= recordCount && recordCount != 0) return false;
        return ReadMft(recno * geo.recordSize, buf.data(), buf.size()) &&
               ApplyFixups(buf.data(), buf.size(), "FILE");
    }

    // The table's own runs: record 0's unnamed $DATA, with the extents its attribute list
    // points to.
    bool Bootstrap() {
        const uint64_t cs = geo.clusterSize;
        one.resize(geo.recordSize);
        if (!owner.source_.ReadAt(geo.mftCluster * cs, one.data(), one.size()) ||
            !ApplyFixups(one.data(), one.size(), "FILE") ||
            !(U16(one.data() + 0x16) & kRecordInUse))
            return false;
        uint64_t dataSize = 0;
        bool sized = false;
        bool ok = true;
        std::vector<unsigned char> listBytes;
        std::vector<Extent> listRuns;
        uint64_t listSize = 0;
        bool hasList = false;
        auto takeData = [&](const Attr& a) {
            if (a.type != kAttrData || a.nameLength != 0 || !a.nonResident) return;
            if (a.startVcn == 0) {
                dataSize = a.dataSize;
                sized = true;
            }
            if (!DecodeRuns(a.runs, a.runsLength, a.startVcn, geo.totalClusters, mftRuns))
                ok = false;
        };
        ForEachAttribute(one.data(), one.size(), [&](const Attr& a) {
            takeData(a);
            if (a.type == kAttrList) {
                hasList = true;
                if (!a.nonResident) {
                    listBytes.assign(a.value, a.value + a.valueLength);
                } else if (a.startVcn == 0 && a.dataSize <= kMaxAttrList) {
                    listSize = a.dataSize;
                    if (!DecodeRuns(a.runs, a.runsLength, 0, geo.totalClusters, listRuns))
                        ok = false;
                }
            }
        });
        if (!ok || !sized || mftRuns.empty()) return false;
        SortRuns(mftRuns);
        if (hasList) {
            if (listBytes.empty() && !ReadRuns(listRuns, listSize, listBytes)) return false;
            recordCount = 0;  // LoadRecord may read anywhere the runs known so far reach
            std::unordered_set<uint64_t> seen;
            for (uint64_t ext : ListedRecords(listBytes, 0)) {
                if (!seen.insert(ext).second) continue;
                std::vector<unsigned char> rec;
                if (!LoadRecord(ext, rec) || (U64(rec.data() + 0x20) & kRefMask) != 0) continue;
                ForEachAttribute(rec.data(), rec.size(), takeData);
                if (!ok) return false;
                SortRuns(mftRuns);
            }
        }
        // Runs must cover the table from its first cluster without gaps or overlaps.
        uint64_t next = 0;
        for (const Extent& r : mftRuns) {
            if (r.vcn != next || r.sparse) return false;
            next += r.length;
            // A table larger than its volume is not believed (and would size our tables).
            if (next > geo.totalClusters) return false;
        }
        const uint64_t bytes = std::min(dataSize, next * cs);
        recordCount = bytes / geo.recordSize;
        stats.mftExtents = mftRuns.size();
        if (recordCount <= kRootRecord || recordCount >= kNone) return false;
        return true;
    }

    static void SortRuns(std::vector<Extent>& runs) {
        std::sort(runs.begin(), runs.end(),
                  [](const Extent& a, const Extent& b) { return a.vcn < b.vcn; });
    }

    // Record numbers other than base that an attribute list names.
    std::vector<uint64_t> ListedRecords(const std::vector<unsigned char>& list, uint64_t base) {
        std::vector<uint64_t> out;
        size_t off = 0;
        while (off + 0x1A <= list.size()) {
            const unsigned char* e = list.data() + off;
            const uint16_t len = U16(e + 4);
            if (len < 0x1A || len > list.size() - off) break;
            const uint64_t rec = U64(e + 0x10) & kRefMask;
            if (rec != base) out.push_back(rec);
            off += len;
        }
        return out;
    }

    uint64_t RealBytes(const Attr& a) {
        std::vector<Extent> runs;
        if (!DecodeRuns(a.runs, a.runsLength, a.startVcn, geo.totalClusters, runs)) return 0;
        uint64_t clusters = 0;
        for (const Extent& r : runs) clusters += r.sparse ? 0 : r.length;
        return std::min(clusters, geo.totalClusters) * geo.clusterSize;
    }

    void AddStream(std::u16string_view name, bool sized, uint64_t size, uint64_t occupied) {
        for (StreamScan& s : scan.streams) {
            if (scan.Text(s.at, s.length) == name) {
                if (sized && !s.sized) {
                    s.size = size;
                    s.sized = true;
                }
                s.occupied += occupied;
                return;
            }
        }
        const uint32_t at = static_cast<uint32_t>(scan.text.size());
        scan.text.append(name);
        scan.streams.push_back(
            StreamScan{sized ? size : 0, occupied, at, static_cast<uint16_t>(name.size()), sized});
    }

    // Takes what the tree needs from one record (a base record, or an extension of base).
    void Parse(uint32_t base, const unsigned char* rec, size_t size, bool extension) {
        ForEachAttribute(rec, size, [&](const Attr& a) {
            switch (a.type) {
                case kAttrStandardInfo:
                    if (!extension && !a.nonResident && a.valueLength >= 0x24) {
                        scan.times[0] = U64(a.value);
                        scan.times[1] = U64(a.value + 0x08);
                        scan.times[2] = U64(a.value + 0x18);
                        scan.attr = U32(a.value + 0x20);
                    }
                    break;
                case kAttrFileName: {
                    if (a.nonResident || a.valueLength < 0x42) break;
                    const uint8_t len = a.value[0x40];
                    if (a.value[0x41] == kNamespaceDos || len == 0 ||
                        0x42u + 2u * len > a.valueLength)
                        break;
                    const uint32_t at = static_cast<uint32_t>(scan.text.size());
                    for (size_t k = 0; k < len; ++k)
                        scan.text.push_back(static_cast<char16_t>(U16(a.value + 0x42 + 2 * k)));
                    scan.names.push_back(NameScan{U64(a.value), at, len});
                    break;
                }
                case kAttrData: {
                    std::u16string_view name = NameOf(a, scratch);
                    if (!a.nonResident) {
                        AddStream(name, true, a.valueLength, 0);
                    } else if (base == kBadClusRecord && name == u"$Bad") {
                        // Spans the whole volume, sparse but for the bad clusters: only those
                        // are its real size, else every drive would count twice its capacity.
                        AddStream(name, true, RealBytes(a), 0);
                    } else {
                        // The change journal's stream only grows, and only its tail occupies
                        // clusters; whether this is the journal is known once the names are.
                        const uint64_t occupied = name == u"$J" ? RealBytes(a) : 0;
                        AddStream(name, a.startVcn == 0, a.dataSize, occupied);
                    }
                    break;
                }
                case kAttrReparse:
                    scan.reparse = true;
                    if (!a.nonResident && a.valueLength >= 4) scan.reparseTag = U32(a.value);
                    break;
                case kAttrList:
                    if (extension || scan.hasList) break;
                    if (!a.nonResident) {
                        scan.hasList = true;
                        scan.list.assign(a.value, a.value + a.valueLength);
                    } else if (a.startVcn == 0 && a.dataSize <= kMaxAttrList &&
                               DecodeRuns(a.runs, a.runsLength, 0, geo.totalClusters,
                                          scan.listRuns)) {
                        scan.hasList = true;
                        scan.listSize = a.dataSize;
                    }
                    break;
                default:
                    break;
            }
        });
    }

    // Extension records, found through the base record's attribute list.
    void MergeExtensions(uint32_t base) {
        if (!scan.listRuns.empty()) {
            if (!ReadRuns(scan.listRuns, scan.listSize, scan.list)) return;
            ++stats.outsideLists;
        }
        std::vector<uint64_t> listed = ListedRecords(scan.list, base);
        std::sort(listed.begin(), listed.end());
        listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
        // An extension points back at its base with the base's sequence number; a base record
        // points nowhere (0), so another file's base record never passes.
        const uint64_t back = base | (static_cast<uint64_t>(scan.seq) << 48);
        std::vector<unsigned char>& rec = one;
        for (uint64_t ext : listed) {
            if (ext >= recordCount || back == 0) continue;
            if (!LoadRecord(ext, rec)) continue;
            if (!(U16(rec.data() + 0x16) & kRecordInUse) || U64(rec.data() + 0x20) != back)
                continue;
            ++stats.extensions;
            Parse(base, rec.data(), rec.size(), true);
        }
    }

    bool AddFolder(uint32_t recno, TFILE_RECORD* record) {
        if (folders.size() == folders.capacity()) {
            const size_t more = std::max<size_t>(1024, folders.capacity());
            if (!arena.Charge(more * sizeof(FolderRef))) return false;
            chargedFolders += more * sizeof(FolderRef);
            folders.reserve(folders.capacity() + more);
        }
        folders.push_back(FolderRef{recno, scan.seq, record});
        return true;
    }

    void Link(TFILE_NAME* name) {
        if (lastName) {
            lastName->Next = name;
        } else {
            firstName = name;
        }
        lastName = name;
        ++nameCount;
    }

    void FillRecord(TFILE_RECORD* r, TFILE_NAME* n, char16_t* chars, std::u16string_view name) {
        if (!name.empty()) std::memcpy(chars, name.data(), name.size() * sizeof(char16_t));
        n->Name = chars;
        n->DOSName = chars + name.size();
        r->IsDir = scan.isDir ? 1 : 0;
        r->Attr = scan.attr | (scan.isDir ? kAttrDirectory : 0u);
        r->FileNames = n;
        r->TimeCreation = Time(scan.times[0]);
        r->TimeLastWrite = Time(scan.times[1]);
        r->TimeLastAccess = Time(scan.times[2]);
    }

    // Turns the scanned file into its records; false when memory ran out (nothing of the file
    // is kept then).
    bool Emit(uint32_t recno) {
        if (scan.names.empty()) return true;  // nothing names it: it is not in the tree
        if (recno == kRootRecord) {
            if (!scan.isDir) return true;
            const std::u16string_view name = owner.rootName_;
            const size_t bytes =
                sizeof(TFILE_RECORD) + sizeof(TFILE_NAME) + (name.size() + 1) * sizeof(char16_t);
            auto* base = static_cast<unsigned char*>(arena.Allocate(bytes, kPieceAlign));
            if (!base) return false;
            auto* r = reinterpret_cast<TFILE_RECORD*>(base);
            auto* n = reinterpret_cast<TFILE_NAME*>(base + sizeof(TFILE_RECORD));
            FillRecord(r, n, reinterpret_cast<char16_t*>(n + 1), name);
            if (!AddFolder(recno, r)) return false;
            root = r;
            return true;
        }
        bool journal = false;
        for (const NameScan& nm : scan.names) {
            if ((nm.parent & kRefMask) == kExtendRecord &&
                scan.Text(nm.at, nm.length) == u"$UsnJrnl")
                journal = true;
        }
        // Folders keep no streams; a link to another place holds no bytes of its own; an
        // empty stream adds nothing.
        const bool withStreams = !scan.isDir && (!scan.reparse || HoldsOwnContent(scan.reparseTag));
        size_t streamCount = 0;
        size_t streamChars = 0;
        if (withStreams) {
            for (StreamScan& s : scan.streams) {
                if (journal && scan.Text(s.at, s.length) == u"$J") s.size = s.occupied;
                if (s.size == 0) continue;
                ++streamCount;
                if (s.length) streamChars += s.length + 1u;
            }
        }
        TDATA_STREAM* head = nullptr;
        for (size_t k = 0; k < scan.names.size(); ++k) {
            const NameScan& nm = scan.names[k];
            // One piece per name: record, name, (with the first name) the streams, characters.
            size_t bytes =
                sizeof(TFILE_RECORD) + sizeof(TFILE_NAME) + (nm.length + 1u) * sizeof(char16_t);
            if (k == 0)
                bytes += streamCount * sizeof(TDATA_STREAM) + streamChars * sizeof(char16_t);
            auto* base = static_cast<unsigned char*>(arena.Allocate(bytes, kPieceAlign));
            if (!base) return false;  // the names made so far stay valid entries
            auto* r = reinterpret_cast<TFILE_RECORD*>(base);
            auto* n = reinterpret_cast<TFILE_NAME*>(base + sizeof(TFILE_RECORD));
            unsigned char* rest = base + sizeof(TFILE_RECORD) + sizeof(TFILE_NAME);
            if (k == 0 && streamCount) {
                auto* st = reinterpret_cast<TDATA_STREAM*>(rest);
                auto* chars = reinterpret_cast<char16_t*>(st + streamCount);
                rest = reinterpret_cast<unsigned char*>(chars + streamChars);
                TDATA_STREAM* prev = nullptr;
                for (const StreamScan& s : scan.streams) {
                    if (s.size == 0) continue;
                    if (s.length) {
                        std::memcpy(chars, scan.text.data() + s.at, s.length * sizeof(char16_t));
                        st->Name = chars;
                        chars += s.length + 1;
                    } else {
                        st->Name = kNoName;
                    }
                    st->Size = s.size;
                    st->ValidSize = s.size;
                    if (prev) {
                        prev->Next = st;
                    } else {
                        head = st;
                    }
                    prev = st;
                    ++st;
                }
            }
            FillRecord(r, n, reinterpret_cast<char16_t*>(rest), scan.Text(nm.at, nm.length));
            n->ParentRecord = nm.parent;
            r->Streams = head;
            if (k == 0) {
                // A folder that leads elsewhere is not entered.
                if (scan.isDir && (!scan.reparse || HoldsOwnContent(scan.reparseTag)) &&
                    !AddFolder(recno, r))
                    return false;
            }
            Link(n);
        }
        return true;
    }

    void TakeCheckpoint() {
        checkpoints.push_back(
            Checkpoint{arena.GetMark(), lastName, nameCount, folders.size(), root});
    }

    // Reads the whole table; false when it cannot be read or the caller asked to stop. When
    // memory runs out, reading ends early with outOfMemory set.
    bool ReadTable() {
        const size_t rs = geo.recordSize;
        const size_t perChunk = std::max<size_t>(1, kChunkBytes / rs);
        const uint64_t every =
            std::clamp(recordCount / kCheckpointsWanted, kCheckpointMin, kCheckpointMax);
        checkpoints.reserve(static_cast<size_t>(recordCount / every + 2));
        if (!arena.Charge(perChunk * rs)) {
            outOfMemory = true;
            return true;
        }
        chargedChunk = perChunk * rs;
        chunk.resize(perChunk * rs);
        for (uint64_t first = 0; first < recordCount; first += perChunk) {
            const size_t count =
                static_cast<size_t>(std::min<uint64_t>(perChunk, recordCount - first));
            if (!ReadMft(first * rs, chunk.data(), count * rs)) return false;
            for (size_t k = 0; k < count; ++k) {
                ++done;
                ++stats.records;
                if (!owner.pacer_.Tick()) return false;
                const uint32_t recno = static_cast<uint32_t>(first + k);
                if (recno % every == 0) TakeCheckpoint();
                unsigned char* rec = chunk.data() + k * rs;
                if (std::memcmp(rec, "FILE", 4) != 0) continue;  // never used
                if (!ApplyFixups(rec, rs, "FILE")) {
                    ++stats.badFixups;
                    continue;
                }
                const uint16_t flags = U16(rec + 0x16);
                if (!(flags & kRecordInUse) || (U64(rec + 0x20) & kRefMask) != 0) continue;
                ++stats.inUse;
                bool made = false;
                try {
                    scan.Clear();
                    scan.isDir = (flags & kRecordIsDir) != 0;
                    scan.seq = U16(rec + 0x10);
                    Parse(recno, rec, rs, false);
                    if (scan.hasList) MergeExtensions(recno);
                    made = Emit(recno);
                } catch (const std::bad_alloc&) {
                }
                if (!made) {
                    outOfMemory = true;
                    // What was made of this file is dropped with the rest after its checkpoint.
                    return true;
                }
            }
        }
        return true;
    }

    // The folder that a name's parent reference points to, if it can hold entries.
    TFILE_RECORD* FolderOf(uint64_t ref) const {
        const uint64_t p = ref & kRefMask;
        if (p >= kNone) return nullptr;
        auto it = std::lower_bound(folders.begin(), folders.end(), static_cast<uint32_t>(p),
                                   [](const FolderRef& f, uint32_t r) { return f.recno < r; });
        if (it == folders.end() || it->recno != p) return nullptr;
        const uint16_t pseq = static_cast<uint16_t>(ref >> 48);
        if (pseq != 0 && pseq != it->seq) return nullptr;
        return it->record;
    }

    // Gives every folder the array of its entries. False when memory ran out (or the caller
    // asked to stop), with every folder empty again and the names as they were.
    bool LinkTree() {
        // Count the entries per folder; the parent waits in DOSName until its array exists.
        for (TFILE_NAME* n = firstName; n; n = n->Next) {
            TFILE_RECORD* parent = FolderOf(n->ParentRecord);
            if (parent == RecordOf(n) || (parent && parent->NumDirItems == INT32_MAX))
                parent = nullptr;
            if (parent) ++parent->NumDirItems;
            n->DOSName = reinterpret_cast<const char16_t*>(parent);
            ++linked;
            if (!owner.pacer_.Tick()) return false;
        }
        bool ok = true;
        for (FolderRef& f : folders) {
            TFILE_RECORD* r = f.record;
            if (r->NumDirItems == 0) continue;
            r->DirItems = arena.NewArray<TDIR_ITEM>(static_cast<size_t>(r->NumDirItems));
            r->NumDirItems = 0;
            if (!r->DirItems) {
                ok = false;
                break;
            }
        }
        if (!ok) {
            for (FolderRef& f : folders) {
                f.record->DirItems = nullptr;
                f.record->NumDirItems = 0;
            }
            for (TFILE_NAME* n = firstName; n; n = n->Next) n->DOSName = EndOf(n->Name);
            return false;
        }
        for (TFILE_NAME* n = firstName; n;) {
            TFILE_NAME* next = n->Next;
            auto* parent = reinterpret_cast<TFILE_RECORD*>(const_cast<char16_t*>(n->DOSName));
            n->DOSName = EndOf(n->Name);
            n->Next = nullptr;
            if (parent) {
                TDIR_ITEM& item = parent->DirItems[parent->NumDirItems++];
                item.FileName = n;
                item.aRecord = RecordOf(n);
            }
            n = next;
        }
        firstName = lastName = nullptr;
        return true;
    }

    // Drops the newest part of what was read, enough for the arrays of the rest to fit. False
    // when nothing is left to drop.
    bool MakeRoom() {
        while (!checkpoints.empty()) {
            const Checkpoint c = checkpoints.back();
            checkpoints.pop_back();
            const size_t freed = arena.BytesReserved() - c.mark.reserved;
            const size_t need = static_cast<size_t>(c.names) * sizeof(TDIR_ITEM) / 16 * 17 +
                                2 * Arena::kDefaultBlockSize;
            if (freed < need && !checkpoints.empty()) continue;
            arena.Rewind(c.mark);
            lastName = c.last;
            if (lastName) {
                lastName->Next = nullptr;
            } else {
                firstName = nullptr;
            }
            nameCount = c.names;
            folders.resize(c.folders);
            root = c.root;
            return root != nullptr;
        }
        return false;
    }

    // Counts what hangs off the root.
    void CountTree() {
        std::vector<const TFILE_RECORD*> stack{root};
        uint64_t placed = 0;
        while (!stack.empty()) {
            const TFILE_RECORD* r = stack.back();
            stack.pop_back();
            ++stats.folders;
            for (int32_t i = 0; i < r->NumDirItems; ++i) {
                const TFILE_RECORD* c = r->DirItems[i].aRecord;
                ++placed;
                if (c->IsDir) {
                    stack.push_back(c);
                } else {
                    ++stats.files;
                    for (const TDATA_STREAM* s = c->Streams; s; s = s->Next)
                        stats.bytes += s->ValidSize;
                }
            }
        }
        stats.unreachable = nameCount - placed;
    }

    TFILE_RECORD* Build() {
        // The chunk's memory goes to the folders' arrays.
        std::vector<unsigned char>().swap(chunk);
        arena.Uncharge(chargedChunk);
        chargedChunk = 0;
        for (;;) {
            linked = 0;
            if (!root) return nullptr;
            if (LinkTree()) break;
            if (owner.pacer_.Stopped()) return nullptr;
            outOfMemory = true;
            if (!MakeRoom()) return nullptr;
        }
        ReleaseScratch();
        try {
            CountTree();
        } catch (const std::bad_alloc&) {
        }
        return root;
    }
};

MftReader::MftReader(Arena& arena, ByteSource& source, Pacer& pacer)
    : arena_(arena), source_(source), pacer_(pacer) {}

MftReader::~MftReader() = default;

TFILE_RECORD* MftReader::Run(std::u16string_view rootName) {
    stats_ = MftStats{};
    outOfMemory_ = false;
    rootName_ = rootName;
    unsigned char boot[512];
    if (!source_.ReadAt(0, boot, sizeof boot) || !ReadGeometry(boot, sizeof boot, geo_))
        return nullptr;
    // A volume larger than its source is a damaged or truncated image.
    if (geo_.totalClusters > source_.Size() / geo_.clusterSize + 1) return nullptr;
    const Arena::Mark start = arena_.GetMark();
    TFILE_RECORD* root = nullptr;
    try {
        Impl impl(*this);
        pacer_.SetEstimate(&impl);
        bool read = false;
        try {
            read = impl.Bootstrap();
        } catch (const std::bad_alloc&) {
            impl.outOfMemory = true;
        }
        if (read) {
            read = impl.ReadTable();
            if (read && impl.outOfMemory && !impl.MakeRoom()) read = false;
            if (read) root = impl.Build();
        }
        outOfMemory_ = impl.outOfMemory;
        pacer_.SetEstimate(nullptr);
    } catch (...) {
        pacer_.SetEstimate(nullptr);
        root = nullptr;
    }
    // Nothing half-made stays behind: the caller may walk the folders in the same arena.
    if (!root) arena_.Rewind(start);
    return root;
}

}  // namespace snap::ntfs
