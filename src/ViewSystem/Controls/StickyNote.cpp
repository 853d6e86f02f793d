#include "ViewSystem/Controls/StickyNote.h"

#include "SystemNumbers.h"

#include "Boot/DeviceIndependent/BootServices.h"
#include "Boot/PlatformSpecification.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "Input/AcceptsTyping.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OperationByNumber.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "ViewSystem/Controls/ScrollArrow.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/Controls/StampSounds.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/ViewFramework/Coupon.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/ViewImages.h"
#include "ViewSystem/ViewFramework/ViewSounds.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "StickyNote.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "StickyNote.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kStickyNoteClass == StickyNote_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iStickyNoteAnnotation;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSign8;

using stamp_sounds::Exists;
using stamp_sounds::Same;

namespace {

constexpr IntrinsicNumber kOptionKeyIntrinsic{0x5b};
// The annotation window's class, which is defined above the stamps.
constexpr ClassNumber kAnnotationWindowClass{173};
constexpr int32_t kPixel = 256;
// The room kept round the annotation when it is placed.
constexpr int32_t kAnnotationMargin = 4 * kPixel;

AnnotationNotesFieldReader gNotesFieldReader = nullptr;

uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kStickyNoteClass, self.Value(), operation, arguments));
}
uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return Exists(object) ? uint32_t(ObjectMethod(object.Value(), operation, arguments)) : 0;
}
bool Answers(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return (Ask(object, operation, arguments) & 0xFF) != 0;
}
RAMReference AskObject(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  const RAMReference answer(Ask(object, operation, arguments));
  return Exists(answer) ? answer : nilObject;
}
Box BoundsOf(RAMReference view) {
  Box box{};
  ObjectMethod(view.Value(), operation_BoundsBox, Arguments(HostWord(&box)));
  return box;
}
RAMReference AnnotationOf(RAMReference self) {
  const RAMReference annotation = ReadReferenceField(self, _StickyNote_annotation_fixedOffset_);
  return Exists(annotation) ? annotation : nilObject;
}
RAMReference NotesFieldOf(RAMReference annotation) {
  if (gNotesFieldReader == nullptr || !Exists(annotation)) return nilObject;
  const RAMReference notes = gNotesFieldReader(annotation);
  return Exists(notes) ? notes : nilObject;
}
bool InPaletteWindow(RAMReference self) {
  return Exists(iOrvikWindow) && Same(AskObject(self, operation_EnclosingWindow), iOrvikWindow);
}
uint32_t KeyboardInhibiting(RAMReference subview, void*) {
  return StickyNote_KeyboardInhibitingSubview(subview).Value();
}
struct Matching {
  RAMReference matcher;
};
uint32_t MatchingSubview(RAMReference subview, void* parameters) {
  const Matching& m = *static_cast<const Matching*>(parameters);
  return Answers(subview, operation_MatchTextOrImage, Arguments(m.matcher.Value())) ? subview.Value() : 0;
}
bool MatchesInAnnotation(RAMReference self, RAMReference matcher) {
  const RAMReference annotation = AnnotationOf(self);
  if (annotation.IsNil()) return false;
  Matching m{matcher};
  return Viewable_EachSubview(annotation, MatchingSubview, &m) != 0;
}

}  // namespace

void SetAnnotationNotesFieldReader(AnnotationNotesFieldReader reader) { gNotesFieldReader = reader; }

RAMReference StickyNote_GetAnnotation(RAMReference self) {
  RAMReference annotation = AnnotationOf(self);
  if (!annotation.IsNil() || !Exists(iStickyNoteAnnotation)) return annotation;
  annotation = Object_CopyDeletableNear(iStickyNoteAnnotation, self);
  if (!Exists(annotation)) return nilObject;
  WriteReferenceField(self, _StickyNote_annotation_fixedOffset_, annotation);
  ObjectMethod(annotation.Value(), operation_SetTarget, Arguments(self.Value()));
  return annotation;
}

