/*
 * Paints boxes and paths into a pixel map by combining a four-word pattern with the stored pixels,
 * 32 bits at a time. The public fills reduce their arguments to a unit box and an optional region
 * for FillRegion, which prepares the shared state and the run buffer. Bands of rows then reach
 * PicketFill as pairs of columns, from ScanConvert if there is a region and directly if not.
 * PicketFill leaves its offset and row number ready for the next band, so bands must arrive from
 * top to bottom without gaps.
 */
#include "BuildingBlocks/Graphics/Fills.h"

#include <cstdint>

#include "BuildingBlocks/Graphics/ColorWell.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/MaskRuns.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PathBuffers.h"
#include "BuildingBlocks/Graphics/PathOperations.h"
#include "BuildingBlocks/Graphics/PathScanConversion.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/Pixels.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

// Locked run buffers taken and still held (host state, for tests).
uint32_t runBuffersTaken = 0;
uint32_t runBuffersHeld = 0;

constexpr uint32_t kOwnRunBufferBytes = 256;
struct CopyOp {
  static constexpr bool kReadsOld = false;
  static uint32_t Apply(uint32_t, uint32_t p) { return p; }
};
struct XorOp {
  static uint32_t Apply(uint32_t d, uint32_t p) { return d ^ p; }
};
struct OrOp {
  static uint32_t Apply(uint32_t d, uint32_t p) { return d | p; }
};
struct AndOp {
  static uint32_t Apply(uint32_t d, uint32_t p) { return d & p; }
};
struct HiliteOp {
  static uint32_t Apply(uint32_t d, uint32_t p) { return Hilite2Word(d, p); }
};
struct DarkOp {
  static uint32_t Apply(uint32_t d, uint32_t p) { return Dark2Word(d, p); }
};
struct LiteOp {
  static uint32_t Apply(uint32_t d, uint32_t p) { return Lite2Word(d, p); }
};

// An operation that does not declare kReadsOld counts as one that needs the old pixels, so leaving
// the flag out costs speed but not correctness.
template <class Op>
concept ReadsOld = !requires { Op::kReadsOld; } || Op::kReadsOld;

// Leaves at just past the last word, because FillRow goes on from there. A run of 11 words takes
// one turn of the eight-word loop and three single steps.
template <class Op>
void SolidRun(Address& at, uint32_t words, uint32_t pattern, auto apply) {
  Address end = at + 4 * words;
  if constexpr (!ReadsOld<Op>) {
    for (; at + 32 <= end; at += 32)
      for (uint32_t i = 0; i < 32; i += 4) Board::Store32(at + i, pattern);
    for (; at < end; at += 4) Board::Store32(at, pattern);
    return;
  }
  // Eight words a turn, then the rest.
  for (; at + 32 <= end; at += 32)
    for (uint32_t i = 0; i < 32; i += 4) Board::Store32(at + i, apply(Board::Load32(at + i), pattern));
  for (; at < end; at += 4) Board::Store32(at, apply(Board::Load32(at), pattern));
}

// Walks the run list (see MaskRuns.h) over the row.
template <class Op>
void FillRow(Address runs, uint32_t pattern, Address row) {
  auto apply = [](uint32_t d, uint32_t p) { return Op::Apply(d, p); };
  // The list opens with the byte offset of the first run. The list 8, 0x80000000, m, 0x80000001, 0
  // changes the word at row + 8 under mask m, then two whole words from row + 12, and ends.
  Address at = row + Board::Load32(runs);
  runs += 4;
  uint32_t header = Board::Load32(runs);
  bool masked = (header & 0x80000000u) != 0;  // after a skip: the header's own kind
  for (;;) {
    runs += 4;
    uint32_t words = (header & 0xFFFF) + 1;
    if (masked) {
      for (uint32_t i = 0; i < words; ++i, at += 4, runs += 4) {
        uint32_t mask = Board::Load32(runs), d = Board::Load32(at);
        // The operation works on the whole word; the mask then takes its result for the columns
        // inside the fill and the old bits for the rest.
        Board::Store32(at, (apply(d, pattern) & mask) | (d & ~mask));
      }
    } else {
      SolidRun<Op>(at, words, pattern, apply);
    }
    uint32_t next = Board::Load32(runs);
    if (next == 0) return;
    if ((next & 0x80000000u) != 0) {
      // In this place the top bit says that no skip comes first, so it cannot also give the kind,
      // which is taken as the opposite of the run just done. Two runs of one kind therefore need a
      // skip between them.
      masked = !masked;  // a run of the other kind follows at once
      header = next;
      continue;
    }
    at += next;  // a skip, then a header of either kind
    runs += 4;
    header = Board::Load32(runs);
    masked = (header & 0x80000000u) != 0;
  }
}

