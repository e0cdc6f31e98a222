// POSIX back-end: getdents64 for the names, statx per entry for type, size and times. Folders
// are opened relative to their parent (openat), so path length never matters; symbolic links
// are listed as files of size 0 and never followed; folders on another file system are
// listed but not entered.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "Backend.h"
#include "NameCodec.h"
#include "ParallelWalker.h"

namespace snap {

uint64_t SystemMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

namespace {

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Folder descriptors kept open along the current chain; deeper trees reopen ancestors on the
// way back instead of running out of descriptors.
constexpr size_t kMaxOpenLevels = 64;
constexpr size_t kListBuffer = 64 * 1024;
constexpr uint32_t kStatMask =
    STATX_TYPE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_BTIME | STATX_INO;

std::string RootBytes(std::u16string_view rootPath) {
    std::u16string slashed(rootPath);
    for (char16_t& c : slashed) {
        if (c == u'\\') c = u'/';
    }
    std::string bytes;
    NameFromUtf16(slashed, bytes);
    return bytes;
}

undel::FILETIME64 ToFileTime(const struct statx_timestamp& t, bool present) {
    // 100-ns units since 1601; times before that are left at 0.
    constexpr int64_t kEpochDelta = 11644473600LL;
    undel::FILETIME64 ft{};
    if (!present || t.tv_sec < -kEpochDelta) return ft;
    const uint64_t v =
        static_cast<uint64_t>(t.tv_sec + kEpochDelta) * 10000000ULL + t.tv_nsec / 100;
    ft.dwLowDateTime = static_cast<uint32_t>(v);
    ft.dwHighDateTime = static_cast<uint32_t>(v >> 32);
    return ft;
}

void FillTimes(const struct statx& sx, Entry& e) {
    e.created = ToFileTime(sx.stx_btime, (sx.stx_mask & STATX_BTIME) != 0);
    e.accessed = ToFileTime(sx.stx_atime, (sx.stx_mask & STATX_ATIME) != 0);
    e.written = ToFileTime(sx.stx_mtime, (sx.stx_mask & STATX_MTIME) != 0);
}

// Describes the entry nm of dirFd into e (its name kept in nameBuf); false when it vanished in
// between. Folders on another device than the root's are listed but not entered. With
// byTypeOnly, an entry listed as a folder is taken as one to enter without looking it up (ino
// is its listed inode): whoever opens it describes it then.
bool DescribeEntry(int dirFd, const char* nm, unsigned char dtype, uint64_t ino, bool byTypeOnly,
                   uint32_t devMajor, uint32_t devMinor, std::u16string& nameBuf, Entry& e) {
    nameBuf.clear();
    NameToUtf16(nm, nameBuf);
    e = Entry{};
    e.name = nameBuf;
    if (byTypeOnly && dtype == DT_DIR) {
        e.isDir = true;
        e.enter = true;
        e.attr = kAttrDirectory;
        e.id = ino;
        return true;
    }
    struct statx sx {};
    const int rc = ::statx(dirFd, nm, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC,
                           kStatMask, &sx);
    if (rc != 0) {
        if (errno == ENOENT) return false;
        // Known only by its listed type: no size, no times.
        e.isDir = dtype == DT_DIR;
        e.attr = e.isDir ? (kAttrDirectory | kAttrReparsePoint) : kAttrNormal;
        return true;
    }
    FillTimes(sx, e);
    if (S_ISDIR(sx.stx_mode)) {
        e.isDir = true;
        e.attr = kAttrDirectory;
        e.id = sx.stx_ino;
        if (sx.stx_dev_major != devMajor || sx.stx_dev_minor != devMinor) {
            e.attr |= kAttrReparsePoint;  // a mount point: another file system
        } else {
            e.enter = true;
        }
    } else if (S_ISLNK(sx.stx_mode)) {
        e.attr = kAttrReparsePoint;
    } else {
        e.attr = kAttrNormal;
        if (S_ISREG(sx.stx_mode)) e.size = sx.stx_size;
    }
    return true;
}

// The mount points a mountinfo text names: the fifth field of each line, octal escapes undone.
std::vector<std::string> MountPoints(std::string_view text) {
    std::vector<std::string> points;
    while (!text.empty()) {
        const size_t eol = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, eol);
        text.remove_prefix(std::min(eol + 1, text.size()));
        for (int field = 0; field < 4 && !line.empty(); ++field) {
            const size_t space = line.find(' ');
            line.remove_prefix(space == std::string_view::npos ? line.size() : space + 1);
        }
        line = line.substr(0, line.find(' '));
        if (line.empty()) continue;
        std::string point;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 3 < line.size() && line[i + 1] >= '0' &&
                line[i + 1] <= '3' && line[i + 2] >= '0' && line[i + 2] <= '7' &&
                line[i + 3] >= '0' && line[i + 3] <= '7') {
                point.push_back(static_cast<char>((line[i + 1] - '0') * 64 +
                                                  (line[i + 2] - '0') * 8 + (line[i + 3] - '0')));
                i += 3;
            } else {
                point.push_back(line[i]);
            }
        }
        points.push_back(std::move(point));
    }
    return points;
}

