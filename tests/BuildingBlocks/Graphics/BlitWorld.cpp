/*
 * Gives the blitter tests a world in which the blitter's calls by number reach the native
 * functions below, and works out by plain arithmetic what each transfer must leave. The
 * constructor registers these functions under system codes and names the codes in the path and
 * raster canvas classes, so a transfer sent through Copy, Mask, Fill or Match can come back here
 * for runs, rows and colours. Two file variables join the parts: the inner map behind raster
 * canvases and the record of scan conversions. Expected reads the live maps, so it has to run
 * before the transfer it predicts.
 */
#include "BlitWorld.h"

#include <algorithm>
#include <random>

#include "BuildingBlocks/Graphics/ColorWell.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/PathScanConversion.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

using namespace graphics_routines;

// The canvas object holds no fields of its own, so its inner map is kept here, one at a time for
// all raster canvases.
RAMReference rasterInner;
// The scan conversion counts here; tests reset the record, install the hook and read the counts
// through ScanConversions.
ScanConversionRecord scanConversions;

PixelMapRecord MapFields(RAMReference map) { return ReadPixelMapFields(map); }

// The raster canvas: the inner map's raster read bottom up.
ArgumentWord PrepareRasterCanvas(ArgumentWord, A a, uint32_t) {
  const Box* box = P<const Box>(a.words[0]);
  const PixelBox* from = P<const PixelBox>(a.words[1]);
  const PixelBox* to = P<const PixelBox>(a.words[2]);
  auto* state = P<RasterState>(a.words[5]);
  // The inner map first prepares an ordinary top-down read. The rest only turns its start address
  // and row step round, and a result of 0 is handed on before that.
  uint32_t bytes = PixelMap_PrepareToReadRaster(rasterInner, box, from, to, P<uint32_t>(a.words[3]),
                                                P<ReadRasterFunction>(a.words[4]), state);
  if (bytes == 0) return 0;
  PixelBox b;
  MapBoxToRaster(rasterInner, box, &b);
  // When both boxes are given, the start row shifts by as many rows as `to` begins below `from`,
  // and the mirroring counts from the shifted row.
  if (from != nullptr && to != nullptr) b.top = int16_t(b.top + to->top - from->top);
  PixelMapRecord f = MapFields(rasterInner);
  // With bounds 0 to 18 and b.top 2 the mirrored row is 0 + 18 - 1 - 2 = 15, so the read address
  // moves 13 rows on. With b.top 15 the row is 2, and the unsigned addition wraps to move it 13
  // rows back.
  int32_t mirrored = f.portBounds.top + f.portBounds.bottom - 1 - b.top;
  state->read += uint32_t((mirrored - b.top) * int32_t(f.portRow));
  // The step between rows becomes negative; kept in an unsigned word, it still walks upwards
  // because the addition wraps.
  state->bump = uint32_t(-int32_t(f.portRow));
  return bytes;
}
ArgumentWord BeginRasterCanvas(ArgumentWord, A a, uint32_t) {
  PixelMap_BeginReadRaster(rasterInner, P<RasterState>(a.words[0]));
  return 0;
}
ArgumentWord EndRasterCanvas(ArgumentWord, A a, uint32_t) {
  PixelMap_EndReadRaster(rasterInner, P<RasterState>(a.words[0]));
  return 0;
}

// Whether the centre of raster pixel (c, r) is inside the path, with the
// scan conversion's origin, resolution and raster offset.
// Inside by parity: the non-horizontal edges that span the centre's row
// (top inclusive, bottom exclusive) and lie right of it.
bool CentreInside(RAMReference path, Dot origin, PixelDot resolution, PixelDot offset, int32_t c, int32_t r) {
  // The pixel's centre in the path's units: with resolution 256, origin 0 and offset 0, column 3
  // gives 3 * 256 + 128 = 896. The 64 bits leave room for the products taken below.
  int64_t x = int64_t(c - offset.h) * resolution.h + origin.h + resolution.h / 2;
  int64_t y = int64_t(r - offset.v) * resolution.v + origin.v + resolution.v / 2;
  // A path without extra data is judged by its bounds alone, half open like the edges, so two
  // boxes that share a side never both claim a centre.
  if (Object_ExtraSize(path) == 0) {
    Box b = PathBoundsOf(path);
    return x >= b.left && x < b.right && y >= b.top && y < b.bottom;
  }
  bool inside = false;
  for (PathEdge e(Object_PeekExtra(path)); e.Type() != 0; e = e.Next()) {
    PathSegment s = e.Segment();
    // Each edge is turned to run downwards. The comparison below multiplies by bottom.v - top.v,
    // and a negative factor would reverse its outcome.
    Dot top = s.l.v <= s.g.v ? s.l : s.g, bottom = s.l.v <= s.g.v ? s.g : s.l;
    if (top.v == bottom.v || y < top.v || y >= bottom.v) continue;
    // x < the edge's column at y, in exact arithmetic.
    if ((x - top.h) * (bottom.v - top.v) < int64_t(bottom.h - top.h) * (y - top.v)) inside = !inside;
  }
  return inside;
}

