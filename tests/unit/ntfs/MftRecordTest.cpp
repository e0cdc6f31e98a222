// The reader on input it must not trust: the fixup check and the boot sector on their own, then
// a real image damaged in one place per case (a torn record, a name past the end, a parent
// chain that cycles, table runs outside the volume), then many random damages at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "NtfsImage.h"
#include "SyntheticVolume.h"
#include "TreeCheck.h"
#include "ntfs/ByteSource.h"
#include "ntfs/MftReader.h"

namespace {

using snap::ntfs::ApplyFixups;
using snap::ntfs::Geometry;
using snap::ntfs::ReadGeometry;

// Writes v in little-endian order, the byte order of every on-disk field used here.
void Put16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
uint16_t Get16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// Joins two little-endian halves, e.g. bytes 01 02 03 04 give 0x04030201.
uint32_t Get32(const unsigned char* p) {
    return Get16(p) | (static_cast<uint32_t>(Get16(p + 2)) << 16);
}

// A 1024-byte record with a valid update sequence: number 0x1234, saved tails 0xAAAA, 0xBBBB.
std::vector<unsigned char> GoodRecord() {
    // The update sequence array sits at 0x30 with count 3: the number plus one saved tail for each
    // of the two 512-byte sectors. The last two bytes of each sector, at 510 and 1022, carry the
    // number in place of the real data.
    std::vector<unsigned char> r(1024, 0);
    std::memcpy(r.data(), "FILE", 4);
    Put16(&r[4], 0x30);
    Put16(&r[6], 3);
    Put16(&r[0x30], 0x1234);
    Put16(&r[0x32], 0xAAAA);
    Put16(&r[0x34], 0xBBBB);
    Put16(&r[510], 0x1234);
    Put16(&r[1022], 0x1234);
    return r;
}

// ApplyFixups succeeds only when the tail of each sector equals the sequence number, and only then
// writes the saved values back. A count of 5 describes four sectors, 2048 bytes. An offset of 1020
// puts the three entries at bytes 1020 to 1025, past the 1024-byte record. An offset of 2 overlaps
// the header fields.
TEST(MftFixups, RestoresTailsOnlyWhenEverySectorMatches) {
    struct Case {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> damage;
        bool ok;
    };
    const Case cases[] = {
        {"intact", [](auto&) {}, true},
        {"torn second sector", [](auto& r) { r[1022] ^= 1; }, false},
        {"torn first sector", [](auto& r) { r[511] ^= 0x80; }, false},
        {"wrong magic", [](auto& r) { r[0] = 'B'; }, false},
        {"count for another record size", [](auto& r) { Put16(&r[6], 5); }, false},
        {"array past the record", [](auto& r) { Put16(&r[4], 1020); }, false},
        {"array inside the header", [](auto& r) { Put16(&r[4], 2); }, false},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> r = GoodRecord();
        c.damage(r);
        EXPECT_EQ(ApplyFixups(r.data(), r.size(), "FILE"), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(Get16(&r[510]), 0xAAAA);
            EXPECT_EQ(Get16(&r[1022]), 0xBBBB);
        }
    }
    // 1000 bytes is not a multiple of 512, so the sector tails cannot be located.
    std::vector<unsigned char> odd = GoodRecord();
    EXPECT_FALSE(ApplyFixups(odd.data(), 1000, "FILE")) << "not a whole number of sectors";
}

// Fills a 512-byte NTFS boot sector: the "NTFS" signature at 3, bytes per sector at 0x0B, sectors
// per cluster at 0x0D, total sectors at 0x28, the table's first cluster at 0x30 and the record
// size at 0x40. A negative record size means 2 to the power of its negation in bytes, so -10 gives
// 1024.
std::vector<unsigned char> Boot(uint16_t sector, uint8_t spc, int8_t perRecord, uint64_t sectors,
                                uint64_t mft) {
    std::vector<unsigned char> b(512, 0);
    std::memcpy(&b[3], "NTFS    ", 8);
    Put16(&b[0x0B], sector);
    b[0x0D] = spc;
    for (int i = 0; i < 8; ++i) b[0x28 + i] = static_cast<unsigned char>(sectors >> (8 * i));
    for (int i = 0; i < 8; ++i) b[0x30 + i] = static_cast<unsigned char>(mft >> (8 * i));
    b[0x40] = static_cast<unsigned char>(perRecord);
    return b;
}

// "Record of two clusters" gives 2 × 512 = 1024. 256-17 is -17 as a signed byte, for which a
// 131072-byte cluster is expected. "Table beyond the volume" has 800 sectors / 8 = 100 clusters,
// so a table at cluster 100 lies just past the last one.
TEST(MftBootSector, SizesAreCheckedBeforeUse) {
    struct Case {
        const char* what;
        std::vector<unsigned char> boot;
        bool ok;
        uint32_t cluster, record;
    };
    const Case cases[] = {
        {"4 KiB clusters, 1 KiB records", Boot(512, 8, -10, 1 << 20, 4), true, 4096, 1024},
        {"record of two clusters", Boot(512, 1, 2, 1 << 20, 4), true, 512, 1024},
        {"4 KiB sectors and records", Boot(4096, 1, -12, 1 << 20, 4), true, 4096, 4096},
        {"128 KiB clusters as a power", Boot(512, 256 - 17, -10, 1 << 24, 4), true, 131072, 1024},
        {"sector size not a power of two", Boot(1000, 8, -10, 1 << 20, 4), false, 0, 0},
        {"no sectors per cluster", Boot(512, 0, -10, 1 << 20, 4), false, 0, 0},
        {"three sectors per cluster", Boot(512, 3, -10, 1 << 20, 4), false, 0, 0},
        {"records of 2^40 bytes", Boot(512, 8, -40, 1 << 20, 4), false, 0, 0},
        {"records of zero clusters", Boot(512, 8, 0, 1 << 20, 4), false, 0, 0},
        {"table beyond the volume", Boot(512, 8, -10, 800, 100), false, 0, 0},
        {"empty volume", Boot(512, 8, -10, 0, 0), false, 0, 0},
    };
    for (const Case& c : cases) {
        Geometry g;
        EXPECT_EQ(ReadGeometry(c.boot.data(), c.boot.size(), g), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(g.clusterSize, c.cluster) << c.what;
            EXPECT_EQ(g.recordSize, c.record) << c.what;
        }
    }
    // Only the signature differs from a valid boot sector, so the refusal must come from it.
    std::vector<unsigned char> notNtfs = Boot(512, 8, -10, 1 << 20, 4);
    notNtfs[3] = 'F';
    Geometry g;
    EXPECT_FALSE(ReadGeometry(notNtfs.data(), notNtfs.size(), g));
}

// One small image, made once, with the record numbers of its files (ntfs-3g reports the
// record number as the inode number).
struct Sample {
    // The record numbers of the files the tests damage or look up; skip holds why no image could
    // be made and is empty otherwise.
    std::vector<unsigned char> bytes;
    Geometry geo;
    uint64_t a = 0, b = 0, fa = 0, fb = 0, plain = 0, victim = 0, listed = 0;
    std::string skip;
};

// Returns 0 when stat fails.
uint64_t Inode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Built once per process, on first use, and shared by all tests, which copy bytes before damaging
// them. The twelve hard links with long names add names to listed's record until it holds an
// attribute list, which RetargetList and the list cases expect.
const Sample& TheSample() {
    static const Sample s = [] {
        Sample s;
        s.skip = ntfstest::MissingTools();
        if (!s.skip.empty()) return s;
        ntfstest::NtfsImage img(16);
        if (!img.Mount()) {
            s.skip = "ntfs-3g could not mount the image";
            return s;
        }
        img.Shell(
            "mkdir a b && head -c 100 /dev/zero > a/fa && head -c 200 /dev/zero > b/fb && "
            "head -c 300 /dev/zero > plain && head -c 400 /dev/zero > victim && "
            "head -c 500 /dev/zero > listed && for i in $(seq 12); do ln listed "
            "\"listed-under-a-long-name-that-fills-its-record-soon-$i\"; done");
        const std::string m = img.mount() + "/";
        s.a = Inode(m + "a");
        s.b = Inode(m + "b");
        s.fa = Inode(m + "a/fa");
        s.fb = Inode(m + "b/fb");
        s.plain = Inode(m + "plain");
        s.victim = Inode(m + "victim");
        s.listed = Inode(m + "listed");
        // Unmounts before reading the image file so that everything ntfs-3g wrote is in it.
        img.Unmount();
        std::ifstream in(img.image(), std::ios::binary);
        s.bytes.assign(std::istreambuf_iterator<char>(in), {});
        // Less than one boot sector, or one ReadGeometry refuses, marks the sample as skipped.
        if (s.bytes.size() < 512 || !ReadGeometry(s.bytes.data(), 512, s.geo))
            s.skip = "mkntfs made no readable image";
        return s;
    }();
    return s;
}

// The record of number n in a fresh image, whose table is one run.
unsigned char* RecordAt(std::vector<unsigned char>& bytes, const Geometry& g, uint64_t n) {
    // Valid only while the table is one contiguous run. With 4096-byte clusters and the table at
    // cluster 4, record 5 is at 16384 + 5 × 1024 = 21504.
    return bytes.data() + g.mftCluster * g.clusterSize + n * g.recordSize;
}

// The first attribute of the given type in a record, or null.
unsigned char* FindAttr(unsigned char* rec, uint32_t type) {
    // The first attribute's offset is at 0x14 of the record. The walk steps by each attribute's
    // length and stops at the 0xFFFFFFFF end marker or a zero length, which would otherwise never
    // advance; it assumes 1024-byte records.
    size_t off = Get16(rec + 0x14);
    while (off + 8 < 1024) {
        unsigned char* a = rec + off;
        const uint32_t t = Get32(a);
        const uint32_t len = Get32(a + 4);
        if (t == 0xFFFFFFFFu || len == 0) return nullptr;
        if (t == type) return a;
        off += len;
    }
    return nullptr;
}

// The value of a resident attribute.
unsigned char* Value(unsigned char* attr) {
    // The value's offset within a resident attribute is stored at 0x14.
    return attr + Get16(attr + 0x14);
}

// The parent reference opens the file name value. Only its low six bytes, the record number, are
// replaced; the two-byte sequence number stays.
void SetParent(unsigned char* rec, uint64_t parent) {
    unsigned char* fn = FindAttr(rec, 0x30);
    ASSERT_NE(fn, nullptr);
    unsigned char* v = Value(fn);
    for (int i = 0; i < 6; ++i) v[i] = static_cast<unsigned char>(parent >> (8 * i));
}

// Points every entry of a record's attribute list at record n; the list may sit in the
// record or in one run of clusters.
void RetargetList(std::vector<unsigned char>& bytes, const Geometry& g, uint64_t recno,
                  uint64_t n) {
    // Byte 8 is the non-resident flag. A resident list takes its length from 0x10. A non-resident
    // one has its first run header at the offset stored at 0x20: the low nibble is the size of the
    // length field and the high nibble the size of the cluster field, which for a first run is the
    // absolute cluster. Its length is taken from 0x30.
    unsigned char* list = FindAttr(RecordAt(bytes, g, recno), 0x20);
    ASSERT_NE(list, nullptr);
    unsigned char* v;
    uint64_t len;
    if (list[8] == 0) {
        v = Value(list);
        len = Get32(list + 0x10);
    } else {
        const unsigned char* runs = list + Get16(list + 0x20);
        const unsigned lenBytes = runs[0] & 0x0F, offBytes = runs[0] >> 4;
        uint64_t lcn = 0;
        for (unsigned k = 0; k < offBytes; ++k)
            lcn |= static_cast<uint64_t>(runs[1 + lenBytes + k]) << (8 * k);
        v = bytes.data() + lcn * g.clusterSize;
        len = Get32(list + 0x30);
    }
    // Each list entry gives its own length at +4 and its record reference at +0x10. An entry
    // shorter than 0x1A, the smallest entry, ends the walk, so a zero length cannot loop.
    for (uint64_t off = 0; off + 0x1A <= len && Get16(v + off + 4) >= 0x1A;
         off += Get16(v + off + 4)) {
        for (int i = 0; i < 6; ++i) v[off + 0x10 + i] = static_cast<unsigned char>(n >> (8 * i));
    }
}

// The arena travels with the result because the summarized records point into it.
struct Outcome {
    std::unique_ptr<snap::Arena> arena;  // the tree's records live here
    bool root;
    snaptest::TreeSummary tree;
    snap::ntfs::MftStats stats;
};

// The Pacer gets no callbacks. The stats are copied out before the reader goes out of scope.
Outcome Read(const std::vector<unsigned char>& bytes) {
    snap::ntfs::MemorySource src(bytes.data(), bytes.size());
    auto arena = std::make_unique<snap::Arena>();
    snap::Pacer pacer(nullptr, nullptr);
    snap::ntfs::MftReader reader(*arena, src, pacer);
    const undel::TFILE_RECORD* root = reader.Run(u"N:\\");
    Outcome o{std::move(arena), root != nullptr, {}, reader.Stats()};
    if (root) o.tree = snaptest::Summarize(root);
    return o;
}

// The cycle case drops both folders and everything under them. A file parent drops fa rather than
// hanging it under plain. Retargeted lists must not pull victim's data into listed, and listed
// naming only itself must not break the rest. Record 0 is the table itself and record 5 the root,
// so damaging either, or the boot sector, leaves no tree.
TEST(MftDamage, WhatCannotBeTrustedIsLeftOut) {
    const Sample& s = TheSample();
    if (!s.skip.empty()) GTEST_SKIP() << s.skip;
    struct Case {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> damage;
        bool tree;  // a tree comes back at all
        std::vector<std::u16string> present, absent;
    };
    const Geometry& g = s.geo;
    const Case cases[] = {
        {"intact", [](auto&) {}, true, {u"a/fa", u"b/fb", u"plain", u"victim"}, {}},
        {"torn record",
         [&](auto& b) { RecordAt(b, g, s.victim)[510] ^= 0xFF; },
         true,
         {u"plain", u"a/fa"},
         {u"victim"}},
        {"record not in use",
         [&](auto& b) { RecordAt(b, g, s.victim)[0x16] &= ~1; },
         true,
         {u"plain"},
         {u"victim"}},
        {"name longer than its attribute",
         [&](auto& b) { Value(FindAttr(RecordAt(b, g, s.victim), 0x30))[0x40] = 255; },
         true,
         {u"plain"},
         {u"victim"}},
        {"attribute running past the record",
         [&](auto& b) {
             // Sets the attribute's low 16 length bits to 0xFFF0, far past the record's end.
             unsigned char* fn = FindAttr(RecordAt(b, g, s.victim), 0x30);
             fn[4] = 0xF0;
             fn[5] = 0xFF;
         },
         true,
         {u"plain"},
         {u"victim"}},
        {"value offset past the attribute",
         [&](auto& b) { Put16(FindAttr(RecordAt(b, g, s.victim), 0x30) + 0x14, 0x7FF0); },
         true,
         {u"plain"},
         {u"victim"}},
        {"folders that are each other's parent",
         [&](auto& b) {
             SetParent(RecordAt(b, g, s.a), s.b);
             SetParent(RecordAt(b, g, s.b), s.a);
         },
         true,
         {u"plain", u"victim"},
         {u"a", u"b", u"a/fa", u"b/fb"}},
        {"folder that is its own parent",
         [&](auto& b) { SetParent(RecordAt(b, g, s.a), s.a); },
         true,
         {u"b/fb"},
         {u"a", u"a/fa"}},
        {"parent that is a file",
         [&](auto& b) { SetParent(RecordAt(b, g, s.fa), s.plain); },
         true,
         {u"a", u"plain"},
         {u"a/fa", u"plain/fa"}},
        {"parent beyond the table",
         [&](auto& b) { SetParent(RecordAt(b, g, s.victim), 0xFFFFFFFFFFull); },
         true,
         {u"plain"},
         {u"victim"}},
        {"intact list",
         [](auto&) {},
         true,
         {u"listed", u"listed-under-a-long-name-that-fills-its-record-soon-12"},
         {}},
        {"list naming another file's base record",
         [&](auto& b) { RetargetList(b, g, s.listed, s.victim); },
         true,
         {u"victim", u"plain"},
         {}},
        {"list naming its own record only",
         [&](auto& b) { RetargetList(b, g, s.listed, s.listed); },
         true,
         {u"victim", u"plain"},
         {}},
        {"table runs outside the volume",
         [&](auto& b) {
             unsigned char* data = FindAttr(RecordAt(b, g, 0), 0x80);
             unsigned char* runs = data + Get16(data + 0x20);
             const unsigned lenBytes = runs[0] & 0x0F;
             // The first byte of the run header holds the field sizes, so 1 + lenBytes + offBytes
             // - 1 is the offset field's last, most significant byte.
             runs[1 + lenBytes + (runs[0] >> 4) - 1] = 0x7F;  // top byte of the first offset
         },
         false,
         {},
         {}},
        {"table record torn", [&](auto& b) { RecordAt(b, g, 0)[1022] ^= 0x55; }, false, {}, {}},
        {"root not in use", [&](auto& b) { RecordAt(b, g, 5)[0x16] &= ~1; }, false, {}, {}},
        {"boot sector says clusters of 3 sectors", [](auto& b) { b[0x0D] = 3; }, false, {}, {}},
    };
    // Each case damages a fresh copy, so no damage carries into the next case.
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = s.bytes;
        c.damage(bytes);
        const Outcome o = Read(bytes);
        ASSERT_EQ(o.root, c.tree) << c.what;
        if (!o.root) continue;
        EXPECT_TRUE(o.tree.valid) << c.what << ": " << o.tree.problem;
        for (const auto& p : c.present)
            EXPECT_EQ(o.tree.byPath.count(p), 1u) << c.what << ": " << snaptest::Utf8(p);
        for (const auto& p : c.absent)
            EXPECT_EQ(o.tree.byPath.count(p), 0u) << c.what << ": " << snaptest::Utf8(p);
        // Nothing of another file is merged into the victim.
        if (o.tree.byPath.count(u"victim")) {
            // victim was written with 400 bytes, so any other size means data of another record
            // was taken.
            EXPECT_EQ(snaptest::StreamBytes(o.tree.byPath.at(u"victim")), 400u) << c.what;
        }
    }
}

