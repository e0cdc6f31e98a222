#pragma once
// An NTFS volume made on the fly: a boot sector, and a file table whose records a subclass
// writes when they are read. Nothing but the table is ever stored, so a volume of ten million
// files costs no memory. 512-byte sectors, 4 KiB clusters, 1 KiB records; the table starts at
// cluster 4 and lies in one run.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "ntfs/ByteSource.h"

namespace ntfstest {

// Writes one file record attribute by attribute; Finish adds the end marker and the update
// sequence. Values are little-endian, as on disk.
class RecordWriter {
  public:
    static constexpr size_t kSize = 1024;

    explicit RecordWriter(unsigned char* rec) : r_(rec) {}

    // flags: 1 in use, 2 folder. base: the base record reference of an extension record.
    void Begin(uint16_t flags, uint16_t seq = 1, uint64_t base = 0) {
        std::memset(r_, 0, kSize);
        std::memcpy(r_, "FILE", 4);
        Put16(4, 0x30);  // update sequence array
        Put16(6, 3);
        Put16(0x10, seq);
        Put16(0x12, 1);
        Put16(0x14, 0x38);  // first attribute
        Put16(0x16, flags);
        Put32(0x1C, kSize);
        Put64(0x20, base);
        off_ = 0x38;
    }
    void StandardInfo(uint32_t attr, uint64_t time = 0x01D9000000000000ull) {
        unsigned char* v = Resident(0x10, {}, 0x48);
        for (int k = 0; k < 4; ++k) PutAt(v + 8 * k, time, 8);
        PutAt(v + 0x20, attr, 4);
    }
    // Win32 name space (1) unless told; parent is a record number, or a full reference.
    void Name(uint64_t parent, std::u16string_view name, uint8_t space = 1) {
        unsigned char* v = Resident(0x30, {}, 0x42 + 2 * name.size());
        PutAt(v, parent, 8);
        v[0x40] = static_cast<unsigned char>(name.size());
        v[0x41] = space;
        for (size_t k = 0; k < name.size(); ++k) PutAt(v + 0x42 + 2 * k, name[k], 2);
    }
    void ResidentData(std::u16string_view name, uint32_t size) { Resident(0x80, name, size); }
    // An attribute list in the record naming the given record references.
    void AttributeList(const std::vector<uint64_t>& refs) {
        unsigned char* v = Resident(0x20, {}, 0x20 * refs.size());
        for (size_t k = 0; k < refs.size(); ++k) {
            unsigned char* e = v + 0x20 * k;
            PutAt(e, 0x80, 4);
            PutAt(e + 4, 0x20, 2);
            e[7] = 0x1A;
            PutAt(e + 0x10, refs[k], 8);
        }
    }
    // runs: a mapping pairs list without its terminator (an empty list has no clusters).
    void NonResidentData(std::u16string_view name, uint64_t dataSize,
                         const std::vector<unsigned char>& runs = {}, uint64_t startVcn = 0,
                         uint16_t flags = 0) {
        const size_t nameOff = 0x40;
        const size_t runsOff = Align8(nameOff + 2 * name.size());
        const size_t len = Align8(runsOff + runs.size() + 1);
        unsigned char* a = r_ + off_;
        PutAt(a, 0x80, 4);
        PutAt(a + 4, len, 4);
        a[8] = 1;
        a[9] = static_cast<unsigned char>(name.size());
        PutAt(a + 0x0A, nameOff, 2);
        PutAt(a + 0x0C, flags, 2);
        PutAt(a + 0x10, startVcn, 8);
        PutAt(a + 0x20, runsOff, 2);
        const uint64_t alloc = (dataSize + 4095) / 4096 * 4096;
        PutAt(a + 0x28, alloc, 8);
        PutAt(a + 0x30, dataSize, 8);
        PutAt(a + 0x38, dataSize, 8);
        for (size_t k = 0; k < name.size(); ++k) PutAt(a + nameOff + 2 * k, name[k], 2);
        if (!runs.empty()) std::memcpy(a + runsOff, runs.data(), runs.size());
        off_ += len;
    }
    void Finish(uint16_t usn = 7) {
        Put32(off_, 0xFFFFFFFFu);
        Put32(0x18, static_cast<uint32_t>(off_ + 8));
        Put16(0x30, usn);
        for (size_t i = 1; i <= 2; ++i) {
            unsigned char* tail = r_ + i * 512 - 2;
            r_[0x30 + 2 * i] = tail[0];
            r_[0x31 + 2 * i] = tail[1];
            PutAt(tail, usn, 2);
        }
    }
    // True while another attribute of the given size still fits.
    bool Fits(size_t bytes) const { return off_ + bytes + 8 <= kSize; }

