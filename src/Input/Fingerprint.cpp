#include "Input/Fingerprint.h"

#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Utilities/BitOperations.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iFingerprint;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBusyCursorImages;

namespace {

struct BusyCursorPixelStuff {
  RAMReference busyCursorPixelMap;
  RAMReference busyCursorMaskMap;
  RAMReference busyCursorPixels[kBusyCursorFrames];
};

// Code the graphics layer enters, as it enters its routines: a restart
// keeps it.
constinit TouchIndicatorGraphics gGraphics;
TAVEL_SYSTEM_GLOBAL constinit BusyCursorPixelStuff busyCursorInfo;
TAVEL_SYSTEM_GLOBAL constinit uint32_t busyCursorTime = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t busyCursorIndex = 0;
TAVEL_SYSTEM_GLOBAL constinit Dot busyCursorPosition;
TAVEL_SYSTEM_GLOBAL constinit Dot crosshairPosition;
TAVEL_SYSTEM_GLOBAL constinit bool offscreenValid = false;
TAVEL_SYSTEM_GLOBAL constinit uint8_t fingerFlags = 0;
TAVEL_SYSTEM_GLOBAL constinit int32_t busyCursorLevel = 0;

constexpr uint8_t kReentrancy = uint8_t(1u << kReentrancyBit);

bool Has(uint8_t bits) { return (fingerFlags & bits) != 0; }
void Set(uint8_t bits) { fingerFlags = uint8_t(fingerFlags | bits); }
void Clear(uint8_t bits) { fingerFlags = uint8_t(fingerFlags & ~bits); }

uint32_t ScreenCanvas() { return gGraphics.screenCanvas != nullptr ? gGraphics.screenCanvas() : 0; }
bool CanDraw() { return gGraphics.drawImage != nullptr && ScreenCanvas() != 0; }

Box ScreenBounds() { return gGraphics.canvasBounds != nullptr ? gGraphics.canvasBounds(ScreenCanvas()) : Box{}; }

// The busy cursor's square around its centre, in screen units.
Box BusyCursorSquare() {
  const Dot pixel = gGraphics.pixelSize != nullptr ? gGraphics.pixelSize(ScreenCanvas()) : Dot{};
  const int32_t h = kBusyCursorHalfSize * pixel.h, v = kBusyCursorHalfSize * pixel.v;
  return {busyCursorPosition.h - h, busyCursorPosition.v - v, busyCursorPosition.h + h, busyCursorPosition.v + v};
}

// Midpoints in 64 bits: a box near the ends of the 32-bit range must not
// overflow on its way to its centre.
int32_t Midpoint(int32_t a, int32_t b) { return int32_t((int64_t(a) + b) / 2); }

Dot Centre(const Box& box) { return {Midpoint(box.left, box.right), Midpoint(box.top, box.bottom)}; }

void DrawCrosshair() {
  if (!offscreenValid || !CanDraw()) return;
  const uint32_t canvas = gGraphics.currentCanvas();
  const uint32_t clip = gGraphics.currentClip();
  gGraphics.setCurrentCanvas(ScreenCanvas());
  gGraphics.setCurrentClip(0);
  gGraphics.drawImage(iFingerprint, crosshairPosition);
  gGraphics.setCurrentCanvas(canvas);
  gGraphics.setCurrentClip(clip);
}

void EraseCrosshair() {
  if (!offscreenValid || Semaphore_RunningSoon() || gGraphics.copyPixelsToScreen == nullptr) return;
  gGraphics.copyPixelsToScreen(gGraphics.imageBoundsBox(iFingerprint, crosshairPosition));
}

void DrawBusyCursor() {
  if (!CanDraw() || busyCursorIndex == 0 || Semaphore_RunningSoon()) return;
  gGraphics.setPixelMapPixels(busyCursorInfo.busyCursorPixelMap, busyCursorInfo.busyCursorPixels[busyCursorIndex - 1]);
  const Box square = BusyCursorSquare();
  const Box origin{0, 0, square.right - square.left, square.bottom - square.top};
  gGraphics.maskPixels(busyCursorInfo.busyCursorPixelMap, busyCursorInfo.busyCursorMaskMap, origin, square);
}

void EraseBusyCursor() {
  if (busyCursorIndex == 0 || !offscreenValid || Semaphore_RunningSoon() || gGraphics.copyPixelsToScreen == nullptr)
    return;
  gGraphics.copyPixelsToScreen(BusyCursorSquare());
}

RAMReference BusyCursorImage(uint32_t n) {
  if (!Object_HasObject(iBusyCursorImages.Value()) || FixedList_Count(iBusyCursorImages) < n) return nilObject;
  return ObjectList_At(iBusyCursorImages, n);
}

}  // namespace

void SetTouchIndicatorGraphics(const TouchIndicatorGraphics& graphics) { gGraphics = graphics; }
void SetOffscreenValid(bool valid) { offscreenValid = valid; }

void InitCrosshair() {
  // The images are used as they are: the indicator only swaps the pixel
  // map's pixels among the frames' own.
  if (busyCursorInfo.busyCursorPixelMap.IsNil()) {
    busyCursorInfo.busyCursorPixelMap = BusyCursorImage(1);
    busyCursorInfo.busyCursorMaskMap = BusyCursorImage(2);
  }
  for (uint32_t frame = 0; frame < kBusyCursorFrames; ++frame)
    busyCursorInfo.busyCursorPixels[frame] = BusyCursorImage(3 + frame);
}

