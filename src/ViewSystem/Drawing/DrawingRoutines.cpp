#include "ViewSystem/Drawing/DrawingRoutines.h"

#include "ViewSystem/Drawing/DrawTool.h"
#include "ViewSystem/Drawing/EraseTool.h"
#include "ViewSystem/Drawing/Eraser.h"
#include "ViewSystem/Drawing/Line.h"
#include "ViewSystem/Drawing/Scribble.h"
#include "ViewSystem/Drawing/Shape.h"
#include "ViewSystem/Drawing/ShapeType.h"

void EnterDrawingRoutines() {
  EnterScribbleRoutines();
  EnterDrawToolRoutines();
  EnterEraseToolRoutines();
  EnterEraserRoutines();
  EnterShapeTypeRoutines();
  EnterShapeRoutines();
  EnterLineRoutines();
  // A boot starts without the erasing gesture's buffer.
  Scribble_ReinitializeClass();
}