void StickyNote_AdjustAnnotationPosition(RAMReference self) {
  const RAMReference annotation = StickyNote_GetAnnotation(self);
  if (annotation.IsNil()) return;
  Dot origin{};
  Viewable_Origin(self, &origin);
  ObjectMethod(annotation.Value(), operation_SetOrigin, Arguments(HostWord(&origin)));
  Box box = BoundsOf(annotation);
  box.left -= kAnnotationMargin;
  box.top -= kAnnotationMargin;
  box.right += kAnnotationMargin;
  box.bottom += kAnnotationMargin;
  // Without a current card or scene the annotation stays where it is put.
  const RAMReference place = Exists(iCurrentCard) ? iCurrentCard : iCurrentScene;
  const Box area = Exists(place) ? BoundsOf(place) : box;
  Dot delta{0, 0};
  if (Exists(iCurrentKeyboard)) {
    const int32_t keyboardTop = BoundsOf(iCurrentKeyboard).top;
    if (keyboardTop < box.bottom) delta.v = keyboardTop - box.bottom;
  }
  if (box.bottom + delta.v > area.bottom) delta.v = area.bottom - box.bottom;
  if (box.top + delta.v < area.top) delta.v = area.top - box.top;
  if (box.right > area.right) delta.h = area.right - box.right;
  if (box.left + delta.h < area.left) delta.h = area.left - box.left;
  ObjectMethod(annotation.Value(), operation_MoveBy, Arguments(HostWord(&delta)));
}

RAMReference StickyNote_KeyboardInhibitingSubview(RAMReference view) {
  if (!Exists(view)) return nilObject;
  if (Object_Implements(view, kTextFieldClass)) return Answers(view, operation_HasCharacters) ? view : nilObject;
  if (Object_Implements(view, kScrollArrowClass)) return nilObject;
  return view;
}

void StickyNote_SetOrigin(RAMReference self, const Dot& origin) {
  const RAMReference annotation = AnnotationOf(self);
  const bool shown = Answers(annotation, operation_OnScreen);
  if (shown) ObjectMethod(annotation.Value(), operation_DirtyBounds);
  Inherited(self, operation_SetOrigin, Arguments(HostWord(&origin)));
  if (shown && Exists(annotation)) {
    ObjectMethod(annotation.Value(), operation_BoundsChanged);
    ObjectMethod(annotation.Value(), operation_DirtyBounds);
  }
}

void StickyNote_Draw(RAMReference self) {
  Inherited(self, operation_Draw);
  const RAMReference notes = NotesFieldOf(AnnotationOf(self));
  const RAMReference image = Stamp_Image(self);
  if (notes.IsNil() || !Exists(image)) return;
  const RAMReference text = AskObject(notes, operation_CopyText);
  if (text.IsNil()) return;
  const TextRange whole{0, Ask(text, operation_TextLength)};
  ObjectMethod(text.Value(), operation_MarkTextRange, Arguments(HostWord(&whole), iSign8.Value()));
  Dot origin{};
  Viewable_Origin(self, &origin);
  Box box{};
  ObjectMethod(image.Value(), kImageContentBoxOperation, Arguments(HostWord(&origin), HostWord(&box)));
  box.left += kPixel;
  box.right -= kPixel;
  // A picture without room for text shows none.
  if (box.right > box.left && box.bottom > box.top) {
    ClipWithin clip(box);
    Intrinsic(intrinsic_DrawWrapped, text.Value(), Arguments(HostWord(&box), iSign8.Value(), 0u, 0u, 1u));
  }
  Object_Destroy(text);
}

void StickyNote_Tap(RAMReference self, RAMReference touchInput) {
  const RAMReference annotation = StickyNote_GetAnnotation(self);
  if (InPaletteWindow(self)) {
    Inherited(self, operation_Tap, Arguments(touchInput.Value()));
    return;
  }
  if constexpr (kSimulatorBuild) {
    if (!annotation.IsNil() && !Same(AskObject(annotation, operation_Target), self))
      DebugWarning("Target(annotation) == self");
  }
  Viewable_PlaySoundWithDefault(self, stamp_sounds::RegisteredIndexical("iTouchSound"));
  if (annotation.IsNil()) return;
  if (Answers(annotation, operation_OnScreen)) {
    ObjectMethod(annotation.Value(), operation_Hide);
    return;
  }
  {
    DirtyingSuspended quiet;
    StickyNote_AdjustAnnotationPosition(self);
  }
  ObjectMethod(annotation.Value(), operation_Show);
  if (Exists(annotation) && Viewable_EachSubview(annotation, KeyboardInhibiting, nullptr) == 0)
    ObjectMethod(annotation.Value(), operation_ActivateForTyping);
}

