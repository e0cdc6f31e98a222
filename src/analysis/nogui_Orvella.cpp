/*
 * Builds the result tree of a drive from a volume snapshot read through the snapshot library, and
 * recounts, copies and searches that tree. The constructor loads the library and resolves its
 * entry export. DO_Drive resets the counters, runs Scan_Snapshot and sums the folder totals.
 * Scan_Snapshot goes through volume, open, snapshot and update, undoing each step on failure, then
 * hands the root record to Add_Folder_Node, which turns the linked records into rows with an
 * explicit stack. Messages are pumped from the progress callback and, throttled, inside the walk,
 * and ScanAbortRequested is checked at each of these points.
 */
#include "analysis/nogui_Orvella.h"

#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Text.h"

namespace orv::analysis {

namespace {

using undel::TFILE_RECORD;

// Shows a modal error box with the program's title.
void ShowError(std::u16string_view text) {
    platform::Sys().MessageBox(nullptr, text, ProgramTitle, platform::kMbIconError);
}

// Already upper case, so only the path has to be folded; a folder whose path matches is skipped
// together with everything beneath it.
constexpr std::u16string_view kAllDeleted = u"{ALL DELETED";

// Whether path, from position `from` on, contains "{ALL DELETED" in any letter case.
bool ContainsAllDeleted(std::u16string_view path, size_t from) {
    const size_t n = kAllDeleted.size();
    // Only a-z are folded, so "{all Deleted" matches; a path shorter than from + 12 never matches.
    for (size_t i = from; i + n <= path.size(); ++i) {
        size_t k = 0;
        while (k < n) {
            char16_t c = path[i + k];
            if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - (u'a' - u'A'));
            if (c != kAllDeleted[k]) break;
            ++k;
        }
        if (k == n) return true;
    }
    return false;
}

// Needs a non-null pointer; the walk checks Name for null before it gets here.
std::u16string_view ZeroTerminated(const char16_t* s) {
    return std::u16string_view(s, std::char_traits<char16_t>::length(s));
}

// The sum is kept unsigned across all streams and cast once at the end.
int64_t StreamsSize(const TFILE_RECORD* record) {
    uint64_t sum = 0;
    for (const undel::TDATA_STREAM* s = record->Streams; s != nullptr; s = s->Next) {
        sum += s->ValidSize;
    }
    return static_cast<int64_t>(sum);
}

// Rows beneath a folder scanned with `path` (trailing backslash) can derive their FullPath
// from the folder row's exactly when path == folder's FullPath + the tree's separator.
bool ChildrenDerivable(std::u16string_view path) {
    const size_t len = path.size();
    // "C:\" (3) stays as it is and its children append only their names. "C:\a\" (5) gets the
    // FullPath "C:\a", and a child becomes "C:\a" + "\" + name, which matches the scanned path.
    if (len <= 3) return true;   // FullPath is the path itself, no separator
    if (len == 4) return false;  // FullPath has three characters: the tree adds no separator
    return path.back() == u'\\';
}

// Post-order over the subtree of start: every row after all rows beneath it.
template <class Visit>
void PostOrder(const ResultTree& tree, NodeId start, Visit visit) {
    // Starts at the deepest first descendant, so no row is visited before the rows beneath it.
    NodeId cur = start;
    while (tree.FirstChild(cur) != kNoNode) cur = tree.FirstChild(cur);
    for (;;) {
        visit(cur);
        // Stops at start, so siblings of start are never visited.
        if (cur == start) return;
        const NodeId next = tree.NextSibling(cur);
        if (next != kNoNode) {
            cur = next;
            while (tree.FirstChild(cur) != kNoNode) cur = tree.FirstChild(cur);
        } else {
            // The parent comes after its last child, which makes the order post-order.
            cur = tree.Parent(cur);
        }
    }
}

}  // namespace

