/*
 * Lays out the control panel's buttons in a scroll box and keeps two lists of them, one for normal
 * use and one holding every installed button. ControlScene_SetAuthoringMode does the real work: it
 * picks a list, fits a grid to its length and puts its buttons in the box. Showing the scene,
 * making it active and installing a button while it is current all lead there, and hiding the
 * scene empties the box again. The lists outlive each showing; the buttons' places do not.
 * EnterControlPanelRoutines registers this scene together with the panel's other classes.
 */
#include "Applications/ControlPanel/ControlScene.h"

#include "SystemNumbers.h"

#include "Applications/ControlPanel/CalibrationPad.h"
#include "Applications/ControlPanel/ControlPanelButton.h"
#include "Applications/ControlPanel/ControlPanelCodeWords.h"
#include "Applications/ControlPanel/PasswordScene.h"
#include "Applications/ControlPanel/SignaturePad.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Scenes/EntrancesAsking.h"
#include "ViewSystem/ViewFramework/ScrollBox.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

// The same header is included once for each generated file, so each define has to stand directly
// before its own include.
#define TAVEL_GENERATED_HEADER "ControlScene.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ControlScene.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ScrollBox.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "System.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Registered by name and address in kIndexicals below. ControlPanelButton.cpp uses it too and
// tests that it exists before going to the panel.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iControlPanel;

static_assert(kControlSceneClass == ControlScene_);

using namespace entrances_asking;

namespace {

// Counts as off while there is no system object to ask.
bool AuthoringMode() { return Exists(iSystem) && ReadBitField(iSystem, TAVEL_BIT_FIELD(_System_authoringMode_fixedOffset_)) != 0; }

// Element 1 (normal mode) or 2 (every button) of the scene's lists; nil
// when the scene has no such list.
RAMReference ButtonList(RAMReference self, uint32_t which) {
  const RAMReference lists = ReadReferenceField(self, _ControlScene_buttonLists_fixedOffset_);
  // The count is checked before the element is read, as the scene may have fewer than two lists.
  // An element that is not an object list also comes back as nil, so callers have one case to
  // test.
  if (!Is(lists, kObjectListClass) || FixedList_Count(lists) < which) return nilObject;
  const RAMReference list = ObjectList_At(lists, which);
  return Is(list, kObjectListClass) ? list : nilObject;
}

// A missing list counts as empty, so loops over it simply do not run.
uint32_t CountOf(RAMReference list) { return Exists(list) ? FixedList_Count(list) : 0; }

// Looks only at the scene's direct subviews, in order from 1, and gives nil when none is a scroll
// box.
RAMReference FirstScrollBox(RAMReference self) {
  const uint32_t count = Viewable_Count(self);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference subview = Viewable_At(self, i);
    if (Is(subview, kScrollBoxClass)) return subview;
  }
  return nilObject;
}

bool IsCurrent(RAMReference self) { return Same(self, CurrentScene()); }

// A button on both lists is reached twice in one pass; the superview test lets the second visit go
// by without unlinking it again.
void TakeOut(RAMReference button) {
  if (Exists(button) && !Viewable_Superview(button).IsNil()) Viewable_Unlink(button);
}

}  // namespace

// Works out the grid for a number of buttons; the offset is the centre of the first cell. With 9
// buttons, content 480 x 240 and cells 100 x 80 there are 3 columns and lastRow is 2, so h is (480
// - 300) / 2 + 50 = 140 and v is (240 - 160) / 2 = 40. A tenth button makes it 4 columns.
ControlGrid ControlPanelGrid(uint32_t buttons, Dot content, Dot cell) {
  ControlGrid grid{};
  grid.columns = buttons < 10 ? 3 : 4;
  // Rows count from 0. No buttons is a case of its own because 0 - 1 would wrap around in unsigned
  // arithmetic.
  grid.lastRow = buttons == 0 ? 0 : (buttons - 1) / grid.columns;
  const int32_t columns = int32_t(grid.columns), lastRow = int32_t(grid.lastRow);
  grid.offset.h = (content.h - cell.h * columns) / 2 + cell.h / 2;
  grid.offset.v = (content.v - cell.v * lastRow) / 2;
  // Keeps the top row whole when the rows are taller than the content: with 4 rows of 80 in 240, v
  // would be 0 and is raised to 40, so the overflow runs off the bottom.
  if (grid.offset.v < cell.v / 2) grid.offset.v = cell.v / 2;
  return grid;
}

