#include "BuildingBlocks/Graphics/UpsideDownPixelMap.h"

#include <algorithm>
#include <cstring>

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
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

// Runs are turned through a host buffer of this many bytes at a time
// (a multiple of the word).
constexpr uint32_t kChunkBytes = 2048;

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

// The bytes in the reverse order, then the pixels of each byte: for 2-bit
// pixels the bit pairs, then the nibbles, swapped. A byte transform, so it
// serves a word's value and its stored bytes alike.
uint32_t ReversePixels(uint32_t word, uint16_t power) {
  uint32_t x = __builtin_bswap32(word);
  if (power == 1) x = (x >> 2 & 0x33333333u) | (x & 0x33333333u) << 2;
  return (x >> 4 & 0x0F0F0F0Fu) | (x & 0x0F0F0F0Fu) << 4;
}

// Turning whole words of pixels is turning their bytes: the byte order of
// the run reversed and each byte's pixels reversed. A run goes through a
// host buffer, 32 bytes at a time as one vector, so that the reads and
// writes are blocks.
namespace {

using Bytes32 = uint8_t __attribute__((vector_size(32)));
constexpr Bytes32 kBackwards = {31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16,
                                15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4,  3,  2,  1,  0};

template <uint16_t power>
Bytes32 TurnBytes(Bytes32 v) {
  v = __builtin_shuffle(v, kBackwards);
  if constexpr (power == 1) v = ((v >> 2) & 0x33) | ((v & 0x33) << 2);
  return ((v >> 4) & 0x0F) | ((v & 0x0F) << 4);
}

// out[k] = the turned in[count - 1 - k], for count a multiple of 4.
template <uint16_t power>
void TurnRun(const uint8_t* in, uint8_t* out, uint32_t count) {
  uint32_t k = 0;
  for (; k + 32 <= count; k += 32) {
    Bytes32 v;
    std::memcpy(&v, in + count - k - 32, 32);
    v = TurnBytes<power>(v);
    std::memcpy(out + k, &v, 32);
  }
  for (; k < count; k += 4) {  // the words left, one at a time
    uint32_t x;
    std::memcpy(&x, in + count - k - 4, 4);
    x = ReversePixels(x, power);
    std::memcpy(out + k, &x, 4);
  }
}

}  // namespace

namespace {

// The bytes [from, from + count) turned into the bytes that end at toEnd.
void TurnSpan(Address from, Address toEnd, uint32_t count, uint16_t power) {
  uint8_t in[kChunkBytes], out[kChunkBytes];
  for (uint32_t at = 0; at < count; at += kChunkBytes) {
    const uint32_t n = std::min(kChunkBytes, count - at);
    Board::ReadBytes(from + at, in, n);
    if (power == 1)
      TurnRun<1>(in, out, n);
    else
      TurnRun<2>(in, out, n);
    Board::WriteBytes(toEnd - at - n, out, n);
  }
}

}  // namespace

void CopyBoxUpsideDown(Address source, Address destination, uint32_t sourceRow, uint32_t destinationRow,
                       const PixelBox& box, int32_t width, int32_t height, uint16_t power) {
  if (box.top >= box.bottom) return;
  const uint32_t first = uint32_t(box.left) << power >> 3, end = uint32_t(box.right) << power >> 3;
  const uint32_t rowEnd = uint32_t(width) << power >> 3;
  // Whole rows without gaps on either side turn as one run.
  if (first == 0 && end == rowEnd && sourceRow == rowEnd && destinationRow == rowEnd) {
    const uint32_t rows = uint32_t(box.bottom - box.top);
    TurnSpan(source + uint32_t(box.top) * rowEnd, destination + uint32_t(height - box.top) * rowEnd, rows * rowEnd,
             power);
    return;
  }
  for (int32_t y = box.top; y < box.bottom; ++y)
    TurnSpan(source + uint32_t(y) * sourceRow + first, destination + uint32_t(height - 1 - y) * destinationRow + rowEnd - first,
             end - first, power);
}

void UpsideDownPixelMap_Init(RAMReference self, const NewScaledPixelMapParameters* parameters) {
  InheritedObjectMethod(kUpsideDownPixelMapClass, self.Value(), kInitOperation, Arguments(parameters));
  const RAMReference target = parameters != nullptr ? parameters->target : nilObject;
  const PixelMapRecord t = TargetFields(target);
  Box bounds;
  PixelMap_CanvasBounds(target, &bounds);
  PixelMap_AllocPixels(self, &bounds, &t.portRes, uint8_t(t.portDepth), nilObject, kIndirectPixelsClass);
  UpsideDownPixelMapFields(BeginModifyFlavor(self)).SetTarget(target);
  Object_EndModifyFields(self);
}

RAMReference UpsideDownPixelMapTarget(RAMReference self) {
  return UpsideDownPixelMapFields(PeekFlavor(self)).Target();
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
    {kTargetOperation.Value(), 2 * kAutoObjectReference, UpsideDownPixelMapFields::targetOffset},
    {kOperations[0].number, kNativeMethodKind, kOperations[0].code},
    {kOperations[1].number, kNativeMethodKind, kOperations[1].code},
};

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"UpsideDownPixelMap_Init", UpsideDownPixelMapCode(0)},
    {"UpsideDownPixelMap_RefreshPixelBox", UpsideDownPixelMapCode(1)},
};

}  // namespace

std::span<const SystemMethod> UpsideDownPixelMapOperations() { return kMethods; }

void InstallUpsideDownPixelMapRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
