/*
 * Fixes the binary contract both sides of the library boundary compile against: opaque handles,
 * the records a snapshot links by raw pointers, the progress callback type and the function table.
 * A caller resolves the entry export by name, takes the table it returns, creates and opens a
 * volume, creates a snapshot, updates it to receive the root record, and later frees the snapshot
 * and closes and frees the volume. Packing to one byte and the layout asserts keep both sides
 * reading the same offsets.
 */
#pragma once
// The contract with the volume-snapshot library (undelete.dll): its two exports, the table of
// 23 stdcall entries and the packed records of a snapshot. Shared by the library and the engine.
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
// Only 32-bit Windows needs the stdcall convention; elsewhere the macro is empty, so the same
// declarations compile.
#define UNDEL_STDCALL __stdcall
#else
#define UNDEL_STDCALL
#endif

#if defined(_WIN32)
// C linkage keeps the exported names unmangled, so the lookup by kEntryName and kVersionName finds
// them.
#define UNDEL_EXPORT extern "C" __declspec(dllexport)
#else
#define UNDEL_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace undel {

using BOOL32 = int32_t;
using HVOLUME = void*;
using HSNAPSHOT = void*;
using HHANDLE = void*;

#pragma pack(push, 1)

// Two 32-bit halves; with packing they take 8 bytes, which puts TimeCreation at offset 16 and
// Streams at 40 on 32-bit builds.
struct FILETIME64 {
    uint32_t dwLowDateTime;
    uint32_t dwHighDateTime;
};

// These forward declarations let the records point at each other whatever their definition order.
struct TDATA_STREAM;
struct TFILE_RECORD;

// One link of a record's name list; each name carries the record number of its parent folder.
struct TFILE_NAME {
    const char16_t* Name;     // zero-terminated
    const char16_t* DOSName;  // zero-terminated
    uint64_t ParentRecord;
    TFILE_NAME* Next;
};

// One link of a record's stream list; the engine sums ValidSize over the whole list as the file
// size.
struct TDATA_STREAM {
    const char16_t* Name;
    void* ResidentData;
    void* Ptrs;
    uint64_t Size;
    uint64_t ValidSize;
    TDATA_STREAM* Next;
};

// One entry of a folder's listing, pairing a name with the record it names.
struct TDIR_ITEM {
    TFILE_NAME* FileName;
    TFILE_RECORD* aRecord;
};

// DirItems points to NumDirItems entries; the engine treats a null DirItems as an empty folder,
// whatever the count.
struct TFILE_RECORD {
    BOOL32 IsDir;
    uint32_t Attr;
    uint32_t Flags;  // bit 31: entry left out
    TFILE_NAME* FileNames;
    FILETIME64 TimeCreation;
    FILETIME64 TimeLastAccess;
    FILETIME64 TimeLastWrite;
    TDATA_STREAM* Streams;
    TDIR_ITEM* DirItems;
    int32_t NumDirItems;
};

#pragma pack(pop)

// Bit 31 of Flags; the engine skips entries that have it set.
inline constexpr uint32_t kFlagLeftOut = 0x80000000u;

// Progress callback commands.
inline constexpr int32_t kCmdPoll = 0;
inline constexpr int32_t kCmdProgress = 2;
// The top of the progress range; the engine sets its bar's maximum to this value.
inline constexpr int32_t kProgressEnd = 1100;

using TUpdateProgressCallback = BOOL32(UNDEL_STDCALL*)(int32_t cmd, const char16_t* amessage,
                                                       int32_t progress, void* userdata);

