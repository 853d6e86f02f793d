#include "Underpinnings/Kernel/ShortIntegerList.h"

#include "Underpinnings/Kernel/TypedListAccess.h"

void InstallShortIntegerListRoutines() {
  InstallValueListRoutines<2, kHalfwordsWordFormat>(SystemRoutineCode::kShortIntegerListRoutines);
}
