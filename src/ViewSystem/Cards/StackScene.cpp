/*
 * Shows one card of a stack at a time, holding a reference to the stack and a card number that
 * counts from 1, with 0 for no card. Changes of card follow one pattern: take the current card
 * out, change the stack or the number, then install the card the number names. Since taking a card
 * out or adding one can move others, positions are searched for again instead of being carried
 * over. Deleting and filing build on StackScene_DetachCard and, like sending, may step back to the
 * earlier scene and let a mini card stand for the card. The table at the end connects these
 * functions to operations.
 */
#include "ViewSystem/Cards/StackScene.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Communications/MailFramework/PostOffice.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/CardOutBox.h"
#include "ViewSystem/Cards/CardPlaces.h"
#include "ViewSystem/Cards/CardScene.h"
#include "ViewSystem/Cards/CardTracking.h"
#include "ViewSystem/Cards/CardsCodeWords.h"
#include "ViewSystem/Cards/MiniCard.h"
#include "ViewSystem/Cards/StackOfCards.h"
#include "ViewSystem/Scenes/HasNumberedPages.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "StackScene.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "StackScene.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kStackSceneClass == StackScene_);

namespace {

// The fixed size an object needs before its stack and card number fields may be touched.
constexpr uint32_t kFieldsEnd = _StackScene_fixedOffset_ + _StackScene_leafSize_;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// Compares the objects behind the references, so different references to one object match. Nil
// never matches, not even nil.
bool Same(RAMReference a, RAMReference b) {
  return Exists(a) && Exists(b) && Object_DirectID(a) == Object_DirectID(b);
}
// A missing stack counts as empty, which lets callers below compare counts without testing the
// stack first.
uint32_t CountOf(RAMReference stack) { return Exists(stack) ? list_support::CountOf(stack) : 0; }
// The position of the card in the stack, 0 when it is not there.
uint32_t PositionOf(RAMReference stack, RAMReference card) {
  if (!Exists(stack) || !Exists(card)) return 0;
  return list_support::Send(stack, kSearchOperation, Arguments(card.Value()));
}
// Sent as an operation, so a scene class with its own way of installing cards is respected. Remove
// below does the same for taking the card out.
void Install(RAMReference scene) { ObjectMethod(scene.Value(), operation_InstallCurrentCard); }
bool Yes(ArgumentWord answer) { return (answer & 0xFF) != 0; }
// Asks for the key's state at the moment of the call, so two calls in one action can differ.
bool OptionKey() { return Yes(Intrinsic(intrinsic_OptionKey)); }
bool IsMiniCard(RAMReference object) { return Exists(object) && Object_Implements(object, kMiniCardClass); }
// The mixin of the objects and scenes that keep a content list.
constexpr ClassNumber kHasContentListClass{358};
// The file cabinet's tray of folders (a provisional number).
constexpr ClassNumber kFolderTrayClass{2379};
bool HasContentList(RAMReference object) { return Exists(object) && Object_Implements(object, kHasContentListClass); }
void Remove(RAMReference scene) { ObjectMethod(scene.Value(), operation_RemoveCurrentCard); }

}  // namespace

// The size test goes with the class test because the accessors below read at fixed offsets. They
// all rely on it and answer nil or 0 for other objects.
bool IsStackScene(RAMReference object) {
  return Exists(object) && Object_Implements(object, kStackSceneClass) &&
         Object_FixedSize(Object_DirectID(object)) >= kFieldsEnd;
}

RAMReference StackScene_Stack(RAMReference scene) {
  return IsStackScene(scene) ? ReadReferenceField(scene, _StackScene_stack_fixedOffset_) : nilObject;
}

// The stored number is returned as it is, without comparing it with the stack's count;
// StackScene_CurrentCard does that.
uint32_t StackScene_CardNumber(RAMReference scene) {
  return IsStackScene(scene) ? ReadWordField(scene, _StackScene_cardNum_fixedOffset_) : 0;
}

// Writes the field and nothing else. The stack uses this to follow its insertions and removals
// while the shown card stays in place; callers that want another card on screen must remove and
// install themselves.
void StackScene_SetCardNumber(RAMReference scene, uint32_t cardNum) {
  if (IsStackScene(scene)) WriteWordField(scene, _StackScene_cardNum_fixedOffset_, cardNum);
}