// Inodes of the folders below root (a resolved path) on the given file system that hold a mount
// point; false when the mounts cannot be read. Mounts elsewhere are not looked at, so a walk
// never waits on a file system it does not walk.
bool FoldersHoldingMounts(const std::string& root, uint32_t devMajor, uint32_t devMinor,
                          std::unordered_set<uint64_t>& inos) {
    const std::string below = root == "/" ? root : root + "/";
    const int fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string text;
    char chunk[16384];
    ssize_t n;
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<size_t>(n));
    ::close(fd);
    if (n < 0 || text.empty()) return false;
    for (const std::string& point : MountPoints(text)) {
        if (point.size() <= below.size() || point.compare(0, below.size(), below) != 0) continue;
        const size_t slash = point.rfind('/');
        const std::string parent = slash == 0 ? std::string("/") : point.substr(0, slash);
        struct statx sx {};
        if (::statx(AT_FDCWD, parent.c_str(),
                    AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC, STATX_INO,
                    &sx) == 0 &&
            sx.stx_dev_major == devMajor && sx.stx_dev_minor == devMinor)
            inos.insert(sx.stx_ino);
    }
    return true;
}

// Where a folder may hold a mount point, shared by a walk's cursors.
struct MountMap {
    bool known = false;
    std::unordered_set<uint64_t> parents;  // inodes of folders that hold one
    bool MayHoldMount(uint64_t ino) const { return !known || parents.count(ino) != 0; }
};

class PosixSource final : public FolderSource {
  public:
    explicit PosixSource(std::string root) : root_(std::move(root)) {}

    ~PosixSource() override {
        for (const Level& l : levels_) {
            if (l.fd >= 0) ::close(l.fd);
        }
    }

    bool OpenRoot(Entry& info) override {
        if (root_.empty() || !levels_.empty()) return false;
        const int fd = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        struct statx sx {};
        if (::statx(fd, "", AT_EMPTY_PATH, kStatMask | STATX_INO, &sx) != 0) {
            ::close(fd);
            return false;
        }
        devMajor_ = sx.stx_dev_major;
        devMinor_ = sx.stx_dev_minor;
        levels_.push_back(Level{fd, sx.stx_ino, {}});
        chain_.insert(sx.stx_ino);
        ++openCount_;
        info.isDir = true;
        info.attr = kAttrDirectory;
        FillTimes(sx, info);
        return true;
    }

    bool Enter(std::u16string_view name) override {
        if (levels_.empty() || levels_.back().fd < 0) return false;
        std::string bytes;
        NameFromUtf16(name, bytes);
        const int fd = ::openat(levels_.back().fd, bytes.c_str(), kDirFlags);
        if (fd < 0) return false;
        uint64_t ino = 0;
        // A folder swapped for a mount or an ancestor since it was listed is not entered.
        if (!OnRootDevice(fd, ino) || chain_.count(ino) != 0) {
            ::close(fd);
            return false;
        }
        levels_.push_back(Level{fd, ino, std::move(bytes)});
        chain_.insert(ino);
        ++openCount_;
        CloseOldest();
        return true;
    }

