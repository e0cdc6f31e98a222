// The Win32 back-end and undelete.dll on a tree the test creates on drive C: through "\\?\"
// paths: Unicode names, a path longer than MAX_PATH, sizes above 4 GiB, a folder link; the
// parallel walk against the single-threaded one.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Backend.h"
#include "ParallelWalker.h"
#include "TreeCheck.h"
#include "Walker.h"
#include "analysis/UndelDLL.h"

namespace {

using undel::TFILE_RECORD;

// Copies each UTF-16 code unit unchanged; this is a plain widening, not a transcoding, and it
// works because wchar_t is 16 bits on Windows, so surrogate pairs pass through as two units.
std::wstring W(std::u16string_view s) {
    return std::wstring(s.begin(), s.end());
}
std::u16string U(std::wstring_view s) {
    return std::u16string(s.begin(), s.end());
}

// The name mixes Latin-1 letters, a dash, CJK characters and one code point above U+FFFF, which
// UTF-16 stores as a surrogate pair; the walk must keep all of them exactly.
const wchar_t kUnicodeName[] = L"Gr\u00f6\u00dfe \u2013 \u6587\u4ef6 \U0001F600.txt";
const wchar_t kUnicodeFolder[] = L"\u00fcn\u00efc\u00f6d\u00e9-ordner";

// Sets the size by moving the file pointer and calling SetEndOfFile, so no bytes are written; this
// is how the 5000000000-byte file is made without writing 5 GB of data. Returns false if the file
// cannot be opened or extended.
bool MakeFile(const std::wstring& path, uint64_t size) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(size);
    const bool ok = SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && SetEndOfFile(h);
    CloseHandle(h);
    return ok;
}

// Removes a tree given in "\\?\" form; links are removed, never followed.
void RemoveTree(const std::wstring& dir) {
    // Each entry is visited twice: the first time its children are listed and pushed, and the
    // second time, once every child pushed above it has been removed, the folder itself is
    // removed.
    std::vector<std::pair<std::wstring, bool>> stack{{dir, false}};  // path, children done
    while (!stack.empty()) {
        // Copied out, not taken by reference, because the emplace_back calls below can reallocate
        // the vector and would leave a reference dangling.
        auto [path, done] = stack.back();
        if (done) {
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            RemoveDirectoryW(path.c_str());
            stack.pop_back();
            continue;
        }
        // Set through stack.back() because path and done are copies; the flag ensures the next
        // time this entry reaches the top it is removed, not listed again.
        stack.back().second = true;
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((path + L"\\*").c_str(), &fd);
        // If the folder cannot be listed, its entry is already marked done, so the next pass just
        // tries to remove it.
        if (h == INVALID_HANDLE_VALUE) continue;
        do {
            const std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring child = path + L"\\" + name;
            // Only real folders are descended into. A folder that is a reparse point, such as the
            // link-to-root link, is removed with RemoveDirectoryW, which deletes the link itself
            // and leaves its target alone.
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                stack.emplace_back(child, false);
            } else if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveDirectoryW(child.c_str());
            } else {
                // Clearing attributes first lets a read-only file be deleted.
                SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(child.c_str());
            }
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
}

// C:\orvella-snapfix-<pid>\ with everything the tests look for.
class Fixture {
  public:
    Fixture() {
        // The process id keeps concurrent runs apart. long_ is the same path with the "\\?\"
        // prefix, so calls made through it are not limited to MAX_PATH.
        plain_ = L"C:\\orvella-snapfix-" + std::to_wstring(GetCurrentProcessId());
        long_ = L"\\\\?\\" + plain_;
        // Clears anything left behind by an earlier run that had the same process id before
        // building.
        RemoveTree(long_);
        ok_ = Build();
    }
    ~Fixture() { RemoveTree(long_); }

    bool ok() const { return ok_; }
    // As the engine passes a root: with a trailing backslash.
    std::u16string Root() const { return U(plain_ + L"\\"); }
    const std::wstring& LongPath() const { return long_; }
    uint64_t Bytes() const { return bytes_; }
    uint64_t Files() const { return files_; }
    size_t DeepChars() const { return deepChars_; }
    const std::u16string& DeepFile() const { return deepFile_; }
    bool HasLink() const { return hasLink_; }

