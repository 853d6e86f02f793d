/*
 * Turns a tap on the gadget into opening, closing or choosing a keyboard. KeyboardGadget_Action
 * takes the tap and picks one of three paths: the shared choice list window, the keyboard the
 * typing target asks for, or the default keyboard through the inherited action. A choice from the
 * list comes back through KeyboardGadget_ItemSelected, which writes iDefaultKeyboard, and the next
 * tap looks that variable up in the gadget's list. List positions count from 1 throughout, and 0
 * means not found. The tables at the end tie these functions to their operation numbers and code
 * words.
 */
#include "ViewSystem/Keyboards/KeyboardGadget.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Input/AcceptsTyping.h"
#include "Input/TouchInput.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Numbers/Math.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/Keyboards/Keyboard.h"
#include "ViewSystem/Keyboards/KeyboardsCodeWords.h"
#include "ViewSystem/ViewFramework/ChoiceBox.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/ListWindow.h"
#include "ViewSystem/Windows/WindowsAsking.h"

#define TAVEL_GENERATED_HEADER "Keyboard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "KeyboardGadget.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "KeyboardGadget.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The class number written by hand in the header has to agree with the generated one, or the build
// stops here.
static_assert(kKeyboardGadgetClass == KeyboardGadget_);

using namespace windows_asking;

namespace {

// The offset just past this class's own fields, which HasFields compares with an object's size.
constexpr uint32_t kFieldsEnd = _KeyboardGadget_fixedOffset_ + _KeyboardGadget_leafSize_;

// Runs the implementation this class inherits, so an override can pass a call on without entering
// itself again.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return InheritedFrom(kKeyboardGadgetClass, self, operation, arguments);
}
// Only the low byte of the intrinsic's result carries the answer, so the rest is masked off.
bool OptionKeyDown() { return (Intrinsic(kOptionKeyIntrinsic) & 0xFF) != 0; }
// Checks the size as well as the class, because a field read from a shorter object would run past
// its fixed part.
bool HasFields(RAMReference gadget) {
  return Is(gadget, kKeyboardGadgetClass) && Object_FixedSize(Object_DirectID(gadget)) >= kFieldsEnd;
}
// A missing list counts as empty, so callers need no check of their own.
uint32_t CountOf(RAMReference list) { return Exists(list) ? Send(list, kCountOperation) : 0; }
// Index 0 and indexes past the end give nil, so a failed PositionOf can be passed straight in.
RAMReference EntryOf(RAMReference list, uint32_t index) {
  if (index == 0 || index > CountOf(list)) return nilObject;
  return Ask(list, operation_At, Arguments(index));
}
// Where an object stands in the list; 0 when it is not there.
uint32_t PositionOf(RAMReference list, RAMReference object) {
  // The first match wins if an object is listed twice.
  for (uint32_t i = 1; i <= CountOf(list); ++i)
    if (Same(EntryOf(list, i), object)) return i;
  return 0;
}
RAMReference ListWindow() { return Exists(iChoiceBoxListWindow) ? Object_DirectID(iChoiceBoxListWindow) : nilObject; }
// The list window is shared, so its target tells whether it is currently working for this gadget.
bool ListWindowTargets(RAMReference gadget) {
  const RAMReference window = ListWindow();
  return Exists(window) && Same(Ask(window, operation_Target), gadget);
}
void ShowOrHide(RAMReference keyboard) {
  if (Exists(keyboard)) Send(keyboard, operation_ShowOrHide);
}

}  // namespace

RAMReference KeyboardGadget_KeyboardList(RAMReference gadget) {
  return HasFields(gadget) ? ReadReferenceField(gadget, _KeyboardGadget_keyboardList_fixedOffset_) : nilObject;
}

// A target in third place gives 3.0 in fixed point; one that is not in the list gives 0.
int32_t KeyboardGadget_Level(RAMReference gadget) {
  return math::IntToFixed(int32_t(PositionOf(KeyboardGadget_KeyboardList(gadget), Ask(gadget, operation_Target))));
}

void KeyboardGadget_ItemSelected(RAMReference gadget, uint32_t index) {
  const RAMReference keyboard = EntryOf(KeyboardGadget_KeyboardList(gadget), index);
  // The window is hidden before the keyboard is checked, so an index outside the list still closes
  // it.
  if (ListWindowTargets(gadget)) Send(ListWindow(), operation_Hide);
  if (!Exists(keyboard)) return;
  iDefaultKeyboard = keyboard;
  ShowOrHide(keyboard);
}

void KeyboardGadget_SetImage(RAMReference gadget, RAMReference image) {
  Inherited(gadget, operation_SetImage, Arguments((image.IsNil() ? iKbdGadgetImage : image).Value()));
}

