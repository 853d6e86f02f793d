/*
 * Supplies the methods of three window classes through tables that tie an operation number and a
 * code word to a small adapter, which unpacks the argument words and calls a function here or the
 * inherited method. Revealing the selection and limiting the scroll both start from
 * TypingSelection and measure against the current keyboard's top edge. A text annotation handles a
 * dropped object in two steps: its ChangedContents stores the reference in a locked buffer and
 * queues a routine, and KickOutViewable later reads and destroys that buffer.
 * EnterAnnotationRoutines registers the tables, the queued routine and the names.
 */
#include "ViewSystem/Goodies/Annotation.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Input/AcceptsTyping.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Controls/StickyNote.h"
#include "ViewSystem/Goodies/GoodiesAsking.h"
#include "ViewSystem/Goodies/GoodiesCodeWords.h"
#include "ViewSystem/ViewFramework/Viewable.h"

// The macro names the header that the following include reads in, so each define has to stay
// directly before its own include.
#define TAVEL_GENERATED_HEADER "Annotation.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Annotation.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ErasableAnnotation.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TextAnnotation.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Ties the hand-written class numbers to the generated ones, so a mismatch stops the build.
static_assert(kAnnotationClass == Annotation_);
static_assert(kErasableAnnotationClass == ErasableAnnotation_);
static_assert(kTextAnnotationClass == TextAnnotation_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iCannotAddToTextAnnotationAnnouncement;

using namespace goodies_asking;
using goodies_code_words::AnnotationCode;
using goodies_code_words::ErasableAnnotationCode;
using goodies_code_words::TextAnnotationCode;

namespace {

// An object whose fixed part ends before this offset fails HasFields, which keeps
// Annotation_NotesField from reading past it.
constexpr uint32_t kFieldsEnd = _Annotation_fixedOffset_ + _Annotation_leafSize_;
bool HasFields(RAMReference self) { return HasFieldsOf(self, kAnnotationClass, kFieldsEnd); }

// The class in from is the one whose own method is passed over, not the one that will answer. A
// method therefore normally passes the class it belongs to.
uint32_t Inherited(ClassNumber from, RAMReference self, OperationNumber operation,
                   const ArgumentWords& arguments = Arguments()) {
  return InheritedFrom(from, self, operation, arguments);
}

void BringKeyboardToFront() {
  if (Exists(iCurrentKeyboard)) Send(iCurrentKeyboard, operation_BringToFront);
}

// The selection of the notes field while it is being typed into.
bool TypingSelection(RAMReference self, Box* selection) {
  const RAMReference notes = Annotation_NotesField(self);
  const RAMReference typing(uint32_t(IntrinsicIfEntered(intrinsic_CurrentTypingTarget)));
  // When typing goes elsewhere this returns before the box is filled in, so callers may use the
  // box only after a true result.
  if (!Exists(notes) || !Same(typing, notes)) return false;
  return Answers(notes, operation_SelectedBounds, Arguments(HostWord(selection)));
}

uint32_t FindErasablePiece(RAMReference view, void*) { return Answers(view, operation_HasErasablePiece) ? 1 : 0; }

}  // namespace

// Gives nil for an object without the class's fields, so callers test the result with Exists. It
// is also handed to the sticky note code as its reader.
RAMReference Annotation_NotesField(RAMReference self) {
  return HasFields(self) ? ReadReferenceField(self, _Annotation_notesField_fixedOffset_) : nilObject;
}

void Annotation_AboutToShow(RAMReference self) {
  Inherited(kAnnotationClass, self, operation_AboutToShow);
  const RAMReference notes = Annotation_NotesField(self);
  if (Exists(notes)) {
    // The field is sized to its text before its box is read, because the comparison below needs
    // the resulting bottom.
    Send(notes, operation_AdjustSize);
    Box field = ContentBoxOf(notes);
    const Box own = ContentBoxOf(self);
    // The field is only lengthened, never shortened: with the window's bottom at 5000, a field
    // ending at 3000 is stretched to 5000 and one ending at 7000 is left alone.
    if (field.bottom < own.bottom) {
      field.bottom = own.bottom;
      Send(notes, operation_SetContentBox, Arguments(HostWord(&field)));
    }
  }
  Send(self, operation_ScrollToBeginning);
  BringKeyboardToFront();
}

// Lengthens the notes field if the selection has run past its end, then scrolls if the selection
// lies below the visible limit. The inherited method runs in either case, even when nothing is
// being typed here.
void Annotation_RevealSelection(RAMReference self) {
  Box sel{};
  if (TypingSelection(self, &sel)) {
    const RAMReference notes = Annotation_NotesField(self);
    const Box field = ContentBoxOf(notes);
    if (sel.bottom > field.bottom)
      Send(notes, operation_ExtendBottomBy, Arguments(uint32_t(sel.bottom - field.bottom + kSelectionClearance)));
    // The limit is the higher of the window's bottom and the keyboard's top. With a window bottom
    // of 8000, a keyboard top of 6000 and a selection bottom of 9000, the scroll is 9000 - 6000 +
    // 768 = 3768. A selection ending exactly at the limit causes no scroll.
    int32_t limit = ContentBoxOf(self).bottom;
    if (Exists(iCurrentKeyboard)) {
      const Box keyboard = BoundsBoxOf(iCurrentKeyboard);
      if (keyboard.top < limit) limit = keyboard.top;
    }
    if (sel.bottom - limit > 0) {
      const Dot delta{0, sel.bottom - limit + kSelectionClearance};
      Send(self, operation_ScrollBy, Arguments(HostWord(&delta)));
    }
  }
  Inherited(kAnnotationClass, self, operation_RevealSelection);
}

// The inherited maximum is stored first and afterwards only raised, so the normal scrolling range
// is never reduced. Without a keyboard or a selection in the notes field it stands as it is.
void Annotation_MaximumScrollOffset(RAMReference self, Dot* max) {
  Inherited(kAnnotationClass, self, operation_MaximumScrollOffset, Arguments(HostWord(max)));
  Box sel{};
  if (!Exists(iCurrentKeyboard) || !TypingSelection(self, &sel)) return;
  const Dot offset = DotOf(self, operation_ScrollOffset);
  // This is the offset at which the selection's bottom would sit 768 above the keyboard. From an
  // offset of 1000, with the selection at 9000 and the keyboard at 6000, it is 4768, which is just
  // what RevealSelection's scroll of 3768 needs.
  const int32_t v = offset.v + sel.bottom + kSelectionClearance - ContentBoxOf(iCurrentKeyboard).top;
  if (max->v < v) max->v = v;
}

// The box is written only when the target exists and is on screen; on false it keeps the caller's
// values.
bool Annotation_ZoomFromWhere(RAMReference self, Box* box) {
  const RAMReference target = Ask(self, operation_Target);
  if (!Exists(target) || !Answers(target, operation_OnScreen)) return false;
  *box = ContentBoxOf(target);
  return true;
}

bool ShouldShowEraseButton(RAMReference view) {
  return Viewable_EachSubview(view, FindErasablePiece, nullptr) != 0;
}

// Takes over the buffer and destroys it last, since the buffer is what keeps the item alive while
// it is being sent away. A zero address does nothing. The honk and the announcement do not depend
// on the item still existing; only the hop does.
void KickOutViewable(uint32_t buffer) {
  if (buffer == 0) return;
  const RAMReference item(Board::Load32(Address(buffer)));
  Honk();
  if (Exists(iCannotAddToTextAnnotationAnnouncement)) Send(iCannotAddToTextAnnotationAnnouncement, operation_Announce);
  if (Exists(item)) Send(item, operation_HopToToteBag);
  DestroyLockedBuffer(Address(buffer));
}

namespace {

using namespace graphics_routines;

// The slot in each row must match the slot beside the same routine's name in kRoutineNames.
constexpr GraphicsRoutine kOperations[] = {
    {operation_MaximumScrollOffset.Value(), AnnotationCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Annotation_MaximumScrollOffset(Ref(s), P<Dot>(a.words[0]));
       return 0;
     }},
    {operation_RevealSelection.Value(), AnnotationCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Annotation_RevealSelection(Ref(s));
       return 0;
     }},
    {operation_Pressed.Value(), AnnotationCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       BringKeyboardToFront();
       return Inherited(kAnnotationClass, Ref(s), operation_Pressed, Arguments(W(a.words[0]), W(a.words[1]), W(a.words[2])));
     }},
    {operation_CanAccept.Value(), AnnotationCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The target is refused outright; the inherited method judges all other objects.
       if (Same(Ref(a.words[0]), Ask(Ref(s), operation_Target))) return 0;
       return Inherited(kAnnotationClass, Ref(s), operation_CanAccept, Arguments(W(a.words[0]), W(a.words[1])));
     }},
    {operation_CanDrawIn.Value(), AnnotationCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Dot pt = DotOf(iCurrentTouchInput, operation_StartPoint);
       // Both answers are nonzero: all bits set if the touch began in a scroll arrow, otherwise 1.
       // A caller that tests only for nonzero cannot tell them apart.
       return Send(Ref(s), operation_DotInWhichScrollArrow, Arguments(HostWord(&pt))) != 0 ? uint32_t(-1) : 1u;
     }},
    {operation_UseBuiltInScrollArrows.Value(), AnnotationCode(5), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_Disappear.Value(), AnnotationCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       Send(self, operation_Stabilize);
       // The target is fetched before the inherited Disappear, so redrawing it afterwards does not
       // rely on what the window can still answer by then.
       const RAMReference target = Ask(self, operation_Target);
       Inherited(kAnnotationClass, self, operation_Disappear);
       if (Exists(target)) Send(target, operation_DirtyContent);
       return 0;
     }},
    {operation_ZoomFromWhere.Value(), AnnotationCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Annotation_ZoomFromWhere(Ref(s), P<Box>(a.words[0])) ? 1 : 0; }},
    {operation_AboutToShow.Value(), AnnotationCode(8),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Annotation_AboutToShow(Ref(s));
       return 0;
     }},
};

