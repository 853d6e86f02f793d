/*
 * Implements the view tree's root and the fixed answers of its panel superclass. Calls from the
 * object runtime arrive through the routine tables at the end, whose small functions unpack
 * argument words and call the Screen_ functions; these in turn send operations to other objects by
 * number. Scene bounds are computed once, stored in the screen's fields and read back from there.
 * Validation and activation share two global lists with the rest of the view system, and
 * activation consumes one of them. EnterScreenRoutines has to run before the tables, names and
 * named objects are known to the runtime.
 */
#include "ViewSystem/ViewFramework/Screen.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/Packages/PackageReinitialization.h"
#include "Underpinnings/Packages/PackageWalks.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

// BuiltInHeader.h includes the file this macro names, so each define must stay directly above its
// include. The macro is defined anew four times with different text, which relies on
// BuiltInHeader.h undefining it each time.
#define TAVEL_GENERATED_HEADER "Screen.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Screen.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "SystemNumbers.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// The header writes these class numbers by hand; a mismatch with the generated ones stops the
// build here instead of sending operations to the wrong class.
static_assert(kScreenClass == Screen_ && kPanelClass == Panel_ && kBoxClass == Box_ &&
              kCanOfferPurgingSuggestionsClass == CanOfferPurgingSuggestions_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iSmallSnapshot;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCantMakeSnapshot;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCheckingSundryViewables;

namespace {

// A reference can be non-nil while its object is gone, so both are tested, nil first.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

uint32_t Send(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}
// Only the low byte of the answer counts as the truth value: 0x100 reads as false, 0x101 as true.
bool Answers(RAMReference receiver, OperationNumber operation) { return (Send(receiver, operation) & 0xFF) != 0; }

Box BoxOf(RAMReference view, void (*get)(RAMReference, Box*)) {
  Box box{};
  get(view, &box);
  return box;
}

// Coordinates are signed but fields hold unsigned words. The casts here and in WriteSceneBounds
// cancel out: -8 is stored as 0xFFFFFFF8 and read back as -8.
Box ReadSceneBounds(RAMReference screen) {
  return Box{int32_t(ReadWordField(screen, _Screen_sceneBounds_left_fixedOffset_)),
             int32_t(ReadWordField(screen, _Screen_sceneBounds_top_fixedOffset_)),
             int32_t(ReadWordField(screen, _Screen_sceneBounds_right_fixedOffset_)),
             int32_t(ReadWordField(screen, _Screen_sceneBounds_bottom_fixedOffset_))};
}

void WriteSceneBounds(RAMReference screen, const Box& box) {
  WriteWordField(screen, _Screen_sceneBounds_left_fixedOffset_, uint32_t(box.left));
  WriteWordField(screen, _Screen_sceneBounds_top_fixedOffset_, uint32_t(box.top));
  WriteWordField(screen, _Screen_sceneBounds_right_fixedOffset_, uint32_t(box.right));
  WriteWordField(screen, _Screen_sceneBounds_bottom_fixedOffset_, uint32_t(box.bottom));
}

// Walk callback that shrinks the box in place, so each bar is cut from what the earlier ones left.
// With (0, 0, 480, 320) remaining, a bar bordered by (0, 0, 480, 20) leaves (0, 20, 480, 320).
// Scene views are skipped because they occupy the very area being measured.
uint32_t CutOffBar(RAMReference view, void* remaining) {
  if (!Object_Implements(view, kSceneViewClass)) {
    Box& box = *static_cast<Box*>(remaining);
    DiffBox(box, box, BoxOf(view, Viewable_BorderBox));
  }
  return 0;
}

// Sets the flag and strikes the view off the list of suspects, so that after a full walk the list
// holds just the views the walk did not reach. The unused second parameter lets it serve both as a
// walk callback and as a direct call.
uint32_t MarkOnScreen(RAMReference view, void*) {
  WriteWordField(view, _Viewable_viewFlags_fixedOffset_, Viewable_ViewFlags(view) | view_flags::kOnScreen);
  if (!gMightBeOffscreenList.IsNil()) ObjectList_Remove(gMightBeOffscreenList, view);
  return 0;
}

}  // namespace

void Screen_CalcContentBox(RAMReference self, Box* box) {
  Dot size;
  Viewable_ContentSize(self, &size);
  *box = Box{0, 0, size.h, size.v};
}

// Gives the stored box and computes nothing, so it is as fresh as the last
// Screen_RecomputeSceneBounds.
void Screen_SceneBounds(RAMReference self, Box* box) { *box = ReadSceneBounds(self); }

uint32_t Screen_RedrawCount(RAMReference self) { return ReadWordField(self, _Screen_redrawCount_fixedOffset_); }

// The count is an unsigned word and wraps from 0xFFFFFFFF to 0; compare two readings for
// difference, not for size.
void Screen_CountRedraw(RAMReference self) {
  WriteWordField(self, _Screen_redrawCount_fixedOffset_, Screen_RedrawCount(self) + 1);
}

// Starts from the whole content box and lets CutOffBar trim it for the direct subviews only; a bar
// nested deeper has no effect. Call it again when a bar comes, goes or moves. The new bounds are
// stored before everything is dirtied, so the redraw that follows finds them in place.
void Screen_RecomputeSceneBounds(RAMReference self) {
  Box box = BoxOf(self, Viewable_ContentBox);
  Viewable_ShallowEachSubview(self, CutOffBar, &box);
  WriteSceneBounds(self, box);
  DirtyAll();
}

void Screen_DrawWithContents(RAMReference self) {
  // No fax-progress object is made yet, so no view is left out.
  const RAMReference clip = CurrentClip();
  // Subviews are numbered from 1, and the count is read again on each turn, so the loop stays
  // within the list if drawing changes it.
  for (uint32_t index = 1; index <= Viewable_Count(self); ++index) {
    const RAMReference view = Viewable_At(self, index);
    const Box bounds = BoxOf(view, Viewable_BoundsBox);
    // A nil clip means drawing is not restricted, and then just empty bounds are passed over.
    // Otherwise a subview whose bounds the clip misses is skipped together with everything inside
    // it.
    if (clip.IsNil() ? NotEmptyBox(bounds) : Path_PathHitsBox(clip, &bounds))
      Send(view, operation_DrawWithContents);
  }
}

// Answers whether some window was told to disappear, not whether it really went. With subviews
// bar, A, B: the bar is passed, A goes, the walk restarts at the bar and then reaches B. A window
// that stays can be told again after a later one goes, since that restarts the walk.
bool Screen_CloseAllWindows(RAMReference self) {
  bool closed = false;
  RAMReference view = Viewable_At(self, 1);
  while (!view.IsNil()) {
    // The class test comes first, so PersistentWindow is asked of windows only.
    if (!Object_Implements(view, kWindowClass) || Answers(view, operation_PersistentWindow)) {
      view = Viewable_Next(view);
      continue;
    }
    // This may destroy the view, so the reference must pass Exists before it is used again.
    Send(view, operation_Disappear);
    closed = true;
    // Closing changes the list, so the walk starts again; a window that
    // stays on the screen after it was closed is passed over instead, or
    // the walk would close it for ever.
    if (Exists(view) && Viewable_Superview(view) == Object_DirectID(self))
      view = Viewable_Next(view);
    else
      view = Viewable_At(self, 1);
  }
  return closed;
}

// Puts a copy of the snapshot prototype into the current scene or card, pointing at what is shown
// there, and returns it. Returns nil if the scene refuses or the prototype is not bound.
RAMReference Screen_MakeSnapshot(RAMReference self) {
  const RAMReference scene = CurrentScene();
  // The flag is the bit of value 4: a byte of 0x06 allows a snapshot, 0x03 does not. A refusal
  // honks and, where the announcement object exists, announces itself.
  if (!Exists(scene) || (ReadByteField(scene, kSceneSnapshotFlagOffset) & kSceneSnapshotFlag) == 0) {
    IntrinsicIfEntered(system_services::kHonkIntrinsic);
    if (Exists(iCantMakeSnapshot)) Send(iCantMakeSnapshot, operation_Announce);
    return nilObject;
  }
  // place is the view that will contain the snapshot, target the object it leads to. A stack scene
  // with a current card uses the card for both; a name cards scene keeps itself as place and takes
  // the displayed contact as target. If the card or contact is nil, both remain the scene.
  RAMReference place = scene, target = scene;
  if (Object_Implements(scene, kStackSceneClass)) {
    const RAMReference card(Send(scene, operation_CurrentCard));
    if (!card.IsNil()) place = target = card;
  } else if (Object_Implements(scene, kNameCardsSceneClass)) {
    const RAMReference contact(Send(scene, operation_DisplayedContact));
    if (!contact.IsNil()) target = contact;
  }
  // Tested before DontDirty, so this return leaves the don't-dirty level balanced.
  if (!Exists(iSmallSnapshot)) return nilObject;
  // Keeps the half-built snapshot from recording dirty boxes while it is named, moved and placed.
  // A return added before the matching DoDirty would leave dirtying suspended.
  DontDirty();
  const RAMReference snap = Object_CopyNear(iSmallSnapshot, target);
  Send(snap, operation_SetDestination, Arguments(target.Value()));
  // The name comes from the destination's scene, so the destination has to be set first.
  Send(snap, operation_CopyName, Arguments(Send(snap, operation_DestinationScene)));
  Send(scene, operation_RefreshImage);
  Viewable_SwitchContainer(snap, place);
  Dot origin;
  Viewable_Origin(self, &origin);
  // The argument word refers to the local origin, which is therefore valid only during this call.
  Send(snap, operation_SetOrigin, Arguments(HostWord(&origin)));
  DoDirty();
  // Must follow DoDirty: while dirtying is suspended the request would not be kept and the
  // snapshot would not be drawn.
  Send(snap, operation_DirtyShow);
  return snap;
}

void Screen_MakeValid(RAMReference self) {
  if (!iMakeActiveList.IsNil()) {
    // Removing before adding keeps the screen in the list once, at the front, even when it was
    // already there.
    ObjectList_Remove(iMakeActiveList, self);
    Send(iMakeActiveList, kAddFirstOperation, Arguments(self.Value()));
  }
  InheritedObjectMethod(kScreenClass, self.Value(), operation_MakeValid);
}

// Marks the screen and its whole tree, then clears the flag on whatever is left in the list. If
// the list holds A, B and C and the tree now has A and C, marking removes those two and B alone
// loses its flag. Without a list, only the marking happens.
void Screen_MakeActive(RAMReference self) {
  MarkOnScreen(self, nullptr);
  Viewable_EachSubview(self, MarkOnScreen, nullptr);
  if (!gMightBeOffscreenList.IsNil()) {
    // Whatever is left was on the screen before and is not in its tree now.
    const RAMReference list = gMightBeOffscreenList;
    // The global is cleared before the sweep, so nothing can reach the list through it while it is
    // being indexed or after it is destroyed.
    gMightBeOffscreenList = nilObject;
    const uint32_t count = uint32_t(ObjectMethod(list.Value(), kCountOperation));
    for (uint32_t index = 1; index <= count; ++index) {
      const RAMReference view = ObjectList_At(list, index);
      // The list may still name views whose objects are gone; their fields must not be written.
      if (Exists(view))
        WriteWordField(view, _Viewable_viewFlags_fixedOffset_, Viewable_ViewFlags(view) & ~view_flags::kOnScreen);
    }
    Object_Destroy(list);
  }
  InheritedObjectMethod(kScreenClass, self.Value(), operation_MakeActive);
}

namespace {

// What every object of the packages is offered with.
struct ConsiderPurgingParameters {
  RAMReference purgeHandler;
  RAMReference containerDevice;
};

// Runs once per object, so the busy cursor keeps moving during a long search. The offer goes to
// the class as a class operation, with the object as its first argument.
uint32_t OfferObject(RAMReference object, void* parameters) {
  const auto& p = *static_cast<const ConsiderPurgingParameters*>(parameters);
  IntrinsicIfEntered(kDriveBusyCursorIntrinsic);
  ClassMethod(kPurgeableSubviewsClass, operation_AddPurgeableContents,
              Arguments(object.Value(), p.purgeHandler.Value(), p.containerDevice.Value()));
  return 0;
}

// Every offer answers 0, so each walk runs to its end.
uint32_t OfferPackage(RAMReference package, void* parameters) {
  BlockCluster_Each(package, &OfferObject, parameters);
  return 0;
}

}  // namespace

void Screen_SearchForSuggestions(RAMReference, RAMReference purgeHandler, RAMReference containerDevice, bool flag) {
  // Only what lives in the internal memory is searched here.
  if (flag || (!containerDevice.IsNil() && containerDevice != iInternalMemory)) return;
  // Lives on the stack and is passed by address through both walks, which finish before this
  // function returns. A nil device is handed on as nil.
  ConsiderPurgingParameters parameters{purgeHandler, containerDevice};
  PackageCluster_EachActivePackage(kPackageClusterClass, &OfferPackage, &parameters);
}

RAMReference Screen_SuggestionSearchStatus(RAMReference) {
  return Exists(iCheckingSundryViewables) ? RAMReference(Send(iCheckingSundryViewables, operation_CopyText))
                                          : nilObject;
}

namespace {

using namespace graphics_routines;

// Slots are offsets from 10000: the screen uses 0 to 11 and the panel 20 to 23, so slot 20 is
// SystemCode(10020). A new routine needs a slot that neither table uses.
constexpr CodeWord ScreenCode(uint32_t slot) { return SystemCode(10000 + slot); }

ArgumentWord No(ArgumentWord, A, uint32_t) { return 0; }
ArgumentWord Yes(ArgumentWord, A, uint32_t) { return 1; }

// Ties each operation number to a code and to the function that runs for it. Functions without a
// result answer 0, and references are answered by their value.
const GraphicsRoutine kScreenRoutines[] = {
    {operation_MakeSnapshot.Value(), ScreenCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Screen_MakeSnapshot(Ref(s)).Value(); }},
    {operation_SearchForSuggestions.Value(), ScreenCode(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Like other truth values in argument words, the flag is taken from the low byte only.
       Screen_SearchForSuggestions(Ref(s), Ref(a.words[0]), Ref(a.words[1]), (a.words[2] & 0xFF) != 0);
       return 0;
     }},
    {operation_SuggestionSearchStatus.Value(), ScreenCode(11),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Screen_SuggestionSearchStatus(Ref(s)).Value(); }},
    {operation_MakeActive.Value(), ScreenCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Screen_MakeActive(Ref(s));
       return 0;
     }},
    {operation_CloseAllWindows.Value(), ScreenCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Screen_CloseAllWindows(Ref(s)) ? 1 : 0; }},
    {operation_DrawWithContents.Value(), ScreenCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Screen_DrawWithContents(Ref(s));
       return 0;
     }},
    {operation_SceneBounds.Value(), ScreenCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Screen_SceneBounds(Ref(s), P<Box>(a.words[0]));
       return 0;
     }},
    // Nothing can be dropped on the bare screen.
    {operation_CanAcceptCoupon.Value(), ScreenCode(5), No},
    // The screen is opaque over all of its content.
    {operation_CalcOpaqueBox.Value(), ScreenCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_ContentBox(Ref(s), P<Box>(a.words[0]));
       return 0;
     }},
    {operation_CalcContentBox.Value(), ScreenCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Screen_CalcContentBox(Ref(s), P<Box>(a.words[0]));
       return 0;
     }},
    {operation_MakeValid.Value(), ScreenCode(8),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Screen_MakeValid(Ref(s));
       return 0;
     }},
    {operation_RecomputeSceneBounds.Value(), ScreenCode(9),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Screen_RecomputeSceneBounds(Ref(s));
       return 0;
     }},
};

