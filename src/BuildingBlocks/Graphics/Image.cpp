/*
 * Turns image objects into pixel maps (raster, mask or turned copy) and draws them on the current
 * canvas through the blitter's operations. Storage for a map comes from the image cache on a hit
 * and is built from the image's content otherwise. A map travels with a code and subkey that tell
 * GiveBack whether to cache, release or drop its storage, so taking a map and giving it back
 * belong together. Fields are handled as record copies, and a change counts only once the record
 * is written back. The walks along the chain of linked images and the geometry of turned pictures
 * are here too.
 */
#include "BuildingBlocks/Graphics/Image.h"

#include <cstdio>

#include "BuildingBlocks/Graphics/Blitter.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/ImageContent.h"
#include "BuildingBlocks/Graphics/ImagePixels.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/Pixels.h"
#include "Boot/PlatformSpecification.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Cache.h"
#include "Underpinnings/Numbers/FixedPoint.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/ObjectCRC.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Volumes/BringupStage.h"

// One drawing map for rasters and one for masks, because drawing through a mask holds both at
// once. A map counts as free while its portPixels is nil.
TAVEL_SYSTEM_GLOBAL constinit RAMReference imageDrawPixelMap;
TAVEL_SYSTEM_GLOBAL constinit RAMReference imageMaskDrawPixelMap;

// The casts to int16_t give sizes and centre a sign: a halfword of 0xFFFF in imageSize reads as
// -1, which ImageFieldsUsable then refuses.
ImageRecord ImageFields::Get() const {
  ImageRecord r;
  r.nextImage = RAMReference(Word(nextImageOffset));
  r.previousImage = RAMReference(Word(previousImageOffset));
  r.flags = Byte(flagsOffset);
  r.imageSize = {int16_t(Halfword(imageSizeOffset.At(0))), int16_t(Halfword(imageSizeOffset.At(1)))};
  r.resolution = int16_t(Halfword(resolutionOffset));
  r.depth = Halfword(depthOffset);
  r.centerPt = {int16_t(Halfword(centerPtOffset.At(0))), int16_t(Halfword(centerPtOffset.At(1)))};
  return r;
}

// Overwrites all the fields that Get reads, so a caller who wants to change one of them starts
// from a record just read.
void ImageFields::Set(const ImageRecord& r) const {
  SetWord(nextImageOffset, r.nextImage.Value());
  SetWord(previousImageOffset, r.previousImage.Value());
  SetByte(flagsOffset, r.flags);
  SetHalfword(imageSizeOffset.At(0), uint16_t(r.imageSize.h));
  SetHalfword(imageSizeOffset.At(1), uint16_t(r.imageSize.v));
  SetHalfword(resolutionOffset, uint16_t(r.resolution));
  SetHalfword(depthOffset, r.depth);
  SetHalfword(centerPtOffset.At(0), uint16_t(r.centerPt.h));
  SetHalfword(centerPtOffset.At(1), uint16_t(r.centerPt.v));
}

ImageRecord ReadImageFields(RAMReference image) { return ImageFields(PeekFlavor(image)).Get(); }

// The record is stored between BeginModifyFlavor and Object_EndModifyFields; the two calls must
// stay paired around the write.
void WriteImageFields(RAMReference image, const ImageRecord& record) {
  ImageFields(BeginModifyFlavor(image)).Set(record);
  Object_EndModifyFields(image);
}

// Clearing comes before setting, so a bit named in both masks ends up set. Flags 0x05 with clear
// 0x04 and set 0x02 become 0x03.
void SetImageFlags(RAMReference image, uint8_t set, uint8_t clear) {
  ImageRecord r = ReadImageFields(image);
  r.flags = uint8_t((r.flags & ~clear) | set);
  WriteImageFields(image, r);
}

