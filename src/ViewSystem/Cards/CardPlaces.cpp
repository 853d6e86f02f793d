/*
 * Files cards in stacks and carries out what follows from it: locking, mini cards, going to a card
 * and sorting. A card's stack field is only a claim, which Card_StackHolding confirms by searching
 * the stack. Moving runs in a fixed order: detach from the old stack, write the field, then add to
 * the new stack. Where a stack scene shows the card, removal goes through the scene's own
 * operations, so that its current card and the stack change together.
 */
#include "ViewSystem/Cards/CardPlaces.h"

#include "SystemNumbers.h"

#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Communications/MailFramework/PostOffice.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/CardOutBox.h"
#include "ViewSystem/Cards/StackOfCards.h"
#include "ViewSystem/Cards/StackScene.h"
#include "ViewSystem/Cards/MiniCard.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Card.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// Compares direct IDs, so an indexical matches the object it names. Nil or a vanished object
// matches nothing, not even itself.
bool Same(RAMReference a, RAMReference b) {
  return Exists(a) && Exists(b) && Object_DirectID(a) == Object_DirectID(b);
}
bool Holds(RAMReference stack, RAMReference card) {
  return Exists(stack) && Exists(card) && list_support::Send(stack, kSearchOperation, Arguments(card.Value())) != 0;
}
void PlaySoundIfAny(RAMReference sound) {
  if (Exists(sound)) ObjectMethod(sound.Value(), system_services::kPlaySoundOperation);
}
// The offset is that of a Card field, so the class is tested before anything is written there.
void WriteStackField(RAMReference card, RAMReference stack) {
  if (Exists(card) && Object_Implements(card, kCardClass)) WriteReferenceField(card, _Card_stack_fixedOffset_, stack);
}

}  // namespace

RAMReference Card_StackHolding(RAMReference card) {
  const RAMReference stack = Card_Stack(card);
  return Holds(stack, card) ? stack : nilObject;
}

void Card_SetStack(RAMReference card, RAMReference stack) {
  if (Exists(stack) && !Object_IsIndexical(stack)) {
    const RAMReference indexical = IndexicalFromStack(stack);
    if (!indexical.IsNil()) stack = indexical;
  }
  WriteStackField(card, stack);
}

void Card_DetachCard(RAMReference card) {
  if (!Exists(card)) return;
  const RAMReference stack = Card_Stack(card);
  const RAMReference scene = Exists(stack) ? StackOfCards_StackScene(Object_DirectID(stack)) : nilObject;
  // The scene does the detaching only if it has this very stack installed and this card current.
  // Otherwise the card is taken off the stack directly, and a stack field whose stack does not
  // hold the card is just cleared.
  if (IsStackScene(scene) && Same(StackScene_Stack(scene), stack) && Same(StackScene_CurrentCard(scene), card)) {
    ObjectMethod(scene.Value(), operation_DetachCard);
  } else {
    if (Holds(stack, card)) list_support::Send(stack, kRemoveOperation, Arguments(card.Value()));
    WriteStackField(card, nilObject);
  }
  // Asked only now, because the detaching above may already have taken the card out of its
  // superview.
  if (!Viewable_Superview(card).IsNil()) Viewable_Unlink(card);
}

void Card_MoveToStack(RAMReference card, RAMReference stack) {
  if (!Exists(card)) return;
  const RAMReference old = Card_StackHolding(card);
  if (!old.IsNil() && (old == stack || Same(old, stack))) return;
  Card_DetachCard(card);
  if (!Exists(stack)) return;
  Card_SetStack(card, stack);
  const RAMReference scene = StackOfCards_StackSceneIfShouldTrackCardNum(Object_DirectID(stack));
  // Read before the card is added, so it tells whether the scene was empty beforehand; a scene
  // that already showed a card keeps showing it.
  const bool showedNone = !scene.IsNil() && StackScene_CurrentCard(scene).IsNil();
  list_support::Send(stack, kAddToOperation, Arguments(card.Value()));
  if (scene.IsNil()) return;
  if (showedNone) ObjectMethod(scene.Value(), operation_InstallCurrentCard);
  const RAMReference current = CurrentScene();
  if (Same(current, scene) && Exists(iNameBar)) ObjectMethod(iNameBar.Value(), operation_InvalidateNameBar);
}

