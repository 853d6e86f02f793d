// The iteration and indexing protocol over object lists and their variants,
// with names as texts of the text module.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ListWorld.h"
#include "BuildingBlocks/Text/Text.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/CollectionIndex.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ListVariants.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

namespace {

constexpr ClassNumber kNamedClass{710};    // Name answers the text the test gave it
constexpr ClassNumber kSortingClass{712};  // a HasSortKeys user whose keys the test sets
constexpr CodeWord kNameCode = SystemCode(4220);
constexpr CodeWord kIsEqualCode = SystemCode(4224);
constexpr CodeWord kDestroyCode = SystemCode(4225);
RAMReference theCluster;
uint32_t destroyedCount = 0;

std::map<uint32_t, RAMReference> names;
std::vector<uint32_t> namesAsked;
ArgumentWord NameOf(ArgumentWord self, const ArgumentWords&, uint32_t) {
  namesAsked.push_back(uint32_t(self));
  auto found = names.find(uint32_t(self));
  return found == names.end() ? 0 : found->second.Value();
}


// A walk's callback as a host function over the element.
using Visit = std::function<uint32_t(RAMReference)>;
uint32_t CallVisit(RAMReference element, void* parameters) { return (*static_cast<Visit*>(parameters))(element); }
uint32_t Each(RAMReference collection, Visit visit) {
  return Send(collection, kEachOperation, &CallVisit, &visit);
}

class CollectionsTest : public ::testing::Test, public ListWorld {
 protected:
  CollectionsTest() {
    EnterTextClass();
    NativeCodeTable::RegisterSystemRoutine(kNameCode, &NameOf);
    // IsEqual is identity until the root class has its own.
    NativeCodeTable::RegisterSystemRoutine(kIsEqualCode, [](ArgumentWord self, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return self == a.words[0];
    });
    world.classes.DefineClass(kNamedClass, {.precedence = {1},
                                            .operations = {NativeEntry(0x498, kIsEqualCode), NativeEntry(0x105b, kNameCode)}});
    for (ClassNumber k : {kObjectListClass, kTextClass, kCollectionClass, kSetClass, kInfiniteListClass})
      world.SetFixedWords(k, 0);
    world.SetFixedWords(kConcatenatedListClass, 1);
    world.SetFixedWords(kNamedClass, 2);
    cluster = world.NewCluster();
    gCurrentCluster = transientCluster = theCluster = cluster;
    MakeUSCaseConverter();
    MakeUSSortOrder();
    // Destroy, until the root class has it: the object leaves its cluster.
    NativeCodeTable::RegisterSystemRoutine(kDestroyCode, [](ArgumentWord object, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++destroyedCount;
      return ObjectMethod(theCluster.Value(), kRemoveObjectOperation, Arguments(object));
    });
    IntrinsicList().SetEntry(kDestroyIntrinsic.Value(), TransitionVector{kDestroyCode, 0});
    destroyedCount = 0;
    EnterListExceptions();
    names.clear();
    namesAsked.clear();
  }
  ~CollectionsTest() override { theCluster = nilObject; }

  RAMReference New(ClassNumber k) { return RAMReference(uint32_t(ClassMethod(k, kNewClassOperation, Arguments(0)))); }
  RAMReference Thing() { return world.AddObject(cluster, 8, kNamedClass); }
  RAMReference Named(const char* name) {
    RAMReference object = Thing();
    names[object.Value()] = NewTextFromLiteral(name);
    return object;
  }
  RAMReference ListOf(const std::vector<RAMReference>& elements, ClassNumber k = kObjectListClass) {
    RAMReference list = New(k);
    for (RAMReference e : elements) Send(list, kAddLastOperation, e.Value());
    return list;
  }
  RAMReference NamedList(const std::vector<const char*>& elementNames, ClassNumber k = kObjectListClass) {
    std::vector<RAMReference> elements;
    for (const char* name : elementNames) elements.push_back(Named(name));
    return ListOf(elements, k);
  }
  uint32_t IndexOf(RAMReference list, RAMReference element) { return Send(list, kSearchOperation, element.Value()); }

