/*
 * Moves the user from one scene to another and keeps the way back. A go-to funnels into
 * Scene_GoToCommon, which closes the current scene, decides whether the target should step back to
 * it, and then opens the target. Closing takes the scene off the screen and keeps a capture of the
 * display in the scene's own field; opening puts that capture back and destroys it. The step-back
 * scene and spot stored in each scene form a chain that Scene_StepBack follows, with the mini card
 * stack as a second route for message viewers. The tables at the end bind these functions to
 * operation numbers, code words and names, and EnterSceneRoutines registers them.
 */
#include "ViewSystem/Scenes/Scene.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "Boot/DeviceIndependent/BootCodeWords.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectFlags.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "ViewSystem/Scenes/CanContainEntrances.h"
#include "ViewSystem/Scenes/Entrance.h"
#include "ViewSystem/Scenes/HasDestination.h"
#include "ViewSystem/Scenes/Icon.h"
#include "ViewSystem/Scenes/SceneAdditions.h"
#include "ViewSystem/Scenes/SceneCodeWords.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ScreenCapture.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Scene.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Scene.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// These globals may be bound by the image through the kIndexicals table below. Once one holds an
// indexical, a plain assignment would overwrite the binding, so changes go through
// SetIndexicalValue.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentSceneList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentSceneStack;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPreviousScene;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iHistoryList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMiniCardStack;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMessageScene;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iInfoWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iGotoAbort;

namespace {

// A ring of the latest scenes gone to through Scene_GoTo. gGoToCount keeps counting past the
// ring's size; its remainder by kSceneRecordSize is the next slot to write.
TAVEL_SYSTEM_GLOBAL constinit RAMReference gScenesGoneTo[kSceneRecordSize] = {};
TAVEL_SYSTEM_GLOBAL constinit uint32_t gGoToCount = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gShutdownCount = 0;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gLastShutDown;

// Also the class handed to InheritedObjectMethod, so an overriding routine here continues above
// Scene and does not call itself.
constexpr ClassNumber kSceneClass = Scene_;
// Classes of other subsystems the scenes tell apart.
constexpr ClassNumber kMiniCardClass{113};
constexpr ClassNumber kWindowClass{178};
constexpr ClassNumber kDoorwayClass{213};  // a view that has a doorway
constexpr ClassNumber kHasLockClass{596};
constexpr ClassNumber kSystemClass{82};
// What the name bar answers (its own numbers).
constexpr OperationNumber kInvalidateNameBarOperation{0xf2b};
constexpr OperationNumber kSetStepBackHighlightOperation{0x40c};

// The fields' places, from the compiled class.
constexpr uint32_t kStepBackSceneOffset = _Scene_stepBackScene_fixedOffset_;
constexpr uint32_t kStepBackSpotOffset = _Scene_stepBackSpot_fixedOffset_;
constexpr uint32_t kAdditionsOffset = _Scene_additions_fixedOffset_;
constexpr uint32_t kScreenOffset = _Scene_screen_fixedOffset_;
// One past the last field that Scene itself adds. An object whose fixed part is shorter than this
// has no room for the fields read and written here.
constexpr uint32_t kSceneFieldsEnd = _Scene_fixedOffset_ + _Scene_leafSize_;

// Where one flag lives: the byte's offset in the object and the bit within it, 7 being the top
// bit.
struct BitPlace {
  uint32_t offset;
  uint32_t bit;
};
// Indexed by the numeric value of SceneFlag, so the order here has to match that enumeration.
// Flags fill each byte from the top bit down: entry 20 is in byte 20 / 8 = 2 at bit 7 - 20 % 8 =
// 3, which is what the assertion below checks. It tests just the two ends, so a swap in the middle
// would go unnoticed by it.
constexpr BitPlace kFlagPlaces[] = {
    {TAVEL_BIT_FIELD(_Scene_isPlace_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Scene_frozen_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Scene_useCardName_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Scene_visited_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Scene_blankTitle_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Scene_messageViewer_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Scene_suppressGrayLine_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Scene_stepBackWhenEmpty_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Scene_canDrawIn_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Scene_autoPencil_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Scene_sceneDrawer_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Scene_oneCardOnly_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Scene_ephemeral_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Scene_addToHistory_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Scene_suppressDateTime_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Scene_sceneDrawerBank_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Scene_locked_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Scene_expandMiniCards_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Scene_sceneTools_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Scene_heightResizable_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Scene_ignoreCardDefaultTool_fixedOffset_)},
};
// The flags are the first three bytes, isPlace their first (top) bit.
static_assert(kFlagPlaces[0].bit == 7 && kFlagPlaces[20].offset == kFlagPlaces[0].offset + 2 &&
              kFlagPlaces[20].bit == 3);

// A reference can be non-nil and still name an object that is gone, so both tests are needed
// before a method is called or a field is read.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// Resolves an indexical to the object it names now. Storing the result pins that object, where
// storing the indexical would follow later rebinding.
RAMReference Direct(RAMReference object) { return Object_IsIndexical(object) ? Object_DirectID(object) : object; }
// Identity after resolving indexicals, so iDesk and the desk object itself compare equal. Anything
// missing is the same as nothing: two nil references give false, which callers rely on when no
// scene is current.
bool Same(RAMReference a, RAMReference b) {
  if (!Exists(a) || !Exists(b)) return false;
  return Object_DirectID(a) == Object_DirectID(b);
}
bool Is(RAMReference object, ClassNumber classNumber) { return Exists(object) && Object_Implements(object, classNumber); }
// Calls an operation whose answer is a reference. A missing receiver yields nil, so calls can be
// chained without a test between them.
RAMReference Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  if (!Exists(object)) return nilObject;
  return RAMReference(uint32_t(ObjectMethod(object.Value(), operation, arguments)));
}
// Calls an operation whose answer is a boolean. The truth value is taken from the low byte alone;
// the upper bits of the word are ignored.
bool Answers(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  if (!Exists(object)) return false;
  return (ObjectMethod(object.Value(), operation, arguments) & 0xFF) != 0;
}
uint32_t CountOf(RAMReference list) { return Exists(list) ? uint32_t(ObjectMethod(list.Value(), operation_Count)) : 0; }