namespace {

bool Has(const ImageRecord& r, uint8_t flag) { return (r.flags & flag) != 0; }

PixelDot PixelSizeOf(RAMReference canvas) {
  PixelDot size{};
  ObjectMethod(canvas.Value(), kPixelSizeOperation, Arguments(&size));
  return size;
}

// Whether rasters at this pixel size may enter or leave the cache.
bool Cacheable(PixelDot size) {
  // Only rasters at the screen's own pixel size are cached. Before start-up is complete, or
  // without a cache object, the answer is false and callers build the raster afresh each time.
  if (!BringupStage::FullyUp() || iImageCache.IsNil()) return false;
  const RAMReference screen = ScreenCanvas();
  return !screen.IsNil() && PixelSizeOf(screen) == size;
}

RAMReference Storage(RAMReference map) { return ReadPixelMapFields(map).portPixels; }

// Unhooks the storage without destroying it, so whoever still holds the reference must see to it.
// A shared map becomes free for TakeMap again this way.
void DetachStorage(RAMReference map) {
  PixelMapFields fields(BeginModifyFlavor(map));
  PixelMapRecord r = fields.Get();
  r.portPixels = nilObject;
  fields.Set(r);
  Object_EndModifyFields(map);
}

// A shared drawing map when it is free, else a fresh transient one.
RAMReference TakeMap(RAMReference shared) {
  // A shared map that still has storage may be in use by an outer drawing step. The transient map
  // made instead is destroyed when it is given back.
  if (!shared.IsNil() && Storage(shared).IsNil()) return shared;
  return Object_NewTransient(kPixelMapClass, 0);
}

// Tells the two maps that must outlive a give-back from the fresh ones, which CachePixelMap
// destroys.
bool IsShared(RAMReference map) { return map == imageDrawPixelMap || map == imageMaskDrawPixelMap; }

// Callers pass either storage found in the cache, with kPixelsClass, or nil storage with
// kImagePixelsClass when the raster has yet to be built.
void Alloc(RAMReference map, const Box& box, PixelDot resolution, uint32_t depth, RAMReference pixels,
           ClassNumber pixelClass) {
  ObjectMethod(map.Value(), kAllocPixelsOperation,
               Arguments(&box, &resolution, depth, pixels.Value(), pixelClass.Value()));
}

// Size in pixels times units per pixel: 32 by 20 pixels at a resolution of 256 give a box of 8192
// by 5120 units.
Box UnitBox(const ImageRecord& r) { return {0, 0, r.imageSize.h * r.resolution, r.imageSize.v * r.resolution}; }

// The map of an image whose fields cannot give a raster: no storage, so
// every blit from it draws nothing.
ImageMap NothingMap() { return {Object_NewTransient(kPixelMapClass, 0), caIgnore, 0}; }

// The list is exact: 0, 16 and 32 are refused.
bool IsListedDepth(uint32_t depth) {
  return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 15 || depth == 24;
}

}  // namespace

// Outside simulator builds the body is empty. The format must hold exactly one %s; the name put
// there takes 17 bytes with its terminator, so it fits the buffer.
void ReportImage(const char* format, RAMReference image) {
  if constexpr (kSimulatorBuild) {
    char name[24];
    std::snprintf(name, sizeof name, "image 0x%08x", image.Value());
    DebugWarning(format, name);
  }
}

// Gate to be passed before a raster is made or drawn. A size of zero passes and gives an empty
// box; only negative sizes are refused.
bool ImageFieldsUsable(RAMReference image, const ImageRecord& r) {
  if (r.imageSize.h < 0 || r.imageSize.v < 0) {
    ReportImage("%s has a bad imageSize", image);
    return false;
  }
  // Exactly 256 is required. ImageBoundsDot relies on this being a power of two when it rounds to
  // a pixel with a bit mask.
  if (r.resolution != 256) {
    ReportImage("%s has pixel size other than 256 microns - not supported", image);
    return false;
  }
  if (!IsListedDepth(r.depth)) {
    ReportImage("%s has a bad depth", image);
    return false;
  }
  return true;
}

// ---- Start-up -------------------------------------------------------------

void InitializeImageDrawing() {
  // Both maps start without storage, which is what TakeMap takes as free. Until this has run they
  // are nil, and TakeMap makes a transient map each time.
  imageDrawPixelMap = Object_NewTransient(kPixelMapClass, 0);
  imageMaskDrawPixelMap = Object_NewTransient(kPixelMapClass, 0);
}

void Image_ReinitializeClass() {
  // The parameter block is a local, so its address is good only during the creation call.
  NewCacheParameters parameters{6, 64};
  iImageCache = Object_NewTransient(kCacheClass, HostWord(&parameters));
}

// ---- The chain --------------------------------------------------------------

RAMReference FirstImage(RAMReference image) {
  if (image.IsNil()) return nilObject;
  // The guard ends the walk after 65536 links, so a chain that loops back on itself cannot hang
  // the caller; the member reached by then is returned.
  for (uint32_t guard = 0; guard < 0x10000; ++guard) {
    const RAMReference previous = ReadImageFields(image).previousImage;
    if (previous.IsNil()) break;
    image = previous;
  }
  return image;
}

RAMReference LastImage(RAMReference image) {
  if (image.IsNil()) return nilObject;
  for (uint32_t guard = 0; guard < 0x10000; ++guard) {
    const RAMReference next = ReadImageFields(image).nextImage;
    if (next.IsNil()) break;
    image = next;
  }
  return image;
}

