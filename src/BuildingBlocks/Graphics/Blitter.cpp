/*
 * Draws, fills, masks and colour-matches rectangles of pixels into a pixel map, reading from other
 * pixel maps or from canvases that fetch their rows through a procedure. An entry point builds a
 * Transfer, whose SetUp clips, sizes and word-aligns the boxes and must succeed before line
 * procedures are chosen and Run is called. Run hands a row procedure either one rectangular band
 * or the bands of the clip path's scan conversion, with storage locked around the drawing.
 * Everything a row needs, from positions and rotations to buffers and procedures, travels in one
 * BitBlitVars record, which the row procedures step forward as they draw. The closing tables
 * expose the entry points as system methods, intrinsics and named routines.
 */
#include "BuildingBlocks/Graphics/Blitter.h"

#include <algorithm>
#include <array>

#include "Boot/PlatformSpecification.h"
#include "BuildingBlocks/Graphics/ColorWell.h"
#include "BuildingBlocks/Graphics/DepthConversion.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/MaskRuns.h"
#include "BuildingBlocks/Graphics/PathScanConversion.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/Pixels.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "BuildingBlocks/Graphics/GraphicsCodeWords.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// Whether the scratch area is taken by a blit under way: a blit started
// from inside another one (a fetcher that draws) takes locked buffers.
TAVEL_SYSTEM_GLOBAL constinit bool gBlitScratchInUse;

namespace {

// The clip path's bands reach the row procedure with the blit's record.
struct ClipBands {
  BandFunction rows;
  void* vars;
  static void Band(Address inversions, uint32_t runCount, uint32_t rowCount, void* context) {
    auto* bands = static_cast<ClipBands*>(context);
    // The scan converter hands over 32-bit counts, while a BandFunction takes 16-bit ones, hence
    // the narrowing.
    bands->rows(inversions, uint16_t(runCount), uint16_t(rowCount), bands->vars);
  }
  // The scan converter passes back the ClipBands context, so the blit's record has to be unpacked
  // before it reaches LockAllPixels.
  static void Lock(void* context) { LockAllPixels(static_cast<ClipBands*>(context)->vars); }
  static void Unlock(void* context) { UnlockAllPixels(static_cast<ClipBands*>(context)->vars); }
};

// These count just the buffers allocated outside the scratch area. They agree again once every
// BlitBuffers that took one has been destroyed.
uint32_t lockedBuffersTaken = 0;
uint32_t lockedBuffersReturned = 0;

// Largest request served from the scratch area; a request for 257 bytes already gets a locked
// buffer of its own.
constexpr uint32_t kSmallBufferBytes = 256;

// The pieces of the scratch area: the inversion pair of an unclipped blit,
// the run program, the two conversion buffers and the two fetch buffers,
// each fetch buffer with one readable word before it (a source stepped
// back a word reads it, and the bits it gives are masked away).
enum class Piece : uint8_t { inversions, runs, bufferA, bufferB, fetchA, fetchB };
// The gaps set each piece's capacity. The inversions have 16 bytes, the runs and conversion
// buffers 256 each; bufferB ends at 0x310, so the word at 0x310 precedes fetchA at 0x314, and
// likewise 0x414 precedes fetchB at 0x418. Take does not know the smaller inversion size, so a
// request for that piece must stay within 16 bytes.
constexpr uint32_t kPieceOffsets[] = {0, 0x10, 0x110, 0x210, 0x314, 0x418};
// fetchB is the last piece, so checking its end covers the whole layout.
static_assert(0x418 + kSmallBufferBytes <= Board::kBlitScratchSize);

// Hands out the working buffers of one transfer and gives them back on destruction. The outermost
// transfer claims the scratch area through the global flag; one started while the flag is set
// allocates every piece.
class BlitBuffers {
 public:
  // scratch_ is initialised from the flag before the body sets it, so it records whether this
  // object is the owner, and only the owner clears the flag again.
  BlitBuffers() : scratch_(!gBlitScratchInUse) {
    if (scratch_) gBlitScratchInUse = true;
  }
  ~BlitBuffers() {
    for (uint32_t i = 0; i < count_; ++i) {
      DestroyLockedBuffer(locked_[i]);
      ++lockedBuffersReturned;
    }
    if (scratch_) gBlitScratchInUse = false;
  }
  // A copy would destroy the same locked buffers twice and clear the scratch flag twice.
  BlitBuffers(const BlitBuffers&) = delete;
  BlitBuffers& operator=(const BlitBuffers&) = delete;

  // `bytes` usable from the answer, `before` readable bytes before it.
  Address Take(Piece piece, uint32_t bytes, uint32_t before = 0) {
    // `before` needs no handling here, because the offsets already leave a word in front of each
    // fetch buffer.
    if (scratch_ && bytes <= kSmallBufferBytes) return Board::kBlitScratchAddress + kPieceOffsets[uint32_t(piece)];
    Address buffer = NewLockedBuffer(bytes + before);
    ++lockedBuffersTaken;
    // There are six slots for six pieces, with no bounds test, so a transfer must take each piece
    // at most once. The start of the allocation is stored, not the advanced address returned
    // below, because that is what has to be destroyed.
    locked_[count_++] = buffer;
    return buffer + before;
  }

 private:
  bool scratch_;
  std::array<Address, 6> locked_{};
  uint32_t count_ = 0;
};

// Unlocks on every way out while the storage is locked.
class LockGuard {
 public:
  explicit LockGuard(BitBlitVars& vars) : vars_(vars) {
    LockAllPixels(&vars_);
    locked_ = true;
  }
  ~LockGuard() {
    if (locked_) UnlockAllPixels(&vars_);
  }
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;
  // Unlocks before the scope ends and clears the flag, since a second UnlockAllPixels from the
  // destructor would fail its check that the destination is locked.
  void Release() {
    UnlockAllPixels(&vars_);
    locked_ = false;
  }

