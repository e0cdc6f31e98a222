/*
 * Drives the three views of the result page (folder structure, all files, file formats) over the
 * engine's full result tree and the flat list that the draw grid shows. A filter or format count
 * walks the full tree once and sets each row's visibility, pumping messages through Tick. The
 * views are then refilled from the rows left visible, either as rows that stand for full-tree rows
 * or as rows with built paths. The shared `busy_` flag keeps a second walk from starting while one
 * runs, and `CURRENT_FILTER` records the filter now in effect. Every walk stops when Tick reports
 * that the window is closing.
 */
#include "analysis/ResultViews.h"

#include <algorithm>
#include <climits>
#include <unordered_map>

#include "analysis/VTree_Kram.h"
#include "core/Globals.h"
#include "core/Text.h"
#include "lang/MessageCatalogue.h"
#include "platform/System.h"
#include "settings/RegistryMap.h"

namespace orv::analysis {

namespace {

// The box's "all" entry; ComboBox_ORV_FilterChange compares the box text with its translation to
// mean "no filter".
constexpr std::u16string_view kMsgFilterAll = u"MESSAGE_ORV_FILTER_ALL";
constexpr std::u16string_view kMsgFiltering = u"MESSAGEHTML_ORV_STATUS_FILTERING";

// The text after the last delimiter that is not the last character, as TextAfterLast, but as
// a view into text: the walks take it once per row.
std::u16string_view AfterLast(std::u16string_view text, char16_t delimiter) {
    // The scan starts one before the end, so a trailing delimiter is never taken, while index 0 is
    // checked. Example: "a.b" gives "b", "ab." gives "", ".txt" gives "txt".
    if (text.size() < 2) return {};
    for (size_t i = text.size() - 1; i-- > 0;) {
        if (text[i] == delimiter) return text.substr(i + 1);
    }
    return {};
}

std::u16string_view ExtensionOf(std::u16string_view fullPath) {
    // The last path part is taken first, so a dot in a folder name is not read as an extension. A
    // path with no backslash yields no extension at all.
    return AfterLast(AfterLast(fullPath, u'\\'), u'.');
}

// Upper-cased extensions, each with the value of the first list that holds it.
class ExtensionMap {
  public:
    void Add(const std::vector<std::u16string>& list, int value) {
        // try_emplace keeps the first value added, so an extension in several lists keeps the
        // value of the list added first.
        for (const auto& e : list) keys_.try_emplace(e, value);
    }
    bool Empty() const { return keys_.empty(); }
    // The value for the extension of fullPath, -1 when no list holds it.
    int Find(std::u16string_view fullPath) {
        const std::u16string_view ext = ExtensionOf(fullPath);
        // Only ASCII a to z are upper-cased, into the reused buffer. Keys match only if they were
        // upper-cased the same way, as Read_Filter_From_Edit does.
        upper_.assign(ext);
        for (char16_t& c : upper_) {
            if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - (u'a' - u'A'));
        }
        const auto it = keys_.find(upper_);
        return it != keys_.end() ? it->second : -1;
    }

