// The soft modem's routines and the function slots. A routine word names a
// routine: 0 none, 1.. the soft modem's own (the routine table, in the
// order of SoftModemRoutineNames.h), kClientRoutineBase.. the client's
// handlers it registered. A slot of the current block holds a routine word,
// and every call between the soft modem's functions loads its callee from
// the slot, so that writing another word into a slot redirects every
// internal call of that function. Handler fields and records hold routine
// words too: 32 bits on every host.
#pragma once

#include <cstdint>
#include <string_view>

#include "softmodem/src/Main/Context/SoftModemContext.h"
#include "softmodem/src/Main/Context/SoftModemRoutineNames.h"

using SoftModemRoutine = void (*)();

enum class Slot : uint32_t {
#define TAVEL_SOFTMODEM_SLOT(name) name,
  TAVEL_SOFTMODEM_ROUTINES(TAVEL_SOFTMODEM_SLOT)
#undef TAVEL_SOFTMODEM_SLOT
  kFilledCount
};

namespace softmodem_routines {
inline constexpr std::string_view kNames[] = {
#define TAVEL_SOFTMODEM_NAME(name) #name,
    TAVEL_SOFTMODEM_ROUTINES(TAVEL_SOFTMODEM_NAME)
#undef TAVEL_SOFTMODEM_NAME
};

constexpr bool NamesAscend() {
  for (uint32_t i = 1; i < uint32_t(Slot::kFilledCount); ++i) {
    // Byte order: compare as unsigned chars.
    std::string_view a = kNames[i - 1], b = kNames[i];
    uint32_t k = 0;
    while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
    bool less = k == a.size() ? k < b.size() : (k < b.size() && uint8_t(a[k]) < uint8_t(b[k]));
    if (!less) return false;
  }
  return true;
}
static_assert(NamesAscend(), "the routine names must ascend in byte order");
static_assert(uint32_t(Slot::kFilledCount) <= softmodem_block::kSlotCount);

inline constexpr uint32_t kRoutineCount = uint32_t(Slot::kFilledCount);
inline constexpr uint32_t kClientRoutineBase = 0x10000;
inline constexpr uint32_t kClientRoutineCount = 64;
}  // namespace softmodem_routines

// The routine word a slot holds once the block is initialised.
constexpr uint32_t InitialRoutineWord(Slot slot) { return uint32_t(slot) + 1; }

// The routine table, given once by the soft modem's top layer: count
// entries, entry 0 null.
void InstallSoftModemRoutines(const SoftModemRoutine* table, uint32_t count);
// A client handler's routine word (the same word for the same handler);
// 0 once the client table is full.
uint32_t SoftModemClientRoutineWord(SoftModemRoutine routine);
template <typename F>
uint32_t ClientRoutineWord(F* routine) {
  return SoftModemClientRoutineWord(reinterpret_cast<SoftModemRoutine>(routine));
}

// The routine a word names; null for 0 and for words that name nothing.
SoftModemRoutine ResolveSoftModemRoutine(uint32_t word);
bool IsIdleRoutine(SoftModemRoutine routine);

uint32_t SlotWord(Slot slot);
void SetSlotWord(Slot slot, uint32_t word);

// Calls the routine a word names with the signature Sig. A word naming
// nothing, or Idle (which takes any arguments and does nothing), answers
// zero without a call.
template <typename Sig>
struct SoftModemRoutineCall;
template <typename R, typename... P>
struct SoftModemRoutineCall<R(P...)> {
  static R Call(uint32_t word, P... p) {
    SoftModemRoutine routine = ResolveSoftModemRoutine(word);
    if (routine == nullptr || IsIdleRoutine(routine)) return R();
    return reinterpret_cast<R (*)(P...)>(routine)(p...);
  }
};

template <typename Sig, typename... A>
auto CallRoutine(uint32_t word, A... a) {
  return SoftModemRoutineCall<Sig>::Call(word, a...);
}

template <typename Sig, typename... A>
auto CallSlot(Slot slot, A... a) {
  return SoftModemRoutineCall<Sig>::Call(SlotWord(slot), a...);
}

// The signatures of the handler fields.
using SampleHandler = void(uint32_t n, int16_t* samples);
using TimerHandler = void(uint32_t n);
using DataHandler = int32_t(int32_t count, uint8_t* bytes);
using StatusHandler = void(const uint8_t* record);
using CommandHandler = int32_t(const uint8_t* record);
