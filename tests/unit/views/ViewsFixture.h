/*
 * Builds a scanned drive and the page around the result views for view tests. DriveBuilder turns
 * drive paths into ResultTree rows, making each parent folder once on demand, then runs the totals
 * passes and fills the engine's totals. RecordingPage answers the views' hooks from public fields
 * and appends each call to log as a short text, so tests assert on order and content. ViewsTest
 * builds the default drive into full, gives the grid six columns over visibleTree, and wires
 * TResultViews to the engine, grid and page. Tests change page fields, then call a view event.
 */
#pragma once
// A small scanned drive, the page's grid over the visible tree, and a page that records what
// the views ask of it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "analysis/ResultViews.h"
#include "analysis/nogui_Orvella.h"
#include "core/Globals.h"
#include "core/Text.h"
#include "lang/MessageCatalogue.h"
#include "platform/posix/Capture.h"
#include "toolkit/VirtualDrawTree.h"

namespace orv::analysis::testing {

// The size is ignored for folder rows; folders get their size from the totals pass.
struct DriveFile {
    std::u16string path;  // "C:\Data\a.zip"; folders on the way are made as needed
    int64_t size;
};

// Builds rows the way the scan does (derived paths beneath the drive root) and runs the
// totals pass.
class DriveBuilder {
  public:
    // Holds the tree by reference, so the tree must outlive the builder.
    explicit DriveBuilder(ResultTree& tree) : tree_(tree) {}
    // Memoised by the exact path string, so repeated calls give the same row. A path of three
    // units or fewer ("C:\") becomes a top-level row named by the whole path. For a longer path, a
    // last backslash at index 2 or earlier means the parent is the root ("C:\Data" gives "C:\");
    // otherwise the parent is the text before it ("C:\Data\Old" gives "C:\Data"). Recursion makes
    // ancestors first.
    NodeId Folder(const std::u16string& path) {
        if (auto it = folders_.find(path); it != folders_.end()) return it->second;
        NodeId node;
        if (path.size() <= 3) {
            node = tree_.AddNamedChild(kNoNode, path, true, 0);
        } else {
            const size_t cut = path.rfind(u'\\');
            const std::u16string parent = cut <= 2 ? path.substr(0, 3) : path.substr(0, cut);
            node = tree_.AddNamedChild(Folder(parent), path.substr(cut + 1), true, 0);
        }
        folders_[path] = node;
        return node;
    }
    // Uses the same parent rule as Folder, but file rows are not memoised: the same path twice
    // makes two rows.
    NodeId File(const DriveFile& f) {
        const size_t cut = f.path.rfind(u'\\');
        const std::u16string parent = cut <= 2 ? f.path.substr(0, 3) : f.path.substr(0, cut);
        return tree_.AddNamedChild(Folder(parent), f.path.substr(cut + 1), false, f.size);
    }
    // TotalSize is the first row's size, or 0 for an empty tree. TotalFiles is the count of the
    // given list, not of the tree, and the analysed drive is always "C:\".
    void Totals(TOrvella& engine, const std::vector<DriveFile>& files) {
        const NodeId first = tree_.GetFirst();
        TOrvella::CountDirsInTree(tree_, first);
        TOrvella::CountFilesInTree(tree_, first);
        TOrvella::CountSizeInTree(tree_, first);
        engine.TotalSize = first != kNoNode ? tree_.Size(first) : 0;
        engine.TotalFiles = static_cast<uint32_t>(files.size());
        engine.Analysed_Drive = u"C:\\";
    }