 private:
  BitBlitVars& vars_;
  bool locked_ = false;
};

// Saturates instead of wrapping: 40000 becomes 32767, so a far-off coordinate keeps its side of
// the raster.
int16_t Clamp16(int32_t v) { return int16_t(std::clamp<int32_t>(v, -32768, 32767)); }
bool Fits16(int32_t v) { return v >= -32768 && v <= 32767; }

// The power is the base-two logarithm of the bits in a pixel. At 8 bits it is 3, and 31 >> 3 gives
// 3, for four pixels in a 32-bit word.
uint32_t WordMask(int16_t power) { return uint32_t(31) >> power; }  // pixels a word, minus one

// One source as the set-up sees it.
struct SourceSetUp {
  // Points at vars.a or vars.b of the transfer that holds this record. The transfer cannot be
  // copied, because its BlitBuffers cannot, so the pointer stays good as long as the transfer
  // lives.
  BlitSource* fields = nullptr;
  RAMReference canvas;
  const Box* box = nullptr;
  // True for a canvas that is not a pixel map: its rows come from getProc, and its power and box
  // are unknown until PrepareRasterSource has run.
  bool fetched = false;
  int16_t power = 0;
  PixelBox raster;  // the source's own raster bounds (pixel maps)
  PixelBox sbox;    // S.box
};

// Names the entry point for the failure text; the drawing itself does not depend on it.
enum class Entry : uint8_t { copy, mask, fill, match };

const char* ScaleFailure(Entry entry) {
  switch (entry) {
    case Entry::copy: return "tried to scale in CopyPixels -- not implemented";
    case Entry::mask: return "tried to scale in MaskPixels -- not implemented";
    case Entry::fill: return "tried to scale in FillMask -- not implemented";
    case Entry::match: return "tried to scale in MatchPixels -- not implemented";
  }
  return "";
}

// The simulator build's reports of what the blitter does not draw.
void Report(const char* format, int a, int b = 0) {
  // Outside the simulator build this does nothing, so an unsupported request simply draws nothing.
  if constexpr (kSimulatorBuild) ReportComplaint(__FILE__, __LINE__, format, a, b);
}
void Report(const char* text) {
  if constexpr (kSimulatorBuild) ReportComplaint(__FILE__, __LINE__, "%s", text);
}

// One call of the blitter: the common set-up, then the entry point's
// choice of procedures, then the run.
class Transfer {
 public:
  Transfer(RAMReference self, RAMReference clip, const Box* destination, uint32_t mode, Entry entry)
      : self_(self), clip_(clip), destination_(destination), mode_(mode), entry_(entry) {}

  BitBlitVars vars;
  BlitBuffers buffers;
  uint32_t mode() const { return mode_; }
  // FillMask learns its final mode after SetUp, once the colour is resolved; the line procedures
  // chosen later read the new one.
  void SetMode(uint32_t mode) { mode_ = mode; }
  int16_t p() const { return vars.dstPower; }
  const PixelBox& D() const { return d_; }
  SourceSetUp& A() { return sources_[0]; }
  SourceSetUp& B() { return sources_[1]; }

  // Steps up to the size of the transfer and the alignment; false: nothing
  // to draw.
  bool SetUp(RAMReference a, const Box* aBox, RAMReference b, const Box* bBox, uint32_t rasterDepthA,
             uint32_t rasterDepthB) {
    if ((mode_ & kTransferDrawsNothing) != 0) return false;
    Box clipped;
    // The answer steers the rest: zero means nothing is visible, a negative value makes Run go
    // through the clip path's scan conversion, and any other value means the clipped box alone is
    // enough.
    clipKind_ = BoundsClip(self_, clip_, destination_, &clipped);
    if (clipKind_ == 0) return false;
    PixelMapRecord f = ReadPixelMapFields(self_);
    MapBoxToRaster(self_, &clipped, &d_);
    d_ = Intersect(d_, f.portBounds);
    if (d_.left >= d_.right || d_.top >= d_.bottom) return false;
    // What the clip allows a transfer larger than the destination box.
    limit_ = f.portBounds;
    // SizeTransfer takes its size from the source, which may reach past the destination box, so
    // the clip's own bounds are needed as a separate limit.
    if (!clip_.IsNil()) {
      Box clipBounds;
      BoundsClip(self_, clip_, nullptr, &clipBounds);
      MapBoxToRaster(self_, &clipBounds, &limit_);
    }
    // f_ stays unclipped. The distance from f_ to d_ on the left and top is how far each pixel-map
    // source's corner has to move.
    if (destination_ != nullptr) MapBoxToRaster(self_, destination_, &f_);
    else f_ = f.portBounds;
    vars.dstPixels = f.portPixels;
    vars.dstRow = int16_t(f.portRow);
    vars.dstPower = int16_t(f.portPower);
    dstBounds_ = f.portBounds;
    dstDepth_ = f.portDepth;
    origin_ = f.portOrigin;
    resolution_ = {f.portResHRound, f.portResVRound};
    offset_ = {f.portBounds.left, f.portBounds.top};

    // A nil second source marks a one-source transfer; the loops below and Run go by this count.
    sourceCount_ = b.IsNil() ? 1 : 2;
    sources_[0] = SourceSetUp();
    sources_[0].fields = &vars.a;
    sources_[0].canvas = a;
    sources_[0].box = aBox;
    sources_[1] = SourceSetUp();
    sources_[1].fields = &vars.b;
    sources_[1].canvas = b;
    sources_[1].box = bBox;
    // The pixel-map sources first, with the destination's clipping carried
    // over, then clipped to their own rasters; the others are prepared with
    // the destination box that is left.
    for (uint32_t i = 0; i < sourceCount_; ++i)
      if (!MapPixelMapSource(sources_[i])) return false;
    // Must come before the fetched sources are prepared, because they are told the final left and
    // top of the transfer.
    ClipToSourceRasters();
    if (d_.left >= d_.right || d_.top >= d_.bottom) return false;
    uint32_t depths[2] = {rasterDepthA, rasterDepthB};
    for (uint32_t i = 0; i < sourceCount_; ++i)
      if (sources_[i].fetched && !PrepareRasterSource(sources_[i], depths[i], i == 0 ? Piece::fetchA : Piece::fetchB))
        return false;
    // Alignment needs the final size, and AlignSource compares its left edge with the
    // destination's aligned one, so these three steps cannot change places.
    if (!SizeTransfer()) return false;
    AlignDestination();
    for (uint32_t i = 0; i < sourceCount_; ++i) AlignSource(sources_[i]);
    // Words in a destination row, less one. At 8 bits with an aligned right edge of 10, (10 - 1)
    // >> 2 is 2: three words, holding pixels 0 to 11.
    vars.modeDbra = uint16_t((d_.right - 1) >> (5 - p()));
    return true;
  }