// Positions count from 1 at the head of the chain, wherever in it the given image stands. In a
// chain of three, index 2 asked of the third image gives the second, and index 4 gives nil.
RAMReference ImageAt(RAMReference image, int32_t index) {
  if (index <= 0) return nilObject;
  RAMReference member = FirstImage(image);
  for (int32_t i = 1; i < index && !member.IsNil(); ++i) member = ReadImageFields(member).nextImage;
  return member;
}

// Counts the whole chain, not just the members after the given image. Nil counts as 0, and a
// looping chain stops at 65536.
uint32_t Image_Count(RAMReference image) {
  uint32_t count = 0;
  for (RAMReference member = FirstImage(image); !member.IsNil() && count < 0x10000;
       member = ReadImageFields(member).nextImage)
    ++count;
  return count;
}

// Finds the position of other in its own chain and returns the member at that position in the
// chain of image. If other is third in its chain the result is the third of the image's chain, or
// nil when that chain is shorter.
RAMReference Image_CorrespondingOwnedObject(RAMReference image, RAMReference other) {
  int32_t position = 0;
  int32_t at = 0;
  for (RAMReference member = FirstImage(other); !member.IsNil() && at < 0x10000;
       member = ReadImageFields(member).nextImage) {
    ++at;
    if (member == other) {
      position = at;
      break;
    }
  }
  // Positions start at 1, so 0 means that the walk did not meet other, which includes a nil other.
  if (position == 0) {
    ReportImage("searching image chain, could not find %s", other);
    return nilObject;
  }
  return ImageAt(image, position);
}

// The head of a chain stands as owner for the members after it. The head itself, an image without
// links and nil all give nil.
RAMReference Image_SharedSetOwner(RAMReference image) {
  const RAMReference first = FirstImage(image);
  return first == image ? nilObject : first;
}

void Image_Copying(RAMReference image) {
  InheritedObjectMethod(kImageClass, image.Value(), kCopyingOperationOfObject);
  ImageRecord r = ReadImageFields(image);
  // One indexical link is enough to cut both, so the copy leaves the chain entirely instead of
  // keeping a link on one side. The inherited copying has to run first, since the record is read
  // after it.
  if (Object_IsIndexical(r.nextImage) || Object_IsIndexical(r.previousImage)) {
    ReportImage("copying %s, which had indexical links", image);
    r.nextImage = nilObject;
    r.previousImage = nilObject;
    WriteImageFields(image, r);
  }
}

// ---- Drawing pixel maps and the cache -----------------------------------

RAMReference PixelsFromCache(RAMReference image, uint32_t subkey, PixelDot resolution) {
  // Nil means a miss, and the caller then builds the raster. A found entry has to be released
  // later, which is why callers set caRelease on a hit.
  if (!Cacheable(resolution)) return nilObject;
  const RAMReference e =
      RAMReference(uint32_t(ObjectMethod(iImageCache.Value(), kGetCacheEntryOperation, Arguments(image.Value(), subkey))));
  // An entry counts as a hit only if there is an object behind the reference.
  return Object_HasObject(e.Value()) ? e : nilObject;
}

// Gives the unturned raster in a map that the caller must hand to GiveBack with the same image. On
// a hit the map has the canvas's pixel size; on a miss it has the image's own.
ImageMap ImageRasterMap(RAMReference image, RAMReference canvas) {
  const ImageRecord r = ReadImageFields(image);
  if (!ImageFieldsUsable(image, r)) return NothingMap();
  const Box box = UnitBox(r);
  const PixelDot own{r.resolution, r.resolution};
  const PixelDot size = canvas.IsNil() ? own : PixelSizeOf(canvas);
  ImageMap result{TakeMap(imageDrawPixelMap), caNew, kImageRasterSubkey};
  if (const RAMReference e = PixelsFromCache(image, kImageRasterSubkey, size); !e.IsNil()) {
    result.code = caRelease;
    Alloc(result.map, box, size, r.depth, e, kPixelsClass);
    return result;
  }
  // The code stays caNew here, so that GiveBack can enter the freshly loaded raster in the cache
  // if its pixel size is the screen's.
  Alloc(result.map, box, own, r.depth, nilObject, kImagePixelsClass);
  LoadImageContent(result.map, image, r);
  return result;
}