// Works on the gadget in iKeyboardGadget, not on a receiver. An index outside the list sets a nil
// target and leaves the image as it was; iDefaultKeyboard is not written here.
void KeyboardGadget_SetDefaultKeyboard(uint32_t index) {
  if (!Exists(iKeyboardGadget)) return;
  const RAMReference gadget = Object_DirectID(iKeyboardGadget);
  const RAMReference keyboard = EntryOf(KeyboardGadget_KeyboardList(gadget), index);
  Send(gadget, operation_SetTarget, Arguments(keyboard.Value()));
  // The image field exists only in keyboards, so an entry of another class must not be read at
  // that offset.
  if (Is(keyboard, kKeyboardClass))
    Send(gadget, operation_SetImage,
         Arguments(ReadReferenceField(Object_DirectID(keyboard), _Keyboard_gadgetImage_fixedOffset_).Value()));
}

void KeyboardGadget_Action(RAMReference gadget) {
  const RAMReference list = KeyboardGadget_KeyboardList(gadget);
  const bool option = OptionKeyDown();
  uint32_t position = PositionOf(list, iDefaultKeyboard);
  // A default keyboard that is not in the list falls back to the first entry; with an empty list
  // the lookup below then gives nil.
  if (position == 0) position = 1;
  const RAMReference keyboard = EntryOf(list, position);
  if (option && Exists(keyboard)) Send(keyboard, operation_EnableAccessory);
  // With fewer than two keyboards there is nothing to choose, so an option tap goes on to the
  // ordinary path below.
  if (option && CountOf(list) >= 2) {
    const RAMReference window = ListWindow();
    if (Exists(window)) {
      ListWindow_SetChoices(window, list);
      ListWindow_SetTarget(window, gadget);
      Dot at{};
      Viewable_Origin(gadget, &at);
      Send(window, operation_SetOrigin, Arguments(HostWord(&at)));
      // The window was just moved to the gadget's origin, where part of it may lie off the screen,
      // so it is pulled back before it is shown.
      Viewable_KeepOnScreen(window);
      Send(window, operation_ShowOrHide);
    }
    Send(gadget, operation_PlaySound);
    return;
  }
  const RAMReference target = CurrentTypingTarget();
  if (!option && Exists(target)) {
    const RAMReference asked = Ask(target, operation_DefaultKeyboard);
    // When the typing target asks for the keyboard that is already the default, the tap is handled
    // by the ordinary path below.
    if (Exists(asked) && !Same(asked, iDefaultKeyboard)) {
      Send(gadget, operation_PlaySound);
      ShowOrHide(asked);
      return;
    }
  }
  if (ListWindowTargets(gadget) && Viewable_OnScreen(ListWindow())) Send(ListWindow(), operation_Disappear);
  // The target is set first, so that the inherited action already finds it when this is the gadget
  // in iKeyboardGadget.
  KeyboardGadget_SetDefaultKeyboard(position);
  Inherited(gadget, operation_Action);
}

namespace {

using namespace graphics_routines;
using keyboards_code_words::KeyboardGadgetCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_Level.Value(), KeyboardGadgetCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(KeyboardGadget_Level(Ref(s))); }},
    {operation_ItemSelected.Value(), KeyboardGadgetCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       KeyboardGadget_ItemSelected(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_SetImage.Value(), KeyboardGadgetCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       KeyboardGadget_SetImage(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_Action.Value(), KeyboardGadgetCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       KeyboardGadget_Action(Ref(s));
       return 0;
     }},
};

// An intrinsic has no receiver here: the first word, s, carries the index itself.
const GraphicsRoutine kIntrinsics[] = {
    {intrinsic_SetDefaultKeyboard.Value(), KeyboardGadgetCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       KeyboardGadget_SetDefaultKeyboard(W(s));
       return 0;
     }},
};

// Derived from kOperations, so the method table cannot drift from the registered routines.
constexpr auto kMethods = MethodsOf(kOperations);

// The slot numbers must match those in the two tables above, or a name would point to another
// routine.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"KeyboardGadget_Level", KeyboardGadgetCode(0)},
    {"KeyboardGadget_ItemSelected", KeyboardGadgetCode(1)},
    {"KeyboardGadget_SetImage", KeyboardGadgetCode(2)},
    {"KeyboardGadget_Action", KeyboardGadgetCode(3)},
    {"KeyboardGadget_SetDefaultKeyboard", KeyboardGadgetCode(4)},
};

}  // namespace

std::span<const SystemMethod> KeyboardGadgetOperations() { return kMethods; }

void EnterKeyboardGadgetRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
