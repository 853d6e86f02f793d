// The item editor's controls on the booted linked image: the stop-date
// chooser's rule in the start's month, the date button's window, and the
// make-rule button of an occurrence.
#include <gtest/gtest.h>

#include "Applications/Datebook/DateButton.h"
#include "Applications/Datebook/MasterFromExceptionButton.h"
#include "Applications/Datebook/TaskDateChooser.h"
#include "Applications/Datebook/TaskList.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/GregorianCalendar.h"
#include "DatebookViewsWorld.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/GadgetWindow.h"
#include "ViewSystem/Windows/Window.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "DateButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "DateChooser.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace datebook_views;

class EditorControlsTest : public DatebookViewsWorld {
 protected:
  static RAMReference NewChooser(RAMReference task, uint32_t index) {
    const NewViewableParameters parameters{nilObject.Value(), {0, 0}};
    const RAMReference chooser = Object_NewTransient(kTaskDateChooserClass, HostWord(&parameters));
    Send(chooser, operation_SetTarget, Arguments(task.Value()));
    Send(chooser, operation_SetIndex, Arguments(index));
    return chooser;
  }
  static RAMReference NewButton(ClassNumber kind) {
    const NewStampParameters parameters{0, 0, {0, 0}};
    return Object_NewTransient(kind, HostWord(&parameters));
  }
};

// An item from 20 March 2010: going back into March while choosing its
// stop date proposes no day before the 20th; other months, other dates and
// going forwards are left alone.
TEST_F(EditorControlsTest, TheStopDateChooserNeverProposesADayBeforeTheStartInItsMonth) {
  const int32_t start = Date(2010, 3, 20);
  const RAMReference task = NewItem(start);
  struct Proposal {
    const char* what;
    uint32_t index;
    int32_t proposed;
    bool backwards;
    int32_t answered;
  } proposals[] = {
      {"before the start in its month", kUserStopDate, Date(2010, 3, 5), true, start},
      {"after the start in its month", kUserStopDate, Date(2010, 3, 25), true, Date(2010, 3, 25)},
      {"the month before", kUserStopDate, Date(2010, 2, 25), true, Date(2010, 2, 25)},
      {"the same month a year before", kUserStopDate, Date(2009, 3, 5), true, Date(2009, 3, 5)},
      {"going forwards", kUserStopDate, Date(2010, 3, 5), false, Date(2010, 3, 5)},
      {"another date", kStartDate, Date(2010, 3, 5), true, Date(2010, 3, 5)},
  };
  for (const Proposal& p : proposals) {
    SCOPED_TRACE(p.what);
    const RAMReference chooser = NewChooser(task, p.index);
    int32_t date = p.proposed;
    Send(chooser, operation_NoticeMonthChanged, Arguments(HostWord(&date), p.backwards ? 1u : 0u));
    EXPECT_EQ(date, p.answered);
  }
}

// A weekly series whose occurrence is moved to 15:00 and made an exception;
// its make-rule button shows, and its action makes 15:00 the series' time.
// On a cancelled occurrence the button is hidden.
TEST_F(EditorControlsTest, TheMakeRuleButtonMakesAMovedOccurrenceTheRuleAndHidesOnACancelledOne) {
  const int32_t monday = Date(2010, 3, 1);
  const RAMReference master = NewSeries(monday);
  Task_SetIndexedTime(master, At(10), 1);
  Task_SetIndexedTime(master, At(11), 2);
  ASSERT_EQ(task_fields::RepeatStatus(master), kRepeatMaster);
  const RAMReference occurrence = MovedOccurrence(monday + 7, At(15));
  ASSERT_FALSE(occurrence.IsNil());
  ASSERT_EQ(task_fields::RepeatStatus(occurrence), kRepeatException);
  ASSERT_EQ(Task_IndexedTime(master, 1), At(10));

  const RAMReference button = NewButton(kMasterFromExceptionButtonClass);
  iCurrentTask = occurrence;
  MasterFromExceptionButton_AboutToShow(button);
  EXPECT_NE(Send(button, operation_Visible) & 0xFF, 0u);
  MasterFromExceptionButton_Action(button);
  EXPECT_EQ(Task_IndexedTime(master, 1), At(15));
  EXPECT_EQ(Task_IndexedTime(master, 2), At(16));

  // A cancelled occurrence has no date.
  const RAMReference cancelled = NewItem(kNoDate, false);
  iCurrentTask = cancelled;
  MasterFromExceptionButton_AboutToShow(button);
  EXPECT_EQ(Send(button, operation_Visible) & 0xFF, 0u);
}

// A chooser window, not shown, and two date buttons of one item, for
// its start and its stop date: the first opens the window on the start;
// the second, while it shows, confirms the start chosen and retargets the
// chooser to the stop date; the second again closes the window.
TEST_F(EditorControlsTest, ADateButtonOpensRetargetsAndClosesItsChooserWindow) {
  const RAMReference task = NewItem(Date(2010, 3, 20));
  task_fields::SetStopDate(task, Date(2010, 6, 30));
  const NewViewableParameters nowhere{nilObject.Value(), {0, 0}};
  const RAMReference window = Object_NewTransient(kGadgetWindowClass, HostWord(&nowhere));
  const NewViewableParameters inWindow{window.Value(), {0, 0}};
  const RAMReference chooser = Object_NewTransient(kTaskDateChooserClass, HostWord(&inWindow));
  const auto button = [&](uint32_t index) {
    const RAMReference made = NewButton(kDateButtonClass);
    WriteReferenceField(made, _DateButton_window_fixedOffset_, window);
    WriteReferenceField(made, _DateButton_target_fixedOffset_, task);
    WriteWordField(made, _DateButton_index_fixedOffset_, index);
    return made;
  };
  const RAMReference start = button(kStartDate), stop = button(kUserStopDate);
  ASSERT_FALSE(Window_IsOnScreen(window));

  DateButton_Action(start);
  EXPECT_TRUE(Window_IsOnScreen(window));
  EXPECT_EQ(RAMReference(Send(window, operation_Target)), start);
  EXPECT_EQ(RAMReference(Send(chooser, operation_Target)), task);
  EXPECT_EQ(Send(chooser, operation_Index), kStartDate);
  EXPECT_EQ(int32_t(ReadWordField(chooser, _DateChooser_date_fixedOffset_)), Date(2010, 3, 20));
  // The user picks the 22nd; the other button confirms it first.
  WriteWordField(chooser, _DateChooser_date_fixedOffset_, uint32_t(Date(2010, 3, 22)));
  DateButton_Action(stop);
  EXPECT_EQ(task_fields::StartDate(task), Date(2010, 3, 22));
  EXPECT_TRUE(Window_IsOnScreen(window));
  EXPECT_EQ(RAMReference(Send(window, operation_Target)), stop);
  EXPECT_EQ(Send(chooser, operation_Index), kUserStopDate);
  EXPECT_EQ(int32_t(ReadWordField(chooser, _DateChooser_date_fixedOffset_)), Date(2010, 6, 30));
  // Tapped again while the window serves it, it closes the window.
  DateButton_Action(stop);
  EXPECT_FALSE(Window_IsOnScreen(window));
  EXPECT_EQ(task_fields::StartDate(task), Date(2010, 3, 22));
}

}  // namespace