ArgumentWord ScanConvertByCentres(ArgumentWord self, A a, uint32_t) {
  RAMReference path = Ref(self);
  Dot origin = *P<const Dot>(a.words[0]);
  PixelDot resolution = PixelDotOfWord(W(a.words[1]));
  PixelDot offset = PixelDotOfWord(W(a.words[2]));
  PixelBox clip = *P<const PixelBox>(a.words[3]);
  auto blit = reinterpret_cast<ScanBlitProcedure>(a.words[4]);
  auto lock = reinterpret_cast<ScanLockProcedure>(a.words[5]);
  auto unlock = reinterpret_cast<ScanLockProcedure>(a.words[6]);
  void* context = reinterpret_cast<void*>(a.words[7]);
  ++scanConversions.calls;
  // Lists the columns where the row passes into or out of the path, as pairs of start and
  // exclusive end. Centres inside at columns 2 to 4 of a clip from 0 to 10 give {2, 5}.
  auto runsOf = [&](int32_t r) {
    std::vector<int16_t> runs;
    bool inside = false;
    for (int32_t c = clip.left; c < clip.right; ++c) {
      bool now = CentreInside(path, origin, resolution, offset, c, r);
      if (now != inside) runs.push_back(int16_t(c));
      inside = now;
    }
    // A run still open at the clip's right edge is closed there, which keeps the list even for the
    // division by 2 at the blit.
    if (inside) runs.push_back(clip.right);
    return runs;
  };
  lock(context);
  for (int32_t r = clip.top; r < clip.bottom;) {
    std::vector<int16_t> runs = runsOf(r);
    int32_t rows = 1;
    while (r + rows < clip.bottom && runsOf(r + rows) == runs) ++rows;
    // The allocation and the test's hook may move memory, so both happen between unlock and lock.
    // The blit itself runs locked again.
    unlock(context);
    Address list = runs.empty() ? Address() : NewLockedBuffer(uint32_t(2 * runs.size()));
    for (size_t i = 0; i < runs.size(); ++i) Board::Store16(list + uint32_t(2 * i), uint16_t(runs[i]));
    if (scanConversions.whileUnlocked) scanConversions.whileUnlocked();
    lock(context);
    ++scanConversions.bands;
    if (runs.empty()) ++scanConversions.emptyBands;
    if (rows > 1) ++scanConversions.multiRowBands;
    // Empty bands are handed on too, with a count of 0, so that the blit can step its rows past
    // them.
    blit(list, uint32_t(runs.size() / 2), uint32_t(rows), context);
    DestroyLockedBuffer(list);
    r += rows;
  }
  unlock(context);
  return 0;
}

// Solid greys: the level repeated across the word.
ArgumentWord SolidColorWell(ArgumentWord map, A a, uint32_t) {
  uint32_t colour = W(a.words[0]);
  auto* mode = P<uint32_t>(a.words[1]);
  auto* well = P<uint32_t>(a.words[2]);
  // A refusal returns 0 and leaves mode and well as they were. Otherwise one mode bit is cleared,
  // all four words of the well are filled alike, and the answer is 1.
  if ((*mode & kTransferDrawsNothing) != 0 || colour >> 24 != 0xFF) return 0;
  *mode &= ~0x20u;
  int16_t power = int16_t(MapFields(Ref(map)).portPower);
  uint32_t word = MatchColorCode(colour, power);
  for (int i = 0; i < 4; ++i) well[i] = word;
  return 1;
}

// Each code stands in two places, the registration of its function and the entry of the operation
// it serves. The two must agree for the operation to reach the function.
constexpr CodeWord kScanConvertCode = SystemCode(5150);
constexpr CodeWord kPrepareCode = SystemCode(5151);
constexpr CodeWord kBeginCode = SystemCode(5152);
constexpr CodeWord kEndCode = SystemCode(5153);
constexpr GraphicsRoutine kWellIntrinsic[] = {{kFillColorWellIntrinsic.Value(), SystemCode(5154), &SolidColorWell}};

