/*
 * Runs a cabinet of drawers in which the open drawer's viewables live beside the cabinet in its
 * superview, while those of closed drawers wait in lists. The content list holds banks, a bank
 * holds drawers and a drawer holds viewables; the name list runs parallel to the banks. A switch
 * stores the shown viewables under the old bank and drawer, changes the two fields, then displays
 * the new drawer's list. The last drawer of bank 1 can belong to the scene, whose local stamps
 * then take the place of the list. Drawing, touches and bounds all work from a CabinetLayout
 * measured afresh.
 */
#include "ViewSystem/ControlBar/Drawers.h"

#include <algorithm>

#include "SystemNumbers.h"

#include "Boot/DeviceIndependent/BootServices.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "ViewSystem/ControlBar/ControlBarCodeWords.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/WindowsAsking.h"

// Each define names the generated header for the include right after it, so the pairs must stay
// together.
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Drawers.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Drawers.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "StampBank.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "StampBank.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The class number written by hand in the header has to agree with the generated one.
static_assert(kDrawersClass == Drawers_);

// The name given to the scene's drawer while the scene has no stamps of its own; AboutToShow falls
// back to it.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDefaultLocalDrawerName;

using namespace windows_asking;
using namespace drawers_geometry;

namespace {

constexpr ClassNumber kTextCouponClass{200};
constexpr ClassNumber kTextStyleCouponClass{28};
constexpr ClassNumber kLessonToolClass{404};
// The cabinet's body colour, and the mode it is filled in.
constexpr uint32_t kBodyPart = 1;
constexpr uint32_t kBodyFillMode = 32;
// How far in from each end of a drawer its knobs stand (ten pixels).
constexpr int32_t kKnobInset = 2560;
// A touch's samples are read until it is done; this bounds a touch that
// never ends.
constexpr uint32_t kLongestTouchSamples = 1u << 20;

constexpr uint32_t kFieldsEnd = _Drawers_fixedOffset_ + _Drawers_leafSize_;
// The same limit for a stamp bank; InstallInto checks it before it reads the bank's fields.
constexpr uint32_t kBankFieldsEnd = _StampBank_fixedOffset_ + _StampBank_leafSize_;

// The class is fixed here instead of being taken from self, so that for an instance of a subclass
// the inherited routine is still the one above Drawers.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return InheritedFrom(kDrawersClass, self, operation, arguments);
}
// The accessors below answer nil, 0 or false and skip their writes when this fails, so an object
// without the fields behaves like a cabinet with bank 0 and no drawers.
bool HasFields(RAMReference drawers) {
  return Is(drawers, kDrawersClass) && Object_FixedSize(Object_DirectID(drawers)) >= kFieldsEnd;
}
RAMReference ReferenceOf(RAMReference drawers, uint32_t offset) {
  return HasFields(drawers) ? ReadReferenceField(drawers, offset) : nilObject;
}
uint32_t WordOf(RAMReference drawers, uint32_t offset) {
  return HasFields(drawers) ? ReadWordField(drawers, offset) : 0;
}
void SetWord(RAMReference drawers, uint32_t offset, uint32_t value) {
  if (HasFields(drawers)) WriteWordField(drawers, offset, value);
}
bool HasSpecialDrawer(RAMReference drawers) {
  return HasFields(drawers) && ReadBitField(drawers, TAVEL_BIT_FIELD(_Drawers_hasSpecialDrawer_fixedOffset_)) != 0;
}
RAMReference ContentList(RAMReference drawers) { return ReferenceOf(drawers, _Drawers_contentList_fixedOffset_); }
RAMReference NameList(RAMReference drawers) { return ReferenceOf(drawers, _Drawers_nameList_fixedOffset_); }
RAMReference TextStyleOf(RAMReference drawers) { return ReferenceOf(drawers, _Drawers_textStyle_fixedOffset_); }

// A missing list counts as empty, so loops over it do not run and EntryOf answers nil for it.
uint32_t CountOf(RAMReference list) { return Exists(list) ? Send(list, kCountOperation) : 0; }
// Entries are numbered from 1. Since a bad index or a missing list gives nil, lookups can be
// chained, as in the entry of a bank that may itself be absent.
RAMReference EntryOf(RAMReference list, uint32_t k) {
  if (k == 0 || k > CountOf(list)) return nilObject;
  return Ask(list, operation_At, Arguments(k));
}
// Replaces an existing entry only; the list does not grow, and an index outside it is ignored.
void SetEntry(RAMReference list, uint32_t k, RAMReference object) {
  if (k == 0 || k > CountOf(list)) return;
  Send(list, operation_ReplaceAt, Arguments(k, object.Value()));
}

// Only the low byte of the answer carries the truth value.
bool OptionKeyDown() { return (Intrinsic(kOptionKeyIntrinsic) & 0xFF) != 0; }

// A missing image has zero thickness on all sides, so the layout and the body inset are simply
// left without a frame.
Box ThicknessOf(RAMReference image) {
  Box thickness{};
  if (Exists(image)) Send(image, kBorderThicknessOperation, Arguments(HostWord(&thickness)));
  return thickness;
}