// Reads as nil on anything without Scene's fields, and WriteField does nothing there, so callers
// may pass nil or a foreign object.
RAMReference ReadField(RAMReference scene, uint32_t offset) {
  return HasSceneFields(scene) ? ReadReferenceField(scene, offset) : nilObject;
}
void WriteField(RAMReference scene, uint32_t offset, RAMReference value) {
  if (HasSceneFields(scene)) WriteReferenceField(scene, offset, value);
}

// An indexical that the image may bind: its target is set when it is bound,
// else the global itself.
void SetIndexicalValue(RAMReference& indexical, RAMReference value) {
  if (Object_IsIndexical(indexical))
    Object_SetIndexical(indexical, value);
  else
    indexical = value;
}

// True when a direct subview of the screen is a window. Positions count from 1. Closing and
// opening a scene both ask this before they capture or restore the display.
bool WindowsUp() {
  if (!Exists(iScreen)) return false;
  const uint32_t count = Viewable_Count(iScreen);
  for (uint32_t i = 1; i <= count; ++i)
    if (Is(Viewable_At(iScreen, i), kWindowClass)) return true;
  return false;
}

void ResetForSceneChange() {
  Send(iScreen, operation_CloseAllWindows);
  Intrinsic(intrinsic_SetTouchTool);
}

// A via that can lead back: a mini card or a doorway; nil for anything else.
RAMReference FilteredVia(RAMReference via) {
  return Is(via, kMiniCardClass) || Is(via, kDoorwayClass) ? via : nilObject;
}

// True for a message viewer while the mini card stack still has a card: stepping back then goes
// through the stack's cards and not through the stored step-back scene.
bool MustStepBackUsingMiniCardStack(RAMReference scene) {
  return Exists(scene) && Exists(Send(iMiniCardStack, operation_Last)) &&
         Scene_Flag(Direct(scene), SceneFlag::kMessageViewer);
}

// A mini card stands for its target.
bool IsProxyFor(RAMReference proxy, RAMReference object) {
  return Is(proxy, kMiniCardClass) && Same(Send(proxy, operation_Target), object);
}

// Carries the sought object through the untyped parameter of the subview walk.
struct ProxySearch {
  RAMReference object;
};
// Answers the matching view's reference as a number, or 0 for no match; the caller turns the
// walk's result back into a reference.
uint32_t SearchForProxy(RAMReference view, void* parameters) {
  return IsProxyFor(view, static_cast<ProxySearch*>(parameters)->object) ? view.Value() : 0;
}

void RemoveFromHistory(RAMReference scene) {
  if (Exists(iHistoryList)) Send(iHistoryList, operation_Remove, Arguments(scene.Value()));
}

// The box kept at the front of a capture: the part drawn anew on restore.
Box LoadBox(Address at) {
  // Four 32-bit words in the order left, top, right, bottom, at offsets 0, 4, 8 and 12. StoreBox
  // has to keep the same order.
  return Box{int32_t(Board::Load32(at)), int32_t(Board::Load32(at + 4)), int32_t(Board::Load32(at + 8)),
             int32_t(Board::Load32(at + 12))};
}
void StoreBox(Address at, const Box& box) {
  Board::Store32(at, uint32_t(box.left));
  Board::Store32(at + 4, uint32_t(box.top));
  Board::Store32(at + 8, uint32_t(box.right));
  Board::Store32(at + 12, uint32_t(box.bottom));
}

}  // namespace

uint32_t SceneFlagsOffset() { return kFlagPlaces[0].offset; }

// The guard behind every field and flag access here. Implementing the class is not taken as
// enough: the fixed part must also reach the end of Scene's fields.
bool HasSceneFields(RAMReference object) {
  // An indexical's size is its target's.
  return Is(object, kSceneClass) && Object_FixedSize(Direct(object)) >= kSceneFieldsEnd;
}

// Looks the Info method up in the topic's class before calling it, so a topic whose class has no
// such method answers nil.
RAMReference InfoTopicInfo(RAMReference topic) {
  if (!Exists(topic)) return nilObject;
  const ClassNumber k = Object_ClassNumberOfObject(topic);
  if (RealSearchForMethod(k, operation_Info.Value(), kObjectDispatch, k).IsNil()) return nilObject;
  return RAMReference(uint32_t(ObjectMethod(topic.Value(), operation_Info)));
}