MethodEntry RoutineEntry(uint32_t number, CodeWord code) { return SystemMethod{number, kNativeMethodKind, code}.Entry(); }

}  // namespace

BlitWorld::BlitWorld(uint32_t heapSize) : PixelWorld(heapSize) {
  NativeCodeTable::RegisterSystemRoutine(kScanConvertCode, &ScanConvertByCentres);
  NativeCodeTable::RegisterSystemRoutine(kPrepareCode, &PrepareRasterCanvas);
  NativeCodeTable::RegisterSystemRoutine(kBeginCode, &BeginRasterCanvas);
  NativeCodeTable::RegisterSystemRoutine(kEndCode, &EndRasterCanvas);
  RegisterGraphicsRoutines(kWellIntrinsic);
  EnterGraphicsIntrinsics(IntrinsicList(), kWellIntrinsic);
  std::vector<MethodEntry> pathOperations = EntriesOf(PathClassOperations());
  pathOperations.push_back(RoutineEntry(kScanConvertOperation.Value(), kScanConvertCode));
  // The scan conversion was appended at the end; sorting puts it where its number belongs, so the
  // class is defined from an ascending list.
  std::sort(pathOperations.begin(), pathOperations.end(),
            [](const MethodEntry& x, const MethodEntry& y) { return x.Number() < y.Number(); });
  world.classes.DefineClass(kPathClass, {.precedence = {790, 1}, .operations = pathOperations});
  std::vector<MethodEntry> canvasOperations = {RoutineEntry(kBeginReadRasterOperation.Value(), kBeginCode),
                                                RoutineEntry(kEndReadRasterOperation.Value(), kEndCode),
                                                RoutineEntry(kPrepareToReadRasterOperation.Value(), kPrepareCode)};
  world.classes.DefineClass(kRasterCanvasClass,
                            {.precedence = {kCanvasClass.Value(), 1}, .operations = canvasOperations});
  world.SetFixedWords(kRasterCanvasClass, 0);
  // Starts every world with zero counts and no hook.
  scanConversions = {};
}

BlitWorld::~BlitWorld() {
  // A hook may refer to a test's local variables, and the inner map is an object of this world, so
  // neither is kept beyond it.
  scanConversions = {};
  rasterInner = RAMReference();
}

ScanConversionRecord& BlitWorld::ScanConversions() { return scanConversions; }

RAMReference BlitWorld::NewRasterCanvas(RAMReference inner) {
  // A later call redirects the canvases made earlier too, so finish with one raster canvas before
  // making the next over another map.
  rasterInner = inner;
  return Object_NewNear(kRasterCanvasClass, transientCluster, 0);
}

namespace {

Address RowAddress(RAMReference map, int32_t y) {
  PixelMapRecord f = MapFields(map);
  // Rows count from portBounds.top, and portRow is the byte step between them. Nothing checks y
  // here; callers keep it inside the raster.
  return PixelWorld::PixelsOf(map) + uint32_t((y - f.portBounds.top) * int32_t(f.portRow));
}

}  // namespace

uint32_t BlitWorld::PixelAt(RAMReference map, int32_t x, int32_t y) {
  PixelMapRecord f = MapFields(map);
  // Pixels are packed from the high end of 32-bit words. For 2-bit pixels (power 1) column 17
  // starts at bit 34: word 1, bit 2, so the word is shifted right by 32 - 2 - 2 = 28 and masked
  // with 3.
  uint32_t n = 1u << f.portPower, bit = uint32_t(x) << f.portPower;
  uint32_t word = Board::Load32(RowAddress(map, y) + (bit >> 5) * 4);
  // 32-bit pixels need their own mask, because shifting 1u by 32 is undefined.
  return (word >> (32 - (bit & 31) - n)) & (n == 32 ? 0xFFFFFFFFu : (1u << n) - 1);
}

