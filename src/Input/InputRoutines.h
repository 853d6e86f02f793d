// The routines of the input classes (Input, KeyInput, InputServer,
// InputQueue, SortedInputList) and of the typing targets (AcceptsTyping).
#pragma once

// Enters them in the native code table.
void InstallInputRoutines();