// A card lying in another card takes the outer card's answer, and so on outward until a scene or
// some other view is reached. A superview that is neither card nor scene locks nothing.
bool Card_Locked(RAMReference card) {
  if (Card_Flag(card, CardFlag::kLocked)) return true;
  const RAMReference superview = Exists(card) ? Viewable_Superview(card) : nilObject;
  if (!Exists(superview)) return false;
  if (Object_Implements(superview, kCardClass)) return Card_Locked(superview);
  return HasSceneFields(superview) && Scene_Flag(superview, SceneFlag::kLocked);
}

void Card_SetLocked(RAMReference card, bool flag) {
  if (Card_Flag(card, CardFlag::kLocked) == flag) return;
  if (flag) {
    Card_SetFlag(card, CardFlag::kLocked, true);
    return;
  }
  // A card waiting in the out box is unlocked only when the post office
  // lets it out of its send queue; it then comes back to the desk.
  const bool inOutBox = Exists(iOutBoxStack) && Same(Card_StackHolding(card), iOutBoxStack);
  const bool postOffice = Exists(iPostOffice);
  // Only the low byte of the answer is tested. Without a post office nobody can refuse, and the
  // card is unlocked.
  if (inOutBox && postOffice &&
      (ObjectMethod(iPostOffice.Value(), operation_CanRemoveFromSendQueue, Arguments(card.Value())) & 0xFF) == 0) {
    Intrinsic(intrinsic_Honk);
    return;
  }
  PlaySoundIfAny(iOrvikSound);
  Card_SetFlag(card, CardFlag::kLocked, false);
  if (!inOutBox) return;
  if (Exists(iDesk)) ObjectMethod(iDesk.Value(), operation_GoTo);
  Card_DetachCard(card);
  if (postOffice) ObjectMethod(iPostOffice.Value(), operation_RemoveFromSendQueue, Arguments(card.Value()));
  // Comes after the detaching, since the tray image follows what the out box still holds.
  OutBox_UpdateTrayImage(iOutBoxIcon);
  PlaySoundIfAny(iChangedContainer);
  const RAMReference mini = Card_NewMiniCard(card);
  if (Exists(mini) && Exists(iDesk)) {
    Viewable_SwitchContainer(mini, iDesk);
    ObjectMethod(mini.Value(), operation_GoTo);
  }
}

uint32_t Card_CanDrawIn(RAMReference card) {
  if (Card_Flag(card, CardFlag::kNoDrawing)) return 0;
  return Card_Locked(card) ? 2 : 1;
}

// Only an answer of 1 will do: a locked card gives 2, which is not 0 but still gets no tool.
RAMReference Card_DefaultTool(RAMReference card) {
  return Card_Flag(card, CardFlag::kAutoPencil) && Card_CanDrawIn(card) == 1 ? iLastDrawingTool : nilObject;
}

namespace {

struct MiniCardSearch {
  RAMReference card;
  RAMReference found;
};
// Returns 1 with the view stored on a match, else 0. The class is tested first, so that only mini
// cards are asked for their target.
uint32_t FindMiniCard(RAMReference view, void* parameters) {
  auto* search = static_cast<MiniCardSearch*>(parameters);
  if (!Exists(view) || !Object_Implements(view, kMiniCardClass)) return 0;
  const RAMReference target(uint32_t(ObjectMethod(view.Value(), operation_Target)));
  if (!Same(target, search->card)) return 0;
  search->found = view;
  return 1;
}

}  // namespace

RAMReference Card_NewMiniCard(RAMReference card) {
  if (!Exists(card) || !Exists(iPrototypeMiniCard)) return nilObject;
  const RAMReference mini = Object_CopyNear(iPrototypeMiniCard, card);
  if (!Exists(mini)) return nilObject;
  MiniCard_SetTarget(mini, card);
  ObjectMethod(mini.Value(), operation_AdjustSize);
  return mini;
}

