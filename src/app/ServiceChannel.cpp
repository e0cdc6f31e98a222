/*
 * Serves the internet menu and the news, report and statistics calls from a built-in in-process
 * object. Every tinet_ call forwards to Channel(), which is the replacement set by
 * SetServiceChannel when there is one and otherwise a lazily built TInProcessChannel. The built-in
 * channel holds four fixed entries, answers only kInternetMenu and opens an entry's link target
 * through the shell. After Shutdown it returns empty answers and opens nothing. ReadInternetMenu
 * turns the answers into the main window's menu items, index by index.
 */
#include "app/ServiceChannel.h"

#include "app/OnlineHelp.h"
#include "lang/LanguageChoice.h"
#include "lang/MessageCatalogue.h"
#include "lang/nLang3.h"
#include "platform/LocaleNames.h"
#include "platform/Shell.h"

namespace orv::service {
namespace {

// Not owned; null selects the built-in channel.
TServiceChannel* g_replacement = nullptr;

// A function-local static, built on first use and kept until the process ends.
TInProcessChannel& BuiltIn() {
    static TInProcessChannel channel;
    return channel;
}

}  // namespace

// The second entry, with an empty key and an empty target, is the separator: its text reads empty,
// ReadInternetMenu turns it into "-", and ProcessMenuItem never opens it.
TInProcessChannel::TInProcessChannel()
    : entries_{{1, u"MESSAGE_IM_MYTALVIK", u"mytalvik"},
               {2, u"", u""},
               {3, u"MESSAGE_IM_SOFTWAREDEALS", u"softwaredeals"},
               {4, u"MESSAGE_IM_MOREDOWNLOADS", u"moredownloads"}} {}

// The single lookup behind the index calls: another menu, a negative index, an index of 4 or more,
// or a shut-down channel gives null.
const TServiceEntry* TInProcessChannel::Entry(int32_t menu, int32_t index) const {
    if (shutDown_ || menu != kInternetMenu || index < 0 ||
        static_cast<size_t>(index) >= entries_.size())
        return nullptr;
    return &entries_[static_cast<size_t>(index)];
}

int32_t TInProcessChannel::GetMenuItemsCount(int32_t menu) {
    if (shutDown_ || menu != kInternetMenu) return 0;
    return static_cast<int32_t>(entries_.size());
}

int32_t TInProcessChannel::GetMenuItemsID(int32_t menu, int32_t index) {
    const TServiceEntry* e = Entry(menu, index);
    // -1 covers every case in which Entry finds nothing, including after Shutdown.
    return e != nullptr ? e->ID : -1;
}

std::u16string TInProcessChannel::GetMenuItemsText(int32_t menu, int32_t index) {
    const TServiceEntry* e = Entry(menu, index);
    if (e == nullptr || e->TextKey.empty()) return {};
    // The caption comes from the message catalogue, so it follows the interface language at the
    // time of the call.
    return lang::Msg(e->TextKey);
}

IconHandle TInProcessChannel::GetMenuItemsImage(int32_t, int32_t) {
    return nullptr;
}

// The first entry whose ID matches and whose target is non-empty is opened; an unknown id opens
// nothing, and the answer is never one that ends the program.
int32_t TInProcessChannel::ProcessMenuItem(WindowHandle, int32_t id) {
    if (shutDown_) return kProcessDone;
    for (const TServiceEntry& e : entries_) {
        if (e.ID == id && !e.LinkTarget.empty()) {
            OpenServiceLinkTarget(e.LinkTarget);
            break;
        }
    }
    return kProcessDone;
}

void TInProcessChannel::OpenLinkTargetInBrowser(std::u16string_view target,
                                                std::u16string_view product,
                                                std::u16string_view version, int32_t,
                                                std::u16string_view languageTag,
                                                std::u16string_view) {
    if (shutDown_ || target.empty()) return;
    // The system's language tag, built from the user's default LCID, goes into the address next to
    // the interface language passed in languageTag.
    const std::u16string syslang =
        app::BuildHelpLanguageTag(static_cast<int32_t>(platform::LocNames().UserDefaultLCID()));
    // The number and the extra argument take no part in the address.
    platform::Shl().Open(
        app::LinkTargetAddress(product, version, app::ReadEdition(), syslang, languageTag, target));
}

TServiceChannel& Channel() {
    // Read on every call, so installing or clearing a replacement takes effect at the next tinet_
    // call.
    return g_replacement != nullptr ? *g_replacement : BuiltIn();
}
void SetServiceChannel(TServiceChannel* replacement) {
    g_replacement = replacement;
}

int32_t tinet_GetMenuItemsCount(int32_t menu) {
    return Channel().GetMenuItemsCount(menu);
}
int32_t tinet_GetMenuItemsID(int32_t menu, int32_t index) {
    return Channel().GetMenuItemsID(menu, index);
}
std::u16string tinet_GetMenuItemsText(int32_t menu, int32_t index) {
    return Channel().GetMenuItemsText(menu, index);
}
IconHandle tinet_GetMenuItemsImage(int32_t menu, int32_t index) {
    return Channel().GetMenuItemsImage(menu, index);
}
int32_t tinet_ProcessMenuItem(WindowHandle window, int32_t id) {
    return Channel().ProcessMenuItem(window, id);
}
void tinet_ProblemReportSend(WindowHandle window) {
    Channel().ProblemReportSend(window);
}
void tinet_StartAnalyticsConfig(WindowHandle window) {
    Channel().StartAnalyticsConfig(window);
}
void tinet_AnalyticsManagerAddFeature(std::u16string_view feature, int32_t count) {
    Channel().AnalyticsManagerAddFeature(feature, count);
}
void tinet_OpenLinkTargetInBrowser(std::u16string_view target, std::u16string_view product,
                                   std::u16string_view version, int32_t number,
                                   std::u16string_view languageTag, std::u16string_view extra) {
    Channel().OpenLinkTargetInBrowser(target, product, version, number, languageTag, extra);
}
void tinet_Shutdown(WindowHandle window) {
    Channel().Shutdown(window);
}

void OpenServiceLinkTarget(std::u16string_view target) {
    // Goes through the tinet_ call, not the built-in object, so an installed replacement also
    // receives these openings.
    tinet_OpenLinkTargetInBrowser(target, app::kProductCode, app::kVersionText, 0,
                                  lang::LCIDToLanguageTag(lang::CurrentLCID), u"");
}

std::vector<TInternetMenuItem> ReadInternetMenu(int32_t menu) {
    std::vector<TInternetMenuItem> items;
    // The count is read once; each index is then asked for its ID, text and image separately.
    const int32_t n = tinet_GetMenuItemsCount(menu);
    for (int32_t i = 0; i < n; ++i) {
        TInternetMenuItem item;
        item.ID = tinet_GetMenuItemsID(menu, i);
        const std::u16string text = tinet_GetMenuItemsText(menu, i);
        // An empty text turns the item into a separator, whose image is never asked for, so Image
        // stays null.
        if (text.empty()) {
            item.Separator = true;
            item.Caption.assign(1, u'-');
        } else {
            item.Caption = text;
            item.Image = tinet_GetMenuItemsImage(menu, i);
        }
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace orv::service
