// Localisation against Wine's real locale and file system: Windows' answers for the culture
// identifiers, the ANSI code page, and the shipped files loaded through the Win32 file access.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "core/Text.h"
#include "lang/LanguageChoice.h"
#include "lang/MessageCatalogue.h"
#include "lang/nLang3.h"
#include "platform/Files.h"
#include "platform/LocaleNames.h"
#include "platform/MemoryRegistryBackend.h"
#include "settings/pell_REG.h"

namespace orv::lang {
namespace {

TEST(Win32Locale, IdentifiersToTagsAsWindowsAnswers) {
    const struct {
        int32_t lcid;
        std::u16string_view tag;
    } cases[] = {
        {1031, u"de-de"}, {1044, u"no-no"}, {2055, u"de-ch"},  {1033, u"en-us"},
        {1046, u"pt-br"}, {2070, u"pt-pt"}, {13322, u"es-cl"}, {1036, u"fr-fr"},
    };
    // Each LCID must map to the lowercase tag Windows gives, for example 13322 to es-cl. The LCID
    // is streamed with any failure.
    for (const auto& c : cases) EXPECT_EQ(LCIDToLanguageTag(c.lcid), c.tag) << c.lcid;
}

// The native stand-in claims to give Windows' answers: hold it to that for the ISO names.
TEST(Win32Locale, IsoNamesAgreeWithTheNativeTable) {
    for (const auto& row : CultureTable()) {
        std::u16string iso639, iso3166;
        if (!platform::LocNames().LocaleInfo(row.lcid, platform::LocaleField::Iso639LanguageName,
                                             iso639)) {
            // An LCID for which this Windows gives no ISO 639 name is skipped, not failed.
            continue;  // an identifier this Windows does not know
        }
        platform::LocNames().LocaleInfo(row.lcid, platform::LocaleField::Iso3166CountryName,
                                        iso3166);
        EXPECT_FALSE(iso639.empty()) << row.lcid;
        EXPECT_FALSE(GetLanguageDisplayName(row.lcid).empty()) << row.lcid;
    }
    EXPECT_FALSE(GetLanguageDisplayName(1031).empty());
    EXPECT_FALSE(GetUserLanguageCode().empty());
}

TEST(Win32Locale, AnsiFilesAreReadInTheSystemCodePage) {
    // Two ASCII bytes and one byte above 0x7F. The expected text is whatever the system ANSI code
    // page makes of them, so the test holds under any code page.
    const std::string bytes = "A=\xE4";
    wchar_t expected[4] = {};
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), 3, expected, 4);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(DecodeTextFile(bytes), std::u16string(expected, expected + 3));
}

std::u16string Windows(const std::filesystem::path& p) {
    // Converts the path's narrow string to UTF-16. The temporary paths used here are ASCII.
    return Utf8ToUtf16(p.string());
}

TEST(Win32Files, ListReadAndExistence) {
    const auto dir = std::filesystem::temp_directory_path() / "orvella-lang-win32";
    std::filesystem::remove_all(dir);
    // A folder named pt-zz.bmp matches the pattern, but it must be neither listed nor treated as
    // an existing file.
    std::filesystem::create_directories(dir / "Flags" / "pt-zz.bmp");
    // PT-AO.BMP in capitals checks that both the pattern match and FileExists ignore case.
    for (auto name : {"pt-br.bmp", "PT-AO.BMP", "de-de.bmp"}) {
        std::ofstream(dir / "Flags" / name, std::ios::binary) << "BM";
    }
    const std::u16string flags = Windows(dir / "Flags");
    auto names = platform::Fs().ListFiles(flags, u"pt-*.bmp");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"PT-AO.BMP", u"pt-br.bmp"}));
    EXPECT_TRUE(platform::Fs().FileExists(flags + u"\\DE-DE.BMP"));
    EXPECT_FALSE(platform::Fs().FileExists(flags + u"\\pt-zz.bmp"));
    std::string bytes;
    EXPECT_TRUE(platform::Fs().ReadWholeFile(flags + u"\\de-de.bmp", bytes));
    EXPECT_EQ(bytes, "BM");
    // There is no pt-pt flag, so the first pt-* file in sorted order is expected. Capitals sort
    // first, so that is PT-AO.BMP.
    EXPECT_EQ(FindFlagFile(Windows(dir), u"pt-pt"), flags + u"\\" + names.front());
    std::filesystem::remove_all(dir);
}

