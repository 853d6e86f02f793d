// The tray on the booted image as the user meets it: its drawing (labels,
// ellipsed labels without a count, count numerals and the selected tab's
// mask, where a walk of the layout written out here puts them), taps on
// tabs, drops of folders and cards onto tabs, new drawers, the clearing of
// forgotten empty folders, showing a folder, and the purging texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Environments/Windows/MapPixels.h"
#include "BuildingBlocks/Graphics/Blitter.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "FileCabinetWorld.h"
#include "Hardware/Sound/Sound.h"
#include "Input/TouchInput.h"
#include "ViewSystem/Cards/CardPlaces.h"
#include "ViewSystem/Cards/HasContentList.h"
#include "ViewSystem/Cards/MiniCard.h"
#include "ViewSystem/Controls/StickyNote.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/Touch.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/ViewLabels.h"

using namespace file_cabinet_world;

namespace {

// Wide enough for the main tray's tabs, which reach 396 pixels across.
constexpr int32_t kWidth = 420, kHeight = 208;

// Tab k's centre in the main tray's layout, from the content box's
// top-left: rows of three, each tab 26880 right and 2048 up from the one
// before, each row 3149 right of the row before and no lower than where
// the previous row's last step left it.
Dot TabCentre(uint32_t k) {
  const int32_t row = int32_t(k - 1) / 3, column = int32_t(k - 1) % 3;
  return {20480 + column * 26880 + row * 3149, 40192 - int32_t(k - 1) * 2048};
}
// The label box: the tab's size (23040 by 6144) around its centre.
Box LabelBox(uint32_t k) {
  const Dot c = TabCentre(k);
  return {c.h - 11520, c.v - 3072, c.h + 11520, c.v + 3072};
}

class FolderTrayTouchTest : public FileCabinetTest {
 protected:
  void SetUp() override {
    FileCabinetTest::SetUp();
    savedCanvas_ = CurrentCanvas();
    savedClip_ = SetCurrentClip(nilObject);
  }
  void TearDown() override {
    SetCurrentCanvas(savedCanvas_);
    SetCurrentClip(savedClip_);
  }

  // A tray of the main tray's layout and size at the origin, one drawer.
  static RAMReference ShownTray(RAMReference* drawer) {
    const RAMReference tray = NewTray();
    const TabLayout main = FolderTray_Layout(iMainFolderTray);
    const auto dot = [&](uint32_t offset, Dot d) {
      WriteWordField(tray, offset, uint32_t(d.h));
      WriteWordField(tray, offset + 4, uint32_t(d.v));
    };
    namespace F = folder_tray_fields;
    dot(F::kTabOffset, main.tabOffset);
    dot(F::kTabDelta, main.tabDelta);
    dot(F::kTabSize, main.tabSize);
    WriteWordField(tray, F::kSlantOffset, uint32_t(main.slantOffset));
    WriteWordField(tray, F::kTabsPerRow, main.tabsPerRow);
    WriteWordField(tray, F::kNumberOfRows, main.numberOfRows);
    WriteWordField(tray, F::kMaxTab, main.maxTab);
    Viewable_SetContentBox(tray, Box{0, 0, kWidth * 256, kHeight * 256});
    *drawer = AddDrawer(tray, u"Letters");
    return tray;
  }
  static std::vector<uint32_t> Drawn(RAMReference tray) {
    const RAMReference map = map_pixels::NewMap(kWidth, kHeight);
    SetCurrentCanvas(map);
    Send(tray, operation_Draw);
    SetCurrentCanvas(nilObject);
    return map_pixels::Pixels(map, kWidth, kHeight);
  }
  static void AddCards(RAMReference folder, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i)
      Send(NewMessage(Day(1997, 3, 1)), operation_MoveToStack, Arguments(Folder_ContentList(folder).Value()));
  }
  static RAMReference MiniCardOf(RAMReference target) {
    const RAMReference mini = Object_NewTransient(kMiniCardClass, 0);
    MiniCard_SetTarget(mini, target);
    return mini;
  }
  static bool Swallow(RAMReference tray, RAMReference dragged, Dot dot, bool really) {
    return (Send(tray, operation_Swallow, Arguments(dragged.Value(), HostWord(&dot), really ? 1u : 0u)) & 0xFF) != 0;
  }
  static uint32_t SelectIndex(RAMReference tray) { return ReadWordField(tray, folder_tray_fields::kSelectIndex); }
  static uint32_t EmptyIndex(RAMReference tray) { return ReadWordField(tray, folder_tray_fields::kEmptyIndex); }
  static bool Alive(RAMReference object) { return Object_HasObject(object.Value()); }