// Each failure is reported once and leaves Undeleter null, which Scan_Snapshot checks before using
// the library.
TOrvella::TOrvella(ResultTree* tree) : FTree(tree) {
    DLLHandle = platform::Sys().LoadLibrary(ProgramFolder + std::u16string(kUndeleteLibraryFile));
    if (!DLLHandle) {
        ShowError(u"Error loading Undelete-DLL! Handle=0 ?");
        return;
    }
    Undeleter = reinterpret_cast<undel::UndeleteDLLEntryW_t>(DLLHandle->Symbol(undel::kEntryName));
    if (Undeleter == nullptr) {
        ShowError(u"Error in accessing Undelete.dll!");
        return;
    }
    const auto version =
        reinterpret_cast<undel::UndeleteDLLGetVersion_t>(DLLHandle->Symbol(undel::kVersionName));
    if (version != nullptr) {
        // Logged raw and as three parts: for 0x00010203, the top 16 bits give 1, the next 8 give 2
        // and the low 8 give 3, so "1.2.3".
        const uint32_t v = version();
        platform::DebugOutput(u"Undeleter.dll ; Version = " + ToDecimal(v));
        platform::DebugOutput(u"Undeleter.dll ; Version = " + ToDecimal(v >> 16) + u"." +
                              ToDecimal((v >> 8) & 0xFF) + u"." + ToDecimal(v & 0xFF));
    }
}

// The entry pointer is cleared before the library it points into is unloaded.
TOrvella::~TOrvella() {
    Undeleter = nullptr;
    DLLHandle.reset();
}

// The table is asked for afresh each time, and Scan_Snapshot asks again before every call.
undel::TUNDELETE_EXPORT_TABLE* TOrvella::Table() const {
    return Undeleter != nullptr ? Undeleter() : nullptr;
}

// Records the tick so that PumpThrottled measures its interval from this pump.
void TOrvella::Pump() {
    platform::Sys().ProcessMessages();
    lastPumpTick_ = platform::Sys().TickCount();
}

// With PumpStride 64, 63 calls return at once and the 64th goes on to the clock check; a stride of
// 0 or 1 checks on every call.
void TOrvella::PumpThrottled() {
    if (pumpCountdown_ > 0) {
        --pumpCountdown_;
        return;
    }
    pumpCountdown_ = PumpStride > 0 ? PumpStride - 1 : 0;
    // An interval of 0 pumps on every call that gets past the stride.
    if (PumpIntervalMs == 0) {
        platform::Sys().ProcessMessages();
        return;
    }
    const uint32_t now = platform::Sys().TickCount();
    if (now - lastPumpTick_ >= PumpIntervalMs) {
        platform::Sys().ProcessMessages();
        lastPumpTick_ = now;
    }
}

// Resets the scan results so a failed scan leaves no old values behind.
void TOrvella::DO_Drive(std::u16string_view drive) {
    Analysed_Drive = std::u16string(drive);
    RootNode = kNoNode;
    TotalFiles = 0;
    Incomplete = false;
    Scan_Snapshot(drive, kNoNode);
    if (FTree == nullptr) return;
    const NodeId first = FTree->GetFirst();
    // Folders, files and sizes in one walk.
    FTree->SumFolderTotals(first);
    // TotalSize stays at the 0 Scan_Snapshot set when the tree is empty.
    if (first != kNoNode) TotalSize = FTree->Size(first);
}