// An object without Scene's fields has every flag off, so a nil or foreign scene simply takes the
// unflagged path in the callers.
bool Scene_Flag(RAMReference scene, SceneFlag flag) {
  const BitPlace place = kFlagPlaces[uint32_t(flag)];
  return HasSceneFields(scene) && ReadBitField(scene, place.offset, place.bit) != 0;
}

void Scene_SetFlag(RAMReference scene, SceneFlag flag, bool on) {
  const BitPlace place = kFlagPlaces[uint32_t(flag)];
  if (HasSceneFields(scene)) WriteBitField(scene, place.offset, place.bit, on ? 1 : 0);
}

// The raw field, which may hold an indexical or an object that is gone. Scene_StepBackScene is the
// variant that lets the mini card stack override it.
RAMReference Scene_StoredStepBackScene(RAMReference scene) { return ReadField(scene, kStepBackSceneOffset); }
RAMReference Scene_StepBackSpot(RAMReference scene) { return ReadField(scene, kStepBackSpotOffset); }
void Scene_SetStepBackSpot(RAMReference scene, RAMReference spot) { WriteField(scene, kStepBackSpotOffset, spot); }
RAMReference Scene_Capture(RAMReference scene) { return ReadField(scene, kScreenOffset); }

// Keeps the current scene, its list and its stack in step. With nil, all three end up nil, because
// Send answers nil for a missing receiver.
void Scene_SetCurrentSceneIndexicals(RAMReference scene) {
  SetCurrentScene(scene);
  SetIndexicalValue(iCurrentSceneList, Is(scene, kViewableClass) ? Send(scene, operation_List) : nilObject);
  SetIndexicalValue(iCurrentSceneStack, Send(scene, operation_Stack));
}

// The go-to is recorded before the travel starts, so going to the scene that is already current
// counts as well. Travel through Scene_GoToVia is not recorded.
void Scene_GoTo(RAMReference scene) {
  gScenesGoneTo[gGoToCount % kSceneRecordSize] = scene;
  ++gGoToCount;
  Scene_GoToCommon(scene, false, nilObject);
}

void Scene_GoToVia(RAMReference scene, RAMReference via) { Scene_GoToCommon(scene, true, via); }

// Answers the target when a scene was opened and nil when the target was already current. useVia
// tells "no via was given", which leaves the target's spot alone, from "the via is nil", which
// clears it.
RAMReference Scene_GoToCommon(RAMReference target, bool useVia, RAMReference via) {
  RAMReference current = CurrentScene();
  // A current scene that is gone, or was never a scene, is no scene.
  if (!current.IsNil() && !Is(current, kSceneClass)) {
    // Forgetting the stale reference here makes the code below take the path for no current scene,
    // so no close is sent to it.
    SetCurrentScene(nilObject);
    current = nilObject;
  } else if (!current.IsNil()) {
    Send(iScreen, operation_CloseAllWindows);
  }
  // Already there: nothing is closed or opened, but the via may still become the spot to return
  // to.
  if (Same(current, target)) {
    if (!via.IsNil() && Scene_Flag(target, SceneFlag::kMessageViewer)) Send(via, operation_GoToFeedback);
    if (useVia) Scene_SetStepBackSpot(target, FilteredVia(via));
    return nilObject;
  }
  // The info window is hidden and its topic cleared before the scene changes under it.
  if (Exists(iInfoWindow) && Answers(iInfoWindow, operation_OnScreen)) {
    Send(iInfoWindow, operation_Disappear);
    Send(iInfoWindow, operation_SetInfoTopic, Arguments(0u));
  }
  // With nothing current there is nothing to close and nothing to step back to. The target keeps
  // whatever step-back scene and spot it already has.
  if (current.IsNil()) {
    Send(target, operation_OpenScene);
    return target;
  }
  // Arriving at a place starts afresh, so the trail of mini cards that led to earlier scenes is
  // dropped.
  if (Scene_Flag(target, SceneFlag::kIsPlace)) Send(iMiniCardStack, operation_Clear);
  // The target's capture must outlive the close of the current scene.
  const RAMReference capture = Scene_Capture(target);
  // A capture that still exists is held against purging until Scene_OpenScene restores it. A
  // non-nil reference to one that is gone is cleared so that the opening finds no capture.
  if (Exists(capture))
    Object_SetPurgeable(capture, false);
  else if (!capture.IsNil())
    WriteField(target, kScreenOffset, nilObject);
  Send(current, operation_CloseScene);
  // Asked after the close. If closing has left the current scene invalid, the desk takes its place
  // as the way back.
  if (Scene_ShouldSetStepBack(target, current)) {
    Scene_SetStepBackScene(target, Answers(current, operation_IsValid) ? current : Direct(iDesk));
    // The spot must follow the scene: Scene_SetStepBackScene clears the spot whenever it stores a
    // new step-back scene. The via is kept unfiltered in this case, unlike in the two others.
    if (useVia) Scene_SetStepBackSpot(target, via);
  } else if (useVia) {
    Scene_SetStepBackSpot(target, FilteredVia(via));
  }
  Send(target, operation_OpenScene);
  return target;
}

