// Utilities' FillBoxToBox, the zooming-box effect: a box grows from one
// box to another (or, without fill, shrinks from the second to the first)
// in seven steps of at least 31 ms each, each step drawn on the buffer
// canvas (erased, optionally framed, handed to a callback) and copied to
// the screen through a path of the clip box. Nothing happens in the
// graphics test mode, nor, unless forced, while the system object's effect
// setting is off.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr IntrinsicNumber kFillBoxToBoxIntrinsic{0x13};
inline constexpr CodeWord kUtilities_FillBoxToBox = SystemCode(5393);

// What it asks of the views, the canvases and the system object.
namespace fill_box_services {
inline constexpr OperationNumber kDirtyBoxOperation{0x375};        // (box)
inline constexpr OperationNumber kEffectsOnOperation{0x1b2};       // the system object's effect setting
inline constexpr OperationNumber kFrameBoxOperation{0x2a0};        // (path, box, pen size, colour, 0)
inline constexpr OperationNumber kCopyPixelsOperation{0x30};       // (path, box, source canvas, source box, 0)
inline constexpr IntrinsicNumber kRedrawNowOffscreenIntrinsic{0x6};  // (canvas, view)
inline constexpr IntrinsicNumber kNewBoxPathIntrinsic{0x7f};        // (box) -> path
inline constexpr uint32_t kSteps = 7;
inline constexpr uint32_t kStepMilliseconds = 31;
inline constexpr int32_t kFrameInset = 512;
}  // namespace fill_box_services

// The off-screen buffer canvas (nil until the screen is set up) and the
// graphics test mode.
extern RAMReference bufferCanvas;
extern uint8_t gFilledScreenTestMode;

// Called for each step on the buffer canvas: (canvas, the step's box, its
// centre, the caller's parameter).
using FillBoxCallback = void (*)(RAMReference canvas, const Box* box, const Dot* centre, uint32_t parameter);

void FillBoxToBox(const Box& first, const Box& second, bool clipToScene, FillBoxCallback callback, uint32_t parameter,
                  bool fill, bool frame, bool force);

void InstallFillBoxToBoxRoutines();