  // The rotation of a source of the destination's depth.
  int16_t SameDepthRotation(const SourceSetUp& s) const { return int16_t(((s.sbox.left - d_.left) << p()) & 31); }

  // A source's conversion path: rotation and count by the depths, its
  // buffer, its procedure. False when the pair of depths has none.
  bool ConvertSource(SourceSetUp& s, ScaleFunction proc, Piece piece) {
    if (proc == nullptr) {
      Report("unsupported combination of pixel depths: source %d, destination %d", 1 << s.power, 1 << p());
      return false;
    }
    BlitSource& f = *s.fields;
    f.scaleProc = proc;
    // When the source is no deeper than the destination, the rotation is in source bits and the
    // count is in destination words. A 1-bit source at left 5 for an 8-bit destination at left 1
    // rotates by (5 - 1) << 0, or 4 bits.
    if (s.power <= p()) {
      f.scaleRot = int16_t(((s.sbox.left - d_.left) << s.power) & 31);
      f.scaleDbra = vars.modeDbra;
    } else {
      // For a deeper source the rotation is in destination bits and the count is in source words.
      // An 8-bit source spanning 2 to 10, going to a 1-bit destination at left 5, rotates by 3 and
      // reads (10 - 1) >> 2 plus one, three words.
      f.scaleRot = int16_t(((d_.left - s.sbox.left) << p()) & 31);
      f.scaleDbra = uint16_t((s.sbox.right - 1) >> (5 - s.power));
    }
    TakeConversionBuffer(s, piece);
    return true;
  }
  void TakeConversionBuffer(SourceSetUp& s, Piece piece) {
    BlitSource& f = *s.fields;
    // A row takes modeDbra + 1 words. The other three are one word in front of bufRead and two
    // behind the row.
    Address buffer = buffers.Take(piece, (uint32_t(vars.modeDbra) + 4) * 4);
    f.bufRead = buffer + 4;
    // With a deeper source and the destination further left in its word, the rotation wraps: lefts
    // of 1 and 3 at one bit give -2 & 31, or 30. The first converted word then belongs before the
    // row, so writing starts one word ahead of bufRead.
    f.bufWrite = s.power > p() && d_.left < s.sbox.left ? buffer : buffer + 4;
  }

  // Runs the row procedure over the transfer, in one band or by the clip
  // path's scan conversion.
  void Run(BandFunction rows) {
    // The run program is built afresh for each band in this one buffer, whose size follows from
    // the width of the row.
    vars.clipRuns = buffers.Take(Piece::runs, (uint32_t(vars.modeDbra) + 5) * 4);
    vars.a.pixelMap = A().canvas;
    // LockAllPixels and UnlockAllPixels skip the second source when this is nil.
    vars.b.pixelMap = sourceCount_ > 1 ? B().canvas : RAMReference();
    // Locking names the touched pixels in raster coordinates, so it gets the box from before the
    // alignment.
    vars.originalDstBox = originalDst_;
    if (clipKind_ < 0) {
      // Through the clip path's own operation, so that a path class of its
      // own scan-converts itself.
      ClipBands bands{rows, &vars};
      // This box is in aligned coordinates. AlignDestination moved offset_ by the same amount,
      // which keeps the path and the box in step. The box, the bands and vars are passed by
      // address and need to live only until the call returns.
      PixelBox clipBox = d_;
      ObjectMethod(clip_.Value(), kScanConvertOperation,
                   Arguments(HostWord(&origin_), PixelDotWord(resolution_), PixelDotWord(offset_), HostWord(&clipBox),
                             reinterpret_cast<uintptr_t>(&ClipBands::Band), reinterpret_cast<uintptr_t>(&ClipBands::Lock),
                             reinterpret_cast<uintptr_t>(&ClipBands::Unlock), HostWord(&bands)));
      return;
    }
    // A rectangle is one band with a single run: its left and right edges as two 16-bit values,
    // used for every row at once.
    Address inversions = buffers.Take(Piece::inversions, 4);
    Board::Store16(inversions, uint16_t(d_.left));
    Board::Store16(inversions + 2, uint16_t(d_.right));
    LockGuard lock(vars);
    rows(inversions, 1, uint16_t(d_.bottom - d_.top), &vars);
    lock.Release();
  }

 private:
  static PixelBox Intersect(const PixelBox& a, const PixelBox& b) {
    // Boxes that do not meet give left >= right or top >= bottom, which the caller has to test
    // for.
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
  }

  bool MapPixelMapSource(SourceSetUp& s) {
    // Fetched sources leave here untouched and are prepared later, when the destination's corner
    // is final.
    s.fetched = !Object_Implements(s.canvas, kPixelMapClass);
    if (s.fetched) return true;
    PixelMapRecord f = ReadPixelMapFields(s.canvas);
    if (f.portPixels.IsNil()) return false;
    // Without a source box the whole raster is the source. As an example of the corner moving
    // below, a destination box starting at 10 but clipped to 14 makes a source box that starts at
    // 0 start at 4, while its right edge stays put.
    PixelBox b = f.portBounds;
    if (s.box != nullptr) MapBoxToRaster(s.canvas, s.box, &b);
    // Clipping on the left and top moves the source's corner with the
    // destination's; on the right and bottom the size of the transfer is
    // bounded later, so that a source smaller than its destination box
    // keeps the pixels that are visible.
    s.sbox = {Clamp16(b.left + d_.left - f_.left), Clamp16(b.top + d_.top - f_.top), b.right, b.bottom};
    s.raster = f.portBounds;
    s.power = int16_t(f.portPower);
    BlitSource& fields = *s.fields;
    fields.state = {};
    fields.state.raster = f.portPixels;
    fields.state.bump = f.portRow;
    // A null getProc is the mark of a source read in place; locking and unlocking test it to tell
    // the two kinds apart.
    fields.getProc = nullptr;
    return true;
  }

