// Test support: a cluster world with the texts, the text mapping, the USA
// sort order and number formatter, and the storeroom's low-memory classes
// entered (the key-sorted list, the proxies and the purge handlers' mixin),
// their texts bound as the system image has them. Fixture classes are made
// from tables of native routines by operation number.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Applications/Storeroom/CanShowPurgingSuggestions.h"
#include "Applications/Storeroom/KeySortedList.h"
#include "Applications/Storeroom/PurgeableContents.h"
#include "Applications/Storeroom/PurgeableItemsProxy.h"
#include "Applications/Storeroom/PurgeablePackageProxy.h"
#include "Applications/Storeroom/PurgeableSubviews.h"
#include "Applications/Storeroom/SuggestionsTextMapping.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextComparison/SortOrderClasses.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "BuildingBlocks/Text/TextWorld.h"
#include "BuildingBlocks/Time/StandardTextMapping.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "ClassWorldFixture/PoweredOnBoard.h"
#include "ClassWorldFixture/USNumberFormatter.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SystemNumberFormatter.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/OwnershipWorld.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "SystemNumbers.h"

namespace low_memory_world {

// The tests' code words: 40200 on.
inline constexpr uint32_t kFirstTestCode = 40200;

// The answer word is cut to 32 bits, so references, counts and class numbers come back as plain
// integers and the caller wraps them again where needed. For a yes or no answer from the
// storeroom's routines the tests look at the low byte alone, with & 0xFF.
template <class... Values>
uint32_t Send(RAMReference receiver, OperationNumber operation, Values... values) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, Arguments(values...)));
}
// May be put to a reference whose object has been destroyed; the tests use it to see that a proxy
// is gone or that its container is still there.
inline bool Exists(RAMReference object) { return Object_HasObject(object.Value()); }

using A = const ArgumentWords&;
using Routine = ArgumentWord (*)(ArgumentWord, A, uint32_t);
// Fits words that hold a reference, since the upper bits are dropped. A word that carries a host
// pointer, such as the function given to Each, has to go through HostPointer instead.
inline RAMReference Ref(ArgumentWord word) { return RAMReference(uint32_t(word)); }
// One row of a fixture class's table. The routine is a bare function pointer, so the lambdas in
// the tables cannot capture; what they need must be static or at namespace scope, looked up by the
// receiver's word.
struct FixtureMethod {
  uint32_t number;
  Routine routine;
};

