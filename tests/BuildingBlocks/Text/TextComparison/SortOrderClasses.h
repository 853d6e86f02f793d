// Test support: the sort-order classes entered in a cluster world (their
// routines, the class objects with their operations and fields, the
// intrinsics), and the binding of the USA sort order, which the world's
// end undoes.
#pragma once

#include <span>
#include <vector>

#include "BuildingBlocks/Text/HasTextComparison.h"
#include "BuildingBlocks/Text/TextComparison/SortOrder.h"
#include "BuildingBlocks/Text/TextComparison/SystemTextComparison.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline void DefineSortOrderClass(ClusterWorld& world, ClassNumber number, std::span<const SystemMethod> operations,
                                 uint32_t words) {
  std::vector<MethodEntry> entries;
  for (const SystemMethod& m : operations) entries.push_back(m.Entry());
  world.classes.DefineClass(number, {.precedence = {1}, .operations = entries});
  world.SetFixedWords(number, words);
}

inline void EnterSortOrderClasses(ClusterWorld& world) {
  InstallSystemTextComparisonRoutines();
  EnterSystemTextComparisonIntrinsics(IntrinsicList());
  DefineSortOrderClass(world, kSystemTextComparisonClass, SystemTextComparisonOperations(), kSystemTextComparisonWords);
  DefineSortOrderClass(world, kBinarySortOrderClass, BinarySortOrderOperations(), kBinarySortOrderWords);
}

// Unbinds the sort order and search criteria when it ends.
struct SortOrderBinding {
  SortOrderBinding() = default;
  SortOrderBinding(const SortOrderBinding&) = delete;
  SortOrderBinding& operator=(const SortOrderBinding&) = delete;
  ~SortOrderBinding() { iDefaultSortOrder = iDefaultSearchCriteria = nilObject; }
};
