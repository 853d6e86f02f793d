/*
 * Connects the touch code to the canvas classes through a table of function pointers and a
 * geometry hook, both set by EnterTouchIndicatorCanvas. The functions look up the screen, buffer
 * or current canvas at each call and keep no state of their own. Most then dispatch an operation
 * on the object, so a subclass's override takes effect. Where they test for an object and it is
 * missing, drawing and copying do nothing and queries answer a default value.
 */
#include "BuildingBlocks/Graphics/TouchIndicatorCanvas.h"

#include "BuildingBlocks/Graphics/Blitter.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "BuildingBlocks/Graphics/UpsideDownPixelMap.h"
#include "Input/Fingerprint.h"
#include "Input/TouchCalibration.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

constexpr int32_t kScreenWidthPixels = 480;
constexpr int32_t kScreenHeightPixels = 320;

// Nil is tested first, so Object_HasObject is asked only about a reference that is not nil.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// Turns a screen canvas that no longer has an object into nil, so callers need only test IsNil.
RAMReference TheScreen() { return Exists(ScreenCanvas()) ? ScreenCanvas() : nilObject; }

uint32_t ScreenCanvasWord() { return TheScreen().Value(); }
uint32_t CurrentCanvasWord() { return CurrentCanvas().Value(); }
void SetCurrentCanvasWord(uint32_t canvas) { SetCurrentCanvas(RAMReference(canvas)); }
// The state hands clips back as ephemeral paths: the one it answers here is
// the one the indicator gives back after drawing.
uint32_t CurrentClipWord() { return CurrentClip().Value(); }
void SetCurrentClipWord(uint32_t clip) { SetCurrentClip(RAMReference(clip)); }

Box BoundsOf(uint32_t canvas) {
  Box box{};
  if (Exists(RAMReference(canvas))) ObjectMethod(canvas, kCanvasBoundsOperation, Arguments(&box));
  return box;
}

// Shared by both size queries, which differ only in the operation; without a canvas the size stays
// at its initial value.
Dot SizeOf(uint32_t canvas, OperationNumber operation) {
  PixelDot size{};
  if (Exists(RAMReference(canvas))) ObjectMethod(canvas, operation, Arguments(&size));
  return {size.h, size.v};
}
Dot PixelSizeOf(uint32_t canvas) { return SizeOf(canvas, kPixelSizeOperation); }
Dot ActualPixelSizeOf(uint32_t canvas) { return SizeOf(canvas, kActualPixelSizeOperation); }

Dot Pinned(Dot dot, const Box& box) {
  PinDot(dot, box);
  return dot;
}

void DrawImageAt(RAMReference image, Dot at) {
  if (Exists(image)) ObjectMethod(image.Value(), kDrawImageOperation, Arguments(&at));
}

Box ImageBoxAt(RAMReference image, Dot at) {
  Box box{};
  if (Exists(image)) ObjectMethod(image.Value(), kImageBoundsBoxOperation, Arguments(&at, &box));
  return box;
}

void CopyBufferToScreen(const Box& box) {
  const RAMReference screen = TheScreen();
  const RAMReference buffer = BufferCanvas();
  if (screen.IsNil() || !Exists(buffer)) return;
  // One box serves as both source and destination, so the pixels land at the same coordinates they
  // have in the buffer.
  ObjectMethod(screen.Value(), kCopyPixelsOperation, Arguments(0, &box, buffer.Value(), &box, 0));
}

// Changes only the map's reference to its pixels; if either object is missing, the map keeps the
// pixels it had.
void SetPixelsOf(RAMReference pixelMap, RAMReference pixels) {
  if (Exists(pixelMap) && Exists(pixels)) WriteReferenceField(pixelMap, PixelMapFields::portPixelsOffset, pixels);
}

void MaskOntoScreen(RAMReference pixelMap, RAMReference mask, const Box& source, const Box& destination) {
  const RAMReference screen = TheScreen();
  if (screen.IsNil() || !Exists(pixelMap) || !Exists(mask)) return;
  // The mask and the pixel map are both read through the same source box, so they must line up
  // with each other in their own coordinates.
  ObjectMethod(screen.Value(), kMaskPixelsOperation,
               Arguments(0, &destination, mask.Value(), &source, pixelMap.Value(), &source, 0));
}

TouchScreenGeometry ScreenGeometry() {
  const RAMReference screen = TheScreen();
  if (screen.IsNil()) return {};
  const Dot pixel = PixelSizeOf(screen.Value());
  // Extent is pixels times the size of one pixel: a pixel size of 8 by 8 gives 3840 by 2560. The
  // class of the screen map decides the upside-down flag, so replacing the screen canvas changes
  // the answer at the next call.
  return {kScreenWidthPixels * pixel.h, kScreenHeightPixels * pixel.v,
          Object_Implements(screen, kUpsideDownPixelMapClass)};
}

}  // namespace

// May run before a screen canvas exists, because it stores only function addresses and touches no
// canvas.
void EnterTouchIndicatorCanvas() {
  TouchIndicatorGraphics graphics;
  graphics.screenCanvas = &ScreenCanvasWord;
  graphics.currentCanvas = &CurrentCanvasWord;
  graphics.setCurrentCanvas = &SetCurrentCanvasWord;
  graphics.currentClip = &CurrentClipWord;
  graphics.setCurrentClip = &SetCurrentClipWord;
  graphics.canvasBounds = &BoundsOf;
  graphics.pixelSize = &PixelSizeOf;
  graphics.actualPixelSize = &ActualPixelSizeOf;
  graphics.pinDot = &Pinned;
  graphics.drawImage = &DrawImageAt;
  graphics.imageBoundsBox = &ImageBoxAt;
  graphics.copyPixelsToScreen = &CopyBufferToScreen;
  graphics.setPixelMapPixels = &SetPixelsOf;
  graphics.maskPixels = &MaskOntoScreen;
  SetTouchIndicatorGraphics(graphics);
  SetTouchScreenGeometryHook(&ScreenGeometry);
}
