// The touch indicator: the fingerprint (a small crosshair image, iFingerprint)
// drawn where a dispatched touch started, and the busy cursor, eight frames
// of 32 x 32 pixels (iBusyCursorImages), that replaces it when work goes on
// for half a second and steps every quarter of a second while long
// operations call DriveBusyCursor.
//
// The indicator draws straight onto the screen canvas and is erased by
// copying the redraw engine's buffer canvas back, so it never disturbs the
// views; before the first off-screen redraw (offscreenValid) nothing is
// drawn or erased. The graphics layer installs the calls it draws with
// (TouchIndicatorGraphics).
//
// fingerFlags bits: 0 the fingerprint is drawn, 1 the busy cursor is drawn,
// 2 the indicator is shown and the busy cursor may run, 3 a hide is pending,
// 4 drawing or erasing is in progress (reentrancyBit), 5 disabled.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr uint8_t kFingerprintDrawn = 1u << 0;
inline constexpr uint8_t kBusyCursorDrawn = 1u << 1;
inline constexpr uint8_t kIndicatorShown = 1u << 2;
inline constexpr uint8_t kHidePending = 1u << 3;
inline constexpr uint32_t kReentrancyBit = 4;
inline constexpr uint8_t kIndicatorDisabled = 1u << 5;

inline constexpr uint32_t kBusyCursorFrames = 8;
inline constexpr uint32_t kBusyCursorDelay = 500;
inline constexpr uint32_t kBusyCursorStep = 250;
inline constexpr int32_t kBusyCursorHalfSize = 16;  // pixels
inline constexpr uint32_t kPostponeSleepInterval = 30000;

// The images: the fingerprint, and the busy cursor's pixel map, its mask and
// the pixels of its eight frames, in that order (ten images).
extern RAMReference iFingerprint;
extern RAMReference iBusyCursorImages;

// What the indicator draws with, in screen units. The canvases are opaque
// words of the graphics layer; a clip of 0 is none.
struct TouchIndicatorGraphics {
  uint32_t (*screenCanvas)() = nullptr;  // 0 while there is none
  uint32_t (*currentCanvas)() = nullptr;
  void (*setCurrentCanvas)(uint32_t canvas) = nullptr;
  uint32_t (*currentClip)() = nullptr;
  void (*setCurrentClip)(uint32_t clip) = nullptr;
  Box (*canvasBounds)(uint32_t canvas) = nullptr;
  Dot (*pixelSize)(uint32_t canvas) = nullptr;        // units per pixel
  Dot (*actualPixelSize)(uint32_t canvas) = nullptr;  // the same, as the device measures it
  Dot (*pinDot)(Dot dot, const Box& box) = nullptr;
  void (*drawImage)(RAMReference image, Dot at) = nullptr;
  Box (*imageBoundsBox)(RAMReference image, Dot at) = nullptr;
  // From the buffer canvas to the screen.
  void (*copyPixelsToScreen)(const Box& box) = nullptr;
  // The pixel map's pixels become those given.
  void (*setPixelMapPixels)(RAMReference pixelMap, RAMReference pixels) = nullptr;
  // The pixel map drawn through the mask onto the screen canvas, from the
  // source square into the destination square.
  void (*maskPixels)(RAMReference pixelMap, RAMReference mask, const Box& source, const Box& destination) = nullptr;
};
void SetTouchIndicatorGraphics(const TouchIndicatorGraphics& graphics);

// The first off-screen redraw sets it (the redraw engine's).
void SetOffscreenValid(bool valid);

void InitCrosshair();
void TouchInput_ShowFingerprint();
void TouchInput_HideFingerprint();
void TouchInput_HideFingerprintNow();
void TouchInput_HideTouchIndicatorIfPending();
void TouchInput_DriveBusyCursor();
void TouchInput_DriveBusyCursorNow();
void TouchInput_ShowCenteredBusyCursor();
void TouchInput_UpdateTouchIndicator();
void TouchInput_DisableTouchIndicator();
void TouchInput_EnableTouchIndicator();

// The indicator's state, for tests and the diagnostics.
struct TouchIndicatorState {
  uint8_t fingerFlags;
  int32_t busyCursorLevel;
  uint32_t busyCursorIndex;
  uint32_t busyCursorTime;
  Dot busyCursorPosition;
  Dot crosshairPosition;
};
TouchIndicatorState TouchIndicator();
int32_t BusyCursorLevel();
bool FingerprintHidePending();
// Hidden, enabled, no frame, no images taken, offscreenValid clear.
void ResetFingerprint();
