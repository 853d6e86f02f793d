#include "Underpinnings/ObjectFramework/ForeignByteOrdering.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ExtraFormat.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"

namespace {

void Reverse(Address at, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes / 2; ++i) {
    uint8_t a = Board::Load8(at + i);
    uint8_t b = Board::Load8(at + bytes - 1 - i);
    Board::Store8(at + i, b);
    Board::Store8(at + bytes - 1 - i, a);
  }
}

bool IsWholeWordFormat(uint32_t format) {
  return format == integerWord || (format >= strongPointerWord && format <= weakObjectWord);
}

// Converts one fixed word; false for a format that cannot be.
bool SwapFixedWord(Address word, WordFormat format) {
  switch (format) {
    case unstructuredWord:
    case secondWordOfDoublewordWord: return true;
    case halfwordsWord: Reverse(word, 2), Reverse(word + 2, 2); return true;
    case halfwordTwoBytesWord: Reverse(word, 2); return true;
    case twoBytesHalfwordWord: Reverse(word + 2, 2); return true;
    case firstWordOfDoublewordWord: Reverse(word, 8); return true;
    default: break;
  }
  if (!IsWholeWordFormat(format)) return false;
  Reverse(word, 4);
  return true;
}

// The bytes each element of a run reverses; 0 skips it, -1 cannot be.
int RunElementBytes(uint32_t format) {
  switch (format) {
    case halfwordsWord:
    case classNumber16Bits:
    case objectOperationNumber16Bits: return 2;
    case firstWordOfDoublewordWord: return 8;
    case classNumber20Bits: return 0;
    case classOperationNumber20Bits:
    case objectOperationNumber20Bits:
    case intrinsicOperationNumber20Bits: return 4;
    case unstructuredWord: return 0;
    default: return IsWholeWordFormat(format) ? 4 : -1;
  }
}

}  // namespace

void Object_SwapFromForeignByteOrdering(RAMReference object) {
  uint32_t size = Object_ObjectSize(object);
  ObjectFixedFormat fixed;
  Object_FixedFormat(Object_ClassNumberOfObject(object), fixed);
  uint32_t fixedSize = 4 * uint32_t(fixed.numWords);
  if (size < fixedSize) FailBadObjectFormat();
  Address fields = BeginModifyFlavor(object);
  auto fail = [&] {
    Object_EndModifyFields(object);
    FailBadObjectFormat();
  };
  for (int32_t i = 0; i < fixed.numWords; ++i) {
    WordFormat format = fixed.wordFormats[i];
    // A doubleword's first word takes the next one with it.
    if (format == firstWordOfDoublewordWord && 4 * uint32_t(i) + 8 > fixedSize) fail();
    if (!SwapFixedWord(fields + 4 * uint32_t(i), format)) fail();
  }
  // The extra list's header is read to derive the extra format, so it is
  // put in native order first.
  if (MovableBlock::FromData(Locator::Of(object).BlockPointer()).Header().ExtraIsListBlock()) {
    if (size < fixedSize + 4) fail();
    Reverse(fields + fixedSize, 4);
  }
  ObjectExtraFormat extra;
  if (!Object_ExtraFormatChecked(object, extra)) fail();
  for (int32_t r = 0; r < extra.numRuns; ++r) {
    const ExtraFormatRun& run = extra.runs[r];
    int bytes = RunElementBytes(run.format);
    if (bytes < 0) fail();
    if (bytes == 0) continue;
    Address element = fields + uint32_t(extra.extraOffset) + run.offset;
    for (uint32_t e = 0; e < run.count; ++e, element = element + run.stride) Reverse(element, uint32_t(bytes));
  }
  Object_EndModifyFields(object);
}