// Decides whether the target should remember the current scene, walking the chain behind the
// current one to avoid a loop. With C stepping back to B and B to A, going from C to A finds A on
// the chain and answers false, so A does not point forward to C. Were B a place, the walk would
// stop there with true before reaching A.
bool Scene_ShouldSetStepBack(RAMReference target, RAMReference current) {
  // A place keeps its first way back for as long as that scene exists.
  if (Scene_Flag(target, SceneFlag::kIsPlace) && Exists(Scene_StoredStepBackScene(target))) return false;
  // An ephemeral scene is not remembered as a way back.
  if (Scene_Flag(current, SceneFlag::kEphemeral)) return false;
  RAMReference link = Scene_StoredStepBackScene(current);
  // The limit ends the walk even if the stored links already form a ring; running into it counts
  // as "target not found".
  for (uint32_t links = 0; links < kStepBackChainLimit; ++links) {
    if (!Exists(link)) return true;
    link = Object_DirectID(link);
    if (Same(link, target)) return false;
    if (Scene_Flag(link, SceneFlag::kIsPlace)) return true;
    link = Scene_StoredStepBackScene(link);
  }
  return true;
}

// The step-back scene as the user sees it. While mini cards are stacked, a message viewer steps
// back to the message scene, whatever its field holds.
RAMReference Scene_StepBackScene(RAMReference scene) {
  if (Scene_Flag(scene, SceneFlag::kMessageViewer) && CountOf(iMiniCardStack) != 0) return Direct(iMessageScene);
  return Scene_StoredStepBackScene(scene);
}

void Scene_SetStepBackScene(RAMReference scene, RAMReference stepBack) {
  // No scene steps back to itself (the desk, gone to with nothing current,
  // would otherwise name itself).
  if (Same(stepBack, scene)) stepBack = nilObject;
  const RAMReference stored = Scene_StoredStepBackScene(scene);
  // An unchanged scene returns before the spot is cleared below, so storing the same step-back
  // scene twice keeps the spot.
  if (stepBack == stored) return;
  // When the password scene is offered, a way back already stored stays; with none stored, the
  // desk stands in.
  if (Same(stepBack, iPasswordScene)) {
    // The password scene is never gone back to.
    if (!stored.IsNil()) return;
    stepBack = Direct(iDesk);
    if (stepBack == stored) return;
  }
  // The old spot belonged to the old step-back scene and would make no sense with the new one.
  Scene_SetStepBackSpot(scene, nilObject);
  WriteField(scene, kStepBackSceneOffset, stepBack);
}

// Works on the current scene; the argument is ignored. Scene and spot are read before the travel,
// since both are about the scene being left.
void Scene_StepBack(RAMReference) {
  const RAMReference current = CurrentScene();
  ResetForSceneChange();
  const RAMReference stepBack = Send(current, operation_StepBackScene);
  const RAMReference spot = Scene_StepBackSpot(current);
  if (MustStepBackUsingMiniCardStack(stepBack)) {
    Scene_StepBackUsingMiniCardStack(current);
  } else if (Exists(stepBack)) {
    // Going back leaves the chain behind the scene as it was.
    const RAMReference behind = Scene_StoredStepBackScene(stepBack);
    // The go-to below may rewrite the scene's own step-back fields. They are saved first, unless
    // they lead to the scene being left, which would put a two-scene loop back in place.
    const bool restore = !Same(behind, current);
    const RAMReference behindSpot = restore ? Scene_StepBackSpot(stepBack) : nilObject;
    Send(stepBack, operation_GoTo);
    if (restore) {
      // Written straight to the fields: Scene_SetStepBackScene would clear the spot and could
      // substitute another scene.
      WriteField(stepBack, kStepBackSceneOffset, behind);
      WriteField(stepBack, kStepBackSpotOffset, behindSpot);
    }
  }
  // The spot is revealed only if it is on the screen after the travel.
  if (Exists(spot) && Answers(spot, operation_OnScreen)) {
    Send(spot, operation_RevealViewable, Arguments(spot.Value()));
    Send(iNameBar, kSetStepBackHighlightOperation, Arguments(0u));
    // A go-to marked as aborted still reveals the spot, but skips its returning notice and the
    // doorway's sound.
    if (!Exists(iGotoAbort)) {
      Send(spot, operation_Returning);
      if (Is(spot, kDoorwayClass)) Send(spot, operation_PlaySound);
    }
  }
}

// Steps back along the mini card stack and answers the scene arrived at. The popped card decides
// the destination: itself when it is a scene, else the scene of its stack, else its default scene.
// Afterwards the destination's spot is made to point at a view standing for that card.
RAMReference Scene_StepBackUsingMiniCardStack(RAMReference scene) {
  const RAMReference top = Send(iMiniCardStack, operation_Pop);
  RAMReference destination = top;
  if (!Is(top, kSceneClass)) {
    const RAMReference stack = Send(top, operation_Stack);
    destination = Exists(stack) ? Send(stack, operation_StackScene) : Send(top, operation_DefaultScene);
  }
  bool changed = !Same(destination, scene);
  // The count is taken after the pop above. With two cards at the start, one remains here; it is
  // popped too and becomes the destination's spot, leaving the stack empty. With three, two remain
  // and both stay.
  if (CountOf(iMiniCardStack) == 1) {
    Scene_SetStepBackSpot(destination, Send(iMiniCardStack, operation_Pop));
    changed = true;
  }
  // Read before the card does its stepping back and written back after it, so the destination's
  // own way back survives the travel.
  const RAMReference remembered = changed ? Scene_StoredStepBackScene(destination) : nilObject;
  Send(top, operation_StepBackToCard);
  if (changed) WriteField(destination, kStepBackSceneOffset, remembered);
  const RAMReference spot = Scene_StepBackSpot(destination);
  // A spot that is not a mini card, such as a doorway, is left as it is.
  if (!spot.IsNil() && !Is(spot, kMiniCardClass)) return destination;
  RAMReference behind = Scene_StoredStepBackScene(destination);
  // If the scene behind is itself reached through the stack, the last card on it is searched in
  // its place.
  if (MustStepBackUsingMiniCardStack(behind)) behind = Send(iMiniCardStack, operation_Last);
  // The present spot is good enough only when it stands for the popped card and lies inside the
  // view behind. Otherwise the view is searched for such a proxy; finding none sets the spot to
  // nil.
  if (!(!spot.IsNil() && IsProxyFor(spot, top) && Is(behind, kViewableClass) && Viewable_IsSubviewOf(spot, behind))) {
    RAMReference found;
    if (Is(behind, kViewableClass)) {
      ProxySearch search{top};
      found = RAMReference(Viewable_EachSubview(behind, SearchForProxy, &search));
    }
    Scene_SetStepBackSpot(destination, found);
  }
  return destination;
}

