#include "Input/InputRoutines.h"

#include "Input/AcceptsTyping.h"
#include "Input/Input.h"
#include "Input/InputQueue.h"
#include "Input/InputServer.h"
#include "Input/KeyInput.h"
#include "Input/SortedInputList.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Input/InputCodeWords.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"

namespace {

using namespace native_routine_table;
using SystemRoutineCode::InputCode;
using SystemRoutineCode::kObject_AnswerZero;
using SystemRoutineCode::kObject_DoNothing;

template <class Record>
const Record* RecordOf(ArgumentWord word) {
  return reinterpret_cast<const Record*>(word);
}

const Routine kRoutines[] = {
    // Input
    {InputCode(0), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Input_Done(Ref(s)); }},
    {InputCode(1), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Input_InputTime(Ref(s)); }},
    {InputCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Input_NowDone(Ref(s));
       return 0;
     }},
    {InputCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Input_SetDone(Ref(s), W(a.words[0]));
       return 0;
     }},
    {InputCode(4), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Input_StartTime(Ref(s)); }},
    {InputCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Input_Finalize(Ref(s));
       return 0;
     }},
    {InputCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Input_Init(Ref(s), RecordOf<InputParameters>(a.words[0]));
       return 0;
     }},
    // KeyInput
    {InputCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       KeyInput_DispatchInput(Ref(s));
       return 0;
     }},
    {InputCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       KeyInput_Init(Ref(s), RecordOf<KeyInputParameters>(a.words[0]));
       return 0;
     }},
    {InputCode(9),
     [](ArgumentWord key, A a, uint32_t) -> ArgumentWord { return QueueKey(uint16_t(key), W(a.words[0])).Value(); }},
    // InputServer
    {InputCode(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       InputServer_Finalize(Ref(s));
       return 0;
     }},
    {InputCode(11),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InputServer_Init(Ref(s), W(a.words[0]));
       return 0;
     }},
    // InputQueue
    {InputCode(12),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InputQueue_QueueInput(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {InputCode(13), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return InputQueue_DequeueInput(Ref(s)).Value(); }},
    {InputCode(14),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InputQueue_ReleaseInput(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {InputCode(15),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return InputQueue_EachPendingInput(Ref(s), HostPointer<PendingInputFunction>(a.words[0]),
                                          HostPointer<void*>(a.words[1]));
     }},
    {InputCode(16), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return InputQueue_HasElements(Ref(s)); }},
    {InputCode(17),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       InputQueue_Clear(Ref(s));
       return 0;
     }},
    {InputCode(18),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       InputQueue_Reinitialize(Ref(s));
       return 0;
     }},
    {InputCode(19),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return InputQueue_NextTouchInputIfInBox(Ref(s), RecordOf<Box>(a.words[0])).Value();
     }},
    {InputCode(20),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InputQueue_ClearIfAnyTouchInputsInBox(Ref(s), RecordOf<Box>(a.words[0]));
       return 0;
     }},
    // SortedInputList: CompareItems(index1, index2, item1, item2)
    {InputCode(21),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return ArgumentWord(uint16_t(SortedInputList_CompareItems(Ref(a.words[2]), Ref(a.words[3]))));
     }},
};


// The system image binds each native method by its "Class_Operation" name.
const RoutineName kRoutineNames[] = {
    {"Input_Done", InputCode(0)},
    {"Input_InputTime", InputCode(1)},
    {"Input_NowDone", InputCode(2)},
    {"Input_SetDone", InputCode(3)},
    {"Input_StartTime", InputCode(4)},
    {"Input_Finalize", InputCode(5)},
    {"Input_Init", InputCode(6)},
    {"KeyInput_DispatchInput", InputCode(7)},
    {"KeyInput_Init", InputCode(8)},
    {"KeyInput_QueueKey", InputCode(9)},
    {"InputServer_Busy", kObject_AnswerZero},
    {"InputServer_Poll", kObject_DoNothing},
    {"InputServer_Clear", kObject_DoNothing},
    {"InputServer_Finalize", InputCode(10)},
    {"InputServer_Init", InputCode(11)},
    {"InputQueue_QueueInput", InputCode(12)},
    {"InputQueue_DequeueInput", InputCode(13)},
    {"InputQueue_ReleaseInput", InputCode(14)},
    {"InputQueue_EachPendingInput", InputCode(15)},
    {"InputQueue_HasElements", InputCode(16)},
    {"InputQueue_Clear", InputCode(17)},
    {"InputQueue_Reinitialize", InputCode(18)},
    {"InputQueue_NextTouchInputIfInBox", InputCode(19)},
    {"InputQueue_ClearIfAnyTouchInputsInBox", InputCode(20)},
    {"SortedInputList_CompareItems", InputCode(21)},
};

}  // namespace

void InstallInputRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  InstallTypingRoutines();
}
