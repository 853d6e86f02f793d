/*
 * Moves picture content between an image's tail and pixel rasters, in both directions.
 * LoadImageContent fills a raster from the tail, while Image_ChangeImage packs new pixels into the
 * tail and then lets MarkShape test the result through maps built from it. Image_ShrinkImage fills
 * the tail from the current canvas and, given a box, cuts that part out and passes it back through
 * Image_ChangeImage. Both directions share one layout, compact rows at the StoredRowBytes stride,
 * and the packed flag must agree with the tail. Code that replaces content flushes the image's
 * cached maps first.
 */
#include "BuildingBlocks/Graphics/ImageContent.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "BuildingBlocks/Graphics/Blitter.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/ImagePacking.h"
#include "BuildingBlocks/Graphics/ImagePixels.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/Pixels.h"
#include "BuildingBlocks/Graphics/ShrinkGray.h"
#include "Boot/PlatformSpecification.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Cache.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"
#include "Boot/DeviceIndependent/SetUpScreens.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Utilities/ByteCopying.h"

// Rows are rounded up to an even number of bytes: 17 pixels at depth 1 round to 32 bits, giving 4
// bytes. Depth 15 takes 2 bytes a pixel and depth 24 takes 4. Changing this changes how existing
// tails are read.
int32_t StoredRowBytes(int32_t width, uint32_t depth) {
  const int16_t w = int16_t(width);
  if (depth < 2) return int16_t((w + 15) & ~15) / 8;
  if (depth == 2) return int16_t((w + 7) & ~7) / 4;
  if (depth <= 4) return int16_t((w + 3) & ~3) / 2;
  if (depth <= 8) return int16_t((w + 1) & ~1);
  if (depth <= 15) return int16_t(2 * w);
  return int16_t(4 * w);
}

// The base-2 logarithm of the bits a pixel occupies in storage, so depth 15 gives 4 (16 bits) and
// depth 24 gives 5 (32 bits).
uint16_t StoredPower(uint32_t depth) {
  if (depth < 2) return 0;
  if (depth == 2) return 1;
  if (depth <= 4) return 2;
  if (depth <= 8) return 3;
  if (depth <= 15) return 4;
  return 5;
}

namespace {

void ReportTooSmall(RAMReference image) { ReportImage("%s is too small", image); }

void CopyMemory(Address from, Address to, uint32_t bytes) {
  if (bytes != 0) CopyBytesWithoutDispatching(from, to, bytes);
}

// Spreads rows unpacked at stride s to the raster's stride, last row first
// (a row may overlap its own new place), and clears the gaps between them.
void RealignUnpacked(Address start, uint32_t s, uint32_t row, int32_t height) {
  // Each row passes through this buffer because source and target can overlap. With s 4 and row 6,
  // row 1 moves from bytes 4-7 to 6-9, over its own end and the start of row 2's old place; that
  // is why row 2 must have moved already. Row 0 stays put.
  std::vector<uint8_t> bytes(s);
  for (int32_t k = height - 1; k >= 1; --k) {
    const Address from = start + uint32_t(k) * s, to = start + uint32_t(k) * row;
    for (uint32_t i = 0; i < s; ++i) bytes[i] = Board::Load8(from + i);
    for (uint32_t i = 0; i < s; ++i) Board::Store8(to + i, bytes[i]);
  }
  // Only after all rows have moved: a gap may lie where an unmoved row still was. Needs row to be
  // at least s, which LoadImageContent checks before it unpacks.
  for (int32_t k = 0; k < height; ++k) ZeroMem(start + uint32_t(k) * row + s, row - s);
}

// An opened raster: the address of its first byte and the buffer object that the matching
// EndReadPixels or EndModifyPixels call must be given.
struct OpenStorage {
  RAMReference buffer;
  Address at;
};

OpenStorage OpenForModifying(RAMReference storage) {
  const PixelHandle handle = ModifyPixelsOf(storage, nullptr);
  return {handle.buffer, BeginModifyPixels(handle.buffer, handle.offset)};
}

OpenStorage OpenForReading(RAMReference storage) {
  const PixelHandle handle = ReadPixelsOf(storage, nullptr);
  return {handle.buffer, BeginReadPixels(handle.buffer, handle.offset)};
}

}  // namespace