RAMReference StackScene_CurrentCard(RAMReference scene) {
  const RAMReference stack = StackScene_Stack(scene);
  const uint32_t n = StackScene_CardNumber(scene);
  // A number past the end is treated like 0: with two cards left and the number at 3 there is no
  // current card.
  if (n == 0 || n > CountOf(stack)) return nilObject;
  return list_support::AtOf(stack, n);
}

void StackScene_SetStack(RAMReference scene, RAMReference stack) {
  if (!IsStackScene(scene)) return;
  const RAMReference old = StackScene_Stack(scene);
  // Both tests are needed. The plain comparison catches nil replaced by nil, which Same denies,
  // and Same catches two different references to one stack.
  if (old == stack || Same(old, stack)) return;
  // Must come before the field is written, while the old stack and number still name the card to
  // take out.
  Remove(scene);
  WriteReferenceField(scene, _StackScene_stack_fixedOffset_, stack);
  // A new stack starts at its first card, an empty or nil one at 0.
  StackScene_SetCardNumber(scene, CountOf(stack) != 0 ? 1 : 0);
  Install(scene);
}

void StackScene_SetCurrentCard(RAMReference scene, RAMReference card) {
  if (!Exists(card) || !IsStackScene(scene)) return;
  // Nothing to do only if the card is both current and attached to a superview. A current card
  // that lost its superview goes through the whole sequence and is installed again.
  if (Same(StackScene_CurrentCard(scene), card) && !Viewable_Superview(card).IsNil()) return;
  Remove(scene);
  const RAMReference stack = StackScene_Stack(scene);
  // Searched after the removal, because that step may have changed the stack.
  uint32_t position = PositionOf(stack, card);
  if (position == 0 && Exists(stack)) {
    // A card from outside joins the stack. Its position is then looked up because the list decides
    // where it goes, for instance when the stack is sorted.
    list_support::Send(stack, kAddToOperation, Arguments(card.Value()));
    position = PositionOf(stack, card);
  }
  // Overrides whatever number tracking chose while the card was being added. Without a stack the
  // position is 0 and no card is current.
  StackScene_SetCardNumber(scene, position);
  Install(scene);
}

void StackScene_GoToCardNum(RAMReference scene, uint32_t n) {
  const RAMReference stack = StackScene_Stack(scene);
  // A target of 0 means there is nothing to go to, and the scene returns before anything is taken
  // off the screen.
  if (card_tracking::GoToTarget(StackScene_CardNumber(scene), n, CountOf(stack)) == 0) return;
  // Holds on to the card, not the number. When going from card 2 to card 4, if removing card 2
  // also takes it out of the stack, the wanted card is found at 3.
  const RAMReference taken = list_support::AtOf(stack, n);
  Remove(scene);
  // Taking the card out may change the stack: the card is found again.
  const uint32_t position = PositionOf(stack, taken);
  if (position != 0)
    StackScene_SetCardNumber(scene, position);
  else if (StackScene_CurrentCard(scene).IsNil())
    StackScene_SetCardNumber(scene, 0);
  // If the wanted card has gone too, this installs whichever card the number still names, or none
  // once the number was set to 0.
  Install(scene);
}

// Brings the number into line with the stack's count and installs that card. It does not take a
// card out first, so callers make sure that none is installed.
void StackScene_Pin(RAMReference scene) {
  StackScene_SetCardNumber(scene, card_tracking::Pinned(StackScene_CardNumber(scene), CountOf(StackScene_Stack(scene))));
  Install(scene);
}

// Reconciles the card already in the scene with the card number once the inherited opening is
// done. With no card in the scene the number decides, and the card is installed. With a card that
// belongs to the stack the card decides, and the number follows it.
void StackScene_OpenScene(RAMReference scene) {
  InheritedObjectMethod(kStackSceneClass, scene.Value(), operation_OpenScene);
  const RAMReference stack = StackScene_Stack(scene);
  const RAMReference installed = CardScene_FirstCard(scene);
  if (installed.IsNil()) {
    StackScene_Pin(scene);
  } else if (!Same(installed, StackScene_CurrentCard(scene))) {
    if (const uint32_t position = PositionOf(stack, installed)) {
      // The card is already in place, so correcting the number is enough. With the number at 1 and
      // the installed card at position 4, the number becomes 4.
      StackScene_SetCardNumber(scene, position);
    } else {
      // The installed card is not in this stack. It is unlinked before StackScene_Pin, which would
      // otherwise install a second card beside it.
      Viewable_Unlink(installed);
      StackScene_Pin(scene);
    }
  }
  // Opening the scene counts as having seen the new items.
  StackOfCards_SetFlag(Object_DirectID(stack), StackFlag::kContainsNewItems, false);
}

