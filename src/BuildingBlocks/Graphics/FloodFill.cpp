#include "BuildingBlocks/Graphics/FloodFill.h"

#include <algorithm>
#include <bit>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/Pixels.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

uint32_t spillBuffersTaken = 0;
uint32_t spillBuffersReturned = 0;

// One pending item of flood work. wetScan is the byte offset, from the
// opened pixels, of the row's first word of the box (an offset, so that it
// stays good while the storage is closed to grow the spill buffer);
// wetIndex the word's byte offset within the row; wetBits the bits of that
// word just cleared.
struct QueueEntry {
  uint32_t wetScan = 0;
  uint16_t wetIndex = 0;
  uint32_t wetBits = 0;
};

constexpr uint32_t kRingEntries = 256;
constexpr uint32_t kSpillEntryBytes = 12;
constexpr uint32_t kFirstSpillEntries = 512;

// The raster box r of a map, opened for modification, and the words it
// covers: columns from the word holding r.left to the one holding
// r.right - 1, rows r.top to r.bottom - 1.
class FloodRaster {
 public:
  FloodRaster(const PixelMapRecord& f, const PixelBox& r) : storage_(f.portPixels), box_(r), row_(f.portRow) {
    firstScan_ = uint32_t(r.top) * row_ + uint32_t(r.left >> 5) * 4;
    lastScan_ = firstScan_ + uint32_t(r.bottom - 1 - r.top) * row_;
    lastIndex_ = uint16_t(((r.right - 1) >> 5) - (r.left >> 5)) * 4;
    leftMask_ = ~0u >> (r.left & 31);
    rightMask_ = ~0u << (31 - ((r.right - 1) & 31));
    if (lastIndex_ == 0) leftMask_ = rightMask_ = leftMask_ & rightMask_;
    Open();
  }
  ~FloodRaster() { Close(); }
  FloodRaster(const FloodRaster&) = delete;
  FloodRaster& operator=(const FloodRaster&) = delete;

  void Open() {
    handle_ = ModifyPixelsOf(storage_, &box_);
    base_ = BeginModifyPixels(handle_.buffer, handle_.offset);
    open_ = true;
  }
  void Close() {
    if (open_) EndModifyPixels(handle_.buffer);
    open_ = false;
  }

  uint32_t FirstScan() const { return firstScan_; }
  uint32_t LastScan() const { return lastScan_; }
  uint32_t Row() const { return row_; }
  uint16_t LastIndex() const { return lastIndex_; }
  // The bits of the word that the flood may touch.
  uint32_t MaskAt(uint16_t index) const {
    uint32_t mask = index == 0 ? leftMask_ : ~0u;
    return index == lastIndex_ ? mask & rightMask_ : mask;
  }
  uint32_t Load(uint32_t scan, uint16_t index) const { return Board::Load32(base_ + scan + index); }
  void Store(uint32_t scan, uint16_t index, uint32_t word) const { Board::Store32(base_ + scan + index, word); }

 private:
  RAMReference storage_;
  PixelBox box_;
  uint32_t row_;
  uint32_t firstScan_ = 0;
  uint32_t lastScan_ = 0;
  uint16_t lastIndex_ = 0;
  uint32_t leftMask_ = 0;
  uint32_t rightMask_ = 0;
  PixelHandle handle_;
  Address base_;
  bool open_ = false;
};

// The pending work: the ring first, then a locked buffer used as a stack
// for what the ring cannot hold. The order in which entries are worked does
// not change what the flood reaches.
class FloodQueue {
 public:
  explicit FloodQueue(FloodRaster& raster) : raster_(raster) {}
  ~FloodQueue() { Release(); }
  FloodQueue(const FloodQueue&) = delete;
  FloodQueue& operator=(const FloodQueue&) = delete;

  void Push(const QueueEntry& entry) {
    if (ringCount_ < kRingEntries) {
      ring_[(ringHead_ + ringCount_++) % kRingEntries] = entry;
      return;
    }
    if (spillCount_ == spillCapacity_) Grow();
    Address at = spill_ + spillCount_++ * kSpillEntryBytes;
    Board::Store32(at, entry.wetScan);
    Board::Store32(at + 4, entry.wetIndex);
    Board::Store32(at + 8, entry.wetBits);
  }
  bool Pop(QueueEntry& entry) {
    if (ringCount_ != 0) {
      entry = ring_[ringHead_];
      ringHead_ = (ringHead_ + 1) % kRingEntries;
      --ringCount_;
      return true;
    }
    if (spillCount_ == 0) return false;
    Address at = spill_ + --spillCount_ * kSpillEntryBytes;
    entry = {Board::Load32(at), uint16_t(Board::Load32(at + 4)), Board::Load32(at + 8)};
    return true;
  }