// Returns with the raster untouched when the image is empty, the map has no pixels, or the map's
// rows are too narrow for a stored row.
void LoadImageContent(RAMReference map, RAMReference image, const ImageRecord& r) {
  const int32_t width = r.imageSize.h, height = r.imageSize.v;
  if (width <= 0 || height <= 0) return;
  const uint32_t s = uint32_t(StoredRowBytes(width, r.depth));
  const PixelMapRecord f = ReadPixelMapFields(map);
  const uint32_t row = f.portRow;
  if (f.portPixels.IsNil() || row < s) return;
  const OpenStorage raster = OpenForModifying(f.portPixels);
  const Address tail = Object_BeginReadExtra(image);
  const uint32_t tailSize = Object_ExtraSize(image);
  if ((r.flags & ImageFields::kPacked) != 0) {
    Address from = tail, to = raster.at;
    // Depths 15 and 24 are unpacked in 16-bit words and the others in bytes, the same split
    // Image_ChangeImage makes when it packs.
    const bool words = r.depth >= 9;
    const int32_t count = int32_t(s * uint32_t(height));
    const bool whole = words ? UnpackWords(&from, &to, count, tail + tailSize)
                             : UnpackBytes(&from, &to, count, tail + tailSize);
    if (!whole) ReportTooSmall(image);
    // Unpacking writes the rows end to end at stride s, so a wider raster needs them spread
    // afterwards.
    if (row != s) RealignUnpacked(raster.at, s, row, height);
  } else {
    // A short tail yields whole rows only: 38 bytes at 4 bytes a row fill 9 rows of 10, and the
    // last keeps what the raster held.
    const uint32_t rows = std::min<uint32_t>(uint32_t(height), tailSize / s);
    if (rows < uint32_t(height)) ReportTooSmall(image);
    if (row == s) {
      CopyMemory(tail, raster.at, rows * s);
    } else {
      for (uint32_t k = 0; k < rows; ++k) CopyMemory(tail + k * s, raster.at + k * row, s);
    }
  }
  Object_EndReadExtra(image);
  EndModifyPixels(raster.buffer);
}

// ---- The image as pixel storage ---------------------------------------------

void Image_ReadPixels(RAMReference image, const PixelBox*, RAMReference* buffer, uint32_t* offset) {
  *buffer = image;
  *offset = 0;
}

void Image_ResizePixelBuffer(RAMReference image, uint32_t size) { Object_SetExtraSize(image, size); }

// Moves the box to the origin and rounds a row up to 16 bits. With power 2 (4 bits a pixel), 5
// pixels make 20 bits, hence 4 bytes, the same as StoredRowBytes(5, 4).
uint32_t Image_SizePixels(PixelBox* box, uint16_t power, uint16_t* rowBytes) {
  const int32_t width = box->right - box->left, height = box->bottom - box->top;
  *box = {0, 0, int16_t(width), int16_t(height)};
  *rowBytes = uint16_t(((uint32_t(width) << power) + 15) / 16 * 2);
  return 0;
}

// ---- New content ------------------------------------------------------------

