// The native routines of this library's class methods and intrinsics, under
// their code words and "Class_Operation" names: each adapts the uniform routine
// signature to its function. The routines of the shutdown reason, a low
// service of the device that the runtime stands on, are entered here too.
#pragma once


// Enters them in the native code table under their SystemRoutineCode words.
void InstallObjectFrameworkRoutines();

// The body a native caller hands the dispatched Try, CatchException and
// CatchByClass, by a host pointer in the argument word: the frame is open
// while `run` runs with `context`. They answer nil when the body returned
// and the exception when a failure resumed the frame. A null body is an
// empty one.
//   Try                (body)
//   CatchException     (exception, body)
//   CatchByClass       (class number, body)
struct TryBody {
  void (*run)(void* context) = nullptr;
  void* context = nullptr;
};