// The scene whose stamps the special drawer shows.
RAMReference TheScene() {
  const RAMReference scene = CurrentScene();
  return Exists(scene) ? Object_DirectID(scene) : nilObject;
}
// With bank true the scene asks for its own bank of drawers; with false for
// its own drawer, which it has only while it has stamps of its own.
bool SceneUsesSpecialDrawer(bool bank) {
  const RAMReference scene = TheScene();
  if (!Exists(scene)) return false;
  // The bank flag decides by itself; the scene's stamps are consulted only for the drawer.
  if (bank) return Scene_Flag(scene, SceneFlag::kSceneDrawerBank);
  if (!Scene_Flag(scene, SceneFlag::kSceneDrawer)) return false;
  const RAMReference stamps = Ask(scene, operation_LocalStamps);
  return Exists(stamps) && Answers(stamps, operation_HasElements);
}

// The open drawer is the scene's when it is the last drawer of the first
// bank of a cabinet with the special drawer.
bool IsSceneDrawer(RAMReference drawers, uint32_t drawer) {
  // With six drawers in bank 1, drawer 6 is the scene's, while drawer 6 of bank 2 is an ordinary
  // one. The test for 0 matters when the bank is empty, because drawer 0 would then equal the
  // count. The drawer must be one of the current bank, since both bank and count are read from the
  // cabinet.
  return HasSpecialDrawer(drawers) && Drawers_CurrentBank(drawers) == 1 && drawer != 0 &&
         drawer == Drawers_NumberOfDrawers(drawers);
}

// Every viewable of the list put into the container (nil: into none).
void SwitchAllContainers(RAMReference list, RAMReference container) {
  const uint32_t count = CountOf(list);
  for (uint32_t k = 1; k <= count; ++k) {
    const RAMReference view = EntryOf(list, k);
    if (Exists(view)) Viewable_SwitchContainer(view, container);
  }
}

}  // namespace

// A snapshot of the current bank: the drawer count changes with the bank, so a layout must not be
// kept across a switch.
CabinetLayout Drawers_Layout(RAMReference drawers) {
  CabinetLayout layout{};
  Viewable_ContentBox(drawers, &layout.content);
  layout.count = Drawers_NumberOfDrawers(drawers);
  layout.drawerHeight = int32_t(WordOf(drawers, _Drawers_drawerHeight_fixedOffset_));
  layout.hMargin = int32_t(WordOf(drawers, _Drawers_hMargin_fixedOffset_));
  layout.topMargin = int32_t(WordOf(drawers, _Drawers_topMargin_fixedOffset_));
  layout.bottomMargin = int32_t(WordOf(drawers, _Drawers_bottomMargin_fixedOffset_));
  // The offset is stored as two words, the vertical one 4 bytes after the horizontal one.
  layout.openOffset = {int32_t(WordOf(drawers, _Drawers_openOffset_h_fixedOffset_)),
                       int32_t(WordOf(drawers, _Drawers_openOffset_h_fixedOffset_ + 4))};
  layout.drawerThickness = ThicknessOf(ReferenceOf(drawers, _Drawers_drawerImage_fixedOffset_));
  layout.openThickness = ThicknessOf(ReferenceOf(drawers, _Drawers_openDrawerImage_fixedOffset_));
  return layout;
}

// Nil when the current bank is 0 or lies past the last bank, which makes the number of drawers 0
// as well.
RAMReference Drawers_GetCurrentList(RAMReference drawers) {
  return EntryOf(ContentList(drawers), Drawers_CurrentBank(drawers));
}

uint32_t Drawers_NumberOfDrawers(RAMReference drawers) { return CountOf(Drawers_GetCurrentList(drawers)); }

uint32_t Drawers_ActiveDrawer(RAMReference drawers) { return WordOf(drawers, _Drawers_activeDrawer_fixedOffset_); }

uint32_t Drawers_CurrentBank(RAMReference drawers) { return WordOf(drawers, _Drawers_currentBank_fixedOffset_); }

uint32_t Drawers_HighlightIndex(RAMReference drawers) {
  return WordOf(drawers, _Drawers_highlightIndex_fixedOffset_);
}

uint32_t Drawers_MapDrawer(RAMReference drawers, const Dot& dot) { return DrawerAt(Drawers_Layout(drawers), dot); }