RAMReference Card_MiniCardIn(RAMReference card, RAMReference place) {
  if (!Exists(card) || !Exists(place)) return nilObject;
  MiniCardSearch search{card, nilObject};
  Viewable_EachSubview(place, FindMiniCard, &search);
  return search.found;
}

void Card_GoToVia(RAMReference card, RAMReference via, bool searchMiniCards) {
  if (!Exists(card)) return;
  RAMReference stack = Card_StackHolding(card);
  RAMReference scene;
  if (stack.IsNil()) {
    if (searchMiniCards) {
      const RAMReference mini = Card_MiniCardIn(card, iDesk);
      if (!mini.IsNil()) {
        ObjectMethod(mini.Value(), operation_GoTo);
        return;
      }
    }
    scene = RAMReference(uint32_t(ObjectMethod(card.Value(), operation_DefaultScene)));
    // The steps below read the scene's stack and current card, so a default scene of another kind
    // ends the call with nothing shown.
    if (!IsStackScene(scene)) return;
    // A scene that shows one card at a time is emptied first.
    for (uint32_t left = list_support::CountOf(StackScene_Stack(scene)); left > 0; --left) {
      if (StackScene_CurrentCard(scene).IsNil()) break;
      ObjectMethod(scene.Value(), operation_DetachCard);
    }
    stack = StackScene_Stack(scene);
    // Only the card's field is written here; the card itself reaches the scene through the
    // SetCurrentCard request below.
    Card_SetStack(card, stack);
  } else {
    scene = StackOfCards_StackScene(Object_DirectID(stack));
    if (!Exists(scene)) return;
    // The scene gets this stack before the card is made current, so that the card is chosen from
    // the stack that holds it.
    ObjectMethod(scene.Value(), operation_SetStack, Arguments(stack.Value()));
  }
  ObjectMethod(scene.Value(), operation_SetCurrentCard, Arguments(card.Value()));
  ObjectMethod(scene.Value(), operation_GoToVia, Arguments(via.Value()));
}

void Card_Finalize(RAMReference card) {
  const RAMReference stack = Card_Stack(card);
  // Looked up before the card is detached, because detaching clears the stack field that leads to
  // the scene.
  const RAMReference scene = Exists(stack) ? StackOfCards_StackScene(Object_DirectID(stack)) : nilObject;
  if (Exists(stack) && !Object_Finalized(Object_DirectID(stack))) Card_DetachCard(card);
  if (HasSceneFields(scene) && Same(Scene_StepBackSpot(scene), card)) Scene_SetStepBackSpot(scene, nilObject);
}

// Once `b` exists, `a` must exist too, since its label is asked for without a test.
int32_t Card_CompareCards(RAMReference a, RAMReference b) {
  if (Same(a, b)) return 0;
  if (!Exists(b)) return 1;
  const RAMReference labelA(uint32_t(ObjectMethod(a.Value(), operation_Label)));
  const RAMReference labelB(uint32_t(ObjectMethod(b.Value(), operation_Label)));
  return int32_t(Intrinsic(intrinsic_CompareTextCharacters, labelA.Value(), Arguments(labelB.Value())));
}

void Card_MoveToSorted(RAMReference card) {
  const RAMReference stack = Card_StackHolding(card);
  if (stack.IsNil() || !Object_Implements(stack, kSortedListClass)) return;
  const RAMReference scene = StackOfCards_StackSceneIfShouldTrackCardNum(Object_DirectID(stack));
  // Noted before RemoveCurrentCard, after which the scene could no longer tell.
  const bool current = !scene.IsNil() && Same(StackScene_CurrentCard(scene), card);
  if (!scene.IsNil()) ObjectMethod(scene.Value(), operation_RemoveCurrentCard);
  list_support::Send(stack, kRemoveOperation, Arguments(card.Value()));
  list_support::Send(stack, kAddToOperation, Arguments(card.Value()));
  if (scene.IsNil()) return;
  // Positions count from 1. If a relabelled card moves from place 2 to place 4, the search gives 4
  // and the scene's card number follows, so the same card stays in view.
  if (current) StackScene_SetCardNumber(scene, list_support::Send(stack, kSearchOperation, Arguments(card.Value())));
  ObjectMethod(scene.Value(), operation_InstallCurrentCard);
}
