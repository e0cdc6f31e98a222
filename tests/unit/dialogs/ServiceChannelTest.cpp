// The internet menu as the main window reads it from the service channel, and the in-process
// channel: its entries, what choosing one opens, and that it goes quiet after shutdown.
#include <gtest/gtest.h>

#include "DialogFakes.h"
#include "app/ServiceChannel.h"
#include "core/Text.h"
#include "lang/LanguageChoice.h"
#include "lang/MessageCatalogue.h"
#include "platform/MemoryRegistryBackend.h"
#include "settings/pell_REG.h"

namespace orv::service {
namespace {

// A channel that answers from a list of (id, text) and counts image requests.
class ScriptedChannel : public TInProcessChannel {
  public:
    // Index i here is menu position i; each entry is (id, text).
    std::vector<std::pair<int32_t, std::u16string>> items;
    std::vector<int32_t> imageAsked;
    // Only the internet menu has entries; every other menu reports zero.
    int32_t GetMenuItemsCount(int32_t menu) override {
        return menu == kInternetMenu ? static_cast<int32_t>(items.size()) : 0;
    }
    int32_t GetMenuItemsID(int32_t, int32_t i) override {
        return items[static_cast<size_t>(i)].first;
    }
    std::u16string GetMenuItemsText(int32_t, int32_t i) override {
        return items[static_cast<size_t>(i)].second;
    }
    // Every image request is recorded. The handle 0x100 + i is non-null and differs per index, so
    // a missing or extra request shows in the test.
    IconHandle GetMenuItemsImage(int32_t, int32_t i) override {
        imageAsked.push_back(i);
        return reinterpret_cast<IconHandle>(static_cast<intptr_t>(0x100 + i));
    }
};

// Rows with empty text must turn into separators captioned "-", and no image may be requested for
// them; imageAsked == {0, 2} checks the second part.
TEST(InternetMenu, EmptyTextMakesASeparatorWithoutImage) {
    ScriptedChannel channel;
    channel.items = {{10, u"News"}, {11, u""}, {12, u"Deals"}, {13, u""}};
    SetServiceChannel(&channel);
    const auto menu = ReadInternetMenu();
    // Cleared before the local channel goes out of scope, so the global never keeps its address.
    SetServiceChannel(nullptr);

    ASSERT_EQ(menu.size(), 4u);
    const struct {
        int32_t id;
        const char16_t* caption;
        bool separator;
        bool image;
    } expected[] = {{10, u"News", false, true},
                    {11, u"-", true, false},
                    {12, u"Deals", false, true},
                    {13, u"-", true, false}};
    for (size_t i = 0; i < menu.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(menu[i].ID, expected[i].id);
        EXPECT_EQ(menu[i].Caption, expected[i].caption);
        EXPECT_EQ(menu[i].Separator, expected[i].separator);
        EXPECT_EQ(menu[i].Image != nullptr, expected[i].image);
    }
    EXPECT_EQ(channel.imageAsked, (std::vector<int32_t>{0, 2}));
}

// Sets a German user locale (1031) and an English program language (1033), so the built-in
// addresses carry two different language tags. It also routes the registry to memory, and TearDown
// restores the saved global language.
class BuiltInChannel : public ::testing::Test {
  protected:
    void SetUp() override {
        locale_.Add(1031, u"de", u"DE");
        locale_.Add(1033, u"en", u"US");
        locale_.userLcid = 1031;
        platform::SetLocaleNames(&locale_);
        platform::SetShell(&shell_);
        // Points registry access at the in-memory backend, so the tests leave the real registry
        // alone.
        Reg_Configure(false, &registry_);
        saved_ = lang::CurrentLCID;
        lang::CurrentLCID = 1033;
    }
    // Undoes SetUp in reverse order, so that later tests see the globals as they were.
    void TearDown() override {
        lang::CurrentLCID = saved_;
        Reg_Configure(false, nullptr);
        platform::SetShell(nullptr);
        platform::SetLocaleNames(nullptr);
    }
    testing::TableLocaleNames locale_;
    testing::RecordingShell shell_;
    platform::MemoryRegistryBackend registry_;
    int32_t saved_ = 0;
};

// The built-in menu has four rows: one entry, a separator, and two more entries.
TEST_F(BuiltInChannel, MenuHoldsTheThreeEntriesAroundASeparator) {
    TInProcessChannel channel;
    SetServiceChannel(&channel);
    const auto menu = ReadInternetMenu();
    SetServiceChannel(nullptr);
    ASSERT_EQ(menu.size(), 4u);
    // Captions are compared with the catalogue rather than with literals, so the test holds in
    // whatever language the catalogue returns.
    EXPECT_EQ(menu[0].Caption, lang::Msg(u"MESSAGE_IM_MYTALVIK"));
    EXPECT_TRUE(menu[1].Separator);
    EXPECT_EQ(menu[2].Caption, lang::Msg(u"MESSAGE_IM_SOFTWAREDEALS"));
    EXPECT_EQ(menu[3].Caption, lang::Msg(u"MESSAGE_IM_MOREDOWNLOADS"));
    for (const auto& item : menu) EXPECT_FALSE(item.Caption.empty());
    // Every id differs, so the chosen item can be told apart.
    EXPECT_NE(menu[0].ID, menu[2].ID);
    EXPECT_NE(menu[2].ID, menu[3].ID);
}

// Each entry must open exactly one address that ends in its own target and report kProcessDone.
TEST_F(BuiltInChannel, ChoosingAnEntryOpensItsLinkTargetAndKeepsTheProgram) {
    TInProcessChannel channel;
    const struct {
        int32_t index;
        const char16_t* target;
    } cases[] = {
        {0, u"target=mytalvik"}, {2, u"target=softwaredeals"}, {3, u"target=moredownloads"}};
    for (const auto& c : cases) {
        shell_.opened.clear();
        // Ids are read from the channel rather than hard-coded, so the test does not depend on
        // their values.
        const int32_t id = channel.GetMenuItemsID(kInternetMenu, c.index);
        EXPECT_EQ(channel.ProcessMenuItem(nullptr, id), kProcessDone);
        ASSERT_EQ(shell_.opened.size(), 1u);
        const std::u16string& a = shell_.opened[0];
        EXPECT_TRUE(a.ends_with(c.target)) << Utf16ToUtf8(a);
        // The table answers "de"/"DE" for 1031 and "en"/"US" for 1033, and these must show up
        // lower-cased and joined as de-de and en-us.
        EXPECT_NE(a.find(u"&syslang=de-de&lang=en-us&"), std::u16string::npos) << Utf16ToUtf8(a);
    }
    // The separator and unknown ids open nothing.
    shell_.opened.clear();
    // Row 1 is the separator; choosing it still reports kProcessDone but opens nothing.
    EXPECT_EQ(channel.ProcessMenuItem(nullptr, channel.GetMenuItemsID(kInternetMenu, 1)),
              kProcessDone);
    EXPECT_EQ(channel.ProcessMenuItem(nullptr, 12345), kProcessDone);
    EXPECT_TRUE(shell_.opened.empty());
}

// Of the two calls, only one address is opened, and its target is privacypolicy; so the call with
// an empty first argument adds nothing to `opened`.
TEST_F(BuiltInChannel, LinkTargetCallOpensTheAddressForItsArguments) {
    TInProcessChannel channel;
    SetServiceChannel(&channel);
    OpenServiceLinkTarget(u"privacypolicy");
    tinet_OpenLinkTargetInBrowser(u"", u"0451", u"01.00.00", 0, u"en-us", u"");
    SetServiceChannel(nullptr);
    ASSERT_EQ(shell_.opened.size(), 1u);
    using P = std::pair<std::u16string, std::u16string>;
    // The order of the pairs is checked as well as their values: product, version, edition,
    // syslang, lang, target.
    EXPECT_EQ(testing::QueryPairs(shell_.opened[0]),
              (std::vector<P>{{u"product", u"0451"},
                              {u"version", u"01.00.00"},
                              {u"edition", u""},
                              {u"syslang", u"de-de"},
                              {u"lang", u"en-us"},
                              {u"target", u"privacypolicy"}}));
}

TEST_F(BuiltInChannel, AfterShutdownNothingAnswers) {
    TInProcessChannel channel;
    // After Shutdown, every query below returns its empty value instead of menu data.
    channel.Shutdown(nullptr);
    EXPECT_EQ(channel.GetMenuItemsCount(kInternetMenu), 0);
    // An id of -1 is what a shut-down channel reports for any row.
    EXPECT_EQ(channel.GetMenuItemsID(kInternetMenu, 0), -1);
    EXPECT_EQ(channel.GetMenuItemsText(kInternetMenu, 0), u"");
    // A link request after shutdown must not reach the shell.
    channel.OpenLinkTargetInBrowser(u"eula", u"0451", u"01.00.00", 0, u"en-us", u"");
    EXPECT_EQ(channel.ProcessMenuItem(nullptr, 1), kProcessDone);
    EXPECT_TRUE(shell_.opened.empty());
}

TEST_F(BuiltInChannel, OtherMenusAreEmpty) {
    TInProcessChannel channel;
    // Menu 2 has nothing; index -1 and index 4 (one past the last of the four rows) both give
    // empty text.
    EXPECT_EQ(channel.GetMenuItemsCount(2), 0);
    EXPECT_EQ(channel.GetMenuItemsText(2, 0), u"");
    EXPECT_EQ(channel.GetMenuItemsText(kInternetMenu, -1), u"");
    EXPECT_EQ(channel.GetMenuItemsText(kInternetMenu, 4), u"");
}

}  // namespace
}  // namespace orv::service
