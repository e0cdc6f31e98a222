/*
 * Implements platform::LocaleNames and platform::Shell for tests, and adds a splitter for the
 * query of an address. TableLocaleNames answers each (lcid, field) query from a map that Add
 * fills, and reports failure for any pair it lacks. RecordingShell hands out no icons and appends
 * every path given to Open. Tests install both through the platform setters, act, and then read
 * `opened` or take its entries apart with QueryPairs.
 */
#pragma once
// Stand-ins for the locale queries and the shell: a table of locale answers and a shell that
// records what it was asked to open.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/LocaleNames.h"
#include "platform/Shell.h"

namespace orv::testing {

class TableLocaleNames : public platform::LocaleNames {
  public:
    // Both UserDefaultLCID and SystemDefaultLangID are derived from this one value.
    uint32_t userLcid = 1033;
    // (lcid, field) -> answer; a missing row is a failing query.
    std::map<std::pair<uint32_t, platform::LocaleField>, std::u16string> answers;

    void Add(uint32_t lcid, std::u16string iso639, std::u16string iso3166) {
        answers[{lcid, platform::LocaleField::Iso639LanguageName}] = std::move(iso639);
        answers[{lcid, platform::LocaleField::Iso3166CountryName}] = std::move(iso3166);
    }
    uint32_t UserDefaultLCID() override { return userLcid; }
    // The cast keeps only the low 16 bits; locale ids such as 1031 or 1033 pass through unchanged.
    uint16_t SystemDefaultLangID() override { return static_cast<uint16_t>(userLcid); }
    bool LocaleInfo(uint32_t lcid, platform::LocaleField field, std::u16string& out) override {
        const auto it = answers.find({lcid, field});
        if (it == answers.end()) return false;
        out = it->second;
        return true;
    }
    std::u16string LanguageName(uint32_t) override { return {}; }
    // Widens each byte to one char16_t with no code-page conversion, so only ASCII comes out as
    // the same characters.
    std::u16string AnsiToUtf16(std::string_view bytes) override {
        return std::u16string(bytes.begin(), bytes.end());
    }
};

class RecordingShell : public platform::Shell {
  public:
    std::vector<std::u16string> opened;
    platform::IconHandle AssociatedSmallIcon(std::u16string_view) override { return nullptr; }
    platform::IconHandle FileTypeSmallIcon(std::u16string_view) override { return nullptr; }
    void ReleaseIcon(platform::IconHandle) override {}
    // Always reports success, so callers continue as if the path had opened.
    bool Open(std::u16string_view path) override {
        opened.emplace_back(path);
        return true;
    }
    // Always reports failure and leaves the bool out-parameter untouched.
    bool MoveToRecycleBin(std::u16string_view, platform::WindowHandle, bool&) override {
        return false;
    }
};

// The query of an address split at "&" into key=value pairs, in order.
inline std::vector<std::pair<std::u16string, std::u16string>> QueryPairs(
    std::u16string_view address) {
    std::vector<std::pair<std::u16string, std::u16string>> pairs;
    // Without a '?' there is no query, and the result is empty.
    const size_t q = address.find(u'?');
    if (q == std::u16string_view::npos) return pairs;
    std::u16string_view rest = address.substr(q + 1);
    while (true) {
        const size_t amp = rest.find(u'&');
        // When no '&' follows, substr(0, npos) takes everything that remains as the last item.
        const std::u16string_view item = rest.substr(0, amp);
        const size_t eq = item.find(u'=');
        // An item without '=' becomes a key with an empty value: "a&b=1" gives (a, "") and (b,
        // "1"), and "x?" gives one pair ("", "").
        pairs.emplace_back(std::u16string(item.substr(0, eq)),
                           eq == std::u16string_view::npos ? std::u16string()
                                                           : std::u16string(item.substr(eq + 1)));
        if (amp == std::u16string_view::npos) break;
        rest = rest.substr(amp + 1);
    }
    return pairs;
}

}  // namespace orv::testing
