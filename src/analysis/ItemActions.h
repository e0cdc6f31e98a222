#pragma once
// The popup menu of the visible result list: which items are enabled, which path each
// opening item opens, and moving the selected rows to the recycle bin. The page's menu
// forwards to these; the shell is reached through platform::Shl().
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/ResultTree.h"
#include "analysis/ResultViews.h"
#include "platform/System.h"
#include "toolkit/VirtualDrawTree.h"

namespace orv::analysis {

// Enabled state of the items of AdvPopupMenu_ORV. PopUp_FileWiper is never visible.
struct TPopupEnabling {
    bool PopUp_OpenFile = false;
    bool PopUp_ShowFolder = false;
    bool PopUp_OpenFolder = false;
    bool PopUp_FileWiper = false;
    bool PopUp_Delete = false;
    bool operator==(const TPopupEnabling&) const = default;
};

// Before the menu opens: everything off without a selection or when the first selected row
// is a group row; otherwise delete, and the opening items that fit the first selected row.
TPopupEnabling AdvPopupMenu_ORVPopup(const toolkit::TVirtualDrawTree& visible);

// What each opening item opens for a row; nothing for a row of the other kind.
std::optional<std::u16string> OpenFileTarget(const TSizeNode& row);
// The folder of a file, with its trailing backslash.
std::optional<std::u16string> ShowFolderTarget(const TSizeNode& row);
std::optional<std::u16string> OpenFolderTarget(const TSizeNode& row);

// The opening items: the first selected row's target, opened by the shell.
void PopUp_OpenFileClick(const toolkit::TVirtualDrawTree& visible);
void PopUp_ShowFolderClick(const toolkit::TVirtualDrawTree& visible);
void PopUp_OpenFolderClick(const toolkit::TVirtualDrawTree& visible);
// The item is hidden; it does nothing.
inline void PopUp_FileWiperClick() {}

// Asks the delete question: (text, caption, flags) of a Yes/No message box, answer kIdYes or
// kIdNo.
using TAskYesNo =
    std::function<int(std::u16string_view text, std::u16string_view caption, uint32_t flags)>;

// What a delete did, for the caller's log, its warning and tests.
struct TDeleteResult {
    bool Asked = false;
    bool Confirmed = false;
    uint32_t Items = 0;      // selected rows that name a path
    uint32_t Moved = 0;      // rows whose path the shell took away
    uint32_t Kept = 0;       // rows whose path is still there
    uint32_t Removed = 0;    // rows that left the lists
    bool Cancelled = false;  // the user stopped the shell; later rows were not handed to it
    std::vector<std::u16string> KeptPaths;  // in selection order
};

// Moves the selected rows to the recycle bin after asking; the shell's windows are owned by
// owner. A path whose kind on disk is not the row's (a folder where a file was) is not
// handed to the shell, and after a cancel nothing more is. A row leaves the trees only when
// its path is gone; a folder that stayed loses the rows of what is gone beneath it. Then the
// folder totals, the engine's TotalSize and TotalFiles and the filter's byte total are
// recomputed, and the current view is shown again in its own form.
TDeleteResult PopUp_DeleteClick(TResultViews& views, const TAskYesNo& ask,
                                platform::WindowHandle owner = nullptr);

// The totals pass after rows left the full tree: folder sizes and counts, the engine's
// TotalSize and TotalFiles, and under a filter the bytes of the files that pass it.
void RecountAfterDelete(TOrvella& engine);

// The warning after a delete that left items in place: how many of how many, and the first
// few paths. Empty when everything went.
std::u16string DeleteKeptWarning(const TDeleteResult& result);

// At most this many paths are named in the warning.
inline constexpr size_t kKeptPathsShown = 3;

}  // namespace orv::analysis