  // Sources are never read outside their rasters: where a source box
  // starts above or left of its raster, the transfer starts that much later
  // on every side, so that the pixels still correspond.
  void ClipToSourceRasters() {
    // Both start at zero, so the transfer can only shrink. If a source starts at -3 in a raster
    // that starts at 0, dl is 3: a destination left of 10 becomes 13 and the source starts at 0.
    int32_t dl = 0, dt = 0;
    for (uint32_t i = 0; i < sourceCount_; ++i) {
      const SourceSetUp& s = sources_[i];
      if (s.fetched) continue;
      dl = std::max(dl, s.raster.left - s.sbox.left);
      dt = std::max(dt, s.raster.top - s.sbox.top);
    }
    d_.left = Clamp16(d_.left + dl);
    d_.top = Clamp16(d_.top + dt);
    // A second loop, because both sources must move by the larger of the two shortfalls, which is
    // known only after the first loop has seen them all.
    for (uint32_t i = 0; i < sourceCount_; ++i) {
      SourceSetUp& s = sources_[i];
      if (s.fetched) continue;
      s.sbox.left = Clamp16(s.sbox.left + dl);
      s.sbox.top = Clamp16(s.sbox.top + dt);
    }
  }

  bool PrepareRasterSource(SourceSetUp& s, uint32_t depth, Piece piece) {
    BlitSource& f = *s.fields;
    f.state = {};
    f.getProc = nullptr;
    PixelBox to{d_.left, d_.top, f_.right, f_.bottom};  // the right and bottom as for pixel maps
    // The canvas itself prepares the reading. It answers the bytes its row buffer needs and fills
    // in the procedure and the state; the depth is passed by address and read again afterwards, so
    // the power follows whatever depth the canvas leaves there.
    uint32_t bytes = uint32_t(ObjectMethod(s.canvas.Value(), kPrepareToReadRasterOperation,
                                           Arguments(HostWord(s.box), HostWord(&f_), HostWord(&to), HostWord(&depth),
                                                     HostWord(&f.getProc), HostWord(&f.state))));
    if (bytes == 0 || f.getProc == nullptr) return false;
    // The extra word in front is for AlignSource, which may step getRead back by four bytes;
    // getWrite stays at the start of the buffer.
    Address buffer = buffers.Take(piece, bytes, 4);
    f.getWrite = f.getRead = buffer;
    s.power = DepthToPower(depth);
    s.sbox = f.state.box;
    return true;
  }

  // The source box decides the size; then the transfer stays inside the
  // destination's raster and inside every source pixel map's raster.
  bool SizeTransfer() {
    // The first source alone sets the size; a second one has to match it exactly, or the transfer
    // is refused as scaling.
    const PixelBox& a = A().sbox;
    int32_t width = a.right - a.left, height = a.bottom - a.top;
    if (width <= 0 || height <= 0) return false;
    // Added in 32 bits so that a sum beyond the 16-bit coordinates is noticed and refused, not
    // wrapped.
    int32_t right = d_.left + width, bottom = d_.top + height;
    bool fits = Fits16(right) && Fits16(bottom);
    if (fits && sourceCount_ > 1) {
      const PixelBox& b = B().sbox;
      fits = b.right - b.left == width && b.bottom - b.top == height;
    }
    if (!fits) {
      Report(ScaleFailure(entry_));
      return false;
    }
    right = std::min<int32_t>({right, dstBounds_.right, limit_.right});
    bottom = std::min<int32_t>({bottom, dstBounds_.bottom, limit_.bottom});
    for (uint32_t i = 0; i < sourceCount_; ++i) {
      const SourceSetUp& s = sources_[i];
      if (s.fetched) continue;
      // With a raster ending at 20 and a source starting at 5, at most 15 columns can be drawn.
      // Fetched sources have no raster to test here.
      right = std::min<int32_t>(right, d_.left + (s.raster.right - s.sbox.left));
      bottom = std::min<int32_t>(bottom, d_.top + (s.raster.bottom - s.sbox.top));
    }
    if (right <= d_.left || bottom <= d_.top) return false;
    // The narrowing loses nothing: the value lies above d_.left and no higher than the raster's
    // right edge, both 16-bit.
    d_.right = int16_t(right);
    d_.bottom = int16_t(bottom);
    // The pixel-map boxes shrink to the final size, and each is saved before alignment because
    // locking names the pixels read by it.
    for (uint32_t i = 0; i < sourceCount_; ++i) {
      SourceSetUp& s = sources_[i];
      if (s.fetched) continue;
      s.sbox.right = int16_t(s.sbox.left + (d_.right - d_.left));
      s.sbox.bottom = int16_t(s.sbox.top + (d_.bottom - d_.top));
      s.fields->originalBox = s.sbox;
    }
    originalDst_ = d_;
    return true;
  }

  // Moves whole words out of the coordinates and into the write offset, so that the left edge
  // falls within the first word. At 8 bits, left 13 and right 20 become 1 and 8, with 12 bytes
  // added to dstWrite. That is an offset from the start of the pixels until LockAllPixels adds the
  // base.
  void AlignDestination() {
    int32_t s = d_.left & ~int32_t(WordMask(p()));
    d_.left = int16_t(d_.left - s);
    d_.right = int16_t(d_.right - s);
    offset_.h = int16_t(offset_.h - s);
    vars.dstWrite = uint32_t(int32_t(d_.top) * vars.dstRow + ((s << p()) >> 3));
  }

  void AlignSource(SourceSetUp& s) {
    BlitSource& f = *s.fields;
    int32_t t = s.sbox.left & ~int32_t(WordMask(s.power));
    s.sbox.left = int16_t(s.sbox.left - t);
    s.sbox.right = int16_t(s.sbox.right - t);
    // A source further left in its word than the destination needs bits from the word before. At 1
    // bit, a source at 2 and a destination at 5 rotate by (2 - 5) & 31, or 29, and reading starts
    // four bytes earlier.
    int32_t back = s.power <= p() && s.sbox.left < d_.left ? 4 : 0;
    if (s.fetched) {
      // Only the reading address moves; the fetch procedure still writes from the start of its
      // buffer.
      f.getRead = f.getRead + uint32_t(((t << s.power) >> 3) - back);
    } else {
      // Like dstWrite, this is an offset until the storage is locked.
      f.state.read = uint32_t(int32_t(s.sbox.top) * int32_t(f.state.bump) + ((t << s.power) >> 3) - back);
    }
  }