void StackScene_DetachCard(RAMReference scene) {
  // The card is held here because after the removal the number may name another one.
  const RAMReference card = StackScene_CurrentCard(scene);
  if (card.IsNil()) return;
  Remove(scene);
  const RAMReference stack = StackScene_Stack(scene);
  // Taking the card off the screen may already have taken it out of the stack, so it is removed
  // only if still found. The stack's own tracking adjusts the number meanwhile.
  if (PositionOf(stack, card) != 0) list_support::Send(stack, kRemoveOperation, Arguments(card.Value()));
  // The card's own link to the stack is cleared separately; removing it from the list is not
  // relied on for that.
  ObjectMethod(card.Value(), operation_SetStack, Arguments(nilObject.Value()));
  // After the last card has gone the number must be 0. Otherwise it stays where tracking left it,
  // and the card now at that place is installed next.
  if (StackScene_CurrentCard(scene).IsNil()) StackScene_SetCardNumber(scene, 0);
  Install(scene);
}

RAMReference StackScene_CreateNewCardAt(RAMReference scene, RAMReference near, uint32_t index) {
  const RAMReference stack = StackScene_Stack(scene);
  const RAMReference prototype = StackOfCards_ProtoCard(Object_DirectID(stack));
  // Without a living prototype there is nothing to copy. The user hears a honk and the scene is
  // still untouched.
  if (!Exists(prototype)) {
    Intrinsic(intrinsic_Honk);
    return nilObject;
  }
  // The copy is made before the current card is taken out. It is placed near the object the caller
  // named or, failing that, near the scene.
  const RAMReference card = Object_CopyNear(prototype, Exists(near) ? near : scene);
  Remove(scene);
  list_support::Send(stack, kAddAtOperation, Arguments(index, card.Value()));
  // The list entry alone does not tell the card its stack, so the card is informed as well.
  ObjectMethod(card.Value(), operation_SetStack, Arguments(stack.Value()));
  // The position is looked up instead of taken from index, since the list may have put the card
  // elsewhere.
  StackScene_SetCardNumber(scene, PositionOf(stack, card));
  Install(scene);
  System_CommitAllChangesSoon(kSystemClass);
  return card;
}

bool StackScene_ShouldStepBackAfterDeletingCard(RAMReference scene, RAMReference* miniCard) {
  // The mini card that stands for the card: the last of the mini-card trail
  // when that is one, else the step-back spot.
  const uint32_t trail = Exists(iMiniCardStack) ? list_support::CountOf(iMiniCardStack) : 0;
  const RAMReference last = trail != 0 ? list_support::AtOf(iMiniCardStack, trail) : nilObject;
  // The end of the trail counts only if it really is a mini card. The step-back spot that replaces
  // it can be another kind of object, so later code tests the kind again.
  RAMReference mini = IsMiniCard(last) ? last : Scene_StepBackSpot(scene);
  if (!Exists(mini)) mini = nilObject;
  // The caller gets the object even when the answer is false; passing null asks for the answer
  // alone.
  if (miniCard != nullptr) *miniCard = mini;
  // Asked before the deletion, so a count of 1 means the stack is about to become empty. This case
  // steps back whether or not the option key is down.
  if (Scene_Flag(scene, SceneFlag::kStepBackWhenEmpty) && CountOf(StackScene_Stack(scene)) == 1) return true;
  const RAMReference back = Scene_StepBackScene(scene);
  // Otherwise the scene steps back only if the user seems to have come from a place that lists
  // cards, and holding the option key prevents it.
  if (IsMiniCard(mini) || HasContentList(back) || Same(back, iFolderScene) || HasContentList(mini)) return !OptionKey();
  return false;
}