// Callers reach each entry by its position, so the order must match on both sides; the engine
// checks every pointer for null before calling it.
struct TUNDELETE_EXPORT_TABLE {
    void*(UNDEL_STDCALL* ListVolumes)();
    void(UNDEL_STDCALL* FreeVolumeList)(void* list);
    HVOLUME(UNDEL_STDCALL* NewVolume)();
    BOOL32(UNDEL_STDCALL* OpenVolume)(HVOLUME volume, const char16_t* rootPath);
    uint32_t(UNDEL_STDCALL* GetVolumeClusterSize)(HVOLUME volume);
    void(UNDEL_STDCALL* CloseVolume)(HVOLUME volume);
    void(UNDEL_STDCALL* FreeVolume)(HVOLUME volume);
    HHANDLE(UNDEL_STDCALL* GetDriveIcon)(HVOLUME volume);
    const char16_t*(UNDEL_STDCALL* GetVolumeName)(HVOLUME volume);
    HSNAPSHOT(UNDEL_STDCALL* NewSnapshot)(HVOLUME volume);
    BOOL32(UNDEL_STDCALL* UpdateSnapshot)(HSNAPSHOT snapshot, uint32_t flags, TFILE_RECORD** root,
                                          TUpdateProgressCallback callback, void* userdata,
                                          void* clusterMap);
    void(UNDEL_STDCALL* FreeSnapshot)(HSNAPSHOT snapshot);
    HHANDLE(UNDEL_STDCALL* NewStreamReader)(HSNAPSHOT snapshot, TDATA_STREAM* stream);
    BOOL32(UNDEL_STDCALL* ReadStreamClusters)(HHANDLE reader, void* buffer, uint32_t count);
    void(UNDEL_STDCALL* FreeStreamReader)(HHANDLE reader);
    HHANDLE(UNDEL_STDCALL* NewImportContext)(HSNAPSHOT snapshot);
    BOOL32(UNDEL_STDCALL* EncryptedFileImportCallback)(void* buffer, void* context,
                                                       uint32_t length);
    void(UNDEL_STDCALL* FreeImportContext)(HHANDLE context);
    uint64_t(UNDEL_STDCALL* GetFirstCluster)(TDATA_STREAM* stream);
    uint32_t(UNDEL_STDCALL* GetError)();
    uint32_t(UNDEL_STDCALL* GetSysError)();
    void(UNDEL_STDCALL* FreeClusterMap)(void* clusterMap);
    BOOL32(UNDEL_STDCALL* ReadVolumeClusters)(HVOLUME volume, uint64_t first, uint32_t count,
                                              void* buffer);
};

// Holds only when the table is nothing but 23 function pointers with no padding.
static_assert(sizeof(TUNDELETE_EXPORT_TABLE) == 23 * sizeof(void*));

// The layout the x86 program was built against, held by every build with 32-bit pointers
// (the shipped one and the 32-bit Linux build whose tests run it). Each field the program or the
// library touches is pinned; 64-bit builds keep the order with wider pointers.
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(TFILE_RECORD) == 52);
// On 32-bit builds: IsDir 0, Attr 4, Flags 8, FileNames 12, three 8-byte times 16 to 39, Streams
// 40, DirItems 44, NumDirItems 48, giving 52 bytes.
static_assert(__builtin_offsetof(TFILE_RECORD, IsDir) == 0);
static_assert(__builtin_offsetof(TFILE_RECORD, Flags) == 8);
static_assert(__builtin_offsetof(TFILE_RECORD, FileNames) == 12);
static_assert(__builtin_offsetof(TFILE_RECORD, Streams) == 40);
static_assert(__builtin_offsetof(TFILE_RECORD, DirItems) == 44);
static_assert(__builtin_offsetof(TFILE_RECORD, NumDirItems) == 48);
static_assert(sizeof(TDIR_ITEM) == 8);
static_assert(__builtin_offsetof(TDIR_ITEM, aRecord) == 4);
// Name 0, DOSName 4, the 8-byte ParentRecord 8, Next 16, giving 20 bytes.
static_assert(sizeof(TFILE_NAME) == 20);
static_assert(__builtin_offsetof(TFILE_NAME, ParentRecord) == 8);
static_assert(__builtin_offsetof(TFILE_NAME, Next) == 16);
// Name, ResidentData and Ptrs take 12 bytes, then Size at 12, ValidSize at 20 and Next at 28,
// giving 32.
static_assert(sizeof(TDATA_STREAM) == 32);
static_assert(__builtin_offsetof(TDATA_STREAM, Size) == 12);
static_assert(__builtin_offsetof(TDATA_STREAM, ValidSize) == 20);
static_assert(__builtin_offsetof(TDATA_STREAM, Next) == 28);
// 23 pointers of 4 bytes each.
static_assert(sizeof(TUNDELETE_EXPORT_TABLE) == 92);
#endif

using UndeleteDLLEntryW_t = TUNDELETE_EXPORT_TABLE*(UNDEL_STDCALL*)();
using UndeleteDLLGetVersion_t = uint32_t(UNDEL_STDCALL*)();

// Both exports are resolved by name at run time.
inline constexpr const char* kEntryName = "UndeleteDLLEntryW";
inline constexpr const char* kVersionName = "UndeleteDLLGetVersion";

}  // namespace undel
