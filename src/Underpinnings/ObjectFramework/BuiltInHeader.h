// Includes one generated header of the system's classes (a .xh or .xph of
// the build's generated folder), named by TAVEL_GENERATED_HEADER:
//
//   #define TAVEL_GENERATED_HEADER "Scheduler.xph"
//   #include "Underpinnings/ObjectFramework/BuiltInHeader.h"
//
// Deliberately without an include guard: each use includes another header
// (the generated headers guard themselves).
#include "Underpinnings/ObjectFramework/BuiltInDefinitions.h"

#ifndef TAVEL_GENERATED_HEADER
#error "TAVEL_GENERATED_HEADER names the generated header to include"
#endif

#pragma push_macro("Method")
#undef Method
#define Method
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-variable"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
namespace built_in {
#include TAVEL_GENERATED_HEADER
}  // namespace built_in
#pragma GCC diagnostic pop
#pragma pop_macro("Method")
#undef TAVEL_GENERATED_HEADER