// The run buffer of one fill: the path pool's scratch up to 256 bytes, a
// locked buffer of its own beyond.
class RunBuffer {
 public:
  // The choice is kept in locked_ because the destructor must return the buffer to the allocator
  // it came from. A request for exactly 256 bytes still uses the path pool.
  explicit RunBuffer(uint32_t bytes) : locked_(bytes > kOwnRunBufferBytes) {
    if (locked_) {
      at_ = NewLockedBuffer(bytes);
      ++runBuffersTaken;
      ++runBuffersHeld;
    } else {
      at_ = NewPathBuffer(int32_t(bytes));
    }
  }
  ~RunBuffer() {
    if (locked_) {
      DestroyLockedBuffer(at_);
      --runBuffersHeld;
    } else {
      DestroyPathBuffer(at_);
    }
  }
  RunBuffer(const RunBuffer&) = delete;
  RunBuffer& operator=(const RunBuffer&) = delete;
  Address At() const { return at_; }

 private:
  bool locked_;
  Address at_;
};

// A fill of alternate columns: the band's inversions are cut down to the
// columns an even distance from `first` (rebased, like the inversions)
// before the plain band fill sees them.
struct AlternateColumnVars {
  FillBoxVars vars;
  int32_t first = 0;
};

void AlternateColumnsPicketFill(Address inversions, uint32_t pairs, uint32_t rows, void* state) {
  auto& alternate = *static_cast<AlternateColumnVars*>(state);
  // An empty band is still passed on, because PicketFill has to move its offset and row number
  // past these rows.
  if (pairs == 0) return PicketFill(inversions, 0, rows, &alternate.vars);
  // Room for every kept column as a pair of its own.
  int32_t columns = 0;
  // A span of w columns keeps at most (w + 1) / 2 of them, hence the one added per pair. The span
  // 3 to 8 counts 6, which leaves room for the columns 3, 5 and 7.
  for (uint32_t i = 0; i < pairs; ++i)
    columns += int16_t(Board::Load16(inversions + 4 * i + 2)) - int16_t(Board::Load16(inversions + 4 * i)) + 1;
  Address cut = NewPathBuffer(int32_t(4 * (columns / 2 + pairs + 1)));
  uint32_t kept = 0;
  for (uint32_t i = 0; i < pairs; ++i) {
    int32_t from = int16_t(Board::Load16(inversions + 4 * i));
    const int32_t to = int16_t(Board::Load16(inversions + 4 * i + 2));
    // Parity is taken relative to first, so the pattern stays tied to the box's own start even
    // where the clip has cut that start away.
    if (((from - alternate.first) & 1) != 0) ++from;
    for (int32_t x = from; x < to; x += 2, ++kept) {
      Board::Store16(cut + 4 * kept, uint16_t(x));
      Board::Store16(cut + 4 * kept + 2, uint16_t(x + 1));
    }
  }
  PicketFill(cut, kept, rows, &alternate.vars);
  DestroyPathBuffer(cut);
}

// No alternate columns: every column of the box is filled.
constexpr int32_t kEveryColumn = INT32_MIN;

