#include "ViewSystem/Drawing/DrawingRoutines.h"

#include "ViewSystem/Drawing/Scribble.h"

void EnterDrawingRoutines() {
  EnterScribbleRoutines();
  // A boot starts without the erasing gesture's buffer.
  Scribble_ReinitializeClass();
}