 private:
  // Allocating can move the pixels: the storage is closed meanwhile.
  void Grow() {
    uint32_t capacity = spillCapacity_ == 0 ? kFirstSpillEntries : 2 * spillCapacity_;
    raster_.Close();
    Address bigger = NewLockedBufferWithoutReferences(capacity * kSpillEntryBytes);
    ++spillBuffersTaken;
    for (uint32_t i = 0; i < spillCount_ * kSpillEntryBytes; i += 4)
      Board::Store32(bigger + i, Board::Load32(spill_ + i));
    Release();
    spill_ = bigger;
    spillCapacity_ = capacity;
    raster_.Open();
  }
  void Release() {
    if (spillCapacity_ == 0) return;
    DestroyLockedBuffer(spill_);
    ++spillBuffersReturned;
    spillCapacity_ = 0;
  }

  FloodRaster& raster_;
  QueueEntry ring_[kRingEntries];
  uint32_t ringHead_ = 0;
  uint32_t ringCount_ = 0;
  Address spill_;
  uint32_t spillCount_ = 0;
  uint32_t spillCapacity_ = 0;
};

class Flood {
 public:
  Flood(const PixelMapRecord& f, const PixelBox& r) : raster_(f, r), queue_(raster_) {}

  // Clears the set bits of the word connected, within the word, to the
  // seed bits, and queues them.
  void Wet(uint32_t scan, uint16_t index, uint32_t seeds) {
    uint32_t word = raster_.Load(scan, index);
    uint32_t live = word & raster_.MaskAt(index);
    uint32_t wet = seeds & live;
    if (wet == 0) return;
    for (uint32_t grown; (grown = (wet | wet << 1 | wet >> 1) & live) != wet;) wet = grown;
    raster_.Store(scan, index, word & ~wet);
    queue_.Push({scan, index, wet});
  }

  void Spread() {
    QueueEntry e;
    while (queue_.Pop(e)) {
      if ((e.wetBits & 0x80000000u) != 0 && e.wetIndex != 0) Wet(e.wetScan, uint16_t(e.wetIndex - 4), 1);
      if ((e.wetBits & 1) != 0 && e.wetIndex != raster_.LastIndex())
        Wet(e.wetScan, uint16_t(e.wetIndex + 4), 0x80000000u);
      if (e.wetScan != raster_.FirstScan()) Wet(e.wetScan - raster_.Row(), e.wetIndex, e.wetBits);
      if (e.wetScan != raster_.LastScan()) Wet(e.wetScan + raster_.Row(), e.wetIndex, e.wetBits);
    }
  }

  // Every set bit of the first and last rows, and of the first and last
  // columns of every row, starts the flood.
  void FromBorder(const PixelBox& r) {
    for (uint32_t scan : {raster_.FirstScan(), raster_.LastScan()}) {
      for (uint32_t index = 0; index <= raster_.LastIndex(); index += 4) {
        Wet(scan, uint16_t(index), ~0u);
        Spread();
      }
    }
    const uint32_t leftBit = 0x80000000u >> (r.left & 31), rightBit = 0x80000000u >> ((r.right - 1) & 31);
    for (uint32_t scan = raster_.FirstScan();; scan += raster_.Row()) {
      Wet(scan, 0, leftBit);
      Wet(scan, raster_.LastIndex(), rightBit);
      Spread();
      if (scan == raster_.LastScan()) break;
    }
  }

  void FromSeed(const PixelBox& r, PixelDot seed) {
    uint32_t scan = raster_.FirstScan() + uint32_t(seed.v - r.top) * raster_.Row();
    uint16_t index = uint16_t(((seed.h >> 5) - (r.left >> 5)) * 4);
    Wet(scan, index, 0x80000000u >> (seed.h & 31));
    Spread();
  }

 private:
  FloodRaster raster_;
  FloodQueue queue_;
};

bool Inside(const PixelBox& r, PixelDot d) { return d.h >= r.left && d.h < r.right && d.v >= r.top && d.v < r.bottom; }

// The rows' non-zero pixels, a word at a time.
class BoundsScan {
 public:
  BoundsScan(const PixelMapRecord& f, const PixelBox& r, Address base)
      : power_(f.portPower), row_(f.portRow), base_(base) {
    firstBit_ = uint32_t(r.left) << power_;
    endBit_ = uint32_t(r.right) << power_;
  }

