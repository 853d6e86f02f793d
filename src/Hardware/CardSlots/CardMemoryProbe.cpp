#include "Hardware/CardSlots/CardMemoryProbe.h"

namespace CardSlots {

namespace {

constexpr uint32_t kProbeStep = 65536;

uint32_t ReadBigEndianWord(CardSpace &space, uint32_t address) {
  uint32_t word = 0;
  for (uint32_t i = 0; i < 4; ++i) word = word << 8 | space.ReadByte(address + i);
  return word;
}

// Whether `tested` shows the word at `lower`: the lower word's inverse
// written at the tested location (and the word itself just before it, so
// that the bus does not keep the last value) reads back at the lower one.
bool IsImageOf(CardMemoryAccess &memory, uint32_t tested, uint32_t lower) {
  const uint32_t value = memory.Load32(lower);
  memory.Store32(tested, ~value);
  memory.Store32(tested - 4, value);
  memory.FlushDataCache();
  return memory.Load32(lower) == memory.Load32(tested);
}

}  // namespace

bool EmergencyCardMatch(const CardEmergencyInfo &info, CardSpace &space) {
  const uint32_t first = info.emergencyAddress + 16;
  const uint32_t last = info.emergencyAddress + 27;
  if (first < info.emergencyAddress || !space.InCommonWindow(first) || !space.InCommonWindow(last)) return false;
  return ReadBigEndianWord(space, first) == info.uniqueID && ReadBigEndianWord(space, first + 8) == info.timeModified;
}

uint32_t CalculateCardSize(CardMemoryAccess &memory, uint32_t base, uint32_t windowSize) {
  if (windowSize < 8) return 0;
  for (uint32_t offset = windowSize - 4;; offset -= kProbeStep) {
    bool image = false;
    for (uint32_t below = kProbeStep; below <= offset && !image; below += kProbeStep) {
      image = IsImageOf(memory, base + offset, base + offset - below);
    }
    if (!image) return offset + 4;
    if (offset < kProbeStep) return 0;
  }
}

bool CardHasNoSeparateAttribute(CardMemoryAccess &memory, uint32_t attribute, uint32_t common) {
  if (memory.Load8(attribute) != memory.Load8(common)) return false;
  memory.Store8(common, 0xAC);
  const bool first = memory.Load8(attribute) == 0xAC;
  memory.Store8(common, 0);
  return first && memory.Load8(attribute) == 0;
}

}  // namespace CardSlots
