// Win32 back-end. Folders are opened relative to their parent's handle and read 64 KiB of
// entries at a time through ntdll's directory queries; where those are missing, batch
// enumeration with FindFirstFileExW over "\\?\" paths reads the same. Either way folders deeper
// than MAX_PATH are read. A folder that is a junction, link or mount point is listed but not
// entered, a file link counts 0 bytes. Sizes are the logical sizes of the unnamed data streams.
#include <windows.h>
#include <winternl.h>

#include <atomic>
#include <cstddef>
#include <new>
#include <string>
#include <vector>

#include "Backend.h"
#include "ParallelWalker.h"

namespace snap {

uint64_t SystemMs() {
    return GetTickCount64();
}

namespace {

// No "insert a disk" boxes for drives without media while this thread walks; the thread's
// own mode comes back when the guard goes.
class QuietErrorMode {
  public:
    QuietErrorMode() { SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &old_); }
    ~QuietErrorMode() { SetThreadErrorMode(old_, nullptr); }
    QuietErrorMode(const QuietErrorMode&) = delete;
    QuietErrorMode& operator=(const QuietErrorMode&) = delete;

  private:
    DWORD old_ = 0;
};

// The longest path the wide file API takes, terminator included.
constexpr size_t kMaxWidePath = 32767;

const wchar_t* Wide(const char16_t* s) {
    return reinterpret_cast<const wchar_t*>(s);
}

undel::FILETIME64 Convert(const FILETIME& t) {
    return {t.dwLowDateTime, t.dwHighDateTime};
}

// "C:\" becomes "\\?\C:\", "\\server\share" becomes "\\?\UNC\server\share\"; relative paths
// and "." or ".." parts are resolved first, since the "\\?\" form takes names literally.
// Empty when the path cannot be made absolute.
std::wstring LongForm(std::u16string_view rootPath) {
    std::wstring path(rootPath.begin(), rootPath.end());
    for (wchar_t& c : path) {
        if (c == L'/') c = L'\\';
    }
    if (path.empty()) return {};
    std::wstring result;
    if (path.rfind(L"\\\\?\\", 0) == 0) {
        result = path;
    } else {
        const DWORD need = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
        if (need == 0) return {};
        std::wstring full(need, L'\0');
        const DWORD got = GetFullPathNameW(path.c_str(), need, full.data(), nullptr);
        if (got == 0 || got >= need) return {};
        full.resize(got);
        if (full.rfind(L"\\\\", 0) == 0) {
            result = L"\\\\?\\UNC\\" + full.substr(2);
        } else {
            result = L"\\\\?\\" + full;
        }
    }
    if (result.back() != L'\\') result.push_back(L'\\');
    return result;
}

// Hands one entry to the sink, skipping "." and ".."; false when the sink says stop. tag is the
// reparse tag where the attributes have the reparse bit.
bool ListOne(std::u16string_view name, uint32_t attr, uint32_t tag, uint64_t size,
             const undel::FILETIME64 (&times)[3], EntrySink& sink) {
    if (name == u"." || name == u"..") return true;
    Entry e;
    e.name = name;
    e.attr = attr;
    e.isDir = (attr & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool link = (attr & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && !HoldsOwnContent(tag);
    e.enter = e.isDir && !link;
    // A file link's size is its target's (under Wine): counting it would count twice.
    if (!e.isDir && !link) e.size = size;
    e.created = times[0];
    e.accessed = times[1];
    e.written = times[2];
    return sink.Add(e);
}

bool ListFound(const WIN32_FIND_DATAW& data, EntrySink& sink) {
    const undel::FILETIME64 times[3] = {Convert(data.ftCreationTime),
                                        Convert(data.ftLastAccessTime),
                                        Convert(data.ftLastWriteTime)};
    // With the reparse attribute, dwReserved0 holds the reparse tag.
    return ListOne(std::u16string_view(reinterpret_cast<const char16_t*>(data.cFileName)),
                   data.dwFileAttributes, data.dwReserved0,
                   (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow, times,
                   sink);
}

// The root's own attributes and times; a folder's attributes when they cannot be read.
void DescribeRoot(const std::wstring& path, Entry& info) {
    info.isDir = true;
    info.attr = FILE_ATTRIBUTE_DIRECTORY;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        info.attr = data.dwFileAttributes | FILE_ATTRIBUTE_DIRECTORY;
        info.created = Convert(data.ftCreationTime);
        info.accessed = Convert(data.ftLastAccessTime);
        info.written = Convert(data.ftLastWriteTime);
    }
}

// Whether a path of length chars (with its trailing backslash) can take one more name, its
// backslash, the "*" of a search and the terminator. Both listings refuse the same folders.
bool Fits(size_t length, std::u16string_view name) {
    return length + name.size() + 3 <= kMaxWidePath;
}

// ---- Listing through ntdll's directory queries ----

// One entry of the FileFullDirectoryInformation class. Where the attributes have the reparse
// bit, EaSize holds the reparse tag.
struct FullDirInfo {
    ULONG NextEntryOffset;
    ULONG FileIndex;
    LARGE_INTEGER CreationTime;
    LARGE_INTEGER LastAccessTime;
    LARGE_INTEGER LastWriteTime;
    LARGE_INTEGER ChangeTime;
    LARGE_INTEGER EndOfFile;
    LARGE_INTEGER AllocationSize;
    ULONG FileAttributes;
    ULONG FileNameLength;  // bytes
    ULONG EaSize;
    WCHAR FileName[1];
};
static_assert(offsetof(FullDirInfo, EndOfFile) == 40 && offsetof(FullDirInfo, FileName) == 68,
              "the layout the system writes, for 32 and 64 bits alike");

constexpr NTSTATUS kNoMoreFiles = static_cast<NTSTATUS>(0x80000006);
constexpr NTSTATUS kNoSuchFile = static_cast<NTSTATUS>(0xC000000F);
constexpr auto kFullDirectoryInformation = static_cast<FILE_INFORMATION_CLASS>(2);
constexpr ULONG kOpenOptions = 0x00000001 /* FILE_DIRECTORY_FILE */ |
                               0x00000020 /* FILE_SYNCHRONOUS_IO_NONALERT */ |
                               0x00004000 /* FILE_OPEN_FOR_BACKUP_INTENT */;
constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Entries read per call: a few hundred typical names.
constexpr ULONG kQueryBuffer = 64 * 1024;

struct DirectoryCalls {
    using OpenFile = NTSTATUS(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK,
                                      ULONG, ULONG);
    using QueryDirectoryFile = NTSTATUS(NTAPI*)(HANDLE, HANDLE, PIO_APC_ROUTINE, PVOID,
                                                PIO_STATUS_BLOCK, PVOID, ULONG,
                                                FILE_INFORMATION_CLASS, BOOLEAN, PUNICODE_STRING,
                                                BOOLEAN);
    OpenFile open = nullptr;
    QueryDirectoryFile query = nullptr;
};

std::atomic<bool> gUseDirectoryQueries{true};

// The calls when this system has them and they are wanted; null otherwise.
const DirectoryCalls* Directory() {
    static const DirectoryCalls calls = [] {
        DirectoryCalls c;
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        if (!ntdll) return c;
        c.open = reinterpret_cast<DirectoryCalls::OpenFile>(
            reinterpret_cast<void*>(GetProcAddress(ntdll, "NtOpenFile")));
        c.query = reinterpret_cast<DirectoryCalls::QueryDirectoryFile>(
            reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQueryDirectoryFile")));
        if (!c.open || !c.query) c = DirectoryCalls{};
        return c;
    }();
    if (!calls.open || !gUseDirectoryQueries.load()) return nullptr;
    return &calls;
}

// The root folder, opened for listing through its "\\?\" path.
HANDLE OpenRootFolder(const std::wstring& path) {
    return CreateFileW(path.c_str(), FILE_LIST_DIRECTORY, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The child folder name of parent, taken literally (case included) as the listing gave it.
HANDLE OpenChildFolder(const DirectoryCalls& nt, HANDLE parent, std::u16string_view name) {
    if (name.empty() || name.size() > 0x7FFF) return INVALID_HANDLE_VALUE;
    UNICODE_STRING text;
    text.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    text.MaximumLength = text.Length;
    text.Buffer = const_cast<PWSTR>(Wide(name.data()));
    OBJECT_ATTRIBUTES attributes{};
    attributes.Length = sizeof attributes;
    attributes.RootDirectory = parent;
    attributes.ObjectName = &text;
    IO_STATUS_BLOCK io{};
    HANDLE h = nullptr;
    const NTSTATUS status =
        nt.open(&h, FILE_LIST_DIRECTORY | SYNCHRONIZE, &attributes, &io, kShareAll, kOpenOptions);
    return status < 0 || !h ? INVALID_HANDLE_VALUE : h;
}

undel::FILETIME64 Convert(const LARGE_INTEGER& t) {
    return {t.LowPart, static_cast<uint32_t>(t.HighPart)};
}

// Reads one open folder a buffer of entries at a time.
class QueryReader {
  public:
    explicit QueryReader(const DirectoryCalls& nt) : nt_(nt), buffer_(kQueryBuffer / 8) {}

    // Reads the first entries of dir; false when it cannot be read (an empty folder can). The
    // handle stays the caller's.
    bool Start(HANDLE dir) {
        dir_ = dir;
        const NTSTATUS status = Fetch();
        if (status >= 0) return true;
        dir_ = nullptr;
        return status == kNoMoreFiles || status == kNoSuchFile;
    }

    // Hands every entry of the folder started last to the sink, until it says stop.
    void List(EntrySink& sink) {
        while (dir_) {
            const auto* base = reinterpret_cast<const unsigned char*>(buffer_.data());
            for (size_t at = 0; at < filled_;) {
                const auto* info = reinterpret_cast<const FullDirInfo*>(base + at);
                const undel::FILETIME64 times[3] = {Convert(info->CreationTime),
                                                    Convert(info->LastAccessTime),
                                                    Convert(info->LastWriteTime)};
                const std::u16string_view name(reinterpret_cast<const char16_t*>(info->FileName),
                                               info->FileNameLength / sizeof(char16_t));
                if (!ListOne(name, info->FileAttributes, info->EaSize,
                             static_cast<uint64_t>(info->EndOfFile.QuadPart), times, sink)) {
                    dir_ = nullptr;
                    return;
                }
                if (info->NextEntryOffset == 0) break;
                at += info->NextEntryOffset;
            }
            // Errors after the first entries end the listing, as they end a search.
            if (Fetch() < 0) dir_ = nullptr;
        }
    }

  private:
    NTSTATUS Fetch() {
        IO_STATUS_BLOCK io{};
        const NTSTATUS status =
            nt_.query(dir_, nullptr, nullptr, nullptr, &io, buffer_.data(), kQueryBuffer,
                      kFullDirectoryInformation, FALSE, nullptr, FALSE);
        filled_ = status >= 0 ? io.Information : 0;
        if (status >= 0 && filled_ == 0) return kNoMoreFiles;
        return status;
    }

    const DirectoryCalls& nt_;
    std::vector<uint64_t> buffer_;  // 8-byte aligned, as the entries need
    size_t filled_ = 0;
    HANDLE dir_ = nullptr;  // the folder being listed, null when done
};

// The single-threaded walk's back-end over the directory queries: the chain of open folders
// from the root to the current one, each child opened relative to its parent.
class QuerySource final : public FolderSource {
  public:
    QuerySource(std::wstring root, const DirectoryCalls& nt)
        : root_(std::move(root)), nt_(nt), reader_(nt) {}

    ~QuerySource() override {
        for (const Open& f : chain_) CloseHandle(f.handle);
    }

    bool OpenRoot(Entry& info) override {
        if (root_.empty() || !chain_.empty()) return false;
        if (!Push(OpenRootFolder(root_), root_.size())) return false;
        DescribeRoot(root_, info);
        return true;
    }

    bool Enter(std::u16string_view name) override {
        if (chain_.empty() || name.empty() || !Fits(chain_.back().length, name)) return false;
        return Push(OpenChildFolder(nt_, chain_.back().handle, name),
                    chain_.back().length + name.size() + 1);
    }

    void Leave() override {
        if (chain_.size() <= 1) return;
        CloseHandle(chain_.back().handle);
        chain_.pop_back();
    }

    void List(EntrySink& sink) override { reader_.List(sink); }

  private:
    struct Open {
        HANDLE handle;
        size_t length;  // of the folder's "\\?\" path with its trailing backslash
    };

    bool Push(HANDLE h, size_t length) {
        if (h == INVALID_HANDLE_VALUE) return false;
        try {
            chain_.push_back(Open{h, length});
        } catch (...) {
            CloseHandle(h);
            throw;
        }
        if (reader_.Start(h)) return true;
        CloseHandle(h);
        chain_.pop_back();
        return false;
    }

    std::wstring root_;
    const DirectoryCalls& nt_;
    QueryReader reader_;
    std::vector<Open> chain_;
    QuietErrorMode quiet_;  // for as long as the walk lasts
};

// The parallel walk's back-end over the directory queries. A cursor keeps the folders on the way
// to the one it listed last open: a thread's next folder is mostly below or beside it, and is
// opened relative to the deepest of them on its way.
class QueryCursor final : public FolderCursor {
  public:
    QueryCursor(const std::wstring& root, const DirectoryCalls& nt)
        : root_(root), nt_(nt), reader_(nt) {}

    ~QueryCursor() override { CloseBelow(0); }

    bool List(const std::vector<std::u16string_view>& path, const std::vector<uint64_t>&,
              EntrySink& sink) override {
        // Set on the thread that lists: cursors are made and dropped on the caller's thread.
        QuietErrorMode quiet;
        return ListPath(path, sink);
    }

  private:
    struct Open {
        HANDLE handle;
        size_t length;        // of the folder's "\\?\" path with its trailing backslash
        std::u16string name;  // empty for the root
    };

    bool ListPath(const std::vector<std::u16string_view>& path, EntrySink& sink) {
        if (chain_.empty()) {
            const HANDLE root = OpenRootFolder(root_);
            if (root == INVALID_HANDLE_VALUE) return false;
            try {
                chain_.push_back(Open{root, root_.size(), {}});
            } catch (...) {
                CloseHandle(root);
                throw;
            }
        }
        // chain_[k + 1] is the folder path[k] when the names agree that far.
        size_t keep = 0;
        while (keep < path.size() && keep + 1 < chain_.size() &&
               chain_[keep + 1].name == path[keep])
            ++keep;
        CloseBelow(keep + 1);
        for (size_t k = keep; k < path.size(); ++k) {
            const std::u16string_view name = path[k];
            const Open& parent = chain_.back();
            if (name.empty() || !Fits(parent.length, name)) return false;
            const HANDLE h = OpenChildFolder(nt_, parent.handle, name);
            if (h == INVALID_HANDLE_VALUE) return false;
            try {
                chain_.push_back(Open{h, parent.length + name.size() + 1, std::u16string(name)});
            } catch (...) {
                CloseHandle(h);
                throw;
            }
        }
        if (!reader_.Start(chain_.back().handle)) return false;
        reader_.List(sink);
        return true;
    }

    // Closes every folder of the chain from position at on.
    void CloseBelow(size_t at) {
        while (chain_.size() > at) {
            CloseHandle(chain_.back().handle);
            chain_.pop_back();
        }
    }

    const std::wstring& root_;
    const DirectoryCalls& nt_;
    QueryReader reader_;
    std::vector<Open> chain_;
};

// ---- Listing through the find calls ----

class FindSource final : public FolderSource {
  public:
    explicit FindSource(std::wstring root) : path_(std::move(root)) {}

    ~FindSource() override { CloseFind(); }

    bool OpenRoot(Entry& info) override {
        if (path_.empty() || rootOpened_) return false;
        if (!Open()) return false;
        rootOpened_ = true;
        DescribeRoot(path_, info);
        return true;
    }

    bool Enter(std::u16string_view name) override {
        if (!rootOpened_ || name.empty() || !Fits(path_.size(), name)) return false;
        const size_t before = path_.size();
        path_.append(Wide(name.data()), name.size());
        path_.push_back(L'\\');
        CloseFind();
        if (!Open()) {
            path_.resize(before);
            return false;
        }
        lengths_.push_back(before);
        return true;
    }

    void Leave() override {
        if (lengths_.empty()) return;
        CloseFind();
        path_.resize(lengths_.back());
        lengths_.pop_back();
    }

    void List(EntrySink& sink) override {
        if (!haveData_) return;
        do {
            if (!ListFound(data_, sink)) break;
        } while (find_ != INVALID_HANDLE_VALUE && FindNextFileW(find_, &data_));
        haveData_ = false;
        CloseFind();
    }

  private:
    // Starts the search of the current folder. An empty folder (a drive root has no "." entry)
    // opens with nothing to list.
    bool Open() {
        path_.push_back(L'*');
        find_ = FindFirstFileExW(path_.c_str(), FindExInfoBasic, &data_, FindExSearchNameMatch,
                                 nullptr, FIND_FIRST_EX_LARGE_FETCH);
        const DWORD error = find_ == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
        path_.pop_back();
        if (find_ != INVALID_HANDLE_VALUE) {
            haveData_ = true;
            return true;
        }
        haveData_ = false;
        return error == ERROR_FILE_NOT_FOUND;
    }

    void CloseFind() {
        if (find_ != INVALID_HANDLE_VALUE) {
            FindClose(find_);
            find_ = INVALID_HANDLE_VALUE;
        }
    }

    std::wstring path_;            // current folder with a trailing backslash
    std::vector<size_t> lengths_;  // path_ lengths of the folders entered so far
    HANDLE find_ = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW data_{};
    bool haveData_ = false;
    bool rootOpened_ = false;
    QuietErrorMode quiet_;  // for as long as the walk lasts
};

// Each cursor searches a folder by its whole "\\?\" path, so cursors need nothing from one
// another.
class FindCursor final : public FolderCursor {
  public:
    explicit FindCursor(const std::wstring& root) : root_(root) {}

    bool List(const std::vector<std::u16string_view>& path, const std::vector<uint64_t>&,
              EntrySink& sink) override {
        QuietErrorMode quiet;
        return ListPath(path, sink);
    }

  private:
    bool ListPath(const std::vector<std::u16string_view>& path, EntrySink& sink) {
        path_ = root_;
        for (std::u16string_view name : path) {
            if (name.empty() || !Fits(path_.size(), name)) return false;
            path_.append(Wide(name.data()), name.size());
            path_.push_back(L'\\');
        }
        path_.push_back(L'*');
        WIN32_FIND_DATAW data{};
        HANDLE find = FindFirstFileExW(path_.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                       nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
        try {
            do {
                if (!ListFound(data, sink)) break;
            } while (FindNextFileW(find, &data));
        } catch (...) {
            FindClose(find);
            throw;
        }
        FindClose(find);
        return true;
    }

    const std::wstring& root_;
    std::wstring path_;
};

std::unique_ptr<FolderSource> MakeSource(std::wstring root) {
    if (const DirectoryCalls* nt = Directory())
        return std::unique_ptr<FolderSource>(new (std::nothrow) QuerySource(std::move(root), *nt));
    return std::unique_ptr<FolderSource>(new (std::nothrow) FindSource(std::move(root)));
}

class Win32Lister final : public FolderLister {
  public:
    explicit Win32Lister(std::wstring root) : root_(std::move(root)), nt_(Directory()) {}

    bool OpenRoot(Entry& info) override {
        if (root_.empty() || opened_) return false;
        // The root is read as the single-threaded walk reads it, which also tells whether it
        // opens at all.
        const std::unique_ptr<FolderSource> probe = MakeSource(root_);
        if (!probe || !probe->OpenRoot(info)) return false;
        opened_ = true;
        return true;
    }

    std::unique_ptr<FolderCursor> NewCursor() override {
        if (!opened_) return nullptr;
        if (nt_) return std::unique_ptr<FolderCursor>(new (std::nothrow) QueryCursor(root_, *nt_));
        return std::unique_ptr<FolderCursor>(new (std::nothrow) FindCursor(root_));
    }

  private:
    std::wstring root_;
    const DirectoryCalls* nt_;
    bool opened_ = false;
};

}  // namespace

void UseDirectoryQueries(bool on) {
    gUseDirectoryQueries.store(on);
}

bool IsWalkableFolder(std::u16string_view rootPath) {
    const std::wstring path = LongForm(rootPath);
    if (path.empty()) return false;
    const DWORD attr = GetFileAttributesW(path.c_str());
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::unique_ptr<FolderSource> MakeFolderSource(std::u16string_view rootPath) {
    return MakeSource(LongForm(rootPath));
}

std::unique_ptr<FolderLister> MakeFolderLister(std::u16string_view rootPath) {
    return std::unique_ptr<FolderLister>(new (std::nothrow) Win32Lister(LongForm(rootPath)));
}

}  // namespace snap
