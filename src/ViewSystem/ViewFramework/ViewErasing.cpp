/*
 * Erases subviews, one piece or all of them, and finds the view that is to receive typing.
 * EraseRecent picks the mode and gives the sound and the starburst, while EraseOneOrAll asks each
 * subview for its erasable piece through the dispatcher, so that a class can offer only a part of
 * itself or nothing. The walks that look for something to erase or activate run from the highest
 * index, the front, down to 1. Destroying a view can change the list under the walk, so references
 * are tested for existence before they are used.
 */
#include "ViewSystem/ViewFramework/ViewErasing.h"

#include "BuildingBlocks/Graphics/Measurement.h"
#include "Input/AcceptsTyping.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"
#include "Underpinnings/Packages/PackageRestart.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/StarburstHighlight.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Viewable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// The input layer's answer to whether the option key is down.
constexpr IntrinsicNumber kOptionKeyIntrinsic{0x5b};

// A reference that is not nil may still name an object that has since been destroyed, so both are
// tested.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
bool Ask(RAMReference view, OperationNumber operation) {
  // Only the low byte counts as the truth value: an answer of 0x100 is false.
  return (ObjectMethod(view.Value(), operation) & 0xFF) != 0;
}
RAMReference AskReference(RAMReference view, OperationNumber operation, const ArgumentWords& a = kNoArguments) {
  return RAMReference(uint32_t(ObjectMethod(view.Value(), operation, a)));
}

// Whether the view and every view below it may be deleted.
uint32_t RefusesDelete(RAMReference subview, void*) { return Ask(subview, operation_CanDelete) ? 0 : 1; }
bool CanDeleteDeep(RAMReference view) {
  // RefusesDelete answers 1 for a view that may not be deleted, so 0 from the walk means that none
  // refused.
  return Ask(view, operation_CanDelete) && Viewable_EachSubview(view, RefusesDelete, nullptr) == 0;
}

void Play(RAMReference sound) {
  if (Exists(sound)) ObjectMethod(sound.Value(), operation_PlaySound);
}

// The shift rounds towards the lower coordinate: edges at -3 and 0 give -2, not -1.
Dot CentreOf(const Box& box) { return Dot{(box.left + box.right) >> 1, (box.top + box.bottom) >> 1}; }

bool IsTypingAcceptor(RAMReference view) {
  // The class is tested before the operation is sent, so a view that does not accept typing is not
  // asked whether it is editable.
  return Exists(view) && Object_Implements(view, kAcceptsTypingClass) && Ask(view, kEditableOperation);
}

}  // namespace

bool Viewable_HasErasablePiece(RAMReference self) {
  // The view must be deletable with all below it, movable by the user's hand rather than by
  // AutoMove, and visible; the tests stop at the first that fails.
  return CanDeleteDeep(self) && Ask(self, operation_CanMove) && !Ask(self, operation_AutoMove) &&
         Ask(self, operation_Visible);
}

RAMReference Viewable_ErasablePiece(RAMReference self) {
  // Asks through the dispatcher instead of calling the function above, so a class that overrides
  // HasErasablePiece changes this answer too.
  return Ask(self, operation_HasErasablePiece) ? self : nilObject;
}

bool EraseOneOrAll(RAMReference view, bool one) {
  bool erased = false;
  // The loop's step undoes the increment at the end of the body: when subview 3 lost only a part,
  // i goes to 4 and back to 3, and the same subview is asked for its next piece.
  for (uint32_t i = Viewable_Count(view); i >= 1; --i) {
    const RAMReference subview = Viewable_At(view, i);
    if (!Exists(subview)) continue;
    const RAMReference piece = AskReference(subview, operation_ErasablePiece);
    if (!Exists(piece)) continue;
    if (one) {
      // Revealing and highlighting need the piece alive, so both come before its destruction. When
      // all are erased the pieces go without this, and the caller flashes a single starburst for
      // the lot.
      ObjectMethod(view.Value(), operation_RevealViewable, Arguments(piece.Value()));
      ObjectMethod(piece.Value(), operation_HighlightForErase);
    }
    Object_Destroy(piece);
    if (one) return true;
    erased = true;
    // A piece that was only part of the subview leaves the rest to be
    // looked at again; a piece that survived its destruction does not, so
    // the walk always ends.
    if (!(Object_DirectID(piece) == Object_DirectID(subview)) && !Exists(piece) && Exists(subview) &&
        i <= Viewable_Count(view) && Viewable_At(view, i) == subview)
      ++i;
  }
  return erased;
}

