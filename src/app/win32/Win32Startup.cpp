/*
 * Builds the Windows side of program start-up and hands it out as a set of hooks bound to this
 * object, so a shared start-up sequence can drive it. The object owns an application component
 * that parents the main window and its pages, a tooltip manager, the main window, the options
 * dialog, the chosen skin folder and a hidden owner window for message boxes. The main window is
 * created first, then completed with the skin folder, services and tooltips, then given an options
 * dialog and header tooltips. Those later steps return early when no main window exists. Teardown
 * in FinaliseModules clears the window's links, frees pages, dialog and window, then shuts down
 * the service channel and OLE.
 */
#include "app/win32/Win32Startup.h"

#include <ole2.h>

#include "app/OnlineHelp.h"
#include "app/ServiceChannel.h"
#include "app/win32/FormAbout.h"
#include "app/win32/FormORV.h"
#include "app/win32/FormYesNo.h"
#include "core/Globals.h"
#include "lang/LanguageChoice.h"
#include "lang/MessageCatalogue.h"
#include "platform/System.h"
#include "settings/RegistryMap.h"
#include "settings/pell_REG.h"
#include "skin/SkinCatalogue.h"
#include "skin/win32/Form_ToolTips.h"
#include "toolkit/Application.h"
#include "toolkit/win32/UiThreadWindow.h"