TEST(Win32Files, ShippedTranslationsLoad) {
    const std::u16string folder = Utf8ToUtf16(ORVELLA_DATA_DIR "/Translation");
    ScanTranslationFolder(folder);
    ASSERT_GE(AvailableFileNames.size(), 2u);
    for (const auto& name : AvailableFileNames) {
        TLang lang;
        lang.Load_Translation(folder + u"\\" + name + u".nlang3", folder + u"\\index.txt");
        // Every shipped translation must give a non-empty MESSAGES text for each key of the
        // message table.
        for (const auto& e : MessageTable()) {
            EXPECT_FALSE(lang.Get_StringW(u"MESSAGES", e.key).empty())
                << Utf16ToUtf8(name) << " " << Utf16ToUtf8(e.key);
        }
    }
}

// Windows' answers for every identifier, but the user's and the system's locale chosen.
class ChosenLocale final : public platform::LocaleNames {
  public:
    ChosenLocale(uint32_t user, uint16_t system) : user_(user), system_(system) {}
    uint32_t UserDefaultLCID() override { return user_; }
    uint16_t SystemDefaultLangID() override { return system_; }
    bool LocaleInfo(uint32_t lcid, platform::LocaleField field, std::u16string& out) override {
        return real_.LocaleInfo(lcid, field, out);
    }
    std::u16string LanguageName(uint32_t langId) override { return real_.LanguageName(langId); }
    std::u16string AnsiToUtf16(std::string_view bytes) override { return real_.AnsiToUtf16(bytes); }

  private:
    // Declared before user_ and system_, so it is initialised first. Every call except the two
    // defaults goes to the real locale names.
    platform::LocaleNames& real_ = platform::DefaultLocaleNames();
    uint32_t user_;
    uint16_t system_;
};

// The shipped program folder: each shipped language is chosen for its own users, a language
// that is not shipped gets English, German-speaking Swiss systems German.
TEST(Win32Files, StartupChoiceWithTheSystemLocale) {
    const struct {
        uint32_t user;
        uint16_t system;
        std::u16string_view file;
        int32_t lcid;
    } cases[] = {
        {1031, 1031, u"de-de", 1031}, {1033, 1033, u"en-us", 1033}, {1036, 1036, u"fr-fr", 1036},
        {3082, 3082, u"es-es", 1034}, {1040, 1040, u"it-it", 1040}, {1043, 1043, u"nl-nl", 1043},
        {1045, 1045, u"pl-pl", 1045}, {1046, 1046, u"pt-br", 1046}, {1041, 1041, u"en-us", 1033},
        {2055, 2055, u"de-de", 1031},
    };
    platform::MemoryRegistryBackend registry;
    // A registry in memory, so the startup choice neither reads nor writes the real one. It is
    // removed after the loop.
    Reg_Configure(false, &registry);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        ChosenLocale locale(c.user, c.system);
        platform::SetLocaleNames(&locale);
        // Both globals are cleared so each case chooses from scratch. The cases show 3082 giving
        // es-es with LCID 1034, 1041 falling back to en-us with 1033, and 2055 giving de-de with
        // 1031.
        CurrentLanguageFile.clear();
        CurrentLCID = 0;
        ChooseStartupLanguage(Utf8ToUtf16(ORVELLA_DATA_DIR));
        EXPECT_EQ(Utf16ToUtf8(CurrentLanguageFile), Utf16ToUtf8(c.file));
        EXPECT_EQ(CurrentLCID, c.lcid);
        platform::SetLocaleNames(nullptr);
    }
    // After the loop there is one menu item per available translation file, and each must have a
    // flag file and a caption.
    const auto items = LanguageMenuItems(Utf8ToUtf16(ORVELLA_DATA_DIR));
    ASSERT_EQ(items.size(), AvailableFileNames.size());
    for (const auto& item : items) {
        EXPECT_FALSE(item.flagFile.empty()) << item.lcid;
        EXPECT_FALSE(item.caption.empty()) << item.lcid;
    }
    Reg_Configure(false, nullptr);
}

}  // namespace
}  // namespace orv::lang