void StackScene_DeleteCard(RAMReference scene) {
  const RAMReference card = StackScene_CurrentCard(scene);
  // The nil test must come first, because the second half sends an operation to the card.
  if (card.IsNil() || !Yes(ObjectMethod(card.Value(), operation_CanDeleteDeep))) {
    Intrinsic(intrinsic_Honk);
    return;
  }
  RAMReference mini;
  // Has to be decided before the card is detached, as the decision depends on the card still being
  // counted in the stack.
  const bool stepBack = StackScene_ShouldStepBackAfterDeletingCard(scene, &mini);
  if (!IsMiniCard(mini)) {
    // The card leaves as a mini card: the step-back spot when it stands for
    // this card, else a new one in the step-back scene at this scene's origin.
    const RAMReference spot = Scene_StepBackSpot(scene);
    // The spot is reused only if it stands for this very card; one for another card would send the
    // wrong mini card to the trash.
    if (IsMiniCard(spot) && Same(MiniCard_Target(spot), card)) {
      mini = spot;
    } else {
      mini = Card_NewMiniCard(card);
      const RAMReference place = Scene_StepBackScene(scene);
      if (Exists(mini) && Exists(place)) {
        // The mini card goes into its new container before the origin is set, so that the scene's
        // origin is applied in that container.
        Viewable_SwitchContainer(mini, place);
        Dot origin{};
        Viewable_Origin(scene, &origin);
        Viewable_SetOrigin(mini, origin);
      }
      // Recorded as the spot before stepping back, and cleared again below once that is done.
      if (stepBack && Exists(mini)) Scene_SetStepBackSpot(scene, mini);
    }
  }
  if (Exists(iScreen)) ObjectMethod(iScreen.Value(), system_services::kCloseAllWindowsOperation);
  // From here on the local references to the card and the mini card are what the rest of the
  // function works with; the scene already shows its next card or none.
  StackScene_DetachCard(scene);
  if (stepBack) {
    Scene_StepBack(scene);
    // The spot is cleared only while it is still the mini card about to leave, so a different spot
    // set by stepping back survives.
    if (Same(Scene_StepBackSpot(scene), mini)) Scene_SetStepBackSpot(scene, nilObject);
  }
  // The screen is drawn without the card before the mini card starts its hop.
  RedrawNow();
  if (Exists(mini)) ObjectMethod(mini.Value(), operation_HopToTrash);
}

// Takes the current card out of its stack and files it, either by letting the target swallow a
// mini card or by handing the card to a tray. Without a target the desk's file cabinet is used.
void StackScene_PlaceInFileCabinet(RAMReference scene, RAMReference target) {
  const RAMReference card = StackScene_CurrentCard(scene);
  if (card.IsNil()) {
    Intrinsic(intrinsic_Honk);
    return;
  }
  // Read before stepping back, which may change the scene's spot.
  const RAMReference spot = Scene_StepBackSpot(scene);
  // With the option key the scene stays, unless it is left empty and steps
  // back when it is.
  const bool stepBack = !OptionKey() || (CountOf(StackScene_Stack(scene)) < 2 &&
                                         Scene_Flag(scene, SceneFlag::kStepBackWhenEmpty));
  // The current scene is the one that steps back, and it does so before the card is detached.
  if (stepBack && Exists(CurrentScene())) Scene_StepBack(CurrentScene());
  StackScene_DetachCard(scene);
  RAMReference mini = spot;
  // With no mini card to stand for the card, a new one is drawn on the screen at the scene's
  // origin, so that there is something to see before it disappears into the target.
  if (!IsMiniCard(spot)) {
    mini = Card_NewMiniCard(card);
    if (Exists(mini) && Exists(iScreen)) {
      Viewable_SwitchContainer(mini, iScreen);
      Dot origin{};
      Viewable_Origin(scene, &origin);
      Viewable_SetOrigin(mini, origin);
      RedrawNow();
    }
  }
  // Taken out of its container whether it is the old spot or a new one, then the screen is drawn
  // without it.
  if (Exists(mini)) Viewable_Unlink(mini);
  RedrawNow();
  // A folder tray takes the card itself, as does the fallback when no mini card could be made;
  // other targets swallow the mini card.
  if (Exists(target) && !Object_Implements(target, kFolderTrayClass) && Exists(mini)) {
    const Dot at{0, 0};
    // The position is passed by address and lives only until this block ends; the last argument,
    // 1, asks for the real action and not just a test.
    ObjectMethod(target.Value(), operation_Swallow, Arguments(mini.Value(), HostWord(&at), 1));
  } else {
    if (Exists(mini)) {
      // The mini card is not needed on this path. Its target is cleared before it is destroyed, so
      // that it no longer refers to the card about to be filed.
      MiniCard_SetTarget(mini, nilObject);
      Object_Destroy(mini);
    }
    const RAMReference tray = Exists(target) ? target : iDeskFileCabinet;
    if (Exists(tray)) ObjectMethod(tray.Value(), operation_FileCard, Arguments(card.Value()));
  }
  // Played on both paths, once the filing has been requested.
  if (Exists(iSwallowSound)) ObjectMethod(iSwallowSound.Value(), system_services::kPlaySoundOperation);
}

