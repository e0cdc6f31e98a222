// The snapshot records as the shipped x86 program reads them: fixed sizes and byte offsets with
// 32-bit pointers. Built only where pointers are 32 bits wide. The library's tree is read twice,
// through the declared records and through raw bytes at the shipped offsets, and both readings
// must agree with each other and with the folder on disk.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "LoadedLibrary.h"
#include "NameCodec.h"
#include "PosixFixture.h"
#include "TreeCheck.h"
#include "analysis/UndelDLL.h"

// Ptr below widens a 32-bit field into an address, and every shipped offset assumes 4-byte
// pointers.
static_assert(sizeof(void*) == 4, "the shipped layout is that of a 32-bit program");

namespace {

using undel::TDATA_STREAM;
using undel::TDIR_ITEM;
using undel::TFILE_NAME;
using undel::TFILE_RECORD;
using undel::TUNDELETE_EXPORT_TABLE;

// The shipped layout, written down independently of the declarations.
namespace shipped {
// Sizes in bytes. A record ends with NumDirItems at 48 + 4 = 52, a directory item is two 4-byte
// pointers, and the function table is 23 pointer slots, 23 * 4 = 92 bytes.
constexpr size_t kRecord = 52, kDirItem = 8, kName = 20, kStream = 32, kTable = 23 * 4;
// The three times are 8 bytes each, at 16, 24 and 32, so Streams starts at 40 with no padding
// between fields.
constexpr size_t kIsDir = 0, kAttr = 4, kFlags = 8, kFileNames = 12, kTimeCreation = 16,
                 kTimeLastAccess = 24, kTimeLastWrite = 32, kStreams = 40, kDirItems = 44,
                 kNumDirItems = 48;
// A directory item holds the name pointer first, then the child record.
constexpr size_t kItemFileName = 0, kItemRecord = 4;
// Only these four fields of the 20-byte name record are checked.
constexpr size_t kNameName = 0, kNameDOSName = 4, kNameParent = 8, kNameNext = 16;
// Size at 12 and ValidSize at 20 are 8-byte fields at offsets that are not multiples of 8. Next at
// 28 plus 4 bytes gives the 32-byte stream.
constexpr size_t kStreamName = 0, kStreamResident = 4, kStreamPtrs = 8, kStreamSize = 12,
                 kStreamValidSize = 20, kStreamNext = 28;
// Slots of the function table the program calls (pointer-sized each).
constexpr size_t kNewVolume = 2 * 4, kOpenVolume = 3 * 4, kCloseVolume = 5 * 4, kFreeVolume = 6 * 4,
                 kNewSnapshot = 9 * 4, kUpdateSnapshot = 10 * 4, kFreeSnapshot = 11 * 4;
}  // namespace shipped

// Compares every declared size and offset with its shipped number. Each case carries a label so a
// failure names the field, and EXPECT_EQ keeps checking past the first mismatch.
TEST(ShippedLayout, DeclaredRecordsHaveTheShippedSizesAndOffsets) {
    struct Case {
        const char* what;
        size_t declared;
        size_t shipped;
    };
    const Case cases[] = {
        {"sizeof TFILE_RECORD", sizeof(TFILE_RECORD), shipped::kRecord},
        {"TFILE_RECORD.IsDir", offsetof(TFILE_RECORD, IsDir), shipped::kIsDir},
        {"TFILE_RECORD.Attr", offsetof(TFILE_RECORD, Attr), shipped::kAttr},
        {"TFILE_RECORD.Flags", offsetof(TFILE_RECORD, Flags), shipped::kFlags},
        {"TFILE_RECORD.FileNames", offsetof(TFILE_RECORD, FileNames), shipped::kFileNames},
        {"TFILE_RECORD.TimeCreation", offsetof(TFILE_RECORD, TimeCreation), shipped::kTimeCreation},
        {"TFILE_RECORD.TimeLastAccess", offsetof(TFILE_RECORD, TimeLastAccess),
         shipped::kTimeLastAccess},
        {"TFILE_RECORD.TimeLastWrite", offsetof(TFILE_RECORD, TimeLastWrite),
         shipped::kTimeLastWrite},
        {"TFILE_RECORD.Streams", offsetof(TFILE_RECORD, Streams), shipped::kStreams},
        {"TFILE_RECORD.DirItems", offsetof(TFILE_RECORD, DirItems), shipped::kDirItems},
        {"TFILE_RECORD.NumDirItems", offsetof(TFILE_RECORD, NumDirItems), shipped::kNumDirItems},
        {"sizeof TDIR_ITEM", sizeof(TDIR_ITEM), shipped::kDirItem},
        {"TDIR_ITEM.FileName", offsetof(TDIR_ITEM, FileName), shipped::kItemFileName},
        {"TDIR_ITEM.aRecord", offsetof(TDIR_ITEM, aRecord), shipped::kItemRecord},
        {"sizeof TFILE_NAME", sizeof(TFILE_NAME), shipped::kName},
        {"TFILE_NAME.Name", offsetof(TFILE_NAME, Name), shipped::kNameName},
        {"TFILE_NAME.DOSName", offsetof(TFILE_NAME, DOSName), shipped::kNameDOSName},
        {"TFILE_NAME.ParentRecord", offsetof(TFILE_NAME, ParentRecord), shipped::kNameParent},
        {"TFILE_NAME.Next", offsetof(TFILE_NAME, Next), shipped::kNameNext},
        {"sizeof TDATA_STREAM", sizeof(TDATA_STREAM), shipped::kStream},
        {"TDATA_STREAM.Name", offsetof(TDATA_STREAM, Name), shipped::kStreamName},
        {"TDATA_STREAM.ResidentData", offsetof(TDATA_STREAM, ResidentData),
         shipped::kStreamResident},
        {"TDATA_STREAM.Ptrs", offsetof(TDATA_STREAM, Ptrs), shipped::kStreamPtrs},
        {"TDATA_STREAM.Size", offsetof(TDATA_STREAM, Size), shipped::kStreamSize},
        {"TDATA_STREAM.ValidSize", offsetof(TDATA_STREAM, ValidSize), shipped::kStreamValidSize},
        {"TDATA_STREAM.Next", offsetof(TDATA_STREAM, Next), shipped::kStreamNext},
        {"sizeof TUNDELETE_EXPORT_TABLE", sizeof(TUNDELETE_EXPORT_TABLE), shipped::kTable},
        {"table.NewVolume", offsetof(TUNDELETE_EXPORT_TABLE, NewVolume), shipped::kNewVolume},
        {"table.OpenVolume", offsetof(TUNDELETE_EXPORT_TABLE, OpenVolume), shipped::kOpenVolume},
        {"table.CloseVolume", offsetof(TUNDELETE_EXPORT_TABLE, CloseVolume), shipped::kCloseVolume},
        {"table.FreeVolume", offsetof(TUNDELETE_EXPORT_TABLE, FreeVolume), shipped::kFreeVolume},
        {"table.NewSnapshot", offsetof(TUNDELETE_EXPORT_TABLE, NewSnapshot), shipped::kNewSnapshot},
        {"table.UpdateSnapshot", offsetof(TUNDELETE_EXPORT_TABLE, UpdateSnapshot),
         shipped::kUpdateSnapshot},
        {"table.FreeSnapshot", offsetof(TUNDELETE_EXPORT_TABLE, FreeSnapshot),
         shipped::kFreeSnapshot},
    };
    for (const Case& c : cases) EXPECT_EQ(c.declared, c.shipped) << c.what;
}

// Reads as the shipped program does: little-endian fields at fixed offsets, no alignment.
uint32_t U32(const void* base, size_t offset) {
    uint32_t v;
    // memcpy reads the field at any byte offset, aligned or not, without going through a declared
    // member.
    std::memcpy(&v, static_cast<const unsigned char*>(base) + offset, sizeof v);
    return v;
}
// The same for 8-byte fields such as Size and ValidSize, which sit at offsets 12 and 20, not
// multiples of 8.
uint64_t U64(const void* base, size_t offset) {
    uint64_t v;
    std::memcpy(&v, static_cast<const unsigned char*>(base) + offset, sizeof v);
    return v;
}
// Reads a 32-bit field and turns it into an address. This is correct only because pointers here
// are 4 bytes wide.
const void* Ptr(const void* base, size_t offset) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(U32(base, offset)));
}

