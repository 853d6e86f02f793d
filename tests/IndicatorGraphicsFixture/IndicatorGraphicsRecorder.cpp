/*
 * Takes the place of the graphics that the touch indicator draws through and keeps a record of the
 * calls for tests to read. EnterIndicatorGraphics installs the functions; from then on each
 * drawing call is stamped with the current canvas and clip and stored in a ring, which Drawings
 * returns oldest first. All state is in one global, so it carries over from test to test until
 * Reset, which leaves the installed functions in place.
 */
#include "IndicatorGraphicsFixture/IndicatorGraphicsRecorder.h"

#include "Input/Fingerprint.h"
#include "Input/TouchCalibration.h"
#include "Platform/Board/SystemGlobals.h"

namespace indicator_graphics {

namespace {

constexpr int32_t kImageHalfPixels = 8;

struct Layer {
  bool screenPresent = true;
  bool upsideDown = false;
  uint32_t canvas = 0;
  uint32_t clip = 0;
  uint32_t count = 0;  // drawings recorded, of which the last kDrawingRecordSize are kept
  Drawing drawings[kDrawingRecordSize] = {};
};

// constinit requires the initial value to be a constant, so the layer is ready before any dynamic
// initialisation runs.
TAVEL_SYSTEM_GLOBAL constinit Layer gLayer;

void Record(Drawing drawing) {
  drawing.canvas = gLayer.canvas;
  drawing.clip = gLayer.clip;
  // The count keeps growing and only the slot wraps, so once the ring is full each new drawing
  // overwrites the oldest.
  gLayer.drawings[gLayer.count++ % kDrawingRecordSize] = drawing;
}

uint32_t ScreenCanvas() { return gLayer.screenPresent ? kScreenCanvas : 0; }
uint32_t TheCurrentCanvas() { return gLayer.canvas; }
void SetTheCurrentCanvas(uint32_t canvas) { gLayer.canvas = canvas; }
uint32_t TheCurrentClip() { return gLayer.clip; }
void SetTheCurrentClip(uint32_t clip) { gLayer.clip = clip; }
Dot PixelSize(uint32_t) { return {kUnitsPerPixel, kUnitsPerPixel}; }

Drawing Of(Call call) {
  Drawing drawing;
  drawing.call = call;
  return drawing;
}

void DrawImage(RAMReference image, Dot at) {
  Drawing drawing = Of(Call::kDrawImage);
  drawing.image = image;
  drawing.at = at;
  Record(drawing);
}

void CopyPixelsToScreen(const Box& box) {
  Drawing drawing = Of(Call::kCopyPixelsToScreen);
  drawing.box = box;
  Record(drawing);
}

// Here the image is the pixels and the mask field holds the pixel map; in MaskPixels the pixel map
// is the image.
void SetPixelMapPixels(RAMReference pixelMap, RAMReference pixels) {
  Drawing drawing = Of(Call::kSetPixelMapPixels);
  drawing.image = pixels;
  drawing.mask = pixelMap;
  Record(drawing);
}

void MaskPixels(RAMReference pixelMap, RAMReference mask, const Box& source, const Box& destination) {
  Drawing drawing = Of(Call::kMaskPixels);
  drawing.image = pixelMap;
  drawing.mask = mask;
  drawing.box = destination;
  drawing.source = source;
  Record(drawing);
}

TouchScreenGeometry Geometry() {
  return {kScreenWidthPixels * kUnitsPerPixel, kScreenHeightPixels * kUnitsPerPixel, gLayer.upsideDown};
}

}  // namespace

void EnterIndicatorGraphics() {
  TouchIndicatorGraphics graphics;
  graphics.screenCanvas = &ScreenCanvas;
  graphics.currentCanvas = &TheCurrentCanvas;
  graphics.setCurrentCanvas = &SetTheCurrentCanvas;
  graphics.currentClip = &TheCurrentClip;
  graphics.setCurrentClip = &SetTheCurrentClip;
  graphics.canvasBounds = &CanvasBounds;
  graphics.pixelSize = &PixelSize;
  graphics.actualPixelSize = &PixelSize;
  graphics.pinDot = &PinDot;
  graphics.drawImage = &DrawImage;
  graphics.imageBoundsBox = &ImageBoundsBox;
  graphics.copyPixelsToScreen = &CopyPixelsToScreen;
  graphics.setPixelMapPixels = &SetPixelMapPixels;
  graphics.maskPixels = &MaskPixels;
  SetTouchIndicatorGraphics(graphics);
  SetTouchScreenGeometryHook(&Geometry);
}

void SetScreenCanvasPresent(bool present) { gLayer.screenPresent = present; }
void SetScreenUpsideDown(bool upsideDown) { gLayer.upsideDown = upsideDown; }
uint32_t CurrentCanvas() { return gLayer.canvas; }
uint32_t CurrentClip() { return gLayer.clip; }

void SetCurrentCanvasAndClip(uint32_t canvas, uint32_t clip) {
  gLayer.canvas = canvas;
  gLayer.clip = clip;
}

Box CanvasBounds(uint32_t canvas) {
  if (canvas == 0) return {};
  return {0, 0, kScreenWidthPixels * kUnitsPerPixel, kScreenHeightPixels * kUnitsPerPixel};
}

// Both edges are inclusive: with left 0 and right 10, an h of 12 becomes 10.
Dot PinDot(Dot dot, const Box& box) {
  auto pin = [](int32_t value, int32_t low, int32_t high) { return value < low ? low : (value > high ? high : value); };
  return {pin(dot.h, box.left, box.right), pin(dot.v, box.top, box.bottom)};
}

// The image is ignored: each one counts as 16 pixels square, centred on the dot.
Box ImageBoundsBox(RAMReference, Dot at) {
  const int32_t half = kImageHalfPixels * kUnitsPerPixel;
  return {at.h - half, at.v - half, at.h + half, at.v + half};
}

std::vector<Drawing> Drawings() {
  const uint32_t kept = gLayer.count < kDrawingRecordSize ? gLayer.count : kDrawingRecordSize;
  std::vector<Drawing> drawings;
  // With a ring of 4 and 6 drawings recorded, i runs from 2 to 5 and reads slots 2, 3, 0, 1.
  for (uint32_t i = gLayer.count - kept; i < gLayer.count; ++i) drawings.push_back(gLayer.drawings[i % kDrawingRecordSize]);
  return drawings;
}
// The old entries stay in the ring but are no longer counted; canvas, clip and screen settings are
// kept.
void ClearDrawings() { gLayer.count = 0; }

void Reset() { gLayer = Layer{}; }

}  // namespace indicator_graphics
