// The system routines of the tests.
//
// The native code table refuses to give a code word that holds a routine to
// another one, so a test that stands its own routine in for the system's, or
// for one it entered before, says so: StandInSystemRoutine clears the word
// first.
//
// Every test of a program that links this fixture ends with the table as the
// program started (the routines its tests entered taken out, the ones they
// replaced put back), as it would running alone: the stand-ins of one test
// never meet the routines of the next.
#pragma once

#include "Underpinnings/ObjectFramework/NativeCode.h"

inline void StandInSystemRoutine(CodeWord code, NativeRoutine routine) {
  NativeCodeTable::RegisterSystemRoutine(code, nullptr);
  NativeCodeTable::RegisterSystemRoutine(code, routine);
}