namespace {

// Makes the shape of the image's raster in a 1-bit map of the same box.
void BuildMask(RAMReference mask, const Box& box, RAMReference source) {
  const RAMReference none = nilObject;
  ObjectMethod(mask.Value(), kMatchPixelsOperation,
               Arguments(none.Value(), &box, source.Value(), &box, 1u, kWhiteColour, 0u));
  // Runs on the bits the first match left. With a nil seed it clears every region of set pixels
  // that touches the border, while regions shut in by clear pixels survive into the last match.
  // The three calls therefore cannot change places.
  ObjectMethod(mask.Value(), kFloodFillOperation, Arguments(&box, static_cast<const Dot*>(nullptr)));
  ObjectMethod(mask.Value(), kMatchPixelsOperation,
               Arguments(none.Value(), &box, source.Value(), &box, 0u, kWhiteColour, kInvertMode));
}

}  // namespace

ImageMap ImageMaskMap(RAMReference image, RAMReference canvas) {
  const ImageRecord r = ReadImageFields(image);
  if (!ImageFieldsUsable(image, r)) return NothingMap();
  // Such an image serves as its own mask. The result carries the raster's subkey and code, so
  // giving it back concerns the raster's cache entry and not a mask entry.
  if (Has(r, ImageFields::kAllBlack) && r.depth == 1) return ImageRasterMap(image, canvas);
  const Box box = UnitBox(r);
  const PixelDot own{r.resolution, r.resolution};
  const PixelDot size = canvas.IsNil() ? own : PixelSizeOf(canvas);
  ImageMap result{TakeMap(imageMaskDrawPixelMap), caNew, kImageMaskSubkey};
  if (const RAMReference e = PixelsFromCache(image, kImageMaskSubkey, size); !e.IsNil()) {
    result.code = caRelease;
    Alloc(result.map, box, size, 1, e, kPixelsClass);
    return result;
  }
  // The raster is needed only until the mask is built, and is given back before the mask map is
  // returned.
  const ImageMap source = ImageRasterMap(image, canvas);
  // Built at the source's pixel size: the blitter does not scale, so a mask
  // of another size would not cover its raster.
  Alloc(result.map, box, PixelSizeOf(source.map), 1, nilObject, kImagePixelsClass);
  BuildMask(result.map, box, source.map);
  GiveBack(image, source);
  return result;
}

// Makes a flipped or rotated copy of the raster or mask. Bit 4 of the orientation is a quarter
// turn and the two low bits are flips; higher bits are ignored.
ImageMap ImageTurnedMap(RAMReference image, RAMReference canvas, uint32_t orientation, bool mask) {
  const ImageRecord r = ReadImageFields(image);
  if (!ImageFieldsUsable(image, r)) return NothingMap();
  // Orientation and kind are both part of the subkey, so a turned raster and a turned mask have
  // separate cache entries. Orientations 5 and 13 share one, as 13 & 7 is 5.
  const uint32_t subkey = (orientation & 7) | (mask ? kImageMaskSubkey : 0);
  const Box box = UnitBox(r);
  // A quarter turn swaps the sides: a box of 8192 by 5120 units becomes 5120 by 8192.
  const Box turned = (orientation & 4) != 0 ? Box{0, 0, box.bottom, box.right} : box;
  const uint32_t depth = mask ? 1 : r.depth;
  const PixelDot size = canvas.IsNil() ? PixelDot{r.resolution, r.resolution} : PixelSizeOf(canvas);
  // A fresh map instead of a shared one, because the unturned source taken below may occupy the
  // shared map while this one is filled.
  ImageMap result{Object_NewTransient(kPixelMapClass, 0), caNew, subkey};
  if (const RAMReference e = PixelsFromCache(image, subkey, size); !e.IsNil()) {
    result.code = caRelease;
    Alloc(result.map, turned, size, depth, e, kPixelsClass);
    return result;
  }
  const ImageMap source = mask ? ImageMaskMap(image, canvas) : ImageRasterMap(image, canvas);
  // The source may be at the canvas's pixel size or the image's own, depending on the cache, so
  // the turned map copies size and depth from the map actually obtained.
  const PixelMapRecord s = ReadPixelMapFields(source.map);
  Alloc(result.map, turned, s.portRes, s.portDepth, nilObject, kImagePixelsClass);
  const OperationNumber turn = (orientation & 4) != 0 ? kRotatePixelsOperation : kFlipPixelsOperation;
  ObjectMethod(result.map.Value(), turn, Arguments(&turned, source.map.Value(), &box, orientation & 7));
  GiveBack(image, source);
  return result;
}

// The image must be the one the map was taken from: image and subkey together name the cache
// entry.
void GiveBack(RAMReference image, const ImageMap& m) { CachePixelMap(image, m.code, m.subkey, m.map); }

