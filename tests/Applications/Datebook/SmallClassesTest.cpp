// The datebook's small classes on the booted linked image: the quick-entry
// field's formatting box and the order of a day's task list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Applications/Datebook/QuickEntryField.h"
#include "Applications/Datebook/TaskList.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "DatebookViewsWorld.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

namespace {

using namespace datebook_views;

using SmallClassesTest = DatebookViewsWorld;

// A field of 200 by 30 pixels at (4, 6): its text starts 0x9B00 right of
// its content's left and ends 0x200 before its right, one line of the
// seventh standard style (and 0x200) high; both boxes asked are the same.
TEST_F(SmallClassesTest, TheQuickEntryFieldFormatsRightOfTheTimeAndOneLineHigh) {
  const NewViewableParameters parameters{nilObject.Value(), {4 * 256, 6 * 256}};
  const RAMReference field = Object_NewTransient(kQuickEntryFieldClass, HostWord(&parameters));
  Viewable_SetContentSize(field, {200 * 256, 30 * 256});
  Box content{};
  Viewable_ContentBox(field, &content);
  ASSERT_GE(list_calls::Count(iStandardTextStyleIndexicalList), 7u);
  const RAMReference style = Object_DirectID(list_calls::At(iStandardTextStyleIndexicalList, 7));
  const int32_t line = TextStyle_Ascent(style) + TextStyle_Descent(style) + 0x200;
  ASSERT_GT(line, 0x200);
  Box box{}, second{};
  Send(field, operation_TextFormattingBoxes, Arguments(HostWord(&box), HostWord(&second)));
  EXPECT_EQ(box.left, content.left + 0x9B00);
  EXPECT_EQ(box.right, content.right - 0x200);
  EXPECT_EQ(box.top, content.top);
  EXPECT_EQ(box.bottom, content.top + line);
  EXPECT_EQ(second, box);
  // Without a second box only the first is answered.
  Box alone{};
  Send(field, operation_TextFormattingBoxes, Arguments(HostWord(&alone), 0u));
  EXPECT_EQ(alone, box);
}

// One day's items put in scrambled: untimed events, other untimed items,
// untimed to-dos, then the timed ones by start, equal starts by priority
// (higher first) and then by appointment number (lower first).
TEST_F(SmallClassesTest, ADaysTaskListIsInScheduleOrder) {
  enum Kind { kEvent, kPlain, kToDo, kTimed };
  struct Item {
    const char* name;
    Kind kind;
    uint32_t start;
    int32_t priority;
    uint32_t id;
  } items[] = {
      {"nine, low", kTimed, At(9), 0, 5},    {"to-do", kToDo, 0, 0, 1},          {"eight", kTimed, At(8), 0, 7},
      {"nine, high 9", kTimed, At(9), 1, 9}, {"event", kEvent, 0, 0, 2},         {"nine, high 3", kTimed, At(9), 1, 3},
      {"plain", kPlain, 0, 0, 4},            {"event, high", kEvent, 0, 2, 8},
  };
  const std::vector<std::string> wanted = {"event, high", "event",        "plain",        "to-do",
                                           "eight",       "nine, high 3", "nine, high 9", "nine, low"};
  const RAMReference list = TaskList_NewNear(iDatebook);
  std::vector<std::pair<uint32_t, std::string>> names;
  for (const Item& item : items) {
    const RAMReference task = NewItem(kDay, false);
    if (item.kind == kTimed) Task_SetIndexedTime(task, item.start, 1);
    if (item.kind == kEvent) task_fields::Set(task, task_fields::Flag::kWholeDaysOnly, true);
    if (item.kind == kToDo) Task_SetHasCheckbox(task, true);
    Task_SetPriority(task, item.priority);
    task_fields::SetAppointmentID(task, item.id);
    SortedList_AddSorted(list, task);
    names.emplace_back(task.Value(), item.name);
  }
  std::vector<std::string> order;
  for (uint32_t i = 1; i <= list_calls::Count(list); ++i)
    for (const auto& [task, name] : names)
      if (task == list_calls::At(list, i).Value()) order.push_back(name);
  EXPECT_EQ(order, wanted);
}

}  // namespace
