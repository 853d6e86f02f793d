// The routines of the typing mixin AcceptsTyping, under their code words.
#include "Input/AcceptsTyping.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"
#include "Input/InputCodeWords.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"

namespace {

using namespace native_routine_table;
using SystemRoutineCode::TypingCode;
using SystemRoutineCode::kObject_AnswerTrue;
using SystemRoutineCode::kObject_AnswerZero;
using SystemRoutineCode::kObject_DoNothing;

// The word is taken as the address of 16-bit keys, neither copied nor checked here, so the
// caller's buffer must stay valid for the whole call.
const uint16_t* KeysOf(ArgumentWord word) { return reinterpret_cast<const uint16_t*>(word); }

// Each entry unpacks argument words for one typed function: the first word is the receiver or
// first argument, and the rest start at a.words[0]. The TypingCode numbers must agree with those
// in kRoutineNames, or a name would run another routine. Routines without a result answer 0.
const Routine kRoutines[] = {
    {TypingCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AcceptsTyping_DefaultKeyboard(Ref(s)).Value(); }},
    {TypingCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       AcceptsTyping_AcceptTyping(Ref(s));
       return 0;
     }},
    {TypingCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       AcceptsTyping_DoneTyping(Ref(s));
       return 0;
     }},
    {TypingCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The key is cut to 16 bits: 0x10041 arrives as 0x0041.
       AcceptsTyping_Retype(Ref(s), uint16_t(a.words[0]));
       return 0;
     }},
    // DispatchKeys(keys, count)
    {TypingCode(4),
     [](ArgumentWord keys, A a, uint32_t) -> ArgumentWord {
       // No receiver is passed on here: the first word holds the keys' address, which moves the
       // count to a.words[0].
       DispatchKeys(KeysOf(keys), W(a.words[0]));
       return 0;
     }},
    {TypingCode(5), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return CurrentTypingTarget().Value(); }},
    {TypingCode(6),
     [](ArgumentWord target, A, uint32_t) -> ArgumentWord {
       // As with DispatchKeys, the first word is the argument itself, the new target.
       SetCurrentTypingTarget(Ref(target));
       return 0;
     }},
};


// The system image binds each native method by its "Class_Operation" name.
const RoutineName kRoutineNames[] = {
    {"AcceptsTyping_Activate", kObject_DoNothing},
    {"AcceptsTyping_Deactivate", kObject_DoNothing},
    {"AcceptsTyping_ModeAlteration", kObject_AnswerZero},
    {"AcceptsTyping_SetModeAlteration", kObject_DoNothing},
    {"AcceptsTyping_Editable", kObject_AnswerTrue},
    {"AcceptsTyping_TypeKeys", kObject_AnswerZero},
    {"AcceptsTyping_DefaultKeyboard", TypingCode(0)},
    {"AcceptsTyping_AcceptTyping", TypingCode(1)},
    {"AcceptsTyping_DoneTyping", TypingCode(2)},
    {"AcceptsTyping_Retype", TypingCode(3)},
    {"AcceptsTyping_DispatchKeys", TypingCode(4)},
    {"AcceptsTyping_CurrentTypingTarget", TypingCode(5)},
    {"AcceptsTyping_SetCurrentTypingTarget", TypingCode(6)},
};

}  // namespace

void InstallTypingRoutines() {
  // Binds the codes to the routines above. The kObject_ codes used in the name table have no entry
  // in kRoutines, so this file only gives them further names and relies on their being registered
  // elsewhere.
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