    void Leave() override {
        if (levels_.size() < 2) return;
        Level child = std::move(levels_.back());
        levels_.pop_back();
        chain_.erase(child.ino);
        const size_t parentIndex = levels_.size() - 1;
        Level& parent = levels_[parentIndex];
        if (parent.fd < 0 && parentIndex < closedUpTo_) {
            parent.fd = Reopen(parentIndex, child.fd);
            if (parent.fd >= 0) ++openCount_;
            closedUpTo_ = parentIndex;
        }
        if (child.fd >= 0) {
            ::close(child.fd);
            --openCount_;
        }
    }

    void List(EntrySink& sink) override {
        if (levels_.empty() || levels_.back().fd < 0) return;
        const int dirFd = levels_.back().fd;
        if (buffer_.empty()) buffer_.resize(kListBuffer);
        for (;;) {
            const ssize_t n = ::getdents64(dirFd, buffer_.data(), buffer_.size());
            if (n <= 0) return;  // end, or a folder that fails part-way keeps what was read
            for (ssize_t off = 0; off < n;) {
                const auto* d = reinterpret_cast<const struct dirent64*>(buffer_.data() + off);
                off += d->d_reclen;
                const char* nm = d->d_name;
                if (nm[0] == '.' && (nm[1] == 0 || (nm[1] == '.' && nm[2] == 0))) continue;
                if (!Describe(dirFd, nm, d->d_type)) continue;
                if (!sink.Add(entry_)) return;
            }
        }
    }

  private:
    struct Level {
        int fd;  // -1 while closed to save descriptors, or when it could not be reopened
        uint64_t ino;
        std::string name;  // as listed in the parent, for reopening
    };

    bool OnRootDevice(int fd, uint64_t& ino) const {
        struct statx sx {};
        if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO, &sx) != 0) return false;
        ino = sx.stx_ino;
        return sx.stx_dev_major == devMajor_ && sx.stx_dev_minor == devMinor_;
    }

    // Fills entry_ for the entry nm of dirFd; false when it vanished in between.
    bool Describe(int dirFd, const char* nm, unsigned char dtype) {
        return DescribeEntry(dirFd, nm, dtype, 0, false, devMajor_, devMinor_, name_, entry_);
    }

    void CloseOldest() {
        while (openCount_ > kMaxOpenLevels && closedUpTo_ + 1 < levels_.size()) {
            Level& l = levels_[closedUpTo_++];
            if (l.fd >= 0) {
                ::close(l.fd);
                l.fd = -1;
                --openCount_;
            }
        }
    }

    bool IsLevel(int fd, size_t index) const {
        uint64_t ino = 0;
        return OnRootDevice(fd, ino) && ino == levels_[index].ino;
    }

    // Reopens a closed ancestor: through ".." of its child, else by names from the nearest
    // open ancestor. -1 when the folder is no longer where it was.
    int Reopen(size_t index, int childFd) {
        if (childFd >= 0) {
            const int fd = ::openat(childFd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd >= 0) {
                if (IsLevel(fd, index)) return fd;
                ::close(fd);
            }
        }
        size_t from = index;
        while (from > 0 && levels_[from - 1].fd < 0) --from;
        if (from == 0) return -1;  // the root is always open, so this does not happen
        int cur = levels_[from - 1].fd;
        for (size_t i = from; i <= index; ++i) {
            const int next = ::openat(cur, levels_[i].name.c_str(), kDirFlags);
            if (cur != levels_[from - 1].fd) ::close(cur);
            if (next < 0) return -1;
            cur = next;
        }
        if (IsLevel(cur, index)) return cur;
        ::close(cur);
        return -1;
    }

    std::string root_;
    uint32_t devMajor_ = 0;
    uint32_t devMinor_ = 0;
    std::vector<Level> levels_;
    size_t closedUpTo_ = 1;  // levels [1, closedUpTo_) have their descriptors closed
    size_t openCount_ = 0;
    std::unordered_set<uint64_t> chain_;  // inodes of the current chain: no cycles
    std::vector<char> buffer_;
    std::u16string name_;
    Entry entry_;
};

