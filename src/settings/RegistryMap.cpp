/*
 * Holds every registry value in one constant table and answers lookups from it by a linear scan.
 * FindSetting matches both the key path and the value name without regard to ASCII case, so
 * "options" finds the rows under kOptionsKey. DefaultOf builds on it and hands back the text kept
 * for an absent value. The table is constexpr and never changes, so the span and pointers handed
 * out stay valid for the whole run.
 */
#include "settings/RegistryMap.h"

#include "core/Text.h"

namespace orv::settings {
namespace {

// Each row gives key, value name, kind, the text the program assumes when the value is absent, and
// a note on its meaning. An empty whenAbsent means no default at all. The extension lists separate
// entries with " ; ", as in "MP3 ; OGG".
constexpr Setting kMap[] = {
    {kProductKey, kEdition, ValueKind::Text, u"", "edition word that the web links carry"},
    {kOptionsKey, kCheckRights, ValueKind::Number, u"",
     "administrator probe: written as 1 and deleted again at once"},
    {kOptionsKey, kForceLanguage, ValueKind::Text, u"",
     "base name of the chosen translation file; absent: the language is chosen automatically"},
    {kOptionsKey, kUseSkin, ValueKind::Text, u"default", "name of the chosen skin folder"},
    {kOptionsKey, kAudio, ValueKind::Text, u"MP3 ; OGG ; WAV ; MID ; WMA",
     "extensions of the audio group"},
    {kOptionsKey, kVideo, ValueKind::Text, u"AVI ; MPG ; MPEG ; RM ; WMV ; MOV ; VOB ; MP4 ; MKV",
     "extensions of the video group"},
    {kOptionsKey, kPictures, ValueKind::Text, u"BMP ; JPG ; JPEG ; PNG ; GIF ; PSD ; TGA ; TIF",
     "extensions of the picture group"},
    {kOptionsKey, kArchives, ValueKind::Text, u"ZIP ; RAR ; CAB ; 7Z ; ACE ; GZIP ; TAR",
     "extensions of the archive group"},
    {kOptionsKey, kDocuments, ValueKind::Text, u"DOC ; XLS ; XLM ; PPT ; RTF ; HTM ; HTML",
     "extensions of the document group"},
    {kOptionsKey, kPrograms, ValueKind::Text, u"EXE ; COM ; BAT ; DLL ; OCX",
     "extensions of the program group"},
    {kOptionsKey, kShowOwnGroup, ValueKind::Number, u"0", "show the user-defined group"},
    {kOptionsKey, kOwnGroupName, ValueKind::Text, u"", "name of the user-defined group"},
    {kOptionsKey, kOwnGroupFormats, ValueKind::Text, u"", "extensions of the user-defined group"},
    {kOptionsKey, kShowTreemap, ValueKind::Number, u"1",
     "show the treemap under the result list of the structure view"},
    {kContextMenusKey, u"Hide_DEFRAG", ValueKind::Number, u"", "presence hides a menu group"},
    {kContextMenusKey, u"Hide_DL", ValueKind::Number, u"", "presence hides a menu group"},
    {kContextMenusKey, u"Hide_FW", ValueKind::Number, u"", "presence hides a menu group"},
    {kContextMenusKey, u"Hide_ED", ValueKind::Number, u"", "presence hides a menu group"},
    {kContextMenusKey, u"Hide_FSJ", ValueKind::Number, u"", "presence hides a menu group"},
    {kContextMenusKey, u"CONTEXTMENU_DEFRAG", ValueKind::Text, u"", "context-menu caption"},
    {kContextMenusKey, u"CONTEXTMENU_DL", ValueKind::Text, u"", "context-menu caption"},
    {kContextMenusKey, u"CONTEXTMENU_SHREDDER", ValueKind::Text, u"", "context-menu caption"},
    {kContextMenusKey, u"CONTEXTMENU_ENCRYPT", ValueKind::Text, u"", "context-menu caption"},
    {kContextMenusKey, u"CONTEXTMENU_DECRYPT", ValueKind::Text, u"", "context-menu caption"},
    {kContextMenusKey, u"CONTEXTMENU_SPLIT", ValueKind::Text, u"", "context-menu caption"},
    {kContextMenusKey, u"CONTEXTMENU_JOIN", ValueKind::Text, u"", "context-menu caption"},
    {kContextMenusKey, u"CONTEXTMENU_RECYCLE_FW", ValueKind::Text, u"", "context-menu caption"},
    {kContextMenusKey, u"CONTEXTMENU_RECYCLE_UNDELETE", ValueKind::Text, u"",
     "context-menu caption"},
    {kWindowsVersionKey, kProductName, ValueKind::Text, u"",
     "the system's product name, read for the Windows version detection"},
};

}  // namespace

// The span covers the static array itself, in table order; callers must not expect it to be
// sorted.
std::span<const Setting> AllSettings() { return kMap; }

const Setting* FindSetting(std::u16string_view key, std::u16string_view name) {
    // The first match wins, so a duplicated key and name pair would hide its later row; the table
    // has 29 rows, so the scan is short.
    for (const Setting& s : kMap) {
        if (EqualsIgnoreCaseAscii(s.key, key) && EqualsIgnoreCaseAscii(s.name, name)) return &s;
    }
    // A key and name pair that matches no row gives null.
    return nullptr;
}

std::u16string_view DefaultOf(std::u16string_view key, std::u16string_view name) {
    const Setting* s = FindSetting(key, name);
    // An unknown value and a known one without a default both yield the empty view; call
    // FindSetting to tell them apart. For example, DefaultOf(kOptionsKey, u"usESKIN") gives
    // "default".
    return s != nullptr ? s->whenAbsent : std::u16string_view();
}

}  // namespace orv::settings
