#include "Tools/CommonTools/Linker/BlockHeaders.h"

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Underpinnings/DataStructures/FrozenHeaderWords.h"

namespace {

constexpr uint32_t kEveryBlock = 0x80000000;
constexpr uint32_t kHasReferences = 0x08000000;
constexpr uint32_t kNamed = 0x01000000;
constexpr uint32_t kTracked = 0x00800000;
constexpr uint32_t kExtraIsList = 0x00100000;
constexpr uint32_t kProhibitWrites = 0x00020000;
constexpr uint32_t kLargeHeader = 0x40000000;
constexpr int kSharingStateShift = 14;
constexpr int kLengthCorrectionShift = 8;

// The sharing state's bits before the shift; a state that no object has
// is reported and leaves them clear.
uint32_t sharingBits(uint32_t state) {
  if (state <= 2) return state;
  reportError("internal error: bad sharing state");
  return 0;
}

uint32_t doublewordsOf(uint32_t length) { return (length + 7) / 8; }

}  // namespace

uint32_t blockHeaderFlags(uint32_t length, const BlockFlags& flags) {
  if (length > kMaxRelocatableBlockBytes) fatalError("length <= MaxRelocatableBlockBytes");
  uint32_t correction = 8 * doublewordsOf(length) - length;
  if (correction > kMaxLengthCorrectionBytes) fatalError("lengthCorrection <= MaxLengthCorrectionBytes");
  uint32_t bits = kEveryBlock;
  if (flags.hasReferences) bits |= kHasReferences;
  if (flags.named) bits |= kNamed;
  if (flags.extraIsList) bits |= kExtraIsList;
  if (flags.prohibitsWrites) bits |= kProhibitWrites;
  if (flags.isTracked) bits |= kTracked;
  bits |= sharingBits(flags.sharingState) << kSharingStateShift;
  return bits | correction << kLengthCorrectionShift;
}

void writeBlockHeader(ByteWeb& web, uint32_t length, const BlockFlags& flags) {
  uint32_t bits = blockHeaderFlags(length, flags);
  uint32_t doublewords = doublewordsOf(length);
  if (doublewords <= kMaxSmallHeaderDoublewords) {
    web.emitWord(bits | (doublewords + 1));
    return;
  }
  web.emitWord((doublewords + 2) | kLargeHeader);
  web.emitWord(0);
  web.emitWord(bits);
}

uint32_t frozenHeaderWord(uint32_t classNumber, const BlockFlags& flags) {
  return FrozenObjectHeader::Make({.kind = kFrozenFastDispatchedRAMKind,
                                   .generation = kFrozenPackagePristineGeneration,
                                   .extraIsList = flags.extraIsList,
                                   .sharing = sharingBits(flags.sharingState),
                                   .named = flags.named,
                                   .prohibitWrites = flags.prohibitsWrites,
                                   .classNumber = classNumber})
      .Word();
}

void writeFrozenBlockHeader(ByteWeb& web, uint32_t length, uint32_t classNumber, const BlockFlags& flags) {
  uint32_t order = web.isBigEndian();
  web.setBigEndian(1);
  web.emitWord(frozenHeaderWord(classNumber, flags));
  web.emitWord(length);
  web.setBigEndian(order);
}
