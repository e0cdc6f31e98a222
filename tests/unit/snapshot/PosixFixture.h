#pragma once
// A temporary folder tree for the POSIX tests. Everything is created and removed relative to
// open folder descriptors, so trees deeper than PATH_MAX work too.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace snaptest {

class TempTree {
  public:
    TempTree() {
        char tmpl[] = "/tmp/orvella-snapfix-XXXXXX";
        if (::mkdtemp(tmpl)) {
            root_ = tmpl;
            ::chmod(root_.c_str(), 0755);  // other users may walk it (the unreadable case)
            rootFd_ = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
    }
    ~TempTree() {
        if (rootFd_ >= 0) {
            RemoveContents(rootFd_);
            ::close(rootFd_);
        }
        if (!root_.empty()) ::rmdir(root_.c_str());
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    bool ok() const { return rootFd_ >= 0; }
    const std::string& path() const { return root_; }
    int fd() const { return rootFd_; }

    // rel is relative to the root, '/'-separated, parents must exist.
    bool Dir(const std::string& rel, mode_t mode = 0755) const {
        return ::mkdirat(rootFd_, rel.c_str(), mode) == 0 &&
               ::fchmodat(rootFd_, rel.c_str(), mode, 0) == 0;
    }
    // A file of that logical size (sparse: no data is written).
    bool File(const std::string& rel, off_t size) const { return FileAt(rootFd_, rel, size); }
    bool Link(const std::string& rel, const std::string& target) const {
        return ::symlinkat(target.c_str(), rootFd_, rel.c_str()) == 0;
    }

    static bool FileAt(int dirFd, const std::string& name, off_t size) {
        const int fd =
            ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        const bool ok = ::ftruncate(fd, size) == 0;
        ::close(fd);
        return ok;
    }

  private:
    // Depth first with an explicit stack of open descriptors.
    static void RemoveContents(int top) {
        struct Level {
            int fd;
            DIR* dir;
        };
        std::vector<Level> stack;
        auto push = [&](int fd) {
            DIR* d = ::fdopendir(fd);
            if (!d) {
                ::close(fd);
                return false;
            }
            stack.push_back({fd, d});
            return true;
        };
        if (!push(::dup(top))) return;
        std::vector<std::string> names{""};  // name of each level in its parent
        while (!stack.empty()) {
            Level& l = stack.back();
            struct dirent* e = ::readdir(l.dir);
            if (e) {
                const std::string n = e->d_name;
                if (n == "." || n == "..") continue;
                if (::unlinkat(l.fd, n.c_str(), 0) == 0) continue;
                struct stat st {};
                // Only real folders get their permissions back; a link's target is left alone.
                if (::fstatat(l.fd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                    !S_ISDIR(st.st_mode))
                    continue;
                ::fchmodat(l.fd, n.c_str(), 0755, 0);
                const int sub =
                    ::openat(l.fd, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (sub >= 0 && push(sub)) names.push_back(n);
                continue;
            }
            ::closedir(l.dir);
            stack.pop_back();
            const std::string done = names.back();
            names.pop_back();
            if (!stack.empty()) ::unlinkat(stack.back().fd, done.c_str(), AT_REMOVEDIR);
        }
    }

    std::string root_;
    int rootFd_ = -1;
};

// What work run in a child sent back.
struct ChildResult {
    bool exited = false;  // the child was started and ended by itself
    int exitCode = -1;    // 0: sent; 2: could not prepare; 3: could not send
    std::string bytes;
};

// Runs work() in a forked child once prepare() has succeeded there; work() returns the bytes to
// send back through a pipe.
template <typename Prepare, typename Work>
ChildResult RunInChild(Prepare prepare, Work work) {
    ChildResult r;
    int fds[2];
    if (::pipe(fds) != 0) return r;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return r;
    }
    if (pid == 0) {
        ::close(fds[0]);
        if (!prepare()) ::_exit(2);
        const std::string out = work();
        const bool written =
            ::write(fds[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
        ::_exit(written ? 0 : 3);
    }
    ::close(fds[1]);
    char buf[256];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) r.bytes.append(buf, n);
    ::close(fds[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return r;
    r.exited = WIFEXITED(status);
    if (r.exited) r.exitCode = WEXITSTATUS(status);
    return r;
}

// Root can open everything, so a test of what cannot be opened runs its work in a child that
// has become "nobody" (when run as root).
template <typename Work>
ChildResult RunAsNobody(Work work) {
    return RunInChild(
        [] {
            if (geteuid() != 0) return true;
            const gid_t nogroup = 65534;
            const uid_t nobody = 65534;
            return ::setgroups(0, nullptr) == 0 && ::setresgid(nogroup, nogroup, nogroup) == 0 &&
                   ::setresuid(nobody, nobody, nobody) == 0;
        },
        work);
}

}  // namespace snaptest