void BlitWorld::SetPixelAt(RAMReference map, int32_t x, int32_t y, uint32_t value) {
  PixelMapRecord f = MapFields(map);
  uint32_t n = 1u << f.portPower, bit = uint32_t(x) << f.portPower;
  Address at = RowAddress(map, y) + (bit >> 5) * 4;
  uint32_t mask = (n == 32 ? 0xFFFFFFFFu : (1u << n) - 1) << (32 - (bit & 31) - n);
  // The mask drops bits that do not fit the pixel: 7 written to a 2-bit pixel is stored as 3.
  // Randomize relies on this when it passes whole random words.
  uint32_t shifted = (value << (32 - (bit & 31) - n)) & mask;
  Board::Store32(at, (Board::Load32(at) & ~mask) | shifted);
}

uint32_t BlitWorld::CanvasPixelAt(RAMReference canvas, int32_t x, int32_t y) {
  if (Object_ClassNumberOfObject(canvas) != kRasterCanvasClass) return PixelAt(canvas, x, y);
  PixelBox b = MapFields(rasterInner).portBounds;
  // In a raster from 0 to 18, delivered row 0 is the inner map's row 17.
  return PixelAt(rasterInner, x, b.top + b.bottom - 1 - y);
}

PixelBox BlitWorld::RasterBounds(RAMReference canvas) {
  if (Object_ClassNumberOfObject(canvas) == kRasterCanvasClass) return MapFields(rasterInner).portBounds;
  return MapFields(canvas).portBounds;
}

int16_t BlitWorld::PowerOf(RAMReference canvas) {
  if (Object_ClassNumberOfObject(canvas) == kRasterCanvasClass) return int16_t(MapFields(rasterInner).portPower);
  return int16_t(MapFields(canvas).portPower);
}

std::vector<uint32_t> BlitWorld::Snapshot(RAMReference map) {
  PixelBox b = MapFields(map).portBounds;
  std::vector<uint32_t> pixels;
  // Expected finds its pixels by this same order: (y - top) * width + (x - left).
  for (int32_t y = b.top; y < b.bottom; ++y)
    for (int32_t x = b.left; x < b.right; ++x) pixels.push_back(PixelAt(map, x, y));
  return pixels;
}

void BlitWorld::Randomize(RAMReference map, uint32_t seed) {
  // The same seed and bounds give the same pixels, so a failing case can be repeated.
  std::mt19937 random(seed);
  PixelBox b = MapFields(map).portBounds;
  for (int32_t y = b.top; y < b.bottom; ++y)
    for (int32_t x = b.left; x < b.right; ++x) SetPixelAt(map, x, y, uint32_t(random()));
}

void BlitWorld::Copy(RAMReference dst, RAMReference clip, Box dstBox, RAMReference src, Box srcBox, uint32_t mode) {
  // The boxes are this function's own copies, so the addresses passed on stay good until the
  // operation returns.
  Ask(dst, kCopyPixelsOperation, clip.Value(), HostWord(&dstBox), src.Value(), HostWord(&srcBox), mode);
}
void BlitWorld::Mask(RAMReference dst, RAMReference clip, Box dstBox, RAMReference mask, Box maskBox,
                     RAMReference src, Box srcBox, uint32_t mode) {
  ObjectMethod(dst.Value(), kMaskPixelsOperation,
               Arguments(clip.Value(), HostWord(&dstBox), mask.Value(), HostWord(&maskBox), src.Value(),
                         HostWord(&srcBox), mode));
}
void BlitWorld::Fill(RAMReference dst, RAMReference clip, Box dstBox, RAMReference mask, Box maskBox,
                     uint32_t colour, uint32_t mode) {
  Ask(dst, kFillMaskOperation, clip.Value(), HostWord(&dstBox), mask.Value(), HostWord(&maskBox), colour, mode);
}
void BlitWorld::Match(RAMReference dst, RAMReference clip, Box dstBox, RAMReference src, Box srcBox, bool inverted,
                      uint32_t colour, uint32_t mode) {
  ObjectMethod(dst.Value(), kMatchPixelsOperation,
               Arguments(clip.Value(), HostWord(&dstBox), src.Value(), HostWord(&srcBox), uint32_t(inverted),
                         colour, mode));
}

