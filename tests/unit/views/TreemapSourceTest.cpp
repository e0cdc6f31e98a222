// The result tree as the treemap reads it: children by node id and colour groups by extension.
#include <gtest/gtest.h>

#include "ViewsFixture.h"
#include "analysis/SizeText.h"
#include "analysis/TreemapRender.h"
#include "analysis/TreemapSource.h"
#include "analysis/TreemapView.h"
#include "core/Text.h"

namespace orv::analysis {
namespace {

using testing::DriveBuilder;

TEST(TreemapSource, GroupsFollowTheMatchingOrder) {
    TFormatSettings s = DefaultFormatSettings();
    s.Lists[4] += u" ; ZIP";  // documents are matched before archives
    s.Lists[kOwnGroup] = u"LOG ; MP3";
    s.OwnGroupName = u"Mine";
    struct Case {
        const char16_t* name;
        bool ownShown;
        int8_t group;
    };
    const Case cases[] = {
        {u"C:\\a\\film.mkv", false, 0},
        {u"song.Mp3", false, 1},
        {u"x.JPG", false, 2},
        {u"b.rar", false, 3},
        {u"b.zip", false, 4},
        {u"setup.exe", false, 5},
        {u"archive.tar.gz", false, kTreemapOtherFiles},
        {u"README", false, kTreemapOtherFiles},
        {u"run.log", false, kTreemapOtherFiles},
        {u"run.log", true, kOwnGroup},
        {u"song.mp3", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)).c_str());
        s.ShowOwnGroup = c.ownShown;
        EXPECT_EQ(TExtensionGroups(s).GroupOf(c.name), c.group);
    }
    EXPECT_EQ(TExtensionGroups().GroupOf(u"film.mkv"), kTreemapOtherFiles);
}

TEST(TreemapSource, LaysOutAFolderOfTheResultTree) {
    ResultTree tree;
    DriveBuilder drive(tree);
    const NodeId film = drive.File({u"C:\\Videos\\film.mkv", 3000});
    const NodeId notes = drive.File({u"C:\\Docs\\notes.doc", 1000});
    drive.File({u"C:\\empty.txt", 0});
    drive.Folder(u"C:\\Nothing");
    TOrvella::CountSizeInTree(tree, tree.GetFirst());

    const TExtensionGroups groups(DefaultFormatSettings());
    const TResultTreeTreemapSource source(tree, groups);
    TTreemapLayout layout;
    LayoutTreemap(source, tree.GetFirst(), 40, 10, layout);
    // Root, two folders, two files: the empty file and folder take no room.
    ASSERT_EQ(layout.Rects.size(), 5u);
    const uint32_t onFilm = layout.HitTest(5, 5);
    ASSERT_NE(onFilm, kNoTreemapRect);
    EXPECT_EQ(layout.Rects[onFilm].Item, film);
    EXPECT_EQ(layout.Rects[onFilm].Group, 0);
    const uint32_t onNotes = layout.HitTest(35, 5);
    ASSERT_NE(onNotes, kNoTreemapRect);
    EXPECT_EQ(layout.Rects[onNotes].Item, notes);
    EXPECT_EQ(layout.Rects[onNotes].Group, 4);
    EXPECT_EQ(layout.Rects[layout.AncestorAtDepth(onNotes, 1)].Item, tree.Parent(notes));

    // A row that is gone yields nothing rather than reading freed storage.
    std::vector<TTreemapEntry> children;
    source.Children(kNoNode, children);
    EXPECT_TRUE(children.empty());
}

// C:\ with a big film at the top, a folder of two documents and a folder of many tiny files.
class TreemapViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        film = drive.File({u"C:\\film & more.mkv", 6000});
        report = drive.File({u"C:\\Docs\\report.doc", 2500});
        drive.File({u"C:\\Docs\\notes.doc", 1500});
        for (int i = 0; i < 500; ++i) {
            drive.File({u"C:\\Tiny\\t" + ToDecimal(i) + u".txt", 1});
        }
        drive.File({u"C:\\Tiny\\big.txt", 500});
        TOrvella::CountSizeInTree(tree, tree.GetFirst());
        view.Refresh(tree, tree.GetFirst(), 100, 50, DefaultFormatSettings());
    }
    // The centre pixel of the rectangle of a row.
    std::pair<int, int> CentreOf(NodeId node) const {
        for (const auto& r : view.Layout().Rects) {
            if (r.Item == node && r.Kind != TTreemapKind::Rest) {
                return {static_cast<int>((r.X0 + r.X1) / 2), static_cast<int>((r.Y0 + r.Y1) / 2)};
            }
        }
        ADD_FAILURE() << "no rectangle";
        return {0, 0};
    }
    ResultTree tree;
    DriveBuilder drive{tree};
    NodeId film = kNoNode, report = kNoNode;
    TTreemapView view;
};