  private:
    bool Dir(const std::wstring& rel) {
        return CreateDirectoryW((long_ + L"\\" + rel).c_str(), nullptr) != 0;
    }
    // Each file created adds to bytes_ and files_. Folders and the link are not counted, so the
    // totals are 6 files and 1234+0+1+5000000000+10+4242 = 5000005487 bytes, which
    // CheckFixtureTree compares with the walk's totals.
    bool File(const std::wstring& rel, uint64_t size) {
        if (!MakeFile(long_ + L"\\" + rel, size)) return false;
        bytes_ += size;
        ++files_;
        return true;
    }

    bool Build() {
        if (!CreateDirectoryW(long_.c_str(), nullptr)) return false;
        if (!File(kUnicodeName, 1234)) return false;
        if (!Dir(L"sizes") || !File(L"sizes\\zero", 0) || !File(L"sizes\\one", 1) ||
            !File(L"sizes\\over-4-gib", 5000000000ULL)) {
            return false;
        }
        if (!Dir(kUnicodeFolder) || !File(std::wstring(kUnicodeFolder) + L"\\\u65e5\u672c.txt", 10))
            return false;
        // 20 levels of 20 characters: the file's full path is well past MAX_PATH.
        std::wstring rel;
        std::u16string rel16;
        for (int i = 0; i < 20; ++i) {
            wchar_t name[32];
            // Each name is exactly 20 characters and fits the 32-character buffer with its
            // terminator.
            swprintf(name, 32, L"level-%02d-abcdefghijk", i);
            rel += (rel.empty() ? L"" : L"\\") + std::wstring(name);
            // The summary keys paths relative to the root with '/' separators, so a second copy of
            // the path is kept in that form.
            rel16 += (rel16.empty() ? u"" : u"/") + U(name);
            if (!Dir(rel)) return false;
        }
        if (!File(rel + L"\\bottom.txt", 4242)) return false;
        // The full length is the plain root, plus one backslash, plus the relative path, plus 11
        // for "\bottom.txt". The relative path is 20 names of 20 characters and 19 separators, 419
        // in all; with process id 1234 the total is 19+4+1+419+11 = 454, far past 260.
        deepChars_ = plain_.size() + 1 + rel.size() + 11;
        deepFile_ = rel16 + u"/bottom.txt";
        // A folder link back to the fixture itself, where the system makes one (Wine 8 answers
        // success without creating anything, so look).
        const std::wstring link = long_ + L"\\link-to-root";
        // The return value is ignored; the attribute check below decides whether a link exists.
        CreateSymbolicLinkW(link.c_str(), long_.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY);
        const DWORD attr = GetFileAttributesW(link.c_str());
        hasLink_ = attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_REPARSE_POINT);
        // A missing link does not fail the build; tests check the link only when HasLink() is
        // true.
        return true;
    }

    std::wstring plain_;
    std::wstring long_;
    bool ok_ = false;
    uint64_t bytes_ = 0;
    uint64_t files_ = 0;
    size_t deepChars_ = 0;
    std::u16string deepFile_;
    bool hasLink_ = false;
};

// Returns nullptr when the summary has no record at that relative path.
const TFILE_RECORD* Find(const snaptest::TreeSummary& s, const std::u16string& path) {
    auto it = s.byPath.find(path);
    return it == s.byPath.end() ? nullptr : it->second;
}

void CheckFixtureTree(const Fixture& f, const snaptest::TreeSummary& s) {
    ASSERT_TRUE(s.valid) << s.problem;
    EXPECT_EQ(s.bytes, f.Bytes());
    EXPECT_EQ(s.files, f.Files());
    const TFILE_RECORD* uni = Find(s, U(kUnicodeName));
    ASSERT_NE(uni, nullptr);
    EXPECT_EQ(snaptest::StreamBytes(uni), 1234u);
    // A nonzero high word shows the last-write time was filled in from the file, not left at zero.
    EXPECT_NE(uni->TimeLastWrite.dwHighDateTime, 0u);
    EXPECT_NE(Find(s, U(kUnicodeFolder) + u"/\u65e5\u672c.txt"), nullptr);
    EXPECT_EQ(snaptest::StreamBytes(Find(s, u"sizes/over-4-gib")), 5000000000ULL);
    const TFILE_RECORD* zero = Find(s, u"sizes/zero");
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(snaptest::StreamBytes(zero), 0u);
    // Checks the fixture itself, so a pass on the deep file really proves that a path longer than
    // MAX_PATH was walked.
    EXPECT_GT(f.DeepChars(), static_cast<size_t>(MAX_PATH));
    const TFILE_RECORD* deep = Find(s, f.DeepFile());
    ASSERT_NE(deep, nullptr) << "file at " << f.DeepChars() << " characters";
    EXPECT_EQ(snaptest::StreamBytes(deep), 4242u);
    if (f.HasLink()) {
        const TFILE_RECORD* link = Find(s, u"link-to-root");
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->IsDir, 1);
        // The link must be listed as a folder with the reparse flag and no children. Entering it
        // would walk the fixture again, without end, since it points back at the root.
        EXPECT_NE(link->Attr & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
        EXPECT_EQ(link->NumDirItems, 0);
    }
}