// Takes the scene off the screen and remembers how the display looked. The order matters: the
// older capture goes first, the additions and the scene leave their container, and then the new
// capture is stored before the current-scene indexicals are cleared.
void Scene_CloseScene(RAMReference scene) {
  const RAMReference spot = Scene_StepBackSpot(scene);
  // A scene entered through a spot that has a lock on it is kept out of the history.
  if (!(Is(spot, kHasLockClass) && Exists(Send(spot, operation_Lock)))) Send(scene, operation_AddToHistory);
  // Scene_OpenScene of the next scene compares against this to decide on feedback, so it has to be
  // set during the close.
  SetIndexicalValue(iPreviousScene, scene);
  ResetForSceneChange();
  // Without Scene's fields there is nowhere to keep a capture, so clearing the current scene is
  // all that remains to do.
  if (!HasSceneFields(scene)) {
    Scene_SetCurrentSceneIndexicals(nilObject);
    return;
  }
  const RAMReference older = Scene_Capture(scene);
  // The older capture may already be gone, so a failure to find it is caught and the close goes
  // on.
  if (!older.IsNil()) CatchException(iCannotFindObject, [&] { Object_Destroy(older); });
  Send(scene, operation_RemoveAdditions);
  DontDirty();
  Viewable_SwitchContainerAt(scene, nilObject, 0, true);
  DoDirty();
  RAMReference capture;
  // With a window still up no capture is taken, and nil is stored below; the scene will then be
  // drawn from scratch.
  if (!WindowsUp()) {
    capture = CaptureScreen(transientCluster);
    // Naming the scene as the owner ties in with Scene_Purging, which clears the scene's field
    // when the capture is purged.
    if (Exists(capture)) Send(capture, operation_SetPurgeableOwner, Arguments(scene.Value()));
  }
  WriteField(scene, kScreenOffset, capture);
  Scene_SetCurrentSceneIndexicals(nilObject);
  ClassMethod(kSystemClass, kCommitAllChangesSoonClassOperation);
}

// The counterpart of Scene_CloseScene: restores the capture, makes the scene current, puts it on
// the screen and then installs its additions and tool. The current scene is no history entry, so
// it is removed from the list here and comes back on close.
void Scene_OpenScene(RAMReference scene) {
  if (!HasSceneFields(scene)) {
    Scene_SetCurrentSceneIndexicals(scene);
    RemoveFromHistory(scene);
    return;
  }
  Box bounds{};
  ObjectMethod(scene.Value(), operation_BoundsBox, Arguments(HostWord(&bounds)));
  Send(iScreen, operation_DirtyBox, Arguments(HostWord(&bounds)));
  // The field is cleared before the capture is destroyed, so the scene does not point at a
  // destroyed object. A capture is used up by one opening, even when windows kept it from being
  // restored.
  const RAMReference capture = Scene_Capture(scene);
  if (!WindowsUp()) RestoreScreen(capture);
  WriteField(scene, kScreenOffset, nilObject);
  if (Exists(capture)) Object_Destroy(capture);
  Scene_SetCurrentSceneIndexicals(scene);
  RemoveFromHistory(scene);
  if (Exists(iScreen)) {
    DontDirty();
    // The scene joins the screen's subviews and is then sent to the back, behind views already
    // there.
    Viewable_SwitchContainerAt(scene, iScreen, uint32_t(-1), true);
    ObjectMethod(scene.Value(), operation_SendToBack);
    DoDirty();
  }
  Send(iNameBar, kInvalidateNameBarOperation);
  const RAMReference spot = Scene_StepBackSpot(scene);
  // A mini card gives its feedback if it is visible now or if it lay in the scene just left.
  if (Is(spot, kMiniCardClass)) {
    const RAMReference enclosing = Send(spot, operation_EnclosingScene);
    if (Answers(spot, operation_OnScreen) || Same(enclosing, iPreviousScene)) Send(spot, operation_GoToFeedback);
  }
  Send(scene, operation_InstallAdditions);
  // A nil answer leaves the present tool alone.
  const RAMReference tool = Send(scene, operation_DefaultTool);
  if (Exists(tool)) Intrinsic(intrinsic_SetTool, tool.Value());
  Intrinsic(intrinsic_FlushTouches);
  Send(iLessonTool, operation_AbortSuspendedLesson);
}