// Keeps the order of the system table. A class defined straight from this gets its methods in that
// order, while one that goes through Merged has them sorted.
inline std::vector<MethodEntry> Entries(std::span<const SystemMethod> methods) {
  std::vector<MethodEntry> entries;
  for (const SystemMethod& m : methods) entries.push_back(m.Entry());
  return entries;
}
// Merges methods, the earlier ones winning, sorted by number.
inline std::vector<MethodEntry> Merged(std::initializer_list<std::vector<MethodEntry>> tables) {
  std::vector<MethodEntry> merged;
  // Each entry is taken in if no entry of its number is there yet. With {5a, 9a} and {5b, 7b} the
  // 5b is dropped and the sorted result is 5a, 7b, 9a, so a class's own table must be passed ahead
  // of the tables it overrides.
  for (const auto& table : tables)
    for (const MethodEntry& entry : table)
      if (std::none_of(merged.begin(), merged.end(), [&](const MethodEntry& m) { return m.Number() == entry.Number(); }))
        merged.push_back(entry);
  // The numbers are unique by now, so it does not matter that std::sort may reorder equal
  // elements.
  std::sort(merged.begin(), merged.end(), [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
  return merged;
}

// The fixed formats below follow the classes' generated layouts.
static_assert(kKeySortedListFixedWords == 4 && kPurgeableContentsFixedWords == 8 && kPackageProxyFixedWords == 3);
// One entry for each of the three fixed words asserted above. They are weak, so destroying a
// package proxy leaves the objects it refers to alone.
inline const std::vector<uint8_t> kPackageProxyFormat{weakObjectWord, weakObjectWord, weakObjectWord};

// Base for a test fixture, inherited beside testing::Test; the protected constructor keeps it from
// being made alone. Classes and their field layouts are entered first, then a cluster is made,
// then the objects and texts that live in it. The bindings made here are globals, so one such
// world should be alive at a time.
class LowMemoryWorld {
 protected:
  LowMemoryWorld() {
    text_world::DefineTextClasses(world);
    EnterSortOrderClasses(world);
    InstallTextMappingRoutines();
    EnterTextMappingIntrinsics(IntrinsicList());
    // A precedence list names the classes a class inherits from, nearest first and ending in class
    // 1; the class itself is not in it.
    world.classes.DefineClass(kTextMappingClass, {.precedence = {1}, .operations = Entries(TextMappingOperations())});
    world.SetFixedWords(kTextMappingClass, kTextMappingFixedWords);

    InstallKeySortedListRoutines();
    InstallPurgeableItemsProxyRoutines();
    InstallPurgeableContentsRoutines();
    InstallPurgeableSubviewsRoutines();
    InstallPurgeablePackageProxyRoutines();
    InstallCanShowPurgingSuggestionsRoutines();
    InstallSuggestionsTextMappingRoutines();
    // The inherited operations are copied into the subclass's own table. Its own come first, so
    // they win where both define the same number.
    world.classes.DefineClass(kSuggestionsTextMappingClass,
                              {.precedence = {kTextMappingClass.Value(), 1},
                               .operations = Merged({Entries(SuggestionsTextMappingOperations()),
                                                     Entries(TextMappingOperations())})});
    // The same fixed words as the superclass, so the field offsets of a text mapping hold for
    // both.
    world.SetFixedWords(kSuggestionsTextMappingClass, kTextMappingFixedWords);
    world.classes.DefineClass(kKeySortedListClass, {.precedence = {302, 143, 20, 81, 65, 486, 42, 329, 1},
                                                    .operations = Entries(KeySortedListOperations())});
    // The side lists are the list's own; destroying it destroys them.
    ownership_world::SetFixedFormat(world, kKeySortedListClass,
                                    {operationNumberWord, strongObjectWord, strongObjectWord, unstructuredWord});
    for (ClassNumber k : {kObjectListClass, kIntegerListClass}) world.SetFixedWords(k, 0);
    // No field layout is set for this mixin; the contents and package proxies built on it below
    // each set their own.
    world.classes.DefineClass(kPurgeableItemsProxyClass,
                              {.precedence = {1}, .operations = Entries(PurgeableItemsProxyOperations())});
    DefineContentsClass(kPurgeableContentsClass, {});
    DefineContentsClass(kPurgeableSubviewsClassNumber, Entries(PurgeableSubviewsOperations()),
                        Entries(PurgeableSubviewsClassOperations()));
    // Kept in a variable because both concrete package proxies below are laid over it. The
    // resulting order of preference is concrete class, abstract class, mixin.
    const auto abstractOperations = Merged({Entries(AbstractPurgeablePackageProxyOperations()),
                                            Entries(PurgeableItemsProxyOperations())});
    world.classes.DefineClass(kAbstractPurgeablePackageProxyClass,
                              {.precedence = {kPurgeableItemsProxyClass.Value(), 1}, .operations = abstractOperations,
                               .classOperations = Entries(AbstractPurgeablePackageProxyClassOperations())});
    ownership_world::SetFixedFormat(world, kAbstractPurgeablePackageProxyClass, kPackageProxyFormat);
    // The two concrete classes share layout, precedence and class operations, so they differ just
    // in the instance methods that come from their own tables.
    for (auto [k, own] : {std::pair{kPurgeablePackageProxyClass, PurgeablePackageProxyOperations()},
                          std::pair{kPurgeablePackageChangesProxyClass, PurgeablePackageChangesProxyOperations()}}) {
      world.classes.DefineClass(
          k, {.precedence = {kAbstractPurgeablePackageProxyClass.Value(), kPurgeableItemsProxyClass.Value(), 1},
              .operations = Merged({Entries(own), abstractOperations}),
              .classOperations = Entries(AbstractPurgeablePackageProxyClassOperations())});
      ownership_world::SetFixedFormat(world, k, kPackageProxyFormat);
    }

    cluster = world.NewCluster();
    // Object creation starts here and needs a cluster to go into. Current and transient cluster
    // are one and the same until a derived fixture points transientCluster elsewhere.
    gCurrentCluster = transientCluster = cluster;
    text_world::MakeTextObjects();
    iDefaultSortOrder = MakeUSSortOrder();
    iDefaultNumberFormatter = NewUSFormatter(world);
    iClassNotInstalled = world.classes.World().NewObject(ClassNumber(1), 8);
    iLargeUnknownSize = NewTextFromLiteral("--");
    iItemDependsOnPackageText = NewTextOfCharacters(u"requires the missing package \u2018/name/\u2019");
    iScriptClassInPackedDescription = NewTextOfCharacters(u"touch \u2018unpack\u2019 to identify this item");
    iPackageActivationErrorsMapping = NewTextMapping(u"name");
    // The part between slashes is a slot that a text mapping fills by parameter name; for a
    // package named Tide this reads "Tide (with changes)". The test's iStandardTextMapping must
    // therefore name its parameter exactly "parameter name".
    iPackagesWithChangesText = NewTextOfCharacters(u"/parameter name/ (with changes)");
    iChangesPackagesText = NewTextOfCharacters(u"/parameter name/ (changes only)");
    iTinyPackageImage = Object_NewTransient(ClassNumber(1), 0);
    iItemOrItemsText = NewTextOfCharacters(u"item\nitems");
  }
  // These globals refer to objects of the world, which is destroyed after this body has run, so
  // they are set to nil before the next test can see them. iStandardTextMapping, iLowMemoryPurgers
  // and iFinalLowMemoryPurger are bound by tests and cleared here for them.
  ~LowMemoryWorld() {
    text_world::ForgetTextObjects();
    iLargeUnknownSize = iItemDependsOnPackageText = iScriptClassInPackedDescription = nilObject;
    iPackageActivationErrorsMapping = iClassNotInstalled = iDefaultNumberFormatter = nilObject;
    iPackagesWithChangesText = iChangesPackagesText = iTinyPackageImage = iStandardTextMapping = nilObject;
    iLowMemoryPurgers = iFinalLowMemoryPurger = iItemOrItemsText = nilObject;
  }

  // A class of the contents proxies: the proxy's own methods over those of
  // PurgeableContents and of the proxy mixin.
  void DefineContentsClass(ClassNumber k, std::vector<MethodEntry> own, std::vector<MethodEntry> classOwn = {}) {
    const uint32_t hasIterator = 65;
    std::vector<uint32_t> precedence{hasIterator, kPurgeableItemsProxyClass.Value(), 1};
    // A subclass gets PurgeableContents, 65, the proxy mixin and 1. For PurgeableContents itself
    // the step is skipped, since a class does not stand in its own precedence.
    if (k != kPurgeableContentsClass) precedence.insert(precedence.begin(), kPurgeableContentsClass.Value());
    world.classes.DefineClass(
        k, {.precedence = precedence,
            .operations = Merged({own, Entries(PurgeableContentsOperations()), Entries(PurgeableItemsProxyOperations())}),
            .classOperations = Merged({classOwn, Entries(PurgeableContentsClassOperations())})});
    // Proxies own nothing.
    ownership_world::SetFixedFormat(world, k, {weakObjectWord, weakObjectWord, weakObjectWord, integerWord, integerWord,
                                               classNumberWord, weakObjectWord, unstructuredWord});
  }
  // A fixture class with these methods (code words from `code` on).
  void DefineFixtureClass(ClassNumber k, std::vector<uint32_t> precedence, std::span<const FixtureMethod> methods,
                          uint32_t code, uint32_t words, std::vector<MethodEntry> more = {}) {
    // Row i is registered under code word code + i, so a table of n rows takes code to code + n -
    // 1 and the next table must start beyond that. Defining several classes from one table at the
    // same code is fine, as it binds the same routines again.
    std::vector<MethodEntry> entries;
    for (uint32_t i = 0; i < methods.size(); ++i) {
      NativeCodeTable::RegisterSystemRoutine(SystemCode(code + i), methods[i].routine);
      entries.push_back(NativeEntry(methods[i].number, SystemCode(code + i)));
    }
    // The entries in `more` give way to the fixture's rows of the same number, which lets a
    // fixture override single methods of a real class.
    world.classes.DefineClass(k, {.precedence = precedence, .operations = Merged({entries, more})});
    world.SetFixedWords(k, words);
  }

  RAMReference NewKeySortedList() { return Object_NewTransient(kKeySortedListClass, 0); }
  // Elements are numbered from 1. Reading goes through the list's own Count and At, so it serves
  // key-sorted lists and plain object lists alike.
  static std::vector<uint32_t> Elements(RAMReference list) {
    std::vector<uint32_t> elements;
    for (uint32_t i = 1; i <= Send(list, operation_Count); ++i) elements.push_back(Send(list, operation_At, i));
    return elements;
  }

  // Members are built in this order and torn down in reverse: the board outlives the world, and
  // the world outlives the sort order binding.
  PoweredOnBoard board_;
  ClusterWorld world;
  SortOrderBinding sortOrderBinding;
  RAMReference cluster;
};

}  // namespace low_memory_world