  RAMReference cluster;
};

using Words = std::vector<uint32_t>;

TEST_F(CollectionsTest, EachSkipsNilNeverCallsForAnEmptyListAndStopsWithTheCallbacksAnswer) {
  int calls = 0;
  EXPECT_EQ(Each(New(kObjectListClass), [&](RAMReference) { return uint32_t(++calls); }), 0u);
  EXPECT_EQ(calls, 0);

  RAMReference a = Thing(), b = Thing(), c = Thing();
  RAMReference list = ListOf({nilObject, a, nilObject, b, c});
  Words seen;
  EXPECT_EQ(Each(list, [&](RAMReference e) { seen.push_back(e.Value()); return e == b ? 7u : 0u; }), 7u);
  EXPECT_EQ(seen, (Words{a.Value(), b.Value()}));
  seen.clear();
  Visit record = [&](RAMReference e) {
    seen.push_back(e.Value());
    return 0u;
  };
  EXPECT_EQ(Send(list, kEachAfterOperation, 3, &CallVisit, &record), 0u);
  EXPECT_EQ(seen, (Words{b.Value(), c.Value()}));
  EXPECT_EQ(firstCollectionIndex, 0u);
  EXPECT_EQ(CollectionIndicesInUse(), 0u);
}

TEST_F(CollectionsTest, AWalkFollowsRemovalsAndInsertionsReportedThroughUpdateIteratorIndex) {
  RAMReference a = Thing(), b = Thing(), c = Thing(), d = Thing(), inserted = Thing();
  struct Case {
    const char* name;
    std::function<void(RAMReference list, RAMReference element)> change;
    Words visited;
  };
  const Case cases[] = {
      {"removing the current element",
       [&](RAMReference list, RAMReference e) {
         if (e != b) return;
         uint32_t i = IndexOf(list, e);
         Send(list, kRemoveAtOperation, i);
         Send(list, kUpdateIteratorIndexOperation, list.Value(), i, uint32_t(-1));
       },
       {a.Value(), b.Value(), c.Value(), d.Value()}},
      {"removing the last element from the one before",
       [&](RAMReference list, RAMReference e) {
         if (e != c) return;
         Send(list, kRemoveAtOperation, 4);
         Send(list, kUpdateIteratorIndexOperation, list.Value(), 4, uint32_t(-1));
       },
       {a.Value(), b.Value(), c.Value()}},
      {"inserting before the current element",
       [&](RAMReference list, RAMReference e) {
         if (e != b) return;
         uint32_t i = IndexOf(list, e);
         Send(list, kAddAtOperation, i, inserted.Value());
         Send(list, kUpdateIteratorIndexOperation, list.Value(), i, 1);
       },
       {a.Value(), b.Value(), c.Value(), d.Value()}},
  };
  for (const Case& kase : cases) {
    RAMReference list = ListOf({a, b, c, d});
    Words seen;
    Each(list, [&](RAMReference e) {
      seen.push_back(e.Value());
      kase.change(list, e);
      return 0u;
    });
    EXPECT_EQ(seen, kase.visited) << kase.name;
  }
}

TEST_F(CollectionsTest, NestedWalksOverOneCollectionBothStayCorrect) {
  RAMReference a = Thing(), b = Thing(), c = Thing();
  RAMReference list = ListOf({a, b, c});
  Words outer, inner;
  Each(list, [&](RAMReference e) {
    outer.push_back(e.Value());
    if (e != a) return 0u;
    Each(list, [&](RAMReference f) {
      inner.push_back(f.Value());
      if (f == b) {
        Send(list, kRemoveAtOperation, 2);
        Send(list, kUpdateIteratorIndexOperation, list.Value(), 2, uint32_t(-1));
      }
      return 0u;
    });
    return 0u;
  });
  EXPECT_EQ(inner, (Words{a.Value(), b.Value(), c.Value()}));
  EXPECT_EQ(outer, (Words{a.Value(), c.Value()}));
}

TEST_F(CollectionsTest, AFailOutOfTheCallbackPutsTheChainBack) {
  RAMReference list = ListOf({Thing(), Thing(), Thing()});
  RAMReference exception = world.classes.World().NewObject(ClassNumber(600), 8);
  CollectionIndex outer(list, 2);
  const uint32_t head = firstCollectionIndex;
  ASSERT_NE(head, 0u);
  RAMReference caught = Try([&] {
    Each(list, [&](RAMReference) -> uint32_t {
      EXPECT_NE(firstCollectionIndex, head);  // the walk's records are linked
      Fail(exception);
    });
  });
  EXPECT_EQ(caught, exception);
  EXPECT_EQ(firstCollectionIndex, head);
  EXPECT_EQ(CollectionIndicesInUse(), 1u);
  // The surviving record still follows the collection.
  Send(list, kUpdateIteratorIndexOperation, list.Value(), 1, uint32_t(-1));
  EXPECT_EQ(outer.Index(), 1u);
}

TEST_F(CollectionsTest, WalksNestedBeyondTheRecordTableFailAsOutOfMemory) {
  RAMReference list = ListOf({Thing()});
  std::function<void(uint32_t)> nest = [&](uint32_t depth) {
    CollectionIndex record(list, depth);
    nest(depth + 1);
  };
  ASSERT_FALSE(iCannotAllocateMemory.IsNil());
  EXPECT_EQ(Try([&] { nest(0); }), iCannotAllocateMemory);
  EXPECT_EQ(CollectionIndicesInUse(), 0u);
  EXPECT_EQ(firstCollectionIndex, 0u);
  EXPECT_EQ(Each(list, [](RAMReference) { return 3u; }), 3u);  // the table serves again
}

TEST_F(CollectionsTest, TheNameSearchesScanCircularlyFromAfterTheStart) {
  RAMReference list = NamedList({"Ann", "Bob", "Cy", "Dee", "Eve"});
  namesAsked.clear();
  RAMReference sought = NewTextFromLiteral("Zoe");
  EXPECT_EQ(Send(list, kFindElementMatchingOperation, sought.Value(), 3, 0), 0u);
  Words order;
  for (uint32_t object : namesAsked) order.push_back(IndexOf(list, RAMReference(object)));
  EXPECT_EQ(order, (Words{4, 5, 1, 2, 3}));

  struct Case {
    OperationNumber operation;
    const char* text;
    uint32_t start;
    uint32_t found;
  };
  const Case cases[] = {
      {kFindElementMatchingOperation, "bob", 0, 2},          // similar: case ignored
      {kFindElementMatchingOperation, "Bo", 0, 0},           // similar is the whole name
      {kFindElementMatchingOperation, "ann", 1, 1},          // found again at the start itself
      {kFindElementMatchingSubstringOperation, "ve", 0, 5},  // contains
      {kFindElementMatchingInitialSubstringOperation, "de", 0, 4},  // begins with
      {kFindElementMatchingInitialSubstringOperation, "ee", 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Send(list, c.operation, NewTextFromLiteral(c.text).Value(), c.start, 0, 0), c.found) << c.text;
  // With "or next", a name that begins with nothing gives the first name
  // not before it: where it would be inserted.
  EXPECT_EQ(Send(list, kFindElementMatchingInitialSubstringOperation, NewTextFromLiteral("Cz").Value(), 0, 0, 1), 4u);
  EXPECT_EQ(Send(list, kFindElementMatchingInitialSubstringOperation, NewTextFromLiteral("Zz").Value(), 0, 0, 1), 0u);
}

TEST_F(CollectionsTest, UniqueNameCountsUpTheTrailingNumber) {
  struct Case {
    const char* text;
    std::vector<const char*> present;
    bool changed;
    const char* result;
  };
  const Case cases[] = {
      {"Memo", {"Memo", "Memo 2"}, true, "Memo 3"},
      {"Memo 9", {"Memo 9"}, true, "Memo 10"},
      {"A19", {"A19"}, true, "A20"},
      {"99", {"99"}, true, "100"},
      {"Note", {"Memo"}, false, "Note"},
  };
  for (const Case& c : cases) {
    RAMReference list = NamedList(c.present);
    RAMReference text = NewTextFromLiteral(c.text);
    EXPECT_EQ(Send(list, kUniqueNameOperation, text.Value()) & 0xFF, c.changed ? 1u : 0u) << c.text;
    EXPECT_EQ(TextToString(text), c.result) << c.text;
  }
  EXPECT_EQ(Send(NamedList({"Memo"}), kUniqueNameOperation, 0), 0u);
}

TEST_F(CollectionsTest, SearchForExpansionMatchesInitialsAndBeginnings) {
  RAMReference list = NamedList({"Mary Jones", "John Smith", "Jo"});
  struct Case {
    const char* abbreviation;
    uint32_t index;
    const char* found;  // null: nothing
    uint32_t indexAfter;
  };
  const Case cases[] = {
      {"JS", 1, "John Smith", 3},   // initials
      {"js", 1, "John Smith", 3},   // after uppercasing
      {"jo", 1, "John Smith", 3},   // the beginning of the name
      {"jo", 3, "Jo", 4},           // continues where the last call stopped
      {"MJ", 1, "Mary Jones", 2},
      {"JSX", 1, nullptr, 4},
      {"JS", 9, nullptr, 1},        // beyond the count: back to 1
  };
  for (const Case& c : cases) {
    uint32_t index = c.index;
    RAMReference found(Send(list, kSearchForExpansionOperation, NewTextFromLiteral(c.abbreviation).Value(), &index));
    if (c.found == nullptr) {
      EXPECT_TRUE(found.IsNil()) << c.abbreviation;
    } else {
      EXPECT_EQ(TextToString(found), c.found) << c.abbreviation;
    }
    EXPECT_EQ(index, c.indexAfter) << c.abbreviation;
  }
  // Each call destroys its uppercase copies: one of the abbreviation and
  // one per name examined.
  destroyedCount = 0;
  uint32_t index = 1;
  Send(list, kSearchForExpansionOperation, NewTextFromLiteral("MJ").Value(), &index);
  EXPECT_EQ(destroyedCount, 2u);
  EXPECT_EQ(Send(list, kSearchForExpansionOperation, NewTextFromLiteral("").Value(), &index), 0u);
  // A company that is a contact too is not offered by its name.
  iCompanyNames = NamedList({"Acme Works"});
  iContactsMasterList = NamedList({"acme works"});
  index = 1;
  EXPECT_EQ(Send(iCompanyNames, kSearchForExpansionOperation, NewTextFromLiteral("Ac").Value(), &index), 0u);
}

TEST_F(CollectionsTest, FindByNameCollectAndFirstNonNil) {
  RAMReference bob = Named("Bob");
  RAMReference list = ListOf({nilObject, Named("Ann"), bob});
  EXPECT_EQ(Send(list, kFindByNameOperation, NewTextFromLiteral("BOB").Value()), bob.Value());
  EXPECT_EQ(Send(list, kFindByNameOperation, NewTextFromLiteral("Bo").Value()), 0u);
  EXPECT_EQ(Send(list, kFirstNonNilOperation), Send(list, kAtOperation, 2));
  EXPECT_EQ(Send(list, kHasElementsOperation) & 0xFF, 1u);
  EXPECT_EQ(Send(New(kObjectListClass), kHasElementsOperation) & 0xFF, 0u);

  // Collect adds every non-nil answer; a non-zero answer does not stop it.
  RAMReference into = ListOf({bob});
  Visit twice = [&](RAMReference e) { return e.Value(); };
  Send(list, kCollectOperation, into.Value(), &CallVisit, &twice);
  EXPECT_EQ(Send(into, kCountOperation), 3u);
  Send(list, kCollectUniqueOperation, into.Value(), &CallVisit, &twice);
  EXPECT_EQ(Send(into, kCountOperation), 3u);
}

TEST_F(CollectionsTest, TheVariantsSearchIncludeConcatenateAndRepeatTheLast) {
  // Collection: a text matches by its characters.
  RAMReference memo = NewTextFromLiteral("Memo");
  RAMReference collection = ListOf({NewTextFromLiteral("memo"), NewTextFromLiteral("Memo")}, kCollectionClass);
  EXPECT_EQ(Send(collection, kSearchOperation, memo.Value()), 2u);

  // Set: re-inclusion moves to the end.
  RAMReference a = Thing(), b = Thing(), c = Thing();
  RAMReference set = ListOf({a, b, c}, kSetClass);
  Send(set, kIncludeOperation, b.Value());
  EXPECT_EQ(Send(set, kAtOperation, 3), b.Value());
  EXPECT_EQ(Send(set, kCountOperation), 3u);

  // ConcatenatedList: a view over its component lists.
  RAMReference first = ListOf({a, b}), empty = New(kObjectListClass), second = ListOf({c});
  RAMReference view = New(kConcatenatedListClass);
  Board::Store32(Locator::Of(view).BlockPointer() + kComponentListsOffset, ListOf({first, empty, second}).Value());
  EXPECT_EQ(Send(view, kCountOperation), 3u);
  const Words at = {0, a.Value(), b.Value(), c.Value(), 0};
  for (uint32_t k = 0; k < at.size(); ++k) EXPECT_EQ(Send(view, kAtOperation, k), at[k]) << k;
  EXPECT_EQ(ConcatenatedList_SectionIndex(view, 1), 1u);
  EXPECT_EQ(ConcatenatedList_SectionIndex(view, 3), 3u);
  EXPECT_EQ(ConcatenatedList_NumberOfComponentLists(view), 3u);
  Words seen;
  Each(view, [&](RAMReference e) { seen.push_back(e.Value()); return 0u; });
  EXPECT_EQ(seen, (Words{a.Value(), b.Value(), c.Value()}));
  Send(view, kRemoveOperation, c.Value());
  EXPECT_EQ(Send(second, kCountOperation), 0u);

  // InfiniteList: past the end is the last.
  RAMReference infinite = ListOf({a, b, c}, kInfiniteListClass);
  EXPECT_EQ(Send(infinite, kAtOperation, 100), c.Value());
  EXPECT_EQ(Send(infinite, kAtOperation, 2), b.Value());
  EXPECT_EQ(Send(New(kInfiniteListClass), kAtOperation, 5), 0u);
}

// A HasSortKeys user: SortKey, ReverseOrder and CompareItemsBySortKey
// answered from the test's values.
uint32_t gSortKey = 0;
uint32_t gReverse = 0;
int16_t gByKey = 0;
TEST_F(CollectionsTest, CompareItemsUsesTheSortKeyAndReversesOnlyThePrimaryComparison) {
  NativeCodeTable::RegisterSystemRoutine(SystemCode(4221), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return gSortKey; });
  NativeCodeTable::RegisterSystemRoutine(SystemCode(4222), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return gReverse; });
  NativeCodeTable::RegisterSystemRoutine(SystemCode(4223), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    return ArgumentWord(uint16_t(gByKey));
  });
  world.classes.DefineClass(kSortingClass, {.precedence = {302, 1},
                                            .operations = {NativeEntry(0x4be, SystemCode(4221)),
                                                           NativeEntry(0x928, SystemCode(4222)),
                                                           NativeEntry(0x99f, SystemCode(4223))}});
  world.SetFixedWords(kSortingClass, 0);
  RAMReference sorter = New(kSortingClass);
  auto compare = [&] { return int16_t(Send(sorter, kCompareItemsOperation, 0, 0, Thing().Value(), Thing().Value())); };
  struct Case {
    uint32_t key, reverse;
    int16_t byKey, result;
  };
  const Case cases[] = {{0, 0, -1, 0}, {0x1234, 0, -1, -1}, {0x1234, 1, -1, 1}, {0x1234, 1, 0, 0}};
  for (const Case& c : cases) {
    gSortKey = c.key, gReverse = c.reverse, gByKey = c.byKey;
    EXPECT_EQ(compare(), c.result) << c.key << " " << c.reverse << " " << c.byKey;
  }
}

}  // namespace