// Rebuilds the whole layout each time, even when the mode is unchanged, so it also serves after a
// list has grown.
void ControlScene_SetAuthoringMode(RAMReference self, bool on) {
  const RAMReference chosen = ButtonList(self, on ? 2 : 1);
  const RAMReference other = ButtonList(self, on ? 1 : 2);
  const RAMReference box = FirstScrollBox(self);
  // Without a scroll box nothing has been touched yet, and the buttons stay where they are.
  if (!Exists(box)) return;
  const uint32_t n = CountOf(chosen);
  Box content{};
  Viewable_ContentBox(box, &content);
  const Dot cell{int32_t(ReadWordField(box, _ScrollBox_gridSize_h_fixedOffset_)),
                 int32_t(ReadWordField(box, _ScrollBox_gridSize_v_fixedOffset_))};
  const ControlGrid grid = ControlPanelGrid(n, {content.right - content.left, content.bottom - content.top}, cell);
  // The offsets are written before any button goes in, so the placing below already meets the new
  // grid.
  WriteWordField(box, _ScrollBox_gridOffset_h_fixedOffset_, uint32_t(grid.offset.h));
  WriteWordField(box, _ScrollBox_gridOffset_v_fixedOffset_, uint32_t(grid.offset.v));
  // Clears what the other mode showed. Coming from authoring mode, this removes the buttons that
  // normal mode leaves out.
  for (uint32_t i = 1; i <= CountOf(other); ++i) TakeOut(ObjectList_At(other, i));
  // Each button is placed in list order, so every one finds the first
  // free cell after those before it: they come out first.
  for (uint32_t i = 1; i <= n; ++i) TakeOut(ObjectList_At(chosen, i));
  for (uint32_t i = 1; i <= n; ++i) {
    const RAMReference button = ObjectList_At(chosen, i);
    if (!Exists(button)) continue;
    ObjectMethod(button.Value(), operation_SwitchContainer, Arguments(box.Value()));
    ObjectMethod(box.Value(), operation_MovedContents, Arguments(button.Value()));
  }
  ObjectMethod(self.Value(), operation_DirtyContent);
}

// An ordinary button joins both lists, one for authoring mode only just the second. The warning in
// simulator builds does not stop the installing.
void ControlScene_InstallEntrance(RAMReference self, RAMReference button) {
  if constexpr (kSimulatorBuild) {
    if (!Is(button, kControlPanelButtonClass)) DebugWarning("an entrance of the control panel is no button of it");
  }
  if (!Exists(button)) return;
  if (!Answers(button, operation_AuthoringModeOnly)) {
    const RAMReference normal = ButtonList(self, 1);
    if (Exists(normal)) ObjectMethod(normal.Value(), operation_AddLast, Arguments(button.Value()));
  }
  const RAMReference every = ButtonList(self, 2);
  if (Exists(every)) ObjectMethod(every.Value(), operation_AddLast, Arguments(button.Value()));
  // One more button can change the column count and so move all the others, hence a full new
  // layout. A scene that is not current waits for ControlScene_AboutToShow.
  if (IsCurrent(self)) ControlScene_SetAuthoringMode(self, AuthoringMode());
}

void ControlScene_AboutToShow(RAMReference self) {
  // Holding the option key while the panel opens shows every button without authoring mode being
  // on. The key is asked here only; later layouts go by the mode alone. The buttons are in place
  // before the inherited method runs.
  ControlScene_SetAuthoringMode(self, AuthoringMode() || Intrinsic(kOptionKeyIntrinsic) != 0);
  InheritedObjectMethod(kControlSceneClass, self.Value(), operation_AboutToShow);
}

