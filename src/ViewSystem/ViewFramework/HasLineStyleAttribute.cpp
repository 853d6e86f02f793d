/*
 * Keeps a line style in a mixin field and answers its width and height from it. SetLineStyle
 * replaces the held copy, while the width and height setters build a changed style and send it
 * through the SetLineStyle operation. Init fills the field directly and then passes the rest of
 * the parameters on. Store is the one place that writes the field, and what it is given comes from
 * SharedCopyNear.
 */
#include "ViewSystem/ViewFramework/HasLineStyleAttribute.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

#define TAVEL_GENERATED_HEADER "HasLineStyleAttribute.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "LineStyleObject.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The numbers the code calls by are the compiled classes'.
static_assert(kHasLineStyleAttributeClass == HasLineStyleAttribute_ && kLineStyleObjectClass == LineStyleObject_);

namespace {

constexpr uint32_t kLineStyleOffset = 0;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

void Store(RAMReference self, RAMReference style) {
  WriteMixinField(FieldType::kReference, self, kLineStyleOffset, 0, style.Value(), kHasLineStyleAttributeClass);
}

// A nil style gives nil without a call to the copy intrinsic, so setting nil empties the field.
RAMReference SharedCopyNear(RAMReference style, RAMReference self) {
  if (style.IsNil()) return nilObject;
  return RAMReference(uint32_t(Intrinsic(kCopySharedNearIntrinsic, style.Value(), Arguments(self.Value()))));
}

// Releases the style being replaced. A nil or vanished one needs nothing, and an indexical is
// passed over so that the object it stands for outlives the change.
void DestroyHeld(RAMReference style) {
  if (Exists(style) && !Object_IsIndexical(style)) Intrinsic(kDestroyIntrinsic, style.Value());
}

// The value comes from the style at each call and is not kept in the mixin. An object without a
// style measures 0.
int32_t Measure(RAMReference self, OperationNumber operation) {
  const RAMReference style = HasLineStyleAttribute_LineStyle(self);
  if (!Exists(style)) return 0;
  return int32_t(ObjectMethod(style.Value(), operation));
}

// A modifiable copy of the held style near the object, changed by the
// setter, goes to SetLineStyle and is destroyed after.
void SetThroughCopy(RAMReference self, OperationNumber setter, int32_t value) {
  // With no held style a new LineStyleObject is the starting point, so setting a width of 512 on a
  // bare object yields a new style whose width is 512 and whose other values are those of its
  // creation.
  const RAMReference held = HasLineStyleAttribute_LineStyle(self);
  const RAMReference copy =
      Exists(held) ? RAMReference(uint32_t(Intrinsic(kCopyNearIntrinsic, held.Value(), Arguments(self.Value()))))
                   : Object_NewNear(kLineStyleObjectClass, self, 0);
  ObjectMethod(copy.Value(), setter, Arguments(uint32_t(value)));
  // The copy is a different object from the held style, so the identity test in
  // HasLineStyleAttribute_SetLineStyle does not stop it. It must live until this send returns,
  // because the setter copies from it.
  ObjectMethod(self.Value(), operation_SetLineStyle, Arguments(copy.Value()));
  Intrinsic(kDestroyIntrinsic, copy.Value());
}

}  // namespace

RAMReference HasLineStyleAttribute_LineStyle(RAMReference self) {
  return RAMReference(
      ReadMixinField(FieldType::kReference, self, kLineStyleOffset, 0, kHasLineStyleAttributeClass));
}

void HasLineStyleAttribute_SetLineStyle(RAMReference self, RAMReference style) {
  const RAMReference held = HasLineStyleAttribute_LineStyle(self);
  // Both sides are resolved to direct references, so an indexical and a direct reference to one
  // object count as equal. The early return also matters for the order below: the held style is
  // destroyed before the new one is copied, and setting the held style again would otherwise
  // destroy the source of the copy.
  if (Object_DirectID(held) == Object_DirectID(style)) return;
  DestroyHeld(held);
  Store(self, SharedCopyNear(style, self));
}

int32_t HasLineStyleAttribute_LineWidth(RAMReference self) { return Measure(self, operation_LineWidth); }
int32_t HasLineStyleAttribute_LineHeight(RAMReference self) { return Measure(self, operation_LineHeight); }

void HasLineStyleAttribute_SetLineWidth(RAMReference self, int32_t width) {
  SetThroughCopy(self, operation_SetLineWidth, width);
}

void HasLineStyleAttribute_SetLineHeight(RAMReference self, int32_t height) {
  SetThroughCopy(self, operation_SetLineHeight, height);
}

void HasLineStyleAttribute_Init(RAMReference self, const NewHasLineStyleAttributeParameters* parameters) {
  // Null parameters leave the field unwritten, but the inherited Init still runs, with 0 as its
  // record.
  if (parameters == nullptr) {
    InheritedObjectMethod(kHasLineStyleAttributeClass, self.Value(), operation_Init, Arguments(ArgumentWord(0)));
    return;
  }
  // Init writes the field without comparing or destroying, since a new object has no earlier style
  // to release. It does not send SetLineStyle, so an override such as HasLineStyle's, which
  // dirties the view, is not run while the object is being made.
  Store(self, SharedCopyNear(RAMReference(parameters->lineStyle), self));
  // The next record in the chain goes to the inherited Init, so the records must be linked in the
  // order in which the Inits run.
  InheritedObjectMethod(kHasLineStyleAttributeClass, self.Value(), operation_Init,
                        Arguments(parameters->nextParameters));
}

namespace {

using namespace graphics_routines;

// Slot n becomes code word 15660 + n. Slots 0 to 6 are taken here, and the two tables below must
// agree on them.
constexpr CodeWord Code(uint32_t slot) { return SystemCode(15660 + slot); }

// The getters ignore their arguments. Width and height are signed, so they are cast on the way in
// and out; Init's word is read as a pointer to its parameter record.
constexpr GraphicsRoutine kOperations[] = {
    {operation_LineStyle.Value(), Code(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HasLineStyleAttribute_LineStyle(Ref(s)).Value(); }},
    {operation_SetLineStyle.Value(), Code(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HasLineStyleAttribute_SetLineStyle(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_LineWidth.Value(), Code(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(HasLineStyleAttribute_LineWidth(Ref(s))); }},
    {operation_SetLineWidth.Value(), Code(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HasLineStyleAttribute_SetLineWidth(Ref(s), I(a.words[0]));
       return 0;
     }},
    {operation_LineHeight.Value(), Code(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(HasLineStyleAttribute_LineHeight(Ref(s))); }},
    {operation_SetLineHeight.Value(), Code(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HasLineStyleAttribute_SetLineHeight(Ref(s), I(a.words[0]));
       return 0;
     }},
    {operation_Init.Value(), Code(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HasLineStyleAttribute_Init(Ref(s), P<const NewHasLineStyleAttributeParameters>(a.words[0]));
       return 0;
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"HasLineStyleAttribute_LineStyle", Code(0)},     {"HasLineStyleAttribute_SetLineStyle", Code(1)},
    {"HasLineStyleAttribute_LineWidth", Code(2)},     {"HasLineStyleAttribute_SetLineWidth", Code(3)},
    {"HasLineStyleAttribute_LineHeight", Code(4)},    {"HasLineStyleAttribute_SetLineHeight", Code(5)},
    {"HasLineStyleAttribute_Init", Code(6)},
};

}  // namespace

std::span<const SystemMethod> HasLineStyleAttributeOperations() { return kOperationMethods; }

// The operation table registers the code itself, and the name table then ties each name to the
// same code words.
void EnterHasLineStyleAttributeRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
