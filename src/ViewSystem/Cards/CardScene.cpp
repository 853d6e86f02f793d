/*
 * Implements the card scene's operations and the table that connects them to dispatch. Installing,
 * removing, naming and choosing a tool all get their card through CardScene_CurrentCard, which
 * dispatches, so a subclass that answers another card is respected throughout. Each table entry
 * pairs an operation and a code word with a small adapter around a plain function; the reply,
 * forward and envelope entries lead to the mail functions. EnterCardSceneRoutines registers the
 * table, the routine names and the mail indexicals.
 */
#include "ViewSystem/Cards/CardScene.h"

#include "SystemNumbers.h"

#include "Boot/DeviceIndependent/BootServices.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/CardSceneMail.h"
#include "ViewSystem/Cards/CardsCodeWords.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "CardScene.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The number written in the header has to agree with the generated one; a mismatch stops the
// build.
static_assert(kCardSceneClass == CardScene_);

namespace {

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

struct FirstCard {
  RAMReference found;
};
// Called for each subview in turn: 0 passes over a subview that is gone or is no card, 1 reports
// the match, so the first card is the one kept.
uint32_t FindCard(RAMReference subview, void* parameters) {
  if (!Exists(subview) || !Object_Implements(subview, kCardClass)) return 0;
  static_cast<FirstCard*>(parameters)->found = subview;
  return 1;
}

}  // namespace

RAMReference CardScene_FirstCard(RAMReference scene) {
  if (!Exists(scene)) return nilObject;
  FirstCard first;
  Viewable_ShallowEachSubview(scene, FindCard, &first);
  return first.found;
}

// A nil or vanished scene answers nil without a dispatch. For a plain card scene the call comes
// back to CardScene_FirstCard through the table below.
RAMReference CardScene_CurrentCard(RAMReference scene) {
  return Exists(scene) ? RAMReference(uint32_t(ObjectMethod(scene.Value(), operation_CurrentCard))) : nilObject;
}

void CardScene_InstallCurrentCard(RAMReference scene) {
  const RAMReference card = CardScene_CurrentCard(scene);
  if (!Exists(card)) return;
  // The card joins the scene before the scene is asked to send it to the back; a card already
  // directly inside is not moved again.
  if (Viewable_Superview(card) != Object_DirectID(scene)) Viewable_SwitchContainer(card, scene);
  ObjectMethod(scene.Value(), operation_SendToBack, Arguments(card.Value()));
  ObjectMethod(card.Value(), operation_DirtyShow);
  const RAMReference current = CurrentScene();
  // The place name can come from the card, so the name bar is invalidated, but only if this scene
  // is the current one.
  if (Exists(current) && Object_DirectID(current) == Object_DirectID(scene) && Exists(iNameBar))
    ObjectMethod(iNameBar.Value(), operation_InvalidateNameBar);
}

void CardScene_RemoveCurrentCard(RAMReference scene) {
  const RAMReference card = CardScene_CurrentCard(scene);
  // The current card may live in another container, as a stack's card does; it is unlinked only
  // when this scene is its direct superview.
  if (Exists(card) && Viewable_Superview(card) == Object_DirectID(scene)) Viewable_Unlink(card);
}

RAMReference CardScene_PlaceName(RAMReference scene) {
  if (!Scene_Flag(scene, SceneFlag::kUseCardName))
    return RAMReference(uint32_t(InheritedObjectMethod(kCardSceneClass, scene.Value(), operation_PlaceName)));
  const RAMReference card = CardScene_CurrentCard(scene);
  // Operation and receiver are chosen by the same test and must stay in step: the type description
  // is asked of a card, the name of the scene.
  const OperationNumber operation = Exists(card) ? operation_TypeDescription : operation_Name;
  return RAMReference(uint32_t(ObjectMethod((Exists(card) ? card : scene).Value(), operation)));
}