// Ends the use of a map according to its code, which must be the one it was handed out with. The
// storage is unhooked, entered in the cache or released there; afterwards a fresh map is destroyed
// and a shared one is kept.
void CachePixelMap(RAMReference image, uint8_t code, uint32_t subkey, RAMReference map) {
  if (map.IsNil()) return;
  const RAMReference e = Storage(map);
  bool keeps = false;
  switch (code) {
    case caIgnore:
      DetachStorage(map);
      break;
    case caNew: {
      PixelDot size{};
      if (!e.IsNil()) size = PixelSizeOf(map);
      if (!e.IsNil() && Cacheable(size)) {
        ObjectMethod(iImageCache.Value(), kNewCacheEntryOperation, Arguments(image.Value(), subkey, e.Value()));
        // The cache now has the storage, so the map must stop referring to it before the map is
        // destroyed or used again.
        DetachStorage(map);
      } else {
        keeps = !e.IsNil();
      }
      break;
    }
    case caRelease:
      // Pixel size is not tested again, since the map makers here set caRelease only after a cache
      // hit.
      if (BringupStage::FullyUp() && !iImageCache.IsNil())
        ObjectMethod(iImageCache.Value(), kReleaseCacheEntryOperation, Arguments(image.Value(), subkey, e.Value()));
      DetachStorage(map);
      break;
    default:
      // An unknown code leaves the map as it is, neither detached nor destroyed.
      return;
  }
  if (IsShared(map)) return;
  // A fresh map's own raster goes with it.
  if (keeps) {
    // The reference was read on entry, so it outlives the detaching. Detaching first keeps the map
    // from pointing at a destroyed object.
    DetachStorage(map);
    Object_Destroy(e);
  }
  Object_Destroy(map);
}

// Out-parameter form of ImageRasterMap. The three pointers are written without a test, so none may
// be null; the values go back through CachePixelMap.
void CreateImagePixelMap(RAMReference image, RAMReference canvas, uint8_t* code, uint32_t* subkey, RAMReference* map) {
  const ImageMap m = ImageRasterMap(image, canvas);
  *code = m.code;
  *subkey = m.subkey;
  *map = m.map;
}

void CreateMaskPixelMap(RAMReference image, RAMReference canvas, uint8_t* code, uint32_t* subkey, RAMReference* map) {
  const ImageMap m = ImageMaskMap(image, canvas);
  *code = m.code;
  *subkey = m.subkey;
  *map = m.map;
}

void CreateRotatedPixelMap(RAMReference image, RAMReference canvas, uint32_t orientation, uint8_t mask, uint8_t* code,
                           uint32_t* subkey, RAMReference* map) {
  const ImageMap m = ImageTurnedMap(image, canvas, orientation, mask != 0);
  *code = m.code;
  *subkey = m.subkey;
  *map = m.map;
}

// ---- Geometry -----------------------------------------------------------

void ImageBoundsBoxes(RAMReference image, const Dot* dot, uint32_t orientation, Box* source, Box* destination) {
  const ImageRecord r = ReadImageFields(image);
  int32_t w = r.imageSize.h * r.resolution, h = r.imageSize.v * r.resolution;
  int32_t ch = r.centerPt.h * r.resolution, cv = r.centerPt.v * r.resolution;
  // The quarter turn comes first, because the flips below measure from the turned sides. In
  // pixels, a 32 by 20 picture with its centre at (10, 5) becomes 20 by 32 with the centre at (20
  // - 5, 10) = (15, 10).
  if ((orientation & 4) != 0) {
    const int32_t oldH = h, oldCh = ch;
    h = w;
    w = oldH;
    ch = oldH - cv;
    cv = oldCh;
  }
  // Continuing that example, bit 2 moves the centre from 15 to 20 - 15 = 5 across, and bit 1 from
  // 10 to 32 - 10 = 22 down.
  if ((orientation & 2) != 0) ch = w - ch;
  if ((orientation & 1) != 0) cv = h - cv;
  // The source box has the turned sides too, as it addresses the turned map.
  if (source != nullptr) *source = {0, 0, w, h};
  // The dot is read only here, so it may be null when no destination is asked for. The box is
  // placed so that the turned centre falls on the dot.
  if (destination != nullptr) *destination = {dot->h - ch, dot->v - cv, dot->h - ch + w, dot->v - cv + h};
}

void Image_ImageBoundsBox(RAMReference image, const Dot* dot, Box* out) { ImageBoundsBoxes(image, dot, 0, nullptr, out); }

void Image_ImageBoundsBoxRotated(RAMReference image, const Dot* dot, uint32_t orientation, Box* out) {
  ImageBoundsBoxes(image, dot, orientation, nullptr, out);
}

