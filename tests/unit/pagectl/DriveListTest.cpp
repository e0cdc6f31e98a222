// The drive list model: entries from the platform's drives with label and icon, the texts that
// begin with the letter, the current drive through changes of the list and copies.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/Shell.h"
#include "platform/SystemForwarder.h"
#include "toolkit/DriveList.h"

namespace orv::pagectl {
namespace {

using toolkit::TDriveList;

// Drives A:, C:, D: (no medium), N: (network) and X:; labels for C: and X:.
class FakeDrives : public platform::SystemForwarder {
  public:
    // Bit n stands for drive letter 'A' + n, so bits 0, 2, 3, 13 and 23 give A:, C:, D:, N: and
    // X:; a test clears bit 0 to make A: vanish before a second Refresh.
    uint32_t mask = (1u << 0) | (1u << 2) | (1u << 3) | (1u << 13) | (1u << 23);
    uint32_t DriveType(std::u16string_view root) override {
        return root == u"N:\\" ? platform::kDriveRemote : platform::kDriveFixed;
    }
    // Collects each root VolumeLabel was asked for; as a set, repeated calls for one root count
    // once.
    std::set<std::u16string> asked;
    uint32_t LogicalDrives() override { return mask; }
    bool VolumeLabel(std::u16string_view root, std::u16string& label) override {
        asked.insert(std::u16string(root));
        // X:'s label holds brackets of its own, so the entry text shows whether the label is put
        // between brackets unchanged.
        static const std::map<std::u16string, std::u16string> labels{{u"C:\\", u"System"},
                                                                     {u"X:\\", u"Daten [alt]"}};
        const auto it = labels.find(std::u16string(root));
        // The label is set even on failure, to empty for any root without an entry in the map.
        label = it == labels.end() ? u"" : it->second;
        return root != u"D:\\";
    }
};

// Hands out numbered icons and counts what comes back.
class FakeShell : public platform::Shell {
  public:
    // Starts at 1, so the first Refresh's five drives get icons 1 to 5, which the copy test
    // expects back in that order of values.
    int next = 1;
    // A multiset, so an icon released twice shows up twice and a double release fails the
    // comparisons.
    std::multiset<intptr_t> released;
    platform::IconHandle AssociatedSmallIcon(std::u16string_view) override {
        return reinterpret_cast<platform::IconHandle>(static_cast<intptr_t>(next++));
    }
    platform::IconHandle FileTypeSmallIcon(std::u16string_view) override { return nullptr; }
    void ReleaseIcon(platform::IconHandle icon) override {
        released.insert(reinterpret_cast<intptr_t>(icon));
    }
    bool Open(std::u16string_view) override { return false; }
    bool MoveToRecycleBin(std::u16string_view, platform::WindowHandle, bool&) override {
        return false;
    }
};

class DriveListTest : public ::testing::Test {
  protected:
    // The fakes are installed globally for every TEST_F here and removed in TearDown, so no later
    // test reaches these members after the fixture is destroyed.
    void SetUp() override {
        platform::SetSystem(&sys);
        platform::SetShell(&shell);
    }
    void TearDown() override {
        platform::SetSystem(nullptr);
        platform::SetShell(nullptr);
    }
    FakeDrives sys;
    FakeShell shell;
};

// A lower-case letter comes out upper-case, an empty label drops the brackets, and a digit or a
// zero letter gives an empty text whatever the label.
TEST(DriveListText, BeginsWithTheLetter) {
    struct Case {
        char16_t letter;
        const char16_t* label;
        const char16_t* text;
    } const cases[] = {
        {u'C', u"System", u"C: [System]"},
        {u'd', u"", u"D:"},
        {u'Z', u"a b", u"Z: [a b]"},
        {u'1', u"x", u""},
        {0, u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TDriveList::EntryText(c.letter, c.label), c.text);
    }
}

TEST_F(DriveListTest, RefreshListsEveryDriveWithLabelAndIcon) {
    TDriveList list;
    int changes = 0;
    // Counts OnChange calls; the first Refresh fires it once, when A: becomes current.
    list.OnChange = [&](toolkit::TComponent*) { ++changes; };
    list.Refresh();
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(list.Text(0), u"A:");
    EXPECT_EQ(list.Text(1), u"C: [System]");
    EXPECT_EQ(list.Text(2), u"D:") << "no medium: no label";
    EXPECT_EQ(list.Text(3), u"N:");
    EXPECT_EQ(list.Text(4), u"X: [Daten [alt]]");
    EXPECT_EQ(sys.asked, (std::set<std::u16string>{u"C:\\", u"D:\\", u"X:\\"}))
        << "neither the floppy nor the network drive is asked";
    EXPECT_NE(list.Entry(1).Icon, nullptr);
    EXPECT_EQ(list.Drive(), u'A') << "the first entry is current";
    EXPECT_EQ(changes, 1);

    // The letter matches regardless of case; a successful change fires OnChange again.
    ASSERT_TRUE(list.SetDrive(u'x'));
    EXPECT_EQ(list.Text(), u"X: [Daten [alt]]");
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(list.SetDrive(u'Q'));
    EXPECT_FALSE(list.SetDrive(u'?'));
    EXPECT_EQ(list.Drive(), u'X') << "an unknown letter changes nothing";

    // A: disappears, so the list drops to four entries while X: stays current.
    sys.mask &= ~(1u << 0);
    list.Refresh();
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Drive(), u'X') << "the current drive survives a refresh";
    // Refresh released all five icons of the first refresh, 1 to 5, before taking new ones.
    EXPECT_EQ(shell.released.size(), 5u) << "the first refresh's icons went back";
}

// Deleting an entry above the current one moves ItemIndex from 2 to 1 without firing OnChange;
// deleting the current one leaves nothing current and fires once; index 7 is past the end and
// deletes nothing.
TEST_F(DriveListTest, DeletingKeepsTheCurrentDriveOrLosesIt) {
    TDriveList list;
    list.Refresh();
    list.SetDrive(u'D');
    int changes = 0;
    list.OnChange = [&](toolkit::TComponent*) { ++changes; };
    list.Delete(0);
    EXPECT_EQ(list.Drive(), u'D');
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_EQ(changes, 0);
    list.Delete(1);
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(list.Drive(), 0);
    EXPECT_EQ(list.Text(), u"");
    EXPECT_EQ(changes, 1);
    list.Delete(7);
    EXPECT_EQ(list.Count(), 3);
}

TEST_F(DriveListTest, ACopySharesTheIconsUntilTheLastGoes) {
    // On the heap so the test chooses the moment the page is destroyed, after the copy is gone.
    auto* page = new TDriveList;
    page->Refresh();
    page->SetDrive(u'C');
    {
        TDriveList dialog;
        dialog.Assign(*page);
        EXPECT_EQ(dialog.Count(), 5);
        EXPECT_EQ(dialog.Drive(), u'C');
        // Assign hands the same icon handle to the copy instead of a new one.
        EXPECT_EQ(dialog.Entry(1).Icon, page->Entry(1).Icon);
    }
    EXPECT_TRUE(shell.released.empty()) << "the page still shows them";
    delete page;
    // Each of the five icons comes back exactly once, only when the last list holding them is
    // destroyed.
    EXPECT_EQ(shell.released, (std::multiset<intptr_t>{1, 2, 3, 4, 5}));
}

TEST_F(DriveListTest, AddRefusesBadAndDoubleLettersAndReleasesTheirIcon) {
    TDriveList list;
    // AddDrive takes over the icon: the accepted E: keeps icon 1, while the refused duplicate 'E'
    // (icon 2, duplicate regardless of case) and '#' (icon 3) are released at once.
    EXPECT_TRUE(list.AddDrive(u'e', u"Stick", shell.AssociatedSmallIcon(u"E:\\")));
    EXPECT_FALSE(list.AddDrive(u'E', u"again", shell.AssociatedSmallIcon(u"E:\\")));
    EXPECT_FALSE(list.AddDrive(u'#', u"", shell.AssociatedSmallIcon(u"#")));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Text(0), u"E: [Stick]");
    EXPECT_EQ(list.ItemIndex(), -1) << "adding makes nothing current";
    EXPECT_EQ(shell.released, (std::multiset<intptr_t>{2, 3}));
}

}  // namespace
}  // namespace orv::pagectl