// The tree is cleared even when the library is missing, so a failed scan shows an empty tree.
void TOrvella::Scan_Snapshot(std::u16string_view path, NodeId parent) {
    TotalSize = 0;
    TotalFiles = 0;
    if (FTree == nullptr) return;
    FTree->Clear();
    if (Undeleter == nullptr) return;  // reported when the library was loaded

    // A table or entry the library does not hand out counts as a failure of that call.
    undel::TUNDELETE_EXPORT_TABLE* t = Table();
    // From here on, every failure releases what the earlier steps created, in reverse order.
    const undel::HVOLUME volume = t != nullptr && t->NewVolume ? t->NewVolume() : nullptr;
    if (volume == nullptr) {
        ShowError(u"Error: Volume=nil");
        return;
    }
    const std::u16string root(path);
    t = Table();
    const bool opened = t != nullptr && t->OpenVolume && t->OpenVolume(volume, root.c_str()) != 0;
    if (!opened) {
        ShowError(u"Error: OpenVolume failed");
        // The volume object exists even though it could not be opened.
        t = Table();
        if (t != nullptr && t->FreeVolume) t->FreeVolume(volume);
        return;
    }
    t = Table();
    const undel::HSNAPSHOT snapshot =
        t != nullptr && t->NewSnapshot ? t->NewSnapshot(volume) : nullptr;
    if (snapshot == nullptr) {
        ShowError(u"Error: NewSnapShot failed");
        t = Table();
        if (t != nullptr && t->CloseVolume) t->CloseVolume(volume);
        t = Table();
        if (t != nullptr && t->FreeVolume) t->FreeVolume(volume);
        return;
    }

    // The bar runs from 0 to kProgressEnd; the callback moves it.
    if (ProgressBar != nullptr) {
        ProgressBar->SetPosition(0);
        ProgressBar->SetMax(undel::kProgressEnd);
        platform::Sys().ProcessMessages();
    }
    TFILE_RECORD* rootRecord = nullptr;
    // Reset here so a stop from an earlier scan does not hide a failure of this one.
    stopAsked_ = false;
    t = Table();
    // this is passed as userdata so the static callback can reach this instance.
    const undel::BOOL32 updated =
        t != nullptr && t->UpdateSnapshot
            ? t->UpdateSnapshot(snapshot, 1, &rootRecord, &TOrvella::Snapshot_Progress, this,
                                nullptr)
            : 0;
    // A stop we asked for is no failure; anything else short of a complete snapshot leaves
    // what the library could read, and the user must learn that it is not the whole drive.
    if (updated == 0 && !stopAsked_ && !ScanAbortRequested) {
        // A partial tree is still built from rootRecord below.
        Incomplete = true;
        t = Table();
        const uint32_t error = t != nullptr && t->GetError ? t->GetError() : 0;
        platform::DebugOutput(u"KT16: snapshot incomplete, error " + ToDecimal(error));
    }

    // New rows go under parent; Add_Folder_Node moves RootNode along as it descends.
    RootNode = parent;
    FTree->BeginUpdate();
    // A null rootRecord adds nothing, because enterFolder turns it down.
    Add_Folder_Node(rootRecord, path);
    FTree->EndUpdate();

    // The rows are built while the snapshot is still alive; it is freed only after that, and the
    // volume after it.
    t = Table();
    if (t != nullptr && t->FreeSnapshot) t->FreeSnapshot(snapshot);
    t = Table();
    if (t != nullptr && t->CloseVolume) t->CloseVolume(volume);
    t = Table();
    if (t != nullptr && t->FreeVolume) t->FreeVolume(volume);
}