// What FillBox and FillPath share: the unit box to fill is `unit`; the
// region (path, or the clip for a box) is scan-converted when given. With
// `firstColumn`, only the raster columns an even distance from it are.
void FillRegion(RAMReference map, const Box& unit, RAMReference region, uint32_t colour, uint32_t mode,
                int32_t firstColumn = kEveryColumn) {
  AlternateColumnVars alternate;
  FillBoxVars& vars = alternate.vars;
  ScanBlitProcedure blit = PicketFill;
  void* state = &vars;
  // The mode goes in by address, so ChooseFillRoutine below must come after this call and uses the
  // mode it leaves behind. A false result paints nothing.
  if (!FillColorWell(map, colour, &mode, vars.well)) return;
  PixelMapRecord f = ReadPixelMapFields(map);
  PixelBox r;
  MapBoxToRaster(map, &unit, &r);
  if (r.left >= r.right || r.top >= r.bottom) return;
  vars.portPixels = f.portPixels;
  vars.shield = r;
  vars.dstRow = int16_t(f.portRow);
  vars.dstPower = int16_t(f.portPower);
  // Columns count from the first word the box touches.
  int32_t a = r.left & (-32 >> f.portPower);
  PixelBox rebased{int16_t(r.left - a), r.top, int16_t(r.right - a), r.bottom};
  vars.dstPtrOffset = int32_t(r.top) * f.portRow + ((a << f.portPower) >> 3);
  vars.fillProc = ChooseFillRoutine(mode, f.portPower);
  // Sized from the index of the last word the box touches: at 1 bit per pixel a rebased right edge
  // of 100 asks for 3 * 4 + 16 = 28 bytes. The object outlives the bands that use its buffer.
  RunBuffer runs(uint32_t(((rebased.right - 1) >> (5 - f.portPower)) * 4 + 16));
  vars.clipRuns = runs.At();
  // The pattern word follows the raster row and not the distance from the top of the box, so fills
  // that meet keep the same phase.
  vars.blitVert = r.top;
  // Callback and state must change together, because each callback casts the void pointer to its
  // own record type.
  if (firstColumn != kEveryColumn) {
    alternate.first = firstColumn - a;
    blit = AlternateColumnsPicketFill;
    state = &alternate;
  }
  if (region.IsNil()) {
    Address pair = NewPathBuffer(4);
    Board::Store16(pair, uint16_t(rebased.left));
    Board::Store16(pair + 2, uint16_t(rebased.right));
    blit(pair, 1, uint32_t(r.bottom - r.top), state);
    DestroyPathBuffer(pair);
    return;
  }
  Dot origin = f.portOrigin;
  PixelDot resolution{f.portResHRound, f.portResVRound};
  PixelDot offset{int16_t(f.portBounds.left - a), f.portBounds.top};
  ScanConvert(region, origin, resolution, offset, rebased, blit, nullptr, nullptr, state);
}

}  // namespace


void CopyFill(Address runs, uint32_t pattern, Address row) { FillRow<CopyOp>(runs, pattern, row); }
void XorFill(Address runs, uint32_t pattern, Address row) { FillRow<XorOp>(runs, pattern, row); }
void OrFill(Address runs, uint32_t pattern, Address row) { FillRow<OrOp>(runs, pattern, row); }
void AndFill(Address runs, uint32_t pattern, Address row) { FillRow<AndOp>(runs, pattern, row); }
void Hilite2Fill(Address runs, uint32_t pattern, Address row) { FillRow<HiliteOp>(runs, pattern, row); }
void Dark2Fill(Address runs, uint32_t pattern, Address row) { FillRow<DarkOp>(runs, pattern, row); }
void Lite2Fill(Address runs, uint32_t pattern, Address row) { FillRow<LiteOp>(runs, pattern, row); }

// At 2 bits per pixel the grey operations replace the logical ones unless the mode has a
// kLogicalFillModes bit. Index 1 then gives Hilite2Fill, and XorFill at other depths.
FillRoutine ChooseFillRoutine(uint32_t mode, uint16_t power) {
  static constexpr FillRoutine kLogical[4] = {CopyFill, XorFill, OrFill, AndFill};
  static constexpr FillRoutine kGrey[4] = {CopyFill, Hilite2Fill, Dark2Fill, Lite2Fill};
  bool grey = power == 1 && (mode & kLogicalFillModes) == 0;
  return (grey ? kGrey : kLogical)[mode & kFillOperationMask];
}