  RAMReference self_;
  RAMReference clip_;
  const Box* destination_;
  uint32_t mode_;
  Entry entry_;
  int32_t clipKind_ = 0;
  // d_ is the area drawn, in aligned coordinates once SetUp is done, and originalDst_ is the same
  // area before alignment. f_ is the unclipped destination box, dstBounds_ the raster and limit_
  // the bounds of the clip.
  PixelBox d_, f_, originalDst_, dstBounds_, limit_;
  uint32_t dstDepth_ = 0;
  Dot origin_;
  PixelDot resolution_, offset_;
  std::array<SourceSetUp, 2> sources_;
  uint32_t sourceCount_ = 1;
};

// A row's address of one source: fetched into its fetch buffer, or read in
// place; converted into its buffer when it takes the conversion path.
template <bool fetched, bool scaled>
Address SourceRow(BitBlitVars* vars, BlitSource& s) {
  Address row;
  if constexpr (fetched) {
    // Writing and reading use different addresses, because getRead carries the alignment of the
    // source.
    s.getProc(&s.state, s.getWrite);
    row = s.getRead;
  } else {
    row = Address(s.state.read);
  }
  if constexpr (scaled) {
    // The converted row is read from bufRead even when writing began a word earlier.
    s.scaleProc(vars, row, s.bufWrite, s.scaleRot, s.scaleDbra);
    row = s.bufRead;
  }
  return row;
}

template <bool fetched>
void AdvanceSource(BlitSource& s, uint32_t rows) {
  // A fetched source has no address to add to; its position is in the state, so the procedure runs
  // once for every skipped row, with an empty address in place of the buffer.
  if constexpr (fetched) {
    for (uint32_t i = 0; i < rows; ++i) s.getProc(&s.state, Address());
  } else {
    s.state.read += rows * s.state.bump;
  }
}

template <bool fetched>
void AdvanceRow(BlitSource& s) {
  // A fetched source is not stepped here, as its position is left to the getProc call that
  // SourceRow makes for each row.
  if constexpr (!fetched) s.state.read += s.state.bump;
}

void CheckBand(const BitBlitVars& vars, bool directA, bool directB) {
  // Works on locked addresses and merely reports; the band is drawn either way. Fetched sources
  // are left out because they do not read through state.read.
  if constexpr (kSimulatorBuild) {
    auto misaligned = [](uint32_t v) { return (v & 3) != 0; };
    if ((directA && misaligned(vars.a.state.read)) || (directB && misaligned(vars.b.state.read)))
      Report("source pointer not on 4-byte boundary");
    if (misaligned(vars.dstWrite)) Report("destination pointer not on 4-byte boundary");
    if ((directA && misaligned(vars.a.state.bump)) || (directB && misaligned(vars.b.state.bump)))
      Report("source adjust not a 4-byte multiple");
    if (misaligned(uint32_t(vars.dstRow))) Report("destination adjust not a 4-byte multiple");
  }
}

enum class Rows : uint8_t { blit, mask, fill };

// An aligned copy whose band is one unmasked segment: each row is the one
// word copy CopyBlit would make, without walking the program again.
bool CopySolidRows(BitBlitVars* vars, uint16_t rowCount) {
  uint32_t skip = 0, words = 0;
  // A refusal comes before anything in vars has changed, so the caller can go on with its general
  // loop.
  if (!IsSingleSolidSegment(vars->clipRuns, skip, words)) return false;
  for (uint32_t row = 0; row < rowCount; ++row) {
    Board::CopyWords(Address(vars->a.state.read) + skip, Address(vars->dstWrite) + skip, words);
    AdvanceRow<false>(vars->a);
    // The 16-bit row step is sign-extended first, so a negative one would step backwards through
    // the unsigned addition.
    vars->dstWrite += uint32_t(int32_t(vars->dstRow));
    vars->blitVert = int16_t(vars->blitVert + 1);
  }
  return true;
}

// Every row procedure: a band without runs only advances; otherwise the
// band's run program, then each row's sources, line procedure and steps.
template <Rows kind, bool getA, bool scaleA, bool getB = false, bool scaleB = false>
void RowProcedure(Address inversions, uint16_t runCount, uint16_t rowCount, void* context) {
  auto* vars = static_cast<BitBlitVars*>(context);
  constexpr bool hasB = kind == Rows::mask;
  if (runCount == 0) {
    AdvanceSource<getA>(vars->a, rowCount);
    if constexpr (hasB) AdvanceSource<getB>(vars->b, rowCount);
    vars->dstWrite += uint32_t(int32_t(rowCount) * vars->dstRow);
    // Skipped rows count too, or the fill pattern, which is picked by blitVert, would slip after a
    // gap in the clip.
    vars->blitVert = int16_t(vars->blitVert + rowCount);
    return;
  }
  CheckBand(*vars, !getA, hasB && !getB);
  // One program serves every row of the band, since all of them share the same inversions.
  BuildMaskRuns(inversions, runCount, vars->clipRuns, vars->dstPower);
  // The shortcut needs a source read in place without conversion, and CopyBlit itself as the line
  // procedure, because it replaces exactly that procedure's work.
  if constexpr (kind == Rows::blit && !getA && !scaleA) {
    if (vars->blitProc == &CopyBlit && CopySolidRows(vars, rowCount)) return;
  }
  for (uint32_t row = 0; row < rowCount; ++row) {
    Address a = SourceRow<getA, scaleA>(vars, vars->a);
    Address destination(vars->dstWrite);
    if constexpr (kind == Rows::blit) {
      vars->blitProc(vars, a, destination);
    } else if constexpr (kind == Rows::mask) {
      Address b = SourceRow<getB, scaleB>(vars, vars->b);
      // Source A is the mask and B the picture, and the line procedure takes the picture first.
      vars->maskProc(vars, b, a, destination);
      AdvanceRow<getB>(vars->b);
    } else {
      // The well holds four rows that repeat down the raster: row 6 uses 6 & 3, entry 2.
      vars->fillProc(vars, vars->well[vars->blitVert & 3], a, destination);
    }
    AdvanceRow<getA>(vars->a);
    vars->dstWrite += uint32_t(int32_t(vars->dstRow));
    vars->blitVert = int16_t(vars->blitVert + 1);
  }
}

// Turns the two run-time answers into one of the ready-made instantiations, so the row loop itself
// does not test them.
BandFunction BlitRows(bool fetched, bool scaled) {
  if (fetched) return scaled ? GetScaleBlit : GetBlit;
  return scaled ? ScaleBlit : BlitLoop;
}
BandFunction FillRows(bool fetched, bool scaled) {
  if (fetched) return scaled ? GetScaleFill : GetFill;
  return scaled ? ScaleFill : FillLoop;
}
// There is no flag for converting A, because MaskPixels puts the mask through the conversion path
// at every depth.
BandFunction MaskRows(bool fetchedA, bool fetchedB, bool scaledB) {
  if (scaledB) {
    if (fetchedA) return fetchedB ? GetABScaleABMask : GetAScaleABMask;
    return fetchedB ? GetBScaleABMask : ScaleABMask;
  }
  if (fetchedA) return fetchedB ? GetABScaleAMask : GetAScaleAMask;
  return fetchedB ? GetBScaleAMask : ScaleAMask;
}

bool HasLine(const Transfer& t, bool has) {
  if (!has) Report("unsupported destination depth %d", 1 << t.p());
  return has;
}

// A source of the destination's depth and the choice between direct,
// shifted and converted reading (a grey operation takes an aligned copy of
// a rotated source). Answers whether it is converted; rotation in *shift.
enum class Reading : uint8_t { direct, shifted, converted };
Reading ChooseReading(Transfer& t, SourceSetUp& s, Piece piece) {
  // At 8 bits, a source at 1 and a destination at 3 give (1 - 3) << 3 = -16, which is 16 modulo
  // 32. Zero means both sit alike in their words and no shifting is needed.
  int16_t r = t.SameDepthRotation(s);
  if (r == 0) return Reading::direct;
  // The shifting line procedures are used for bitwise modes, for modes whose operation bits are
  // all zero, and for 1-bit destinations. Other modes go on to the ScaleNull copy below.
  if ((t.mode() & kTransferBitwise) != 0 || (t.mode() & kTransferOperationMask) == 0 || t.p() == 0) {
    t.vars.modeRot = r;
    return Reading::shifted;
  }
  s.fields->scaleProc = ScaleNull;
  s.fields->scaleRot = r;
  s.fields->scaleDbra = t.vars.modeDbra;
  t.TakeConversionBuffer(s, piece);
  return Reading::converted;
}

// CopyPixels and FillMask differ only in their procedures.
template <bool fill>
void RunSingleSource(Transfer& t) {
  SourceSetUp& a = t.A();
  // The aligned procedure has to exist even if the shifted one is used in the end, so an
  // unsupported depth is refused before any buffer is taken for conversion.
  bool hasAligned = fill ? ChooseFillLine(t.mode(), t.p()) != nullptr : ChooseBlitLine(t.mode(), t.p()) != nullptr;
  if (!HasLine(t, hasAligned)) return;
  Reading reading = Reading::converted;
  if (a.power == t.p()) {
    reading = ChooseReading(t, a, Piece::bufferA);
  } else if (!t.ConvertSource(a, ChooseScaleProc(a.power, t.p()), Piece::bufferA)) {
    return;
  }
  if constexpr (fill) {
    t.vars.fillProc = reading == Reading::shifted ? ChooseShiftFillLine(t.mode()) : ChooseFillLine(t.mode(), t.p());
    // The pattern row follows the destination's own row number, so fills at different heights line
    // up with each other. It must be set before Run, as the row procedure only counts on from it.
    t.vars.blitVert = t.D().top;
    t.Run(FillRows(a.fetched, reading == Reading::converted));
  } else {
    t.vars.blitProc = reading == Reading::shifted ? ChooseShiftBlitLine(t.mode()) : ChooseBlitLine(t.mode(), t.p());
    t.Run(BlitRows(a.fetched, reading == Reading::converted));
  }
}

}  // namespace