  private:
    ResultTree& tree_;
    std::map<std::u16string, NodeId> folders_;
};

// The page: records its steps as short texts and answers from its fields.
class RecordingPage final : public TResultPageHooks {
  public:
    // Must be set before RunFolderSelection or SelectFirstFilterItem runs, since both dereference
    // it; ViewsTest::SetUp sets it.
    TResultViews* views = nullptr;
    std::vector<std::string> log;
    int pumps = 0;
    // Progress positions are kept apart from log, in call order.
    std::vector<int> positions;
    TViewKind view = TViewKind::Structure;
    std::u16string filterText;
    int nameBarIndex = 0;
    bool rightPanelVisible = true;
    std::u16string directory = u"C:\\";
    TFormatSettings settings = DefaultFormatSettings();
    bool readingWhenFirstSelected = false;

    // Runs at every pump, as a click handled meanwhile would.
    std::function<void()> onPump;

    // onPump runs after the pump is counted and logged, so a test can change state in the middle
    // of a long view operation.
    void ProcessMessages() override {
        ++pumps;
        log.push_back("pump");
        if (onPump) onPump();
    }
    // Only the first 20 bytes of the UTF-8 text are logged, so tests match a status by its start.
    void SetStatus(std::u16string_view html) override {
        log.push_back("status " + Utf16ToUtf8(html).substr(0, 20));
    }
    void SetProgressVisible(bool v) override {
        log.push_back(v ? "progress shown" : "progress hidden");
    }
    void SetProgressMax(int max) override { log.push_back("progress max " + std::to_string(max)); }
    void SetProgressPosition(int p) override { positions.push_back(p); }
    TViewKind CurrentView() override { return view; }
    // Later checks win. With folders and files both disabled the view becomes Files, and a
    // disabled formats button overrides both.
    void SetViewButtons(const TViewLayout& l) override {
        if (!l.FoldersEnabled) view = TViewKind::Structure;
        if (!l.FilesEnabled) view = TViewKind::Files;
        if (!l.FormatsEnabled) view = TViewKind::Formats;
        log.push_back("buttons");
    }
    void SetBoxesVisible(const TViewLayout& l) override {
        log.push_back(std::string("boxes bar=") + (l.NameBarShown ? "1" : "0") +
                      " filter=" + (l.FilterShown ? "1" : "0"));
    }
    void SetFolderListVisible(bool v) override {
        log.push_back(v ? "folders shown" : "folders hidden");
    }
    void RunFolderSelection() override {
        log.push_back("folder selection");
        views->JvDirectoryListBox1Change(directory);
    }
    // Storing the directory and then running the selection means every change of directory reaches
    // JvDirectoryListBox1Change.
    void SetFolderListDirectory(std::u16string_view dir) override {
        directory.assign(dir);
        RunFolderSelection();
    }
    void RunResize() override { log.push_back("resize"); }
    void RepaintRightPanel() override { log.push_back("repaint panel"); }
    bool RightPanelVisible() override { return rightPanelVisible; }
    std::u16string FilterBoxText() override { return filterText; }
    void SelectFirstFilterItem() override {
        // Records whether the views were reading settings at the moment the first filter item was
        // chosen.
        readingWhenFirstSelected = views->READING_SETTINGS_NOW;
        filterText = lang::Msg(u"MESSAGE_ORV_FILTER_ALL");
        log.push_back("first filter item");
    }
    int NameBarIndex() override { return nameBarIndex; }
    TFormatSettings FormatSettings() override { return settings; }

    bool Logged(const std::string& entry) const {
        for (const auto& e : log) {
            if (e == entry) return true;
        }
        return false;
    }
};

// A drive with music, pictures, archives beneath two levels, and the page over it.
class ViewsTest : public ::testing::Test {
  protected:
    static std::vector<DriveFile> DefaultFiles() {
        return {
            {u"C:\\boot.ini", 10},
            {u"C:\\Data\\song.mp3", 300},
            {u"C:\\Data\\photo.JPG", 200},
            {u"C:\\Data\\archive.tar.gz", 4000},
            {u"C:\\Data\\pack.zip", 1000},
            {u"C:\\Data\\Old\\backup.ZIP", 2000},
            {u"C:\\Data\\Old\\Deep\\more.zip", 500},
            {u"C:\\Data\\Old\\notes.doc", 50},
            {u"C:\\Other\\elsewhere.zip", 7000},
            {u"C:\\Other\\tool.exe", 80},
        };
    }