// Puts the scene at the front of the history. It must carry the flag and have a name of its own to
// show.
void Scene_AddToHistory(RAMReference scene) {
  if (!Scene_Flag(scene, SceneFlag::kAddToHistory) || !Answers(scene, operation_Named) || !Exists(iHistoryList))
    return;
  // Removing an earlier entry first avoids a duplicate and frees its place, so no other scene is
  // dropped needlessly.
  RemoveFromHistory(scene);
  // Drops entries from the end until at most kSceneHistoryLength - 1 remain, leaving room for the
  // new one.
  for (uint32_t count = CountOf(iHistoryList); count >= kSceneHistoryLength; count = CountOf(iHistoryList))
    Send(iHistoryList, operation_RemoveAt, Arguments(count));
  Send(iHistoryList, operation_AddFirst, Arguments(scene.Value()));
}

// The capture is about to be purged: the reference is cleared and true is answered.
bool Scene_Purging(RAMReference scene, RAMReference) {
  WriteField(scene, kScreenOffset, nilObject);
  return true;
}

void Scene_MakeValid(RAMReference scene) {
  const RAMReference capture = Scene_Capture(scene);
  WriteField(scene, kScreenOffset, nilObject);
  if (Exists(capture)) Object_Destroy(capture);
  const RAMReference stepBack = Scene_StoredStepBackScene(scene);
  // An indexical that resolves is kept without asking its target. A scene that is missing or says
  // it is invalid is replaced by the desk, except on the desk itself, which gets nil and so does
  // not step back to itself.
  if (!Exists(stepBack) || (!Object_IsIndexical(stepBack) && !Answers(stepBack, operation_IsValid)))
    WriteField(scene, kStepBackSceneOffset, Same(scene, iDesk) ? nilObject : Direct(iDesk));
  InheritedObjectMethod(kSceneClass, scene.Value(), operation_MakeValid);
}

// The line goes on after the inherited drawing, which would otherwise cover it. It is the top
// 0x100 units, one pixel, of the content box.
void Scene_Draw(RAMReference scene) {
  InheritedObjectMethod(kSceneClass, scene.Value(), operation_Draw);
  if (Scene_Flag(scene, SceneFlag::kSuppressGrayLine)) return;
  Box line{};
  Viewable_ContentBox(scene, &line);
  line.bottom = line.top + 0x100;
  FillBox(CurrentCanvas(), CurrentClip(), &line, kSceneGrayLineColour, kSceneGrayLineMode);
}

// The origin lies 0x800 units above the screen's, which is 8 pixels at 0x100 units to a pixel.
// Without a screen the result is (0, -0x800).
void Scene_CalcOrigin(RAMReference, Dot* origin) {
  Dot screen{};
  if (Exists(iScreen)) ObjectMethod(iScreen.Value(), operation_Origin, Arguments(HostWord(&screen)));
  *origin = Dot{screen.h, screen.v - 0x800};
}

void Scene_ShutdownScene(RAMReference scene) {
  gLastShutDown = scene;
  ++gShutdownCount;
}

uint32_t ScenesGoneTo() { return gGoToCount < kSceneRecordSize ? gGoToCount : kSceneRecordSize; }

// Index 0 is the oldest scene still held. If the ring were 4 long, after 6 go-tos index 0 would
// read slot (6 - 4 + 0) % 4 = 2, the third scene gone to, the first two having been overwritten.
// An index past the end answers nil.
RAMReference SceneGoneTo(uint32_t index) {
  if (index >= ScenesGoneTo()) return nilObject;
  return gScenesGoneTo[(gGoToCount - ScenesGoneTo() + index) % kSceneRecordSize];
}

uint32_t SceneGoToCount() { return gGoToCount; }
uint32_t SceneShutdownCount() { return gShutdownCount; }
RAMReference LastSceneShutDown() { return gLastShutDown; }

// The ring's slots keep their old references, but a count of 0 puts them out of reach of
// SceneGoneTo.
void ResetSceneRecord() {
  gGoToCount = 0;
  gShutdownCount = 0;
  gLastShutDown = nilObject;
}