// What the raw reading found for one path: whether it is a folder, and the sum of ValidSize over
// its streams.
struct Seen {
    bool isDir;
    uint64_t bytes;
};

// Walks the tree through raw offsets only and checks every field against the declared record
// it came from. Returns relative path -> what the raw reading saw.
std::map<std::u16string, Seen> RawWalk(const TFILE_RECORD* root) {
    std::map<std::u16string, Seen> seen;
    struct Item {
        const void* record;
        std::u16string path;
    };
    // Depth first with an explicit stack. The root carries an empty path and is never put into the
    // result.
    std::vector<Item> stack{{root, u""}};
    while (!stack.empty()) {
        Item it = stack.back();
        stack.pop_back();
        const void* raw = it.record;
        const auto* rec = static_cast<const TFILE_RECORD*>(raw);
        // Each field is read twice, once at the shipped offset and once through the declared
        // member, and the two readings must match.
        const bool isDir = U32(raw, shipped::kIsDir) != 0;
        EXPECT_EQ(isDir, rec->IsDir != 0) << "IsDir";
        EXPECT_EQ(U32(raw, shipped::kFlags), snaptest::Copy(rec->Flags)) << "Flags";
        EXPECT_EQ(Ptr(raw, shipped::kFileNames), snaptest::Copy(rec->FileNames)) << "FileNames";

        const void* items = Ptr(raw, shipped::kDirItems);
        const auto count = static_cast<int32_t>(U32(raw, shipped::kNumDirItems));
        EXPECT_EQ(Ptr(raw, shipped::kStreams), snaptest::Copy(rec->Streams)) << "Streams";
        EXPECT_EQ(items, snaptest::Copy(rec->DirItems)) << "DirItems";
        EXPECT_EQ(count, snaptest::Copy(rec->NumDirItems)) << "NumDirItems";
        // Pointers read at the wrong place lead nowhere: stop at the first disagreement.
        if (::testing::Test::HasFailure()) return seen;

        uint64_t bytes = 0;
        // Follows the stream chain through Next at offset 28 until a null pointer, summing
        // ValidSize. A file of size 0 has no stream and sums to 0.
        for (const void* st = Ptr(raw, shipped::kStreams); st; st = Ptr(st, shipped::kStreamNext)) {
            const auto* decl = static_cast<const TDATA_STREAM*>(st);
            EXPECT_EQ(U64(st, shipped::kStreamValidSize), snaptest::Copy(decl->ValidSize));
            EXPECT_EQ(U64(st, shipped::kStreamSize), snaptest::Copy(decl->Size));
            EXPECT_EQ(Ptr(st, shipped::kStreamNext), snaptest::Copy(decl->Next));
            // HasFailure covers the whole test, so any earlier failed expectation, including the
            // function-table checks, ends the walk at the first record.
            if (::testing::Test::HasFailure()) return seen;
            bytes += U64(st, shipped::kStreamValidSize);
        }
        if (!it.path.empty()) seen[it.path] = Seen{isDir, bytes};

        for (int32_t i = 0; i < count; ++i) {
            // Item i starts at items + i * 8; for example, the third item is at byte 16.
            const void* item = static_cast<const unsigned char*>(items) + i * shipped::kDirItem;
            const TDIR_ITEM& decl = rec->DirItems[i];
            const void* name = Ptr(item, shipped::kItemFileName);
            const void* child = Ptr(item, shipped::kItemRecord);
            EXPECT_EQ(name, snaptest::Copy(decl.FileName)) << "TDIR_ITEM.FileName";
            EXPECT_EQ(child, snaptest::Copy(decl.aRecord)) << "TDIR_ITEM.aRecord";
            // Within the first NumDirItems entries a null name or child is an error, not a
            // terminator.
            if (!name || !child) {
                ADD_FAILURE() << "null entry inside the counted array";
                return seen;
            }
            const auto* text = static_cast<const char16_t*>(Ptr(name, shipped::kNameName));
            EXPECT_EQ(text, snaptest::Copy(decl.FileName->Name)) << "TFILE_NAME.Name";
            EXPECT_EQ(Ptr(name, shipped::kNameNext), snaptest::Copy(decl.FileName->Next));
            if (::testing::Test::HasFailure()) return seen;
            // An entry whose name text is null is skipped, and its child is not visited.
            if (!text) continue;
            // A child's path is its parent's path, a '/' and its own name, or just the bare name
            // directly under the root. This matches the keys of expected.
            stack.push_back(
                Item{child, it.path.empty() ? std::u16string(text) : it.path + u'/' + text});
        }
    }
    return seen;
}