    // A mapping pair: length clusters at lcn relative to the previous run (sparse without one).
    static void Run(std::vector<unsigned char>& out, uint64_t length, int64_t delta,
                    bool sparse = false) {
        out.push_back(sparse ? 0x08 : 0x88);
        for (int k = 0; k < 8; ++k) out.push_back(static_cast<unsigned char>(length >> (8 * k)));
        if (!sparse) {
            for (int k = 0; k < 8; ++k)
                out.push_back(static_cast<unsigned char>(static_cast<uint64_t>(delta) >> (8 * k)));
        }
    }

  private:
    static size_t Align8(size_t n) { return (n + 7) & ~size_t{7}; }
    static void PutAt(unsigned char* p, uint64_t v, int n) {
        for (int k = 0; k < n; ++k) p[k] = static_cast<unsigned char>(v >> (8 * k));
    }
    void Put16(size_t at, uint16_t v) { PutAt(r_ + at, v, 2); }
    void Put32(size_t at, uint32_t v) { PutAt(r_ + at, v, 4); }
    void Put64(size_t at, uint64_t v) { PutAt(r_ + at, v, 8); }
    unsigned char* Resident(uint32_t type, std::u16string_view name, size_t valueLength) {
        const size_t nameOff = 0x18;
        const size_t valueOff = Align8(nameOff + 2 * name.size());
        const size_t len = Align8(valueOff + valueLength);
        unsigned char* a = r_ + off_;
        PutAt(a, type, 4);
        PutAt(a + 4, len, 4);
        a[9] = static_cast<unsigned char>(name.size());
        PutAt(a + 0x0A, nameOff, 2);
        PutAt(a + 0x10, valueLength, 4);
        PutAt(a + 0x14, valueOff, 2);
        for (size_t k = 0; k < name.size(); ++k) PutAt(a + nameOff + 2 * k, name[k], 2);
        off_ += len;
        return a + valueOff;
    }

    unsigned char* r_;
    size_t off_ = 0x38;
};

class SyntheticVolume : public snap::ntfs::ByteSource {
  public:
    static constexpr uint64_t kCluster = 4096;
    static constexpr uint64_t kTableCluster = 4;

    // records: size of the table; dataClusters: clusters after it that runs may point to.
    SyntheticVolume(uint64_t records, uint64_t dataClusters)
        : records_(records),
          tableClusters_((records * RecordWriter::kSize + kCluster - 1) / kCluster),
          clusters_(kTableCluster + tableClusters_ + dataClusters) {}

    uint64_t Size() const override { return clusters_ * kCluster; }
    uint64_t Records() const { return records_; }
    // The first cluster after the table.
    uint64_t DataCluster() const { return kTableCluster + tableClusters_; }

    bool ReadAt(uint64_t offset, void* buffer, size_t n) override {
        if (offset > Size() || n > Size() - offset) return false;
        auto* out = static_cast<unsigned char*>(buffer);
        std::memset(out, 0, n);
        if (offset < 512) {
            unsigned char boot[512];
            Boot(boot);
            const size_t take = std::min<uint64_t>(512 - offset, n);
            std::memcpy(out, boot + offset, take);
        }
        const uint64_t tableStart = kTableCluster * kCluster;
        const uint64_t tableEnd = tableStart + records_ * RecordWriter::kSize;
        const uint64_t from = std::max(offset, tableStart);
        const uint64_t to = std::min(offset + n, tableEnd);
        unsigned char rec[RecordWriter::kSize];
        for (uint64_t at = from; at < to;) {
            const uint64_t recno = (at - tableStart) / RecordWriter::kSize;
            const uint64_t recStart = tableStart + recno * RecordWriter::kSize;
            const uint64_t end = std::min(recStart + RecordWriter::kSize, to);
            const bool whole = at == recStart && end == recStart + RecordWriter::kSize;
            unsigned char* dst = whole ? out + (at - offset) : rec;
            RecordWriter w(dst);
            if (recno == 0) {
                Table(w);
            } else if (!Make(recno, w)) {
                std::memset(dst, 0, RecordWriter::kSize);  // never used
            }
            if (!whole) std::memcpy(out + (at - offset), rec + (at - recStart), end - at);
            at = end;
        }
        return true;
    }

  protected:
    // Writes record recno (1 and up); false leaves it never used.
    virtual bool Make(uint64_t recno, RecordWriter& w) = 0;

  private:
    void Boot(unsigned char* b) const {
        std::memset(b, 0, 512);
        std::memcpy(b + 3, "NTFS    ", 8);
        b[0x0B] = 0;  // 512-byte sectors
        b[0x0C] = 2;
        b[0x0D] = 8;  // sectors per cluster
        const uint64_t sectors = clusters_ * 8;
        for (int k = 0; k < 8; ++k) b[0x28 + k] = static_cast<unsigned char>(sectors >> (8 * k));
        b[0x30] = static_cast<unsigned char>(kTableCluster);
        b[0x40] = 0xF6;  // records of 2^10 bytes
    }
    void Table(RecordWriter& w) const {
        w.Begin(1);
        w.StandardInfo(0x06);
        w.Name(5, u"$MFT");
        std::vector<unsigned char> runs;
        RecordWriter::Run(runs, tableClusters_, static_cast<int64_t>(kTableCluster));
        w.NonResidentData(u"", records_ * RecordWriter::kSize, runs);
        w.Finish();
    }