TEST_F(TreemapViewTest, TargetsTellRowHolderAndSubfolder) {
    const auto [fx, fy] = CentreOf(film);
    TTreemapTarget t = view.At(fx, fy);
    EXPECT_EQ(t.Row, film);
    EXPECT_EQ(t.Holder, tree.GetFirst());
    EXPECT_EQ(t.Subfolder, kNoNode);  // a file of the shown folder opens nothing

    const auto [rx, ry] = CentreOf(report);
    t = view.At(rx, ry);
    EXPECT_EQ(t.Row, report);
    EXPECT_EQ(t.Holder, tree.Parent(report));
    EXPECT_EQ(t.Subfolder, tree.Parent(report));
    EXPECT_FALSE(t.Merged);

    // The tiny files are merged: the point stands for their folder.
    const NodeId tiny = drive.Folder(u"C:\\Tiny");
    uint32_t rest = kNoTreemapRect;
    for (uint32_t i = 0; i < view.Layout().Rects.size(); ++i) {
        if (view.Layout().Rects[i].Kind == TTreemapKind::Rest) rest = i;
    }
    ASSERT_NE(rest, kNoTreemapRect);
    const TTreemapRect& r = view.Layout().Rects[rest];
    t = view.At(TreemapPixelEdge(r.X0), TreemapPixelEdge(r.Y0));
    EXPECT_TRUE(t.Merged);
    EXPECT_EQ(t.Row, tiny);
    EXPECT_EQ(t.Holder, tree.GetFirst());
    EXPECT_EQ(t.Size, 500);
    EXPECT_EQ(view.At(100, 10).Row, kNoNode);
}

TEST_F(TreemapViewTest, HoverTextShowsPathAndSize) {
    const auto [fx, fy] = CentreOf(film);
    EXPECT_EQ(view.HoverText(fx, fy),
              u"<b>C:\\film &amp; more.mkv</b><br>Gr\u00F6\u00DFe: " + StatusSizeText(6000));
    const auto [rx, ry] = CentreOf(report);
    EXPECT_NE(view.HoverText(rx, ry).find(u"C:\\Docs\\report.doc"), std::u16string::npos);
    EXPECT_EQ(view.HoverText(-1, 0), u"");
}

TEST_F(TreemapViewTest, SelectedRowsAreFramedAndFollowARefresh) {
    const std::vector<uint32_t> before = view.Pixels();
    ASSERT_EQ(before.size(), 100u * 50u);
    view.SetSelection({{u"C:\\Docs\\report.doc", 2500, false},
                       {u"C:\\Docs", 4000, true},
                       {u"C:\\Docs\\report.doc", 2500, true},  // no folder of that path
                       {u"C:\\gone.txt", 6000, false}});
    ASSERT_EQ(view.SelectedRects().size(), 2u);
    const auto [rx, ry] = CentreOf(report);
    (void)ry;
    uint32_t reportRect = view.Layout().HitTest(rx, ry);
    EXPECT_NE(std::find(view.SelectedRects().begin(), view.SelectedRects().end(), reportRect),
              view.SelectedRects().end());
    EXPECT_NE(view.Pixels(), before);

    // A new picture of another size keeps the selection framed.
    view.Refresh(tree, tree.GetFirst(), 60, 40, DefaultFormatSettings());
    EXPECT_EQ(view.SelectedRects().size(), 2u);
    view.SetSelection({});
    EXPECT_TRUE(view.SelectedRects().empty());

    // Cleared before rows go: nothing is read from the tree any more.
    view.Clear();
    EXPECT_TRUE(view.Pixels().empty());
    EXPECT_EQ(view.At(5, 5).Row, kNoNode);
    EXPECT_EQ(view.HoverText(5, 5), u"");
}

}  // namespace
}  // namespace orv::analysis
