#include "Underpinnings/Kernel/IntegerList.h"

#include "Underpinnings/Kernel/TypedListAccess.h"

uint32_t EarlyIntegerAt(EarlyVolumeProxy& volume, RAMReference list, uint32_t fixedSize, uint32_t index) {
  return EarlyListWordAt(volume, list, fixedSize, index);
}

void EarlyReplaceExistingIntegerAt(EarlyVolumeProxy& volume, RAMReference list, uint32_t fixedSize, uint32_t index,
                                   uint32_t value) {
  EarlyReplaceExistingListWordAt(volume, list, fixedSize, index, value);
}

void InstallIntegerListRoutines() {
  InstallValueListRoutines<4, kIntegerWordFormat>(SystemRoutineCode::kIntegerListRoutines);
}
