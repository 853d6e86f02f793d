/*
 * Keeps an object's pixels in one locked buffer and records just its address and byte count in the
 * object. Init obtains and clears the first buffer, resizing swaps in another, and Finalize gives
 * the buffer back, so the recorded address is the one link between object and memory. The tables
 * tie each routine to an operation number and a code word. The class's method lists and the
 * installed native routines both come from these tables, so a code must mean the same routine in
 * each.
 */
#include "BuildingBlocks/Graphics/NonRelocatablePixels.h"

#define TAVEL_GENERATED_HEADER "NonRelocatablePixels.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The record view's offsets are the class definition's.
static_assert(FixedPixelsFields::pixelAddressOffset == _NonRelocatablePixels_pixelAddress_fixedOffset_ &&
              FixedPixelsFields::pixelByteCountOffset == _NonRelocatablePixels_pixelByteCount_fixedOffset_ &&
              FixedPixelsFields::size == _NonRelocatablePixels_fixedOffset_ + _NonRelocatablePixels_leafSize_);

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Utilities/ByteCopying.h"
#include "BuildingBlocks/Graphics/GraphicsCodeWords.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

FixedPixelsFields ReadFixedPixelsFields(RAMReference storage) { return FixedPixelsFields(PeekFlavor(storage)); }

void SetFixedPixelsFields(RAMReference storage, Address address, uint32_t byteCount) {
  // Both fields change inside one begin and end pair, so address and count are replaced together.
  FixedPixelsFields(BeginModifyFlavor(storage)).Set(address, byteCount);
  Object_EndModifyFields(storage);
}

// With a nil buffer object, the offset is the full address of the pixels and not a distance into
// an object. The box is ignored: the whole buffer is answered.
void NonRelocatablePixels_ReadPixels(RAMReference self, const PixelBox*, RAMReference* buffer, uint32_t* offset) {
  *buffer = nilObject;
  *offset = ReadFixedPixelsFields(self).PixelAddress().Value();
}

void NonRelocatablePixels_ResizePixelBuffer(RAMReference self, uint32_t size) {
  Address fresh = NewLockedBufferWithoutReferences(size);
  Address old = ReadFixedPixelsFields(self).PixelAddress();
  // The object points to the new buffer before the old one is destroyed, so its field does not
  // name freed memory in between.
  SetFixedPixelsFields(self, fresh, size);
  DestroyLockedBuffer(old);
}

void NonRelocatablePixels_Init(RAMReference self, const NewPixelsParameters* parameters) {
  InheritedObjectMethod(kNonRelocatablePixelsClass, self.Value(), kInitOperation);
  // Without parameters the size is 0, yet a buffer of 0 bytes is still requested and recorded.
  uint32_t size = parameters == nullptr ? 0 : parameters->initialSize;
  Address buffer = NewLockedBufferWithoutReferences(size);
  // Just this first buffer is cleared here; ResizePixelBuffer does not clear the one it brings in.
  ZeroMem(buffer, size);
  SetFixedPixelsFields(self, buffer, size);
}

void NonRelocatablePixels_Finalize(RAMReference self) {
  // The address must be read before the fields are cleared, as nothing else remembers it.
  Address buffer = ReadFixedPixelsFields(self).PixelAddress();
  SetFixedPixelsFields(self, kNilAddress, 0);
  DestroyLockedBuffer(buffer);
  InheritedObjectMethod(kNonRelocatablePixelsClass, self.Value(), kFinalizeOperation);
}

namespace {

using namespace graphics_routines;
using SystemRoutineCode::PixelStorageCode;


// Modify and read share one routine, since both need just the address. The codes 10 to 14 must
// agree with those in kRoutineNames.
constexpr GraphicsRoutine kOperations[] = {
    {kModifyPixelsOperation.Value(), PixelStorageCode(10), OpenPixelsRoutine<NonRelocatablePixels_ReadPixels>},
    {kReadPixelsOperation.Value(), PixelStorageCode(11), OpenPixelsRoutine<NonRelocatablePixels_ReadPixels>},
    {kResizePixelBufferOperation.Value(), PixelStorageCode(12),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       NonRelocatablePixels_ResizePixelBuffer(Ref(s), W(a.words[0]));
       return 0;
     }},
    {kFinalizeOperation.Value(), PixelStorageCode(13),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { NonRelocatablePixels_Finalize(Ref(s)); return 0; }},
    {kInitOperation.Value(), PixelStorageCode(14),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       NonRelocatablePixels_Init(Ref(s), PixelsParametersOf(a.words[0]));
       return 0;
     }},
};

constexpr GraphicsRoutine kClassOperations[] = {
    {kSizePixelsClassOperation.Value(), PixelStorageCode(15), GenericSizePixelsRoutine},
};

// The method lists are derived from the same rows that are registered below, so an operation added
// to a table reaches both.
constexpr auto kOperationMethods = MethodsOf(kOperations);
constexpr auto kClassOperationMethods = MethodsOf(kClassOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"NonRelocatablePixels_ModifyPixels", PixelStorageCode(10)},
    {"NonRelocatablePixels_ReadPixels", PixelStorageCode(11)},
    {"NonRelocatablePixels_ResizePixelBuffer", PixelStorageCode(12)},
    {"NonRelocatablePixels_Finalize", PixelStorageCode(13)},
    {"NonRelocatablePixels_Init", PixelStorageCode(14)},
    {"NonRelocatablePixels_SizePixels", PixelStorageCode(15)},
};

}  // namespace

std::span<const SystemMethod> NonRelocatablePixelsOperations() { return kOperationMethods; }
std::span<const SystemMethod> NonRelocatablePixelsClassOperations() { return kClassOperationMethods; }

void InstallNonRelocatablePixelsRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kClassOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