TEST(ShippedLayout, TheLibrarysTreeReadsTheSameAtTheShippedOffsets) {
    snaptest::LoadedLibrary lib;
    ASSERT_TRUE(lib.ok()) << ::dlerror();
    // The function table is read by slot as well.
    const auto* table = lib.entry()();
    const TUNDELETE_EXPORT_TABLE& t = *table;
    // Each slot is read as a raw 32-bit value at index * 4 (UpdateSnapshot is slot 10, byte 40)
    // and must equal the declared member's function address.
    EXPECT_EQ(Ptr(table, shipped::kNewVolume), reinterpret_cast<const void*>(t.NewVolume));
    EXPECT_EQ(Ptr(table, shipped::kUpdateSnapshot),
              reinterpret_cast<const void*>(t.UpdateSnapshot));
    EXPECT_EQ(Ptr(table, shipped::kFreeSnapshot), reinterpret_cast<const void*>(t.FreeSnapshot));

    snaptest::TempTree tree;
    ASSERT_TRUE(tree.ok());
    // Sizes above 4 GiB fill the high half of ValidSize; an empty file has no stream.
    ASSERT_TRUE(tree.Dir("a"));
    ASSERT_TRUE(tree.Dir("a/b"));
    ASSERT_TRUE(tree.Dir("empty"));
    // 5000000000 is 1 * 2^32 + 705032704, so the high half of ValidSize holds 1. A reading of the
    // low half alone would give 705032704.
    ASSERT_TRUE(tree.File("a/b/big.bin", 5000000000LL));
    ASSERT_TRUE(tree.File("a/small.txt", 1234));
    ASSERT_TRUE(tree.File("a/zero", 0));
    ASSERT_TRUE(
        tree.File("Gr\xC3\xB6\xC3\x9F"
                  "e \xE6\x97\xA5.txt",
                  70000));
    // Folders and the empty file expect 0 bytes. The root itself is not listed, leaving 7 entries.
    const std::map<std::u16string, Seen> expected = {
        {u"a", {true, 0}},
        {u"a/b", {true, 0}},
        {u"a/b/big.bin", {false, 5000000000ULL}},
        {u"a/small.txt", {false, 1234}},
        {u"a/zero", {false, 0}},
        {u"empty", {true, 0}},
        {u"Gr\u00f6\u00dfe \u65e5.txt", {false, 70000}},
    };

    std::u16string root;
    snap::NameToUtf16(tree.path() + "/", root);
    undel::HVOLUME vol = t.NewVolume();
    ASSERT_NE(vol, nullptr);
    // OpenVolume and UpdateSnapshot report success as 1 here.
    ASSERT_EQ(t.OpenVolume(vol, root.c_str()), 1);
    undel::HSNAPSHOT snap = t.NewSnapshot(vol);
    ASSERT_NE(snap, nullptr);
    TFILE_RECORD* top = nullptr;
    EXPECT_EQ(t.UpdateSnapshot(snap, 1, &top, nullptr, nullptr, nullptr), 1);
    ASSERT_NE(top, nullptr);
    EXPECT_NE(U32(top, shipped::kIsDir), 0u);
    // The raw walk runs while the snapshot still exists, before the snapshot and then the volume
    // are freed.
    const std::map<std::u16string, Seen> seen = RawWalk(top);
    t.FreeSnapshot(snap);
    t.CloseVolume(vol);
    t.FreeVolume(vol);

    // Equal sizes, together with each expected path being found, mean the raw reading saw no extra
    // items.
    ASSERT_EQ(seen.size(), expected.size());
    for (const auto& [path, want] : expected) {
        const auto found = seen.find(path);
        ASSERT_NE(found, seen.end()) << snaptest::Utf8(path);
        EXPECT_EQ(found->second.isDir, want.isDir) << snaptest::Utf8(path);
        EXPECT_EQ(found->second.bytes, want.bytes) << snaptest::Utf8(path);
    }
}

}  // namespace