namespace {

using namespace graphics_routines;
using SystemRoutineCode::BootCode;
using scene_code_words::SceneCode;
using scene_code_words::ScenePagesCode;

ArgumentWord Flag(ArgumentWord s, SceneFlag flag) { return Scene_Flag(Ref(s), flag) ? 1 : 0; }
ArgumentWord Nothing(ArgumentWord, A, uint32_t) { return 0; }

// Each entry pairs an operation number and a code word with its routine. The receiver comes first
// and the operation's own arguments start at words[0]; every routine answers one word, 0 where
// there is no result. The code words must agree with those in kRoutineNames.
const GraphicsRoutine kOperations[] = {
    // The current scene is on the screen; another one where the view says.
    {operation_OnScreen.Value(), BootCode(SystemRoutineCode::kSceneOnScreenSlot),
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       if (Same(Ref(self), CurrentScene())) return 1;
       return InheritedObjectMethod(kSceneClass, self, operation_OnScreen);
     }},
    {operation_GoTo.Value(), BootCode(SystemRoutineCode::kSceneGoToSlot),
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       Scene_GoTo(Ref(self));
       return 0;
     }},
    {operation_ShutdownScene.Value(), BootCode(SystemRoutineCode::kSceneShutdownSceneSlot),
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       Scene_ShutdownScene(Ref(self));
       return 0;
     }},
    {operation_Stack.Value(), SceneCode(0), Nothing},
    {operation_Purging.Value(), SceneCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Scene_Purging(Ref(s), Ref(a.words[0])) ? 1 : 0; }},
    {operation_CloseScene.Value(), SceneCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Scene_CloseScene(Ref(s));
       return 0;
     }},
    {operation_IsValid.Value(), SceneCode(3), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {operation_Visited.Value(), SceneCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Flag(s, SceneFlag::kVisited); }},
    {operation_SetVisited.Value(), SceneCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Scene_SetFlag(Ref(s), SceneFlag::kVisited, (a.words[0] & 0xFF) != 0);
       return 0;
     }},
    {operation_StepBackScene.Value(), SceneCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Scene_StepBackScene(Ref(s)).Value(); }},
    {operation_SetStepBackScene.Value(), SceneCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Scene_SetStepBackScene(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_StepBackSpot.Value(), SceneCode(8),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Scene_StepBackSpot(Ref(s)).Value(); }},
    {operation_SetStepBackSpot.Value(), SceneCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Scene_SetStepBackSpot(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_OpenScene.Value(), SceneCode(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Scene_OpenScene(Ref(s));
       return 0;
     }},
    {operation_AddToHistory.Value(), SceneCode(11),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Scene_AddToHistory(Ref(s));
       return 0;
     }},
    {operation_StepBack.Value(), SceneCode(12),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Scene_StepBack(Ref(s));
       return 0;
     }},
    {operation_Additions.Value(), SceneCode(13),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadField(Ref(s), kAdditionsOffset).Value(); }},
    {operation_SetAdditions.Value(), SceneCode(14),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteField(Ref(s), kAdditionsOffset, Ref(a.words[0]));
       return 0;
     }},
    {operation_PlaceName.Value(), SceneCode(15),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ObjectMethod(s, operation_Name); }},
    {operation_IsPlace.Value(), SceneCode(16),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Flag(s, SceneFlag::kIsPlace); }},
    {operation_DirtyOffscreen.Value(), SceneCode(17),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The area changed while the scene is closed is drawn anew when
       // its capture is put back.
       const RAMReference capture = Scene_Capture(Ref(s));
       // A capture too small to hold the box at its front has nothing to update.
       if (!Exists(capture) || Object_ExtraSize(capture) < kCapturedBoxBytes) return 0;
       const Box* box = P<const Box>(a.words[0]);
       // The box grows to the union of what it held and the new area, so successive changes
       // accumulate. The extra part's address is used only between the begin and end calls.
       const Address extra = Object_BeginModifyExtra(capture);
       Box dirty = LoadBox(extra);
       UnionBox(dirty, dirty, *box);
       StoreBox(extra, dirty);
       Object_EndModifyExtra(capture);
       return 0;
     }},
    {operation_DefaultTool.Value(), SceneCode(18),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // 0 reads as nil, which makes Scene_OpenScene keep the present tool.
       return Scene_Flag(Ref(s), SceneFlag::kAutoPencil) ? iLastDrawingTool.Value() : 0;
     }},
    {operation_NeedsDirtyOffscreen.Value(), SceneCode(19),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Exists(Scene_Capture(Ref(s))) ? 1 : 0; }},
    {operation_CalcOrigin.Value(), SceneCode(20),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Scene_CalcOrigin(Ref(s), P<Dot>(a.words[0]));
       return 0;
     }},
    {operation_SuppressDateInNameBar.Value(), SceneCode(21),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Flag(s, SceneFlag::kSuppressDateTime); }},
    {operation_SuppressTimeInNameBar.Value(), SceneCode(22),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Flag(s, SceneFlag::kSuppressDateTime); }},
    // A plain scene has no pages: no caption, no arrows, nowhere to step.
    {operation_CaptionInfo.Value(), ScenePagesCode(0),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       *P<uint32_t>(a.words[1]) = 0;
       *P<uint32_t>(a.words[2]) = 0;
       *P<int32_t>(a.words[3]) = 0;
       return 0;
     }},
    {operation_GoRelative.Value(), ScenePagesCode(1), Nothing},
    {operation_FullCaptionPreferred.Value(), ScenePagesCode(2), Nothing},
    {operation_CanAccept.Value(), SceneCode(23),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Box content{};
       Viewable_ContentBox(Ref(s), &content);
       // A point outside the content box is answered here with 2; the inherited method is asked
       // only about points inside.
       if (!BoxBoundsDot(content, *P<const Dot>(a.words[1]))) return 2;
       return InheritedObjectMethod(kSceneClass, s, operation_CanAccept, a);
     }},
    {operation_Draw.Value(), SceneCode(24),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Scene_Draw(Ref(s));
       return 0;
     }},
    {operation_CalcContentBox.Value(), SceneCode(25),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       Box* box = P<Box>(a.words[0]);
       // Without a screen the box is set empty, so the caller does not read whatever it held
       // before.
       if (Exists(iScreen))
         ObjectMethod(iScreen.Value(), operation_SceneBounds, Arguments(HostWord(box)));
       else
         *box = Box{};
       return 0;
     }},
    {operation_MakeValid.Value(), SceneCode(26),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Scene_MakeValid(Ref(s));
       return 0;
     }},
    {operation_Finalize.Value(), SceneCode(27),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The history must let go of the scene before the inherited method finishes it off, or it
       // would keep an entry for an object that is gone.
       RemoveFromHistory(Ref(s));
       return InheritedObjectMethod(kSceneClass, s, operation_Finalize);
     }},
    {operation_GoToVia.Value(), SceneCode(28),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Scene_GoToVia(Ref(s), Ref(a.words[0]));
       return 0;
     }},
};