// Makes another bank and drawer current. Off the screen only the two fields change, and the
// viewables stay in their lists until the cabinet is shown. The numbers are not checked here;
// DisplayStoredViewables shows nothing for a drawer outside the bank. Callers pass store as false
// when the shown viewables have been put away already or must not be written back.
void Drawers_SwitchBankAndDrawer(RAMReference drawers, uint32_t bank, uint32_t drawer, bool store) {
  const bool onScreen = Viewable_OnScreen(drawers);
  {
    // Moving the viewables one by one would dirty the screen for each of them; the block keeps
    // this quiet, and the superview is dirtied once after it ends.
    DirtyingSuspended quiet;
    // Storing finds its target list through the current bank and drawer, so it has to run before
    // the fields change. Displaying reads the same fields and has to run after.
    if (onScreen && store) Drawers_StoreDisplayedViewables(drawers);
    SetWord(drawers, _Drawers_currentBank_fixedOffset_, bank);
    SetWord(drawers, _Drawers_activeDrawer_fixedOffset_, drawer);
    if (onScreen) {
      Drawers_DisplayStoredViewables(drawers);
      // The bounds take in the reach of the drawers, which can differ once another drawer is open
      // or another bank has a different count.
      Send(drawers, operation_BoundsChanged);
    }
  }
  const RAMReference superview = Viewable_Superview(drawers);
  if (onScreen && Exists(superview)) Send(superview, operation_DirtyContent);
}

// Choosing the open drawer again does nothing, which spares its viewables a trip into the list and
// back.
void Drawers_SetActiveDrawer(RAMReference drawers, uint32_t drawer) {
  if (drawer != Drawers_ActiveDrawer(drawers))
    Drawers_SwitchBankAndDrawer(drawers, Drawers_CurrentBank(drawers), drawer, true);
}

// A change of bank opens the new bank's first drawer, whatever drawer was open before.
void Drawers_SetIndex(RAMReference drawers, uint32_t bank) {
  if (bank != Drawers_CurrentBank(drawers)) Drawers_SwitchBankAndDrawer(drawers, bank, 1, true);
}

// Falls back to bank 1, drawer 1 unless the scene asks otherwise. For a cabinet with the special
// drawer and three banks, a scene with the bank flag gets bank 3, and one that also has the drawer
// flag and stamps gets the last drawer of bank 3. With the drawer flag and stamps alone it gets
// the last drawer of bank 1.
void Drawers_SetToDefault(RAMReference drawers) {
  const bool special = HasSpecialDrawer(drawers);
  const uint32_t bank = special && SceneUsesSpecialDrawer(true) ? CountOf(ContentList(drawers)) : 1;
  const uint32_t drawer =
      special && SceneUsesSpecialDrawer(false) ? CountOf(EntryOf(ContentList(drawers), bank)) : 1;
  // Nothing is stored on the way, so the old drawer's list keeps what it held.
  Drawers_SwitchBankAndDrawer(drawers, bank, drawer, false);
}

// Takes every viewable but the cabinet itself out of the superview and into the open drawer's
// list, or into a new list handed to the scene when the scene's drawer is open. Without an open
// drawer that has a list it does nothing.
void Drawers_StoreDisplayedViewables(RAMReference drawers) {
  const uint32_t active = Drawers_ActiveDrawer(drawers);
  const bool sceneDrawer = IsSceneDrawer(drawers, active);
  RAMReference list = nilObject;
  if (sceneDrawer) {
    list = ObjectList_NewEphemeralList();
  } else {
    list = EntryOf(Drawers_GetCurrentList(drawers), active);
    if (!Exists(list)) return;
    // The list is filled again from scratch; without the clearing, viewables already in it would
    // be entered twice.
    Send(list, operation_Clear);
  }
  const RAMReference superview = Viewable_Superview(drawers);
  const uint32_t shown = Exists(superview) ? Viewable_Count(superview) : 0;
  for (uint32_t k = 1; k <= shown; ++k) {
    const RAMReference view = Viewable_At(superview, k);
    if (Exists(view) && !Same(view, drawers)) Send(list, operation_AddLast, Arguments(view.Value()));
  }
  // The viewables leave the superview only after all have been collected. Taking each one out
  // inside the loop would shift the superview's numbering and skip its neighbour.
  SwitchAllContainers(list, nilObject);
  if (sceneDrawer && Exists(TheScene()))
    Send(TheScene(), operation_SetLocalStamps, Arguments(list.Value()));
}

// The counterpart of StoreDisplayedViewables: moves the open drawer's viewables from their list
// into the superview. The list keeps its entries, apart from those whose objects are gone, until
// the next store clears or replaces it.
void Drawers_DisplayStoredViewables(RAMReference drawers) {
  const uint32_t active = Drawers_ActiveDrawer(drawers);
  if (active == 0 || active > Drawers_NumberOfDrawers(drawers)) return;
  const RAMReference list = IsSceneDrawer(drawers, active)
                                ? (Exists(TheScene()) ? Ask(TheScene(), operation_LocalStamps) : nilObject)
                                : EntryOf(Drawers_GetCurrentList(drawers), active);
  // A scene without stamps ends here and its drawer opens empty. The sweep that follows runs from
  // the end, so a removal shifts only entries already checked: with entry 2 of 3 gone, it looks at
  // 3, removes 2 and then looks at 1.
  if (!Exists(list)) return;
  // Stamps whose objects have gone since the drawer was filled are dropped.
  for (uint32_t k = CountOf(list); k >= 1; --k)
    if (!Exists(EntryOf(list, k))) Send(list, operation_RemoveAt, Arguments(k));
  const RAMReference superview = Viewable_Superview(drawers);
  if (Exists(superview)) SwitchAllContainers(list, superview);
}