void TOrvella::Add_Folder_Node(const TFILE_RECORD* record, std::u16string_view path) {
    // Depth first with an explicit stack: a deep tree must not exhaust the thread's stack.
    struct Frame {
        const TFILE_RECORD* record;
        NodeId row;
        int32_t next;    // index of the next entry to read
        size_t pathLen;  // this folder's path, with its trailing backslash, is path[0, pathLen)
        bool derivable;  // rows beneath derive their FullPath from this row's
    };
    // buf holds the current folder's path with its trailing backslash, and each frame stores its
    // length so popping can cut buf back.
    std::vector<Frame> stack;
    std::u16string buf(path);
    bool stop = false;
    // A countdown of 0 makes the first PumpThrottled call check the clock.
    pumpCountdown_ = 0;
    lastPumpTick_ = platform::Sys().TickCount();

    // Adds the folder row for the path in buf; false when the folder stays out.
    auto enterFolder = [&](const TFILE_RECORD* rec, NodeId parentRow, size_t parentPathLen,
                           bool parentDerivable, size_t searchFrom) {
        PumpThrottled();
        if (ScanAbortRequested) stop = true;
        if (stop || rec == nullptr) return false;
        // Searched only from searchFrom, because earlier parts of the path were already checked.
        if (ContainsAllDeleted(buf, searchFrom)) return false;
        const size_t len = buf.size();
        NodeId row;
        // The row name is the segment between the parent's path and the trailing backslash: for
        // buf "C:\a\b\" and parentPathLen 5, substr(5, 1) is "b".
        if (parentDerivable && len > 3) {
            row = FTree->AddNamedChild(
                parentRow, std::u16string_view(buf).substr(parentPathLen, len - 1 - parentPathLen),
                true, 0);
        } else {
            TSizeNode r;
            // The trailing backslash is dropped, except for roots of three characters or fewer, so
            // "C:\" keeps it.
            r.FullPath = len > 3 ? buf.substr(0, len - 1) : buf;
            r.IsFolder = true;
            row = FTree->AddChild(parentRow, r);
        }
        if (row == kNoNode) {
            stop = true;  // out of memory: keep what was built
            Incomplete = true;
            return false;
        }
        // Pushing can reallocate the stack, which invalidates any Frame reference held across this
        // call.
        stack.push_back({rec, row, 0, len, ChildrenDerivable(buf)});
        return true;
    };

    // The top folder is never derivable, so it stores its full path.
    if (!enterFolder(record, RootNode, 0, false, 0)) return;
    while (!stack.empty() && !stop) {
        Frame& f = stack.back();
        const int32_t count = f.record->DirItems != nullptr ? f.record->NumDirItems : 0;
        // A finished folder is popped and buf cut back to its parent's path.
        if (f.next >= count) {
            stack.pop_back();
            if (!stack.empty()) buf.resize(stack.back().pathLen);
            continue;
        }
        // next is advanced before a subfolder is pushed, so this entry is not read again when the
        // frame resumes.
        const undel::TDIR_ITEM& item = f.record->DirItems[f.next++];
        if (item.FileName == nullptr || item.FileName->Name == nullptr || item.aRecord == nullptr) {
            continue;
        }
        const TFILE_RECORD* entry = item.aRecord;
        // Left-out entries get no row and are not counted.
        if (entry->Flags & undel::kFlagLeftOut) continue;
        PumpThrottled();
        // The rows built so far stay in the tree.
        if (ScanAbortRequested) break;
        if (entry->IsDir == 0) {
            NodeId row;
            if (f.derivable) {
                // The tree reads the name itself, once.
                row = FTree->AddNamedChildTrimmed(f.row, item.FileName->Name, false,
                                                  StreamsSize(entry));
            } else {
                TSizeNode r;
                r.FullPath = buf + std::u16string(TrimBlanks(ZeroTerminated(item.FileName->Name)));
                r.Size = StreamsSize(entry);
                row = FTree->AddChild(f.row, r);
            }
            if (row == kNoNode) {
                Incomplete = true;  // out of memory: keep what was built
                break;
            }
            // Counts only file rows that were actually added.
            ++TotalFiles;
        } else {
            // Copied out because enterFolder's push_back can invalidate f.
            const NodeId parentRow = f.row;
            const size_t parentLen = f.pathLen;
            const bool parentDerivable = f.derivable;
            RootNode = parentRow;
            buf.append(ZeroTerminated(item.FileName->Name));
            buf.push_back(u'\\');
            // Earlier parts of the path were checked when their folders were entered.
            const size_t from =
                parentLen >= kAllDeleted.size() - 1 ? parentLen - (kAllDeleted.size() - 1) : 0;
            if (!enterFolder(entry, parentRow, parentLen, parentDerivable, from)) {
                // On success buf stays as the new frame's path; otherwise it returns to the
                // parent's path.
                buf.resize(parentLen);
            }
        }
    }
}

// For kCmdPoll it returns 1 only when an abort was asked for, and then marks stopAsked_ so
// Scan_Snapshot does not report a failure. kCmdProgress and commands 1 and 3 return 1, and any
// other command returns 0.
undel::BOOL32 UNDEL_STDCALL TOrvella::Snapshot_Progress(int32_t cmd, const char16_t*,
                                                        int32_t progress, void* userdata) {
    auto* self = static_cast<TOrvella*>(userdata);
    switch (cmd) {
        case undel::kCmdPoll:
            platform::Sys().ProcessMessages();
            if (!ScanAbortRequested) return 0;
            if (self != nullptr) self->stopAsked_ = true;
            return 1;
        case undel::kCmdProgress:
            if (self != nullptr && self->ProgressBar != nullptr) {
                self->ProgressBar->SetPosition(progress);
            }
            platform::Sys().ProcessMessages();
            return 1;
        case 1:
        case 3:
            return 1;
        default:
            return 0;
    }
}

// Post-order makes every child's count final before its parent adds it: a folder holding A, which
// holds B, gets 2, and A gets 1.
uint32_t TOrvella::CountDirsInTree(ResultTree& tree, NodeId StartNode) {
    if (StartNode == kNoNode) return 0;
    PostOrder(tree, StartNode, [&](NodeId n) {
        if (!tree.IsFolder(n)) return;
        uint32_t sum = 0;
        for (NodeId c = tree.FirstChild(n); c != kNoNode; c = tree.NextSibling(c)) {
            if (tree.IsFolder(c)) sum += 1 + tree.Folders(c);
        }
        tree.SetFolders(n, sum);
    });
    return tree.Folders(StartNode);
}

