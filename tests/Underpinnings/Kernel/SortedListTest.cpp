/*
 * Fills lists with made-up items, sorts and searches them by sending operations, and checks the
 * resulting order, indexes and, for the counting class, the comparisons and swaps made. An item's
 * value and name live in maps beside the object world, keyed by reference, and the native routines
 * that the fixture registers read those maps when a list asks. The maps and the recorded calls are
 * shared by the tests, so the fixture clears them each time it is built. Tests that count calls
 * clear the records again between filling a list and the operation they measure.
 */
#include "Underpinnings/Kernel/SortedList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "ListWorld.h"
#include "BuildingBlocks/Text/Text.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ListVariants.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"

namespace {

constexpr ClassNumber kValueClass{720};    // items: attribute 0x1234 is their value, Name their name
constexpr ClassNumber kCountingClass{721};  // a sorted object list comparing values, counting its calls
constexpr OperationNumber kValueOperation{0x1234};

// Keyed by the object reference as a plain number. Reading with [] makes a zero entry for an
// object that was never given a value, so a lookup does not fail.
std::map<uint32_t, uint32_t> values;
std::map<uint32_t, RAMReference> names;
std::vector<std::pair<uint32_t, uint32_t>> compares;  // (index1, index2) of each CompareItems
std::vector<std::pair<uint32_t, uint32_t>> swaps;
uint32_t busySteps = 0;

ArgumentWord ValueOf(ArgumentWord self, const ArgumentWords&, uint32_t) { return values[uint32_t(self)]; }
ArgumentWord NameOf(ArgumentWord self, const ArgumentWords&, uint32_t) { return names[uint32_t(self)].Value(); }
// Words 0 and 1 are the two indexes, words 2 and 3 the items themselves. Values are compared as
// signed numbers, so 0xFFFFFFFF would sort before 0.
ArgumentWord CompareValues(ArgumentWord, const ArgumentWords& a, uint32_t) {
  compares.emplace_back(uint32_t(a.words[0]), uint32_t(a.words[1]));
  int32_t x = int32_t(values[uint32_t(a.words[2])]), y = int32_t(values[uint32_t(a.words[3])]);
  // The result is a signed 16-bit number in the low half of the word: -1 goes back as 0xFFFF,
  // without sign extension above it.
  return ArgumentWord(uint16_t(int16_t(x < y ? -1 : (x > y ? 1 : 0))));
}
// Records the pair, then lets the inherited method do the exchange; without that call a swap would
// be counted but not made.
ArgumentWord CountSwap(ArgumentWord self, const ArgumentWords& a, uint32_t) {
  swaps.emplace_back(uint32_t(a.words[0]), uint32_t(a.words[1]));
  return InheritedObjectMethod(kCountingClass, self, kSwapElementsOperation, a);
}


class SortedListTest : public ::testing::Test, public ListWorld {
 protected:
  SortedListTest() {
    EnterTextClass();
    NativeCodeTable::RegisterSystemRoutine(SystemCode(4230), &ValueOf);
    NativeCodeTable::RegisterSystemRoutine(SystemCode(4231), &NameOf);
    NativeCodeTable::RegisterSystemRoutine(SystemCode(4232), &CompareValues);
    NativeCodeTable::RegisterSystemRoutine(SystemCode(4233), &CountSwap);
    NativeCodeTable::RegisterSystemRoutine(SystemCode(4234), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++busySteps;
      return 0;
    });
    // Calls of the busy cursor intrinsic now land in the counting lambda, which needs no capture
    // because busySteps has static storage.
    IntrinsicList().SetEntry(kDriveBusyCursorIntrinsic.Value(), TransitionVector{SystemCode(4234), 0});
    world.classes.DefineClass(kValueClass, {.precedence = {1},
                                            .operations = {NativeEntry(0x105b, SystemCode(4231)),
                                                           NativeEntry(kValueOperation.Value(), SystemCode(4230))}});
    world.classes.DefineClass(kCountingClass, {.precedence = {143, 20, 81, 65, 486, 1},
                                               .operations = {NativeEntry(0x2c4, SystemCode(4232)),
                                                              NativeEntry(0xa89, SystemCode(4233))}});
    for (ClassNumber k : {kObjectListClass, kTextClass, kCountingClass, kAlphabeticalListClass})
      world.SetFixedWords(k, 0);
    world.SetFixedWords(kNumericalListClass, 2);
    world.SetFixedWords(kValueClass, 2);
    cluster = world.NewCluster();
    // Both globals name the one cluster that Item adds its objects to; the last test also makes it
    // the system cluster.
    gCurrentCluster = transientCluster = cluster;
    EnterListExceptions();
    // The maps outlive a test while each test builds a new world, so an old entry could otherwise
    // give a new object a stale value.
    values.clear();
    names.clear();
    Forget();
  }

