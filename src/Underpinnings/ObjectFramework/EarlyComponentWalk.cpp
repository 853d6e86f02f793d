#include "Underpinnings/ObjectFramework/EarlyComponentWalk.h"

#include "Boot/PlatformSpecification.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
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

// Whether every word the formats describe lies within the block's `size`
// bytes, each once. A damaged block (one read from a damaged image) can
// have a format whose runs reach far past it: walked, such a run would read
// and call for words that are no part of it, billions of them.
bool FormatsFitBlock(const ObjectExtraFormat& extraFormat, int32_t words, int32_t runs, uint32_t size) {
  if (4 * uint64_t(words) > size) return false;
  for (int32_t r = 0; r < runs; ++r) {
    const ExtraFormatRun& run = extraFormat.runs[r];
    if (run.count == 0) continue;
    // Elements of one run lie apart: a stride of 0 would visit one word
    // as often as the count says.
    if (run.count > 1 && run.stride == 0) return false;
    uint64_t last = uint64_t(uint32_t(extraFormat.extraOffset)) + run.offset + uint64_t(run.count - 1) * run.stride;
    if (extraFormat.extraOffset < 0 || last + ComponentBitsOf(run.format).width / 8 > size) return false;
  }
  return true;
}

}  // namespace

uint32_t EarlyEachComponentInBlock(const ObjectFixedFormat& fixedFormat, const ObjectExtraFormat& extraFormat,
                                   Address fields, uint32_t size, bool modify, const uint8_t* ignore,
                                   EarlyComponentFunction function, void* parameters) {
  TAVEL_CHECK_TEXT(ignore[dkNone] != 0, "ignore[dkNone]");
  BlockWalk walk{modify, ignore, function, parameters};
  int32_t words = fixedFormat.numWords < 0 ? 0 : fixedFormat.numWords;
  if (words > int32_t(kMaxFixedFormatWords)) words = kMaxFixedFormatWords;
  int32_t runs = extraFormat.numRuns < 0 ? 0 : extraFormat.numRuns;
  if (runs > kMaxExtraFormatRuns) runs = kMaxExtraFormatRuns;
  if (!FormatsFitBlock(extraFormat, words, runs, size)) {
    if constexpr (kSimulatorBuild)
      ReportComplaint(__FILE__, __LINE__, "components described past the end of the block at 0x%08X", fields.Value());
    return 0;
  }
  for (int32_t i = 0; i < words; ++i)
    if (uint32_t result = walk.Visit(fields + 4 * uint32_t(i), fixedFormat.wordFormats[i], kWholeWord))
      return result;
  for (int32_t r = 0; r < runs; ++r) {
    const ExtraFormatRun& run = extraFormat.runs[r];
    ComponentBits bits = ComponentBitsOf(run.format);
    Address first = fields + uint32_t(extraFormat.extraOffset) + run.offset;
    for (uint32_t j = 0; j < run.count; ++j)
      if (uint32_t result = walk.Visit(first + j * run.stride, run.format, bits)) return result;
  }
  return 0;
}