// A file child counts 1 and a folder child adds its own file count.
uint32_t TOrvella::CountFilesInTree(ResultTree& tree, NodeId StartNode) {
    if (StartNode == kNoNode) return 0;
    PostOrder(tree, StartNode, [&](NodeId n) {
        if (!tree.IsFolder(n)) return;
        uint32_t sum = 0;
        for (NodeId c = tree.FirstChild(n); c != kNoNode; c = tree.NextSibling(c)) {
            sum += tree.IsFolder(c) ? tree.Files(c) : 1;
        }
        tree.SetFiles(n, sum);
    });
    return tree.Files(StartNode);
}

// Files keep their stored sizes; each folder becomes the sum of its direct children.
int64_t TOrvella::CountSizeInTree(ResultTree& tree, NodeId StartNode) {
    if (StartNode == kNoNode) return 0;
    PostOrder(tree, StartNode, [&](NodeId n) {
        if (!tree.IsFolder(n)) return;
        int64_t sum = 0;
        for (NodeId c = tree.FirstChild(n); c != kNoNode; c = tree.NextSibling(c)) {
            sum += tree.Size(c);
        }
        tree.SetSize(n, sum);
    });
    return tree.Size(StartNode);
}

// The result is flat: only file rows, each added at the top level with its full path.
void TOrvella::Copy_All_Files(const ResultTree& Source, ResultTree& Target) {
    // Copying a tree onto itself: gather the rows before the target is cleared.
    std::vector<TSizeNode> own;
    if (&Source == &Target) {
        ResultTree::Walker w(Source);
        while (w.Next()) {
            const NodeId n = w.Node();
            if (Source.IsFolder(n)) continue;
            own.push_back({std::u16string(w.Path()), Source.Size(n), Source.Folders(n),
                           Source.Files(n), false, Source.ImageIndex(n)});
        }
    }
    Target.BeginUpdate();
    Target.Clear();
    if (&Source == &Target) {
        // A failed add here is ignored and the copy goes on.
        for (const auto& row : own) Target.AddChild(kNoNode, row);
    } else if (Target.Source() == &Source) {
        // Rows that stand for their source rows: no path is stored twice.
        for (NodeId n = Source.GetFirst(); n != kNoNode; n = Source.GetNext(n)) {
            // Stops at the first reference that cannot be added.
            if (!Source.IsFolder(n) && Target.AddReference(n, true) == kNoNode) break;
        }
    } else {
        // One row is reused, so assigning FullPath can reuse its buffer.
        TSizeNode row;
        ResultTree::Walker w(Source);
        while (w.Next()) {
            const NodeId n = w.Node();
            if (Source.IsFolder(n)) continue;
            row.FullPath.assign(w.Path());
            row.Size = Source.Size(n);
            row.Folders = Source.Folders(n);
            row.Files = Source.Files(n);
            row.IsFolder = false;
            row.ImageIndex = Source.ImageIndex(n);
            // Stops at the first failed add and keeps the rows added before it.
            if (Target.AddChild(kNoNode, row) == kNoNode) break;
        }
    }
    Target.EndUpdate();
}

// A linear walk over every row; the length is compared before the ASCII case-insensitive test, and
// the first match in walk order wins.
NodeId TOrvella::FindRow(bool folders, std::u16string_view path) const {
    if (FTree == nullptr) return kNoNode;
    ResultTree::Walker w(*FTree);
    while (w.Next()) {
        const NodeId n = w.Node();
        if (FTree->IsFolder(n) != folders) continue;
        const std::u16string_view p = w.Path();
        if (p.size() == path.size() && EqualsIgnoreCaseAscii(p, path)) return n;
    }
    return kNoNode;
}

NodeId TOrvella::FindRootNodeForDir(std::u16string_view dir) const {
    return FindRow(true, dir);
}

NodeId TOrvella::FindNodeForThis(bool IsDir, std::u16string_view FullPath) const {
    return FindRow(IsDir, FullPath);
}

}  // namespace orv::analysis