// The parallel walk's back-end: every cursor keeps descriptors of the folder it listed last and
// of the folders on the way to it, so the next folder (mostly a child or a sibling of that one)
// opens with one openat relative to its parent. Subfolders are listed by their type and
// described when they are opened, which saves a lookup each; only a folder that may hold a mount
// point has each one looked up as PosixSource does.
class PosixCursor final : public FolderCursor {
  public:
    PosixCursor(int rootFd, uint32_t devMajor, uint32_t devMinor, const MountMap& mounts)
        : rootFd_(rootFd), devMajor_(devMajor), devMinor_(devMinor), mounts_(mounts) {}
    ~PosixCursor() override { CloseFrom(0); }

    bool List(const std::vector<std::u16string_view>& path,
              const std::vector<uint64_t>& ancestorIds, EntrySink& sink) override {
        const int fd = Open(path, sink);
        if (fd < 0) return false;
        struct statx sx {};
        if (::statx(fd, "", AT_EMPTY_PATH, kStatMask, &sx) != 0) {
            ::close(fd);
            return false;
        }
        // Subfolders are listed by their type alone: each is described here, when opened.
        const bool onRootDevice = sx.stx_dev_major == devMajor_ && sx.stx_dev_minor == devMinor_;
        Entry self;
        self.isDir = true;
        self.attr = onRootDevice ? kAttrDirectory : (kAttrDirectory | kAttrReparsePoint);
        self.id = sx.stx_ino;
        FillTimes(sx, self);
        sink.Describe(self);
        // A folder swapped for a mount or an ancestor since it was listed is not entered.
        if (!onRootDevice ||
            std::find(ancestorIds.begin(), ancestorIds.end(), sx.stx_ino) != ancestorIds.end()) {
            ::close(fd);
            return false;
        }
        // Where a mount point may be among the subfolders, each is looked up as it is listed, so
        // that none is opened (an automount would be set off).
        const bool byTypeOnly = !mounts_.MayHoldMount(sx.stx_ino);
        if (buffer_.empty()) buffer_.resize(kListBuffer);
        bool more = true;
        while (more) {
            const ssize_t n = ::getdents64(fd, buffer_.data(), buffer_.size());
            if (n <= 0) break;  // end, or a folder that fails part-way keeps what was read
            for (ssize_t off = 0; off < n && more;) {
                const auto* d = reinterpret_cast<const struct dirent64*>(buffer_.data() + off);
                off += d->d_reclen;
                const char* nm = d->d_name;
                if (nm[0] == '.' && (nm[1] == 0 || (nm[1] == '.' && nm[2] == 0))) continue;
                if (!DescribeEntry(fd, nm, d->d_type, d->d_ino, byTypeOnly, devMajor_, devMinor_,
                                   name_, entry_))
                    continue;
                more = sink.Add(entry_);
            }
        }
        // Kept as the deepest level: the next folder this thread lists is mostly one of its
        // subfolders, opened relative to it.
        if (!path.empty() && levels_.size() + 1 == path.size() && levels_.size() < kMaxOpenLevels) {
            try {
                levels_.push_back(Level{path.back().data(), fd});
                return true;
            } catch (...) {
            }
        }
        ::close(fd);
        return true;
    }

  private:
    struct Level {
        const char16_t* key;  // the name as the walk holds it: one folder, one address
        int fd;
    };