// Renames the scene's drawer and then opens a drawer. The name is renewed at each showing because
// the current scene, or whether it has stamps, may have changed in the meantime.
void Drawers_AboutToShow(RAMReference drawers) {
  Inherited(drawers, operation_AboutToShow);
  if (HasSpecialDrawer(drawers)) {
    const RAMReference names = EntryOf(NameList(drawers), 1);
    const uint32_t last = CountOf(EntryOf(ContentList(drawers), 1));
    const RAMReference scene = TheScene();
    const RAMReference stamps = Exists(scene) ? Ask(scene, operation_LocalStamps) : nilObject;
    RAMReference name = nilObject;
    if (Exists(stamps) && Answers(stamps, operation_HasElements))
      name = Ask(scene, operation_Name);
    else if (Exists(iDefaultLocalDrawerName))
      name = Object_DirectID(iDefaultLocalDrawerName);
    if (Exists(names) && last != 0 && Exists(name)) Send(names, operation_ReplaceLine, Arguments(last, name.Value()));
  }
  const uint32_t banks = CountOf(ContentList(drawers));
  const uint32_t bank = Drawers_CurrentBank(drawers), active = Drawers_ActiveDrawer(drawers);
  // The stored numbers may no longer fit, for instance after a bank was removed, so they are
  // checked before they are used again.
  const bool inRange = bank != 0 && bank <= banks && active != 0 && active <= Drawers_NumberOfDrawers(drawers);
  // Holding the option key reopens the bank and drawer that were open last. Otherwise, or when
  // these are out of range, the cabinet goes to its default.
  if (OptionKeyDown() && inRange)
    Drawers_DisplayStoredViewables(drawers);
  else
    Drawers_SetToDefault(drawers);
}

// The viewables would otherwise stay behind in the superview; storing them also lets the next
// showing find them in their list.
void Drawers_AboutToHide(RAMReference drawers) {
  Inherited(drawers, operation_AboutToHide);
  Drawers_StoreDisplayedViewables(drawers);
}

// Takes in a stamp bank in one of two ways: its drawers replace those of bank 1 one by one, or it
// is added as a further bank. An object that is no stamp bank, or is too short for its fields, is
// ignored. Either way the bank is told at the end where it was installed.
void Drawers_InstallInto(RAMReference drawers, RAMReference bank) {
  if (!Is(bank, StampBank_) || Object_FixedSize(Object_DirectID(bank)) < kBankFieldsEnd) return;
  const RAMReference names = ReadReferenceField(bank, _StampBank_drawerNames_fixedOffset_);
  if (ReadBitField(bank, TAVEL_BIT_FIELD(_StampBank_replaceMainBank_fixedOffset_)) != 0) {
    const RAMReference mainBank = EntryOf(ContentList(drawers), 1);
    const RAMReference mainNames = EntryOf(NameList(drawers), 1);
    // With six drawers in the main bank and the special drawer present, five are replaced and the
    // sixth is left alone.
    uint32_t count = CountOf(mainBank);
    // The scene's drawer stays the last drawer.
    if (HasSpecialDrawer(drawers) && count > 0) --count;
    const bool onScreen = Viewable_OnScreen(drawers);
    for (uint32_t i = 1; i <= count; ++i) {
      // Drawer i may be the open one, and its viewables must be back in their old list before that
      // list is replaced.
      if (onScreen) Drawers_StoreDisplayedViewables(drawers);
      if (Exists(mainNames) && Exists(names)) {
        // The copied line belongs to this routine, which destroys it once the name has been
        // replaced.
        const RAMReference line = Ask(names, operation_CopyLine, Arguments(i));
        Send(mainNames, operation_ReplaceLine, Arguments(i, line.Value()));
        if (Exists(line)) Object_Destroy(line);
      }
      SetEntry(mainBank, i, EntryOf(bank, i));
      // Shows the open drawer again, from its new list if it was the one replaced. Store has to be
      // false: the superview has just been emptied, and storing it would clear the new list.
      if (onScreen)
        Drawers_SwitchBankAndDrawer(drawers, Drawers_CurrentBank(drawers), Drawers_ActiveDrawer(drawers), false);
    }
  } else {
    // Contents and names are added together so that bank k keeps its names at entry k of the name
    // list.
    if (Exists(ContentList(drawers))) Send(ContentList(drawers), operation_AddTo, Arguments(bank.Value()));
    if (Exists(NameList(drawers))) Send(NameList(drawers), operation_AddTo, Arguments(names.Value()));
  }
  Send(bank, operation_InstallingInto, Arguments(drawers.Value()));
}