// Intrinsics have no receiver: their first argument arrives in its place, and the remaining ones
// start at words[0].
const GraphicsRoutine kIntrinsics[] = {
    {intrinsic_SetCurrentSceneIndexicals.Value(), SceneCode(40),
     [](ArgumentWord scene, A, uint32_t) -> ArgumentWord {
       Scene_SetCurrentSceneIndexicals(Ref(scene));
       return 0;
     }},
    {intrinsic_GoToCommon.Value(), SceneCode(41),
     [](ArgumentWord scene, A a, uint32_t) -> ArgumentWord {
       // The boolean is the low byte of its word, as in the operations above.
       return Scene_GoToCommon(Ref(scene), (a.words[0] & 0xFF) != 0, Ref(a.words[1])).Value();
     }},
    {intrinsic_StepBackUsingMiniCardStackFromHell.Value(), SceneCode(42),
     [](ArgumentWord scene, A, uint32_t) -> ArgumentWord { return Scene_StepBackUsingMiniCardStack(Ref(scene)).Value(); }},
};

// Both method lists are derived from the tables above, so an entry added there appears here
// without further work.
constexpr auto kOperationMethods = MethodsOf(kOperations);
constexpr auto kIntrinsicMethods = MethodsOf(kIntrinsics);

// The system image binds each native method by its "Class_Operation" name.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Scene_OnScreen", BootCode(SystemRoutineCode::kSceneOnScreenSlot)},
    {"Scene_GoTo", BootCode(SystemRoutineCode::kSceneGoToSlot)},
    {"Scene_ShutdownScene", BootCode(SystemRoutineCode::kSceneShutdownSceneSlot)},
    {"Scene_Stack", SceneCode(0)},
    {"Scene_Purging", SceneCode(1)},
    {"Scene_CloseScene", SceneCode(2)},
    {"Scene_IsValid", SceneCode(3)},
    {"Scene_Visited", SceneCode(4)},
    {"Scene_SetVisited", SceneCode(5)},
    {"Scene_StepBackScene", SceneCode(6)},
    {"Scene_SetStepBackScene", SceneCode(7)},
    {"Scene_StepBackSpot", SceneCode(8)},
    {"Scene_SetStepBackSpot", SceneCode(9)},
    {"Scene_OpenScene", SceneCode(10)},
    {"Scene_AddToHistory", SceneCode(11)},
    {"Scene_StepBack", SceneCode(12)},
    {"Scene_Additions", SceneCode(13)},
    {"Scene_SetAdditions", SceneCode(14)},
    {"Scene_PlaceName", SceneCode(15)},
    {"Scene_IsPlace", SceneCode(16)},
    {"Scene_DirtyOffscreen", SceneCode(17)},
    {"Scene_DefaultTool", SceneCode(18)},
    {"Scene_NeedsDirtyOffscreen", SceneCode(19)},
    {"Scene_CalcOrigin", SceneCode(20)},
    {"Scene_SuppressDateInNameBar", SceneCode(21)},
    {"Scene_SuppressTimeInNameBar", SceneCode(22)},
    {"Scene_CanAccept", SceneCode(23)},
    {"Scene_Draw", SceneCode(24)},
    {"Scene_CalcContentBox", SceneCode(25)},
    {"Scene_MakeValid", SceneCode(26)},
    {"Scene_Finalize", SceneCode(27)},
    {"Scene_GoToVia", SceneCode(28)},
    {"Scene_CaptionInfo", ScenePagesCode(0)},
    {"Scene_GoRelative", ScenePagesCode(1)},
    {"Scene_FullCaptionPreferred", ScenePagesCode(2)},
    {"Scene_SetCurrentSceneIndexicals", SceneCode(40)},
    {"Scene_GoToCommon", SceneCode(41)},
    {"Scene_StepBackUsingMiniCardStackFromHell", SceneCode(42)},
};

// Maps the image's names to the globals near the top, letting the image bind them to indexicals.
const ImageIndexical kIndexicals[] = {
    {"iCurrentSceneList", &iCurrentSceneList}, {"iCurrentSceneStack", &iCurrentSceneStack},
    {"iPreviousScene", &iPreviousScene},       {"iHistoryList", &iHistoryList},
    {"iMiniCardStack", &iMiniCardStack},       {"iMessageScene", &iMessageScene},
    {"iInfoWindow", &iInfoWindow},             {"iGotoAbort", &iGotoAbort},
};

}  // namespace

std::span<const SystemMethod> SceneOperations() { return kOperationMethods; }
std::span<const SystemMethod> SceneIntrinsics() { return kIntrinsicMethods; }

// Enters the scene's routines, names and indexicals, followed by those of the classes that belong
// with it.
void EnterSceneRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
  EnterSceneAdditionsRoutines();
  EnterHasDestinationRoutines();
  EnterEntranceRoutines();
  EnterIconRoutines();
  EnterCanContainEntrancesRoutines();
}