namespace reference {

uint32_t GreyLevel(uint32_t colour, int16_t power) {
  uint32_t red = (colour >> 16) & 0xFF, green = (colour >> 8) & 0xFF, blue = colour & 0xFF;
  // The weights add up to 16, so full white makes 255 * 16 = 4080, a 12-bit number, and the shift
  // keeps its top bits: 4080 >> 10 = 3 at power 1. 0x404040 makes 1024, which is 1 at power 1 and
  // 0 at power 0. The shift holds for powers 0 to 3.
  return (5 * red + 9 * green + 2 * blue) >> (12 - (1u << power));
}

uint32_t Convert(uint32_t v, int16_t q, int16_t p) {
  if (q == p) return v;
  // Widening keeps the two ends of the scale: 1 becomes 3 or 15, and 2-bit levels become 0, 5, 10
  // and 15. Narrowing keeps the high bit, so 2 and 3 become 1. Supported turns other pairs away
  // before Expected gets here.
  if (q == 0 && p == 1) return v != 0 ? 3 : 0;
  if (q == 1 && p == 0) return v >> 1;
  if (q == 0 && p == 2) return v != 0 ? 15 : 0;
  if (q == 1 && p == 2) return 5 * v;
  return 0;
}

uint32_t Combine(uint32_t d, uint32_t s, uint32_t maskBits, uint32_t mode, int16_t p) {
  // The bits of one pixel: 3 at power 1, 15 at power 2. Power 5 is taken apart to avoid a shift by
  // 32.
  uint32_t all = p >= 5 ? 0xFFFFFFFFu : (1u << (1u << p)) - 1;
  uint32_t m = maskBits & all;
  uint32_t op = mode & 3;
  // Plain storing, 1-bit pixels and modes with bit 2 set work bit by bit, and a mask bit of 0
  // keeps the destination's bit. The other cases treat the pixel as a level from 0 to 3, so they
  // are meant for power 1 only.
  if (op == 0 || p == 0 || (mode & 4) != 0) {
    switch (op) {
      case 0: return ((s & m) | (d & ~m)) & all;
      case 1: return (d ^ (s & m)) & all;
      case 2: return (d | (s & m)) & all;
      default: return (d & (s | ~m)) & all;
    }
  }
  uint32_t v = s & m;
  switch (op) {
    // Swaps white with the source's level and leaves other levels alone: source 2 turns 0 into 2,
    // 2 into 0, and keeps 1 and 3. A masked-out source gives v = 0, which changes nothing.
    case 1: return d == 0 ? v : d == v ? 0 : d;
    case 2: return std::min<uint32_t>(d + v, 3);
    default: {
      // Lightening takes away the source's distance from 3. Source 2 gives w = 1, so level 3
      // becomes 2 and level 0 stays 0; a mask of 0 gives w = 0.
      uint32_t w = ~s & m & 3;
      return 3 - std::min<uint32_t>((3 - d) + w, 3);
    }
  }
}

namespace {

PixelBox SourceBox(RAMReference canvas, const Box& box) {
  PixelBox b;
  // A raster canvas has no map fields to convert with, so its inner map stands in.
  MapBoxToRaster(Object_ClassNumberOfObject(canvas) == kRasterCanvasClass ? rasterInner : canvas, &box, &b);
  return b;
}

bool Inside(const PixelBox& b, int32_t x, int32_t y) { return x >= b.left && x < b.right && y >= b.top && y < b.bottom; }

bool Supported(const BlitCall& call, int16_t p) {
  // Equal depths and 1 to 2 bits either way are accepted in both builds; widening to 4 bits only
  // in the simulator build.
  auto converts = [p](int16_t q) { return q == p || (q == 0 && p == 1) || (q == 1 && p == 0) || (kSimulatorBuild && p == 2 && q < 2); };
  int16_t qa = BlitWorld::PowerOf(call.a);
  switch (call.kind) {
    case Kind::copy: return converts(qa);
    case Kind::fill: return converts(qa);
    case Kind::mask: return converts(qa) && converts(BlitWorld::PowerOf(call.b));
    case Kind::match: return p == 0 && (qa <= 1 || (kSimulatorBuild && qa == 2));
  }
  return false;
}

}  // namespace

std::vector<uint32_t> Expected(const BlitCall& call) {
  // Each early return below hands this back unchanged: a transfer that cannot draw must leave
  // every pixel.
  std::vector<uint32_t> expected = BlitWorld::Snapshot(call.destination);
  PixelMapRecord f = MapFields(call.destination);
  int16_t p = int16_t(f.portPower);
  uint32_t mode = call.kind == Kind::match ? call.mode | 4 : call.mode;
  if ((mode & 24) != 0 || !Supported(call, p)) return expected;
  // The level arithmetic exists for 2-bit pixels, so above that depth modes 1 to 3 draw only with
  // bit 2 set.
  if ((mode & 3) != 0 && (mode & 4) == 0 && p > 1) return expected;
  if (call.kind == Kind::fill && call.colour >> 24 != 0xFF) return expected;
  Box clipped;
  // 0 means nothing is left to draw. A negative kind means the clip's box is not enough, and each
  // centre is tested against the path further down.
  int32_t clipKind = BoundsClip(call.destination, call.clip, &call.dstBox, &clipped);
  if (clipKind == 0) return expected;
  PixelBox d, full;
  MapBoxToRaster(call.destination, &clipped, &d);
  MapBoxToRaster(call.destination, &call.dstBox, &full);
  // Without a clip the limit is the whole raster; with one it is the clip's own bounds, taken
  // without the destination box.
  PixelBox clipRaster = f.portBounds;
  if (!call.clip.IsNil()) {
    Box clipBounds;
    BoundsClip(call.destination, call.clip, nullptr, &clipBounds);
    MapBoxToRaster(call.destination, &clipBounds, &clipRaster);
  }
  // What clipping cuts from the destination's left and top is cut from the source as well, while
  // its right and bottom stay. If d starts 2 columns right of full, a source from 0 to 8 becomes 2
  // to 8.
  auto carried = [&](const PixelBox& s) {
    return PixelBox{int16_t(s.left + d.left - full.left), int16_t(s.top + d.top - full.top), s.right, s.bottom};
  };
  PixelBox sa = carried(SourceBox(call.a, call.aBox));
  PixelBox sb = call.kind == Kind::mask ? carried(SourceBox(call.b, call.bBox)) : PixelBox{};
  // The size comes from the source, not from the destination box, so a larger source draws past
  // that box until the raster or the clip stops it.
  int32_t width = sa.right - sa.left, height = sa.bottom - sa.top;
  // A mask and its source must still agree in size after the cut, or nothing is drawn.
  if (call.kind == Kind::mask && (sb.right - sb.left != width || sb.bottom - sb.top != height)) return expected;
  int16_t qa = BlitWorld::PowerOf(call.a);
  int16_t qb = call.kind == Kind::mask ? BlitWorld::PowerOf(call.b) : 0;
  PixelBox ra = BlitWorld::RasterBounds(call.a);
  PixelBox rb = call.kind == Kind::mask ? BlitWorld::RasterBounds(call.b) : PixelBox{};
  int32_t rowWidth = f.portBounds.right - f.portBounds.left;
  PixelDot resolution{f.portResHRound, f.portResVRound};
  for (int32_t j = 0; j < height; ++j) {
    for (int32_t i = 0; i < width; ++i) {
      int32_t x = d.left + i, y = d.top + j;
      // Source pixels outside their own raster are skipped, so the destination keeps what it had
      // there.
      if (!Inside(f.portBounds, x, y) || !Inside(clipRaster, x, y) || !Inside(ra, sa.left + i, sa.top + j)) continue;
      if (clipKind < 0 && !CentreInside(call.clip, f.portOrigin, resolution, {f.portBounds.left, f.portBounds.top}, x, y))
        continue;
      uint32_t av = BlitWorld::CanvasPixelAt(call.a, sa.left + i, sa.top + j);
      uint32_t& out = expected[size_t((y - f.portBounds.top) * rowWidth + (x - f.portBounds.left))];
      switch (call.kind) {
        case Kind::copy: out = Combine(out, Convert(av, qa, p), 0xFFFFFFFFu, mode, p); break;
        case Kind::fill:
          // The colour's level is the source here, and canvas a gives the mask bits. A 1-bit mask
          // pixel widens to 3 and so covers both bits of a 2-bit pixel.
          out = Combine(out, GreyLevel(call.colour, p), Convert(av, qa, p), mode, p);
          break;
        case Kind::mask: {
          if (!Inside(rb, sb.left + i, sb.top + j)) continue;
          uint32_t bv = BlitWorld::CanvasPixelAt(call.b, sb.left + i, sb.top + j);
          out = Combine(out, Convert(bv, qb, p), Convert(av, qa, p), mode, p);
          break;
        }
        case Kind::match: {
          // Marks 1 for equal pixels when inverted, and for unequal ones when not. The colour is
          // compared at the source's depth, the result combined at 1 bit.
          bool equal = av == GreyLevel(call.colour, qa);
          out = Combine(out, call.inverted == equal ? 1 : 0, 1, mode, 0);
          break;
        }
      }
    }
  }
  return expected;
}

}  // namespace reference
