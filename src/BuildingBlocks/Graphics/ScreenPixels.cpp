/*
 * Implements a pixel storage over memory it is handed, so creation only records an address and
 * sizing asks for no bytes. Calls arrive as argument words at the small routines in the two
 * tables, which unpack them and pass them to the typed functions. The same tables supply the
 * method lists for the class and the routines that InstallScreenPixelsRoutines registers, so the
 * code words of both agree.
 */
#include "BuildingBlocks/Graphics/ScreenPixels.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "BuildingBlocks/Graphics/GraphicsCodeWords.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

void ScreenPixels_Init(RAMReference self, const NewScreenPixelsParameters* parameters) {
  // Past NonRelocatablePixels: nothing is allocated.
  InheritedObjectMethod(kNonRelocatablePixelsClass, self.Value(), kInitOperation);
  // Without parameters no address is recorded here.
  if (parameters != nullptr) SetFixedPixelsFields(self, parameters->pixelsAddress, 0);
}

void ScreenPixels_Finalize(RAMReference self) {
  // Names the superclass as the starting point, as Init does, so that NonRelocatablePixels' own
  // Finalize is passed over too.
  InheritedObjectMethod(kNonRelocatablePixelsClass, self.Value(), kFinalizeOperation);
}

uint32_t ScreenPixels_SizePixels(PixelBox* box, uint16_t power, uint16_t* row) {
  // One less than the pixels in a halfword, as a rounding mask. At power 1 it is 7: a width of 13
  // rounds up to 16 pixels, and 16 << 1 >> 3 gives a row of 4 bytes.
  int32_t m = 15 >> power;
  int32_t width = box->right - box->left;
  *box = {0, 0, int16_t(width), int16_t(box->bottom - box->top)};
  *row = uint16_t(uint32_t((width + m) & ~m) << power >> 3);
  return 0;
}

namespace {

using namespace graphics_routines;
using SystemRoutineCode::PixelStorageCode;

constexpr GraphicsRoutine kOperations[] = {
    {kResizePixelBufferOperation.Value(), PixelStorageCode(20), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {kFinalizeOperation.Value(), PixelStorageCode(21),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { ScreenPixels_Finalize(Ref(s)); return 0; }},
    {kInitOperation.Value(), PixelStorageCode(22),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // A zero word and the "no Init" marker both become nullptr; neither may be read as a
       // parameter block.
       bool given = a.words[0] != 0 && !IsNoInitParameters(a.words[0]);
       ScreenPixels_Init(Ref(s), given ? P<const NewScreenPixelsParameters>(a.words[0]) : nullptr);
       return 0;
     }},
};

constexpr GraphicsRoutine kClassOperations[] = {
    {kSizePixelsClassOperation.Value(), PixelStorageCode(23),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return ScreenPixels_SizePixels(P<PixelBox>(a.words[0]), uint16_t(a.words[1]), P<uint16_t>(a.words[2]));
     }},
};

// Static arrays, so the spans handed out below stay valid.
constexpr auto kOperationMethods = MethodsOf(kOperations);
constexpr auto kClassOperationMethods = MethodsOf(kClassOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"ScreenPixels_ResizePixelBuffer", PixelStorageCode(20)},
    {"ScreenPixels_Finalize", PixelStorageCode(21)},
    {"ScreenPixels_Init", PixelStorageCode(22)},
    {"ScreenPixels_SizePixels", PixelStorageCode(23)},
};

}  // namespace

std::span<const SystemMethod> ScreenPixelsOperations() { return kOperationMethods; }
std::span<const SystemMethod> ScreenPixelsClassOperations() { return kClassOperationMethods; }

void InstallScreenPixelsRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kClassOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