  private:
    std::unordered_map<std::u16string, int> keys_;
    std::u16string upper_;  // reused, so a walk allocates nothing per row
};

// Row order of the groups in the order the filter box lists them.
constexpr int kFilterBoxGroupOrder[kGroupCount] = {1, 0, 2, 3, 4, 5, 6};

// Sets the flag for its lifetime and sets it to false on every exit, including early returns and
// breaks. It does not restore an earlier value, so callers test the flag before making one.
class BusyScope {
  public:
    explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyScope() { flag_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    bool& flag_;
};

// May be null when the grid has no tree; every caller checks.
ResultTree* TreeOf(toolkit::TVirtualDrawTree& grid) {
    return grid.Tree();
}

// The visible list about to be filled from full: its flat rows then stand for full's rows
// instead of copying their paths.
ResultTree& LinkedTo(ResultTree& shown, const ResultTree& full) {
    // Copy_Visible_Children uses reference rows only when the target's source is this exact full
    // tree.
    shown.SetSource(&full);
    return shown;
}

}  // namespace

// Example: "C:\a\b.txt" gives "TXT".
std::u16string FileExtension(std::u16string_view fullPath) {
    return UpperAscii(ExtensionOf(fullPath));
}

// Upper-cases the whole text, splits it on ';', trims each part and drops empty parts. Example:
// "mp3; wav ;;ogg" gives {"MP3", "WAV", "OGG"}. No "*." is stripped, so entries must be bare
// extensions.
void Read_Filter_From_Edit(std::vector<std::u16string>& list, std::u16string_view text) {
    list.clear();
    const std::u16string upper = UpperAscii(text);
    std::u16string_view s = TrimBlanks(upper);
    while (!s.empty()) {
        const size_t semi = s.find(u';');
        std::u16string_view part;
        if (semi != std::u16string_view::npos) {
            part = TrimBlanks(s.substr(0, semi));
            s.remove_prefix(semi + 1);
        } else {
            part = TrimBlanks(s);
            s = {};
        }
        if (!part.empty()) list.emplace_back(part);
    }
}

// Each entry is followed by CRLF, and an empty list gives an empty string. The result serves as
// the key Auswertung compares with `CURRENT_FILTER` to skip a filter that has not changed.
std::u16string FilterText(const std::vector<std::u16string>& list) {
    std::u16string text;
    for (const auto& e : list) {
        text += e;
        text += u"\r\n";
    }
    return text;
}

// One row per group, in row order. The last row has an empty name key because GroupName takes that
// group's name from the settings.
const std::array<TFileFormatGroup, kGroupCount>& FileFormatGroups() {
    static const std::array<TFileFormatGroup, kGroupCount> groups = {{
        {u"MESSAGE_ORV_FILTER_VIDEO", settings::kVideo, 8, 1},
        {u"MESSAGE_ORV_FILTER_AUDIO", settings::kAudio, 9, 2},
        {u"MESSAGE_ORV_FILTER_PICS", settings::kPictures, 10, 3},
        {u"MESSAGE_ORV_FILTER_ARCHIVES", settings::kArchives, 11, 5},
        {u"MESSAGE_ORV_FILTER_DOCUMENTS", settings::kDocuments, 12, 4},
        {u"MESSAGE_ORV_FILTER_APPS", settings::kPrograms, 13, 6},
        {u"", settings::kOwnGroupFormats, 14, 7},
    }};
    return groups;
}

const std::array<int, kGroupCount>& GroupRowsInMatchingOrder() {
    // Built once. It sorts row indices by MatchingOrder, and because those values are distinct the
    // order is fixed: 0, 1, 2, 4, 3, 5, 6. Row 4 therefore claims a shared extension before row 3.
    static const std::array<int, kGroupCount> rows = [] {
        std::array<int, kGroupCount> r{};
        for (int row = 0; row < kGroupCount; ++row) r[row] = row;
        std::sort(r.begin(), r.end(), [](int a, int b) {
            return FileFormatGroups()[a].MatchingOrder < FileFormatGroups()[b].MatchingOrder;
        });
        return r;
    }();
    return rows;
}

TFormatSettings DefaultFormatSettings() {
    TFormatSettings s;
    for (int i = 0; i < kGroupCount; ++i) {
        s.Lists[i] = std::u16string(
            settings::DefaultOf(settings::kOptionsKey, FileFormatGroups()[i].EditName));
    }
    // The own group is shown by default only if the stored default is exactly "1".
    s.ShowOwnGroup = settings::DefaultOf(settings::kOptionsKey, settings::kShowOwnGroup) == u"1";
    s.OwnGroupName =
        std::u16string(settings::DefaultOf(settings::kOptionsKey, settings::kOwnGroupName));
    return s;
}

std::u16string GroupName(const TFormatSettings& settings, int row) {
    // Out-of-range rows give an empty name, and the own group gives the user's name, not a
    // catalogue message.
    if (row < 0 || row >= kGroupCount) return {};
    if (row == kOwnGroup) return settings.OwnGroupName;
    return lang::Msg(FileFormatGroups()[row].NameKey);
}

bool OwnGroupRowShown(const TFormatSettings& settings) {
    return settings.ShowOwnGroup && !settings.OwnGroupName.empty();
}

std::vector<std::u16string> FilterBoxItems(const TFormatSettings& settings) {
    // The "all" entry always comes first. The own group is listed only when it is enabled, named
    // and has a non-empty list.
    std::vector<std::u16string> items{lang::Msg(kMsgFilterAll)};
    for (int row : kFilterBoxGroupOrder) {
        if (row == kOwnGroup) {
            if (settings.ShowOwnGroup && !settings.OwnGroupName.empty() &&
                !settings.Lists[kOwnGroup].empty()) {
                items.push_back(settings.OwnGroupName);
            }
            continue;
        }
        items.push_back(GroupName(settings, row));
    }
    return items;
}

// Each view disables its own button and sets six column flags. From that, the structure view shows
// the name bar, the filter and the folder list, and the files view shows only the filter.
TViewLayout ViewLayout(TViewKind view) {
    TViewLayout l;
    switch (view) {
        case TViewKind::Structure:
            l.Columns = {true, true, true, true, true, true};
            l.FoldersEnabled = false;
            break;
        case TViewKind::Files:
            l.Columns = {true, false, false, true, true, false};
            l.FilesEnabled = false;
            break;
        case TViewKind::Formats:
            l.Columns = {true, false, true, true, true, false};
            l.FormatsEnabled = false;
            break;
    }
    // The boxes follow the buttons: the bar only in the structure view, the filter in the
    // structure view and the view of all files.
    l.NameBarShown = !l.FoldersEnabled;
    l.FilterShown = !l.FoldersEnabled || !l.FilesEnabled;
    l.FolderListShown = !l.FoldersEnabled;
    return l;
}

// Appends the visible rows below folder as top-level rows of target: direct children only, or all
// descendants in pre-order when deep. Hidden folders are still descended into, so their visible
// rows still appear.
void Copy_Visible_Children(ResultTree& target, const ResultTree& source, NodeId folder, bool deep) {
    if (!source.IsValid(folder)) return;
    // Reference rows are used only when target is linked to source and holds no rows, or already
    // holds reference rows, so the two kinds of row are never mixed.
    if (target.Source() == &source &&
        (target.NodeCount() == 0 || target.IsReference(target.GetFirst()))) {
        // Rows that stand for their source rows: no path is stored twice.
        std::vector<NodeId> next{source.FirstChild(folder)};
        while (!next.empty()) {
            const NodeId c = next.back();
            if (c == kNoNode) {
                next.pop_back();
                continue;
            }
            // The cursor moves to the next sibling before the child level is pushed. The child
            // rows therefore follow their parent, ahead of the parent's later siblings.
            next.back() = source.NextSibling(c);
            if (source.IsVisible(c) && target.AddReference(c) == kNoNode) return;  // no memory
            if (deep && source.IsFolder(c)) next.push_back(source.FirstChild(c));
        }
        return;
    }
    // Per level: the next child to look at and the path of the folder it belongs to.
    std::vector<std::pair<NodeId, std::u16string>> stack;
    stack.emplace_back(source.FirstChild(folder), source.FullPath(folder));
    TSizeNode row;
    std::u16string path;
    while (!stack.empty()) {
        const NodeId c = stack.back().first;
        if (c == kNoNode) {
            stack.pop_back();
            continue;
        }
        stack.back().first = source.NextSibling(c);
        if (source.HasOwnPath(c)) {
            path = source.Text(c);
        } else {
            path = stack.back().second;
            // Roots like "C:\" (3 characters) already end in a backslash. Parent "C:\" plus "dir"
            // gives "C:\dir", while "C:\dir" plus "x" gives "C:\dir\x".
            if (path.size() > 3) path += u'\\';
            path += source.Text(c);
        }
        if (source.IsVisible(c)) {
            row.FullPath = path;
            row.Size = source.Size(c);
            row.Folders = source.Folders(c);
            row.Files = source.Files(c);
            row.IsFolder = source.IsFolder(c);
            row.ImageIndex = 0;
            if (target.AddChild(kNoNode, row) == kNoNode) return;  // out of memory
        }
        // A level is pushed only for folders that have children, so no empty level is ever
        // stacked.
        if (deep && source.IsFolder(c) && source.FirstChild(c) != kNoNode) {
            stack.emplace_back(source.FirstChild(c), path);
        }
    }
}

// Holds references only: the engine, the grid and the hooks must outlive this object.
TResultViews::TResultViews(TOrvella& engine, toolkit::TVirtualDrawTree& visible,
                           TResultPageHooks& hooks)
    : engine_(engine), visible_(visible), hooks_(hooks) {}

void TResultViews::SortVisible() {
    ResultTree* shown = TreeOf(visible_);
    if (shown == nullptr) return;
    const int column = visible_.SortColumn();
    const bool descending = visible_.SortDirection() == toolkit::TSortDirection::Descending;
    // The visible list is flat: sorting its top level is the whole sort, and skips the walk
    // over every row that looks for deeper levels.
    if (visible_.OnMakeSortKeys) {
        // With no handler, or no keys from it, the grid's own tree sort is used.
        if (auto keys = visible_.OnMakeSortKeys(visible_, column)) {
            shown->SortChildrenByKey(kNoNode, *keys, descending, false);
            return;
        }
    }
    visible_.SortTree(column, visible_.SortDirection());
}

void TResultViews::StartProgress() {
    hooks_.SetProgressVisible(true);
    hooks_.SetProgressPosition(0);
    const uint32_t rows = engine_.FTree != nullptr ? engine_.FTree->NodeCount() : 0;
    // The maximum is the full tree's node count, clamped to INT_MAX because the hooks take int.
    hooks_.SetProgressMax(static_cast<int>(std::min<uint32_t>(rows, INT_MAX)));
    lastPump_ = platform::Sys().TickCount();
}

bool TResultViews::Tick(uint32_t rowsDone) {
    // Messages are pumped only on every PumpEveryRows-th row, with 0 treated as 1. When an
    // interval is set, they are also pumped at most once per PumpIntervalMs. Unsigned subtraction
    // keeps the interval test right across a tick-counter wrap.
    const uint32_t every = PumpEveryRows > 0 ? PumpEveryRows : 1;
    if (rowsDone % every != 0) return true;
    if (PumpIntervalMs > 0) {
        const uint32_t now = platform::Sys().TickCount();
        if (now - lastPump_ < PumpIntervalMs) return true;
        lastPump_ = now;
    }
    hooks_.SetProgressPosition(static_cast<int>(std::min<uint32_t>(rowsDone, INT_MAX)));
    hooks_.ProcessMessages();
    // A closing window tears the trees down; the walk must not go on over them.
    return !ClosingRequested;
}

void TResultViews::ClearFilter() {
    engine_.CURRENT_FILTER.clear();
    engine_.CURRENT_FILTER_TOTALFILESIZE = 0;
    if (engine_.FTree != nullptr) Show_All_Nodes(*engine_.FTree);
}

void TResultViews::Auswertung(const std::vector<std::u16string>& list) {
    if (busy_ || engine_.FTree == nullptr) return;
    std::u16string text = FilterText(list);
    // The same list in the same order gives the same text, so repeating the current filter does
    // nothing.
    if (text == engine_.CURRENT_FILTER) return;
    engine_.CURRENT_FILTER = std::move(text);
    hooks_.SetStatus(lang::Msg(kMsgFiltering));
    hooks_.ProcessMessages();
    // The list is emptied and repainted before the walk, so the grid shows no stale rows while
    // messages are pumped.
    if (ResultTree* shown = TreeOf(visible_)) shown->Clear();
    visible_.Invalidate();
    hooks_.ProcessMessages();
    StartProgress();
    hooks_.ProcessMessages();

    ResultTree& full = *engine_.FTree;
    ExtensionMap wanted;
    wanted.Add(list, 0);
    const bool filtering = !list.empty();
    int64_t sum = 0;
    uint32_t done = 0;
    bool stopped = false;
    {
        BusyScope busy(busy_);
        full.BeginUpdate();
        ResultTree::Walker w(full);
        while (w.Next()) {
            const NodeId n = w.Node();
            bool show = true;
            // With a filter, folders are hidden and a file stays visible only if its extension is
            // listed; only those files' sizes are summed. Example: list {"MP3"} keeps "C:\m\a.mp3"
            // (5 bytes, sum 5) and hides "C:\m\b.txt". An empty list shows everything and leaves
            // the sum at 0.
            if (filtering) {
                if (full.IsFolder(n)) {
                    show = false;
                } else if (wanted.Find(w.Path()) >= 0) {
                    sum += full.Size(n);
                } else {
                    show = false;
                }
            }
            full.SetVisible(n, show);
            if (!Tick(++done)) {
                stopped = true;
                break;
            }
        }
        // EndUpdate runs even after a stop, still inside the busy scope.
        full.EndUpdate();
    }
    // A stop means the window is closing, so nothing more is touched.
    if (stopped) return;
    hooks_.SetProgressPosition(static_cast<int>(std::min<uint32_t>(done, INT_MAX)));

    engine_.CURRENT_FILTER_TOTALFILESIZE = sum;
    hooks_.RunFolderSelection();
    SortVisible();
    hooks_.SetProgressVisible(false);
    hooks_.RunResize();
}

void TResultViews::ComboBox_ORV_FilterChange() {
    // Changes are ignored during a walk, while settings are being read, or while the right panel
    // is hidden.
    if (busy_ || READING_SETTINGS_NOW || !hooks_.RightPanelVisible()) return;
    const std::u16string t = hooks_.FilterBoxText();
    bool applied = false;
    if (t == lang::Msg(kMsgFilterAll)) {
        ClearFilter();
        const TViewKind view = hooks_.CurrentView();
        if (view == TViewKind::Structure) {
            hooks_.RunFolderSelection();
        } else if (view == TViewKind::Files && engine_.FTree != nullptr && TreeOf(visible_)) {
            // The files view relists every file, as reference rows into the full tree.
            TOrvella::Copy_All_Files(*engine_.FTree, LinkedTo(*TreeOf(visible_), *engine_.FTree));
            SortVisible();
        }
        applied = true;
    }
    const TFormatSettings settings = hooks_.FormatSettings();
    std::vector<std::u16string> list;
    // Box text equal to a group's name applies that group's list as the filter.
    for (int row : kFilterBoxGroupOrder) {
        const std::u16string name = GroupName(settings, row);
        // An own group without a name is not in the box; an emptied box must not select it.
        if (row == kOwnGroup && name.empty()) continue;
        if (t == name) {
            Read_Filter_From_Edit(list, settings.Lists[row]);
            Auswertung(list);
            applied = true;
        }
    }
    if (!applied && RETURN_PRESSED) {
        RETURN_PRESSED = false;
        // Typed text counts as one extension only after Enter. Example: "*.mp3" becomes "MP3".
        std::u16string s = UpperAscii(t);
        if (s.starts_with(u"*.")) s.erase(0, 2);
        Auswertung({s});
    }
}

void TResultViews::ComboBox_ORV_FilterKeyPress(char16_t key) {
    if (key == 13) RETURN_PRESSED = true;
    ComboBox_ORV_FilterChange();
    // Enter counts for this one change only; left set, a later keystroke would filter at once.
    RETURN_PRESSED = false;
}

// Not guarded by `busy_`. Only indices 1 and 2 are kept; any other index stores 0.
void TResultViews::ComboBox_ORV_NameBalkenChange() {
    if (READING_SETTINGS_NOW || !hooks_.RightPanelVisible()) return;
    const int index = hooks_.NameBarIndex();
    engine_.FLAG_NAMEBALKEN = index == 1 || index == 2 ? index : 0;
    visible_.Invalidate();
    hooks_.RunResize();
    hooks_.RepaintRightPanel();
}

void TResultViews::SetColumns(const TViewLayout& layout) {
    // Stops at the shorter of the layout and the grid, so extra grid columns keep their state.
    for (int i = 0; i < static_cast<int>(layout.Columns.size()) && i < visible_.ColumnCount();
         ++i) {
        visible_.SetColumnVisible(i, layout.Columns[i]);
    }
}

void TResultViews::CommonVisibilitySteps(const TViewLayout& layout) {
    // Messages are pumped after each step, so the buttons and boxes repaint before the slower work
    // that follows.
    hooks_.SetViewButtons(layout);
    hooks_.ProcessMessages();
    hooks_.SetBoxesVisible(layout);
    hooks_.ProcessMessages();
}

void TResultViews::AdvGlowButton_FoldersClick() {
    if (busy_) return;
    const TViewLayout layout = ViewLayout(TViewKind::Structure);
    // The structure view shows names without full paths.
    engine_.FLAG_SHOW_FULLPATH = false;
    SetColumns(layout);
    CommonVisibilitySteps(layout);
    hooks_.SetFolderListVisible(true);
    hooks_.ProcessMessages();
    hooks_.ProcessMessages();
    ComboBox_ORV_NameBalkenChange();
    hooks_.RunFolderSelection();
    // Applies the box's current text again. Auswertung skips this if the filter has not changed.
    ComboBox_ORV_FilterChange();
    Fit_Columns(&visible_, {0});
}

void TResultViews::AdvGlowButton_FilesClick() {
    if (busy_) return;
    const TViewLayout layout = ViewLayout(TViewKind::Files);
    engine_.FLAG_SHOW_FULLPATH = true;
    SetColumns(layout);
    CommonVisibilitySteps(layout);
    // The box keeps its choice for the structure view.
    engine_.FLAG_NAMEBALKEN = 0;
    hooks_.SetFolderListVisible(false);
    hooks_.ProcessMessages();
    hooks_.ProcessMessages();
    hooks_.SetFolderListDirectory(engine_.Analysed_Drive);
    // Every row is made visible again, to match the full list that follows.
    ClearFilter();
    if (engine_.FTree != nullptr && TreeOf(visible_)) {
        TOrvella::Copy_All_Files(*engine_.FTree, LinkedTo(*TreeOf(visible_), *engine_.FTree));
    }
    const bool reading = READING_SETTINGS_NOW;
    // The raised flag makes the change event fired by the selection return at once. The earlier
    // value is restored, not false, so an outer settings read keeps its flag. FilterBoxItems makes
    // the first item the "all" entry, which matches the cleared filter.
    READING_SETTINGS_NOW = true;
    hooks_.SelectFirstFilterItem();
    READING_SETTINGS_NOW = reading;
    SortVisible();
    Fit_Columns(&visible_, {0});
}

// Returns zero totals when busy or when there is no tree. The walk makes every row visible again,
// which undoes any filter.
TFormatTotals TResultViews::CountFormats(const TFormatSettings& settings) {
    TFormatTotals totals;
    if (busy_ || engine_.FTree == nullptr) return totals;
    ExtensionMap groups;
    std::vector<std::u16string> list;
    // Lists are added in matching order, so a shared extension counts for its earliest group.
    // Example: MP3 in rows 1 and 6 puts a 100-byte "a.mp3" into row 1 only. GrandTotal adds only
    // files that matched some group.
    for (int row : GroupRowsInMatchingOrder()) {
        Read_Filter_From_Edit(list, settings.Lists[row]);
        groups.Add(list, row);
    }

    ResultTree& full = *engine_.FTree;
    uint32_t done = 0;
    BusyScope busy(busy_);
    full.BeginUpdate();
    ResultTree::Walker w(full);
    while (w.Next()) {
        const NodeId n = w.Node();
        full.SetVisible(n, true);
        if (!full.IsFolder(n)) {
            const int row = groups.Find(w.Path());
            if (row >= 0) {
                const int64_t size = full.Size(n);
                ++totals.Files[row];
                totals.Bytes[row] += size;
                totals.GrandTotal += size;
            }
        }
        if (!Tick(++done)) break;
    }
    full.EndUpdate();
    hooks_.SetProgressPosition(static_cast<int>(std::min<uint32_t>(done, INT_MAX)));
    return totals;
}

void TResultViews::AdvGlowButton_FormatsClick() {
    if (busy_) return;
    // Settings are read once and passed on, so the count and the rows below use the same lists.
    const TFormatSettings settings = hooks_.FormatSettings();
    const TViewLayout layout = ViewLayout(TViewKind::Formats);
    SetColumns(layout);
    CommonVisibilitySteps(layout);
    hooks_.SetFolderListVisible(false);
    hooks_.ProcessMessages();
    hooks_.ProcessMessages();
    engine_.FLAG_NAMEBALKEN = 0;
    FillFormatRows(settings);
}

void TResultViews::FillFormatRows(const TFormatSettings& settings) {
    StartProgress();
    hooks_.SetStatus(lang::Msg(kMsgFiltering));
    hooks_.ProcessMessages();
    ResultTree* shown = TreeOf(visible_);
    // Old rows are cleared before the count so they do not show while the walk pumps messages.
    if (shown != nullptr) shown->Clear();
    visible_.Invalidate();

    const TFormatTotals totals = CountFormats(settings);
    // The trees may already be gone, so nothing else is touched.
    if (ClosingRequested) return;
    hooks_.SetProgressVisible(false);
    // The walk showed every row again, so no filter is in effect any more; clearing it makes
    // the structure view apply the box's group anew instead of listing everything flat.
    engine_.CURRENT_FILTER.clear();
    if (shown != nullptr) {
        shown->BeginUpdate();
        // Cleared again because messages were pumped since the first clear.
        shown->Clear();
        // Rows follow table order, not box order. The own group gets a row only when it is enabled
        // and named. These are path rows holding the group name.
        for (int row = 0; row < kGroupCount; ++row) {
            if (row == kOwnGroup && !OwnGroupRowShown(settings)) continue;
            TSizeNode group;
            group.FullPath = GroupName(settings, row);
            group.Size = totals.Bytes[row];
            group.Files = totals.Files[row];
            group.ImageIndex = FileFormatGroups()[row].ImageIndex;
            shown->AddChild(kNoNode, group);
        }
        shown->EndUpdate();
    }
    engine_.CURRENT_FILTER_TOTALFILESIZE = totals.GrandTotal;
    Fit_Columns(&visible_, {0});
    hooks_.RunResize();
}

void TResultViews::RefillCurrentView() {
    if (busy_) return;
    ResultTree* shown = TreeOf(visible_);
    switch (hooks_.CurrentView()) {
        case TViewKind::Structure:
            hooks_.RunFolderSelection();
            return;
        case TViewKind::Files:
            // Only the files view needs the list rebuilt here.
            if (engine_.FTree == nullptr || shown == nullptr) return;
            visible_.BeginUpdate();
            LinkedTo(*shown, *engine_.FTree);
            if (engine_.CURRENT_FILTER.empty()) {
                TOrvella::Copy_All_Files(*engine_.FTree, *shown);
            } else {
                // What passes the filter beneath the drive root, flat, as the filter listed it.
                shown->Clear();
                Copy_Visible_Children(*shown, *engine_.FTree,
                                      engine_.FindRootNodeForDir(engine_.Analysed_Drive), true);
            }
            SortVisible();
            visible_.EndUpdate();
            hooks_.RunResize();
            return;
        case TViewKind::Formats:
            FillFormatRows(hooks_.FormatSettings());
            return;
    }
}

// The node is stored on both this object and the engine. An unknown directory or a missing tree
// leaves the list empty.
void TResultViews::JvDirectoryListBox1Change(std::u16string_view directory) {
    const NodeId node = engine_.FindRootNodeForDir(directory);
    Current_RootNode = node;
    engine_.Current_RootNode = node;
    ResultTree* shown = TreeOf(visible_);
    if (node == kNoNode || engine_.FTree == nullptr || shown == nullptr) {
        if (shown != nullptr) shown->Clear();
        hooks_.RunResize();
        return;
    }
    visible_.BeginUpdate();
    shown->Clear();
    // Without a filter, only the folder's direct children are listed. With one, every matching
    // file beneath it is listed flat, since filtering hides folders. Example: filter MP3 on "C:\m"
    // lists "C:\m\sub\a.mp3".
    Copy_Visible_Children(LinkedTo(*shown, *engine_.FTree), *engine_.FTree, node,
                          !engine_.CURRENT_FILTER.empty());
    SortVisible();
    visible_.EndUpdate();
    hooks_.RunResize();
}

}  // namespace orv::analysis