    // The catalogue is reset before Build and before lang::Msg supplies the filter text.
    // ClosingRequested is a global that tests may set, so it is cleared here and in TearDown.
    void SetUp() override {
        lang::ResetMessageCatalogue();
        ClosingRequested = false;
        Build(DefaultFiles());
        for (auto [text, width] : {std::pair{u"Name", 236},
                                   {u"Ordner", 68},
                                   {u"Dateien", 68},
                                   {u"Größe", 80},
                                   {u"Größe % ", 92},
                                   {u"Ordnergröße %", 120}}) {
            grid.AddColumn(text, width);
        }
        grid.SetSortColumn(4);
        grid.SetTree(&visibleTree);
        grid.SetBounds(700, 400, 700, 400);
        // Sort keys come from the engine over the grid's tree, as in the program.
        grid.OnMakeSortKeys = [this](toolkit::TVirtualDrawTree& g, int column) {
            return engine.DefaultEvent_MakeSortKeys(*g.Tree(), column);
        };
        views.PumpIntervalMs = 0;
        page.views = &views;
        page.filterText = lang::Msg(u"MESSAGE_ORV_FILTER_ALL");
    }
    void TearDown() override {
        grid.SetTree(nullptr);
        ClosingRequested = false;
    }

    // Clearing the captures last means a test sees only platform calls made after the drive was
    // built.
    void Build(const std::vector<DriveFile>& files) {
        full.Clear();
        DriveBuilder b(full);
        for (const auto& f : files) b.File(f);
        b.Totals(engine, files);
        platform::posix::ClearCaptures();
    }

    // Paths of the visible list, in list order.
    std::vector<std::u16string> Listed() const {
        std::vector<std::u16string> out;
        for (NodeId n = visibleTree.GetFirst(); n != kNoNode; n = visibleTree.NextSibling(n)) {
            out.push_back(visibleTree.FullPath(n));
        }
        return out;
    }
    // Paths of the visible list, sorted, for checks that do not care about the order.
    std::vector<std::u16string> ListedSet() const {
        auto out = Listed();
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::u16string> HiddenInFull() const {
        std::vector<std::u16string> out;
        // GetNext visits every row of full, not just one level.
        for (NodeId n = full.GetFirst(); n != kNoNode; n = full.GetNext(n)) {
            if (!full.IsVisible(n)) out.push_back(full.FullPath(n));
        }
        return out;
    }
    // Exact path match on first-level rows only; kNoNode if absent.
    NodeId VisibleRow(std::u16string_view path) const {
        for (NodeId n = visibleTree.GetFirst(); n != kNoNode; n = visibleTree.NextSibling(n)) {
            if (visibleTree.FullPath(n) == path) return n;
        }
        return kNoNode;
    }
    // Opens the structure view of a folder, as the page does after a scan.
    void ShowFolder(std::u16string dir) {
        page.directory = std::move(dir);
        views.AdvGlowButton_FoldersClick();
    }
    // The filter box gets text (typed or picked), then its change or key event.
    void Pick(std::u16string text) {
        page.filterText = std::move(text);
        views.ComboBox_ORV_FilterChange();
    }
    void TypeAndEnter(std::u16string text) {
        page.filterText = std::move(text);
        // 13 is the Enter key's character code.
        views.ComboBox_ORV_FilterKeyPress(13);
    }

    ResultTree full;
    ResultTree visibleTree;
    TOrvella engine{&full};  // no library beside the tests: the engine stays usable
    toolkit::TVirtualDrawTree grid;
    RecordingPage page;
    // Members are built in declaration order, so full exists before engine, and engine, grid and
    // page exist before views takes them.
    TResultViews views{engine, grid, page};
};

}  // namespace orv::analysis::testing
