/*
 * Enters each drawing class's native routines in one call, then resets the scribble class. The
 * reset touches only scribble state, so calling this again in a running system would also drop the
 * buffer of a gesture under way.
 */
#include "ViewSystem/Drawing/DrawingRoutines.h"

#include "ViewSystem/Drawing/DrawTool.h"
#include "ViewSystem/Drawing/EraseTool.h"
#include "ViewSystem/Drawing/Eraser.h"
#include "ViewSystem/Drawing/Line.h"
#include "ViewSystem/Drawing/Scribble.h"
#include "ViewSystem/Drawing/Shape.h"
#include "ViewSystem/Drawing/ShapeCoupons.h"
#include "ViewSystem/Drawing/ShapeTool.h"
#include "ViewSystem/Drawing/ShapeType.h"

void EnterDrawingRoutines() {
  EnterScribbleRoutines();
  EnterDrawToolRoutines();
  EnterEraseToolRoutines();
  EnterEraserRoutines();
  EnterShapeTypeRoutines();
  EnterShapeRoutines();
  EnterLineRoutines();
  EnterShapeCouponRoutines();
  EnterShapeToolRoutines();
  // A boot starts without the erasing gesture's buffer.
  Scribble_ReinitializeClass();
}