int32_t StackScene_Swallow(RAMReference scene, RAMReference object, bool really, bool* handled) {
  *handled = false;
  // Leaving handled false sends the drop on to the inherited method. With the option key down a
  // mini card is therefore not expanded here.
  if (!Scene_Flag(scene, SceneFlag::kExpandMiniCards) || !IsMiniCard(object) || OptionKey()) return 0;
  const RAMReference stack = StackScene_Stack(scene);
  const RAMReference prototype = StackOfCards_ProtoCard(Object_DirectID(stack));
  // Fetched before the mini card is emptied and destroyed below, because afterwards there is no
  // way back to its card.
  const RAMReference target = MiniCard_Target(object);
  if (!Exists(prototype) || !Exists(target) || !Object_Implements(target, Object_ClassNumberOfObject(prototype)))
    return 0;
  *handled = true;
  // Without really this is only a question: the answer is 1 and nothing changes.
  if (really) {
    MiniCard_SetTarget(object, nilObject);
    Object_Destroy(object);
    ObjectMethod(target.Value(), operation_MoveToStack, Arguments(stack.Value()));
    // The scene turns to the new card only if the user can see it; otherwise the card just joins
    // the stack.
    if (Viewable_OnScreen(scene)) ObjectMethod(target.Value(), operation_GoTo);
    ObjectMethod(scene.Value(), operation_DirtyContent);
  }
  return 1;
}

// Answers whether the card was sent on its way. A missing card honks and a card that is not ready
// ends the action, both before the scene has changed.
bool StackScene_PlaceInOutBox(RAMReference scene) {
  const RAMReference card = StackScene_CurrentCard(scene);
  if (card.IsNil()) {
    Intrinsic(intrinsic_Honk);
    return false;
  }
  if (!Yes(ObjectMethod(card.Value(), operation_IsReadyToSend, Arguments(1)))) return false;
  // Fetched before stepping back, after which the scene's spot may no longer be the same.
  const RAMReference spot = Scene_StepBackSpot(scene);
  if (Exists(CurrentScene())) Scene_StepBack(CurrentScene());
  RedrawNow();
  // Read once and kept, so the choice not to post the card and the choice to start mail services
  // rest on the same key state.
  const bool option = OptionKey();
  // A mini card standing for this very card makes the trip, after a short delay that follows the
  // redraw. Otherwise the card moves straight to the out box stack.
  if (IsMiniCard(spot) && Same(MiniCard_Target(spot), card)) {
    SyncDelayMilliseconds(kOutBoxHopDelayMilliseconds);
    MiniCard_HopToOutBox(spot);
  } else {
    ObjectMethod(card.Value(), operation_MoveToStack, Arguments(iOutBoxStack.Value()));
    // With the option key down this is skipped, and mail services are started below instead.
    if (!option) OutBox_PostNewCard(card);
  }
  OutBox_UpdateTrayImage(iOutBoxIcon);
  // With the option key the post office sends at once.
  if (option && Exists(iPostOffice)) ObjectMethod(iPostOffice.Value(), operation_InitiateMailServices, Arguments(0));
  return true;
}

// A scene is invalid only when its stack is empty or missing and it is set to step back when
// empty.
bool StackScene_IsValid(RAMReference scene) {
  return CountOf(StackScene_Stack(scene)) != 0 || !Scene_Flag(scene, SceneFlag::kStepBackWhenEmpty);
}