// The four fields are distances from the centre, not coordinates. A 32 by 20 picture centred at
// (10, 5) gives left 2560, top 1280, right 5632 and bottom 3840.
void Image_Thickness(RAMReference image, Box* out) {
  const ImageRecord r = ReadImageFields(image);
  const int32_t right = int16_t(r.imageSize.h - r.centerPt.h), bottom = int16_t(r.imageSize.v - r.centerPt.v);
  *out = {r.centerPt.h * r.resolution, r.centerPt.v * r.resolution, right * r.resolution, bottom * r.resolution};
}

// The box is empty and sits at the dot, whatever the image.
void Image_ImageContentBox(RAMReference, const Dot* dot, Box* out) { *out = {dot->h, dot->v, dot->h, dot->v}; }

bool Image_ImageBoundsDot(RAMReference image, const Dot* dot, int32_t slop, uint32_t orientation) {
  const ImageRecord r = ReadImageFields(image);
  if (!ImageFieldsUsable(image, r)) return false;
  const int32_t w = r.imageSize.h * r.resolution, h = r.imageSize.v * r.resolution;
  // The dot is relative to where the picture is drawn, which for a turned
  // picture is its turned reference point: find the turned top-left corner
  // the way ImageBoundsBoxes places it, then undo the turn.
  const Dot origin{0, 0};
  Box turned;
  ImageBoundsBoxes(image, &origin, orientation & 0xFFFF, nullptr, &turned);
  Dot q{dot->h - turned.left, dot->v - turned.top};
  // Flips are undone before the quarter turn, the reverse of the order in ImageBoundsBoxes. For a
  // 32 by 20 picture centred at (10, 5) with orientation 4, a dot of (0, 0) becomes (15, 10) and
  // then (10, 20 - 15) = (10, 5), the unturned centre, counted in pixels.
  if ((orientation & 0xFFFF) != 0) {
    const bool quarter = (orientation & 4) != 0;
    const int32_t wt = quarter ? h : w, ht = quarter ? w : h;
    if ((orientation & 2) != 0) q.h = wt - q.h;
    if ((orientation & 1) != 0) q.v = ht - q.v;
    // Undoing a clockwise quarter turn: the turned column is the distance
    // from the unturned bottom.
    if (quarter) q = {q.v, wt - q.h};
  }
  // Slop widens the box on all four sides. The right and bottom limits are exclusive.
  if (q.h < -slop || q.v < -slop || q.h >= w + slop || q.v >= h + slop) return false;
  // A rectangular picture is hit anywhere in its box, so no mask has to be built.
  if (Has(r, ImageFields::kRectImage)) return true;
  // The unturned mask will do, because q is already back in unturned coordinates.
  const ImageMap mask = ImageMaskMap(image, ScreenCanvas());
  Box near{q.h - slop, q.v - slop, q.h + slop, q.v + slop};
  // A slop of 0 asks about the one pixel under the dot (an empty square
  // would never hit).
  if (slop == 0) {
    // Rounds down to the pixel's corner: at resolution 256, a q.h of 700 gives left 512 and a
    // square reaching to 768.
    const int32_t left = q.h & ~(r.resolution - 1), top = q.v & ~(r.resolution - 1);
    near = {left, top, left + r.resolution, top + r.resolution};
  }
  // The operation narrows the box it is given, but only its answer is used: whether a mask pixel
  // is set there.
  const bool hit = ObjectMethod(mask.map.Value(), kEnclosingBoundsOperation, Arguments(&near)) != 0;
  GiveBack(image, mask);
  return hit;
}

// ---- Drawing ------------------------------------------------------------

