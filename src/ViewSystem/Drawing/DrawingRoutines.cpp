#include "ViewSystem/Drawing/DrawingRoutines.h"

#include "ViewSystem/Drawing/DrawTool.h"
#include "ViewSystem/Drawing/EraseTool.h"
#include "ViewSystem/Drawing/Eraser.h"
#include "ViewSystem/Drawing/Scribble.h"

void EnterDrawingRoutines() {
  EnterScribbleRoutines();
  EnterDrawToolRoutines();
  EnterEraseToolRoutines();
  EnterEraserRoutines();
  // A boot starts without the erasing gesture's buffer.
  Scribble_ReinitializeClass();
}