// A panel takes anything dropped over it, stays behind, stays put and
// shows no label.
const GraphicsRoutine kPanelRoutines[] = {
    {operation_CanAccept.Value(), ScreenCode(20), Yes},
    {operation_CanBringToFront.Value(), ScreenCode(21), No},
    {operation_CanMove.Value(), ScreenCode(22), No},
    {operation_CanShowLabel.Value(), ScreenCode(23), No},
};

// Pairs names with the codes of the two tables above; a routine added there needs its row here
// under the same slot.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Screen_MakeSnapshot", ScreenCode(0)},
    {"Screen_MakeActive", ScreenCode(1)},
    {"Screen_CloseAllWindows", ScreenCode(2)},
    {"Screen_DrawWithContents", ScreenCode(3)},
    {"Screen_SceneBounds", ScreenCode(4)},
    {"Screen_CanAcceptCoupon", ScreenCode(5)},
    {"Screen_CalcOpaqueBox", ScreenCode(6)},
    {"Screen_CalcContentBox", ScreenCode(7)},
    {"Screen_MakeValid", ScreenCode(8)},
    {"Screen_RecomputeSceneBounds", ScreenCode(9)},
    {"Screen_SearchForSuggestions", ScreenCode(10)},
    {"Screen_SuggestionSearchStatus", ScreenCode(11)},
    {"Panel_CanAccept", ScreenCode(20)},
    {"Panel_CanBringToFront", ScreenCode(21)},
    {"Panel_CanMove", ScreenCode(22)},
    {"Panel_CanShowLabel", ScreenCode(23)},
};