void PicketFill(Address inversions, uint32_t pairs, uint32_t rows, void* state) {
  FillBoxVars& vars = *static_cast<FillBoxVars*>(state);
  // A band without columns still takes up rows; without this update the next band would be painted
  // too high.
  if (pairs == 0) {
    vars.dstPtrOffset += int32_t(vars.dstRow) * int32_t(rows);
    vars.blitVert = int16_t(vars.blitVert + rows);
    return;
  }
  BuildMaskRuns(inversions, uint16_t(pairs), vars.clipRuns, vars.dstPower);
  if (rows == 0) return;
  // Opened for each band: between bands the storage may move.
  PixelHandle handle = ModifyPixelsOf(vars.portPixels, &vars.shield);
  Address base = BeginModifyPixels(handle.buffer, handle.offset);
  for (uint32_t i = 0; i < rows; ++i) {
    // The low two bits of the row number pick the pattern word, so row 6 uses well[2].
    vars.fillProc(vars.clipRuns, vars.well[vars.blitVert & 3], base + uint32_t(vars.dstPtrOffset));
    vars.dstPtrOffset += vars.dstRow;
    vars.blitVert = int16_t(vars.blitVert + 1);
  }
  EndModifyPixels(handle.buffer);
}

void FillBox(RAMReference map, RAMReference clip, const Box* box, uint32_t colour, uint32_t mode) {
  Box unit;
  if (BoundsClip(map, clip, box, &unit) == 0) return;
  FillRegion(map, unit, clip, colour, mode);
}

// Takes the first column from the box before it is clipped. If the box starts at column 10 and the
// clip leaves 13 onwards, columns 14, 16 and so on are filled.
void FillAlternateColumns(RAMReference map, RAMReference clip, const Box* box, uint32_t colour, uint32_t mode) {
  PixelBox whole;
  MapBoxToRaster(map, box, &whole);
  Box unit;
  if (BoundsClip(map, clip, box, &unit) == 0) return;
  FillRegion(map, unit, clip, colour, mode, whole.left);
}

void FillPath(RAMReference map, RAMReference clip, RAMReference path, uint32_t colour, uint32_t mode) {
  Box unit;
  // The bounds of canvas and clip come first and are then cut down to those of the path; a zero
  // from either step ends the fill.
  if (BoundsClip(map, clip, nullptr, &unit) == 0 || Path_TrimBounds(path, &unit) == 0) return;
  RAMReference region = path;
  if (!clip.IsNil()) {
    region = NewEmptyPath();
    SectPath(region, path, clip);
  }
  FillRegion(map, unit, region, colour, mode);
}

uint32_t FillRunBuffersTaken() { return runBuffersTaken; }
uint32_t FillRunBuffersHeld() { return runBuffersHeld; }

namespace {

using namespace graphics_routines;

// The fills' code words: the pixel map's operations, then the intrinsic.
constexpr CodeWord kFillsFirst = SystemCode(5010);
// The slots appear again in kRoutineNames, so a renumbered slot has to change in both places.
constexpr CodeWord FillsCode(uint32_t slot) { return kFillsFirst + slot; }

constexpr GraphicsRoutine kOperations[] = {
    {kFillPathOperation.Value(), FillsCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       FillPath(Ref(s), Ref(a.words[0]), Ref(a.words[1]), W(a.words[2]), W(a.words[3]));
       return 0;
     }},
    {kFillBoxOperation.Value(), FillsCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       FillBox(Ref(s), Ref(a.words[0]), P<const Box>(a.words[1]), W(a.words[2]), W(a.words[3]));
       return 0;
     }},
};

// Kept apart from kOperations because FillOperations lists methods of the pixel map, while
// EnterFillIntrinsics enters this table alone.
constexpr GraphicsRoutine kIntrinsics[] = {
    {kFillColorWellIntrinsic.Value(), FillsCode(2),
     [](ArgumentWord map, A a, uint32_t) -> ArgumentWord {
       return FillColorWell(Ref(map), W(a.words[0]), P<uint32_t>(a.words[1]), P<uint32_t>(a.words[2]));
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"PixelMap_FillPath", FillsCode(0)},
    {"PixelMap_FillBox", FillsCode(1)},
    {"PixelMap_FillColorWell", FillsCode(2)},
};

}  // namespace

std::span<const SystemMethod> FillOperations() { return kOperationMethods; }

void InstallFillRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}

void EnterFillIntrinsics(IntrinsicTable table) { EnterGraphicsIntrinsics(table, kIntrinsics); }
