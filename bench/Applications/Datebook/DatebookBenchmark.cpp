// A month's task list filled by the datebook's Tasks over 200 weekly and
// biweekly series and 500 single items, beside copying as many tasks near
// their originals (CopyNear) as the fill makes occurrences: what the
// generation costs over the copies it cannot avoid, as a ratio.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Applications/Datebook/Datebook.h"
#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskDates.h"
#include "Applications/Datebook/TaskList.h"
#include "Applications/Datebook/TaskWorld.h"  // the tests' world
#include "Common/SideBySide.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"

namespace {

using namespace task_world;
using namespace task_fields;

void BM_AMonthsTasksBesideCopyingAsManyTasks(benchmark::State& state) {
  TaskWorld w{RealDatebook{}};
  const int32_t first = TaskWorld::Date(2027, 3, 1);
  for (uint32_t i = 0; i < 200; ++i) {
    RAMReference master = w.NewTask(first - int32_t(i % 7), first + 365);
    SetRepeatModeField(master, i % 2 == 0 ? kWeekly : kBiweekly);
    SetRepeatStatusField(master, kRepeatMaster);
    Datebook_ScheduleTask(iDatebook, master);
  }
  for (uint32_t i = 0; i < 500; ++i) {
    RAMReference single = w.NewTask(first + int32_t(i % 31), first + int32_t(i % 31));
    Datebook_ScheduleTask(iDatebook, single);
  }
  const RAMReference list = TaskList_NewNear(w.cluster);
  TaskList_SetIndexedDate(list, first, kStartDate);
  TaskList_SetIndexedDate(list, first + 30, kStopDate);
  GetTasksCommon(iDatebook, list, true);
  const uint32_t copies = list_calls::Count(list) - 500;
  const RAMReference original = list_calls::At(datebook_fields::RepeatTasks(iDatebook), 1);
  std::vector<RAMReference> made(copies);
  bench::SideBySideWithSetUp(
      state, copies, 0, [] {},
      [&] {
        for (RAMReference& copy : made) copy = Object_CopyNear(original, original);
        for (RAMReference copy : made) Object_Destroy(copy);
      },
      [&] { GetTasksCommon(iDatebook, list, true); });
  TaskList_Clear(list);
}
// A few rounds only: the copying's working lists are transient objects that
// only a garbage collection would take back, which this world has not.
BENCHMARK(BM_AMonthsTasksBesideCopyingAsManyTasks)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