  static void Forget() {
    compares.clear();
    swaps.clear();
    busySteps = 0;
  }
  RAMReference New(ClassNumber k) { return RAMReference(uint32_t(ClassMethod(k, kNewClassOperation, Arguments(0)))); }
  // Each call makes a new object, even for a value used before, so an Item(2) passed to a search
  // equals a list's element without being that element.
  RAMReference Item(uint32_t value, const char* name = "") {
    RAMReference item = world.AddObject(cluster, 8, kValueClass);
    values[item.Value()] = value;
    names[item.Value()] = NewTextFromLiteral(name);
    return item;
  }
  // A list of class k holding items of the values in that order, unsorted.
  RAMReference Unsorted(const std::vector<uint32_t>& itemValues, ClassNumber k = kCountingClass) {
    RAMReference list = New(k);
    for (uint32_t v : itemValues) {
      std::array<uint8_t, 4> bytes{};
      uint32_t word = Item(v).Value();
      // The element is handed over as raw bytes, most significant first: reference 0x00012345
      // becomes 00 01 23 45.
      for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(word >> (24 - 8 * i));
      Send(list, kAddElementLastOperation, bytes.data());  // around the sorting additions
    }
    return list;
  }
  // An alphabetical list of items of these names in that order, unsorted.
  RAMReference Alphabetical(std::initializer_list<const char*> itemNames) {
    RAMReference list = New(kAlphabeticalListClass);
    for (const char* name : itemNames) {
      std::array<uint8_t, 4> bytes{};
      uint32_t word = Item(0, name).Value();
      for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(word >> (24 - 8 * i));
      Send(list, kAddElementLastOperation, bytes.data());
    }
    return list;
  }
  std::vector<std::string> NamesOf(RAMReference list) {
    std::vector<std::string> order;
    for (uint32_t i = 1; i <= Send(list, kCountOperation); ++i) order.push_back(TextToString(names[Send(list, kAtOperation, i)]));
    return order;
  }
  // Indexes run from 1 up to and including the count; an empty list gives an empty vector.
  std::vector<uint32_t> KeysOf(RAMReference list) {
    std::vector<uint32_t> v;
    for (uint32_t i = 1; i <= Send(list, kCountOperation); ++i) v.push_back(values[Send(list, kAtOperation, i)]);
    return v;
  }

  RAMReference cluster;
};

using Keys = std::vector<uint32_t>;

TEST_F(SortedListTest, AnItemEqualToExistingElementsGoesAfterThem) {
  RAMReference list = New(kCountingClass);
  std::vector<RAMReference> twos;
  for (uint32_t v : {2u, 3u, 2u, 1u, 2u}) {
    RAMReference item = Item(v);
    if (v == 2) twos.push_back(item);
    Send(list, kAddToOperation, item.Value());
  }
  EXPECT_EQ(KeysOf(list), (Keys{1, 2, 2, 2, 3}));
  RAMReference fourth = Item(2);
  // With 1, 2, 2, 2, 3 in the list the new 2 goes behind the last of the three, at index 5, and
  // pushes 3 to index 6.
  EXPECT_EQ(Send(list, kAddSortedOperation, fourth.Value()), 5u);
  // Equal items keep the order they came in.
  twos.push_back(fourth);
  // The four 2s sit at indexes 2 to 5, hence i + 2. Comparing references instead of values is what
  // shows the order among equals.
  for (uint32_t i = 0; i < twos.size(); ++i) EXPECT_EQ(Send(list, kAtOperation, i + 2), twos[i].Value()) << i;

  // The search is by value, since each item passed here is a new object. An answer of 0 means no
  // match, whether the value would lie before the first element or behind the last.
  EXPECT_EQ(Send(list, kSearchForMatchOperation, Item(2).Value()), 5u);  // the last equal one
  EXPECT_EQ(Send(list, kSearchForMatchOperation, Item(1).Value()), 1u);
  EXPECT_EQ(Send(list, kSearchForMatchOperation, Item(0).Value()), 0u);
  EXPECT_EQ(Send(list, kSearchForMatchOperation, Item(9).Value()), 0u);
  EXPECT_EQ(Send(list, kSortedOperation) & 0xFF, 1u);
  EXPECT_EQ(Send(list, kDenseOperation), 1u);
}

TEST_F(SortedListTest, FindItemDrivesTheBusyCursorOncePerStep) {
  RAMReference list = Unsorted({1, 2, 3, 4, 5, 6, 7});
  Forget();
  uint32_t index = 0;
  // The index handed back is 5, the place behind the equal element at 4, where an addition would
  // go. Seven elements leave eight such places, which three halvings narrow down to one.
  EXPECT_EQ(Send(list, kFindItemOperation, 7, Item(4).Value(), &index) & 0xFF, 1u);
  EXPECT_EQ(index, 5u);
  EXPECT_EQ(busySteps, 3u);  // gaps of 8, 4 and 2
  EXPECT_EQ(compares.size(), 3u);
  for (auto [index1, index2] : compares) EXPECT_EQ(index1, 0u);  // the item is not in the list
}