uint32_t StickyNote_Swallow(RAMReference self, RAMReference view, const Dot& dot, bool really) {
  const RAMReference annotation = StickyNote_GetAnnotation(self);
  if (!Answers(view, operation_AllowedToLeaveScene)) return 2;
  if (annotation.IsNil() || !Answers(view, operation_CanChangeContainers, Arguments(annotation.Value())) ||
      (Exists(iOrvikWindow) && Answers(self, operation_IsSubviewOf, Arguments(iOrvikWindow.Value()))))
    return 0;
  const bool coupon = Object_Implements(view, kCouponClass);
  const bool option = (Intrinsic(kOptionKeyIntrinsic) & 0xFF) != 0;
  if (coupon != option)
    return Inherited(self, operation_Swallow, Arguments(view.Value(), HostWord(&dot), really ? 1u : 0u)) & 0xFF;
  if (!really) return 1;
  RAMReference taken = view;
  {
    DirtyingSuspended quiet;
    taken = Object_MakeModifiableNear(view, annotation);
    Viewable_SwitchContainer(taken, annotation);
    const Dot corner{0, 0};
    if (Exists(taken)) ObjectMethod(taken.Value(), operation_SetRelativeOrigin, Arguments(HostWord(&corner)));
  }
  if (Exists(taken)) ObjectMethod(taken.Value(), operation_DirtyShow);
  return 1;
}

bool StickyNote_CanChangeContainers(RAMReference self, RAMReference container) {
  if (Object_Implements(AskObject(container, operation_EnclosingWindow), kAnnotationWindowClass)) return false;
  return (Inherited(self, operation_CanChangeContainers, Arguments(container.Value())) & 0xFF) != 0;
}

bool StickyNote_MatchText(RAMReference self, RAMReference matcher) {
  if ((Inherited(self, operation_MatchText, Arguments(matcher.Value())) & 0xFF) != 0) return true;
  return MatchesInAnnotation(self, matcher);
}

bool StickyNote_MatchImage(RAMReference self, RAMReference matcher) {
  if ((Inherited(self, operation_MatchImage, Arguments(matcher.Value())) & 0xFF) != 0) return true;
  return MatchesInAnnotation(self, matcher);
}

namespace {

using namespace graphics_routines;

constexpr CodeWord StickyNoteCode(uint32_t slot) { return SystemCode(43610 + slot); }

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_SetOrigin.Value(), StickyNoteCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return StickyNote_SetOrigin(Ref(s), *P<const Dot>(a.words[0])), 0;
     }},
    {operation_Draw.Value(), StickyNoteCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return StickyNote_Draw(Ref(s)), 0; }},
    {operation_Tap.Value(), StickyNoteCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return StickyNote_Tap(Ref(s), Ref(a.words[0])), 0; }},
    {operation_Swallow.Value(), StickyNoteCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return StickyNote_Swallow(Ref(s), Ref(a.words[0]), *P<const Dot>(a.words[1]), (W(a.words[2]) & 0xFF) != 0);
     }},
    {operation_CanChangeContainers.Value(), StickyNoteCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return StickyNote_CanChangeContainers(Ref(s), Ref(a.words[0])) ? 1 : 0;
     }},
    {operation_MatchImage.Value(), StickyNoteCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return StickyNote_MatchImage(Ref(s), Ref(a.words[0])) ? 1 : 0; }},
    {operation_MatchText.Value(), StickyNoteCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return StickyNote_MatchText(Ref(s), Ref(a.words[0])) ? 1 : 0; }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"StickyNote_SetOrigin", StickyNoteCode(0)},
    {"StickyNote_Draw", StickyNoteCode(1)},
    {"StickyNote_Tap", StickyNoteCode(2)},
    {"StickyNote_Swallow", StickyNoteCode(3)},
    {"StickyNote_CanChangeContainers", StickyNoteCode(4)},
    {"StickyNote_MatchImage", StickyNoteCode(5)},
    {"StickyNote_MatchText", StickyNoteCode(6)},
};

const ImageIndexical kIndexicals[] = {
    {"iStickyNoteAnnotation", &iStickyNoteAnnotation},
    {"iSign8", &iSign8},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

}  // namespace

std::span<const SystemMethod> StickyNoteOperations() { return kOperationMethods; }

void EnterStickyNoteRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
