#include "Underpinnings/ObjectFramework/NativeCode.h"

#include <memory>

namespace {
ArgumentWord AnswerZero(ArgumentWord, const ArgumentWords&, uint32_t) { return 0; }
std::unique_ptr<NativeRoutine[]> gPackageRoutines;
}  // namespace

// Constant-initialized: every system entry starts as the one that runs the
// fallback, before any code of the program runs.
constinit std::array<NativeRoutine, kSystemRoutineCapacity> NativeCodeTable::systemRoutines_ = AllFallback();
NativeRoutine* NativeCodeTable::packageRoutines_ = nullptr;
uint32_t NativeCodeTable::packageRoutinesInUse_ = 0;
NativeRoutine NativeCodeTable::fallback_ = &AnswerZero;

void NativeCodeTable::RegisterSystemRoutine(CodeWord code, NativeRoutine routine) {
  uint32_t index = code & ~kSystemCodeBit;
  if (IsSystemCode(code) && index < kSystemRoutineCapacity)
    systemRoutines_[index] = routine != nullptr ? routine : &RunFallback;
}

CodeWord NativeCodeTable::AllocatePackageCodeRange(uint32_t count) {
  if (gPackageRoutines == nullptr) {
    gPackageRoutines = std::make_unique<NativeRoutine[]>(kPackageRoutineCapacity);
    packageRoutines_ = gPackageRoutines.get();
  }
  if (count > kPackageRoutineCapacity - packageRoutinesInUse_) return 0;
  CodeWord first = kFirstPackageCode + packageRoutinesInUse_;
  for (uint32_t i = 0; i < count; ++i) packageRoutines_[packageRoutinesInUse_ + i] = &RunFallback;
  packageRoutinesInUse_ += count;
  return first;
}

void NativeCodeTable::RegisterPackageRoutine(CodeWord code, NativeRoutine routine) {
  uint32_t index = code - kFirstPackageCode;
  if (!IsSystemCode(code) && index < packageRoutinesInUse_)
    packageRoutines_[index] = routine != nullptr ? routine : &RunFallback;
}

void NativeCodeTable::ReleasePackageCodeRange(CodeWord first, uint32_t count) {
  uint32_t index = first - kFirstPackageCode;
  for (uint32_t i = 0; i < count && index + i < packageRoutinesInUse_; ++i) packageRoutines_[index + i] = &RunFallback;
  // The last range given out is taken back whole; earlier ranges stay
  // reserved (their indexes are never given to another package's code).
  if (index + count == packageRoutinesInUse_) packageRoutinesInUse_ = index;
}
