// Files the program reads are refused, with a debug line, when they are larger than their
// purpose allows; the size is checked before anything is read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Text.h"
#include "image/FileBytes.h"
#include "lang/nLang3.h"
#include "platform/Files.h"
#include "platform/posix/Capture.h"
#include "toolkit/Graphics.h"

namespace orv::platform {
namespace {

// Gives each test its own empty folder under the system temp directory and deletes it with
// everything in it afterwards. The name joins the process id and a counter, so test processes
// running side by side and several Folders in one process never share a folder.
class Folder {
  public:
    Folder() {
        // Shared by every Folder in the process; the atomic increment gives each one its own
        // number even when tests run on several threads.
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("orvella-limits-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    // Uses the error_code overload so a failed removal is ignored instead of throwing out of a
    // destructor.
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A file of exactly size bytes: head, then zeros that take no disk space.
    std::u16string Sparse(const std::string& name, uint64_t size, std::string_view head = {}) {
        const std::string native = (path_ / name).string();
        {
            // The inner scope closes the stream, so the head is on disk before resize_file changes
            // the length.
            std::ofstream out(native, std::ios::binary | std::ios::trunc);
            out.write(head.data(), static_cast<std::streamsize>(head.size()));
        }
        // Grows the file with zeros up to size, or cuts it down if the head is longer. A file of
        // the same name is truncated first, so a reused name never keeps its old size.
        std::filesystem::resize_file(native, size);
        std::u16string path = Utf8ToUtf16(native);
        // The file functions under test are called with backslash paths, so the native separators
        // are turned around.
        for (auto& c : path) {
            if (c == u'/') c = u'\\';
        }
        return path;
    }

  private:
    std::filesystem::path path_;
};

// Bytes this process has read through read() and its kin so far.
uint64_t BytesReadByProcess() {
    // Reads the Linux per-process counter; rchar counts every byte passed through read-like calls.
    // It returns 0 when the file or the key is missing, which turns a difference of two calls into
    // 0.
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    return 0;
}

// Clearing captures before and after each test means the debug lines a test checks are only its
// own.
class FileLimits : public ::testing::Test {
  protected:
    void SetUp() override { posix::ClearCaptures(); }
    void TearDown() override { posix::ClearCaptures(); }
    Folder folder_;
};

// For each purpose, a file of exactly its limit is read whole without a line, and a file one byte
// larger is refused with one line.
TEST_F(FileLimits, AFileAtItsLimitIsReadAndOneByteMoreIsRefusedWithALine) {
    const struct {
        const char* purpose;
        uint64_t limit;
    } cases[] = {
        {"skin.ini", kMaxIniFileBytes},
        {"index.txt", kMaxIndexFileBytes},
        {"translation", kMaxTranslationFileBytes},
        {"picture", kMaxPictureFileBytes},
        {"any file", kMaxFileBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.purpose);
        // Both names are reused on every round; Sparse truncates, so the sizes of the previous
        // purpose do not carry over.
        const auto at = folder_.Sparse("at", c.limit, "head");
        const auto over = folder_.Sparse("over", c.limit + 1, "head");
        std::string bytes;
        // Clears the lines left by the previous round so that the emptiness check sees only this
        // read.
        posix::ClearCaptures();
        ASSERT_TRUE(Fs().ReadWholeFile(at, bytes, c.limit));
        EXPECT_EQ(bytes.size(), c.limit);
        EXPECT_EQ(bytes.substr(0, 4), "head");
        EXPECT_TRUE(posix::CapturedDebugLines().empty());

        // bytes still holds the whole file from the read above, so the empty check shows a refusal
        // clears the output.
        EXPECT_FALSE(Fs().ReadWholeFile(over, bytes, c.limit));
        EXPECT_TRUE(bytes.empty());
        const std::vector<std::u16string> lines = {u"Files: " + over + u" is larger than " +
                                                   ToDecimalUnsigned(c.limit) +
                                                   u" bytes, not read"};
        EXPECT_EQ(posix::CapturedDebugLines(), lines);
    }
}

// Called without a limit, ReadWholeFile applies kMaxFileBytes; the "old" content shows that the
// output is emptied on refusal too.
TEST_F(FileLimits, WithoutALimitOfItsOwnAFileGetsTheGeneralOne) {
    const auto over = folder_.Sparse("big.bin", kMaxFileBytes + 1);
    std::string bytes = "old";
    EXPECT_FALSE(Fs().ReadWholeFile(over, bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(posix::CapturedDebugLines().size(), 1u);
}

// The translation is 200 << 20 = 209,715,200 bytes. Staying under 1 MiB of reads shows the size
// was checked before reading, while the 5-byte index "a=b\r\n" still loads its one entry.
TEST_F(FileLimits, AHugeTranslationIsRefusedWithoutBeingRead) {
    const auto translation = folder_.Sparse("de-de.nlang3", uint64_t{200} << 20,
                                            "[MESSAGES]\r\nMESSAGES.MESSAGE_A=Eins\r\n");
    const auto index = folder_.Sparse("index.txt", 5, "a=b\r\n");
    lang::TLang lang;
    const uint64_t before = BytesReadByProcess();
    lang.Load_Translation(translation, index);
    const uint64_t read = BytesReadByProcess() - before;
    EXPECT_EQ(lang.Translation.Count(), 0u);
    EXPECT_EQ(lang.Index.Count(), 1u);
    EXPECT_LT(read, uint64_t{1} << 20) << "bytes read: " << read;
    const auto& lines = posix::CapturedDebugLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), u"Files: " + translation + u" is larger than " +
                                 ToDecimalUnsigned(kMaxTranslationFileBytes) + u" bytes, not read");
}

// Each file is judged only against its own limit: one byte over refuses that file and leaves the
// other loaded.
TEST_F(FileLimits, TranslationAndIndexKeepTheirOwnLimits) {
    const std::string head = "MESSAGES.MESSAGE_A=Eins\r\n";
    const struct {
        uint64_t translationSize;
        uint64_t indexSize;
        bool translationLoads;
        bool indexLoads;
    } cases[] = {
        {kMaxTranslationFileBytes, kMaxIndexFileBytes, true, true},
        {kMaxTranslationFileBytes + 1, kMaxIndexFileBytes, false, true},
        {kMaxTranslationFileBytes, kMaxIndexFileBytes + 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.translationSize);
        SCOPED_TRACE(c.indexSize);
        lang::TLang lang;
        // Both files are written anew for each case under the same names, holding the head
        // followed by zeros up to the size.
        lang.Load_Translation(folder_.Sparse("t.nlang3", c.translationSize, head),
                              folder_.Sparse("index.txt", c.indexSize, head));
        EXPECT_EQ(lang.Translation.Count() > 0, c.translationLoads);
        EXPECT_EQ(lang.Index.Count() > 0, c.indexLoads);
    }
}

// ReadFileBytes takes the limit from its caller: 1000 bytes pass at limit 1000 and are refused at
// 999 with the buffer emptied.
TEST_F(FileLimits, PicturesAreRefusedOverTheirLimitWithALine) {
    std::vector<uint8_t> bytes;
    const auto at = folder_.Sparse("at.png", 1000, "\x89PNG");
    EXPECT_TRUE(skin::ReadFileBytes(at, bytes, 1000));
    EXPECT_EQ(bytes.size(), 1000u);
    EXPECT_FALSE(skin::ReadFileBytes(at, bytes, 999));
    EXPECT_TRUE(bytes.empty());

    // Clears the lines of the two direct reads so that only the line from LoadFromPngFile, which
    // applies kMaxPictureFileBytes, is compared.
    posix::ClearCaptures();
    const auto huge = folder_.Sparse("huge.png", kMaxPictureFileBytes + 1, "\x89PNG");
    toolkit::TPicture picture;
    EXPECT_FALSE(picture.LoadFromPngFile(huge));
    const std::vector<std::u16string> lines = {u"Files: " + huge + u" is larger than " +
                                               ToDecimalUnsigned(kMaxPictureFileBytes) +
                                               u" bytes, not read"};
    EXPECT_EQ(posix::CapturedDebugLines(), lines);
}

}  // namespace
}  // namespace orv::platform