namespace orv::app {

TWin32Startup::TWin32Startup()
    : application_(std::make_unique<toolkit::TComponent>()),
      toolTips_(std::make_unique<skin::TToolTips>()) {}

TWin32Startup::~TWin32Startup() {
    // FinaliseModules may already have run through its hook; a repeat finds the OLE flag cleared
    // and the pointers empty, and only replaces the tooltip manager again.
    FinaliseModules();
    // The hidden owner window is destroyed only here, after everything else is torn down.
    if (applicationWindow_ != nullptr) DestroyWindow(applicationWindow_);
}

StartupHooks TWin32Startup::Hooks() {
    StartupHooks h;
    h.InitialiseModules = [this] { InitialiseModules(); };
    h.FinaliseModules = [this] { FinaliseModules(); };
    h.InitialiseApplication = [this] { InitialiseApplication(); };
    // Null until InitialiseApplication has created the hidden window.
    h.MessageOwner = [this] { return static_cast<platform::WindowHandle>(applicationWindow_); };
    h.CreateMainWindow = [this] { return CreateMainWindow(); };
    h.BringMainWindowToFront = [this] { BringMainWindowToFront(); };
    // These two capture nothing, so they do not depend on this object.
    h.SelectLanguage = [] { lang::ChooseStartupLanguage(ProgramFolder); };
    h.LoadMessageCatalogue = [](std::u16string_view folder) { lang::LoadStartupCatalogue(folder); };
    h.ChooseSkinFolder = [this] { ChooseSkinFolder(); };
    h.CompleteMainWindow = [this] { CompleteMainWindow(); };
    h.CreateOptionsDialog = [this] { CreateOptionsDialog(); };
    h.RegisterHeaderTooltips = [this] { RegisterHeaderTooltips(); };
    // Both menu hooks do nothing while no main window exists.
    h.ShowMainmenu = [this] {
        if (form_) form_->ShowMainmenu();
    };
    h.ShowMainmenu_Real = [this] {
        if (form_) form_->ShowMainmenu_Real();
    };
    return h;
}

void TWin32Startup::InitialiseApplication() {
    // The system's hand for every hand-point control, and hints that stay long enough to read.
    toolkit::Application().HandPointCursor =
        static_cast<int32_t>(reinterpret_cast<uintptr_t>(IDC_HAND));
    toolkit::Application().HintHidePause = kHintHidePause;
    // A second call reapplies the cursor and hint settings above but keeps the existing hidden
    // window.
    if (applicationWindow_ != nullptr) return;
    // Never shown: the main window owns the taskbar button.
    applicationWindow_ =
        CreateWindowExW(0, L"STATIC", reinterpret_cast<const wchar_t*>(ProgramTitle.c_str()),
                        WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void TWin32Startup::InitialiseModules() {
    // SUCCEEDED also accepts S_FALSE (already initialised on this thread), which still needs a
    // matching OleUninitialize. A failure leaves the flag false, so teardown skips OleUninitialize
    // and the next call tries again.
    if (!oleInitialised_) oleInitialised_ = SUCCEEDED(OleInitialize(nullptr));
    // The page-switch thread, the thread timers and the tooltips hand their steps over here.
    toolkit::win32::InstallUiThreadCall();
}

void TWin32Startup::FinaliseModules() {
    // Pages with the application object, then the window: they may still hold OLE objects.
    if (form_) {
        // Cleared first so the window cannot reach a page or tooltip manager freed in the steps
        // below.
        form_->CurrentModuleForm = nullptr;
        form_->ToolTips = nullptr;
    }
    if (application_) application_->DestroyComponents();
    options_.reset();
    // Replaced by an empty manager rather than reset, so ToolTips() always has an object to
    // dereference.
    toolTips_ = std::make_unique<skin::TToolTips>();
    // Drops the window handed over in CreateMainWindow before that window is freed below.
    InstallAnalysisPage(nullptr);
    form_.reset();
    if (oleInitialised_) {
        // The service channel is shut down while OLE is still initialised.
        service::tinet_Shutdown(GetDesktopWindow());
        OleUninitialize();
        oleInitialised_ = false;
    }
}

bool TWin32Startup::CreateMainWindow() {
    // The application component is the window's owner, so pages created under it go with
    // DestroyComponents.
    form_ = std::make_unique<TForm_KT7>(application_.get());
    // The main window's end is the application's end.
    form_->OnDestroyed = [] { platform::Sys().PostQuit(0); };
    if (!form_->Create()) {
        // Freeing the half-built window makes every later step see no main window and return
        // early.
        form_.reset();
        return false;
    }
    // The analysis page is the page the window shows.
    InstallAnalysisPage(form_.get());
    form_->Show();
    return true;
}

void TWin32Startup::ChooseSkinFolder() {
    // Must run before CompleteMainWindow and the options dialog, which both read this folder.
    skinFolder_ = skin::GetActiveSkinFolder();
}

void TWin32Startup::CompleteMainWindow() {
    if (!form_) return;
    form_->SkinFolder = skinFolder_;
    form_->Services = ProgramServices();
    form_->ToolTips = toolTips_.get();
    // The skin folder, services and tooltips are assigned before this call, and the stripe is read
    // only after it.
    form_->Perform_EveryThingAfterOnCreate();
    SetDialogStripe(form_->Stripe());
    SetDialogSkinFolder(skinFolder_);
    skin::win32::ConnectToolTips(*toolTips_, *form_, skinFolder_, ProgramFolder, form_->Stripe());
}

void TWin32Startup::CreateOptionsDialog() {
    if (!form_) return;
    MakeOptionsDialog();
    // The pointer is read at each call, so after a recreation or a failed creation it yields the
    // current dialog or null.
    form_->Services.OptionsDialog = [this]() -> TOptionsDialogLink* { return options_.get(); };
    // A reset asks for a new dialog with the design defaults.
    form_->Services.RecreateOptionsDialog = [this] {
        // The old dialog is freed before the new one is made; if creation fails, options_ stays
        // null.
        options_.reset();
        MakeOptionsDialog();
    };
    LinkToolTipsToOptions(*toolTips_, [this] { return options_.get(); });
}

void TWin32Startup::MakeOptionsDialog() {
    options_ = std::make_unique<TForm_Options>();
    options_->Services.CurrentModuleClassName = [this] {
        // Empty when there is no window or no current page, as after FinaliseModules has cleared
        // CurrentModuleForm.
        return form_ && form_->CurrentModuleForm
                   ? std::u16string(form_->CurrentModuleForm->ClassName())
                   : std::u16string();
    };
    // Dereferences form_ without a check; both callers run only while a main window exists.
    if (!options_->Create(form_->Handle(), skinFolder_, ProgramFolder, form_->Stripe())) {
        platform::DebugOutput(u"Options: the dialog could not be created");
        options_.reset();
    }
}

void TWin32Startup::RegisterHeaderTooltips() {
    // The window object still exists when it was closed meanwhile; its controls do too.
    if (!form_) return;
    // Texts are looked up by key at this moment, so they follow whichever catalogue is loaded
    // then.
    toolTips_->AddToList(form_->MirelMouseImage3State_options, lang::Msg(u"MESSAGE_OPTIONS"),
                         lang::Msg(u"MESSAGEHTML_TOOLTIPS_OPTIONS"));
    toolTips_->AddToList(form_->MirelMouseImage3State_IM, lang::Msg(u"MESSAGE_TOOLTIPS_HEADER_IM"),
                         lang::Msg(u"MESSAGEHTML_TOOLTIPS_IM"));
    toolTips_->AddToList(form_->MirelMouseImage3State_Feedback,
                         lang::Msg(u"MESSAGE_TOOLTIPS_HEADER_FEEDBACK"),
                         lang::Msg(u"MESSAGEHTML_TOOLTIPS_FEEDBACK"));
}

void TWin32Startup::BringMainWindowToFront() {
    if (form_) form_->BringToFront();
}

// Each call builds a fresh set; none of the lambdas capture anything.
TMainWindowServices ProgramServices() {
    TMainWindowServices s;
    s.OpenOnlineHelp = [](std::string_view keyword) { OpenOnlineHelp(keyword); };
    s.OpenLinkTarget = [](std::u16string_view target) { service::OpenServiceLinkTarget(target); };
    s.ShowAboutBox = [](HWND, std::u16string_view caption) { ShowAboutBox(caption); };
    s.Show_Info = [](std::u16string_view text) { app::Show_Info(text); };
    s.Show_Warning = [](std::u16string_view text) { app::Show_Warning(text); };
    s.AskYesOrNo = [](std::u16string_view text, int defaultButton) {
        // The default button is narrowed to 16 bits on the way in; the answer is widened back to
        // int.
        return static_cast<int>(app::AskYesOrNo(text, static_cast<uint16_t>(defaultButton)));
    };
    s.ReadUseSkin = [] {
        // Read from the local-machine hive at every call, not cached.
        return Reg_ReadString(RegRoot::LocalMachine, settings::kOptionsKey, settings::kUseSkin);
    };
    s.ReadForceLanguage = [] {
        return Reg_ReadString(RegRoot::LocalMachine, settings::kOptionsKey,
                              settings::kForceLanguage);
    };
    s.CurrentLanguageCode = [] { return lang::CurrentLanguageFile; };
    s.InternetMenu = [] {
        std::vector<TInternetItem> items;
        // Each service-channel entry becomes a main-window item in the same order, its image cast
        // to an icon handle.
        for (const service::TInternetMenuItem& i : service::ReadInternetMenu()) {
            items.push_back(
                TInternetItem{i.ID, i.Caption, i.Separator, static_cast<HICON>(i.Image)});
        }
        return items;
    };
    s.ProcessInternetItem = [](HWND window, int32_t id) {
        return service::tinet_ProcessMenuItem(window, id);
    };
    s.AddFeature = [](std::u16string_view feature) {
        // Every call counts one use of the feature.
        service::tinet_AnalyticsManagerAddFeature(feature, 1);
    };
    s.ProblemReportSend = [](HWND window) { service::tinet_ProblemReportSend(window); };
    s.StartAnalyticsConfig = [](HWND window) { service::tinet_StartAnalyticsConfig(window); };
    return s;
}

}  // namespace orv::app
