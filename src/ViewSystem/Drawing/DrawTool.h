// DrawTool (class 185): the pen tool. A touch on a target paints the ink
// straight onto the screen and into the off-screen buffer as the pen moves,
// records each stroke in whole pixels (StrokeRecorder) and makes it a new
// scribble in the target; strokes that start inside the drawing area within
// a second of the previous one belong to the same gesture. At the end the
// target is stabilised, so consecutive scribbles of one line style merge.
// The tool's picture is the pencil for black ink and the tinted crayon for
// any other colour.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kDrawToolClass{185};

// The Buffer whose extra data assembles one stroke at a time (512 bytes
// when made, trimmed back after a longer stroke).
extern RAMReference gScribbleBuffer;
inline constexpr uint32_t kScribbleBufferBytes = 512;
// How long after a stroke's input the next stroke may still join the
// gesture.
inline constexpr uint32_t kStrokeContinuationMilliseconds = 1000;

extern RAMReference iPencilImage;
extern RAMReference iCrayonImage;
// The sample scribble drawn on the tool button (the indexical
// iPrototypeScribble).
extern RAMReference gToolSampleScribble;
extern RAMReference iProtoToolButton;

// A new 512-byte stroke buffer in the transient cluster.
void DrawTool_ReinitializeClass();
void DrawTool_SetLineStyle(RAMReference self, RAMReference style);
// Where ink may go for a touch on the target: its content box within the
// current scene's display area, above a keyboard spanning its width.
Box DrawTool_DrawingArea(RAMReference target);
void DrawTool_TouchTarget(RAMReference self, RAMReference target, RAMReference touchInput);
void DrawTool_DrawImage(RAMReference self, const Dot& point);

std::span<const SystemMethod> DrawToolOperations();
void EnterDrawToolRoutines();
