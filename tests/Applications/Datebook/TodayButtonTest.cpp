// The Today button on the booted linked image: lit exactly while its mode
// button's condition holds and its task view shows today, whether asked
// directly or through the mode button's own lighting; tapped, it brings the
// view to today's day page.
#include <gtest/gtest.h>

#include "DatebookViewsWorld.h"
#include "Applications/Datebook/TaskView.h"
#include "Applications/Datebook/TodayButton.h"
#include "BuildingBlocks/Text/IndexicalByName.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "ModeButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TaskView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace datebook_views;

constexpr uint32_t kDayPage = 1, kWeekPage = 2, kMonthPage = 3;
constexpr int32_t kPixel = 256;

class TodayButtonTest : public DatebookViewsWorld {
 protected:
  static RAMReference NewView(int32_t date, uint32_t mode) {
    const NewViewableParameters parameters{iScreen.Value(), {0, 0}};
    const RAMReference view = Object_NewTransient(kTaskViewClass, HostWord(&parameters));
    const Dot size{200 * kPixel, 100 * kPixel};
    Send(view, operation_SetContentSize, Arguments(HostWord(&size)));
    WriteWordField(view, _TaskView_viewMode_fixedOffset_, mode);
    WriteWordField(view, _TaskView_viewDate_fixedOffset_, uint32_t(date));
    WriteWordField(view, _TaskView_dateLastUsed_fixedOffset_, uint32_t(LocalDate()));
    return view;
  }
  static RAMReference NewButton(RAMReference view, uint32_t mode) {
    // A button is a stamp: its parameters are a stamp's (no image).
    const NewStampParameters parameters{0, iScreen.Value(), {0, 0}};
    const RAMReference button = Object_NewTransient(kTodayButtonClass, HostWord(&parameters));
    WriteReferenceField(button, _ModeButton_target_fixedOffset_, view);
    WriteWordField(button, _ModeButton_modeValue_fixedOffset_, mode);
    return button;
  }
  static bool Should(RAMReference button) { return (Send(button, operation_ShouldBeHighlighted) & 0xFF) != 0; }
  static bool Lit(RAMReference button) { return Viewable_Highlighted(button); }
  static void SetLit(RAMReference button, bool on) { Send(button, operation_SetHighlighted, Arguments(on ? 1u : 0u)); }
};

// One table: the view's date and mode against the button's mode; a button
// that should not be lit goes out when told to, one that should stays lit.
TEST_F(TodayButtonTest, ItIsLitExactlyWhileItsViewShowsTodayInItsMode) {
  const int32_t today = LocalDate();
  struct Case {
    const char* name;
    bool withView;
    int32_t date;
    uint32_t viewMode, buttonMode;
    bool lit;
  };
  for (const Case& c : {Case{"today's day page", true, today, kDayPage, kDayPage, true},
                        Case{"yesterday's day page", true, today - 1, kDayPage, kDayPage, false},
                        Case{"tomorrow's day page", true, today + 1, kDayPage, kDayPage, false},
                        Case{"today in another mode", true, today, kWeekPage, kDayPage, false},
                        Case{"a week button on today's week", true, today, kWeekPage, kWeekPage, true},
                        Case{"no view", false, today, kDayPage, kDayPage, false}}) {
    SCOPED_TRACE(c.name);
    const RAMReference view = c.withView ? NewView(c.date, c.viewMode) : nilObject;
    const RAMReference button = NewButton(view, c.buttonMode);
    EXPECT_EQ(Should(button), c.lit);
    SetLit(button, true);
    SetLit(button, false);
    EXPECT_EQ(Lit(button), c.lit) << "only a button that should be lit keeps its light";
    Send(button, operation_AboutToShow);
    EXPECT_EQ(Lit(button), c.lit) << "shown, it takes its own condition";
    Send(button, operation_AboutToHide);
  }
}

TEST_F(TodayButtonTest, ATapBringsItsViewToTodaysDayPage) {
  const int32_t today = LocalDate();
  struct Case {
    const char* name;
    int32_t date;
    uint32_t mode;
  };
  for (const Case& c : {Case{"a month page a month ago", today - 30, kMonthPage},
                        Case{"next week's page", today + 7, kWeekPage}, Case{"today's day page", today, kDayPage}}) {
    SCOPED_TRACE(c.name);
    const RAMReference view = NewView(c.date, c.mode);
    const RAMReference button = NewButton(view, kDayPage);
    Send(button, operation_Action);
    EXPECT_EQ(task_view_fields::ViewDate(view), today);
    EXPECT_EQ(task_view_fields::ViewMode(view), kDayPage);
    EXPECT_TRUE(Should(button));
  }
  // Without a view a tap changes nothing and fails nothing.
  const RAMReference lone = NewButton(nilObject, kDayPage);
  Send(lone, operation_Action);
  EXPECT_FALSE(Should(lone));
}

}  // namespace