// A tail flipped at 1022 fails the fixup check of the second sector, which is counted once, while
// the neighbouring file reads as usual.
TEST(MftDamage, TornRecordIsCounted) {
    const Sample& s = TheSample();
    if (!s.skip.empty()) GTEST_SKIP() << s.skip;
    std::vector<unsigned char> bytes = s.bytes;
    RecordAt(bytes, s.geo, s.victim)[1022] ^= 1;
    const Outcome o = Read(bytes);
    ASSERT_TRUE(o.root);
    EXPECT_EQ(o.stats.badFixups, 1u);
    EXPECT_EQ(snaptest::Copy(o.tree.byPath.at(u"plain")->IsDir), 0);
    EXPECT_EQ(snaptest::StreamBytes(o.tree.byPath.at(u"plain")), 300u);
}

// Random damage all over the table: whatever comes back is a consistent tree (under the
// sanitizers this also shows no read leaves its buffer).
TEST(MftDamage, RandomDamageGivesAConsistentTreeOrNone) {
    const Sample& s = TheSample();
    if (!s.skip.empty()) GTEST_SKIP() << s.skip;
    // Damage is confined to the first 64 records of the table, where the sample's files are.
    const size_t tableStart = s.geo.mftCluster * s.geo.clusterSize;
    const size_t tableBytes = 64 * s.geo.recordSize;
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        std::vector<unsigned char> bytes = s.bytes;
        // Each round writes 1 to 40 bytes at random places with random values; the round number in
        // the message reproduces it with the fixed seed.
        const int hits = 1 + static_cast<int>(rng() % 40);
        for (int h = 0; h < hits; ++h) {
            const size_t at = tableStart + rng() % tableBytes;
            bytes[at] = static_cast<unsigned char>(rng());
        }
        const Outcome o = Read(bytes);
        if (o.root) {
            EXPECT_TRUE(o.tree.valid) << "round " << round << ": " << o.tree.problem;
        }
    }
}

}  // namespace

