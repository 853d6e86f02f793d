// FunctionActor: an actor made with a function and its argument; its Main
// calls the function with the actor and the argument, and the actor ends
// when the function returns. The function is a routine of the system's
// code table, named by its code word (it receives the actor as receiver
// and the argument as its first word).
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "FunctionActor.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kFunctionActorClass = FunctionActor_;  // provisional

// The creation parameters.
struct NewFunctionActorParameters {
  CodeWord function = 0;
  ArgumentWord argument = 0;
};

// A new transient actor, ready to run the function.
RAMReference NewFunctionActor(CodeWord function, ArgumentWord argument);

void InstallFunctionActorRoutines();