TEST(SnapshotWin32Walk, WalksUnicodeNamesLongPathsAndLargeSizes) {
    Fixture f;
    ASSERT_TRUE(f.ok());
    if (!f.HasLink()) std::printf("note: no folder link could be created in the fixture\n");
    // The root is accepted with backslashes or forward slashes; a file and a missing folder are
    // both rejected.
    EXPECT_TRUE(snap::IsWalkableFolder(f.Root()));
    EXPECT_FALSE(snap::IsWalkableFolder(f.Root() + u"sizes\\one"));
    EXPECT_FALSE(snap::IsWalkableFolder(f.Root() + u"missing\\"));
    std::u16string slashed = f.Root();
    for (char16_t& c : slashed) {
        if (c == u'\\') c = u'/';
    }
    EXPECT_TRUE(snap::IsWalkableFolder(slashed));

    snap::Arena arena;
    auto source = snap::MakeFolderSource(f.Root());
    ASSERT_NE(source, nullptr);
    snap::Pacer pacer(nullptr, nullptr);
    snap::Walker walker(arena, *source, pacer);
    // The single-threaded walk is the reference that each parallel run below is compared against,
    // total by total and record by record. FirstDifference returns "" when the two trees match.
    TFILE_RECORD* root = walker.Run(f.Root());
    EXPECT_TRUE(walker.RootOpened());
    EXPECT_TRUE(walker.Complete());
    EXPECT_EQ(walker.Stats().unreadable, 0u);
    CheckFixtureTree(f, snaptest::Summarize(root));

    // The parallel walk gives the same tree, entry by entry, with any number of threads.
    for (unsigned threads : {1u, 2u, 8u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        snap::Arena parArena;
        auto lister = snap::MakeFolderLister(f.Root());
        ASSERT_NE(lister, nullptr);
        snap::Pacer parPacer(nullptr, nullptr);
        snap::ParallelWalker par(parArena, *lister, parPacer, threads);
        TFILE_RECORD* parRoot = par.Run(f.Root());
        EXPECT_TRUE(par.RootOpened());
        EXPECT_TRUE(par.Complete());
        EXPECT_EQ(par.Stats().files, walker.Stats().files);
        EXPECT_EQ(par.Stats().folders, walker.Stats().folders);
        EXPECT_EQ(par.Stats().bytes, walker.Stats().bytes);
        EXPECT_EQ(snaptest::FirstDifference(root, parRoot), "");
    }
}

// The directory queries and the find calls list the same entries, on the fixture and on the
// whole of drive C: (folder links, system folders, the fixture's long paths), for both walks.
TEST(SnapshotWin32Walk, DirectoryQueriesListWhatTheFindCallsList) {
    Fixture f;
    ASSERT_TRUE(f.ok());
    struct Walked {
        snap::Arena arena;
        TFILE_RECORD* root = nullptr;
        snap::WalkStats stats;
        bool complete = false;
    };
    // Runs one walk using either directory queries or find calls. threads == 0 selects the
    // single-threaded Walker, and any other value selects a ParallelWalker with that many threads.
    // complete requires both that the root opened and that the walk finished.
    auto walk = [](const std::u16string& rootPath, bool queries, unsigned threads, Walked& w) {
        snap::UseDirectoryQueries(queries);
        snap::Pacer pacer(nullptr, nullptr);
        if (threads == 0) {
            auto source = snap::MakeFolderSource(rootPath);
            ASSERT_NE(source, nullptr);
            snap::Walker walker(w.arena, *source, pacer);
            w.root = walker.Run(rootPath);
            w.stats = walker.Stats();
            w.complete = walker.Complete() && walker.RootOpened();
        } else {
            auto lister = snap::MakeFolderLister(rootPath);
            ASSERT_NE(lister, nullptr);
            snap::ParallelWalker walker(w.arena, *lister, pacer, threads);
            w.root = walker.Run(rootPath);
            w.stats = walker.Stats();
            w.complete = walker.Complete() && walker.RootOpened();
        }
        // UseDirectoryQueries is a global switch, so it is set back to true after each walk so
        // that later walks start from the same setting.
        snap::UseDirectoryQueries(true);
    };
    for (const std::u16string& rootPath : {f.Root(), std::u16string(u"C:\\")}) {
        SCOPED_TRACE(snaptest::Utf8(rootPath));
        Walked found;
        // The reference walk uses the find calls and one thread. Both query walks must match it
        // exactly, including the count of unreadable entries.
        walk(rootPath, false, 0, found);
        ASSERT_TRUE(found.complete);
        for (unsigned threads : {0u, 2u}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            Walked queried;
            walk(rootPath, true, threads, queried);
            ASSERT_TRUE(queried.complete);
            EXPECT_EQ(queried.stats.files, found.stats.files);
            EXPECT_EQ(queried.stats.folders, found.stats.folders);
            EXPECT_EQ(queried.stats.bytes, found.stats.bytes);
            EXPECT_EQ(queried.stats.unreadable, found.stats.unreadable);
            EXPECT_EQ(snaptest::FirstDifference(found.root, queried.root), "");
        }
    }
}

// undelete.dll beside the test executable, as the program finds it beside itself.
class Dll {
  public:
    Dll() {
        wchar_t exe[MAX_PATH];
        // n is the length of the path GetModuleFileNameW wrote. Cutting the path at the last
        // backslash leaves the executable's folder.
        const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
        std::wstring folder(exe, n);
        folder.resize(folder.rfind(L'\\'));
        module_ = LoadLibraryW((folder + L"\\undelete.dll").c_str());
        if (!module_) return;
        entry_ = reinterpret_cast<undel::UndeleteDLLEntryW_t>(
            reinterpret_cast<void*>(GetProcAddress(module_, undel::kEntryName)));
        version_ = reinterpret_cast<undel::UndeleteDLLGetVersion_t>(
            reinterpret_cast<void*>(GetProcAddress(module_, undel::kVersionName)));
    }
    ~Dll() {
        if (module_) FreeLibrary(module_);
    }
    // Only the entry point is required; version() may still be null, and the test checks it
    // separately.
    bool ok() const { return entry_ != nullptr; }
    // Calls the library's entry point each time and uses the export table it returns.
    undel::TUNDELETE_EXPORT_TABLE& T() const { return *entry_(); }
    undel::UndeleteDLLGetVersion_t version() const { return version_; }

  private:
    HMODULE module_ = nullptr;
    undel::UndeleteDLLEntryW_t entry_ = nullptr;
    undel::UndeleteDLLGetVersion_t version_ = nullptr;
};

struct Log {
    std::vector<std::pair<int32_t, int32_t>> calls;
};

// Records each (command, progress) pair in the Log passed as user data. It answers 0 to the poll
// command and 1 to every other command.
undel::BOOL32 UNDEL_STDCALL Callback(int32_t cmd, const char16_t*, int32_t progress, void* ud) {
    static_cast<Log*>(ud)->calls.emplace_back(cmd, progress);
    return cmd == undel::kCmdPoll ? 0 : 1;
}

// One analysis through the library; the snapshot (and so every record the summary points to)
// lives as long as the analysis.
class Analysis {
  public:
    // Each step runs only if the previous one succeeded. An early return leaves the later handles
    // null and the flags 0, and the destructor relies on that to release only what was made.
    Analysis(const Dll& dll, const std::u16string& root) : dll_(dll) {
        vol_ = dll.T().NewVolume();
        if (!vol_) return;
        opened = dll.T().OpenVolume(vol_, root.c_str());
        if (!opened) return;
        snap_ = dll.T().NewSnapshot(vol_);
        if (!snap_) return;
        TFILE_RECORD* tree = nullptr;
        updated = dll.T().UpdateSnapshot(snap_, 1, &tree, Callback, &log, nullptr);
        // The summary points into the snapshot's records, so it is taken here and stays valid only
        // until the destructor frees the snapshot.
        summary = snaptest::Summarize(tree);
    }
    // Releases in the reverse order of creation; the volume is closed only if it was opened.
    ~Analysis() {
        if (snap_) dll_.T().FreeSnapshot(snap_);
        if (vol_ && opened) dll_.T().CloseVolume(vol_);
        if (vol_) dll_.T().FreeVolume(vol_);
    }
    // Copying is deleted because two copies would free the same snapshot and volume twice.
    Analysis(const Analysis&) = delete;
    Analysis& operator=(const Analysis&) = delete;

    undel::BOOL32 opened = 0;
    undel::BOOL32 updated = 0;
    snaptest::TreeSummary summary;
    Log log;

  private:
    // Held by reference: the Dll must outlive the Analysis. The tests ensure this by declaring the
    // Dll first, so it is destroyed last.
    const Dll& dll_;
    undel::HVOLUME vol_ = nullptr;
    undel::HSNAPSHOT snap_ = nullptr;
};

TEST(SnapshotWin32Dll, LoadsBesideTheProgramAndDeliversTheFixtureTree) {
    Dll dll;
    ASSERT_TRUE(dll.ok()) << "LoadLibraryW/GetProcAddress failed: " << GetLastError();
    ASSERT_NE(dll.version(), nullptr);
    EXPECT_EQ(dll.version()(), 0x00010000u);
    Fixture f;
    ASSERT_TRUE(f.ok());
    Analysis a(dll, f.Root());
    ASSERT_EQ(a.opened, 1);
    EXPECT_EQ(a.updated, 1);
    CheckFixtureTree(f, a.summary);
    ASSERT_FALSE(a.log.calls.empty());
    // The last callback must be the progress command carrying the end value.
    EXPECT_EQ(a.log.calls.back(), std::make_pair(undel::kCmdProgress, undel::kProgressEnd));
}

TEST(SnapshotWin32Dll, WalksTheDriveRootAndRefusesMissingFolders) {
    Dll dll;
    ASSERT_TRUE(dll.ok());
    Fixture f;
    ASSERT_TRUE(f.ok());
    Analysis a(dll, u"C:\\");
    ASSERT_EQ(a.opened, 1);
    ASSERT_TRUE(a.summary.valid) << a.summary.problem;
    EXPECT_GT(a.summary.files, 100u);
    // Drive C: holds folder links (junctions on Windows; under Wine the user folders are Unix
    // links): every one is listed and none is entered.
    int links = 0;
    for (const auto& [path, rec] : a.summary.byPath) {
        if (rec->IsDir && (rec->Attr & FILE_ATTRIBUTE_REPARSE_POINT)) {
            ++links;
            EXPECT_EQ(rec->NumDirItems, 0) << snaptest::Utf8(path);
        }
    }
    EXPECT_GT(links, 0);
    // The fixture is found below the root, under its own name.
    const std::u16string fixtureName = f.Root().substr(3, f.Root().size() - 4);
    EXPECT_NE(a.summary.byPath.count(fixtureName + u"/sizes/over-4-gib"), 0u);
    // Progress values must never go down, and the last one must be the end value.
    int32_t last = -1;
    for (auto [cmd, value] : a.log.calls) {
        ASSERT_TRUE(cmd == undel::kCmdPoll || cmd == undel::kCmdProgress);
        if (cmd == undel::kCmdProgress) {
            EXPECT_GE(value, last);
            last = value;
        }
    }
    EXPECT_EQ(last, undel::kProgressEnd);

    undel::HVOLUME vol = dll.T().NewVolume();
    ASSERT_NE(vol, nullptr);
    const std::u16string missing = f.Root() + u"no-such-folder\\";
    EXPECT_EQ(dll.T().OpenVolume(vol, missing.c_str()), 0);
    EXPECT_EQ(dll.T().OpenVolume(vol, u"Q:\\"), 0);  // no such drive in the prefix
    // The volume was never opened successfully, so no snapshot can be made from it.
    EXPECT_EQ(dll.T().NewSnapshot(vol), nullptr);
    dll.T().FreeVolume(vol);
}

}  // namespace
