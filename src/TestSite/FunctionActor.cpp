/*
 * Lets a routine from the code table run as an actor of its own. NewFunctionActor passes the
 * function and argument to Init, which stores the function and leaves the argument to the
 * inherited init; Main later looks the function up and calls it.
 */
#include "TestSite/FunctionActor.h"

#include "TestSite/TestSiteCodeWords.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

namespace {

using namespace native_routine_table;
using test_site_code_words::kFunctionActorFirst;

void FunctionActor_Init(RAMReference self, const NewFunctionActorParameters* parameters) {
  // Null parameters become a zero function and argument, and Main then returns at once.
  const NewFunctionActorParameters given = parameters != nullptr ? *parameters : NewFunctionActorParameters{};
  NewActorParameters actor;
  actor.parameters = given.argument;
  // The inherited init gets the address of a local, valid only during this call.
  InheritedObjectMethod(kFunctionActorClass, self.Value(), kActorInitOperation, Arguments(HostWord(&actor)));
  WriteWordField(self, _FunctionActor_function_fixedOffset_, given.function);
}

// Without a function the actor ends at once, as an actor without a Main.
void FunctionActor_Main(RAMReference self, ArgumentWord argument) {
  const CodeWord function = ReadWordField(self, _FunctionActor_function_fixedOffset_);
  if (function == 0) return;
  const NativeRoutine routine = NativeCodeTable::Routine(function);
  // A code word for which the table has no routine is treated like 0: nothing is called.
  if (routine != nullptr) routine(self.Value(), Arguments(argument), 0);
}

const Routine kRoutines[] = {
    {kFunctionActorFirst + 0,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return FunctionActor_Main(Ref(s), a.words[0]), 0; }},
    {kFunctionActorFirst + 1,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FunctionActor_Init(Ref(s), HostPointer<const NewFunctionActorParameters*>(a.words[0])), 0;
     }},
};
const RoutineName kRoutineNames[] = {
    {"FunctionActor_Main", kFunctionActorFirst + 0},
    {"FunctionActor_Init", kFunctionActorFirst + 1},
};

}  // namespace

RAMReference NewFunctionActor(CodeWord function, ArgumentWord argument) {
  NewFunctionActorParameters parameters{function, argument};
  // The parameters live on this stack frame, so Init copies them while the object is being made.
  return Object_NewTransient(kFunctionActorClass, HostWord(&parameters));
}

void InstallFunctionActorRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
