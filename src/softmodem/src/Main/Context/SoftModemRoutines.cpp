#include "softmodem/src/Main/Context/SoftModemRoutines.h"

namespace {
const SoftModemRoutine* gRoutineTable = nullptr;
uint32_t gRoutineTableCount = 0;
// Handlers the client registered (status, data and eye handlers).
SoftModemRoutine gClientRoutines[softmodem_routines::kClientRoutineCount] = {};
}  // namespace

void InstallSoftModemRoutines(const SoftModemRoutine* table, uint32_t count) {
  gRoutineTable = table;
  gRoutineTableCount = count;
}

uint32_t SoftModemClientRoutineWord(SoftModemRoutine routine) {
  if (routine == nullptr) return 0;
  for (uint32_t i = 0; i < softmodem_routines::kClientRoutineCount; ++i) {
    if (gClientRoutines[i] == nullptr) gClientRoutines[i] = routine;
    if (gClientRoutines[i] == routine) return softmodem_routines::kClientRoutineBase + i;
  }
  return 0;
}

SoftModemRoutine ResolveSoftModemRoutine(uint32_t word) {
  if (word != 0 && word < gRoutineTableCount) return gRoutineTable[word];
  uint32_t client = word - softmodem_routines::kClientRoutineBase;
  if (word >= softmodem_routines::kClientRoutineBase && client < softmodem_routines::kClientRoutineCount) {
    return gClientRoutines[client];
  }
  return nullptr;
}

// Idle is the table's own entry: the context sits below the kernels that
// call through it, so it knows Idle only by its slot.
bool IsIdleRoutine(SoftModemRoutine routine) {
  const uint32_t idle = InitialRoutineWord(Slot::Idle);
  return routine != nullptr && idle < gRoutineTableCount && routine == gRoutineTable[idle];
}

uint32_t SlotWord(Slot slot) { return softmodem_block::Word(softmodem_block::kSlotTable + 4 * uint32_t(slot)); }

void SetSlotWord(Slot slot, uint32_t word) {
  softmodem_block::SetWord(softmodem_block::kSlotTable + 4 * uint32_t(slot), word);
}