// The cases are tried in order. Without a card the inherited tool is used, whatever the ignore
// flag says; a locked card or a set flag gives the touch tool; otherwise the card chooses.
RAMReference CardScene_DefaultTool(RAMReference scene) {
  const RAMReference card = CardScene_CurrentCard(scene);
  if (!Exists(card))
    return RAMReference(uint32_t(InheritedObjectMethod(kCardSceneClass, scene.Value(), operation_DefaultTool)));
  if (Card_Flag(card, CardFlag::kLocked) || Scene_Flag(scene, SceneFlag::kIgnoreCardDefaultTool)) return iTouchTool;
  return RAMReference(uint32_t(ObjectMethod(card.Value(), operation_DefaultTool)));
}

namespace {

using namespace graphics_routines;
using cards_code_words::CardSceneCode;
using cards_code_words::CardSceneMailCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_CurrentCard.Value(), CardSceneCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CardScene_FirstCard(Ref(s)).Value(); }},
    {operation_ToggleEnvelope.Value(), CardSceneMailCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Every adapter has to return a word, so operations without a result answer 0.
       CardScene_ToggleEnvelope(Ref(s));
       return 0;
     }},
    {operation_RemoveCurrentCard.Value(), CardSceneCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       CardScene_RemoveCurrentCard(Ref(s));
       return 0;
     }},
    {operation_InstallCurrentCard.Value(), CardSceneCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       CardScene_InstallCurrentCard(Ref(s));
       return 0;
     }},
    {operation_ForwardCard.Value(), CardSceneMailCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       CardScene_ForwardCard(Ref(s));
       return 0;
     }},
    {operation_ReplyToCard.Value(), CardSceneMailCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       CardScene_ReplyToCard(Ref(s));
       return 0;
     }},
    {operation_PlaceName.Value(), CardSceneCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CardScene_PlaceName(Ref(s)).Value(); }},
    {operation_DefaultTool.Value(), CardSceneCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CardScene_DefaultTool(Ref(s)).Value(); }},
    {operation_IgnoreCardDefaultTool.Value(), CardSceneCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return Scene_Flag(Ref(s), SceneFlag::kIgnoreCardDefaultTool) ? 1 : 0;
     }},
    {operation_SetIgnoreCardDefaultTool.Value(), CardSceneCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the argument counts as the truth value: 0x01 sets the flag, while
       // 0x100 clears it.
       Scene_SetFlag(Ref(s), SceneFlag::kIgnoreCardDefaultTool, (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    {operation_Finalize.Value(), CardSceneCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The card is taken out before the inherited Finalize runs, while the scene can still
       // answer which card it has. Going through dispatch lets a subclass's own removal take part.
       ObjectMethod(s, operation_RemoveCurrentCard);
       return InheritedObjectMethod(kCardSceneClass, s, operation_Finalize, a);
     }},
};

// Derived from kOperations, so an operation is added or changed there and not here.
constexpr auto kMethods = MethodsOf(kOperations);

// The codes must match those in kOperations. Mind the mail codes: forwarding is 2 and replying is
// 1, although forwarding comes first in the list.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"CardScene_CurrentCard", CardSceneCode(0)},
    {"CardScene_ToggleEnvelope", CardSceneMailCode(0)},
    {"CardScene_RemoveCurrentCard", CardSceneCode(1)},
    {"CardScene_InstallCurrentCard", CardSceneCode(2)},
    {"CardScene_ForwardCard", CardSceneMailCode(2)},
    {"CardScene_ReplyToCard", CardSceneMailCode(1)},
    {"CardScene_PlaceName", CardSceneCode(3)},
    {"CardScene_DefaultTool", CardSceneCode(4)},
    {"CardScene_IgnoreCardDefaultTool", CardSceneCode(5)},
    {"CardScene_SetIgnoreCardDefaultTool", CardSceneCode(6)},
    {"CardScene_Finalize", CardSceneCode(7)},
};

}  // namespace

// The span points at a constant array with static lifetime, so callers may keep it.
std::span<const SystemMethod> CardSceneOperations() { return kMethods; }

void EnterCardSceneRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  EnterCardSceneMailIndexicals();
}