namespace {

// Canvas and clip are fetched together, so that the several blits of one drawing use the same
// pair.
struct Target {
  RAMReference canvas;
  RAMReference clip;
};

Target Current() { return {CurrentCanvas(), CurrentClip()}; }

void Fill(const Target& t, const Box& box, uint32_t colour, uint32_t mode) {
  ObjectMethod(t.canvas.Value(), kFillBoxOperation, Arguments(t.clip.Value(), &box, colour, mode));
}

void FillThrough(const Target& t, const Box& dst, RAMReference mask, const Box& src, uint32_t colour, uint32_t mode,
                 bool tile) {
  if (tile)
    ObjectMethod(t.canvas.Value(), kFillMaskTileOperation,
                 Arguments(t.clip.Value(), &dst, mask.Value(), &src, colour, mode));
  else
    ObjectMethod(t.canvas.Value(), kFillMaskOperation, Arguments(t.clip.Value(), &dst, mask.Value(), &src, colour, mode));
}

void CopyFrom(const Target& t, const Box& dst, RAMReference raster, const Box& src, uint32_t mode, bool tile) {
  ObjectMethod(t.canvas.Value(), tile ? kCopyPixelsTileOperation : kCopyPixelsOperation,
               Arguments(t.clip.Value(), &dst, raster.Value(), &src, mode));
}

// One source box serves both maps, so mask and raster must have the same size and orientation.
void MaskFrom(const Target& t, const Box& dst, RAMReference mask, RAMReference raster, const Box& src, bool tile) {
  ObjectMethod(t.canvas.Value(), tile ? kMaskPixelsTileOperation : kMaskPixelsOperation,
               Arguments(t.clip.Value(), &dst, mask.Value(), &src, raster.Value(), &src, 0u));
}

// Works on a copy, because the operation narrows or empties the box it is given and the caller
// still has to draw with the original.
bool InkUnder(const Target& t, const Box& box) {
  Box copy = box;
  return ObjectMethod(t.canvas.Value(), kEnclosingBoundsOperation, Arguments(&copy)) != 0;
}

// Expects an orientation already cut to its low three bits; 8 would otherwise take the longer path
// through a turned map.
ImageMap MaskFor(RAMReference image, RAMReference canvas, uint32_t orientation) {
  return orientation == 0 ? ImageMaskMap(image, canvas) : ImageTurnedMap(image, canvas, orientation, true);
}

ImageMap RasterFor(RAMReference image, RAMReference canvas, uint32_t orientation) {
  return orientation == 0 ? ImageRasterMap(image, canvas) : ImageTurnedMap(image, canvas, orientation, false);
}

}  // namespace

// Draws in one of three ways. A 1-bit image in other than plain black on white is painted as two
// fills, paper through the mask and then ink through the raster. Otherwise the raster is copied,
// through the mask if what lies beneath must be covered within the shape, and directly if not.
void DrawImageCommon(RAMReference image, bool highlighted, uint32_t fg, uint32_t bg, const Box* src, const Box* dst,
                     uint32_t orientation, bool tile) {
  const ImageRecord r = ReadImageFields(image);
  if (!ImageFieldsUsable(image, r)) return;
  const Target t = Current();
  if (t.canvas.IsNil()) return;
  orientation &= 7;
  const bool rect = Has(r, ImageFields::kRectImage), allBlack = Has(r, ImageFields::kAllBlack);
  if (int16_t(r.depth) < 2 && (highlighted || fg != kBlackColour || bg != kWhiteColour)) {
    // Highlighting swaps the two colours instead of inverting afterwards.
    const uint32_t paper = highlighted ? fg : bg, ink = highlighted ? bg : fg;
    // An all-black image has no paper to paint, so only its ink is drawn.
    if (!allBlack) {
      if (rect) {
        Fill(t, *dst, paper, kDitheredMode);
      } else if (paper != kWhiteColour || InkUnder(t, *dst)) {
        // With white paper this point is reached only if the canvas has non-zero pixels in the
        // box, so a blank destination costs no mask.
        const ImageMap mask = MaskFor(image, t.canvas, orientation);
        FillThrough(t, *dst, mask.map, *src, paper, kDitheredMode, tile);
        GiveBack(image, mask);
      }
    }
    const ImageMap raster = RasterFor(image, t.canvas, orientation);
    FillThrough(t, *dst, raster.map, *src, ink, kDitheredMode, tile);
    GiveBack(image, raster);
    return;
  }
  // A rectangle covers its whole box and needs no mask. Other shapes need one when highlighted,
  // because the inversion must stay within the shape, or when there is ink beneath that their
  // white parts have to cover.
  const bool masked = !rect && (highlighted || (!allBlack && InkUnder(t, *dst)));
  if (masked) {
    const ImageMap mask = MaskFor(image, t.canvas, orientation);
    const ImageMap raster = RasterFor(image, t.canvas, orientation);
    MaskFrom(t, *dst, mask.map, raster.map, *src, tile);
    if (highlighted) FillThrough(t, *dst, mask.map, *src, kBlackColour, kInvertMode, tile);
    GiveBack(image, raster);
    GiveBack(image, mask);
    return;
  }
  const ImageMap raster = RasterFor(image, t.canvas, orientation);
  CopyFrom(t, *dst, raster.map, *src, rect ? 0u : 6u, tile);
  // Only a rectangular picture can be highlighted at this point, as other shapes went through the
  // mask above, so inverting the whole box touches nothing but the picture.
  if (highlighted) Fill(t, *dst, kBlackColour, kInvertMode);
  GiveBack(image, raster);
}

void Image_DrawImage(RAMReference image, const Dot* dot) {
  Box src, dst;
  ImageBoundsBoxes(image, dot, 0, &src, &dst);
  DrawImageCommon(image, false, kBlackColour, kWhiteColour, &src, &dst, 0, false);
}