namespace {

using ntfstest::RecordWriter;

// A volume with the change journal and its look-alikes: $Extend\$UsnJrnl whose $J stream is
// mostly sparse and continues in an extension record, a sparse user file with the same runs,
// and a $UsnJrnl outside $Extend.
class JournalVolume final : public ntfstest::SyntheticVolume {
  public:
    // Also fixes the logical size of every data stream below: kHoles sparse clusters, then 3
    // allocated, then 5 more held in record 17.
    static constexpr uint64_t kHoles = 100000;  // sparse clusters before the tail
    JournalVolume() : SyntheticVolume(32, 16) {}

  protected:
    // Called for each record number; returning false leaves that record unmade. Records 16, 18 and
    // 19 share the same head runs and logical size, so only their place and stream name differ.
    bool Make(uint64_t recno, RecordWriter& w) override {
        const int64_t data = static_cast<int64_t>(DataCluster());
        std::vector<unsigned char> head;  // the holes, then 3 clusters
        RecordWriter::Run(head, kHoles, 0, true);
        RecordWriter::Run(head, 3, data);
        const uint64_t logical = (kHoles + 8) * kCluster;
        switch (recno) {
            case 5:
                w.Begin(3);
                w.Name(5, u".");
                break;
            case 11:
                w.Begin(3);
                w.Name(5, u"$Extend");
                break;
            case 16:
                w.Begin(1);
                w.Name(11, u"$UsnJrnl");
                // References to records 16 and 17, each with sequence number 1 in bits 48 and up.
                w.AttributeList({16 | (1ull << 48), 17 | (1ull << 48)});
                w.ResidentData(u"$Max", 32);
                w.NonResidentData(u"$J", logical, head, 0, 0x8000);
                break;
            case 17: {  // the journal's last 5 clusters
                // Marks record 17 as an extension of base record 16 with sequence 1.
                w.Begin(1, 1, 16 | (1ull << 48));
                std::vector<unsigned char> tail;
                RecordWriter::Run(tail, 5, data + 3);
                // The tail starts at cluster kHoles + 3 of the stream, right after the head's 3
                // allocated clusters, and its runs begin at data + 3.
                w.NonResidentData(u"$J", 0, tail, kHoles + 3);
                break;
            }
            case 18:
                w.Begin(1);
                w.Name(5, u"sparse.bin");
                w.NonResidentData(u"", logical, head, 0, 0x8000);
                break;
            case 19:
                w.Begin(1);
                w.Name(5, u"$UsnJrnl");
                w.NonResidentData(u"$J", logical, head, 0, 0x8000);
                break;
            default:
                return false;
        }
        w.Finish();
        return true;
    }
};

// Only $J under $Extend counts just its allocated clusters: (3 + 5) × 4096 + 32 for $Max = 32800.
// The others report the logical size.
TEST(MftJournal, OnlyTheJournalStreamCountsItsClustersInUse) {
    JournalVolume vol;
    snap::Arena arena;
    snap::Pacer pacer(nullptr, nullptr);
    snap::ntfs::MftReader reader(arena, vol, pacer);
    const snaptest::TreeSummary got = snaptest::Summarize(reader.Run(u"N:\\"));
    ASSERT_TRUE(got.valid) << got.problem;
    // (100000 + 8) × 4096 = 409,632,768 bytes.
    const uint64_t logical = (JournalVolume::kHoles + 8) * 4096;
    const struct {
        const char16_t* path;
        uint64_t bytes;
    } expected[] = {
        {u"$Extend/$UsnJrnl", 8 * 4096 + 32},  // $J: 3 + 5 clusters in use; $Max as it is
        {u"sparse.bin", logical},              // a sparse user file keeps its logical size
        {u"$UsnJrnl", logical},                // not the journal: not in $Extend
    };
    for (const auto& e : expected) {
        auto it = got.byPath.find(e.path);
        ASSERT_NE(it, got.byPath.end()) << snaptest::Utf8(e.path);
        EXPECT_EQ(snaptest::StreamBytes(it->second), e.bytes) << snaptest::Utf8(e.path);
    }
    // Exactly one extension record, record 17, is read.
    EXPECT_EQ(reader.Stats().extensions, 1u);
}

// When memory runs out the reader hands over the part of the table it could keep: a consistent
// tree, marked incomplete, never a crash; with enough memory the same arena reads it whole.
TEST(MftMemory, RunningOutHandsOverAConsistentPartOfTheTable) {
    ntfstest::GeneratedVolume vol(30000, 3000);
    snap::Arena arena;
    snap::Pacer pacer(nullptr, nullptr);
    const uint64_t wholeEntries = vol.ExpectedFiles() + vol.ExpectedFolders();
    uint64_t previous = 0;
    // Limits of 0, 64 KiB, 4 MiB, 6 MiB and 8 MiB; each is expected to be too small for the whole
    // table.
    for (size_t limit :
         {size_t{0}, size_t{64} << 10, size_t{4} << 20, size_t{6} << 20, size_t{8} << 20}) {
        // Reset empties the arena so that each limit is measured from zero.
        arena.Reset();
        arena.SetLimit(limit);
        snap::ntfs::MftReader reader(arena, vol, pacer);
        const undel::TFILE_RECORD* root = reader.Run(u"N:\\");
        EXPECT_TRUE(reader.OutOfMemory()) << limit;
        EXPECT_LE(arena.BytesReserved(), limit);
        // A run that yields no tree must give back everything it reserved.
        if (!root) {
            EXPECT_EQ(arena.BytesReserved(), 0u) << "nothing half-made stays behind";
            continue;
        }
        const snaptest::TreeSummary s = snaptest::Summarize(root, false);
        ASSERT_TRUE(s.valid) << limit << ": " << s.problem;
        EXPECT_EQ(s.files, reader.Stats().files);
        EXPECT_LT(s.files + s.folders, wholeEntries);
        // previous starts at 0 and keeps the last count, so the kept part may only grow as the
        // limit rises.
        EXPECT_GE(s.files + s.folders, previous) << "more memory, no less of the table";
        previous = s.files + s.folders;
    }
    EXPECT_GT(previous, 1u) << "the larger limits keep part of the table";
    // With no limit, the same arena, after Reset, must give exactly the volume's expected files,
    // folders and bytes.
    arena.Reset();
    arena.SetLimit(snap::Arena::kNoLimit);
    snap::ntfs::MftReader reader(arena, vol, pacer);
    const snaptest::TreeSummary whole = snaptest::Summarize(reader.Run(u"N:\\"), false);
    EXPECT_FALSE(reader.OutOfMemory());
    ASSERT_TRUE(whole.valid) << whole.problem;
    EXPECT_EQ(whole.files, vol.ExpectedFiles());
    EXPECT_EQ(whole.folders, vol.ExpectedFolders());
    EXPECT_EQ(whole.bytes, vol.ExpectedBytes());
}

}  // namespace