void Viewable_EraseRecent(RAMReference self) {
  bool all = Intrinsic(kOptionKeyIntrinsic) != 0;
  // On a signature pad the option key works the other way round: everything goes without it, a
  // single piece with it.
  if (Object_Implements(self, kSignaturePadClass)) all = !all;
  bool erased;
  if (all) {
    // The centre is worked out before the erasing, because the subviews whose united bounds give
    // it are gone afterwards.
    Dot centre{};
    if (Viewable_Count(self) != 0) {
      Box united{};
      ObjectMethod(self.Value(), operation_SubviewUnionBounds, Arguments(HostWord(&united)));
      centre = CentreOf(united);
    } else {
      ObjectMethod(self.Value(), operation_HighlightOrigin, Arguments(HostWord(&centre)));
    }
    erased = EraseOneOrAll(self, false);
    if (erased) FlashStarburst(centre);
  } else {
    erased = EraseOneOrAll(self, true);
  }
  // When nothing could be erased the error sound is the only effect: there is no starburst and no
  // recovery attempt.
  Play(erased ? iTrashSound : iErrorSound);
  if (erased) AttemptRecovery();
}

// With onlyDeletable, a subview stays whole if it or any view below it refuses deletion; without
// it, no subview is asked. Answers whether any destruction was carried out.
bool Viewable_DestroySubviews(RAMReference self, bool onlyDeletable) {
  bool destroyed = false;
  // From the front, so that each destruction leaves the indices still to
  // come in place.
  for (uint32_t i = Viewable_Count(self); i >= 1; --i) {
    // Destroying one subview may take others out of the list, so the count is read again and an
    // index now past its end is skipped.
    if (i > Viewable_Count(self)) continue;
    const RAMReference subview = Viewable_At(self, i);
    if (!Exists(subview) || (onlyDeletable && !CanDeleteDeep(subview))) continue;
    Object_Destroy(subview);
    destroyed = true;
  }
  if (destroyed) AttemptRecovery();
  return destroyed;
}

// Quieter and broader than EraseRecent: no sound or highlight, and subviews that are hidden or
// cannot be moved go as well.
void Viewable_Erase(RAMReference self) { Viewable_DestroySubviews(self, true); }

void Viewable_HighlightForErase(RAMReference self) {
  ObjectMethod(self.Value(), operation_SetHighlighted, Arguments(1));
  // The highlight has to be on the screen before the wait begins, or the delay would pass with
  // nothing to see. It is not taken off again here, since EraseOneOrAll destroys the piece
  // straight afterwards.
  RedrawNow();
  SyncDelayMilliseconds(kEraseHighlightMilliseconds);
  Dot at{};
  ObjectMethod(self.Value(), operation_HighlightOrigin, Arguments(HostWord(&at)));
  FlashStarburst(at);
}

// Searches depth first: each subview, from the front, runs the same operation on its own subviews
// before the view itself is considered. The first success ends the search at every level, so the
// typing target is set once.
bool Viewable_ActivateForTyping(RAMReference self) {
  for (uint32_t i = Viewable_Count(self); i >= 1; --i) {
    const RAMReference subview = Viewable_At(self, i);
    if (Exists(subview) && Ask(subview, operation_ActivateForTyping)) return true;
  }
  if (!IsTypingAcceptor(self) || !Ask(self, operation_Visible)) return false;
  SetCurrentTypingTarget(self);
  return true;
}

