// The two exports and the table of 23 entries. Only the volume and snapshot entries do work;
// the others exist so a caller finds every slot filled, and they fail cleanly.
#include <new>
#include <string>

#include "Backend.h"
#include "ParallelWalker.h"
#include "Walker.h"
#include "analysis/UndelDLL.h"
#include "ntfs/MftReader.h"
#include "ntfs/Volume.h"

using namespace undel;

namespace {

// 1.0.0, laid out as bits 16-31, 8-15 and 0-7.
constexpr uint32_t kVersion = (1u << 16) | (0u << 8) | 0u;

// What GetError reports after an update that could not complete, with the Windows codes:
// memory ran out, or the drive (its root folder) could not be read.
constexpr uint32_t kErrorNotEnoughMemory = 8;
constexpr uint32_t kErrorReadFault = 30;

// The last update's error, 0 when it completed or was stopped by its caller.
uint32_t gLastError = 0;

struct Volume {
    std::u16string root;
    bool open = false;
};

struct Snapshot {
    std::u16string root;
    snap::Arena arena;
};

HVOLUME UNDEL_STDCALL NewVolume() {
    return new (std::nothrow) Volume;
}

BOOL32 UNDEL_STDCALL OpenVolume(HVOLUME volume, const char16_t* rootPath) {
    if (!volume || !rootPath || !rootPath[0]) return 0;
    auto* v = static_cast<Volume*>(volume);
    try {
        if (!snap::IsWalkableFolder(rootPath)) return 0;
        v->root = rootPath;
    } catch (...) {
        return 0;
    }
    v->open = true;
    return 1;
}

void UNDEL_STDCALL CloseVolume(HVOLUME volume) {
    if (volume) static_cast<Volume*>(volume)->open = false;
}

void UNDEL_STDCALL FreeVolume(HVOLUME volume) {
    delete static_cast<Volume*>(volume);
}

HSNAPSHOT UNDEL_STDCALL NewSnapshot(HVOLUME volume) {
    auto* v = static_cast<Volume*>(volume);
    if (!v || !v->open) return nullptr;
    // The snapshot keeps its own copy of the root, so it outlives its volume safely.
    auto* s = new (std::nothrow) Snapshot;
    if (!s) return nullptr;
    try {
        s->root = v->root;
    } catch (...) {
        delete s;
        return nullptr;
    }
    return s;
}

// Reads the root into the snapshot's arena: an NTFS drive from its file table, anything else
// (or an NTFS drive whose table cannot be read) by the folder walk. The result is 1 only for a
// complete tree. Otherwise it is 0 and *root still receives what was read, a consistent partial
// tree (null only when not even the root could be kept): when the caller stopped the update,
// GetError reports 0; when memory ran out, 8; when the root folder could not be read, 30.
// Folders below the root that cannot be opened are left empty and do not count as failure.
BOOL32 UNDEL_STDCALL UpdateSnapshot(HSNAPSHOT snapshot, uint32_t /*flags*/, TFILE_RECORD** root,
                                    TUpdateProgressCallback callback, void* userdata,
                                    void* /*clusterMap*/) {
    gLastError = 0;
    if (root) *root = nullptr;
    if (!snapshot || !root) return 0;
    auto* s = static_cast<Snapshot*>(snapshot);
    s->arena.Reset();  // a second update replaces the first tree
    s->arena.SetLimit(snap::TestMemoryLimit());
    {
        std::unique_ptr<snap::ntfs::ByteSource> volume;
        try {
            volume = snap::ntfs::OpenNtfsVolume(s->root);
        } catch (...) {
        }
        if (volume) {
            snap::Pacer pacer(callback, userdata);
            snap::ntfs::MftReader reader(s->arena, *volume, pacer);
            pacer.Start();
            *root = reader.Run(s->root);
            if (reader.Stopped()) return 0;  // the caller asked to stop: no walk either
            // Out of memory, the walk would need as much again: what was read is handed over.
            if (reader.OutOfMemory()) {
                pacer.Finish();
                gLastError = kErrorNotEnoughMemory;
                return 0;
            }
            if (*root) {
                pacer.Finish();
                return 1;
            }
            // The table could not be read: the folder walk does the work.
        }
    }
    std::unique_ptr<snap::FolderLister> lister;
    try {
        lister = snap::MakeFolderLister(s->root);
    } catch (...) {
        gLastError = kErrorNotEnoughMemory;
        return 0;
    }
    if (!lister) {
        gLastError = kErrorNotEnoughMemory;
        return 0;
    }
    snap::Pacer pacer(callback, userdata);
    snap::ParallelWalker walker(s->arena, *lister, pacer, snap::ParallelWalker::DefaultThreads());
    *root = walker.Run(s->root);
    if (pacer.Stopped()) return 0;
    if (!*root || pacer.Abandoned()) {
        gLastError = kErrorNotEnoughMemory;
        return 0;
    }
    if (!walker.RootOpened()) {
        gLastError = kErrorReadFault;
        return 0;
    }
    return 1;
}

void UNDEL_STDCALL FreeSnapshot(HSNAPSHOT snapshot) {
    delete static_cast<Snapshot*>(snapshot);
}

// Entries the program does not call.
void* UNDEL_STDCALL ListVolumes() {
    return nullptr;
}
void UNDEL_STDCALL FreeVolumeList(void*) {}
uint32_t UNDEL_STDCALL GetVolumeClusterSize(HVOLUME) {
    return 0;
}
HHANDLE UNDEL_STDCALL GetDriveIcon(HVOLUME) {
    return nullptr;
}
const char16_t* UNDEL_STDCALL GetVolumeName(HVOLUME) {
    return nullptr;
}
HHANDLE UNDEL_STDCALL NewStreamReader(HSNAPSHOT, TDATA_STREAM*) {
    return nullptr;
}
BOOL32 UNDEL_STDCALL ReadStreamClusters(HHANDLE, void*, uint32_t) {
    return 0;
}
void UNDEL_STDCALL FreeStreamReader(HHANDLE) {}
HHANDLE UNDEL_STDCALL NewImportContext(HSNAPSHOT) {
    return nullptr;
}
BOOL32 UNDEL_STDCALL EncryptedFileImportCallback(void*, void*, uint32_t) {
    return 0;
}
void UNDEL_STDCALL FreeImportContext(HHANDLE) {}
uint64_t UNDEL_STDCALL GetFirstCluster(TDATA_STREAM*) {
    return 0;
}
uint32_t UNDEL_STDCALL GetError() {
    return gLastError;
}
uint32_t UNDEL_STDCALL GetSysError() {
    return 0;
}
void UNDEL_STDCALL FreeClusterMap(void*) {}
BOOL32 UNDEL_STDCALL ReadVolumeClusters(HVOLUME, uint64_t, uint32_t, void*) {
    return 0;
}

TUNDELETE_EXPORT_TABLE gTable = {
    ListVolumes,
    FreeVolumeList,
    NewVolume,
    OpenVolume,
    GetVolumeClusterSize,
    CloseVolume,
    FreeVolume,
    GetDriveIcon,
    GetVolumeName,
    NewSnapshot,
    UpdateSnapshot,
    FreeSnapshot,
    NewStreamReader,
    ReadStreamClusters,
    FreeStreamReader,
    NewImportContext,
    EncryptedFileImportCallback,
    FreeImportContext,
    GetFirstCluster,
    GetError,
    GetSysError,
    FreeClusterMap,
    ReadVolumeClusters,
};

}  // namespace

UNDEL_EXPORT TUNDELETE_EXPORT_TABLE* UNDEL_STDCALL UndeleteDLLEntryW() {
    return &gTable;
}

UNDEL_EXPORT uint32_t UNDEL_STDCALL UndeleteDLLGetVersion() {
    return kVersion;
}

// For tests: caps the memory of every later update at the given bytes (0: no cap), so a test
// can show what an update that runs out of memory hands over.
UNDEL_EXPORT void UNDEL_STDCALL UndeleteDLLSetTestMemoryLimit(uint64_t bytes) {
    snap::SetTestMemoryLimit(bytes == 0 || bytes > SIZE_MAX ? snap::Arena::kNoLimit
                                                            : static_cast<size_t>(bytes));
}
