#pragma once
// libundelete.so loaded by path from the test's own folder, as the program loads undelete.dll
// from its program folder.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "analysis/UndelDLL.h"

namespace snaptest {

inline std::string ExeFolder() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string p(buf, static_cast<size_t>(n));
    return p.substr(0, p.rfind('/'));
}

class LoadedLibrary {
  public:
    LoadedLibrary() {
        handle_ = ::dlopen((ExeFolder() + "/libundelete.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) return;
        entry_ = reinterpret_cast<undel::UndeleteDLLEntryW_t>(::dlsym(handle_, undel::kEntryName));
        version_ =
            reinterpret_cast<undel::UndeleteDLLGetVersion_t>(::dlsym(handle_, undel::kVersionName));
    }
    ~LoadedLibrary() {
        if (handle_) ::dlclose(handle_);
    }
    bool ok() const { return entry_ != nullptr; }
    // The engine asks for the table anew before every call.
    undel::TUNDELETE_EXPORT_TABLE& T() const { return *entry_(); }
    undel::UndeleteDLLGetVersion_t version() const { return version_; }
    undel::UndeleteDLLEntryW_t entry() const { return entry_; }
    void* handle() const { return handle_; }

  private:
    void* handle_ = nullptr;
    undel::UndeleteDLLEntryW_t entry_ = nullptr;
    undel::UndeleteDLLGetVersion_t version_ = nullptr;
};

}  // namespace snaptest