// These give the template's instantiations plain names of the BandFunction type. The flags are, in
// order, A fetched, A converted, B fetched, B converted.
void BlitLoop(Address i, uint16_t r, uint16_t n, void* c) { RowProcedure<Rows::blit, false, false>(i, r, n, c); }
void ScaleBlit(Address i, uint16_t r, uint16_t n, void* c) { RowProcedure<Rows::blit, false, true>(i, r, n, c); }
void GetBlit(Address i, uint16_t r, uint16_t n, void* c) { RowProcedure<Rows::blit, true, false>(i, r, n, c); }
void GetScaleBlit(Address i, uint16_t r, uint16_t n, void* c) { RowProcedure<Rows::blit, true, true>(i, r, n, c); }
void ScaleAMask(Address i, uint16_t r, uint16_t n, void* c) {
  RowProcedure<Rows::mask, false, true, false, false>(i, r, n, c);
}
void ScaleABMask(Address i, uint16_t r, uint16_t n, void* c) {
  RowProcedure<Rows::mask, false, true, false, true>(i, r, n, c);
}
void GetAScaleAMask(Address i, uint16_t r, uint16_t n, void* c) {
  RowProcedure<Rows::mask, true, true, false, false>(i, r, n, c);
}
void GetBScaleAMask(Address i, uint16_t r, uint16_t n, void* c) {
  RowProcedure<Rows::mask, false, true, true, false>(i, r, n, c);
}
void GetABScaleAMask(Address i, uint16_t r, uint16_t n, void* c) {
  RowProcedure<Rows::mask, true, true, true, false>(i, r, n, c);
}
void GetAScaleABMask(Address i, uint16_t r, uint16_t n, void* c) {
  RowProcedure<Rows::mask, true, true, false, true>(i, r, n, c);
}
void GetBScaleABMask(Address i, uint16_t r, uint16_t n, void* c) {
  RowProcedure<Rows::mask, false, true, true, true>(i, r, n, c);
}
void GetABScaleABMask(Address i, uint16_t r, uint16_t n, void* c) {
  RowProcedure<Rows::mask, true, true, true, true>(i, r, n, c);
}
void FillLoop(Address i, uint16_t r, uint16_t n, void* c) { RowProcedure<Rows::fill, false, false>(i, r, n, c); }
void ScaleFill(Address i, uint16_t r, uint16_t n, void* c) { RowProcedure<Rows::fill, false, true>(i, r, n, c); }
void GetFill(Address i, uint16_t r, uint16_t n, void* c) { RowProcedure<Rows::fill, true, false>(i, r, n, c); }
void GetScaleFill(Address i, uint16_t r, uint16_t n, void* c) { RowProcedure<Rows::fill, true, true>(i, r, n, c); }