  RAMReference savedCanvas_, savedClip_;
};

// The drawing against an oracle painted from the written-out walk: a
// short label with its count at the box's left edge on the label's
// baseline, a label too long even in the bold 10-point style ellipsed and
// without its count, an empty folder's label alone, empty slots blank, the
// selected tab's mask inverting a box of its size around the tab's centre.
TEST_F(FolderTrayTouchTest, TheTrayDrawsItsTabsWhereTheWalkPutsThem) {
  RAMReference drawer;
  const RAMReference tray = ShownTray(&drawer);
  const RAMReference style = Viewable_TextStyle(tray, kLabelPart);
  AddCards(AddFolder(drawer, 1, u"Bills"), 3);
  const std::u16string longName = u"Correspondence with the committee";
  ASSERT_GT(TextWidthInStyle(Text(longName), iBook10Bold), 23040) << "the fixture's long name must not fit";
  AddCards(AddFolder(drawer, 5, longName), 2);
  AddFolder(drawer, 19, u"Other");
  // The mask: a black 20 by 8 pixel map.
  const RAMReference mask = map_pixels::NewMap(20, 8);
  SetCurrentCanvas(mask);
  const Box maskBox{0, 0, 20 * 256, 8 * 256};
  FillBox(mask, nilObject, &maskBox, kBlackColour, 0);
  SetCurrentCanvas(nilObject);
  WriteReferenceField(tray, _FolderTray_tabMask_fixedOffset_, mask);
  WriteWordField(tray, folder_tray_fields::kSelectIndex, 12);
  const std::vector<uint32_t> drawn = Drawn(tray);
  map_pixels::Picture("folder-tray", drawn, kWidth, kHeight);

  const RAMReference oracleMap = map_pixels::NewMap(kWidth, kHeight);
  SetCurrentCanvas(oracleMap);
  const Box one = LabelBox(1);
  PaintEllipsedTextInBox(Text(u"Bills"), &one, style, 2);
  const int32_t baseline = one.bottom - (6144 - TextStyle_Height(style)) / 2 - TextStyle_Descent(style);
  const Dot count{one.left, baseline};
  // The count's style, when the system has none, is the label's.
  PaintText(Text(u"3"), &count, Object_HasObject(iSign8.Value()) ? iSign8 : style);
  const Box five = LabelBox(5);
  PaintEllipsedTextInBox(Text(longName), &five, iBook10Bold, 2);
  const Box nineteen = LabelBox(19);
  PaintEllipsedTextInBox(Text(u"Other"), &nineteen, style, 2);
  const Dot c12 = TabCentre(12);
  const Box masked{c12.h - 10 * 256, c12.v - 4 * 256, c12.h + 10 * 256, c12.v + 4 * 256};
  Canvas_InvertBox(oracleMap, nilObject, &masked);
  SetCurrentCanvas(nilObject);
  const std::vector<uint32_t> oracle = map_pixels::Pixels(oracleMap, kWidth, kHeight);

  size_t wrong = 0;
  for (size_t i = 0; i < drawn.size(); ++i)
    if (drawn[i] != oracle[i] && wrong++ < 5)
      ADD_FAILURE() << "at " << i % kWidth << ", " << i / kWidth << ": " << drawn[i] << " not " << oracle[i];
  EXPECT_EQ(wrong, 0u);
  const auto inkIn = [&](const Box& box) {
    uint32_t n = 0;
    for (int32_t v = box.top / 256; v < box.bottom / 256; ++v)
      for (int32_t h = box.left / 256; h < box.right / 256; ++h) n += drawn[size_t(v * kWidth + h)] != 0;
    return n;
  };
  EXPECT_GT(inkIn(one), 0u);
  EXPECT_GT(inkIn(five), 0u);
  EXPECT_GT(inkIn(masked), 0u) << "an empty selected slot is masked";
  EXPECT_EQ(inkIn(LabelBox(2)), 0u) << "an empty slot";
  // The count shows only with cards, and the long label never has one.
  const auto withCards = [&](uint32_t slot, uint32_t more) {
    AddCards(At(drawer, slot), more);
    return Drawn(tray);
  };
  EXPECT_EQ(withCards(5, 4), drawn) << "no count beside an ellipsed label";
  Send(Folder_ContentList(At(drawer, 1)), operation_RemoveAt, Arguments(1u));
  EXPECT_NE(Drawn(tray), drawn) << "the count follows the cards";
  // Without a current drawer, nothing at all but the selected tab, masked
  // all over.
  WriteWordField(tray, folder_tray_fields::kTrayIndex, 0);
  EXPECT_EQ(map_pixels::Ink(Drawn(tray)), 20u * 8u);
}