    uint64_t records_;
    uint64_t tableClusters_;
    uint64_t clusters_;
};

// The benchmark's volume: files spread over folders ten wide below a hundred top folders, names
// of 20 to 30 characters (every seventh with letters beyond ASCII), sizes from a hash.
class GeneratedVolume final : public SyntheticVolume {
  public:
    static constexpr uint64_t kFirst = 16;  // records before this one are the system's

    GeneratedVolume(uint32_t files, uint32_t folders)
        : SyntheticVolume(kFirst + folders + files, 0), files_(files), folders_(folders) {}

    static uint64_t Hash(uint64_t x) {
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        x ^= x >> 33;
        x *= 0xc4ceb9fe1a85ec53ull;
        return x ^ (x >> 33);
    }
    // Bytes of file j (0 for about one file in 64).
    static uint64_t FileSize(uint64_t j) {
        const uint64_t h = Hash(j * 2 + 1);
        return (h & 63) == 0 ? 0 : h % 3000000;
    }
    // What the reader must find: files (the table's own file included) and their bytes.
    uint64_t ExpectedFiles() const { return files_ + 1ull; }
    uint64_t ExpectedBytes() const {
        uint64_t sum = Records() * RecordWriter::kSize;
        for (uint64_t j = 0; j < files_; ++j) sum += FileSize(j);
        return sum;
    }
    uint64_t ExpectedFolders() const { return folders_ + 1ull; }  // the root included

  protected:
    bool Make(uint64_t recno, RecordWriter& w) override {
        if (recno == 5) {
            w.Begin(3);
            w.StandardInfo(0x06);
            w.Name(5, u".");
            w.Finish();
            return true;
        }
        if (recno < kFirst) return false;
        const uint64_t i = recno - kFirst;
        char16_t name[32];
        if (i < folders_) {
            const int64_t p = ParentFolder(i);
            w.Begin(3);
            w.StandardInfo(0);
            w.Name(p < 0 ? 5 : kFirst + static_cast<uint64_t>(p), FolderName(i, name));
            w.Finish();
            return true;
        }
        const uint64_t j = i - folders_;
        w.Begin(1);
        w.StandardInfo(0x20);
        w.Name(kFirst + j % folders_, FileName(j, name));
        w.NonResidentData(u"", FileSize(j));
        w.Finish();
        return true;
    }

  public:
    // The name of folder i or file j; out holds at least 32 characters.
    static std::u16string_view FolderName(uint64_t i, char16_t* out) {
        return MakeName(u"Ordner ", i, out, u".dat");
    }
    // Every tenth file is a ".txt", so an extension filter can pick a tenth of them.
    static std::u16string_view FileName(uint64_t j, char16_t* out) {
        return MakeName(u"Datei ", j, out, j % 10 == 3 ? u".txt" : u".dat");
    }
    uint32_t Files() const { return files_; }
    uint32_t Folders() const { return folders_; }
    // Folder i's parent folder, -1 for the root.
    static int64_t ParentFolder(uint64_t i) {
        return i < 100 ? -1 : static_cast<int64_t>((i - 100) / 10);
    }

  private:
    // prefix, a word, the number, an extension: 20 to 30 characters, unique per number.
    static std::u16string_view MakeName(std::u16string_view prefix, uint64_t n, char16_t* out,
                                        const char16_t* ext) {
        static const char16_t* const kWords[] = {u"Bericht", u"Übersicht", u"photo",  u"résumé",
                                                 u"notes",   u"日本語",    u"Archiv", u"data"};
        const uint64_t h = Hash(n);
        const size_t want = 20 + h % 11;
        size_t len = 0;
        for (char16_t c : prefix) out[len++] = c;
        // Every seventh name carries letters beyond ASCII.
        const char16_t* word = kWords[(n % 7 == 0) ? 1 + 4 * ((h >> 8) & 1) : (h >> 8) % 8];
        while (*word) out[len++] = *word++;
        out[len++] = u' ';
        char16_t digits[20];
        size_t d = 0;
        for (uint64_t v = n; d == 0 || v; v /= 10)
            digits[d++] = static_cast<char16_t>(u'0' + v % 10);
        while (d) out[len++] = digits[--d];
        while (len + 4 < want) out[len++] = u'_';
        while (*ext && len < 31) out[len++] = *ext++;
        return std::u16string_view(out, len);
    }

    uint32_t files_;
    uint32_t folders_;
};

}  // namespace ntfstest
