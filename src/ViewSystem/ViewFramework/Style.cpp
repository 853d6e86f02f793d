#include "ViewSystem/ViewFramework/Style.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"

#define TAVEL_GENERATED_HEADER "Style.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Style.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The numbers the code calls by are the compiled class's.
static_assert(kStyleClass == Style_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iStandardColorIndexicalList;

namespace {

// The colour object's one word.
constexpr uint32_t kColourWordOffset = 0;
constexpr OperationNumber kAtOperation{0xe};

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// The standard colour's indexical when the shared colour is one, else the
// colour itself.
RAMReference StandardOrShared(RAMReference shared) {
  if (!Exists(iStandardColorIndexicalList)) return shared;
  const uint32_t position = uint32_t(
      ObjectMethod(iStandardColorIndexicalList.Value(), kSearchByDirectIDOperation, Arguments(shared.Value())));
  if (position == 0) return shared;
  return RAMReference(uint32_t(ObjectMethod(iStandardColorIndexicalList.Value(), kAtOperation, Arguments(position))));
}

void DropShare(RAMReference colour) {
  if (Exists(colour) && !Object_IsIndexical(colour)) Intrinsic(kDestroyIntrinsic, colour.Value());
}

const ImageIndexical kIndexicals[] = {
    {"iStandardColorIndexicalList", &iStandardColorIndexicalList},
};

}  // namespace

void Style_SetColorRGB(RAMReference self, uint32_t colour) {
  const RAMReference made = Object_NewNear(kColorObjectClass, self, 0);
  WriteWordField(made, kColourWordOffset, colour);
  const RAMReference shared = Object_MakeShared(made);
  // Only a colour that sharing found already can be a standard one.
  const RAMReference stored = shared == made ? shared : StandardOrShared(shared);
  if (stored != shared) DropShare(shared);
  const RAMReference old = ReadReferenceField(self, _Style_color_fixedOffset_);
  if (old == stored) {
    // The same colour again: the share just taken is one too many.
    DropShare(stored);
    return;
  }
  WriteReferenceField(self, _Style_color_fixedOffset_, stored);
  DropShare(old);
}

namespace {

using namespace graphics_routines;

constexpr CodeWord Code(uint32_t slot) { return SystemCode(15640 + slot); }

constexpr GraphicsRoutine kOperations[] = {
    {operation_SetColorRGB.Value(), Code(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Style_SetColorRGB(Ref(s), W(a.words[0]));
       return 0;
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Style_SetColorRGB", Code(0)},
};

}  // namespace

std::span<const SystemMethod> StyleOperations() { return kOperationMethods; }

void EnterStyleRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