void TouchInput_ShowFingerprint() {
  if (++busyCursorLevel != 1 || Has(kIndicatorDisabled)) return;
  // Carrying out a pending hide sets the level to 0; this show still holds
  // it, or the next nested hide would hide the indicator under its caller.
  TouchInput_HideTouchIndicatorIfPending();
  busyCursorLevel = 1;
  const Box bounds = ScreenBounds();
  const Dot actual = gGraphics.actualPixelSize != nullptr ? gGraphics.actualPixelSize(ScreenCanvas()) : Dot{};
  const Box pinBox{bounds.left + kBusyCursorHalfSize * actual.h, bounds.top + kBusyCursorHalfSize * actual.v,
                   bounds.right - kBusyCursorHalfSize * actual.h, bounds.bottom - kBusyCursorHalfSize * actual.v};
  Set(kReentrancy);
  const bool full = BringupStage::FullyUp();
  if (!full || !Object_HasObject(iCurrentTouchInput.Value())) {
    crosshairPosition = Centre(bounds);
  } else {
    ObjectMethod(iCurrentTouchInput.Value(), kStartPointOperation, Arguments(&crosshairPosition));
  }
  busyCursorPosition = gGraphics.pinDot != nullptr ? gGraphics.pinDot(crosshairPosition, pinBox) : crosshairPosition;
  busyCursorIndex = 0;
  busyCursorTime = Now() + kBusyCursorDelay;
  if (full) {
    DrawCrosshair();
    Set(kFingerprintDrawn);
  }
  Set(kIndicatorShown);
  Clear(kReentrancy);
}

void TouchInput_HideFingerprint() {
  if (--busyCursorLevel > 0) return;
  busyCursorLevel = 0;
  Set(kHidePending);
}

void TouchInput_HideFingerprintNow() {
  busyCursorLevel = 0;
  Set(kReentrancy);
  Clear(kIndicatorShown | kHidePending);
  if (Has(kFingerprintDrawn)) {
    Clear(kFingerprintDrawn);
    EraseCrosshair();
  }
  if (Has(kBusyCursorDrawn)) {
    Clear(kBusyCursorDrawn);
    EraseBusyCursor();
  }
  Clear(kReentrancy);
}

void TouchInput_HideTouchIndicatorIfPending() {
  if (!Has(kHidePending)) return;
  Clear(kHidePending);
  TouchInput_HideFingerprintNow();
}

void TouchInput_DriveBusyCursor() {
  if (waitingForSomeone || Semaphore_RunningSoon() || !Has(kIndicatorShown)) return;
  if (int32_t(Now() - busyCursorTime) < 0) return;
  if (TestAndSetBit(fingerFlags, kReentrancyBit) != 0) return;
  if (Has(kFingerprintDrawn)) {
    Clear(kFingerprintDrawn);
    EraseCrosshair();
  }
  if (++busyCursorIndex > kBusyCursorFrames) busyCursorIndex = 1;
  DrawBusyCursor();
  Set(kBusyCursorDrawn);
  busyCursorTime = Now() + kBusyCursorStep;
  Clear(kReentrancy);
  if (BringupStage::FullyUp() && int32_t(Now() - PowerStandIn::LastPostponeSleepTime()) >= int32_t(kPostponeSleepInterval))
    PowerStandIn::PostponeSleep();
}

void TouchInput_DriveBusyCursorNow() {
  busyCursorTime = Now() - 1;
  TouchInput_DriveBusyCursor();
}

void TouchInput_ShowCenteredBusyCursor() {
  TouchInput_HideFingerprintNow();
  iCurrentTouchInput = nilObject;
  TouchInput_ShowFingerprint();
  TouchInput_DriveBusyCursorNow();
}

void TouchInput_UpdateTouchIndicator() {
  if (Has(kReentrancy)) return;
  if (Has(kHidePending)) {
    Clear(kHidePending);
    TouchInput_HideFingerprintNow();
    return;
  }
  if (Has(kFingerprintDrawn)) DrawCrosshair();
  if (Has(kBusyCursorDrawn)) DrawBusyCursor();
}

void TouchInput_DisableTouchIndicator() {
  Set(kIndicatorDisabled);
  TouchInput_HideFingerprintNow();
}

void TouchInput_EnableTouchIndicator() { Clear(kIndicatorDisabled); }

TouchIndicatorState TouchIndicator() {
  return {fingerFlags, busyCursorLevel, busyCursorIndex, busyCursorTime, busyCursorPosition, crosshairPosition};
}
int32_t BusyCursorLevel() { return busyCursorLevel; }
bool FingerprintHidePending() { return Has(kHidePending); }

void ResetFingerprint() {
  fingerFlags = 0;
  busyCursorLevel = 0;
  busyCursorIndex = 0;
  busyCursorTime = 0;
  busyCursorPosition = crosshairPosition = Dot{};
  busyCursorInfo = BusyCursorPixelStuff{};
  offscreenValid = false;
}
