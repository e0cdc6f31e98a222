#pragma once
// TForm_ORV, the analysis page: the drive analysis with its progress and status line, the
// folder list, the visible result list with its views, filter and popup menu.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/ItemActions.h"
#include "analysis/ListKeys.h"
#include "analysis/ResultTree.h"
#include "analysis/ResultViews.h"
#include "analysis/TreemapView.h"
#include "analysis/nogui_Orvella.h"
#include "app/win32/MainWindowParts.h"
#include "app/win32/TreemapPane.h"
#include "skin/PellButton2.h"
#include "skin/PellThreadTimer.h"
#include "toolkit/HTMLabel.h"
#include "toolkit/win32/DriveListWindow.h"
#include "toolkit/win32/FolderListWindow.h"
#include "toolkit/win32/ImageComboWindow.h"
#include "toolkit/win32/PopupMenu.h"
#include "toolkit/win32/ProgressBarWindow.h"
#include "toolkit/win32/PushButton.h"
#include "toolkit/win32/SplitterWindow.h"
#include "toolkit/win32/VirtualDrawTreeWindow.h"

namespace orv::analysis {
class TShellIconCache;
}

namespace orv::app {

class TForm_KT7;

// A child panel of the page that hands some messages to its page first.
class TPagePanel : public toolkit::win32::TGraphicHostWindow {
  public:
    explicit TPagePanel(toolkit::TComponent* owner) : TGraphicHostWindow(owner, u"TPanel") {}
    // True when the message was handled; result is then returned.
    std::function<bool(UINT, WPARAM, LPARAM, LRESULT& result)> OnMessage;

  protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class TForm_ORV : public TModuleForm, public analysis::TResultPageHooks {
  public:
    static constexpr int kDesignWidth = 900;
    static constexpr int kDesignHeight = 569;
    static constexpr int kBarHeight = 58;
    // The command buttons in both bars: 33 high, 12 pixels below the bar's top.
    static constexpr int kButtonHeight = 33;
    static constexpr int kButtonTop = 12;
    static constexpr int kInfoBarHeight = 72;
    static constexpr int kFolderListWidth = 210;

    // main may be null (tests of the page alone): the main window's steps are then skipped.
    TForm_ORV(toolkit::TComponent* owner, TForm_KT7* main);
    ~TForm_ORV() override;

    // Makes the page's window in parent and runs the creation steps.
    bool CreateIn(HWND parent);

    // Handlers.
    void FormCreate();
    void FormShow();
    void FormResize();
    void FormClose();
    void AdvToolBarButton_AnalyseClick();
    void AdvGlowButton_OptionsClick();
    void AdvGlowButton_MainmenuClick();
    void OnOptionsChanged();
    void JvDirectoryListBox1Change();
    void VirtualDrawTree_ORV_KT16DblClick();
    void PellThreadTimer_ContextCheckTimer();
    void AdvPopupMenu_ORVPopup();
    void PopUp_DeleteClick();
    // The treemap pane under the result list of the structure view.
    void CheckBox_ORV_TreemapClick();
    void Treemap_ORVClick(int x, int y);
    void Treemap_ORVDblClick(int x, int y);
    void Treemap_ORVHover(int x, int y);
    void Treemap_ORVLeave();
    // The keys of the result list (Enter, Backspace, Delete, Ctrl+A, the menu keys, F5,
    // type-ahead) and Tab between the page's places; nothing while a scan or a filter walk runs.
    bool KeysBlocked() const;
    // Where the keyboard opens the popup menu: at the first selected row (screen coordinates).
    POINT KeyMenuPoint();

    // Controls.
    TPagePanel* Panel_Oben;
    skin::TPellButton2* PellButton_Folders;
    skin::TPellButton2* PellButton_Files;
    skin::TPellButton2* PellButton_Formats;
    toolkit::TLabel* Label_ORV_NameBalkenDESC;
    toolkit::win32::TImageComboBoxWindow* ComboBox_ORV_NameBalken;
    toolkit::TLabel* Label_ORV_FilterDESC;
    toolkit::win32::TImageComboBoxWindow* ComboBox_ORV_Filter;
    toolkit::win32::TProgressBarWindow* ProgressBar_Auswertung;
    TShape* Shape2;
    toolkit::win32::TDirectoryListBoxWindow* JvDirectoryListBox1;
    toolkit::win32::TSplitterWindow* AdvSplitter1;
    TPagePanel* Panel_Rechts;
    toolkit::win32::TVirtualDrawTreeWindow* VirtualDrawTree_ORV_KT16;
    TPagePanel* AdvSmoothPanel_InfoBar;
    TShape* Shape3;
    toolkit::TImage* Image_InfoBar;
    toolkit::THTMLabel* HTMLabel_Status;
    toolkit::win32::TProgressBarWindow* ProgressBar1;
    TPagePanel* Panel_Unten;
    TShape* Shape1;
    skin::TPellButton2* PellButton_MainMenu;
    skin::TPellButton2* PellButton_Options;
    skin::TPellButton2* PellButton_Analyse;
    toolkit::win32::TCheckBox* CheckBox_ORV_Treemap;
    TTreemapSplitter* Splitter_ORV_Treemap;
    TTreemapPane* Treemap_ORV;
    toolkit::win32::TDriveComboBoxWindow* DriveComboBoxEx1;
    toolkit::TVirtualDrawTree* VirtualDrawTree1;
    TPagePanel* Panel_NothingDoneYet;
    toolkit::THTMLabel* HTMLabel_NothingDoneYet_KT15;
    toolkit::TImage* Image_NothingDoneYet;
    toolkit::TPngImageList PngImageList_16{16, 16};
    toolkit::win32::TPopupMenu* AdvPopupMenu_ORV;
    toolkit::win32::TMenuItem* PopUp_OpenFile;
    toolkit::win32::TMenuItem* PopUp_ShowFolder;
    toolkit::win32::TMenuItem* PopUp_OpenFolder;
    toolkit::win32::TMenuItem* N1;
    toolkit::win32::TMenuItem* PopUp_FileWiper;
    toolkit::win32::TMenuItem* PopUp_Delete;
    skin::TPellThreadTimer* PellThreadTimer_ContextCheck;
    toolkit::TImage* Image_SizeGrip_Page = nullptr;

    // Fields.
    bool ONSHOW_DONE = false;
    std::unique_ptr<analysis::TOrvella> Orvella;
    // READING_SETTINGS_NOW, RETURN_PRESSED and Current_RootNode live in the views.
    analysis::TResultViews& Views() { return *views_; }
    analysis::ResultTree& FullTree() { return fullTree_; }
    analysis::ResultTree& VisibleTree() { return visibleTree_; }
    const analysis::TTreemapView& TreemapView() const { return treemapView_; }
    // Whether the treemap pane is on the page: structure view, after a scan, toggle checked.
    bool TreemapShown() const;

    // Tests: answers the delete question instead of a message box.
    analysis::TAskYesNo AskDelete;
    // The drive dialog's label text, as step 2 of an analysis gives it.
    std::u16string LastDriveDialogLabel;

  private:
    class TProgressLink;
    class TListImages;

    void BuildControls();
    void LayoutControls();
    void ProcessMessages() override;
    void SetStatus(std::u16string_view html) override;
    void SetProgressVisible(bool visible) override;
    void SetProgressMax(int max) override;
    void SetProgressPosition(int position) override;
    analysis::TViewKind CurrentView() override;
    void SetViewButtons(const analysis::TViewLayout& layout) override;
    void SetBoxesVisible(const analysis::TViewLayout& layout) override;
    void SetFolderListVisible(bool visible) override;
    void RunFolderSelection() override;
    void SetFolderListDirectory(std::u16string_view directory) override;
    void RunResize() override { FormResize(); }
    void RepaintRightPanel() override;
    bool RightPanelVisible() override;
    std::u16string FilterBoxText() override;
    void SelectFirstFilterItem() override;
    int NameBarIndex() override;
    analysis::TFormatSettings FormatSettings() override;

    void ShowWindowOf(HWND window, bool visible);
    bool WindowShown(HWND window) const;
    void EnableWindowOf(HWND window, bool enabled);
    bool HandlePanelMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void FillFilterBox();
    // Draws the current folder into the treemap pane, or notes that it must be drawn once the
    // pane is shown again.
    void RefreshTreemap();
    // Forgets the treemap's picture: the full tree's rows are about to change.
    void ClearTreemap();
    void UpdateTreemapSelection();
    std::vector<analysis::TTreemapRowKey> SelectedRowKeys();
    // Selects the list's row of that path alone and shows it; false when the list has none.
    bool SelectListedRow(std::u16string_view path, bool isFolder);
    // Selects the node alone, focused and shown.
    void SelectRowAlone(analysis::NodeId node);

    // Keys reach the page through a subclass of each place of the Tab order.
    static LRESULT CALLBACK KeyHookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR id, DWORD_PTR page);
    void HookKeys(HWND window);
    void UnhookKeys();
    bool HandleKeyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void RunListKey(analysis::TListKey key);
    void GoToParentFolder();
    void TypeAhead(char16_t c);
    // The page's places in Tab order: the two boxes, the folder list, the result list, the
    // treemap toggle.
    std::vector<HWND> FocusOrder() const;
    void MoveFocus(HWND from, bool backwards);

    TForm_KT7* main_;
    analysis::ResultTree fullTree_;
    analysis::ResultTree visibleTree_;
    std::unique_ptr<analysis::TResultViews> views_;
    std::unique_ptr<TProgressLink> progressLink_;
    std::unique_ptr<analysis::TShellIconCache> iconCache_;
    std::unique_ptr<TListImages> listImages_;
    bool closed_ = false;
    bool analysisRan_ = false;
    analysis::TTreemapView treemapView_;
    bool treemapDirty_ = true;
    int treemapHeight_ = 0;  // 0: a share of the room
    bool hovering_ = false;
    std::u16string statusBeforeHover_;
    analysis::TTypeAhead typeAhead_;
    int viewWork_ = 0;  // view switches and filter runs under way
    std::vector<HWND> keyHooked_;
};

// The analysis page's class; pages are made in main's module area.
const TFormClass* FormORVClass();
// Makes the analysis page the main window's start page.
void InstallAnalysisPage(TForm_KT7* main);

// Total bytes of a drive root, -1 when the platform cannot tell.
int64_t GetDriveTotalBytes(std::u16string_view root);

}  // namespace orv::app