// The screen is an object of the system image (ScreenObjects.odef); the
// others come with the subsystems that make them.
const ImageIndexical kIndexicals[] = {
    {"iScreen", &iScreen},
    {"iSmallSnapshot", &iSmallSnapshot},
    {"iCantMakeSnapshot", &iCantMakeSnapshot},
    {"iCheckingSundryViewables", &iCheckingSundryViewables},
};

// Keeps the operation number and code of each row and drops the host function, which is reached
// through the code once the table is registered.
std::vector<SystemMethod> MethodsOfTable(std::span<const GraphicsRoutine> table) {
  std::vector<SystemMethod> methods;
  for (const GraphicsRoutine& routine : table) methods.push_back({routine.number, kNativeMethodKind, routine.code});
  return methods;
}

}  // namespace

std::vector<SystemMethod> ScreenOperations() { return MethodsOfTable(kScreenRoutines); }
std::vector<SystemMethod> PanelOperations() { return MethodsOfTable(kPanelRoutines); }

void EnterScreenRoutines() {
  RegisterGraphicsRoutines(kScreenRoutines);
  RegisterGraphicsRoutines(kPanelRoutines);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  // The loader's table has room for these: a refusal is a fault of this
  // file, which the linked image's screen test shows.
  RegisterImageIndexicals(kIndexicals);
}