constexpr GraphicsRoutine kErasableOperations[] = {
    {operation_ChangedContents.Value(), ErasableAnnotationCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       // The button's state is worked out afresh at every change, so it is hidden again when the
       // last erasable piece goes.
       Send(self, operation_SetButtonIsShowing, Arguments(ShouldShowEraseButton(self) ? 1u : 0u));
       return Inherited(kErasableAnnotationClass, self, operation_ChangedContents, Arguments(W(a.words[0]), W(a.words[1])));
     }},
};

constexpr GraphicsRoutine kTextOperations[] = {
    {operation_ChangedContents.Value(), TextAnnotationCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Inherited(kTextAnnotationClass, Ref(s), operation_ChangedContents, Arguments(W(a.words[0]), W(a.words[1])));
       // Only the low byte of the second word counts as the flag, so 0x100 reads as false here.
       if ((W(a.words[1]) & 0xFF) == 0 || !Exists(Ref(a.words[0]))) return 0;
       // After the drop has finished: the item waits in a buffer that keeps
       // it alive.
       const Address buffer = NewLockedBuffer(4);
       Board::Store32(buffer, W(a.words[0]));
       // The buffer's address is the routine's only parameter, and responsibility for destroying
       // the buffer passes to KickOutViewable with it.
       Semaphore_RunSoon(true, TransitionVector{TextAnnotationCode(2), 0}, buffer.Value());
       return 0;
     }},
    {operation_UseBuiltInScrollArrows.Value(), TextAnnotationCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The container window's answer, past the annotation's own.
       return InheritedFrom(kAnnotationClass, Ref(s), operation_UseBuiltInScrollArrows);
     }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Annotation_MaximumScrollOffset", AnnotationCode(0)},
    {"Annotation_RevealSelection", AnnotationCode(1)},
    {"Annotation_Pressed", AnnotationCode(2)},
    {"Annotation_CanAccept", AnnotationCode(3)},
    {"Annotation_CanDrawIn", AnnotationCode(4)},
    {"Annotation_UseBuiltInScrollArrows", AnnotationCode(5)},
    {"Annotation_Disappear", AnnotationCode(6)},
    {"Annotation_ZoomFromWhere", AnnotationCode(7)},
    {"Annotation_AboutToShow", AnnotationCode(8)},
    {"ErasableAnnotation_ChangedContents", ErasableAnnotationCode(0)},
    {"TextAnnotation_ChangedContents", TextAnnotationCode(0)},
    {"TextAnnotation_UseBuiltInScrollArrows", TextAnnotationCode(1)},
    {"TextAnnotation_KickOutViewable", TextAnnotationCode(2)},
};

