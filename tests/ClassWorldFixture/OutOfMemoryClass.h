// The out-of-memory exception's class, for tests that run the native heap
// out of room: its container through the automatic getter and setter of
// its one reference field, so that the heap's handler can name it.
#pragma once

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkRoutines.h"

inline void DefineOutOfMemoryClass(ClassWorldFixture& world) {
  InstallObjectFrameworkRoutines();
  world.DefineClass(kOutOfMemoryExceptionClass,
                    {.precedence = {1},
                     .operations = {MethodEntry::Make(22, kFailingContainerOperation.Value(), 0),
                                    MethodEntry::Make(23, kSetFailingContainerOperation.Value(), 0)}});
}

// The container the last out-of-memory failure named.
inline RAMReference FailingContainer() {
  return RAMReference(uint32_t(ObjectMethod(iCannotAllocateMemory.Value(), kFailingContainerOperation, Arguments())));
}