  bool RowHasInk(int32_t v) const {
    for (uint32_t bit = firstBit_ & ~31u; bit < endBit_; bit += 32)
      if (Word(v, bit) != 0) return true;
    return false;
  }
  // The leftmost and rightmost non-zero pixels of the row (when it has ink).
  int32_t LeftmostInk(int32_t v) const {
    for (uint32_t bit = firstBit_ & ~31u;; bit += 32)
      if (uint32_t w = Word(v, bit); w != 0) return int32_t((bit + uint32_t(std::countl_zero(w))) >> power_);
  }
  int32_t RightmostInk(int32_t v) const {
    for (uint32_t bit = (endBit_ - 1) & ~31u;; bit -= 32)
      if (uint32_t w = Word(v, bit); w != 0) return int32_t((bit + 31 - uint32_t(std::countr_zero(w))) >> power_);
  }

 private:
  // The word starting at bit `bit` of row v, with the bits outside the box
  // cleared.
  uint32_t Word(int32_t v, uint32_t bit) const {
    uint32_t w = Board::Load32(base_ + uint32_t(v) * row_ + bit / 8);
    if (bit < firstBit_) w &= ~0u >> (firstBit_ - bit);
    if (endBit_ - bit < 32) w &= ~(~0u >> (endBit_ - bit));
    return w;
  }

  uint16_t power_;
  uint32_t row_;
  Address base_;
  uint32_t firstBit_ = 0;
  uint32_t endBit_ = 0;
};

}  // namespace

void PixelMap_FloodFill(RAMReference self, const Box* box, const Dot* seed) {
  PixelMapRecord f = ReadPixelMapFields(self);
  Box unit;
  if (f.portPower != 0 || BoundsClip(self, nilObject, box, &unit) == 0) return;
  if (seed != nullptr && !CanvasBoundsDot(self, seed)) return;
  PixelBox r;
  MapBoxToRaster(self, &unit, &r);
  if (r.left >= r.right || r.top >= r.bottom) return;
  PixelDot s;
  if (seed != nullptr) {
    MapDotToRaster(self, seed, &s);
    if (!Inside(r, s)) return;
  }
  Flood flood(f, r);
  if (seed != nullptr)
    flood.FromSeed(r, s);
  else
    flood.FromBorder(r);
}

bool PixelMap_EnclosingBounds(RAMReference self, Box* box) {
  Box unit;
  PixelBox r;
  if (BoundsClip(self, nilObject, box, &unit) != 0) MapBoxToRaster(self, &unit, &r);
  if (r.left >= r.right || r.top >= r.bottom) {
    *box = {};
    return false;
  }
  PixelMapRecord f = ReadPixelMapFields(self);
  PixelHandle handle = ReadPixelsOf(f.portPixels, &r);
  BoundsScan scan(f, r, BeginReadPixels(handle.buffer, handle.offset));
  int32_t top = r.top;
  while (top < r.bottom && !scan.RowHasInk(top)) ++top;
  PixelBox found{};
  if (top < r.bottom) {
    int32_t bottom = r.bottom;
    while (!scan.RowHasInk(bottom - 1)) --bottom;
    int32_t left = r.right, right = r.left;
    for (int32_t v = top; v < bottom; ++v) {
      if (!scan.RowHasInk(v)) continue;
      left = std::min(left, scan.LeftmostInk(v));
      right = std::max(right, scan.RightmostInk(v) + 1);
    }
    found = {int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
  }
  EndReadPixels(handle.buffer);
  if (found.left >= found.right) {
    *box = {};
    return false;
  }
  MapRasterToBox(self, &found, box);
  return true;
}

uint32_t FloodSpillBuffersTaken() { return spillBuffersTaken; }
uint32_t FloodSpillBuffersReturned() { return spillBuffersReturned; }

namespace {

using namespace graphics_routines;

constexpr CodeWord kFloodFillFirst = SystemCode(5800);
constexpr CodeWord FloodFillCode(uint32_t slot) { return kFloodFillFirst + slot; }

constexpr GraphicsRoutine kOperations[] = {
    {kEnclosingBoundsOperation.Value(), FloodFillCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return PixelMap_EnclosingBounds(Ref(s), P<Box>(a.words[0])); }},
    {kFloodFillOperation.Value(), FloodFillCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PixelMap_FloodFill(Ref(s), P<const Box>(a.words[0]), P<const Dot>(a.words[1]));
       return 0;
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"PixelMap_EnclosingBounds", FloodFillCode(0)},
    {"PixelMap_FloodFill", FloodFillCode(1)},
};

}  // namespace

std::span<const SystemMethod> FloodFillOperations() { return kOperationMethods; }

void InstallFloodFillRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
