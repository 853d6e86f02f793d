#include "ViewSystem/Cards/CardPlaces.h"

#include "SystemNumbers.h"

#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/StackOfCards.h"
#include "ViewSystem/Cards/StackScene.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Card.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
bool Same(RAMReference a, RAMReference b) {
  return Exists(a) && Exists(b) && Object_DirectID(a) == Object_DirectID(b);
}
bool Holds(RAMReference stack, RAMReference card) {
  return Exists(stack) && Exists(card) && list_support::Send(stack, kSearchOperation, Arguments(card.Value())) != 0;
}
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
  if (IsStackScene(scene) && Same(StackScene_Stack(scene), stack) && Same(StackScene_CurrentCard(scene), card)) {
    ObjectMethod(scene.Value(), operation_DetachCard);
  } else {
    if (Holds(stack, card)) list_support::Send(stack, kRemoveOperation, Arguments(card.Value()));
    WriteStackField(card, nilObject);
  }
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
  const bool showedNone = !scene.IsNil() && StackScene_CurrentCard(scene).IsNil();
  list_support::Send(stack, kAddToOperation, Arguments(card.Value()));
  if (scene.IsNil()) return;
  if (showedNone) ObjectMethod(scene.Value(), operation_InstallCurrentCard);
  const RAMReference current = CurrentScene();
  if (Same(current, scene) && Exists(iNameBar)) ObjectMethod(iNameBar.Value(), operation_InvalidateNameBar);
}

bool Card_Locked(RAMReference card) {
  if (Card_Flag(card, CardFlag::kLocked)) return true;
  const RAMReference superview = Exists(card) ? Viewable_Superview(card) : nilObject;
  if (!Exists(superview)) return false;
  if (Object_Implements(superview, kCardClass)) return Card_Locked(superview);
  return HasSceneFields(superview) && Scene_Flag(superview, SceneFlag::kLocked);
}

void Card_SetLocked(RAMReference card, bool flag) {
  if (Card_Flag(card, CardFlag::kLocked) == flag) return;
  Card_SetFlag(card, CardFlag::kLocked, flag);
}

uint32_t Card_CanDrawIn(RAMReference card) {
  if (Card_Flag(card, CardFlag::kNoDrawing)) return 0;
  return Card_Locked(card) ? 2 : 1;
}

RAMReference Card_DefaultTool(RAMReference card) {
  return Card_Flag(card, CardFlag::kAutoPencil) && Card_CanDrawIn(card) == 1 ? iLastDrawingTool : nilObject;
}
