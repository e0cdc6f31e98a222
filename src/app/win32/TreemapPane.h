#pragma once
// The treemap pane of the analysis page and the splitter above it. The pane only blits the
// picture the page renders for it and hands the mouse to the page. While its size changes it
// stretches the old picture and asks for a new one at most once per RenderDelayMs.
#include <windows.h>

#include <functional>
#include <string_view>
#include <vector>

#include "toolkit/Component.h"
#include "toolkit/Splitter.h"
#include "toolkit/win32/WindowBase.h"

namespace orv::app {

class TTreemapPane : public toolkit::TComponent, public toolkit::win32::TWindowBase {
  public:
    static constexpr const wchar_t* kClassName = L"OrvellaTreemapPane";
    static constexpr UINT kRenderDelayMs = 50;

    explicit TTreemapPane(toolkit::TComponent* owner = nullptr) : TComponent(owner) {}
    ~TTreemapPane() override;
    std::u16string_view ClassName() const override { return u"TTreemapPane"; }

    bool CreateWindowIn(HWND parent, int x, int y, int width, int height);
    int ClientWidth() const;
    int ClientHeight() const;

    // A new picture: width x height pixels 0xAARRGGBB, rows top down; an empty one shows the
    // background.
    void SetPicture(const std::vector<uint32_t>& pixels, int width, int height);
    int PictureWidth() const { return pictureWidth_; }
    int PictureHeight() const { return pictureHeight_; }
    // Renders now if a resize is waiting for its picture.
    void RenderPending();
    bool RenderWaiting() const { return timerRunning_; }

    // Runs action after the double-click time unless a double click comes first: a click that
    // leaves the folder must not take the place of the double click that opens one.
    void RunUnlessDoubleClick(std::function<void()> action);
    bool ClickWaiting() const { return static_cast<bool>(waitingClick_); }
    void RunWaitingClick();

    // The page renders for this client size and hands the picture back with SetPicture.
    std::function<void(int width, int height)> OnRender;
    // Picture coordinates.
    std::function<void(int x, int y)> OnClick;
    std::function<void(int x, int y)> OnDblClick;
    std::function<void(int x, int y)> OnHover;
    std::function<void()> OnLeave;

  protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void Paint(HDC dc);
    // Client to picture coordinates: the picture may still have the old size.
    POINT ToPicture(LPARAM lParam) const;

    std::vector<uint32_t> pixels_;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    bool timerRunning_ = false;
    bool tracking_ = false;
    std::function<void()> waitingClick_;
};

// A horizontal splitter: the control above it gets the height it is dragged to. The portable
// splitter's widths and x are heights and y here.
class TTreemapSplitter : public toolkit::TSplitter, public toolkit::win32::TWindowBase {
  public:
    static constexpr const wchar_t* kClassName = L"OrvellaTreemapSplitter";

    explicit TTreemapSplitter(toolkit::TComponent* owner = nullptr) : TSplitter(owner) {}
    ~TTreemapSplitter() override;
    std::u16string_view ClassName() const override { return u"TSplitter"; }

    bool CreateWindowIn(HWND parent);
    // The splitter's place: below the control above (top, height) across width.
    void Place(int controlTop, int controlHeight, int width, int parentHeight);

    COLORREF Color = RGB(236, 236, 236);

  protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    int ParentY(LPARAM lParam) const;
};

}  // namespace orv::app
