#pragma once
// The result views as the benchmarks drive them: a page that does nothing but what the views
// need to go on, and a grid set up as the page sets it up (six columns, sorted by size, the
// engine's sort keys).
#include <string>
#include <string_view>
#include <utility>

#include "analysis/ResultViews.h"
#include "analysis/nogui_Orvella.h"
#include "toolkit/VirtualDrawTree.h"

namespace orvbench {

class QuietPage final : public orv::analysis::TResultPageHooks {
  public:
    QuietPage(orv::analysis::TViewKind view, std::u16string filterText)
        : view_(view), filterText_(std::move(filterText)) {}

    orv::analysis::TResultViews* views = nullptr;
    std::u16string directory = u"C:\\";
    long pumps = 0;

    void ProcessMessages() override { ++pumps; }
    void SetStatus(std::u16string_view) override {}
    void SetProgressVisible(bool) override {}
    void SetProgressMax(int) override {}
    void SetProgressPosition(int) override {}
    orv::analysis::TViewKind CurrentView() override { return view_; }
    void SetViewButtons(const orv::analysis::TViewLayout&) override {}
    void SetBoxesVisible(const orv::analysis::TViewLayout&) override {}
    void SetFolderListVisible(bool) override {}
    void RunFolderSelection() override { views->JvDirectoryListBox1Change(directory); }
    void SetFolderListDirectory(std::u16string_view dir) override {
        directory.assign(dir);
        RunFolderSelection();
    }
    void RunResize() override {}
    void RepaintRightPanel() override {}
    bool RightPanelVisible() override { return true; }
    std::u16string FilterBoxText() override { return filterText_; }
    void SelectFirstFilterItem() override {}
    int NameBarIndex() override { return 0; }
    orv::analysis::TFormatSettings FormatSettings() override {
        return orv::analysis::DefaultFormatSettings();
    }

  private:
    orv::analysis::TViewKind view_;
    std::u16string filterText_;
};

// Shows visible in grid as the page's list does, sorted by the size column.
inline void SetUpGrid(orv::toolkit::TVirtualDrawTree& grid, orv::analysis::ResultTree& visible,
                      orv::analysis::TOrvella& engine) {
    for (int c = 0; c < 6; ++c) grid.AddColumn(u"c", 80);
    grid.SetSortColumn(4);
    grid.SetTree(&visible);
    grid.OnMakeSortKeys = [&engine](orv::toolkit::TVirtualDrawTree& g, int column) {
        return engine.DefaultEvent_MakeSortKeys(*g.Tree(), column);
    };
}

}  // namespace orvbench