void Image_DrawImageScaled(RAMReference image, const Box* box) {
  Box src;
  ImageBoundsBoxes(image, nullptr, 0, &src, nullptr);
  DrawImageCommon(image, false, kBlackColour, kWhiteColour, &src, box, 0, false);
}

// Differs from Image_DrawImageScaled only in the last argument, which selects the tiling form of
// the mask and copy blits.
void Image_DrawImageTiled(RAMReference image, const Box* box) {
  Box src;
  ImageBoundsBoxes(image, nullptr, 0, &src, nullptr);
  DrawImageCommon(image, false, kBlackColour, kWhiteColour, &src, box, 0, true);
}

void Image_DrawImageRotatedColored(RAMReference image, const Dot* dot, uint32_t orientation, bool highlighted,
                                   uint32_t fg, uint32_t bg) {
  // A highlighted all-black image is drawn unhighlighted between two equal inverting fills of
  // grey. Where the image draws nothing the second fill undoes the first, so the effect stays on
  // its ink. Both fills must keep the same box, colour and mode.
  const bool grey = Has(ReadImageFields(image), ImageFields::kAllBlack) && highlighted;
  Box src, dst;
  ImageBoundsBoxes(image, dot, orientation, &src, &dst);
  const Target t = Current();
  constexpr uint32_t kHalfGrey = 0xFF808080, kDitheredInvert = 0x25;
  if (grey) Fill(t, dst, kHalfGrey, kDitheredInvert);
  DrawImageCommon(image, grey ? false : highlighted, fg, bg, &src, &dst, orientation, false);
  if (grey) Fill(t, dst, kHalfGrey, kDitheredInvert);
}

void Image_DrawImageRotatedShadow(RAMReference image, const Dot* dot, uint32_t orientation, uint32_t colour) {
  const ImageRecord r = ReadImageFields(image);
  if (!ImageFieldsUsable(image, r)) return;
  Box src, dst;
  ImageBoundsBoxes(image, dot, orientation, &src, &dst);
  const Target t = Current();
  // A shadow has a single colour, so the shape is enough: the box for a rectangle, the mask for
  // the rest. The raster is not drawn.
  if (Has(r, ImageFields::kRectImage)) {
    Fill(t, dst, colour, kDitheredOr);
    return;
  }
  // ImageBoundsBoxes tests just the low three bits by itself, but MaskFor compares the whole value
  // with 0, hence the cut.
  const ImageMap mask = MaskFor(image, t.canvas, orientation & 7);
  FillThrough(t, dst, mask.map, src, colour, kDitheredOr, false);
  GiveBack(image, mask);
}

void Image_DrawImageInBox(RAMReference image, const Box* box, int32_t alignment) {
  const int32_t mid = (box->top + box->bottom) >> 1;
  Box t;
  Image_Thickness(image, &t);
  const int32_t above = mid - box->top, below = box->bottom - mid;
  // Only the height decides. A picture that fits above and below the middle line is drawn at its
  // own size even if it is wider than the box.
  if (t.top <= above && t.bottom <= below) {
    Dot dot{0, mid};
    // Alignment -1 puts the picture's right edge on the box's right, 0 its left edge on the box's
    // left, and other values its centre point on the middle.
    if (alignment == -1)
      dot.h = box->right - t.right;
    else if (alignment == 0)
      dot.h = box->left + t.left;
    else
      dot.h = (box->left + box->right) >> 1;
    Image_DrawImage(image, &dot);
    return;
  }
  // The side that overhangs more sets the scale. As mid halves the box, above and below differ by
  // at most one unit, so that side also needs the smaller factor. With 1280 units on each side, a
  // top of 1280 and a bottom of 3840, the bottom overhangs and f is one third.
  const int32_t f = (t.bottom - below < t.top - above) ? FixedDiv(above, t.top) : FixedDiv(below, t.bottom);
  Box scaled{0, mid - FixedMul(t.top, f), 0, mid + FixedMul(t.bottom, f)};
  // The width uses the same factor as the height, which keeps the picture's proportions, and the
  // alignment rules are those of the unscaled case.
  if (alignment == -1) {
    scaled.right = box->right;
    scaled.left = scaled.right - FixedMul(t.left + t.right, f);
  } else if (alignment == 0) {
    scaled.left = box->left;
    scaled.right = scaled.left + FixedMul(t.left + t.right, f);
  } else {
    const int32_t cx = (box->left + box->right) >> 1;
    scaled.left = cx - FixedMul(t.left, f);
    scaled.right = cx + FixedMul(t.right, f);
  }
  Image_DrawImageScaled(image, &scaled);
}