// Turns the offsets in vars into addresses. It is called by LockGuard for a rectangle and through
// ClipBands for a clip path, and each call must be undone by UnlockAllPixels before the next.
void LockAllPixels(void* context) {
  auto& v = *static_cast<BitBlitVars*>(context);
  // Non-zero bases would mean the storage is already locked, and the base would be added to the
  // positions twice.
  TAVEL_CHECK(v.dstWriteBase == 0);
  TAVEL_CHECK(v.a.readBase == 0);
  TAVEL_CHECK(v.b.readBase == 0);
  PixelHandle dst = ModifyPixelsOf(v.dstPixels, &v.originalDstBox);
  v.dstPixelsBuffer = dst.buffer;
  v.dstPixelsOffset = dst.offset;
  // Handles are obtained and fetched sources begun for all parties first; base addresses are taken
  // only after that.
  auto open = [](BlitSource& s) {
    if (s.getProc != nullptr) {
      ObjectMethod(s.pixelMap.Value(), kBeginReadRasterOperation, Arguments(HostWord(&s.state)));
      return;
    }
    PixelHandle h = ReadPixelsOf(s.state.raster, &s.originalBox);
    s.state.buffer = h.buffer;
    s.state.offset = h.offset;
  };
  open(v.a);
  if (!v.b.pixelMap.IsNil()) open(v.b);
  // From here on dstWrite is an address and no longer an offset.
  v.dstWriteBase = BeginModifyPixels(v.dstPixelsBuffer, v.dstPixelsOffset).Value();
  v.dstWrite += v.dstWriteBase;
  auto begin = [](BlitSource& s) {
    if (s.getProc != nullptr) return;
    s.readBase = BeginReadPixels(s.state.buffer, s.state.offset).Value();
    s.state.read += s.readBase;
  };
  begin(v.a);
  if (!v.b.pixelMap.IsNil()) begin(v.b);
}

// Undoes LockAllPixels in reverse order. Taking off the bases leaves offsets that include the rows
// already drawn, so a later lock goes on from the same row even if the storage has a new address.
void UnlockAllPixels(void* context) {
  auto& v = *static_cast<BitBlitVars*>(context);
  TAVEL_CHECK(v.dstWriteBase != 0);
  auto end = [](BlitSource& s) {
    if (s.getProc != nullptr) return;
    TAVEL_CHECK(s.readBase != 0);
    s.state.read -= s.readBase;
    EndReadPixels(s.state.buffer);
    // Back to zero, so that the check at the next lock passes.
    s.readBase = 0;
  };
  if (!v.b.pixelMap.IsNil()) end(v.b);
  end(v.a);
  v.dstWrite -= v.dstWriteBase;
  EndModifyPixels(v.dstPixelsBuffer);
  v.dstWriteBase = 0;
  // Fetched sources are ended last, after the storage read in place and the destination have been
  // let go.
  if (!v.b.pixelMap.IsNil() && v.b.getProc != nullptr)
    ObjectMethod(v.b.pixelMap.Value(), kEndReadRasterOperation, Arguments(HostWord(&v.b.state)));
  if (v.a.getProc != nullptr)
    ObjectMethod(v.a.pixelMap.Value(), kEndReadRasterOperation, Arguments(HostWord(&v.a.state)));
}

// A source that fetches its rows is asked for the destination's depth, which can spare the
// conversion.
void PixelMap_CopyPixels(RAMReference self, RAMReference clip, const Box* destination, RAMReference source,
                         const Box* sourceBox, uint32_t mode) {
  Transfer t(self, clip, destination, mode, Entry::copy);
  if (!t.SetUp(source, sourceBox, RAMReference(), nullptr, ReadPixelMapFields(self).portDepth, 0)) return;
  RunSingleSource<false>(t);
}

void PixelMap_FillMask(RAMReference self, RAMReference clip, const Box* destination, RAMReference mask,
                       const Box* maskBox, uint32_t colour, uint32_t mode) {
  Transfer t(self, clip, destination, mode, Entry::fill);
  if (!t.SetUp(mask, maskBox, RAMReference(), nullptr, ReadPixelMapFields(self).portDepth, 0)) return;
  // A copy, because the intrinsic gets its address and may replace the mode along with filling the
  // well.
  uint32_t fillMode = mode;
  // The colour is resolved only once SetUp has found something to draw. An answer of zero ends the
  // fill without drawing.
  if (Intrinsic(kFillColorWellIntrinsic, self.Value(), Arguments(colour, HostWord(&fillMode), HostWord(t.vars.well))) ==
      0)
    return;
  t.SetMode(fillMode);
  if ((fillMode & kTransferDrawsNothing) != 0) return;
  RunSingleSource<true>(t);
}

void PixelMap_MaskPixels(RAMReference self, RAMReference clip, const Box* destination, RAMReference mask,
                         const Box* maskBox, RAMReference source, const Box* sourceBox, uint32_t mode) {
  Transfer t(self, clip, destination, mode, Entry::mask);
  // The mask goes in first and so becomes source A, which also sets the size of the transfer.
  if (!t.SetUp(mask, maskBox, source, sourceBox, 0, ReadPixelMapFields(self).portDepth)) return;
  if (!HasLine(t, ChooseMaskLine(mode, t.p()) != nullptr)) return;
  SourceSetUp& a = t.A();
  SourceSetUp& b = t.B();
  // The mask is converted even when it already has the destination's depth, since the mask row
  // procedures always read A from its conversion buffer.
  if (!t.ConvertSource(a, ChooseScaleProc(a.power, t.p()), Piece::bufferA)) return;
  Reading reading = Reading::converted;
  if (b.power == t.p()) {
    reading = ChooseReading(t, b, Piece::bufferB);
  } else if (!t.ConvertSource(b, ChooseScaleProc(b.power, t.p()), Piece::bufferB)) {
    return;
  }
  t.vars.maskProc = reading == Reading::shifted ? ChooseShiftMaskLine(mode) : ChooseMaskLine(mode, t.p());
  t.Run(MaskRows(a.fetched, b.fetched, reading == Reading::converted));
}

