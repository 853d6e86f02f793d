// The native routines of this library's class methods and intrinsics, as
// the system-class registry names them: each adapts the uniform routine
// signature to its function.
#pragma once

// Enters them in the native code table under their SystemRoutineCode words.
void InstallObjectFrameworkRoutines();