namespace {

void FlushImage(RAMReference image) {
  if (!iImageCache.IsNil()) ObjectMethod(iImageCache.Value(), kFlushByKeyOperation, Arguments(image.Value()));
}

// Turns stored bits into the depth field's terms: 16 becomes 15 and 32 becomes 24.
// Image_ChangeImage has already refused depths outside IsStoredDepth.
uint16_t FieldDepth(uint16_t storedBits) {
  if (storedBits <= 8) return storedBits;
  return storedBits == 16 ? 15 : 24;
}

bool IsStoredDepth(uint16_t d) { return d == 1 || d == 2 || d == 4 || d == 8 || d == 16 || d == 32; }

// Clears, in every compact row, the bits after the last pixel and the
// padding byte, so that packing sees only the picture.
void ClearRowEnds(Address rows, uint32_t s, int32_t height, uint32_t bits) {
  // For 5 pixels at 1 bit with s 2, used is 1: byte 0 keeps its top five bits and byte 1 is
  // zeroed. Even strides leave at most one padding byte.
  const uint32_t used = (bits + 7) / 8;
  for (int32_t k = 0; k < height; ++k) {
    const Address at = rows + uint32_t(k) * s;
    if (bits % 8 != 0) {
      const Address last = at + bits / 8;
      Board::Store8(last, uint8_t(Board::Load8(last) & (0xFF << (8 - bits % 8))));
    }
    if (used < s) Board::Store8(at + used, 0);
  }
}

// The leftmost pixel is the most significant bit of its byte.
bool Bit(Address rows, uint32_t stride, int32_t h, int32_t v) {
  return ((Board::Load8(rows + uint32_t(v) * stride + uint32_t(h) / 8) >> (7 - h % 8)) & 1) != 0;
}

// Whether every pixel of the box belongs to the mask's shape.
bool MaskCoversBox(RAMReference mask, int32_t width, int32_t height) {
  const PixelMapRecord f = ReadPixelMapFields(mask);
  // Without pixels nothing is proved, so the caller grants no flag.
  if (f.portPixels.IsNil()) return false;
  const OpenStorage m = OpenForReading(f.portPixels);
  bool all = true;
  for (int32_t v = 0; v < height && all; ++v)
    for (int32_t h = 0; h < width && all; ++h) all = Bit(m.at, f.portRow, h, v);
  EndReadPixels(m.buffer);
  return all;
}

// Whether a 1-bit raster and its mask hold the same pixels.
bool SamePixels(RAMReference raster, RAMReference mask, int32_t width, int32_t height) {
  const PixelMapRecord a = ReadPixelMapFields(raster), b = ReadPixelMapFields(mask);
  if (a.portPixels.IsNil() || b.portPixels.IsNil()) return false;
  const OpenStorage x = OpenForReading(a.portPixels);
  const OpenStorage y = OpenForReading(b.portPixels);
  bool same = true;
  for (int32_t v = 0; v < height && same; ++v)
    for (int32_t h = 0; h < width && same; ++h) same = Bit(x.at, a.portRow, h, v) == Bit(y.at, b.portRow, h, v);
  EndReadPixels(y.buffer);
  EndReadPixels(x.buffer);
  return same;
}

// The flags the new content earns: rectangular when no pixel lies outside
// its shape, all black when a 1-bit picture is exactly its shape. Neither
// is ever cleared.
void MarkShape(RAMReference image) {
  const ImageRecord r = ReadImageFields(image);
  const int32_t width = r.imageSize.h, height = r.imageSize.v;
  if (width <= 0 || height <= 0) return;
  constexpr uint8_t kRect = ImageFields::kRectImage, kAllBlack = ImageFields::kAllBlack;
  // The blitter matches colours of 1- and 2-bit sources only, so deeper
  // pictures get no shape of their own to test.
  if (r.depth > 2) return;
  if ((r.flags & (kRect | kAllBlack)) == 0) {
    const ImageMap mask = ImageMaskMap(image, nilObject);
    const bool rect = MaskCoversBox(mask.map, width, height);
    GiveBack(image, mask);
    if (rect) SetImageFlags(image, kRect, 0);
  }
  // Read again because the step above may just have set kRectImage, which makes the all-black test
  // needless.
  const ImageRecord now = ReadImageFields(image);
  if (now.depth == 1 && (now.flags & (kRect | kAllBlack)) == 0) {
    const ImageMap raster = ImageRasterMap(image, nilObject);
    const ImageMap mask = ImageMaskMap(image, nilObject);
    const bool allBlack = SamePixels(raster.map, mask.map, width, height);
    GiveBack(image, mask);
    GiveBack(image, raster);
    if (allBlack) SetImageFlags(image, kAllBlack, 0);
  }
}

}  // namespace

