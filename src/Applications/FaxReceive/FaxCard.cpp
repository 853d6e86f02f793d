/*
 * Draws a fax page from its image data one band of rows at a time, and answers the card's date,
 * size, least height and thumbnail. Each band is decoded into a single offscreen pixel map that
 * the cards share, filled up where the data ends, and copied to the canvas. The decoder also needs
 * the card's line cache, which is built on demand, kept in a field and destroyed when the card is
 * about to hide. If the map or the cache cannot be had, the content is filled with one colour
 * instead.
 */
#include "Applications/FaxReceive/FaxCard.h"

#include <algorithm>

#include "Applications/FaxReceive/FaxLineCache.h"
#include "Applications/FaxReceive/FaxPageBands.h"
#include "Applications/FaxReceive/FaxReceiveCodeWords.h"
#include "BuildingBlocks/Graphics/Blitter.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/Pixels.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"

using namespace fax_receive_code_words;
using namespace fax_card_fields;

TAVEL_SYSTEM_GLOBAL constinit RAMReference ipOffscreenCanvas;
TAVEL_SYSTEM_GLOBAL constinit RAMReference ipFaxPaperImage;

namespace {

constexpr uint32_t kRowBytes = 216;
constexpr int32_t kPixel = 0x100;

// The image data's bytes: its address and size, or none.
struct ImageBytes {
  Board::Address address{};
  uint32_t size = 0;
};
// The address is only peeked at, so it holds just until storage moves. Callers take it again after
// anything that allocates or copies.
ImageBytes ImageOf(RAMReference image) {
  if (!Exists(image)) return {};
  return {Object_PeekExtra(image), Object_ExtraSize(image)};
}

// The band's pixels as rows to write, taken afresh before every band: the
// storage may move while the band is copied to the canvas.
struct BandRows {
  RAMReference buffer;
  Board::Address rows{};
  uint32_t rowBytes = 0;
};
// Opens the pixels for writing. The buffer is returned along with the address because
// EndModifyPixels must be called on it once the band is written.
BandRows BeginBand(RAMReference band) {
  const PixelMapRecord f = ReadPixelMapFields(band);
  const PixelHandle handle = ModifyPixelsOf(f.portPixels, nullptr);
  return {handle.buffer, BeginModifyPixels(handle.buffer, handle.offset), f.portRow};
}

// Boxes that only share an edge do not meet: a bottom of 512 against a top of 512 gives false.
bool Meets(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

void FillUndrawable(RAMReference canvas, RAMReference clip, const Box& content) {
  Send(canvas, kFillBoxOperation, clip.Value(), HostWord(&content), kFaxUndrawableColour, 0u);
}

}  // namespace

// Makes the shared map on first use and answers the same one afterwards. When memory runs out the
// answer is nil and nothing is kept, so the next call tries again.
RAMReference OffscreenBuffer() {
  if (Exists(ipOffscreenCanvas)) return ipOffscreenCanvas;
  RAMReference map = nilObject, pixels = nilObject;
  const RAMReference failure = CatchByClass(kOutOfMemoryExceptionClass, [&] {
    map = Object_NewTransient(kPixelMapClass, 0);
    pixels = Object_NewTransient(kPixelsClass, 0);
    const Box bounds{0, 0, kFaxBandWidth, kFaxBandHeight};
    const PixelDot resolution{int16_t(kPixel), int16_t(kPixel)};
    PixelMap_AllocPixels(map, &bounds, &resolution, kFaxBandDepth, pixels, kPixelsClass);
    // Set as the last step, once the pixels are allocated, so the global never refers to a map
    // without them.
    ipOffscreenCanvas = map;
  });
  if (!failure.IsNil()) {
    // Both references start as nil, so only what was made before the failure is destroyed.
    if (Exists(map)) Object_Destroy(map);
    if (Exists(pixels)) Object_Destroy(pixels);
    ipOffscreenCanvas = nilObject;
  }
  return ipOffscreenCanvas;
}

void DestroyOffscreenBuffer() {
  if (Exists(ipOffscreenCanvas)) Object_Destroy(ipOffscreenCanvas);
  // The global must be cleared with the map, or OffscreenBuffer would go on testing and answering
  // a destroyed object.
  ipOffscreenCanvas = nilObject;
}

uint32_t FaxCard_MinimumHeight(RAMReference self) { return FaxMinimumHeight(ReadWordField(self, kLineCount)); }

RAMReference FaxCard_ComputeLineCache(RAMReference self) {
  const RAMReference existing = ReadReferenceField(self, kLineCache);
  // An existing cache is answered without comparing it to the image or the line count. Code that
  // changes either must destroy the cache first.
  if (Exists(existing)) return existing;
  const RAMReference image = ReadReferenceField(self, kImageData);
  if (!Exists(image)) {
    WriteReferenceField(self, kLineCache, nilObject);
    return nilObject;
  }
  const uint32_t size = Object_ExtraSize(image);
  const uint32_t entries = LineCacheEntries(ReadWordField(self, kLineCount), size);
  RAMReference cache = nilObject;
  const RAMReference failure = CatchByClass(kOutOfMemoryExceptionClass, [&] {
    // Each entry takes 4 bytes, so 50 entries need 200; FaxCard_Draw divides the size by 4 to get
    // the count back. The size is handed over by address.
    const uint32_t bytes = entries * 4;
    cache = Object_NewTransient(kBufferClass, HostWord(&bytes));
  });
  // The field is not written on failure, so it still holds no cache and a later draw tries again.
  if (!failure.IsNil() || !Exists(cache)) return nilObject;
  WriteReferenceField(self, kLineCache, cache);
  // The image's address is taken after the cache is allocated, since allocating may move the data.
  const ImageBytes data = ImageOf(image);
  FillLineCache(data.address, data.size, Object_BeginModifyExtra(cache), entries);
  Object_EndModifyExtra(cache);
  return cache;
}

void FaxCard_DestroyLineCache(RAMReference self) {
  const RAMReference cache = ReadReferenceField(self, kLineCache);
  if (Exists(cache)) Object_Destroy(cache);
  WriteReferenceField(self, kLineCache, nilObject);
}

void FaxCard_Draw(RAMReference self) {
  const RAMReference canvas = CurrentCanvas();
  const RAMReference clip = CurrentClip();
  Box content;
  Viewable_ContentBox(self, &content);
  const RAMReference band = OffscreenBuffer();
  const RAMReference cache = FaxCard_ComputeLineCache(self);
  // This way out also leaves off the frame: the whole content gets the one colour.
  if (!Exists(band) || !Exists(cache)) {
    FillUndrawable(canvas, clip, content);
    return;
  }
  // With no clip, the content box itself limits which bands are drawn.
  Box clipBounds = content;
  if (Exists(clip)) Path_PathBounds(clip, &clipBounds);
  const uint32_t lineCount = ReadWordField(self, kLineCount);
  const uint32_t entries = Object_ExtraSize(cache) / 4;
  // Once the data has run out, later bands skip the decoder and are only filled.
  bool ended = false;
  for (uint32_t first = 0; first < lineCount; first += kFaxBandRows) {
    const int32_t top = content.top + int32_t(first) * kPixel;
    // Bands go downwards, so the first one starting at or below the clip's bottom ends the loop.
    if (clipBounds.bottom <= top) break;
    const uint32_t rows = std::min(kFaxBandRows, lineCount - first);
    // A band as high as its lines, never past the content's bottom (a card
    // made shorter than its page): rows are copied one to one, unscaled.
    const Box destination{content.left, top, content.right, std::min(top + int32_t(rows) * kPixel, content.bottom)};
    // Bands above the clip are passed over without decoding, so the decoder is told each band's
    // first line and does not count on the band before.
    if (!Meets(destination, clipBounds)) continue;
    const BandRows r = BeginBand(band);
    uint32_t drawn = 0;
    if (!ended) {
      const ImageBytes data = ImageOf(ReadReferenceField(self, kImageData));
      // The image address is looked up again for each band, because the copy to the canvas may
      // have moved the data. Fewer rows drawn than asked for means the data has ended.
      drawn = DrawFaxLines(data.address, data.size, Object_PeekExtra(cache), entries, first, rows, r.rows, r.rowBytes);
      ended = drawn < rows;
    }
    // The rows the decoder did not reach still hold the previous band, or another card's, and must
    // be overwritten. If it drew 3 of 8 rows, rows 3 to 7 are filled.
    for (uint32_t row = drawn; row < rows; ++row) Board::FillBytes(r.rows + row * r.rowBytes, kUnstoredRowByte, kRowBytes);
    // Writing is closed before the canvas reads the band.
    EndModifyPixels(r.buffer);
    // The source takes its height from the destination, so a band cut off at the content's bottom
    // is cropped and not squeezed.
    const Box source{0, 0, content.right - content.left, destination.bottom - destination.top};
    Send(canvas, fill_box_services::kCopyPixelsOperation, clip.Value(), HostWord(&destination), band.Value(),
         HostWord(&source), 0u);
  }
  // The frame comes after the bands, which would otherwise cover it.
  Canvas_FrameBox(canvas, clip, &content, kFaxFramePen, kFaxFrameColour, 0);
}

RAMReference FaxCard_DateAsText(RAMReference self) {
  return DateAsTextWithFormat(int32_t(ReadWordField(self, kFaxDate)), kFaxDateFormat);
}

RAMReference FaxCard_SizeInKBytes(RAMReference self) {
  const RAMReference image = ReadReferenceField(self, kImageData);
  // A card without image data counts as 0 bytes, and the numeral is made from that.
  const uint32_t bytes = Exists(image) ? Object_ExtraSize(image) : 0;
  return RAMReference(uint32_t(Intrinsic(intrinsic_NumeralInKBytes, bytes)));
}

RAMReference FaxCard_Thumbnail(RAMReference self) {
  RAMReference thumbnail = ReadReferenceField(self, kThumbnail);
  if (!Exists(thumbnail)) {
    thumbnail = Ask(self, operation_MakeThumbnail);
    // This class's MakeThumbnail answers nil, in which case nil is stored, the paper image is
    // answered, and the next call asks again.
    WriteReferenceField(self, kThumbnail, Exists(thumbnail) ? thumbnail : nilObject);
  }
  return Exists(thumbnail) ? thumbnail : ipFaxPaperImage;
}

void FaxCard_AboutToHide(RAMReference self) {
  // The cache can be rebuilt from the image at the next draw. The offscreen map stays, as other
  // cards draw through it too.
  FaxCard_DestroyLineCache(self);
  InheritedObjectMethod(kFaxCardClass, self.Value(), operation_AboutToHide);
}

namespace {

using namespace native_routine_table;

ArgumentWord AnswerTrue(ArgumentWord, A, uint32_t) { return 1; }

// Code words are not written out here, unlike in the desk's tables: they come from kFaxCardFirst,
// so the order of the entries matters.
constexpr NamedMethod kMethods[] = {
    {operation_InsidePart.Value(), &AnswerTrue, "FaxCard_InsidePart"},
    {operation_AboutToHide.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       FaxCard_AboutToHide(Ref(s));
       return 0;
     },
     "FaxCard_AboutToHide"},
    {operation_MinimumHeight.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FaxCard_MinimumHeight(Ref(s)); },
     "FaxCard_MinimumHeight"},
    {operation_DateAsText.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FaxCard_DateAsText(Ref(s)).Value(); },
     "FaxCard_DateAsText"},
    {operation_SizeInKBytes.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FaxCard_SizeInKBytes(Ref(s)).Value(); },
     "FaxCard_SizeInKBytes"},
    {operation_Draw.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       FaxCard_Draw(Ref(s));
       return 0;
     },
     "FaxCard_Draw"},
    {operation_CanDrawIn.Value(), &AnswerTrue, "FaxCard_CanDrawIn"},
    {operation_ComputeLineCache.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FaxCard_ComputeLineCache(Ref(s)).Value(); },
     "FaxCard_ComputeLineCache"},
    {operation_DestroyLineCache.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       FaxCard_DestroyLineCache(Ref(s));
       return 0;
     },
     "FaxCard_DestroyLineCache"},
    {operation_Thumbnail.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FaxCard_Thumbnail(Ref(s)).Value(); },
     "FaxCard_Thumbnail"},
    {operation_MakeThumbnail.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return nilObject.Value(); },
     "FaxCard_MakeThumbnail"},
};
constexpr auto kEntries = MethodEntries(kMethods, kFaxCardFirst);

}  // namespace

std::span<const SystemMethod> FaxCardOperations() { return kEntries; }
// Must be given the same table and first code word as kEntries, so that methods and installed
// routines agree.
void InstallFaxCardRoutines() { InstallMethods(kMethods, kFaxCardFirst); }
