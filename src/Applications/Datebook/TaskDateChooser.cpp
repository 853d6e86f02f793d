/*
 * Corrects the date proposed when the user pages back a month while choosing an item's stop date,
 * so that it does not fall before the start within the start's own month. The date is changed in
 * place through the caller's pointer and then handed to the inherited method, which therefore
 * works with the corrected day.
 */
#include "Applications/Datebook/TaskDateChooser.h"

#include "Applications/Datebook/DatebookMethods.h"
#include "Applications/Datebook/DatebookViewCodeWords.h"
#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskDates.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/GregorianCalendar.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "TaskDateChooser.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kTaskDateChooserClass == TaskDateChooser_);

void TaskDateChooser_NoticeMonthChanged(RAMReference self, int32_t* date, bool backwards) {
  // The chooser's index says which of the item's dates is being edited, and its target is the
  // item.
  if (backwards && uint32_t(ObjectMethod(self.Value(), operation_Index)) == kUserStopDate) {
    const RAMReference task(uint32_t(ObjectMethod(self.Value(), operation_Target)));
    if (Task_Exists(task)) {
      const int32_t start = int32_t(uint32_t(ObjectMethod(task.Value(), operation_IndexedDate, Arguments(kStartDate))));
      DateIntegers proposed{}, first{};
      UnpackDate(*date, proposed);
      UnpackDate(start, first);
      // With a start of 20 March, paging back from 5 April proposes 5 March, which becomes 20
      // March. A proposal in February is left alone, and the year test keeps March of an earlier
      // year out as well.
      if (*date < start && proposed.month == first.month && proposed.year == first.year) *date = start;
    }
  }
  // Runs in every case, corrected or not, and gets the same pointer, so it can change the date
  // further.
  InheritedObjectMethod(kTaskDateChooserClass, self.Value(), operation_NoticeMonthChanged,
                        Arguments(HostWord(date), backwards ? 1u : 0u));
}

namespace {

using namespace native_routine_table;
using datebook_methods::NamedMethod;

constexpr CodeWord ChooserCode(uint32_t slot) { return datebook_view_code_words::kTaskDateChooser.Word(slot); }

constexpr NamedMethod kOperations[] = {
    {operation_NoticeMonthChanged,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TaskDateChooser_NoticeMonthChanged(Ref(s), P<int32_t>(a.words[0]), (W(a.words[1]) & 0xFF) != 0), 0;
     },
     "TaskDateChooser_NoticeMonthChanged"},
};
static_assert(std::size(kOperations) <= datebook_view_code_words::kTaskDateChooser.Size());

}  // namespace

std::span<const SystemMethod> TaskDateChooserOperations() {
  static constexpr auto entries = datebook_methods::Entries(kOperations, ChooserCode(0));
  return entries;
}

void InstallTaskDateChooserRoutines() { datebook_methods::Register(kOperations, ChooserCode(0)); }