void Image_ChangeImage(RAMReference image, PixelDot size, PixelDot center, RAMReference pixels, uint16_t,
                       uint16_t d, bool pack) {
  // Parameters are checked before the cache or the tail is touched, so a refused call leaves the
  // image as it was. Here d counts stored bits, so 16 and 32 are accepted but 15 and 24 are not.
  if (size.h < 0 || size.v < 0 || !IsStoredDepth(d) || pixels.IsNil()) Fail(iCannotUseParameters);
  FlushImage(image);
  const int32_t width = size.h, height = size.v;
  const uint16_t depth = FieldDepth(d);
  // Source rows are taken to start on 4-byte boundaries; the unnamed argument plays no part. Five
  // pixels at 8 bits occupy 8 bytes here but only 6 in the compact row.
  const uint32_t a = ((uint32_t(width) * d + 31) >> 5) * 4;
  const uint32_t raw = a * uint32_t(height);
  const uint32_t s = uint32_t(StoredRowBytes(width, depth));
  const bool words = d >= 9;
  // Room for one extra byte per started 127 bytes, or per started 127 words, plus one. For raw 256
  // that is 260 bytes when packing bytes and 259 when packing words.
  const uint32_t max = raw + (words ? (raw + 252) / 254 : (raw + 126) / 127) + 1;
  TAVEL_CHECK_TEXT(s > 0 || width == 0, "unpackedRowBytes > 0 && IsEven(unpackedRowBytes)");
  const uint32_t compactBytes = s * uint32_t(height);
  const Address compact = NewLockedBuffer(std::max<uint32_t>(compactBytes, 4));
  const OpenStorage source = OpenForReading(pixels);
  // The source is copied out and closed before the tail is resized, and nothing below reads it
  // again.
  for (int32_t k = 0; k < height; ++k) CopyMemory(source.at + uint32_t(k) * a, compact + uint32_t(k) * s, s);
  EndReadPixels(source.buffer);
  if (d < 8) ClearRowEnds(compact, s, height, uint32_t(width) * d);

  Object_SetExtraSize(image, max);
  const Address tail = Object_BeginModifyExtra(image);
  Address from = compact, to = tail;
  if (words)
    PackWords(&from, &to, compactBytes);
  else
    PackBytes(&from, &to, compactBytes);
  const uint32_t packedSize = to - tail;
  Object_EndModifyExtra(image);
  TAVEL_CHECK_TEXT(packedSize <= max, "packedSize <= maxPackedSize");
  // An empty image has raw 0, so it can never count as packed and ends with an empty tail.
  const bool packed = pack && packedSize < raw;
  if (packed) {
    Object_SetExtraSize(image, packedSize);
  } else {
    // The plain tail is raw bytes long, but its rows sit at stride s. Five by three pixels at 8
    // bits give 18 bytes of rows and 6 zero bytes, which LoadImageContent never reaches.
    Object_SetExtraSize(image, raw);
    const Address plain = Object_BeginModifyExtra(image);
    CopyMemory(compact, plain, compactBytes);
    ZeroMem(plain + compactBytes, raw - compactBytes);
    Object_EndModifyExtra(image);
  }
  DestroyLockedBuffer(compact);

  ImageRecord r = ReadImageFields(image);
  r.imageSize = size;
  r.centerPt = center;
  r.resolution = 256;
  r.depth = depth;
  // LoadImageContent chooses between unpacking and copying by this flag alone, so it must follow
  // the form just stored.
  r.flags = uint8_t(packed ? (r.flags | ImageFields::kPacked) : (r.flags & ~ImageFields::kPacked));
  WriteImageFields(image, r);
  // Must come last: the maps it tests are made from the new fields and tail.
  MarkShape(image);
}

