// The result tree as the treemap reads it: children by node id and colour groups by extension.
#include <gtest/gtest.h>

#include "ViewsFixture.h"
#include "analysis/TreemapSource.h"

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

}  // namespace
}  // namespace orv::analysis
