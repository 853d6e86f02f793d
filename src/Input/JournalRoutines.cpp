// The routines of the input journal (PlaybackJournal, JournalStamp and the
// input-queue monitor's recording), under
// their code words.
#include "Input/InputJournal.h"
#include "Input/InputQueueMonitor.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Input/InputCodeWords.h"

namespace {

using namespace native_routine_table;
using SystemRoutineCode::JournalCode;

template <class Record>
const Record* RecordOf(ArgumentWord word) {
  return reinterpret_cast<const Record*>(word);
}

const Routine kRoutines[] = {
    {JournalCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       PlaybackJournal_Main(Ref(s));
       return 0;
     }},
    {JournalCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PlaybackJournal_Init(Ref(s), RecordOf<PlaybackJournalParameters>(a.words[0]));
       return 0;
     }},
    {JournalCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       JournalStamp_SetJournalStampInfo(Ref(s), RecordOf<JournalInfo>(a.words[0]));
       return 0;
     }},
    {JournalCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       JournalStamp_Action(Ref(s));
       return 0;
     }},
    // InputQueueMonitor, the simulator's build: the queue's operations and
    // the start and stop of monitoring.
    {JournalCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InputQueueMonitor_QueueInput(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {JournalCode(5), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return InputQueueMonitor_DequeueInput(Ref(s)).Value(); }},
    {JournalCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InputQueueMonitor_ReleaseInput(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {JournalCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return InputQueueMonitor_EachPendingInput(Ref(s), HostPointer<PendingInputFunction>(a.words[0]),
                                                 HostPointer<void*>(a.words[1]));
     }},
    {JournalCode(8), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return InputQueueMonitor_HasElements(Ref(s)); }},
    {JournalCode(9),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       InputQueueMonitor_Clear(Ref(s));
       return 0;
     }},
    {JournalCode(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       InputQueueMonitor_StartMonitoring(Ref(s));
       return 0;
     }},
    {JournalCode(11),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       InputQueueMonitor_StopMonitoring(Ref(s));
       return 0;
     }},
};

// The system image binds each native method by its "Class_Operation" name.
const RoutineName kRoutineNames[] = {
    {"PlaybackJournal_Main", JournalCode(0)},
    {"PlaybackJournal_Init", JournalCode(1)},
    {"JournalStamp_SetJournalStampInfo", JournalCode(2)},
    {"JournalStamp_Action", JournalCode(3)},
};

}  // namespace

void InstallJournalRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