// Taps through the touch the view system makes: a tab whose slot is empty
// gets an unnamed folder, an occupied one keeps its folder, a miss or a
// tray with no drawer honks and makes nothing; the selection is gone once
// the touch is over.
TEST_F(FolderTrayTouchTest, ATapOnATabOpensItsFolderAndANoTabHonks) {
  RAMReference drawer;
  const RAMReference tray = ShownTray(&drawer);
  const RAMReference bills = AddFolder(drawer, 1, u"Bills");
  struct Case {
    const char* name;
    Dot dot;
    uint32_t trayIndex, honks;
    uint32_t slot;  // the slot that then holds a folder, 0 for none
  } cases[] = {
      {"an occupied tab", TabCentre(1), 1, 0, 1},
      {"the left slack of tab 4", {LabelBox(4).left - 2000, TabCentre(4).v}, 1, 0, 4},
      {"below the lowest tab", {TabCentre(1).h, LabelBox(1).bottom + 256}, 1, 1, 0},
      {"no current drawer", TabCentre(7), 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteWordField(tray, folder_tray_fields::kTrayIndex, c.trayIndex);
    const auto before = Slots(drawer);
    const uint32_t honks = HonkCount();
    Viewable_TapHere(tray, c.dot, false);
    EXPECT_EQ(HonkCount() - honks, c.honks);
    EXPECT_EQ(SelectIndex(tray), 0u);
    auto after = Slots(drawer);
    if (c.slot != 0) {
      ASSERT_TRUE(Object_Implements(after[c.slot - 1], kFolderClass));
      if (before[c.slot - 1].IsNil()) {
        EXPECT_FALSE(Send(after[c.slot - 1], operation_Named) & 0xFF) << "a new folder has no name yet";
        EXPECT_EQ(Ask(after[c.slot - 1], operation_Stack), drawer);
        after[c.slot - 1] = nilObject;
      }
    }
    EXPECT_EQ(after, before) << "no other slot changes";
  }
  EXPECT_EQ(At(drawer, 1), bills);
}

// Drops of mini cards onto the tray, one table: what a folder or a card
// dropped (or only held) over a tab does to the drawer's slots, the gap
// and the selection.
TEST_F(FolderTrayTouchTest, DropsOntoTabsMakeRoomFileOrAreRefused) {
  struct Case {
    const char* name;
    std::vector<const char16_t*> slots;  // the drawer before: names, "" an empty slot, "*" a folder that cannot move
    bool cardDropped;                    // else a folder named "New" (unnamed and empty when `emptyFolder`)
    bool emptyFolder;
    uint32_t tab;
    bool really;
    bool accepted;
    std::vector<const char16_t*> after;  // the slots after, "New" the dropped folder
    uint32_t emptyIndex, selectIndex;
  };
  std::vector<const char16_t*> full(19, u"F");
  std::vector<const char16_t*> fullWithFixed = full;
  fullWithFixed[1] = u"*";
  const Case cases[] = {
      {"a folder onto an occupied tab of a full drawer", full, false, false, 2, true, false, full, 0, 0},
      {"a folder onto a tab whose folder cannot move", {u"A", u"*", u""}, false, false, 2, true, false,
       {u"A", u"*", u""}, 0, 0},
      {"a folder held over an occupied tab opens a gap there", {u"A", u"B", u"C", u""}, false, false, 2, false, true,
       {u"A", u"", u"B", u"C"}, 2, 2},
      {"a folder dropped on an occupied tab takes the gap", {u"A", u"B", u"C", u""}, false, false, 2, true, true,
       {u"A", u"New", u"B", u"C"}, 0, 0},
      {"a folder dropped on an empty tab", {u"A", u"", u"C"}, false, false, 2, true, true, {u"A", u"New", u"C"}, 0, 0},
      {"an empty unnamed folder is destroyed", {u"A", u"", u"C"}, false, true, 2, true, true, {u"A", u"", u"C"}, 0, 0},
      {"a card onto an empty tab gets a new folder", {u"A", u"", u"C"}, true, false, 2, true, true,
       {u"A", u"?", u"C"}, 0, 0},
      {"a card onto an occupied tab", {u"A", u"B"}, true, false, 2, true, true, {u"A", u"B"}, 0, 0},
      {"a card over no tab", {u"A", u"B"}, true, false, 0, true, false, {u"A", u"B"}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RAMReference drawer;
    const RAMReference tray = ShownTray(&drawer);
    SetLocalDate(Day(1999, 6, 1));
    for (uint32_t k = 1; k <= c.slots.size(); ++k) {
      const std::u16string name = c.slots[k - 1];
      if (name.empty()) continue;
      const RAMReference folder = AddFolder(drawer, k, name == u"*" ? u"Fixed" : name);
      if (name == u"*") Folder_SetFlag(folder, FolderFlag::kCanMoveFolder, false);
    }
    RAMReference target;
    if (c.cardDropped) {
      target = NewMessage(Day(1997, 3, 1));
    } else {
      target = DrawerStack_CreateNewFolder(drawer);
      Object_SetName(target, nilObject);
      if (!c.emptyFolder) {
        Object_SetName(target, Text(u"New"));
        AddCards(target, 1);
      }
    }
    const RAMReference mini = MiniCardOf(target);
    const Dot dot = c.tab == 0 ? Dot{1000, 1000} : TabCentre(c.tab);
    EXPECT_EQ(Swallow(tray, mini, dot, c.really), c.accepted);
    EXPECT_EQ(EmptyIndex(tray), c.emptyIndex);
    EXPECT_EQ(SelectIndex(tray), c.selectIndex);
    for (uint32_t k = 1; k <= c.after.size(); ++k) {
      const std::u16string want = c.after[k - 1];
      const RAMReference folder = At(drawer, k);
      if (want.empty()) {
        EXPECT_TRUE(folder.IsNil()) << "slot " << k;
      } else if (want == u"?") {
        ASSERT_TRUE(Object_Implements(folder, kFolderClass)) << "slot " << k;
        EXPECT_EQ(At(Folder_ContentList(folder), 1), target);
      } else {
        ASSERT_FALSE(folder.IsNil()) << "slot " << k;
        EXPECT_EQ(NameOf(folder), want == u"*" ? u"Fixed" : want) << "slot " << k;
        if (want == u"New") {
          EXPECT_EQ(Ask(folder, operation_Stack), drawer);
        }
      }
    }
    if (c.cardDropped && c.accepted) {
      EXPECT_EQ(FolderTray_DateFiled(tray, target), Day(1999, 6, 1)) << "a card dropped in is filed today";
      EXPECT_EQ(Ask(FolderTray_FolderContainingCard(tray, target), operation_Stack), drawer);
    }
    if (c.emptyFolder) {
      EXPECT_FALSE(Alive(target));
    }
    if (c.really && c.accepted) {
      EXPECT_FALSE(Alive(mini)) << "the mini card goes once it is swallowed";
    }
  }
  // Anything but a mini card is never taken.
  RAMReference drawer;
  const RAMReference tray = ShownTray(&drawer);
  const Dot dot = TabCentre(1);
  EXPECT_FALSE(Swallow(tray, NewMessage(0), dot, true));
}

// A gap opened for a folder follows the pen across the tabs and closes
// when the pen leaves them.
TEST_F(FolderTrayTouchTest, TheGapFollowsTheFolderAndClosesOffTheTabs) {
  RAMReference drawer;
  const RAMReference tray = ShownTray(&drawer);
  const RAMReference a = AddFolder(drawer, 1, u"A"), b = AddFolder(drawer, 2, u"B"), cc = AddFolder(drawer, 3, u"C");
  const RAMReference folder = DrawerStack_CreateNewFolder(drawer);
  Object_SetName(folder, Text(u"New"));
  const RAMReference mini = MiniCardOf(folder);
  EXPECT_TRUE(Swallow(tray, mini, TabCentre(1), false));
  EXPECT_EQ(Slots(drawer)[0], nilObject);
  EXPECT_EQ(Slots(drawer)[1], a);
  EXPECT_EQ(Slots(drawer)[3], cc);
  EXPECT_EQ(EmptyIndex(tray), 1u);
  EXPECT_TRUE(Swallow(tray, mini, TabCentre(3), false));
  EXPECT_EQ(EmptyIndex(tray), 3u);
  EXPECT_EQ(Slots(drawer)[0], a);
  EXPECT_EQ(Slots(drawer)[1], b);
  EXPECT_EQ(Slots(drawer)[2], nilObject);
  EXPECT_EQ(SelectIndex(tray), 3u);
  EXPECT_FALSE(Swallow(tray, mini, {1000, 1000}, false));
  EXPECT_EQ(EmptyIndex(tray), 0u);
  EXPECT_EQ(SelectIndex(tray), 0u);
  EXPECT_EQ(Slots(drawer)[2], nilObject) << "the folders stay as the gap left them";
  EXPECT_EQ(Slots(drawer)[3], cc);
}

// Presses on tabs, through a touch already over at the tab: the folder is
// pulled out when it may move and the option key is down or it is empty,
// else its first card, which forgets its filing date; an empty folder
// that may not move, or no tab, gives nothing but a honk.
TEST_F(FolderTrayTouchTest, APressPullsOutTheFolderOrItsFirstCard) {
  struct Case {
    const char* name;
    bool canMove, option;
    uint32_t cards;
    bool hitsTab;
    const char* pulled;  // "folder", "card" or "" for nothing
  } cases[] = {
      {"an option press on a folder that may move", true, true, 2, true, "folder"},
      {"a press on an empty folder that may move", true, false, 0, true, "folder"},
      {"a press on a folder with cards", true, false, 2, true, "card"},
      {"an option press on a folder that may not move", false, true, 2, true, "card"},
      {"a press on an empty folder that may not move", false, false, 0, true, ""},
      {"a press on no tab", true, false, 2, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RAMReference drawer;
    const RAMReference tray = ShownTray(&drawer);
    SetLocalDate(Day(1999, 6, 1));
    const RAMReference folder = AddFolder(drawer, 2, u"Bills");
    Folder_SetFlag(folder, FolderFlag::kCanMoveFolder, c.canMove);
    AddCards(folder, c.cards);
    const RAMReference first = c.cards > 0 ? At(Folder_ContentList(folder), 1) : nilObject;
    if (c.cards > 0) FolderTray_RememberDateFiled(tray, first);
    const TouchInputParameters parameters{0, c.hitsTab ? TabCentre(2) : Dot{1000, 1000}, uint8_t(c.option ? 1 : 0), 1};
    const RAMReference touch = Object_NewTransient(kTouchInputClass, HostWord(&parameters));
    const uint32_t honks = HonkCount();
    Send(tray, operation_Press, Arguments(touch.Value()));
    const std::string pulled = c.pulled;
    EXPECT_EQ(HonkCount() - honks, pulled.empty() ? 1u : 0u);
    EXPECT_EQ(At(drawer, 2).IsNil(), pulled == "folder") << "the slot is left empty only by its folder";
    if (pulled == "card") {
      EXPECT_TRUE(Ask(first, operation_Stack).IsNil()) << "the card is out of its folder";
      EXPECT_EQ(CountOf(Folder_ContentList(folder)), c.cards - 1);
      EXPECT_EQ(FolderTray_DateFiled(tray, first), 0) << "and its filing date forgotten";
    } else if (c.cards > 0) {
      EXPECT_EQ(CountOf(Folder_ContentList(folder)), c.cards) << "the folder keeps its cards";
      EXPECT_EQ(FolderTray_DateFiled(tray, first), Day(1999, 6, 1));
    }
    EXPECT_EQ(EmptyIndex(tray), 0u);
    Object_Destroy(touch);
  }
}

// New drawers are named apart from the others and become current; their
// prototype folder may not be deleted until the drawer is.
TEST_F(FolderTrayTouchTest, ANewDrawerIsNamedApartAndBecomesCurrent) {
  const RAMReference tray = NewTray();
  Object_SetName(FileDrawerStack(), Text(u"Drawer"));
  Send(tray, operation_CreateDrawer);
  Send(tray, operation_CreateDrawer);
  const RAMReference list = FolderTray_List(tray);
  ASSERT_EQ(CountOf(list), 2u);
  EXPECT_EQ(FolderTray_Index(tray), 2u);
  EXPECT_EQ(NameOf(At(list, 1)), u"Drawer");
  EXPECT_NE(NameOf(At(list, 2)), u"Drawer");
  EXPECT_EQ(NameOf(At(list, 2)).substr(0, 6), u"Drawer");
  const RAMReference proto = Ask(At(list, 2), operation_ProtoCard);
  EXPECT_FALSE(Send(proto, operation_CanDelete) & 0xFF);
  EXPECT_EQ(Ask(At(list, 2), operation_ProtoCard), proto);
  Send(tray, operation_DeleteDrawer);
  EXPECT_EQ(CountOf(list), 1u);
  EXPECT_EQ(FolderTray_Index(tray), 1u);
}

// Before the tray shows, folders nobody named, filled or put a view in are
// cleared from every slot but the last.
TEST_F(FolderTrayTouchTest, ShowingTheTrayClearsForgottenEmptyFolders) {
  RAMReference drawer;
  const RAMReference tray = ShownTray(&drawer);
  const RAMReference forgotten = AddFolder(drawer, 1, u"");
  const RAMReference named = AddFolder(drawer, 2, u"Kept");
  const RAMReference filled = AddFolder(drawer, 3, u"");
  AddCards(filled, 1);
  const RAMReference last = AddFolder(drawer, 19, u"");
  Send(tray, operation_AboutToShow);
  EXPECT_TRUE(At(drawer, 1).IsNil());
  EXPECT_FALSE(Alive(forgotten));
  EXPECT_EQ(At(drawer, 2), named);
  EXPECT_EQ(At(drawer, 3), filled);
  EXPECT_EQ(At(drawer, 19), last) << "the last slot is never looked at";
}

// Showing a folder makes its drawer current; a folder in no drawer leaves
// the tray without one.
TEST_F(FolderTrayTouchTest, ShowingAFolderMakesItsDrawerCurrent) {
  const RAMReference tray = NewTray();
  AddDrawer(tray, u"One");
  const RAMReference two = AddDrawer(tray, u"Two");
  const RAMReference folder = AddFolder(two, 4, u"Here");
  Send(tray, operation_PrepareToDisplayFolder, Arguments(folder.Value()));
  EXPECT_EQ(FolderTray_Index(tray), 2u);
  const RAMReference loose = DrawerStack_CreateNewFolder(two);
  Send(tray, operation_PrepareToDisplayFolder, Arguments(loose.Value()));
  EXPECT_EQ(FolderTray_Index(tray), 0u);
}

TEST_F(FolderTrayTouchTest, PurgingAsksWithTheTraysTexts) {
  const RAMReference tray = NewTray();
  struct Case {
    bool recommendedOnly;
    std::u16string text;
  } cases[] = {{true, u"old and large cards in the file cabinet"}, {false, u"cards in the file cabinet"}};
  for (const Case& c : cases) {
    const RAMReference text = Ask(tray, operation_SuggestionSearchStatus, Arguments(c.recommendedOnly ? 1u : 0u));
    ASSERT_TRUE(Alive(text));
    EXPECT_EQ(TextCharacters(text), c.text);
    EXPECT_NE(text, c.recommendedOnly ? iCheckingOldAndLargeFiledCards : iCheckingFiledCards) << "a copy";
  }
  // The large cards: every card that may go, from the last of each
  // folder, whose destroy size reaches the size given.
  const RAMReference drawer = AddDrawer(tray, u"Letters");
  const RAMReference folder = AddFolder(drawer, 1, u"Bills");
  AddCards(folder, 2);
  const RAMReference keep = NewMessage(Day(1997, 3, 1));
  Send(keep, operation_SetCanDeleteDeep, Arguments(0u));
  Send(keep, operation_MoveToStack, Arguments(Folder_ContentList(AddFolder(drawer, 2, u"Kept")).Value()));
  const RAMReference content = Folder_ContentList(folder);
  const uint32_t size = Send(At(content, 1), operation_DestroySize);
  ASSERT_GT(size, 0u);
  struct Large {
    uint32_t largeSize;
    std::vector<RAMReference> offered;
  } larges[] = {{size, {At(content, 2), At(content, 1)}}, {0xFFFFFFFFu, {}}};
  for (const Large& l : larges) {
    std::vector<RAMReference> offered;
    FolderTray_EachLargeCard(tray, nilObject, l.largeSize, [&](RAMReference card) { offered.push_back(card); });
    EXPECT_EQ(offered, l.offered) << l.largeSize;
  }
  EXPECT_EQ(Send(tray, operation_ConfirmPurge) & 0xFF, 1u);
  EXPECT_EQ(Ask(tray, operation_PurgeTrigger), iPurgeFileCabinetTrigger);
}

}  // namespace
