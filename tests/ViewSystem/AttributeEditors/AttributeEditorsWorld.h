// What the attribute editor tests share: the view world's screen of 480 x
// 320 pixels with the step, step list, toggling list, chain and client
// classes over their routines; a stand-in attribute window (class 153)
// that records what it is told and comes onto the screen when shown or
// appearing; a target class that mixes in the client; a plain object class
// for targets, redraw objects and the keyboard.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "SystemNumbers.h"

#include "Input/AcceptsTyping.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/AttributeEditors/AttributeEditorsCodeWords.h"
#include "ViewSystem/AttributeEditors/AttributeStep.h"
#include "ViewSystem/AttributeEditors/AttributeStepList.h"
#include "ViewSystem/AttributeEditors/AttributeStepListChain.h"
#include "ViewSystem/AttributeEditors/EditAttributeClient.h"
#include "ViewSystem/AttributeEditors/TogglingStepList.h"
#include "ViewSystem/Controls/SpecialButton.h"
#include "../ViewFramework/ViewWorld.h"

#define TAVEL_GENERATED_HEADER "AttributeStepListChain.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TogglingStepList.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace attribute_editor_tests {

using native_routine_table::A;

inline constexpr ClassNumber kFakeAttributeWindowClass{153};
// Has no operations or fields of its own; all it can do comes from the client class through its
// precedence.
inline constexpr ClassNumber kClientClass{2293};  // a target that mixes in the client
// Its one operation of its own is BringToFront, which records "front" and the name.
inline constexpr ClassNumber kThingClass{2294};   // plain targets, redraw objects, the keyboard

// What a stand-in window was told, by its direct ID.
struct WindowState {
  // Filled by the Set operations below. The redraw object, step list and spout can also be read
  // back by operation, while the target is read from here.
  RAMReference target, redrawObject, stepList;
  Dot spout{};
};
// These three are shared by all objects of a test and keyed by direct ID where they are maps. The
// constructor empties them, because they outlive the world whose IDs they hold.
inline std::map<uint32_t, WindowState> gWindows;
inline std::map<uint32_t, std::string> gNames;
inline std::vector<std::string> gEvents;

// Going through the direct ID gives one key per object, whichever reference to it arrives in the
// argument word.
inline uint32_t Id(ArgumentWord object) { return Object_DirectID(RAMReference(uint32_t(object))).Value(); }
// Nil reads "nil" and an object without a name reads "?". The lookup uses find, so asking for a
// name adds no entry.
inline std::string NameOf(ArgumentWord object) {
  if (object == 0) return "nil";
  const auto found = gNames.find(Id(object));
  return found == gNames.end() ? "?" : found->second;
}

// A stand-in window comes onto the screen and goes; a switch under way is
// noted.
inline ArgumentWord Come(ArgumentWord s, const char* how) {
  // The event is noted before anything changes, for example "show w" or "show w (switching)". The
  // intrinsic's Boolean is in the low byte.
  gEvents.push_back(std::string(how) + " " + NameOf(s) + ((Intrinsic(intrinsic_SwitchingStepLists) & 0xFF) != 0 ? " (switching)" : ""));
  const RAMReference w{uint32_t(s)};
  // A window already on the screen is not put there again, but it still becomes the current one
  // below.
  if (!Viewable_OnScreen(w)) Viewable_SwitchContainer(w, iScreen);
  iCurrentAttributeWindow = w;
  return 0;
}
inline ArgumentWord Go(ArgumentWord s, const char* how) {
  gEvents.push_back(std::string(how) + " " + NameOf(s) + ((Intrinsic(intrinsic_SwitchingStepLists) & 0xFF) != 0 ? " (switching)" : ""));
  const RAMReference w{uint32_t(s)};
  if (Viewable_OnScreen(w)) Viewable_Unlink(w);
  // Only the current window clears the reference. If a second window has come up before the first
  // is hidden, the second stays current.
  if (Id(s) == Object_DirectID(iCurrentAttributeWindow).Value()) iCurrentAttributeWindow = nilObject;
  return 0;
}