// Only looks for a bank that has gone and puts the cabinet on the make-active list; the removal
// itself is left to MakeActive. One missing bank is enough, so the search stops at the first, and
// adding uniquely keeps the cabinet from being listed twice.
void Drawers_MakeValid(RAMReference drawers) {
  const RAMReference banks = ContentList(drawers);
  const uint32_t count = CountOf(banks);
  bool gone = false;
  for (uint32_t k = 1; k <= count && !gone; ++k) gone = !Exists(EntryOf(banks, k));
  if (gone && Exists(iMakeActiveList)) Send(iMakeActiveList, kAddUniqueOperation, Arguments(drawers.Value()));
  Inherited(drawers, operation_MakeValid);
}

// A bank whose package has gone is removed with its name, the cabinet first
// falling back to its default bank and drawer when it was the current one.
void Drawers_MakeActive(RAMReference drawers) {
  const RAMReference banks = ContentList(drawers), names = NameList(drawers);
  // Goes downward so that removing bank k leaves the numbers of the banks still to be checked
  // unchanged.
  for (uint32_t k = CountOf(banks); k >= 1; --k) {
    if (Exists(EntryOf(banks, k))) continue;
    if (k == Drawers_CurrentBank(drawers)) Drawers_SetToDefault(drawers);
    Send(banks, operation_RemoveAt, Arguments(k));
    // The name list can be shorter than the list of banks, so its entry is removed only if there
    // is one.
    if (k <= CountOf(names)) Send(names, operation_RemoveAt, Arguments(k));
  }
  Inherited(drawers, operation_MakeActive);
}

// Text dropped on a drawer becomes its name in the current bank. A dot that meets no drawer maps
// to 0 and the text is ignored.
void Drawers_ApplyText(RAMReference drawers, RAMReference text, const Dot& dot) {
  const uint32_t drawer = Drawers_MapDrawer(drawers, dot);
  const RAMReference names = EntryOf(NameList(drawers), Drawers_CurrentBank(drawers));
  if (drawer == 0 || !Exists(names) || !Exists(text)) return;
  Send(names, operation_ReplaceLine, Arguments(drawer, text.Value()));
  Send(drawers, operation_DirtyBounds);
}

// Adds text and text style coupons to whatever the inherited routine accepts; for these two the
// part does not matter.
bool Drawers_CanAcceptCoupon(RAMReference drawers, RAMReference coupon, int32_t part) {
  if ((Inherited(drawers, operation_CanAcceptCoupon, Arguments(coupon.Value(), uint32_t(part))) & 0xFF) != 0)
    return true;
  return Is(coupon, kTextCouponClass) || Is(coupon, kTextStyleCouponClass);
}

void Drawers_SetTextStyle(RAMReference drawers, RAMReference style) {
  const RAMReference old = TextStyleOf(drawers);
  // Setting the present style again must stop here, since the old style may be destroyed below
  // before the new one is copied.
  if (!HasFields(drawers) || Same(old, style) || (old.IsNil() && style.IsNil())) return;
  // A shared style (the image's own among them) belongs to others too.
  if (Exists(old) && Object_SharedState(old) == objectIsModifiable) Object_Destroy(old);
  // The cabinet keeps a copy of its own making instead of the caller's reference. A nil style is
  // stored as nil, and the drawers are then drawn without names.
  const RAMReference copy = Exists(style) ? Object_CopySharedNear(style, drawers) : nilObject;
  WriteReferenceField(drawers, _Drawers_textStyle_fixedOffset_, copy);
  Send(drawers, operation_DirtyBounds);
}

