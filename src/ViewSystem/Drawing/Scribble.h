// Scribble (class 135): a view holding ink, one or more pen strokes of one
// line style. The strokes are the extra data, a stroke stream (see
// ScribbleInk.h) followed by `freeBytes` bytes of slack; the used size is
// the extra size less the slack, and every walk stops there. The stream's
// start points are relative to the content box's top-left and expressed at
// `originalSize`: while the content size differs, the ink is stretched to
// the content box.
#pragma once

#include "ViewSystem/Drawing/ScribbleRaster.h"

#include <cstdint>
#include <span>
#include <vector>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kScribbleClass{135};

// The flags, as the top bits of the flags field and of a block's flags.
inline constexpr uint32_t kScribbleCheckGesture = 0x80000000u, kScribbleInProgress = 0x40000000u,
                          kScribbleIsPositioned = 0x20000000u, kScribbleStampLike = 0x10000000u;

// What a scribble is made with: its container (nil: none), its line style
// (nil: the default), the stroke bytes (`dataSize` of them, from `data`'s
// extra data at `dataOffset`, or from the address `dataOffset` when `data`
// is nil) and its content box (nil: none given).
struct NewScribbleParameters {
  uint32_t superview;
  uint32_t lineStyle;
  uint32_t data;
  uint32_t dataOffset;
  uint32_t dataSize;
  const Box* bounds;
};

uint32_t Scribble_UsedSize(RAMReference self);
uint32_t Scribble_FreeBytes(RAMReference self);
uint32_t Scribble_Flags(RAMReference self);
void Scribble_SetFlags(RAMReference self, uint32_t flags);
bool Scribble_StampLike(RAMReference self);

// Changes the used size by `change` bytes: a shrink (or 0) gives back the
// slack as well, a growth within the slack takes from it, any other growth
// leaves 128 bytes of slack.
void Scribble_ResizeScribbleData(RAMReference self, int32_t change);

uint32_t Scribble_ScribbleDataSize(RAMReference self);
void Scribble_ConvertToScribbleData(RAMReference self, Board::Address buffer);
// Takes a block of `received` bytes that came from outside; false (the
// scribble unchanged) when it is malformed.
bool Scribble_TakeScribbleData(RAMReference self, Board::Address block, uint32_t received);
// The operation: the block is trusted to be as long as it says.
void Scribble_SetScribbleData(RAMReference self, Board::Address block);
void Scribble_Clear(RAMReference self);
void Scribble_OriginalSize(RAMReference self, Dot* size);
void Scribble_SetOriginalSize(RAMReference self, const Dot& size);

// The class operation: room for the stroke bytes the parameters bring.
uint32_t Scribble_InitialExtraSize(ClassNumber classNumber, ExtraBehest& behest,
                                   const NewScribbleParameters* parameters);
void Scribble_Init(RAMReference self, const NewScribbleParameters* parameters);
void Scribble_AdjustSize(RAMReference self);
void Scribble_CalcBoundsBox(RAMReference self, Box* box);
void Scribble_MergeScribble(RAMReference self, RAMReference other);
void Scribble_Stabilize(RAMReference self);
void Scribble_SetLineStyle(RAMReference self, RAMReference style);
void Scribble_Finished(RAMReference self, RAMReference container);
bool Scribble_HasErasablePiece(RAMReference self);
RAMReference Scribble_ErasablePiece(RAMReference self);
bool Scribble_HitTest(RAMReference self, const Box& box);
int32_t Scribble_CalcInsidePart(RAMReference self, const Dot& dot);
void Scribble_EraseRegion(RAMReference self, Box* box);
void Scribble_CollapseErasedSegments(RAMReference self);
RAMReference Scribble_StretchedCopy(RAMReference self, const Box& source, const Box& destination);
bool Scribble_CanAcceptCoupon(RAMReference self, RAMReference coupon, int32_t part);
int32_t Scribble_CanDrawIn(RAMReference self);
// Draws the ink on the current canvas, stretched to the content box.
void Scribble_Draw(RAMReference self);
// Draws a ScribbleData block's ink unstretched with its top-left at `at`.
void DrawScribbleDataAt(Board::Address block, const Dot& at, RAMReference lineStyle);
// New ink goes into the container, never into a scribble: a writing or
// touch tool's target becomes the scribble's superview (unless the option
// key was down at the touch's start, or the scribble acts as a stamp).
void Scribble_ConstrainToolTarget(RAMReference self, RAMReference touchInput, RAMReference* tool, RAMReference* target);

// The erasing gesture's output buffer (a locked buffer without references)
// and its size, kept from one EraseRegion to the next until
// CollapseErasedSegments lets it go; nil and 0 while there is none.
extern Board::Address gScribbleEraseBuffer;
extern uint32_t gScribbleEraseBufferSize;

// The intrinsic StrokeScribble: one stroke straight into pixel memory (see
// ScribbleRaster.h), its moves read up to their zero byte and never more
// than kLongestCalledStroke bytes; the address after the zero byte, or nil.
inline constexpr uint32_t kLongestCalledStroke = 0x100000;
Board::Address StrokeScribbleIntrinsic(const scribble_raster::InkRaster& raster, const PixelBox* clip,
                                       uint32_t pattern, int32_t span, PixelDot start, Board::Address moves);

// Forgets the erasing buffer, as a restart does.
void Scribble_ReinitializeClass();

std::span<const SystemMethod> ScribbleOperations();
std::span<const GraphicsRoutine> ScribbleIntrinsics();
std::vector<SystemMethod> ScribbleClassOperations();
void EnterScribbleRoutines();