// These tables have static lifetime, so the spans returned below stay valid while the program
// runs.
constexpr auto kMethods = MethodsOf(kOperations);
constexpr auto kErasableMethods = MethodsOf(kErasableOperations);
constexpr auto kTextMethods = MethodsOf(kTextOperations);

}  // namespace

std::span<const SystemMethod> AnnotationOperations() { return kMethods; }
std::span<const SystemMethod> ErasableAnnotationOperations() { return kErasableMethods; }
std::span<const SystemMethod> TextAnnotationOperations() { return kTextMethods; }

namespace {
// Pairs the name with the variable's address, so the variable can be filled in from outside;
// KickOutViewable checks that it exists before using it.
const ImageIndexical kIndexicals[] = {{"iCannotAddToTextAnnotationAnnouncement", &iCannotAddToTextAnnotationAnnouncement}};
}  // namespace

void EnterAnnotationRoutines() {
  RegisterImageIndexicals(kIndexicals);
  // A sticky note's face shows its annotation's notes.
  SetAnnotationNotesFieldReader(&Annotation_NotesField);
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kErasableOperations);
  RegisterGraphicsRoutines(kTextOperations);
  // Slot 2 answers no operation and so has no row in kTextOperations. It is registered separately
  // because ChangedContents queues it by its code word.
  NativeCodeTable::RegisterSystemRoutine(TextAnnotationCode(2), [](ArgumentWord parameter, A, uint32_t) -> ArgumentWord {
    KickOutViewable(uint32_t(parameter));
    return 0;
  });
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