    // A descriptor of the folder at path, opened for listing from its start. A folder that
    // cannot be opened is described to the sink as its parent shows it.
    int Open(const std::vector<std::u16string_view>& path, EntrySink& sink) {
        if (path.empty()) return ::openat(rootFd_, ".", kDirFlags);
        // The levels this folder shares with the one before stay open.
        size_t same = 0;
        while (same < levels_.size() && same + 1 < path.size() &&
               levels_[same].key == path[same].data())
            ++same;
        CloseFrom(same);
        int cur = same == 0 ? rootFd_ : levels_[same - 1].fd;
        for (size_t k = same; k < path.size(); ++k) {
            bytes_.clear();
            NameFromUtf16(path[k], bytes_);
            const int next = ::openat(cur, bytes_.c_str(), kDirFlags);
            if (next < 0 && k + 1 == path.size() &&
                DescribeEntry(cur, bytes_.c_str(), DT_UNKNOWN, 0, false, devMajor_, devMinor_,
                              name_, entry_) &&
                entry_.isDir)
                sink.Describe(entry_);
            if (cur != rootFd_ && k > levels_.size()) ::close(cur);  // a transient level
            if (next < 0) return -1;
            if (k + 1 < path.size()) {
                if (levels_.size() == k && levels_.size() < kMaxOpenLevels) {
                    levels_.push_back(Level{path[k].data(), next});
                }
            }
            cur = next;
        }
        return cur;
    }

    void CloseFrom(size_t level) {
        for (size_t k = level; k < levels_.size(); ++k) ::close(levels_[k].fd);
        levels_.resize(std::min(level, levels_.size()));
    }

    int rootFd_;
    uint32_t devMajor_;
    uint32_t devMinor_;
    const MountMap& mounts_;
    std::vector<Level> levels_;  // descriptors of path[0], path[1], ... of the last folder
    std::vector<char> buffer_;
    std::string bytes_;
    std::u16string name_;
    Entry entry_;
};

class PosixLister final : public FolderLister {
  public:
    explicit PosixLister(std::string root) : root_(std::move(root)) {}
    ~PosixLister() override {
        if (rootFd_ >= 0) ::close(rootFd_);
    }

    bool OpenRoot(Entry& info) override {
        if (root_.empty() || rootFd_ >= 0) return false;
        const int fd = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        struct statx sx {};
        if (::statx(fd, "", AT_EMPTY_PATH, kStatMask, &sx) != 0) {
            ::close(fd);
            return false;
        }
        rootFd_ = fd;
        devMajor_ = sx.stx_dev_major;
        devMinor_ = sx.stx_dev_minor;
        mounts_.known = false;  // until read: every subfolder is looked up as it is listed
        mounts_.parents.clear();
        try {
            const std::unique_ptr<char, void (*)(void*)> resolved(
                ::realpath(root_.c_str(), nullptr), std::free);
            if (resolved) {
                mounts_.known =
                    FoldersHoldingMounts(resolved.get(), devMajor_, devMinor_, mounts_.parents);
            }
        } catch (...) {
            mounts_.known = false;
        }
        info.isDir = true;
        info.attr = kAttrDirectory;
        info.id = sx.stx_ino;
        FillTimes(sx, info);
        return true;
    }

    std::unique_ptr<FolderCursor> NewCursor() override {
        if (rootFd_ < 0) return nullptr;
        return std::unique_ptr<FolderCursor>(
            new (std::nothrow) PosixCursor(rootFd_, devMajor_, devMinor_, mounts_));
    }

  private:
    std::string root_;
    int rootFd_ = -1;
    uint32_t devMajor_ = 0;
    uint32_t devMinor_ = 0;
    MountMap mounts_;
};

}  // namespace

bool IsWalkableFolder(std::u16string_view rootPath) {
    const std::string root = RootBytes(rootPath);
    if (root.empty()) return false;
    struct stat st {};
    return ::stat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::unique_ptr<FolderSource> MakeFolderSource(std::u16string_view rootPath) {
    return std::unique_ptr<FolderSource>(new (std::nothrow) PosixSource(RootBytes(rootPath)));
}

std::unique_ptr<FolderLister> MakeFolderLister(std::u16string_view rootPath) {
    return std::unique_ptr<FolderLister>(new (std::nothrow) PosixLister(RootBytes(rootPath)));
}

}  // namespace snap