// Goes through both lists, as the box may hold the buttons of either. Each button's origin returns
// to zero, so no position from this showing is left on it.
void ControlScene_AboutToHide(RAMReference self) {
  for (uint32_t which = 1; which <= 2; ++which) {
    const RAMReference list = ButtonList(self, which);
    for (uint32_t i = 1; i <= CountOf(list); ++i) {
      const RAMReference button = ObjectList_At(list, i);
      if (!Exists(button)) continue;
      TakeOut(button);
      Viewable_SetRelativeOrigin(button, Dot{0, 0});
    }
  }
  InheritedObjectMethod(kControlSceneClass, self.Value(), operation_AboutToHide);
}

// Puts the scene on iMakeActiveList, when there is one, before the inherited work.
void ControlScene_MakeValid(RAMReference self) {
  if (Exists(iMakeActiveList)) ObjectMethod(iMakeActiveList.Value(), operation_AddUnique, Arguments(self.Value()));
  InheritedObjectMethod(kControlSceneClass, self.Value(), operation_MakeValid);
}

void ControlScene_MakeActive(RAMReference self) {
  if (IsCurrent(self)) ControlScene_SetAuthoringMode(self, AuthoringMode());
  InheritedObjectMethod(kControlSceneClass, self.Value(), operation_MakeActive);
}

// Sound buttons are not among the system's classes yet, so no view of the
// current scene has a default sound to restore.
void ControlScene_RestoreDefaultSounds(RAMReference) {}

namespace {

using namespace graphics_routines;

constexpr GraphicsRoutine kOperations[] = {
    {operation_SetAuthoringMode.Value(), ControlSceneCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the argument word decides: 1 is on, while 0x100 counts as off.
       ControlScene_SetAuthoringMode(Ref(s), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    {operation_MakeActive.Value(), ControlSceneCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ControlScene_MakeActive(Ref(s));
       return 0;
     }},
    {operation_AboutToHide.Value(), ControlSceneCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ControlScene_AboutToHide(Ref(s));
       return 0;
     }},
    {operation_RestoreDefaultSounds.Value(), ControlSceneCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ControlScene_RestoreDefaultSounds(Ref(s));
       return 0;
     }},
    {operation_InstallEntrance.Value(), ControlSceneCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ControlScene_InstallEntrance(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_MakeValid.Value(), ControlSceneCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ControlScene_MakeValid(Ref(s));
       return 0;
     }},
    {operation_AboutToShow.Value(), ControlSceneCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ControlScene_AboutToShow(Ref(s));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// Slots here and in kOperations must agree. The panel button's codes begin at 23320, so slots from
// 23300 have room up to 19.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"ControlScene_SetAuthoringMode", ControlSceneCode(0)},
    {"ControlScene_MakeActive", ControlSceneCode(1)},
    {"ControlScene_AboutToHide", ControlSceneCode(2)},
    {"ControlScene_RestoreDefaultSounds", ControlSceneCode(3)},
    {"ControlScene_InstallEntrance", ControlSceneCode(4)},
    {"ControlScene_MakeValid", ControlSceneCode(5)},
    {"ControlScene_AboutToShow", ControlSceneCode(6)},
};

// The panel is an object of the system image (ControlPanelObjects.odef).
const ImageIndexical kIndexicals[] = {
    {"iControlPanel", &iControlPanel},
};

}  // namespace

std::span<const SystemMethod> ControlSceneOperations() { return kMethods; }

// The single entry for the panel: it also enters the button, password, calibration and signature
// routines, so those need no call elsewhere.
void EnterControlPanelRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  EnterControlPanelButtonRoutines();
  EnterPasswordSceneRoutines();
  EnterCalibrationPadRoutines();
  EnterSignaturePadRoutines();
  RegisterImageIndexicals(kIndexicals);
}
