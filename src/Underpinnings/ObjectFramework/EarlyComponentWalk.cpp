#include "Underpinnings/ObjectFramework/EarlyComponentWalk.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"

namespace {

struct BlockWalk {
  bool modify;
  const uint8_t* ignore;
  EarlyComponentFunction function;
  void* parameters;

  // The word at `at` read in the bits of its format; 0 goes on.
  uint32_t Visit(Address at, WordFormat format, ComponentBits bits) const {
    DynamicInterchangeKind kind = DynamicKindOfWordFormat(format);
    if (kind == dkNone || kind >= kComponentIgnoreTableSize || ignore[kind] != 0) return 0;
    uint32_t word = bits.width == 16 ? Board::Load16(at) : Board::Load32(at);
    uint32_t value = (word >> bits.shift) & bits.mask;
    if (value == 0) return 0;
    uint32_t component = value;
    uint32_t result = function(format, kind, &component, parameters);
    if (modify && component != value) {
      uint32_t stored = PlaceComponent(bits, word, component);
      if (bits.width == 16)
        Board::Store16(at, uint16_t(stored));
      else
        Board::Store32(at, stored);
    }
    return result;
  }
};

// Fixed words hold whole-word components only.
constexpr ComponentBits kWholeWord{32, 0, 0xFFFFFFFF};

}  // namespace

uint32_t EarlyEachComponentInBlock(const ObjectFixedFormat& fixedFormat, const ObjectExtraFormat& extraFormat,
                                   Address fields, bool modify, const uint8_t* ignore,
                                   EarlyComponentFunction function, void* parameters) {
  TAVEL_CHECK_TEXT(ignore[dkNone] != 0, "ignore[dkNone]");
  BlockWalk walk{modify, ignore, function, parameters};
  int32_t words = fixedFormat.numWords < 0 ? 0 : fixedFormat.numWords;
  if (words > int32_t(kMaxFixedFormatWords)) words = kMaxFixedFormatWords;
  for (int32_t i = 0; i < words; ++i)
    if (uint32_t result = walk.Visit(fields + 4 * uint32_t(i), fixedFormat.wordFormats[i], kWholeWord))
      return result;
  int32_t runs = extraFormat.numRuns < 0 ? 0 : extraFormat.numRuns;
  if (runs > kMaxExtraFormatRuns) runs = kMaxExtraFormatRuns;
  for (int32_t r = 0; r < runs; ++r) {
    const ExtraFormatRun& run = extraFormat.runs[r];
    ComponentBits bits = ComponentBitsOf(run.format);
    Address first = fields + uint32_t(extraFormat.extraOffset) + run.offset;
    for (uint32_t j = 0; j < run.count; ++j)
      if (uint32_t result = walk.Visit(first + j * run.stride, run.format, bits)) return result;
  }
  return 0;
}
