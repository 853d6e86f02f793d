/*
 * Keeps one bounding box of what was opened for writing in a pixel store, so that a later refresh
 * can be limited to that part. IndirectPixels_ModifyPixels widens the box before it asks for the
 * buffer, and IndirectPixels_PendingRefresh hands the box over and resets it, so a change is
 * reported once. The box lives in the object's own fields, read through PeekFlavor and written
 * through SetDirty. The tables at the end tie the routines to operation numbers, code words and
 * names.
 */
#include "BuildingBlocks/Graphics/IndirectPixels.h"

#define TAVEL_GENERATED_HEADER "IndirectPixels.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The record view's offsets are the class definition's.
static_assert(IndirectPixelsFields::dirtyOffset == _IndirectPixels_dirty_left_fixedOffset_ &&
              IndirectPixelsFields::size == _IndirectPixels_fixedOffset_ + _IndirectPixels_leafSize_);

#include <algorithm>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Utilities/ByteCopying.h"
#include "BuildingBlocks/Graphics/GraphicsCodeWords.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

bool IsEmpty(const PixelBox& box) { return box.left >= box.right || box.top >= box.bottom; }

void SetDirty(RAMReference self, const PixelBox& box) {
  IndirectPixelsFields(BeginModifyFlavor(self)).SetDirty(box);
  Object_EndModifyFields(self);
}

}  // namespace

void IndirectPixels_ModifyPixels(RAMReference self, const PixelBox* box, RAMReference* buffer, uint32_t* offset) {
  if (box == nullptr) {
    // The full signed 16-bit range stands for everything; later unions leave it as it is, since no
    // box can reach beyond it.
    SetDirty(self, {-32768, -32768, 32767, 32767});
  } else if (!IsEmpty(*box)) {
    PixelBox dirty = IndirectPixelsFields(PeekFlavor(self)).Dirty();
    // Merging with the all-zero box would stretch the result to the origin, so the first box is
    // taken as it stands.
    if (dirty == PixelBox{}) {
      dirty = *box;
    } else {
      // (10, 10, 20, 20) joined with (15, 5, 30, 12) gives (10, 5, 30, 20), which also covers
      // pixels in neither box.
      dirty = {std::min(dirty.left, box->left), std::min(dirty.top, box->top), std::max(dirty.right, box->right),
               std::max(dirty.bottom, box->bottom)};
    }
    SetDirty(self, dirty);
  }
  // An empty box records nothing but still gets its answer here.
  Pixels_ReadPixels(self, box, buffer, offset);
}

void IndirectPixels_Init(RAMReference self, const NewPixelsParameters* parameters) {
  InheritedObjectMethod(kIndirectPixelsClass, self.Value(), kInitOperation);
  uint32_t size = parameters == nullptr ? 0 : parameters->initialSize;
  TAVEL_CHECK_TEXT(Object_ExtraSize(self) == size, "the indirect pixels have their initial size");
  // The smaller of the two sizes keeps the clearing inside the extra data.
  ZeroMem(Object_BeginModifyExtra(self), std::min(size, Object_ExtraSize(self)));
  Object_EndModifyExtra(self);
}

void IndirectPixels_PendingRefresh(RAMReference self, PixelBox* out) {
  *out = IndirectPixelsFields(PeekFlavor(self)).Dirty();
  SetDirty(self, {});
}

namespace {

using namespace graphics_routines;
using SystemRoutineCode::PixelStorageCode;

// The code words 30 to 32 appear again in kRoutineNames and must stay paired with the same
// routines.
constexpr GraphicsRoutine kOperations[] = {
    {kModifyPixelsOperation.Value(), PixelStorageCode(30), OpenPixelsRoutine<IndirectPixels_ModifyPixels>},
    {kInitOperation.Value(), PixelStorageCode(31),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       IndirectPixels_Init(Ref(s), PixelsParametersOf(a.words[0]));
       return 0;
     }},
    {kPendingRefreshOperation.Value(), PixelStorageCode(32),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       IndirectPixels_PendingRefresh(Ref(s), P<PixelBox>(a.words[0]));
       return 0;
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"IndirectPixels_ModifyPixels", PixelStorageCode(30)},
    {"IndirectPixels_Init", PixelStorageCode(31)},
    {"IndirectPixels_PendingRefresh", PixelStorageCode(32)},
};

}  // namespace

std::span<const SystemMethod> IndirectPixelsOperations() { return kOperationMethods; }

void InstallIndirectPixelsRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
