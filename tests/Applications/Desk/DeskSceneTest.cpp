// The desk scene's search on small recording classes: the search it
// inherits (recorded) runs first, then the desk accessory window and the
// stationery window are handed to the searching window as candidates, each
// only when it exists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SystemNumbers.h"

#include "Applications/Desk/DeskScene.h"
#include "BuildingBlocks/Searching/CanBeSearched.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "ViewSystem/Windows/Gadget.h"
#include "../../ViewSystem/ViewFramework/ViewWorld.h"

namespace {

constexpr ClassNumber kSearchedClass{2367};  // what the desk inherits its search from
constexpr ClassNumber kSearchWindowClass{2368};

// The recorders are lambdas without captures, so they cannot reach the fixture and write to this
// list instead. It outlives a single test, which is why both the fixture and the case loop clear
// it.
std::vector<std::string> gEvents;

class DeskSceneTest : public ViewWorld, public ::testing::Test {
 protected:
  // The recorders stand at the two ends of a search: code(0) answers for the class the desk
  // inherits from, code(1) for the window that is handed candidates, and the desk's own operations
  // run between them. Classes and their word counts are set before the first New, since the
  // objects are made from them.
  DeskSceneTest() : ViewWorld(0x40000) {
    EnterDeskRoutines();
    gEvents.clear();
    using R = NativeCodeTable;
    const auto code = [](uint32_t n) { return SystemCode(45290 + n); };
    R::RegisterSystemRoutine(code(0), [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gEvents.push_back("search " + std::to_string(uint32_t(a.words[0])));
      return 0;
    });
    // Logs the first argument, the object handed over, and not the receiver. In this fixture only
    // kSearchWindowClass lists code(1), and window_ is its one instance, so a candidate event
    // means window_ was called.
    R::RegisterSystemRoutine(code(1), [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gEvents.push_back("candidate " + std::to_string(uint32_t(a.words[0])));
      return 0;
    });
    const auto entry = [](OperationNumber op, CodeWord c) { return SystemMethod{op.Value(), kNativeMethodKind, c}; };
    world.classes.DefineClass(kSearchedClass,
                              {.precedence = {1}, .operations = Sorted({entry(operation_SearchForObject, code(0))})});
    world.SetFixedWords(kSearchedClass, 0);
    // kSearchedClass comes ahead of class 1 in the precedence, so a search the desk passes on to
    // its inherited method ends in code(0).
    world.classes.DefineClass(kDeskSceneClass, {.precedence = {uint32_t(kSearchedClass.Value()), 1},
                                                .operations = Sorted(Listed(DeskSceneOperations()))});
    world.SetFixedWords(kDeskSceneClass, 0);
    world.classes.DefineClass(kSearchWindowClass, {.precedence = {1},
                                                   .operations = Sorted({entry(kAddSearchCandidateOperation, code(1))})});
    world.SetFixedWords(kSearchWindowClass, 0);
    desk_ = New(kDeskSceneClass);
    window_ = New(kSearchWindowClass);
    criteria_ = New(kSearchedClass);
  }
  // These globals outlive the fixture; left set, they would name objects of a world that is gone
  // when another test starts.
  ~DeskSceneTest() override { iDeskAccessoryWindow = iStationeryWindow = nilObject; }

  RAMReference New(ClassNumber k) { return Object_NewNear(k, transientCluster, 0); }
  // Spells an event just as the recorders do: object 12 with "search" gives "search 12".
  static std::string Of(const char* what, RAMReference object) { return std::string(what) + " " + std::to_string(object.Value()); }

  RAMReference desk_, window_, criteria_;
};

TEST_F(DeskSceneTest, SearchingTheDeskAddsItsDrawersWindowsAfterTheInheritedSearch) {
  const RAMReference accessories = New(kSearchedClass), stationery = New(kSearchedClass);
  struct Case {
    const char* what;
    RAMReference accessoryWindow, stationeryWindow;
    std::vector<std::string> events;
  } const cases[] = {
      {"both windows", accessories, stationery,
       {Of("search", criteria_), Of("candidate", accessories), Of("candidate", stationery)}},
      {"no stationery window", accessories, nilObject, {Of("search", criteria_), Of("candidate", accessories)}},
      {"no accessory window", nilObject, stationery, {Of("search", criteria_), Of("candidate", stationery)}},
      {"neither", nilObject, nilObject, {Of("search", criteria_)}},
  };
  for (const Case& c : cases) {
    gEvents.clear();
    iDeskAccessoryWindow = c.accessoryWindow;
    iStationeryWindow = c.stationeryWindow;
    ObjectMethod(desk_.Value(), operation_SearchForObject, Arguments(criteria_.Value(), window_.Value()));
    // Compares the whole list, so a wrong order or a repeated candidate fails as well as a missing
    // one.
    EXPECT_EQ(gEvents, c.events) << c.what;
  }
}

}  // namespace
