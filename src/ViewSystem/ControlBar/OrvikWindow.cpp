/*
 * Fills a window with the items of its current level, or goes back to them from an open category,
 * and swaps the chosen tool while the window is shown. The level bit and the category field decide
 * what is shown: TopLevelItems and RedrawCategory read them afresh, so a change must be written
 * before either is called. Appear settles level and contents before the inherited method runs, and
 * Disappear undoes the tool change. The operation table at the end makes four of the functions
 * callable as methods of the class.
 */
#include "ViewSystem/ControlBar/OrvikWindow.h"

#include <vector>

#include "SystemNumbers.h"

#include "Boot/DeviceIndependent/BootServices.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/ControlBar/ControlBarCodeWords.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/Tools/ChooseableTool.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/GadgetWindow.h"
#include "ViewSystem/Windows/WindowsAsking.h"

#define TAVEL_GENERATED_HEADER "OrvikWindow.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "OrvikWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iUserLevelNames;
// Set by Appear and used up by Disappear; nil in between showings.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSavedTool;

using namespace windows_asking;

namespace {

// The end of this class's own fields, counted from the start of the object's fixed part.
constexpr uint32_t kFieldsEnd = _OrvikWindow_fixedOffset_ + _OrvikWindow_leafSize_;

uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return InheritedFrom(OrvikWindow_, self, operation, arguments);
}
// Fields are read by fixed offset, so the class test alone is not enough: the object's fixed part
// must also reach past the last of them. The accessors built on this answer nil or false for
// anything else.
bool HasFields(RAMReference window) {
  return Is(window, OrvikWindow_) && Object_FixedSize(Object_DirectID(window)) >= kFieldsEnd;
}
bool OptionKeyDown() { return (Intrinsic(kOptionKeyIntrinsic) & 0xFF) != 0; }
uint32_t CountOf(RAMReference list) { return Exists(list) ? Send(list, kCountOperation) : 0; }
// Positions start at 1. A nil list counts as 0, so every position in it is out of range and gives
// nil without At being sent.
RAMReference EntryOf(RAMReference list, uint32_t k) {
  if (k == 0 || k > CountOf(list)) return nilObject;
  return Ask(list, operation_At, Arguments(k));
}
RAMReference CategoryOf(RAMReference window) {
  return HasFields(window) ? ReadReferenceField(window, _OrvikWindow_categoryBox_fixedOffset_) : nilObject;
}
// Entry 1 is the user level's list and entry 2 the authoring level's.
RAMReference LevelList(RAMReference window) {
  if (!HasFields(window)) return nilObject;
  const RAMReference levels = ReadReferenceField(window, _OrvikWindow_userLevelList_fixedOffset_);
  return EntryOf(levels, OrvikWindow_AuthoringMode(window) ? 2 : 1);
}
bool SystemAuthoringMode() { return Exists(iSystem) && Answers(iSystem, operation_AuthoringMode); }

// The window's name: the authoring level's only while that level has
// categories of its own to show.
void RedrawCategory(RAMReference window) {
  {
    // The inner block ends the suspension before ShouldDirty is asked below, so the new name and
    // title are covered by the one DirtyContent.
    DirtyingSuspended quiet;
    const RAMReference category = CategoryOf(window);
    if (Exists(category)) {
      Send(window, operation_SetName, Arguments(Send(category, operation_CopyName)));
    } else if (Exists(iUserLevelNames)) {
      const RAMReference levels = ReadReferenceField(window, _OrvikWindow_userLevelList_fixedOffset_);
      const bool authoringName = OrvikWindow_AuthoringMode(window) && CountOf(EntryOf(levels, 2)) >= 2;
      Send(window, operation_SetName, Arguments(Send(iUserLevelNames, operation_CopyLine, Arguments(authoringName ? 2u : 1u))));
    }
  }
  if (ShouldDirty()) Send(window, operation_DirtyContent);
}

// Every viewable of the list into the window (nil: out of any view).
void SwitchAll(RAMReference list, RAMReference container) {
  // The count is read once, so the list must keep its length while its viewables move.
  const uint32_t count = CountOf(list);
  for (uint32_t k = 1; k <= count; ++k) {
    const RAMReference view = EntryOf(list, k);
    if (Exists(view)) Viewable_SwitchContainer(view, container);
  }
}

void TakeEverythingOut(RAMReference window) {
  // Runs from the last to the first because each removal shortens the window's list: counting up
  // through three views would take the first, then step over the second. An empty window skips the
  // loop.
  for (uint32_t k = Viewable_Count(window); k >= 1; --k) {
    const RAMReference view = Viewable_At(window, k);
    if (Exists(view)) Viewable_SwitchContainer(view, nilObject);
  }
}

}  // namespace

bool OrvikWindow_AuthoringMode(RAMReference window) {
  return HasFields(window) && ReadBitField(window, TAVEL_BIT_FIELD(_OrvikWindow_authoringMode_fixedOffset_)) != 0;
}

