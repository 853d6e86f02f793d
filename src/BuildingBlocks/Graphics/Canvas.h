// Canvas (class 192, superclass Object): the abstract drawing port.
//
// Its intrinsics keep the running actor's drawing state, the current
// canvas and the current clip (the kernel's gCurrentCanvas and
// gCurrentClip, which the scheduler and try frames save and restore with
// the actor's high-level state), and name the system's well-known canvases.
// Its operations draw shapes (frames, erasing, painting, inverting, bevels,
// lines, tiles) through the fill and copy operations of the receiver, sent
// by number so that a subclass's overrides run.
//
// A clip handed to the state belongs to it. When the state hands a clip
// back it is ephemeral: a path that is not is replaced by an ephemeral copy
// and destroyed, so the caller must not go on using a non-ephemeral path it
// handed in.
#pragma once

#include <cstdint>
#include <span>

#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/FillBoxToBox.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

class IntrinsicTable;

// The operations, in slot order. Those without a known number take free
// ones beside the pixel map's (marked provisional).
inline constexpr OperationNumber kFramePathOperation{0x1550};       // provisional
using fill_box_services::kFrameBoxOperation;
inline constexpr OperationNumber kFillLineOperation{0x2a1};
inline constexpr OperationNumber kMaskPixelsTileOperation{0x1551};  // provisional
inline constexpr OperationNumber kCopyPixelsTileOperation{0x1552};  // provisional
inline constexpr OperationNumber kFillMaskTileOperation{0x1553};    // provisional
using system_services::kEraseBoxOperation;
inline constexpr OperationNumber kInvertBoxOperation{0x5a6};
inline constexpr OperationNumber kPaintBoxOperation{0x5a7};
inline constexpr OperationNumber kErasePathOperation{0x1554};   // provisional
inline constexpr OperationNumber kInvertPathOperation{0x1555};  // provisional
inline constexpr OperationNumber kPaintPathOperation{0x1556};   // provisional

// The intrinsics, in slot order.
inline constexpr IntrinsicNumber kScreenCanvasIntrinsic{0x15};
inline constexpr IntrinsicNumber kSpecialEffectsCanvasIntrinsic{0x89};
inline constexpr IntrinsicNumber kUpdateEffectsIntrinsic{0x8a};
inline constexpr IntrinsicNumber kHighlightBoxIntrinsic{0xa6};
inline constexpr IntrinsicNumber kCurrentCanvasIntrinsic{0x1aa};
inline constexpr IntrinsicNumber kSetCurrentCanvasIntrinsic{0x1ab};
inline constexpr IntrinsicNumber kCurrentClipIntrinsic{0x1ac};
inline constexpr IntrinsicNumber kSetCurrentClipIntrinsic{0x1ad};
inline constexpr IntrinsicNumber kIntersectCurrentClipIntrinsic{0x1ae};  // provisional
inline constexpr IntrinsicNumber kSetCurrentClipBoxIntrinsic{0x1af};
inline constexpr IntrinsicNumber kBufferCanvasIntrinsic{0x1b1};
inline constexpr IntrinsicNumber kIntersectCurrentClipBoxIntrinsic{0x1b3};

// The colours and modes of the plain shapes.
inline constexpr uint32_t kWhiteColour = 0xFF000000;
inline constexpr uint32_t kBlackColour = 0xFFFFFFFF;
inline constexpr uint32_t kInvertMode = 5;     // exclusive or at every depth
inline constexpr uint32_t kDitheredMode = 0x20;
inline constexpr uint32_t kDitheredOr = 0x22;  // the dithered form of the or mode

// The drawing state. A canvas that is not a Canvas, a clip that is not a
// Path or a missing box is a caller error: the simulator build reports the
// failed check, and every build leaves the state as it was (answering the
// current value).
RAMReference CurrentCanvas();
RAMReference SetCurrentCanvas(RAMReference canvas);
RAMReference CurrentClip();
RAMReference SetCurrentClip(RAMReference path);
RAMReference SetCurrentClipBox(const Box* box);
RAMReference IntersectCurrentClip(RAMReference path);
RAMReference IntersectCurrentClipBox(const Box* box);
// The path as the state hands it back: nil stays nil, an ephemeral path
// stays, any other is replaced by an ephemeral copy and destroyed.
RAMReference MakeClipEphemeral(RAMReference path);

// The well-known canvases (the special-effects canvas is the screen's).
RAMReference ScreenCanvas();
RAMReference BufferCanvas();
RAMReference SpecialEffectsCanvas();

// The shapes, drawn through the canvas's FillBox, FillPath, CopyPixels,
// MaskPixels and FillMask.
void Canvas_FrameBox(RAMReference canvas, RAMReference clip, const Box* box, int32_t thickness, uint32_t colour,
                     uint32_t mode);
void Canvas_EraseBox(RAMReference canvas, RAMReference clip, const Box* box);
void Canvas_PaintBox(RAMReference canvas, RAMReference clip, const Box* box);
void Canvas_InvertBox(RAMReference canvas, RAMReference clip, const Box* box);
void HighlightBox(RAMReference canvas, RAMReference clip, const Box* box, int32_t inset, int32_t thickness,
                  uint32_t topLeftColour, uint32_t bottomRightColour);
void Canvas_FramePath(RAMReference canvas, RAMReference clip, RAMReference path, int32_t thickness, uint32_t colour,
                      uint32_t mode);
void Canvas_ErasePath(RAMReference canvas, RAMReference clip, RAMReference path);
void Canvas_PaintPath(RAMReference canvas, RAMReference clip, RAMReference path);
void Canvas_InvertPath(RAMReference canvas, RAMReference clip, RAMReference path);
void Canvas_FillLine(RAMReference canvas, RAMReference clip, const Dot* from, const Dot* to, int32_t penWidth,
                     int32_t penHeight, uint32_t colour, uint32_t mode);
void Canvas_CopyPixelsTile(RAMReference canvas, RAMReference clip, const Box* destination, RAMReference source,
                           const Box* tile, uint32_t mode);
void Canvas_MaskPixelsTile(RAMReference canvas, RAMReference clip, const Box* destination, RAMReference mask,
                           const Box* maskBox, RAMReference source, const Box* tile, uint32_t mode);
void Canvas_FillMaskTile(RAMReference canvas, RAMReference clip, const Box* destination, RAMReference mask,
                         const Box* tile, uint32_t colour, uint32_t mode);

std::span<const SystemMethod> CanvasOperations();
void InstallCanvasRoutines();
void EnterCanvasIntrinsics(IntrinsicTable table);