TEST_F(SortedListTest, NineElementsAreOnlyInsertionSortedAndTenArePartitionedFirst) {
  RAMReference nine = Unsorted({9, 8, 7, 6, 5, 4, 3, 2, 1});
  Forget();
  Send(nine, kMakeSortedOperation);
  EXPECT_EQ(KeysOf(nine), (Keys{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  ASSERT_FALSE(compares.empty());
  EXPECT_EQ(compares.front(), std::make_pair(1u, 2u));  // the first insertion step
  // A fully reversed list of nine has 9 * 8 / 2 = 36 pairs out of order, and a swap of neighbours
  // puts right exactly one of them.
  EXPECT_EQ(swaps.size(), 36u);  // one adjacent swap per inversion
  for (auto [i, j] : swaps) EXPECT_EQ(j, i + 1);

  RAMReference ten = Unsorted({10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
  Forget();
  Send(ten, kMakeSortedOperation);
  EXPECT_EQ(KeysOf(ten), (Keys{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // The median of the elements at 3, 6 and 8 comes first.
  ASSERT_FALSE(compares.empty());
  // By integer division the middle of 1 to 10 is (1 + 10 + 1) / 2 = 6, and the other two are (1 +
  // 6) / 2 = 3 and (6 + 10) / 2 = 8.
  EXPECT_EQ(compares.front(), std::make_pair(3u, 6u));
}

TEST_F(SortedListTest, AllEqualElementsArePartitionedByOneSwapOfTheElementAtB) {
  for (uint32_t n : {10u, 17u, 40u}) {
    RAMReference list = Unsorted(Keys(n, 7));
    // b lies midway between the middle and the end: n = 10 gives mid 6 and b 8, 17 gives 9 and 13,
    // 40 gives 21 and 30. After the one swap of b with the front, no later step may exchange equal
    // elements.
    uint32_t mid = (1 + n + 1) / 2, b = (mid + n) / 2;
    Forget();
    Send(list, kMakeSortedOperation);
    EXPECT_EQ(swaps, (std::vector<std::pair<uint32_t, uint32_t>>{{1, b}})) << n;
  }
}

TEST_F(SortedListTest, MakeSortedOrdersAnyMixOfKeys) {
  std::mt19937 random(12345);
  for (uint32_t n = 0; n <= 60; n += 3) {
    Keys keys(n);
    // Keys are drawn from n / 4 + 2 values, fewer than n from n = 3 on, so each non-empty list has
    // duplicates: 60 keys share at most 17 values. The lengths run from the empty list past the
    // ten elements at which partitioning starts.
    for (uint32_t& k : keys) k = random() % (n / 4 + 2);
    RAMReference list = Unsorted(keys);
    Send(list, kMakeSortedOperation);
    // The keys are small, so the unsigned order of std::sort agrees with the signed order of
    // CompareValues.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(KeysOf(list), keys) << n;
  }
}

TEST_F(SortedListTest, ItemChangedMovesTheItemAndIgnoresOneNotInTheList) {
  RAMReference list = New(kCountingClass);
  RAMReference a = Item(1), b = Item(2), c = Item(3);
  for (RAMReference item : {c, a, b}) Send(list, kAddToOperation, item.Value());
  // The value changes without the list being told, which leaves it holding 5, 2, 3 until
  // ItemChanged is sent.
  values[a.Value()] = 5;
  Send(list, kItemChangedOperation, a.Value());
  EXPECT_EQ(KeysOf(list), (Keys{2, 3, 5}));
  Send(list, kItemChangedOperation, Item(0).Value());
  EXPECT_EQ(Send(list, kCountOperation), 3u);
  // AddUnique adds an object it holds only once.
  Send(list, kAddUniqueOperation, b.Value());
  EXPECT_EQ(Send(list, kCountOperation), 3u);
}

TEST_F(SortedListTest, ANumericalListComparesTheAttributeSignedOrUnsigned) {
  struct Case {
    bool signedCompare;
    bool reverse;
    Keys order;
  };
  // 0xFFFFFFFF is the largest key when unsigned but -1 when signed, so it is the one that moves
  // between the two modes.
  const Case cases[] = {
      {false, false, {0, 3, 5, 0xFFFFFFFF}},
      {true, false, {0xFFFFFFFF, 0, 3, 5}},
      {true, true, {5, 3, 0, 0xFFFFFFFF}},
  };
  for (const Case& c : cases) {
    // The key and both flags are set while the list is still empty, because each addition places
    // its item by comparing it with those already there.
    RAMReference list = New(kNumericalListClass);
    Send(list, kSetSortKeyOperation, kValueOperation.Value());
    Send(list, kSetSignedCompareOperation, c.signedCompare ? 1 : 0);
    Send(list, kSetReverseOrderOperation, c.reverse ? 1 : 0);
    EXPECT_EQ(Send(list, kSortKeyOperation), kValueOperation.Value());
    EXPECT_EQ(Send(list, kSignedCompareOperation) & 0xFF, c.signedCompare ? 1u : 0u);
    for (uint32_t v : {5u, 0xFFFFFFFFu, 0u, 3u}) Send(list, kAddToOperation, Item(v).Value());
    EXPECT_EQ(KeysOf(list), c.order) << c.signedCompare << c.reverse;
  }
  // Without a sort key nothing is ordered: every pair compares equal.
  RAMReference unsorted = New(kNumericalListClass);
  // An item goes behind those equal to it, so the list keeps the order of the additions.
  for (uint32_t v : {5u, 1u, 3u}) Send(unsorted, kAddToOperation, Item(v).Value());
  EXPECT_EQ(KeysOf(unsorted), (Keys{5, 1, 3}));
}

TEST_F(SortedListTest, AlphabeticalListsOrderBySortNameAndNilFirst) {
  RAMReference order = MakeUSSortOrder();
  RAMReference x = Item(0, "x"), y = Item(0, "Y");
  struct Case {
    RAMReference a, b;
    int16_t result;
  };
  // Capital Y has a lower character code than x, so its place after x shows that names are not
  // ordered by raw codes.
  const Case cases[] = {{nilObject, nilObject, 0}, {nilObject, y, -1}, {x, nilObject, 1}, {x, x, 0}, {x, y, -1}, {y, x, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(int16_t(Intrinsic(kCompareTextElementsIntrinsic, c.a.Value(), Arguments(c.b.Value()))), c.result)
        << c.a.Value() << " " << c.b.Value();

  RAMReference list = Alphabetical({"pear", "Apple", "fig"});
  auto namesInOrder = [&] { return NamesOf(list); };
  // Without a default sort order Acclimatize leaves the list as it is.
  iDefaultSortOrder = nilObject;
  Send(list, kAcclimatizeOperation);
  EXPECT_EQ(namesInOrder(), (std::vector<std::string>{"pear", "Apple", "fig"}));
  iDefaultSortOrder = order;
  Send(list, kAcclimatizeOperation);
  EXPECT_EQ(namesInOrder(), (std::vector<std::string>{"Apple", "fig", "pear"}));
}

// Installing the sort order into itself re-sorts every alphabetical list of
// the system cluster and tells the contacts master list how many letter
// lists the order keeps; installing it into a list re-sorts that list.
TEST_F(SortedListTest, InstallingTheSortOrderResortsTheAlphabeticalLists) {
  // Static, so that the lambda below can write to it without a capture and still convert to a
  // plain routine pointer.
  static uint32_t listsCount = 0;
  constexpr ClassNumber kMasterListClass{722};
  NativeCodeTable::RegisterSystemRoutine(SystemCode(4235), [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    listsCount = uint32_t(a.words[0]);
    return 0;
  });
  world.classes.DefineClass(kMasterListClass,
                            {.precedence = {1}, .operations = {NativeEntry(kSetNumberOfComponentListsOperation.Value(),
                                                                           SystemCode(4235))}});
  world.SetFixedWords(kMasterListClass, 0);
  RAMReference first = Alphabetical({"pear", "Apple", "fig"}), second = Alphabetical({"Be", "b e", "be"});
  RAMReference order = MakeUSSortOrder();
  // The lists made above are in this cluster; it has to be the system cluster before the install
  // for the sort order to reach them.
  systemCluster = cluster;
  iContactsMasterList = world.AddObject(cluster, 0, kMasterListClass);
  listsCount = 0;
  ObjectMethod(order.Value(), kInstallIntoOperation, Arguments(order.Value()));
  EXPECT_EQ(NamesOf(first), (std::vector<std::string>{"Apple", "fig", "pear"}));
  // Raw character codes would put "Be" first; the sort order puts it last, behind both lower-case
  // spellings.
  EXPECT_EQ(NamesOf(second), (std::vector<std::string>{"be", "b e", "Be"}));
  EXPECT_EQ(listsCount, 27u);
  RAMReference third = Alphabetical({"z", "y"});
  // Cleared so that the 0 checked below shows that the master list was told nothing this time, and
  // is not hidden by the earlier 27.
  listsCount = 0;
  ObjectMethod(order.Value(), kInstallIntoOperation, Arguments(third.Value()));
  EXPECT_EQ(NamesOf(third), (std::vector<std::string>{"y", "z"}));
  EXPECT_EQ(listsCount, 0u);
}

}  // namespace
