// The file cabinet's scene and boxes on the booted image: the month choice
// box's date arithmetic against a folder's date rule, the stamp list box
// keeping plain stamps and sending anything else back to the trash, the
// folder list view following the tray's current drawer, and the scene
// installing into the main tray.
#include <gtest/gtest.h>

#include <string>

#include "../../Environments/Windows/MapPixels.h"
#include "Applications/FileCabinet/FolderTrayListView.h"
#include "Applications/FileCabinet/FolderTrayScene.h"
#include "Applications/FileCabinet/MonthChoiceBox.h"
#include "Applications/FileCabinet/StampListBox.h"
#include "FileCabinetWorld.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Numbers/Math.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/ListViews/GridView.h"
#include "ViewSystem/ListViews/ListView.h"
#include "ViewSystem/ViewFramework/Control.h"

// Builds each view on its own, writes its fields by their generated or declared offsets, and then
// sends the operations a running cabinet would. Month boxes work on a folder's date in both
// directions: PushLevel writes it and UpdateLevel reads it back. The stamp box and the folder list
// view are tested through what they answer after their contents or their tray change. Some of that
// work is deferred, so the stamp box test runs the pending work itself.
#define TAVEL_GENERATED_HEADER "Control.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

using namespace file_cabinet_world;

namespace {

constexpr int32_t kMonth = 0x10000;  // one month as a fixed-point level

class FileCabinetSceneTest : public FileCabinetTest {
 protected:
  // The target attribute names DateToMatch, the operation whose value the box reads and sets on
  // its target. With a nil target neither field is written. The maximum of 600 months is fifty
  // years, well above the 86 months the tests reach.
  static RAMReference NewMonthBox(int32_t baseDate, RAMReference target) {
    const NewViewableParameters parameters{0, {0, 0}};
    const RAMReference box = Object_NewTransient(kMonthChoiceBoxClass, HostWord(&parameters));
    WriteWordField(box, month_choice_box_fields::kBaseDate, uint32_t(baseDate));
    WriteWordField(box, _Control_max_fixedOffset_, uint32_t(600 * kMonth));
    if (!target.IsNil()) {
      Control_SetTarget(box, target);
      WriteWordField(box, _Control_targetAttribute_fixedOffset_, operation_DateToMatch.Value());
    }
    return box;
  }
  static int32_t Level(RAMReference box) { return int32_t(ReadWordField(box, _Control_level_fixedOffset_)); }
  static int32_t DateOf(RAMReference folder) { return int32_t(Send(folder, operation_DateToMatch)); }
  // A missing text becomes "(none)", so a method that answers nothing shows up as a mismatch
  // instead of a read through a missing object.
  static std::u16string Characters(RAMReference text) {
    return Object_HasObject(text.Value()) ? TextCharacters(text) : u"(none)";
  }
  // A date of 0 stands for no date chosen yet, which is the state AboutToShow fills in.
  static RAMReference NewFolder() {
    const RAMReference folder = Object_NewTransient(kFolderClass, 0);
    Send(folder, operation_SetDateToMatch, Arguments(0u));
    return folder;
  }
  static RAMReference NewStampOf(ClassNumber kind, RAMReference image) {
    const NewStampParameters parameters{image.Value(), 0, {0, 0}};
    return Object_NewTransient(kind, HostWord(&parameters));
  }
};

// The level is added to the base month and carried into years. November 1990 is month index 10, so
// 3 more make 13: one year and index 1, February 1991. One month more makes 11, which is still
// December 1990.
TEST_F(FileCabinetSceneTest, TheMonthBoxCountsMonthsFromItsBaseDate) {
  struct Case {
    const char* name;
    uint32_t baseYear, baseMonth;
    int32_t months;
    uint32_t year, month;
  } cases[] = {
      {"level 0 is the base month", 1990, 1, 0, 1990, 1},
      {"fourteen months on", 1990, 1, 14, 1991, 3},
      {"a whole year", 1990, 1, 12, 1991, 1},
      {"past December", 1990, 11, 3, 1991, 2},
      {"December itself", 1990, 11, 1, 1990, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference folder = NewFolder();
    const RAMReference box = NewMonthBox(Day(c.baseYear, c.baseMonth, 1), folder);
    const int32_t expected = Day(c.year, c.month, 1);
    EXPECT_EQ(Characters(Ask(box, operation_ValueAsText, Arguments(uint32_t(c.months * kMonth)))),
              Characters(DateAsTextWithFormat(expected, 9)));
    // Pushing a level must also change the folder's date, to the first day of the resulting month.
    Send(box, operation_PushLevel, Arguments(uint32_t(c.months * kMonth)));
    EXPECT_EQ(DateOf(folder), expected) << "pushed into the target's date";
    // Sets the date afresh, so the reading below starts from the expected date even if the push
    // went wrong.
    Send(folder, operation_SetDateToMatch, Arguments(uint32_t(expected)));
    Send(box, operation_UpdateLevel);
    EXPECT_EQ(Level(box), c.months * kMonth) << "and read back as the level";
  }
}

TEST_F(FileCabinetSceneTest, TheMonthBoxStepsByAMonthOrAYearAndStartsAtThisMonth) {
  const RAMReference box = NewMonthBox(Day(1990, 1, 1), nilObject);
  // The second argument turns the step negative and the third makes it twelve months.
  EXPECT_EQ(MonthChoiceBox_BumpValue(box, false, false), kMonth);
  EXPECT_EQ(MonthChoiceBox_BumpValue(box, true, false), -kMonth);
  EXPECT_EQ(MonthChoiceBox_BumpValue(box, false, true), 12 * kMonth);
  EXPECT_EQ(MonthChoiceBox_BumpValue(box, true, true), -12 * kMonth);
  // Without a target the level is only set.
  Send(box, operation_PushLevel, Arguments(uint32_t(5 * kMonth)));
  EXPECT_EQ(Level(box), 5 * kMonth);

  // The 15th is chosen so that the test can tell the first of the month from today's date.
  SetLocalDate(Day(1997, 3, 15));
  const RAMReference folder = NewFolder();
  const RAMReference shown = NewMonthBox(Day(1990, 1, 1), folder);
  Send(shown, operation_AboutToShow);
  EXPECT_EQ(DateOf(folder), Day(1997, 3, 1)) << "a date of 0 becomes this month's first day";
  // January 1990 to March 1997 is 7 years and 2 months, a level of 86.
  EXPECT_EQ(Level(shown), math::IntToFixed(7 * 12 + 2));
  // A date already chosen is left alone.
  Send(folder, operation_SetDateToMatch, Arguments(uint32_t(Day(1995, 6, 1))));
  Send(shown, operation_AboutToShow);
  EXPECT_EQ(DateOf(folder), Day(1995, 6, 1));
}

TEST_F(FileCabinetSceneTest, TheStampListBoxKeepsPlainStampsOnlyAndNamesThem) {
  const NewViewableParameters parameters{iScreen.Value(), {0, 0}};
  const RAMReference box = Object_NewTransient(kStampListBoxClass, HostWord(&parameters));
  const RAMReference list = ObjectList_NewList();
  // The box starts with an empty list of its own. From here on the test only reads it.
  WriteReferenceField(box, stamp_list_box_fields::kList, list);

  const RAMReference namedImage = map_pixels::NewMap(8, 8);
  Object_SetName(namedImage, Text(u"pear"));
  const RAMReference named = NewStampOf(kStampClass, namedImage);
  Object_SetName(named, Text(u"apple"));
  // Has no name of its own but shares the named image, so its name has to come from "pear". The
  // stamp before it has both names, and its own wins.
  const RAMReference fromImage = NewStampOf(kStampClass, namedImage);
  const RAMReference unnamed = NewStampOf(kStampClass, map_pixels::NewMap(8, 8));
  // Made from the same parameters as the stamps, so only its class sets it apart.
  const RAMReference button = NewStampOf(Button_, map_pixels::NewMap(8, 8));
  // Moving an item into the box is enough to have it listed, in order of arrival.
  for (const RAMReference item : {named, fromImage, unnamed, button}) Viewable_SwitchContainer(item, box);
  // A stamp told twice is listed once.
  Send(box, operation_ChangedContents, Arguments(named.Value(), 1u));

  ASSERT_EQ(CountOf(list), 3u);
  EXPECT_EQ(At(list, 1), named);
  EXPECT_EQ(At(list, 2), fromImage);
  EXPECT_EQ(At(list, 3), unnamed);
  EXPECT_EQ(NameOf(named), u"apple");
  EXPECT_EQ(NameOf(fromImage), u"pear") << "the image's name";
  EXPECT_EQ(NameOf(unnamed), u"<unnamed stamp>");

  // The button goes later, when the deferred work runs.
  EXPECT_EQ(Viewable_Superview(button), box);
  // Runs the deferred work at once. Until then the button is still in the box, though never in its
  // list.
  Semaphore_CheckPendingRun(true);
  EXPECT_NE(Viewable_Superview(button), box) << "the button hopped out of the box";

  // A stamp taken out leaves the list.
  Viewable_SwitchContainer(fromImage, iScreen);
  ASSERT_EQ(CountOf(list), 2u);
  // The unnamed stamp moves up from position 3 to 2, so the removal leaves no gap.
  EXPECT_EQ(At(list, 2), unnamed);
}

TEST_F(FileCabinetSceneTest, TheFolderListFollowsTheTraysCurrentDrawer) {
  const RAMReference tray = NewTray();
  const RAMReference first = AddDrawer(tray, u"Letters");
  const RAMReference second = AddDrawer(tray, u"Bills");
  // Gives the second drawer a row, so that there is something to select further down.
  AddFolder(second, 1, u"Gas");
  const NewViewableParameters parameters{0, {0, 0}};
  const RAMReference view = Object_NewTransient(kFolderTrayListViewClass, HostWord(&parameters));
  WriteReferenceField(view, folder_tray_list_view_fields::kFolderTray, tray);

  // The first drawer stays current although another was added after it.
  EXPECT_EQ(Ask(view, operation_List), first);
  Send(tray, operation_SetIndex, Arguments(2u));
  EXPECT_EQ(Ask(view, operation_List), second) << "the new current drawer";
  EXPECT_EQ(ListView_List(view), second);
  // Written straight into the field, so no operation of the tray runs. The view still has to
  // answer nil, which means it looks at the tray when asked.
  WriteWordField(tray, folder_tray_fields::kTrayIndex, 0);
  EXPECT_TRUE(Ask(view, operation_List).IsNil()) << "no current drawer";
  Send(tray, operation_SetIndex, Arguments(2u));
  EXPECT_EQ(Ask(view, operation_List), second);

  GridView_SetSelectedCell(view, 1, 1);
  Send(view, operation_Notice, Arguments(first.Value(), 0u));
  EXPECT_EQ(Send(view, operation_SelectedRow), 1u) << "another object's change keeps the selection";
  Send(view, operation_Notice, Arguments(tray.Value(), 0u));
  // Row 0 means no selection, since rows count from 1.
  EXPECT_EQ(Send(view, operation_SelectedRow), 0u) << "the tray's change clears it";
}

TEST_F(FileCabinetSceneTest, TheSceneInstallsIntoTheMainTray) {
  const NewViewableParameters parameters{0, {0, 0}};
  const RAMReference scene = Object_NewTransient(kFolderTraySceneClass, HostWord(&parameters));
  // The test names no tray to the scene, so the answer has to come from the global main tray.
  EXPECT_EQ(Ask(scene, operation_InstalledReceiver), iMainFolderTray);
}

}  // namespace