class AttributeEditorsWorld : public ViewWorld {
 protected:
  // With a stand-in window of class 153, or (false) none: the caller defines it.
  explicit AttributeEditorsWorld(bool standInWindow = true) {
    // Enters the routines of the real step, list, chain and client code, which the classes defined
    // below refer to by code number.
    EnterAttributeStepRoutines();
    EnterAttributeStepListRoutines();
    EnterTogglingStepListRoutines();
    EnterAttributeStepListChainRoutines();
    EnterEditAttributeClientRoutines();
    // Both intrinsics lead to step list routines. SwitchingStepLists has to be in place before a
    // window comes or goes, since Come and Go ask it for their events.
    IntrinsicList().SetEntry(intrinsic_StopEditingAttribute.Value(),
                             TransitionVector{attribute_editors_code_words::AttributeStepListCode(6), 0});
    IntrinsicList().SetEntry(intrinsic_SwitchingStepLists.Value(),
                             TransitionVector{attribute_editors_code_words::AttributeStepListCode(7), 0});
    gWindows.clear();
    gNames.clear();
    gEvents.clear();
    // A test starts with no chain, upcoming list, current window or keyboard, so what it finds
    // there later was put there by the code under test.
    iAttributeStepListChain = nilObject;
    iUpcomingStepList = nilObject;
    iCurrentAttributeWindow = nilObject;
    iCurrentKeyboard = nilObject;
    CentreScreen();

    using R = NativeCodeTable;
    const auto code = [](uint32_t n) { return SystemCode(37150 + n); };
    std::vector<SystemMethod> window;
    // Registers the routine and notes its method entry under the same code, so the two cannot
    // drift apart. Each n must be used once.
    const auto add = [&](OperationNumber operation, uint32_t n, NativeRoutine routine) {
      R::RegisterSystemRoutine(code(n), routine);
      window.push_back({operation.Value(), kNativeMethodKind, code(n)});
    };
    // Show and Appear act alike and differ just in the word recorded; the same goes for Hide and
    // Disappear.
    add(operation_Show, 0, [](ArgumentWord s, A, uint32_t) { return Come(s, "show"); });
    add(operation_Appear, 1, [](ArgumentWord s, A, uint32_t) { return Come(s, "appear"); });
    add(operation_Hide, 2, [](ArgumentWord s, A, uint32_t) { return Go(s, "hide"); });
    add(operation_Disappear, 3, [](ArgumentWord s, A, uint32_t) { return Go(s, "disappear"); });
    add(operation_Confirm, 4, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("confirm " + NameOf(s));
      return 0;
    });
    // The event names both objects, so taking the target away from window w reads "target w nil".
    add(operation_SetTarget, 5, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gWindows[Id(s)].target = RAMReference(uint32_t(a.words[0]));
      gEvents.push_back("target " + NameOf(s) + " " + NameOf(a.words[0]));
      return 0;
    });
    add(operation_SetRedrawObject, 6, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gWindows[Id(s)].redrawObject = RAMReference(uint32_t(a.words[0]));
      return 0;
    });
    add(operation_RedrawObject, 7,
        [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gWindows[Id(s)].redrawObject.Value(); });
    add(operation_SetStepList, 8, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gWindows[Id(s)].stepList = RAMReference(uint32_t(a.words[0]));
      return 0;
    });
    add(operation_StepList, 9,
        [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gWindows[Id(s)].stepList.Value(); });
    // The argument is the host address of a Dot. Its value is copied, so the caller's Dot need not
    // outlast the call.
    add(operation_SetSpoutPosition, 10, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gWindows[Id(s)].spout = *reinterpret_cast<const Dot*>(a.words[0]);
      return 0;
    });
    add(operation_SpoutPosition, 11, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      *reinterpret_cast<Dot*>(a.words[0]) = gWindows[Id(s)].spout;
      return 0;
    });
    // The keyboard, brought to the front.
    R::RegisterSystemRoutine(code(12), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("front " + NameOf(s));
      return 0;
    });
    // The view's own operations come through the precedence: a copy of
    // them would pass the method table's limit.
    const uint16_t view = uint16_t(kViewableClass.Value());
    if (standInWindow) {
      world.classes.DefineClass(kFakeAttributeWindowClass, {.precedence = {view, 1}, .operations = Sorted(window)});
      world.SetFixedWords(kFakeAttributeWindowClass, kViewWords);
    }

    world.classes.DefineClass(kAttributeStepClass,
                              {.precedence = {1}, .operations = Sorted(Listed(AttributeStepOperations()))});
    world.SetFixedWords(kAttributeStepClass, 6);
    // The shared tail of both list classes. The step list puts itself in front, making 8 entries,
    // and the toggling list goes in front of that, making 9, so the toggling operations are found
    // first.
    const std::vector<uint32_t> listPrecedence = {20, 81, 65, 486, 42, 329, 1};
    std::vector<uint32_t> stepListPrecedence = {uint32_t(kAttributeStepListClass.Value())};
    stepListPrecedence.insert(stepListPrecedence.end(), listPrecedence.begin(), listPrecedence.end());
    world.classes.DefineClass(kAttributeStepListClass, {.precedence = stepListPrecedence,
                                                        .operations = Sorted(Listed(AttributeStepListOperations()))});
    world.SetFixedWords(kAttributeStepListClass, 1);
    std::vector<uint32_t> togglingPrecedence = {uint32_t(kTogglingStepListClass.Value())};
    togglingPrecedence.insert(togglingPrecedence.end(), stepListPrecedence.begin(), stepListPrecedence.end());
    world.classes.DefineClass(kTogglingStepListClass, {.precedence = togglingPrecedence,
                                                       .operations = Sorted(Listed(TogglingStepListOperations()))});
    // Offset and leaf size are in bytes, hence the division by four to get words.
    world.SetFixedWords(kTogglingStepListClass,
                        (_TogglingStepList_fixedOffset_ + _TogglingStepList_leafSize_) / 4);
    world.classes.DefineClass(kAttributeStepListChainClass,
                              {.precedence = {1}, .operations = Sorted(Listed(AttributeStepListChainOperations()))});
    world.SetFixedWords(kAttributeStepListChainClass,
                        (_AttributeStepListChain_fixedOffset_ + _AttributeStepListChain_leafSize_) / 4);
    world.classes.DefineClass(kEditAttributeClientClass,
                              {.precedence = {1}, .operations = Sorted(Listed(EditAttributeClientOperations()))});
    world.SetFixedWords(kEditAttributeClientClass, 0);
    // No operations are given here, so a message to a client object is answered by the client
    // class's code.
    world.classes.DefineClass(kClientClass, {.precedence = {uint16_t(kEditAttributeClientClass.Value()), 1}});
    world.SetFixedWords(kClientClass, 0);
    world.classes.DefineClass(kThingClass,
                              {.precedence = {1}, .operations = {NativeEntry(operation_BringToFront.Value(), code(12))}});
    world.SetFixedWords(kThingClass, 0);
  }
  // Runs before the view world is destroyed, so the system references let go of its objects while
  // they still exist.
  ~AttributeEditorsWorld() {
    iAttributeStepListChain = nilObject;
    iUpcomingStepList = nilObject;
    iCurrentAttributeWindow = nilObject;
    iCurrentKeyboard = nilObject;
  }

  // Returns the object so that a creation can be wrapped in place. Naming an object again replaces
  // its name.
  static RAMReference Named(RAMReference object, const std::string& name) {
    gNames[Object_DirectID(object).Value()] = name;
    return object;
  }
  static RAMReference Thing(const std::string& name) { return Named(Object_NewTransient(kThingClass, 0), name); }
  static RAMReference Client(const std::string& name) { return Named(Object_NewTransient(kClientClass, 0), name); }
  // An attribute window 100 x 60 pixels, off the screen, at the given
  // height of the screen.
  RAMReference Window(const std::string& name, int32_t v = 100 * 256) {
    // Positions and sizes count 256 units to the pixel: the default height of 100 * 256 = 25600 is
    // pixel 100. With nil as the container the window begins off the screen, so Come has to put it
    // there.
    const RAMReference window = NewView(kFakeAttributeWindowClass, nilObject, {200 * 256, v});
    SetSize(window, {100 * 256, 60 * 256});
    return Named(window, name);
  }
  // A step list of the given number of steps, edited in the window.
  static RAMReference StepList(const std::string& name, RAMReference window, uint32_t steps = 1,
                               ClassNumber listClass = kAttributeStepListClass) {
    // The class can be replaced by the toggling list's, and 0 steps gives an empty list. The
    // window is set last, once the steps are in.
    const RAMReference list = Named(Object_NewTransient(listClass, 0), name);
    for (uint32_t i = 0; i < steps; ++i)
      ObjectMethod(list.Value(), operation_AddLast, Arguments(AttributeStep_New().Value()));
    AttributeStepList_SetAttributeWindow(list, window);
    return list;
  }
  static RAMReference ListOf(std::initializer_list<RAMReference> objects) {
    const RAMReference list = Object_NewTransient(kObjectListClass, 0);
    // Turned off before anything is added, so the list merely refers to objects that the test goes
    // on using.
    ObjectMethod(list.Value(), operation_SetOwnsElements, Arguments(ArgumentWord(0)));
    for (RAMReference o : objects) ObjectMethod(list.Value(), operation_AddLast, Arguments(o.Value()));
    return list;
  }
  static RAMReference Chain() { return iAttributeStepListChain; }
  // Compares identity by direct ID. Nil is the same as nothing, not even another nil, so a missing
  // object cannot pass a check by matching a missing one.
  static bool Same(RAMReference a, RAMReference b) {
    return !a.IsNil() && !b.IsNil() && Object_DirectID(a) == Object_DirectID(b);
  }
};

}  // namespace attribute_editor_tests