// Without a canvas or canvas pixels the image stays unchanged. With a null box the whole thumbnail
// remains as the tail, and size, depth and centre keep their values.
void Image_ShrinkImage(RAMReference image, const Box* box) {
  const RAMReference canvas = CurrentCanvas();
  if (canvas.IsNil()) return;
  const RAMReference screen = ReadPixelMapFields(canvas).portPixels;
  if (screen.IsNil()) return;
  FlushImage(image);
  const bool large = ReadImageFields(image).imageSize.h >= kLargeThumbnailWidth;
  Object_SetExtraSize(image, large ? kLargeThumbnailBytes : kSmallThumbnailBytes);
  // The shrinking routines write plain rows, so a packed flag left from earlier content would make
  // the next load unpack them.
  SetImageFlags(image, 0, ImageFields::kPacked);
  const OpenStorage source = OpenForReading(screen);
  const Address tail = Object_BeginModifyExtra(image);
  if (large)
    Shrink4Gray(source.at, tail);
  else
    Shrink8Gray(source.at, tail);
  Object_EndModifyExtra(image);
  EndReadPixels(source.buffer);
  if (box != nullptr) {
    constexpr int32_t kStatusRows = 5888;  // 23 screen rows of 256 units above the thumbnail
    const int32_t q = large ? 2 : 3;
    // Coordinates have 256 units to a pixel. For the large thumbnail, a box 100 pixels square
    // whose top is at 5888 becomes 0 to 6400 units each way, so newSize is 25 by 25 and newCenter
    // 12, 12.
    const Box b{box->left >> q, (box->top - kStatusRows) >> q, box->right >> q, (box->bottom - kStatusRows) >> q};
    ImageRecord r = ReadImageFields(image);
    // Set before ImageRasterMap is called, since the raster is made according to the image's
    // fields.
    r.depth = 2;
    WriteImageFields(image, r);
    const int32_t w = b.right - b.left, h = b.bottom - b.top;
    const PixelDot newSize{int16_t((w + 128) >> 8), int16_t((h + 128) >> 8)};
    const PixelDot newCenter{int16_t((w >> 1) / 256), int16_t((h >> 1) / 256)};
    const ImageMap reduced = ImageRasterMap(image, ScreenCanvas());
    const RAMReference cut = Object_NewTransient(kPixelMapClass, 0);
    const Box whole{0, 0, w, h};
    const PixelDot resolution{256, 256};
    ObjectMethod(cut.Value(), kAllocPixelsOperation,
                 Arguments(&whole, &resolution, 2u, nilObject.Value(), kPixelsClass.Value()));
    ObjectMethod(cut.Value(), kCopyPixelsOperation,
                 Arguments(nilObject.Value(), &whole, reduced.map.Value(), &b, 0u));
    // The reduced raster goes back only after the copy from it is finished, and before
    // Image_ChangeImage replaces the content it was made from.
    GiveBack(image, reduced);
    const PixelMapRecord t = ReadPixelMapFields(cut);
    Image_ChangeImage(image, newSize, newCenter, t.portPixels, t.portRow, uint16_t(t.portDepth), true);
    // The fields in t were read earlier, so the pixels can still be found and destroyed once their
    // map is gone.
    Object_Destroy(cut);
    if (!t.portPixels.IsNil()) Object_Destroy(t.portPixels);
  }
  // Maps made on the way, such as those MarkShape asks for, may have been offered to the cache, so
  // it is flushed once more.
  FlushImage(image);
}

// ---- The boot's pictures ------------------------------------------------------

bool ReadBootImage(RAMReference image, BootImage record) {
  const ImageRecord r = ReadImageFields(image);
  if (!ImageFieldsUsable(image, r) || r.depth > 8) return false;
  const int32_t width = r.imageSize.h, height = r.imageSize.v;
  // The raster a drawing would use, then its rows at the blit's stride.
  const ImageMap raster = ImageRasterMap(image, nilObject);
  const PixelMapRecord f = ReadPixelMapFields(raster.map);
  // Rows here are rounded to whole bytes only: 17 pixels at 1 bit take 3 bytes, against 4 in the
  // tail. Hence the copy row by row.
  const uint32_t rowBytes = (uint32_t(width) * r.depth + 7) / 8;
  const Address bits = Native::New(std::max<uint32_t>(rowBytes * uint32_t(height), 4));
  if (!f.portPixels.IsNil()) {
    const OpenStorage pixels = OpenForReading(f.portPixels);
    for (int32_t v = 0; v < height; ++v)
      CopyMemory(pixels.at + uint32_t(v) * f.portRow, bits + uint32_t(v) * rowBytes, rowBytes);
    EndReadPixels(pixels.buffer);
  }
  GiveBack(image, raster);
  // The record receives the address of the new memory, which is not released here.
  record.Set(width, height, bits, r.depth);
  return true;
}

// The boot reaches these two routines through the pointers, so they must be set before it reads a
// picture or starts graphics.
void InstallImageBootHooks() {
  gReadBootImage = &ReadBootImage;
  gStartGraphics = &InitializeImageDrawing;
}
