/*
 * Checks the text helpers against expected outputs. Invalid UTF-8 must become U+FFFD, and UTF-16
 * must survive a round trip through UTF-8. Case folding must touch only ASCII letters, and
 * trimming, decimal output at the integer limits, first-match replacement and markup escaping are
 * checked too. Each test builds its own values and shares no state.
 */
#include <gtest/gtest.h>

#include "core/Text.h"

namespace orv {
namespace {

// The expected outputs give one U+FFFD per rejected byte, not one per sequence: the four bytes F4
// 90 80 80 give four, and the cut-off tail E6 96 gives two.
TEST(Text, Utf8DecodingReplacesEveryInvalidSequence) {
    struct Case {
        const char* what;
        std::string in;
        std::u16string out;
    };
    const Case cases[] = {
        {"ascii", "abc", u"abc"},
        {"two, three and four bytes", "\xC3\xB6\xE6\x96\x87\xF0\x9F\x98\x80", u"\u00f6\u6587\U0001F600"},
        {"overlong NUL", std::string("a\xC0\x80z"), u"a\uFFFD\uFFFDz"},
        {"overlong slash", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"truncated", "ab\xE6\x96", u"ab\uFFFD\uFFFD"},
        {"stray continuation", "\x80x", u"\uFFFDx"},
        {"invalid lead", "\xFFx", u"\uFFFDx"},
    };
    for (const Case& c : cases) {
        // Labels each row so that a failure names the case that broke.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf8ToUtf16(c.in), c.out);
    }
}

TEST(Text, Utf16RoundTripAndLoneSurrogates) {
    const std::u16string s = u"Gr\u00f6\u00dfe \u6587 \U0001F600";
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(s)), s);
    // A lone 0xD800 has no partner to pair with, so it is written as EF BF BD, the UTF-8 form of
    // U+FFFD.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(Text, CaseTrimAndNumbers) {
    // Only ASCII letters are raised; the non-ASCII character passes through unchanged.
    EXPECT_EQ(UpperAscii(u"-save \u00e4"), u"-SAVE \u00e4");
    EXPECT_TRUE(EqualsIgnoreCaseAscii(u"c:\\Windows", u"C:\\WINDOWS"));
    EXPECT_FALSE(EqualsIgnoreCaseAscii(u"\u00e4", u"\u00c4"));
    EXPECT_EQ(TrimBlanks(u" \t a b \r\n"), u"a b");
    // The control character 0x01 counts as blank here, so nothing is left.
    EXPECT_EQ(TrimBlanks(u" \x01 "), u"");
    // INT64_MIN has no positive counterpart in int64_t, so this checks that the full magnitude is
    // written.
    EXPECT_EQ(ToDecimal(INT64_MIN), u"-9223372036854775808");
    EXPECT_EQ(ToDecimal(0), u"0");
    EXPECT_EQ(ToDecimalUnsigned(UINT64_MAX), u"18446744073709551615");
}

TEST(Text, ReplaceFirstAndMarkupEscape) {
    std::u16string t = u"%1 of %1";
    // Only the first "%1" is replaced; the second stays in place.
    ReplaceFirst(t, u"%1", u"3");
    EXPECT_EQ(t, u"3 of %1");
    std::u16string none = u"no place";
    // With no match the string is left as it was.
    ReplaceFirst(none, u"%1", u"3");
    EXPECT_EQ(none, u"no place");
    // A folder may be named like mark-up; it must show as it is named.
    EXPECT_EQ(EscapeMarkup(u"C:\\R&D\\<b>x</b>"), u"C:\\R&amp;D\\&lt;b&gt;x&lt;/b&gt;");
}

}  // namespace
}  // namespace orv
