/*
 * Ties the code words in the graphics routine tables to native functions, by registering them with
 * the native code table and by writing transition vectors into an intrinsic table. One start-up
 * call runs the installers of the drawing modules in turn.
 */
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"

#include "BuildingBlocks/Graphics/Blitter.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/FlipAndRotate.h"
#include "BuildingBlocks/Graphics/FloodFill.h"
#include "BuildingBlocks/Graphics/ImagePixels.h"
#include "BuildingBlocks/Graphics/IndirectPixelMap.h"
#include "BuildingBlocks/Graphics/IndirectPixels.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Graphics/NonRelocatablePixels.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PathShapes.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/Pixels.h"
#include "BuildingBlocks/Graphics/ScreenPixels.h"
#include "BuildingBlocks/Graphics/ShrinkGray.h"
#include "BuildingBlocks/Graphics/UpsideDownPixelMap.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"

void RegisterGraphicsRoutines(std::span<const GraphicsRoutine> table) {
  for (const GraphicsRoutine& entry : table) NativeCodeTable::RegisterSystemRoutine(entry.code, entry.routine);
}

void EnterGraphicsIntrinsics(IntrinsicTable table, std::span<const GraphicsRoutine> routines) {
  for (const GraphicsRoutine& entry : routines) {
    // Numbers up to and including Count are entered. With a count of 40, number 40 is written and
    // 41 is passed over, while the loop goes on with the remaining entries.
    if (table.IsNil() || entry.number > table.Count()) continue;
    table.SetEntry(entry.number, TransitionVector{entry.code, CachedRegisterForCodeMethod(entry.code)});
  }
}

// The list is written out by hand: a new module's routines become known through this call only
// once its installer is added here. The installers return nothing, so no failure is reported from
// here.
void InstallPixelClassRoutines() {
  InstallPixelsRoutines();
  InstallNonRelocatablePixelsRoutines();
  InstallScreenPixelsRoutines();
  InstallIndirectPixelsRoutines();
  InstallImagePixelsRoutines();
  InstallCanvasRoutines();
  InstallPixelMapRoutines();
  InstallFillRoutines();
  InstallFloodFillRoutines();
  InstallFlipAndRotateRoutines();
  InstallBlitterRoutines();
  InstallShrinkGrayRoutines();
  InstallIndirectPixelMapRoutines();
  InstallUpsideDownPixelMapRoutines();
  InstallMeasurementRoutines();
  InstallPathRoutines();
  InstallPathShapeRoutines();
}