RAMReference OrvikWindow_TopLevelItems(RAMReference window) {
  const RAMReference list = LevelList(window);
  // A lone category is passed over and its contents stand at the top level, so callers may get
  // either a list of categories or the contents of one.
  if (CountOf(list) == 1) return Ask(EntryOf(list, 1), operation_CategoryContents);
  return list;
}

void OrvikWindow_RefreshContents(RAMReference window) {
  // Emptying comes first, so views of the former level do not stay among the new ones.
  TakeEverythingOut(window);
  SwitchAll(OrvikWindow_TopLevelItems(window), window);
  RedrawCategory(window);
}

void OrvikWindow_SetAuthoringMode(RAMReference window, bool authoring) {
  // Setting the level it already has does nothing, so an open category stays open in that case.
  if (!HasFields(window) || authoring == OrvikWindow_AuthoringMode(window)) return;
  WriteBitField(window, TAVEL_BIT_FIELD(_OrvikWindow_authoringMode_fixedOffset_), authoring ? 1 : 0);
  // The bit is already written, so closing brings in the new level's items. The refresh is still
  // needed, because closing returns at once when no category is open and would leave the former
  // level's items in place.
  OrvikWindow_CloseCategory(window);
  OrvikWindow_RefreshContents(window);
}

void OrvikWindow_CloseCategory(RAMReference window) {
  const RAMReference category = CategoryOf(window);
  if (!Exists(category)) return;
  const RAMReference contents = Ask(category, operation_CategoryContents);
  // The category's contents leave the window before the rest is listed, so that what is counted
  // next is only what did not belong to the category.
  SwitchAll(contents, nilObject);
  // Listed before the top-level items come in; afterwards the two kinds could not be told apart.
  std::vector<RAMReference> remaining;
  for (uint32_t k = 1; k <= Viewable_Count(window); ++k) remaining.push_back(Viewable_At(window, k));
  SwitchAll(OrvikWindow_TopLevelItems(window), window);
  // The items just added would otherwise cover the views that stayed. Raising these in their
  // listed order keeps their order among themselves.
  for (RAMReference view : remaining) Send(view, operation_BringToFront);
  // Cleared before the redraw, which would otherwise take the closed category's name for the
  // title.
  WriteReferenceField(window, _OrvikWindow_categoryBox_fixedOffset_, nilObject);
  RedrawCategory(window);
}

void OrvikWindow_Appear(RAMReference window) {
  // With the option key down the window comes back as it was left, with its level and its open
  // category. Otherwise it takes the system's level, and either branch closes the category, since
  // SetAuthoringMode does so itself.
  if (!OptionKeyDown()) {
    const bool system = SystemAuthoringMode();
    if (system != OrvikWindow_AuthoringMode(window))
      OrvikWindow_SetAuthoringMode(window, system);
    else
      OrvikWindow_CloseCategory(window);
  }
  // Must be read before the touch tool is chosen, or the touch tool itself would be saved.
  iSavedTool = ChooseableTool_GetTool();
  ChooseableTool_SetTouchTool();
  if (Exists(iInfoWindow)) Send(iInfoWindow, operation_Hide);
  Inherited(window, operation_Appear);
}

void OrvikWindow_Disappear(RAMReference window) {
  Inherited(window, operation_Disappear);
  // A tool other than the touch tool means something else was chosen while the window was up, and
  // that choice stands.
  if (Same(ChooseableTool_GetTool(), iTouchTool) && Exists(iSavedTool)) ChooseableTool_SetTool(iSavedTool);
  // Cleared whether or not the tool was put back, so a later Disappear cannot bring back an old
  // one.
  iSavedTool = nilObject;
}

namespace {

using namespace graphics_routines;
using control_bar_code_words::OrvikWindowCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_SetAuthoringMode.Value(), OrvikWindowCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the argument word carries the flag: 0x100 reads as false.
       OrvikWindow_SetAuthoringMode(Ref(s), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    {operation_CloseCategory.Value(), OrvikWindowCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       OrvikWindow_CloseCategory(Ref(s));
       return 0;
     }},
    {operation_Appear.Value(), OrvikWindowCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       OrvikWindow_Appear(Ref(s));
       return 0;
     }},
    {operation_Disappear.Value(), OrvikWindowCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       OrvikWindow_Disappear(Ref(s));
       return 0;
     }},
};

// Derived from the table above, so the method list and the registered routines cannot drift apart.
constexpr auto kMethods = MethodsOf(kOperations);

// Each name must carry the same code number as its routine in kOperations.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"OrvikWindow_SetAuthoringMode", OrvikWindowCode(0)},
    {"OrvikWindow_CloseCategory", OrvikWindowCode(1)},
    {"OrvikWindow_Appear", OrvikWindowCode(2)},
    {"OrvikWindow_Disappear", OrvikWindowCode(3)},
};

// Pairs each global with its address under the name it is looked up by.
const ImageIndexical kIndexicals[] = {
    {"iUserLevelNames", &iUserLevelNames},
    {"iSavedTool", &iSavedTool},
};

}  // namespace

std::span<const SystemMethod> OrvikWindowOperations() { return kMethods; }

void EnterOrvikWindowRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