namespace {

// A touch aimed at the cabinet itself is given to the touch tool, whatever tool was chosen, so
// that it opens drawers. The lesson tool and a touch begun with the option key keep their tool.
// Tool and target are changed through the pointers, and the inherited routine sees the tool as
// altered here.
void ConstrainToolTarget(RAMReference drawers, RAMReference touchInput, RAMReference* tool, RAMReference* target) {
  if (Same(*target, drawers) && !Is(*tool, kLessonToolClass) && !Answers(touchInput, kStartOptionKeyOperation) &&
      Exists(iTouchTool))
    *tool = Object_DirectID(iTouchTool);
  Inherited(drawers, operation_ConstrainToolTarget,
            Arguments(touchInput.Value(), HostWord(tool), HostWord(target)));
}

void DrawBorder(RAMReference image, const Box& box) {
  if (Exists(image)) Send(image, kDrawBorderOperation, Arguments(HostWord(&box), 0u));
}

void DrawImageAt(RAMReference image, const Dot& at) {
  if (Exists(image)) Send(image, kDrawImageOperation, Arguments(HostWord(&at)));
}

void InvertBox(const Box& box) {
  const RAMReference canvas = CurrentCanvas();
  if (Exists(canvas)) Canvas_InvertBox(canvas, CurrentClip(), &box);
}

// The body: its frame and, inside it, the cabinet's colour with the dither
// pattern starting at the inside's corner.
void DrawBody(RAMReference drawers, const Box& content) {
  const RAMReference body = ReferenceOf(drawers, _Drawers_bodyImage_fixedOffset_);
  // The frame's thickness is taken off first, so that frame and fill are both given the same inner
  // box.
  Box inside = content;
  InsetBoxByThickness(inside, ThicknessOf(body));
  DrawBorder(body, inside);
  const RAMReference canvas = CurrentCanvas();
  if (!Exists(canvas)) return;
  // The colour is asked for through an operation, which leaves a subclass free to answer another
  // one.
  const uint32_t colour = Send(drawers, operation_PartColor, Arguments(kBodyPart));
  const bool dithers = Object_Implements(canvas, kPixelMapClass);
  // The canvas is shared with other drawing, so its dither origin is saved and put back after the
  // fill. Starting at the cabinet's corner keeps the pattern fixed to the cabinet when it moves.
  Dot saved{};
  if (dithers) {
    ObjectMethod(canvas.Value(), kDitherOriginOperation, Arguments(HostWord(&saved)));
    const Dot corner{inside.left, inside.top};
    ObjectMethod(canvas.Value(), kSetDitherOriginOperation, Arguments(HostWord(&corner)));
  }
  FillBox(canvas, CurrentClip(), &inside, colour, kBodyFillMode);
  if (dithers) ObjectMethod(canvas.Value(), kSetDitherOriginOperation, Arguments(HostWord(&saved)));
}

// One drawer: its frame, a knob near each end and its name centred.
void DrawOneDrawer(RAMReference drawers, RAMReference image, uint32_t k, const Box& face, int32_t knobShift) {
  DrawBorder(image, face);
  const int32_t middle = (face.top + face.bottom) / 2;
  const RAMReference knob = ReferenceOf(drawers, _Drawers_knobImage_fixedOffset_);
  // The shift pushes both knobs outward, which the open drawer uses with its horizontal offset. On
  // a face from 0 to 20000 a shift of 512 puts them at 2048 and 17952 instead of 2560 and 17440.
  DrawImageAt(knob, {face.left + kKnobInset - knobShift, middle});
  DrawImageAt(knob, {face.right - kKnobInset + knobShift, middle});
  const RAMReference names = EntryOf(NameList(drawers), Drawers_CurrentBank(drawers));
  const RAMReference style = TextStyleOf(drawers);
  if (!Exists(names) || !Exists(style)) return;
  // This is a copy owned here; each way out after this point has to destroy it, as the last line
  // does.
  const RAMReference name = Ask(names, operation_CopyLine, Arguments(k));
  if (!Exists(name)) return;
  const int32_t width = int32_t(Intrinsic(intrinsic_TextWidthInStyle, name.Value(), Arguments(style.Value())));
  const int32_t ascent = int32_t(Send(style, operation_Ascent));
  // A name 6000 wide on a face from 0 to 20000 starts at 7000. Down the face, half the ascent goes
  // below the middle and the whole is raised by one pixel (256 units): an ascent of 2560 puts the
  // text at the middle plus 1024.
  const Dot at{(face.left + face.right - width) / 2, middle - 256 + ascent / 2};
  Intrinsic(intrinsic_PaintText, name.Value(), Arguments(HostWord(&at), style.Value()));
  Object_Destroy(name);
}

}  // namespace

// Draws the body, then the closed drawers and last the open one, so that the open drawer lies over
// its neighbours. The highlight is drawn by inverting a face, and only while the cabinet is lit,
// which Touch controls.
void Drawers_Draw(RAMReference drawers) {
  const CabinetLayout layout = Drawers_Layout(drawers);
  DrawBody(drawers, layout.content);
  // A cabinet without drawers draws its body only and takes no touch on a
  // drawer.
  if (layout.count == 0) return;
  const bool lit = Viewable_Highlighted(drawers);
  const uint32_t active = Drawers_ActiveDrawer(drawers), highlighted = Drawers_HighlightIndex(drawers);
  const RAMReference closedImage = ReferenceOf(drawers, _Drawers_drawerImage_fixedOffset_);
  for (uint32_t k = 1; k <= layout.count; ++k) {
    if (k == active) continue;
    const Box face = ClosedFace(layout, k);
    DrawOneDrawer(drawers, closedImage, k, face, 0);
    if (lit && k == highlighted) InvertBox(face);
  }
  // Without a valid open drawer, the loop above has already drawn them all as closed.
  if (active == 0 || active > layout.count) return;
  const Box face = OpenFace(layout, active);
  DrawOneDrawer(drawers, ReferenceOf(drawers, _Drawers_openDrawerImage_fixedOffset_), active, face,
                layout.openOffset.h);
  // The open drawer is inverted across the sides of its frame too, while a closed one is inverted
  // on its face alone.
  if (lit && active == highlighted)
    InvertBox({face.left - layout.openThickness.left, face.top, face.right + layout.openThickness.right, face.bottom});
}

void Drawers_CalcBoundsBox(RAMReference drawers, Box* box) {
  Inherited(drawers, operation_CalcBoundsBox, Arguments(HostWord(box)));
  const Box reach = ReachOfDrawers(Drawers_Layout(drawers));
  // An empty reach is left out, since its coordinates would otherwise stretch the box towards a
  // place where nothing is drawn.
  if (reach.left >= reach.right || reach.top >= reach.bottom) return;
  box->left = std::min(box->left, reach.left);
  box->top = std::min(box->top, reach.top);
  box->right = std::max(box->right, reach.right);
  box->bottom = std::max(box->bottom, reach.bottom);
}

