#include "BuildingBlocks/Graphics/UpsideDownPixelMap.h"

#include <array>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/IndirectPixels.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "BuildingBlocks/Graphics/Pixels.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"

namespace {

// Each byte's four 2-bit pixels in the reverse order.
constexpr std::array<uint8_t, 256> MakeReverseTable() {
  std::array<uint8_t, 256> table{};
  for (uint32_t b = 0; b < 256; ++b)
    table[b] = uint8_t((b & 3) << 6 | (b & 0xC) << 2 | (b & 0x30) >> 2 | (b & 0xC0) >> 6);
  return table;
}
constexpr std::array<uint8_t, 256> gReverseTable = MakeReverseTable();

uint32_t PixelsPerWord(uint16_t power) { return 32u >> power; }

PixelMapRecord TargetFields(RAMReference target) {
  const bool isMap = !target.IsNil() && Object_Implements(target, kPixelMapClass);
  if (!isMap) Fail(iCannotUseParameters);
  const PixelMapRecord t = ReadPixelMapFields(target);
  const bool turnable = !t.portPixels.IsNil() && (t.portPower == 1 || t.portPower == 2) && t.portBounds.left == 0 &&
                        t.portBounds.top == 0 && t.portBounds.right % int32_t(PixelsPerWord(t.portPower)) == 0 &&
                        t.portRow % 4 == 0;
  if (!turnable) Fail(iCannotUseParameters);
  return t;
}

}  // namespace

uint32_t ReversePixels(uint32_t word, uint16_t power) {
  uint32_t reversed = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    const uint8_t b = uint8_t(word >> (8 * i));
    reversed = reversed << 8 | (power == 1 ? gReverseTable[b] : uint8_t(b << 4 | b >> 4));
  }
  return reversed;
}

void CopyBoxUpsideDown(Address source, Address destination, uint32_t sourceRow, uint32_t destinationRow,
                       const PixelBox& box, int32_t width, int32_t height, uint16_t power) {
  const int32_t perWord = int32_t(PixelsPerWord(power));
  for (int32_t y = box.top; y < box.bottom; ++y) {
    const Address from = source + uint32_t(y) * sourceRow;
    const Address to = destination + uint32_t(height - 1 - y) * destinationRow;
    for (int32_t x = box.left; x < box.right; x += perWord) {
      const uint32_t word = Board::Load32(from + uint32_t(x / perWord) * 4);
      Board::Store32(to + uint32_t((width - perWord - x) / perWord) * 4, ReversePixels(word, power));
    }
  }
}

void UpsideDownPixelMap_Init(RAMReference self, const NewScaledPixelMapParameters* parameters) {
  InheritedObjectMethod(kUpsideDownPixelMapClass, self.Value(), kInitOperation, Arguments(parameters));
  const RAMReference target = parameters != nullptr ? parameters->target : nilObject;
  const PixelMapRecord t = TargetFields(target);
  Box bounds;
  PixelMap_CanvasBounds(target, &bounds);
  PixelMap_AllocPixels(self, &bounds, &t.portRes, uint8_t(t.portDepth), nilObject, kIndirectPixelsClass);
  Board::Store32(BeginModifyFlavor(self) + kUpsideDownTargetOffset, target.Value());
  Object_EndModifyFields(self);
}

RAMReference UpsideDownPixelMapTarget(RAMReference self) {
  return RAMReference(Board::Load32(PeekFlavor(self) + kUpsideDownTargetOffset));
}

void UpsideDownPixelMap_RefreshPixelBox(RAMReference self, const PixelBox* box) {
  if (box->top >= box->bottom || box->left >= box->right) return;
  const RAMReference target = UpsideDownPixelMapTarget(self);
  const PixelMapRecord f = ReadPixelMapFields(self), t = ReadPixelMapFields(target);
  const int32_t width = t.portBounds.right, height = t.portBounds.bottom;
  const int32_t perWord = int32_t(PixelsPerWord(f.portPower));
  const PixelBox words{int16_t(box->left & ~(perWord - 1)), box->top,
                       int16_t((box->right + perWord - 1) & ~(perWord - 1)), box->bottom};
  const PixelBox turned{int16_t(width - words.right), int16_t(height - words.bottom), int16_t(width - words.left),
                        int16_t(height - words.top)};
  const PixelHandle from = ReadPixelsOf(f.portPixels, &words);
  const PixelHandle to = ModifyPixelsOf(t.portPixels, &turned);
  // Nothing below allocates, so neither block moves until the ends.
  const Address source = BeginReadPixels(from.buffer, from.offset);
  const Address destination = BeginModifyPixels(to.buffer, to.offset);
  CopyBoxUpsideDown(source, destination, f.portRow, t.portRow, words, width, height, f.portPower);
  EndModifyPixels(to.buffer);
  EndReadPixels(from.buffer);
}

namespace {

using namespace graphics_routines;

constexpr CodeWord kUpsideDownPixelMapFirst = SystemCode(5750);
constexpr CodeWord UpsideDownPixelMapCode(uint32_t slot) { return kUpsideDownPixelMapFirst + slot; }

constexpr GraphicsRoutine kOperations[] = {
    {kInitOperation.Value(), UpsideDownPixelMapCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       UpsideDownPixelMap_Init(Ref(s), P<const NewScaledPixelMapParameters>(a.words[0]));
       return 0;
     }},
    {kRefreshPixelBoxOperation.Value(), UpsideDownPixelMapCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       UpsideDownPixelMap_RefreshPixelBox(Ref(s), P<const PixelBox>(a.words[0]));
       return 0;
     }},
};

// The automatic getter of target, then the routines, in slot order.
constexpr SystemMethod kMethods[] = {
    {kTargetOperation.Value(), 2 * kAutoObjectReference, kUpsideDownTargetOffset},
    {kOperations[0].number, kNativeMethodKind, kOperations[0].code},
    {kOperations[1].number, kNativeMethodKind, kOperations[1].code},
};

}  // namespace

std::span<const SystemMethod> UpsideDownPixelMapOperations() { return kMethods; }

void InstallUpsideDownPixelMapRoutines() { RegisterGraphicsRoutines(kOperations); }