void PixelMap_MatchPixels(RAMReference self, RAMReference clip, const Box* destination, RAMReference source,
                          const Box* sourceBox, bool inverted, uint32_t colour, uint32_t mode) {
  // The bitwise operations always, as at 1 bit.
  uint32_t bitwise = mode | kTransferBitwise;
  Transfer t(self, clip, destination, bitwise, Entry::match);
  // The result is one bit a pixel, so only a 1-bit destination will do; this is tested before
  // SetUp does any work.
  if (ReadPixelMapFields(self).portPower != 0) {
    if constexpr (kSimulatorBuild) ReportFailedCheck(__FILE__, __LINE__, "dstPower == 0");
    return;
  }
  if (!t.SetUp(source, sourceBox, RAMReference(), nullptr, ReadPixelMapFields(self).portDepth, 0)) return;
  SourceSetUp& a = t.A();
  BlitSource& f = t.vars.a;
  int16_t q = a.power;
  // 4-bit sources are matched in the simulator build alone; elsewhere they are turned down with
  // the other depths.
  bool matches4 = kSimulatorBuild && q == 2;
  if (q != 0 && q != 1 && !matches4) {
    Report("unsupported source depth %d", 1 << q);
    return;
  }
  t.vars.matchColor = MatchColorCode(colour, q);
  // Inverting flips every bit of the colour code. For 2-bit and 4-bit sources the choice of
  // procedure below changes with it.
  if (inverted) t.vars.matchColor = ~t.vars.matchColor;
  if (q == 0) {
    int16_t r = int16_t((a.sbox.left - t.D().left) & 31);
    // With a zero code the 1-bit source is copied as it stands, shifted if its rotation is not
    // zero, and no conversion buffer is needed.
    if (t.vars.matchColor == 0) {
      // The source already is the result.
      if (r != 0) t.vars.modeRot = r;
      t.vars.blitProc = r == 0 ? ChooseBlitLine(bitwise, 0) : ChooseShiftBlitLine(bitwise);
      t.Run(BlitRows(a.fetched, false));
      return;
    }
    f.scaleRot = r;
    f.scaleDbra = t.vars.modeDbra;
    f.scaleProc = Match1To1;
  } else {
    // Counts source words: a 2-bit source ending at 20 has (20 - 1) >> 4 = 1, so two words. The
    // rotation needs no scaling by depth, since a destination pixel is one bit.
    f.scaleDbra = uint16_t((a.sbox.right - 1) >> (5 - q));
    f.scaleRot = int16_t((t.D().left - a.sbox.left) & 31);
    if (q == 1) f.scaleProc = inverted ? Match2To1 : NotMatch2To1;
    else f.scaleProc = inverted ? Match4To1 : NotMatch4To1;
  }
  // Needs a.power and both left edges to be final, because it places the write address by them.
  t.TakeConversionBuffer(a, Piece::bufferA);
  t.vars.blitProc = ChooseBlitLine(bitwise, 0);
  t.Run(BlitRows(a.fetched, true));
}

uint32_t BlitterLockedBuffersTaken() { return lockedBuffersTaken; }
uint32_t BlitterLockedBuffersReturned() { return lockedBuffersReturned; }

namespace {

using namespace graphics_routines;
using SystemRoutineCode::BlitterCode;

// Each entry unpacks the argument words in the order its operation is called with and answers 0,
// as the drawing routines return nothing. The code numbers here must agree with those in
// kRoutineNames.
constexpr GraphicsRoutine kOperations[] = {
    {kCopyPixelsOperation.Value(), BlitterCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PixelMap_CopyPixels(Ref(s), Ref(a.words[0]), P<const Box>(a.words[1]), Ref(a.words[2]),
                           P<const Box>(a.words[3]), W(a.words[4]));
       return 0;
     }},
    {kMatchPixelsOperation.Value(), BlitterCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the flag word counts: 0x100 would read as not inverted.
       PixelMap_MatchPixels(Ref(s), Ref(a.words[0]), P<const Box>(a.words[1]), Ref(a.words[2]),
                            P<const Box>(a.words[3]), uint8_t(a.words[4]) != 0, W(a.words[5]), W(a.words[6]));
       return 0;
     }},
    {kFillMaskOperation.Value(), BlitterCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PixelMap_FillMask(Ref(s), Ref(a.words[0]), P<const Box>(a.words[1]), Ref(a.words[2]), P<const Box>(a.words[3]),
                         W(a.words[4]), W(a.words[5]));
       return 0;
     }},
    {kMaskPixelsOperation.Value(), BlitterCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PixelMap_MaskPixels(Ref(s), Ref(a.words[0]), P<const Box>(a.words[1]), Ref(a.words[2]),
                           P<const Box>(a.words[3]), Ref(a.words[4]), P<const Box>(a.words[5]), W(a.words[6]));
       return 0;
     }},
};

constexpr GraphicsRoutine kIntrinsics[] = {
    {kGet1To2BitBlitTableIntrinsic.Value(), BlitterCode(4),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return PixelMap_Get1To2BitBlitTable().Value(); }},
};

// Derived from kOperations, so a new operation needs to be added there alone to appear among the
// methods.
constexpr auto kOperationMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"PixelMap_CopyPixels", BlitterCode(0)},
    {"PixelMap_MatchPixels", BlitterCode(1)},
    {"PixelMap_FillMask", BlitterCode(2)},
    {"PixelMap_MaskPixels", BlitterCode(3)},
    {"PixelMap_Get1To2BitBlitTable", BlitterCode(4)},
};

}  // namespace

// The span refers to a table with static storage, so it stays valid for the whole run of the
// program.
std::span<const SystemMethod> BlitterOperations() { return kOperationMethods; }

// Registers the code behind both tables and the names for linking. The intrinsics are entered in
// their own table separately, by EnterBlitterIntrinsics.
void InstallBlitterRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}

void EnterBlitterIntrinsics(IntrinsicTable table) { EnterGraphicsIntrinsics(table, kIntrinsics); }