namespace {

// A drawer's touch highlight is drawn by the next redraw: Draw inverts the
// highlighted drawer's face while the cabinet is lit.
void DirtyDrawer(RAMReference drawers, const CabinetLayout& layout, uint32_t k) {
  // Drawer 0 means the finger was on no drawer, so there is nothing to dirty.
  if (k == 0) return;
  // The highlight's box depends on whether the drawer is open, so this has to be called before the
  // active drawer changes.
  Box box = TouchHighlight(layout, k, k == Drawers_ActiveDrawer(drawers));
  Send(drawers, operation_DirtyBox, Arguments(HostWord(&box)));
}

// Changing the flag is kept from dirtying the whole cabinet; Touch dirties just the drawers whose
// look changes.
void SetLit(RAMReference drawers, bool on) {
  DirtyingSuspended quiet;
  Viewable_SetHighlighted(drawers, on);
}

}  // namespace

// Follows the finger over the drawers and opens the one it is on when the touch ends; a touch that
// ends off the drawers opens nothing. One layout serves for the whole touch, because no drawer
// opens before the finger is up.
RAMReference Drawers_Touch(RAMReference drawers, RAMReference touchInput) {
  const CabinetLayout layout = Drawers_Layout(drawers);
  RedrawNow();
  // Cleared before the cabinet is lit, so that Draw does not invert a drawer left over from an
  // earlier touch.
  SetWord(drawers, _Drawers_highlightIndex_fixedOffset_, 0);
  SetLit(drawers, true);
  IntrinsicIfEntered(intrinsic_HideFingerprintNow);
  uint32_t shown = 0;
  for (uint32_t samples = 0;; ++samples) {
    // Asked before the point is read, so that the pass that finds the touch done still handles its
    // last point.
    const bool done = Answers(touchInput, kDoneOperation);
    Dot p{};
    Send(touchInput, kLatestPointOperation, Arguments(HostWord(&p)));
    const uint32_t k = TouchedDrawer(layout, p);
    // Redraws only when the finger reaches another drawer. Moving from drawer 2 to 3 dirties 2,
    // stores 3 as the index that Draw reads, dirties 3 and redraws both at once.
    if (k != shown) {
      DirtyDrawer(drawers, layout, shown);
      SetWord(drawers, _Drawers_highlightIndex_fixedOffset_, k);
      DirtyDrawer(drawers, layout, k);
      shown = k;
      RedrawNow();
    }
    if (done || samples >= kLongestTouchSamples) break;
    IntrinsicIfEntered(intrinsic_IdleNow);
  }
  // The light goes out before the last redraw, which then draws the drawer without its inversion.
  SetLit(drawers, false);
  if (shown != 0) {
    Send(drawers, operation_PlaySound);
    IntrinsicIfEntered(intrinsic_ShowFingerprint);
    IntrinsicIfEntered(intrinsic_HideFingerprint);
    // If the drawer was open already, SetActiveDrawer does nothing, and this alone gets its
    // highlight erased.
    DirtyDrawer(drawers, layout, shown);
    Drawers_SetActiveDrawer(drawers, shown);
  }
  RedrawNow();
  SetWord(drawers, _Drawers_highlightIndex_fixedOffset_, 0);
  return drawers;
}