namespace {

using namespace graphics_routines;
using cards_code_words::StackSceneCode;
using cards_code_words::StackSceneSendingCode;

constexpr ArgumentWord Flag(bool on) { return on ? 1 : 0; }
// Passes a question on to the stack, with 0 as the answer when there is none. Callers that want a
// truth value still have to mask the low byte.
ArgumentWord AskStack(ArgumentWord s, OperationNumber operation) {
  const RAMReference stack = StackScene_Stack(Ref(s));
  return Exists(stack) ? ObjectMethod(stack.Value(), operation) : 0;
}

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_Stack.Value(), StackSceneCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return StackScene_Stack(Ref(s)).Value(); }},
    {operation_SetStack.Value(), StackSceneCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       StackScene_SetStack(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_CloseScene.Value(), StackSceneCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // A scene for a single card gives it up before closing, so the card is out of the stack
       // when the inherited method runs.
       if (Scene_Flag(Ref(s), SceneFlag::kOneCardOnly)) StackScene_DetachCard(Ref(s));
       return InheritedObjectMethod(kStackSceneClass, s, operation_CloseScene, a);
     }},
    {operation_GoToCardNum.Value(), StackSceneCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       StackScene_GoToCardNum(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_IsValid.Value(), StackSceneCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Flag(StackScene_IsValid(Ref(s))); }},
    {operation_DeleteCard.Value(), StackSceneSendingCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       StackScene_DeleteCard(Ref(s));
       return 0;
     }},
    {operation_OpenScene.Value(), StackSceneCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       StackScene_OpenScene(Ref(s));
       return 0;
     }},
    {operation_CurrentCard.Value(), StackSceneCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return StackScene_CurrentCard(Ref(s)).Value(); }},
    {operation_SetCurrentCard.Value(), StackSceneCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       StackScene_SetCurrentCard(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_CreateNewCard.Value(), StackSceneCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Appends: with three cards in the stack the new one is asked for at 4, and with none at 1.
       return StackScene_CreateNewCardAt(Ref(s), Ref(a.words[0]), CountOf(StackScene_Stack(Ref(s))) + 1).Value();
     }},
    {operation_PlaceInOutBox.Value(), StackSceneSendingCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Flag(StackScene_PlaceInOutBox(Ref(s))); }},
    {operation_PlaceInFileCabinet.Value(), StackSceneSendingCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       StackScene_PlaceInFileCabinet(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_DetachCard.Value(), StackSceneCode(9),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       StackScene_DetachCard(Ref(s));
       return 0;
     }},
    {operation_MoveToStack.Value(), StackSceneCode(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The card is asked to move itself, so its own handling of a change of stack applies. The
       // scene does not detach it first.
       const RAMReference card = StackScene_CurrentCard(Ref(s));
       if (card.IsNil())
         Intrinsic(intrinsic_Honk);
       else
         ObjectMethod(card.Value(), operation_MoveToStack, Arguments(a.words[0]));
       return 0;
     }},
    {operation_InstalledReceiver.Value(), StackSceneCode(11),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AskStack(s, operation_InstalledReceiver); }},
    {operation_CanWrap.Value(), StackSceneCode(12),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AskStack(s, operation_CanWrap) & 0xFF; }},
    {operation_AboutToHide.Value(), StackSceneCode(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The stack hears of it before the scene's inherited hiding. AboutToShow below goes the
       // other way round: the inherited method first, then the stack.
       AskStack(s, operation_AboutToHideStack);
       return InheritedObjectMethod(kStackSceneClass, s, operation_AboutToHide, a);
     }},
    {operation_CreateNewCardAt.Value(), StackSceneCode(14),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return StackScene_CreateNewCardAt(Ref(s), Ref(a.words[0]), W(a.words[1])).Value();
     }},
    {operation_CardNumber.Value(), StackSceneCode(15),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return StackScene_CardNumber(Ref(s)); }},
    // The mini card found is added to `result` when that is a list.
    {operation_ShouldStepBackAfterDeletingCard.Value(), StackSceneSendingCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       RAMReference mini;
       const bool stepBack = StackScene_ShouldStepBackAfterDeletingCard(Ref(s), &mini);
       const RAMReference result = Ref(a.words[0]);
       // The object is added even if it is nil, so a caller that passed an empty list finds one
       // entry in it either way.
       if (Exists(result) && Object_Implements(result, kObjectListClass))
         list_support::Send(result, kAddLastOperation, Arguments(mini.Value()));
       return Flag(stepBack);
     }},
    {operation_PageNumber.Value(), StackSceneCode(16),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return StackScene_CardNumber(Ref(s)); }},
    {operation_SetPageNumber.Value(), StackSceneCode(17),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Pages are cards here, so this is the same as GoToCardNum. StackOfCards_FileTo uses it to
       // turn to card 1.
       StackScene_GoToCardNum(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_PageCount.Value(), StackSceneCode(18),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CountOf(StackScene_Stack(Ref(s))); }},
    // A mini card of a card of the stack's kind dropped on a scene that
    // expands mini cards: its card joins the stack.
    {operation_Swallow.Value(), StackSceneSendingCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       bool handled = false;
       // The drop position in the second word is not needed for expanding a mini card, but the
       // inherited method still receives all the arguments when the drop is not handled here.
       const int32_t answer = StackScene_Swallow(Ref(s), Ref(a.words[0]), (a.words[2] & 0xFF) != 0, &handled);
       return handled ? uint32_t(answer) : InheritedObjectMethod(kStackSceneClass, s, operation_Swallow, a);
     }},
    {operation_SetName.Value(), StackSceneCode(19),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The scene takes the name first and its answer is the one returned; the stack then gets
       // the same arguments, so both carry one name.
       const ArgumentWord answer = InheritedObjectMethod(kStackSceneClass, s, operation_SetName, a);
       const RAMReference stack = StackScene_Stack(Ref(s));
       if (Exists(stack)) ObjectMethod(stack.Value(), operation_SetName, a);
       return answer;
     }},
    {operation_AboutToShow.Value(), StackSceneCode(20),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited answer is kept aside, because what the stack answers to the hook does not
       // count.
       const ArgumentWord answer = InheritedObjectMethod(kStackSceneClass, s, operation_AboutToShow, a);
       AskStack(s, operation_AboutToShowStack);
       return answer;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// The code word ties a name to its row in kOperations, so both must change together. Rows with
// StackSceneSendingCode are numbered separately from those with StackSceneCode, and number 0
// occurs in both.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"StackScene_Stack", StackSceneCode(0)},
    {"StackScene_SetStack", StackSceneCode(1)},
    {"StackScene_CloseScene", StackSceneCode(2)},
    {"StackScene_GoToCardNum", StackSceneCode(3)},
    {"StackScene_IsValid", StackSceneCode(4)},
    {"StackScene_DeleteCard", StackSceneSendingCode(0)},
    {"StackScene_OpenScene", StackSceneCode(5)},
    {"StackScene_CurrentCard", StackSceneCode(6)},
    {"StackScene_SetCurrentCard", StackSceneCode(7)},
    {"StackScene_CreateNewCard", StackSceneCode(8)},
    {"StackScene_PlaceInOutBox", StackSceneSendingCode(1)},
    {"StackScene_PlaceInFileCabinet", StackSceneSendingCode(3)},
    {"StackScene_DetachCard", StackSceneCode(9)},
    {"StackScene_MoveToStack", StackSceneCode(10)},
    {"StackScene_InstalledReceiver", StackSceneCode(11)},
    {"StackScene_CanWrap", StackSceneCode(12)},
    {"StackScene_AboutToHide", StackSceneCode(13)},
    {"StackScene_CreateNewCardAt", StackSceneCode(14)},
    {"StackScene_CardNumber", StackSceneCode(15)},
    {"StackScene_ShouldStepBackAfterDeletingCard", StackSceneSendingCode(2)},
    {"StackScene_Swallow", StackSceneSendingCode(4)},
    {"StackScene_PageNumber", StackSceneCode(16)},
    {"StackScene_SetPageNumber", StackSceneCode(17)},
    {"StackScene_PageCount", StackSceneCode(18)},
    {"StackScene_SetName", StackSceneCode(19)},
    {"StackScene_AboutToShow", StackSceneCode(20)},
};

}  // namespace

// The span refers to a table with static storage, so it stays valid for as long as the program
// runs.
std::span<const SystemMethod> StackSceneOperations() { return kMethods; }

// Enters the routines and their names under the same code words, so a row added to one table
// usually needs its partner in the other.
void EnterStackSceneRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