// Goes once round the subviews, starting just behind the current one. With five subviews and the
// current one at 3, the order is 2, 1, 5, 4. With a nil current, at stays 0, the first loop does
// not run and the second tries 5 down to 1.
RAMReference Viewable_FindNextSubviewAcceptingTyping(RAMReference self, RAMReference current) {
  const uint32_t n = Viewable_Count(self);
  uint32_t at = 0;
  if (!current.IsNil()) {
    at = Viewable_Search(self, current);
    // Indices start at 1, so 0 means that current is not among the subviews; the answer is then
    // nil rather than current.
    if (at == 0) {
      if constexpr (kSimulatorBuild)
        DebugWarning("can't find alleged subview %s in view %s", DebugObjectName(current).text,
                     DebugObjectName(self).text);
      return nilObject;
    }
  }
  // Behind the current one first, then round from the front.
  for (uint32_t i = at; i-- > 1;)
    if (IsTypingAcceptor(Viewable_At(self, i))) return Viewable_At(self, i);
  for (uint32_t i = n; i > at; --i)
    if (IsTypingAcceptor(Viewable_At(self, i))) return Viewable_At(self, i);
  // No other subview accepts typing, so the current one is answered unchanged, which is nil when
  // none was given.
  return current;
}

namespace {

using namespace graphics_routines;

constexpr CodeWord ErasingCode(uint32_t slot) { return SystemCode(16050 + slot); }

// Shared by four operations, each under a code slot of its own so that each keeps its own name in
// the table below.
ArgumentWord AnswerZero(ArgumentWord, A, uint32_t) { return 0; }

const GraphicsRoutine kOperations[] = {
    {operation_EraseRecent.Value(), ErasingCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Viewable_EraseRecent(Ref(s));
       return 0;
     }},
    {operation_HasErasablePiece.Value(), ErasingCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Viewable_HasErasablePiece(Ref(s)) ? 1 : 0; }},
    {operation_ErasablePiece.Value(), ErasingCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Viewable_ErasablePiece(Ref(s)).Value(); }},
    {operation_HighlightForErase.Value(), ErasingCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Viewable_HighlightForErase(Ref(s));
       return 0;
     }},
    {operation_ActivateForTyping.Value(), ErasingCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Viewable_ActivateForTyping(Ref(s)) ? 1 : 0; }},
    {operation_FindNextSubviewAcceptingTyping.Value(), ErasingCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Viewable_FindNextSubviewAcceptingTyping(Ref(s), Ref(a.words[0])).Value();
     }},
    // What a view that is no control or text field answers.
    {operation_SelectFirstTextField.Value(), ErasingCode(6), AnswerZero},
    {operation_Selected.Value(), ErasingCode(7), AnswerZero},
    {operation_ArrowState.Value(), ErasingCode(8), AnswerZero},
    {operation_ValueChangeNotice.Value(), ErasingCode(9), AnswerZero},
    {operation_Erase.Value(), SystemCode(45500),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Viewable_Erase(Ref(s));
       return 0;
     }},
    {operation_DestroySubviews.Value(), SystemCode(45501),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the argument is read as the flag, and whether anything was destroyed
       // is not passed on: the operation answers 0 either way.
       Viewable_DestroySubviews(Ref(s), (a.words[0] & 0xFF) != 0);
       return 0;
     }},
};

// Each code has to match the operation's entry above, including the two numbers written out
// because they lie outside ErasingCode's run.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Viewable_EraseRecent", ErasingCode(0)},
    {"Viewable_HasErasablePiece", ErasingCode(1)},
    {"Viewable_ErasablePiece", ErasingCode(2)},
    {"Viewable_HighlightForErase", ErasingCode(3)},
    {"Viewable_ActivateForTyping", ErasingCode(4)},
    {"Viewable_FindNextSubviewAcceptingTyping", ErasingCode(5)},
    {"Viewable_SelectFirstTextField", ErasingCode(6)},
    {"Viewable_Selected", ErasingCode(7)},
    {"Viewable_ArrowState", ErasingCode(8)},
    {"Viewable_ValueChangeNotice", ErasingCode(9)},
    {"Viewable_Erase", SystemCode(45500)},
    {"Viewable_DestroySubviews", SystemCode(45501)},
};

}  // namespace

std::span<const GraphicsRoutine> ViewErasingOperations() { return kOperations; }

void EnterViewErasingRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