namespace {

using namespace graphics_routines;
using control_bar_code_words::DrawersCode;

// Only the low byte of a flag argument counts; the upper bits are ignored.
uint32_t Flag(ArgumentWord word) { return W(word) & 0xFF; }

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_SetToDefault.Value(), DrawersCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Drawers_SetToDefault(Ref(s));
       return 0;
     }},
    {operation_ActiveDrawer.Value(), DrawersCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Drawers_ActiveDrawer(Ref(s)); }},
    {operation_SetActiveDrawer.Value(), DrawersCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Drawers_SetActiveDrawer(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_MakeActive.Value(), DrawersCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Drawers_MakeActive(Ref(s));
       return 0;
     }},
    {operation_AboutToHide.Value(), DrawersCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Drawers_AboutToHide(Ref(s));
       return 0;
     }},
    {operation_Index.Value(), DrawersCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Drawers_CurrentBank(Ref(s)); }},
    {operation_SetIndex.Value(), DrawersCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Drawers_SetIndex(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_DisplayStoredViewables.Value(), DrawersCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Drawers_DisplayStoredViewables(Ref(s));
       return 0;
     }},
    {operation_StoreDisplayedViewables.Value(), DrawersCode(8),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Drawers_StoreDisplayedViewables(Ref(s));
       return 0;
     }},
    {operation_SwitchBankAndDrawer.Value(), DrawersCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Drawers_SwitchBankAndDrawer(Ref(s), W(a.words[0]), W(a.words[1]), Flag(a.words[2]) != 0);
       return 0;
     }},
    {operation_InstallInto.Value(), DrawersCode(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Drawers_InstallInto(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_CanAcceptCoupon.Value(), DrawersCode(11),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Drawers_CanAcceptCoupon(Ref(s), Ref(a.words[0]), int32_t(W(a.words[1]))) ? 1 : 0;
     }},
    {operation_Draw.Value(), DrawersCode(12),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Drawers_Draw(Ref(s));
       return 0;
     }},
    {operation_Touch.Value(), DrawersCode(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Drawers_Touch(Ref(s), Ref(a.words[0])).Value(); }},
    {operation_CalcBoundsBox.Value(), DrawersCode(14),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The box is the caller's own and is widened in place.
       Drawers_CalcBoundsBox(Ref(s), P<Box>(a.words[0]));
       return 0;
     }},
    {operation_MakeValid.Value(), DrawersCode(15),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Drawers_MakeValid(Ref(s));
       return 0;
     }},
    {operation_ConstrainToolTarget.Value(), DrawersCode(16),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The second and third arguments are addresses of the caller's tool and target, through
       // which the changes go back.
       ConstrainToolTarget(Ref(s), Ref(a.words[0]), P<RAMReference>(a.words[1]), P<RAMReference>(a.words[2]));
       return 0;
     }},
    {operation_ApplyText.Value(), DrawersCode(17),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Drawers_ApplyText(Ref(s), Ref(a.words[0]), *P<const Dot>(a.words[1]));
       return 0;
     }},
    {operation_AboutToShow.Value(), DrawersCode(18),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Drawers_AboutToShow(Ref(s));
       return 0;
     }},
    {operation_TextStyle.Value(), DrawersCode(19),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TextStyleOf(Ref(s)).Value(); }},
    {operation_SetTextStyle.Value(), DrawersCode(20),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Drawers_SetTextStyle(Ref(s), Ref(a.words[0]));
       return 0;
     }},
};

// These two are called as intrinsics, so they have a table apart from the operations, but their
// code words carry on the same numbering at 21.
constexpr GraphicsRoutine kIntrinsics[] = {
    {intrinsic_GetCurrentList.Value(), DrawersCode(21),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Drawers_GetCurrentList(Ref(s)).Value(); }},
    {intrinsic_NumberOfDrawers.Value(), DrawersCode(22),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Drawers_NumberOfDrawers(Ref(s)); }},
};

// A stamp bank installed without a named receiver goes to the stamp drawers. This routine belongs
// to another class but takes the next number in the Drawers range.
constexpr GraphicsRoutine kBankOperations[] = {
    {operation_DefaultReceiverForSelf.Value(), DrawersCode(23),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iStampDrawers.Value(); }},
};

// Built from the cabinet's operations alone; the intrinsics and the stamp bank's routine are not
// part of what DrawersOperations answers.
constexpr auto kMethods = MethodsOf(kOperations);

// Covers all three tables, so a routine added to any of them needs its name here under the same
// code word.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Drawers_SetToDefault", DrawersCode(0)},
    {"Drawers_ActiveDrawer", DrawersCode(1)},
    {"Drawers_SetActiveDrawer", DrawersCode(2)},
    {"Drawers_MakeActive", DrawersCode(3)},
    {"Drawers_AboutToHide", DrawersCode(4)},
    {"Drawers_Index", DrawersCode(5)},
    {"Drawers_SetIndex", DrawersCode(6)},
    {"Drawers_DisplayStoredViewables", DrawersCode(7)},
    {"Drawers_StoreDisplayedViewables", DrawersCode(8)},
    {"Drawers_SwitchBankAndDrawer", DrawersCode(9)},
    {"Drawers_InstallInto", DrawersCode(10)},
    {"Drawers_CanAcceptCoupon", DrawersCode(11)},
    {"Drawers_Draw", DrawersCode(12)},
    {"Drawers_Touch", DrawersCode(13)},
    {"Drawers_CalcBoundsBox", DrawersCode(14)},
    {"Drawers_MakeValid", DrawersCode(15)},
    {"Drawers_ConstrainToolTarget", DrawersCode(16)},
    {"Drawers_ApplyText", DrawersCode(17)},
    {"Drawers_AboutToShow", DrawersCode(18)},
    {"Drawers_TextStyle", DrawersCode(19)},
    {"Drawers_SetTextStyle", DrawersCode(20)},
    {"Drawers_GetCurrentList", DrawersCode(21)},
    {"Drawers_NumberOfDrawers", DrawersCode(22)},
    {"StampBank_DefaultReceiverForSelf", DrawersCode(23)},
};

// Ties the names of the two globals to their addresses, so that a value set through the name lands
// in the variable the code reads.
const ImageIndexical kIndexicals[] = {
    {"iStampDrawers", &iStampDrawers},
    {"iDefaultLocalDrawerName", &iDefaultLocalDrawerName},
};

}  // namespace

std::span<const SystemMethod> DrawersOperations() { return kMethods; }

// Registers the three tables separately, though they share one run of code words, then their names
// and the globals.
void EnterDrawersRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  RegisterGraphicsRoutines(kBankOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
