/*
 * Answers the purgeable-owner operation of image pixels with the one global image cache, and
 * supplies the method table and the code word and name registrations through which that routine is
 * reached.
 */
#include "BuildingBlocks/Graphics/ImagePixels.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "BuildingBlocks/Graphics/GraphicsCodeWords.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iImageCache;

// The receiver is ignored, so all image pixels share one owner. The global is read at each call,
// so a cache set later is seen, and nil is the answer before that.
RAMReference ImagePixels_PurgeableOwner(RAMReference) { return iImageCache; }

namespace {

using namespace graphics_routines;
using SystemRoutineCode::PixelStorageCode;
constexpr GraphicsRoutine kOperations[] = {
    {kPurgeableOwnerOperation.Value(), PixelStorageCode(35),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ImagePixels_PurgeableOwner(Ref(s)).Value(); }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

// The routine by the name the linked system image calls it.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"ImagePixels_PurgeableOwner", PixelStorageCode(35)},
};

}  // namespace

std::span<const SystemMethod> ImagePixelsOperations() { return kOperationMethods; }

void InstallImagePixelsRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
