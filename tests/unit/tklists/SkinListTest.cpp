// The skin list on a list box: what one skin's row shows, from a skins folder with a full skin,
// one without description, and one with a damaged preview.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PaintLog.h"
#include "core/Globals.h"
#include "core/Text.h"
#include "image/PngCodec.h"
#include "platform/posix/Capture.h"
#include "skin/SkinList.h"

namespace orv::skin {
namespace {

namespace fs = std::filesystem;
using toolkit::TListBox;
using toolkit::TRect;

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Builds a valid PNG of w by h pixels, every RGBA byte 0x80; for 12 by 8 that is 384 pixel bytes
// handed to the encoder.
std::string Png(int w, int h) {
    const std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4), 0x80);
    const std::vector<uint8_t> png = EncodePngRgba(w, h, rgba.data());
    return std::string(png.begin(), png.end());
}

class SkinListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each test gets its own folder, named from the run's random seed and the test name, so
        // runs and tests never share files; remove_all clears anything left from an earlier run.
        root_ =
            fs::temp_directory_path() /
            ("tklists-skins-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        const fs::path skins = root_ / "skins";
        // "fancy" is the full skin: a SkinInfo section with DisplayName and both description
        // lines, plus a readable 12 by 8 preview.
        WriteFile(skins / "fancy" / "skin.ini",
                  "[Header]\r\nColor=$102030\r\n[SkinInfo]\r\nDisplayName=Fancy Blue\r\n"
                  "Display1=Dark header\r\nDisplay2=Rounded buttons\r\n");
        WriteFile(skins / "fancy" / "preview_small.png", Png(12, 8));
        // "plain" has no SkinInfo section, so its row falls back to the folder name.
        WriteFile(skins / "plain" / "skin.ini", "[Header]\r\nColor=clRed\r\n");
        // "broken" uses lower-case section and key names with an empty DisplayName, and its
        // preview starts with the PNG signature but has no image data after it.
        WriteFile(skins / "broken" / "skin.ini", "[skininfo]\r\ndisplayname=\r\n");
        WriteFile(skins / "broken" / "preview_small.png", "\x89PNG\r\n\x1a\nnot really");
        fs::create_directories(skins / "empty");  // no skin.ini: not listed
        // Both globals are saved so TearDown can put them back for later tests.
        savedFolder_ = ProgramFolder;
        savedSkin_ = SkinFolderPath;
        ProgramFolder = Utf8ToUtf16(root_.string());
        // The active skin path is in upper case with backslashes, so the fill test can show that
        // "plain" is matched with case ignored.
        SkinFolderPath = ProgramFolder + u"\\skins\\PLAIN";
        // Empties the captured debug lines, so the damaged-preview test can count exactly the
        // lines its own paint adds.
        platform::posix::ClearCaptures();
    }
    void TearDown() override {
        ProgramFolder = savedFolder_;
        SkinFolderPath = savedSkin_;
        fs::remove_all(root_);
    }

    fs::path root_;
    std::u16string savedFolder_, savedSkin_;
};

TEST_F(SkinListTest, EachRowShowsTitleDescriptionAndPreview) {
    const struct {
        const char16_t* folder;
        const char16_t *title, *line1, *line2;
        bool preview;
    } cases[] = {
        {u"fancy", u"Fancy Blue", u"Dark header", u"Rounded buttons", true},
        {u"plain", u"plain", u"", u"", false},  // no SkinInfo: the folder name
        {u"broken", u"", u"", u"", false},      // an empty DisplayName is still the title
        {u"gone", u"gone", u"", u"", false},    // a folder that went since the list was filled
    };
    // Each case gets a fresh list box, so no preview or font from one case carries over to the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.folder));
        TListBox list;
        SetUpSkinListBox(list);
        EXPECT_EQ(list.ItemHeight(), 92);
        list.SetClientSize(400, 300);
        list.Add(u"first");
        list.Add(c.folder);
        list.Font().SetName(u"Segoe UI");
        tklists::PaintLog log;
        // Index 1 is the skin row, because "first" sits at index 0; with 92-pixel rows it spans y
        // 92 to 184.
        const TRect r = list.ItemRect(1);
        ASSERT_EQ(r, (TRect{0, 92, 400, 184}));
        list.DrawItem(log, 1, r);
        ASSERT_FALSE(log.fills.empty());
        EXPECT_EQ(log.fills[0].r, r) << "the row is filled first";
        EXPECT_EQ(log.fills[0].brush, list.Color()) << "with the brush the list box set";
        ASSERT_EQ(log.texts.size(), 3u);
        const std::u16string expected[] = {c.title, c.line1, c.line2};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(log.texts[i].text, expected[i]);
            // Every text line starts at x 140, to the right of where the preview is drawn at x 4.
            EXPECT_EQ(log.texts[i].x, 140);
            // The three lines sit 20 pixels below the row top and 16 apart: y 112, 128 and 144 for
            // this row.
            EXPECT_EQ(log.texts[i].y, 92 + 20 + 16 * i);
            EXPECT_EQ(log.texts[i].font, u"Segoe UI") << "in the list box font";
        }
        if (c.preview) {
            ASSERT_EQ(log.pictures.size(), 1u);
            EXPECT_EQ(log.pictures[0].x, 4);
            // The preview is drawn 4 pixels in from the row's corner: x 4, and y 92 + 4 = 96.
            EXPECT_EQ(log.pictures[0].y, 96);
            EXPECT_EQ(log.pictures[0].w, 12) << "unscaled";
            EXPECT_EQ(log.pictures[0].h, 8);
        } else {
            EXPECT_TRUE(log.pictures.empty());
        }
    }
}

TEST_F(SkinListTest, ADamagedPreviewIsLeftOutWithADebugLine) {
    TListBox list;
    SetUpSkinListBox(list);
    list.Add(u"broken");
    tklists::PaintLog log;
    // The row is drawn at the top, so nothing here depends on row offsets; only the failed preview
    // load matters.
    list.DrawItem(log, 0, TRect{0, 0, 300, 92});
    EXPECT_TRUE(log.pictures.empty());
    const auto& lines = platform::posix::CapturedDebugLines();
    // Exactly one debug line is expected, and it must name the preview file that failed to load.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(u"preview_small.png"), std::u16string::npos);
}

TEST_F(SkinListTest, TheListBoxIsFilledAndReadAsTheSkinList) {
    TListBox list;
    SetUpSkinListBox(list);
    list.SetClientSize(300, 92);  // one row shown
    // A stale entry is added first to show that filling replaces what the list box held.
    list.Add(u"stale");
    TListBoxSkinList skins(list);
    FillSkinList(skins);
    std::vector<std::u16string> names;
    // The listed order is not part of the contract, so the names are sorted before comparing;
    // "empty" has no skin.ini and must not appear.
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.Item(i));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"broken", u"fancy", u"plain"}));
    ASSERT_GE(list.ItemIndex(), 0);
    EXPECT_EQ(list.Item(list.ItemIndex()), u"plain") << "the active skin, case ignored";
    // With a 300 by 92 client area only one row shows, so the selected row has to be the top row.
    EXPECT_EQ(list.TopIndex(), list.ItemIndex()) << "and scrolled into view";
    EXPECT_EQ(skins.Count(), 3);
    EXPECT_EQ(skins.Item(skins.ItemIndex()), u"plain");
    // An index past the end must leave the list box with no selection (-1), not with a stale one.
    skins.SetItemIndex(7);
    EXPECT_EQ(list.ItemIndex(), -1);
}

}  // namespace
}  // namespace orv::skin
