// What the tests of the lists share: a cluster world on a board powered on
// for it (PoweredOnBoard), the exceptions that lists raise (iCannotFindIndex
// and iCannotFindElement, objects of the exceptions' class 600), and the text
// class for the lists that name or sort their elements by text. The board
// restarts when the world ends, so no test leaves references into its
// memory in a system global.
#pragma once

#include <cstdint>
#include <vector>

#include "BuildingBlocks/Text/SystemCaseConverter.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextComparison/SortOrderClasses.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "ClassWorldFixture/PoweredOnBoard.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// An operation sent to a list (or an element) with the values as its
// arguments; the answer as a 32-bit word.
template <class... Values>
uint32_t Send(RAMReference receiver, OperationNumber operation, Values... values) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, Arguments(values...)));
}
// The object's fields.
inline Address DataOf(RAMReference object) { return Locator::Of(object).BlockPointer(); }

class ListWorld {
 protected:
  explicit ListWorld(uint32_t heapSize = 0x80000) : world(heapSize) {}

  // Made where each test's world makes them, after its own classes.
  void EnterListExceptions() {
    iCannotFindIndex = world.classes.World().NewObject(ClassNumber(600), 8);
    iCannotFindElement = world.classes.World().NewObject(ClassNumber(600), 8);
  }
  // The text module's routines and intrinsics, its class with its
  // operations and the sort orders' classes; the USA locale's case
  // converter, which the searches' uppercasing takes, and its sort order,
  // which names compare and match by, are made once the test's cluster is
  // current (MakeUSCaseConverter, MakeUSSortOrder).
  void EnterTextClass() {
    InstallTextRoutines();
    EnterTextIntrinsics(IntrinsicList());
    std::vector<MethodEntry> textOperations;
    for (const SystemMethod& m : TextClassOperations()) textOperations.push_back(m.Entry());
    world.classes.DefineClass(kTextClass, {.precedence = {1}, .operations = textOperations});
    std::vector<MethodEntry> converter;
    for (const SystemMethod& m : SystemCaseConverterOperations()) converter.push_back(m.Entry());
    world.classes.DefineClass(kSystemCaseConverterClass, {.precedence = {1}, .operations = converter});
    world.SetFixedWords(kSystemCaseConverterClass, kSystemCaseConverterWords);
    EnterSortOrderClasses(world);
  }

  PoweredOnBoard board_;
  ClusterWorld world;
};
