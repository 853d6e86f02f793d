// The key-sorted list over fixture items that answer their size,
// description, tiny image, seen state and dates from a table kept here, as
// telecards, tasks, name cards, note cards and plain objects.
#include "Applications/Storeroom/KeySortedList.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "LowMemoryWorld.h"

using namespace low_memory_world;

namespace {

constexpr ClassNumber kPlainClass{2315};         // provisional test class: a plain object
constexpr ClassNumber kTelecardKindClass{2316};  // provisional test class: a kind of telecard
constexpr ClassNumber kTaskClass{170};
constexpr IntrinsicNumber kMissingPackageIntrinsic{0x2bd};

enum class Failure { kNone, kOutOfMemory, kNotInstalled };

// One row of the fixture table: what the item's operations answer. The defaults describe an item
// that is unseen, undated, without a failure and without an image of its own.
struct Props {
  uint32_t size = 0;
  std::string description;
  bool seen = false;
  int32_t date = kUndatedDate;
  uint32_t time = 0;
  bool specificTime = false;
  Failure failure = Failure::kNone;
  RAMReference image;
  // Each setter assigns, then yields the same object through the comma operator, so calls can be
  // chained. A chain that starts at Sized refers to a temporary, which Item copies by taking its
  // Props by value.
  Props& Described(const std::string& d) { return description = d, *this; }
  Props& Seen() { return seen = true, *this; }
  Props& Dated(int32_t d, uint32_t t = 0, bool specific = false) {
    return date = d, time = t, specificTime = specific, *this;
  }
  Props& Failing(Failure f) { return failure = f, *this; }
  Props& Image(RAMReference i) { return image = i, *this; }
};
Props Sized(uint32_t size) {
  Props p;
  p.size = size;
  return p;
}
// Keyed by the word of the item's reference. The native routines receive nothing but that word, so
// the table has to be reachable without a fixture object.
std::map<uint32_t, Props> props;
uint32_t destroySizeCalls = 0;

// An item without a row gets a default one here, because operator[] inserts it.
Props& Of(ArgumentWord self) { return props[uint32_t(self)]; }
// Turns the row's failure into an exception. The class failure uses a ready exception object, the
// memory failure a transient one made on the spot, and kNone simply returns.
void FailAs(Failure failure) {
  if (failure == Failure::kNotInstalled) Fail(iClassNotInstalled);
  if (failure == Failure::kOutOfMemory) Fail(Object_NewTransient(kOutOfMemoryExceptionClass, 0));
}

using R = ArgumentWord (*)(ArgumentWord, const ArgumentWords&, uint32_t);
// The position in this table matters: the fixture registers row i under kFirstTestCode + i.
const std::pair<OperationNumber, R> kItemOperations[] = {
    {operation_DestroySize,
     [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
       // Counted before the possible failure, so a failed request counts as well.
       ++destroySizeCalls;
       FailAs(Of(s).failure);
       return Of(s).size;
     }},
    {operation_ContentDescription,
     [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
       // Reacts to kNotInstalled alone. An item marked kOutOfMemory therefore fails for its size
       // but still gives its description.
       if (Of(s).failure == Failure::kNotInstalled) Fail(iClassNotInstalled);
       return NewTextFromLiteral(Of(s).description.c_str()).Value();
     }},
    {operation_DateAsText,
     [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
       // The text is the same for every item that can answer, since the tests need to tell a date
       // text from nil and not one date from another.
       if (Of(s).failure == Failure::kNotInstalled) Fail(iClassNotInstalled);
       return NewTextFromLiteral("dated").Value();
     }},
    {operation_TinyImage,
     [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord { return Of(s).image.Value(); }},
    {operation_WasSeen, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord { return Of(s).seen; }},
    {operation_DateSent,
     [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
       *reinterpret_cast<uint32_t*>(a.words[0]) = Of(s).time;
       // Two values come back: the date as the result, and the time through the address passed as
       // the first argument.
       return uint32_t(Of(s).date);
     }},
    {operation_IndexedDate,
     [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
       // Index 1 carries the item's date; another index answers 0. The time operation below
       // follows the same rule.
       return a.words[0] == 1 ? uint32_t(Of(s).date) : 0u;
     }},
    {operation_HasSpecificTime,
     [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord { return Of(s).specificTime; }},
    {operation_IndexedTime,
     [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord { return a.words[0] == 1 ? Of(s).time : 0u; }},
};

// Builds a fresh set of item classes for each test, with the operations above installed as native
// methods.
class KeySortedListTest : public ::testing::Test, public LowMemoryWorld {
 protected:
  KeySortedListTest() {
    std::vector<MethodEntry> itemOperations;
    for (uint32_t i = 0; i < std::size(kItemOperations); ++i) {
      // The code registered here and the one in the method entry must be the same number, as it is
      // what links the operation to its routine.
      NativeCodeTable::RegisterSystemRoutine(SystemCode(kFirstTestCode + i), kItemOperations[i].second);
      itemOperations.push_back(NativeEntry(kItemOperations[i].first.Value(), SystemCode(kFirstTestCode + i)));
    }
    for (ClassNumber k : {kPlainClass, kKeySortedTelecardClass, kKeySortedNameCardClass, kKeySortedNoteCardClass,
                          kTaskClass}) {
      // All five classes share one set of operations, so differences in the order between their
      // items come from the class and the table row, not from different methods.
      world.classes.DefineClass(k, {.precedence = {1}, .operations = Merged({itemOperations})});
      world.SetFixedWords(k, 2);
    }
    // Defined without operations of its own: it gets them through the telecard class in its
    // precedence. This lets the tests see that a kind of telecard is treated as a telecard.
    world.classes.DefineClass(kTelecardKindClass, {.precedence = {kKeySortedTelecardClass.Value(), 1}});
    world.SetFixedWords(kTelecardKindClass, 2);
    // The table and the counter are globals that outlive the fixture object, so rows of an earlier
    // test must be dropped before new items are made.
    props.clear();
    destroySizeCalls = 0;
  }

  // Creates the object and its row together. The row must exist before the item is added to a
  // list, because the list asks for the size during the addition.
  RAMReference Item(ClassNumber k, Props p) {
    RAMReference item = world.AddObject(cluster, 8, k);
    // Without a given image, each item gets a distinct one. Tests that want ties on the image pass
    // a shared one.
    if (p.image.IsNil()) p.image = world.AddObject(cluster, 8, ClassNumber(1));
    props[item.Value()] = p;
    return item;
  }
  RAMReference NewList(OperationNumber key, bool reverse = false) {
    RAMReference list = NewKeySortedList();
    Send(list, operation_SetSortKey, key.Value());
    Send(list, operation_SetReverseOrder, reverse ? 1 : 0);
    return list;
  }
  // Nil becomes a visible marker, so an expected nil cannot be confused with an empty text.
  static std::u16string Attribute(RAMReference list, uint32_t index, OperationNumber key) {
    RAMReference text(Send(list, operation_ObjectAttributeAt, index, key.Value()));
    return text.IsNil() ? u"<nil>" : TextCharacters(text);
  }
  // Every element's cached size and description are its own.
  static void ExpectCachesInStep(RAMReference list) {
    RAMReference sizes = KeySortedList_CachedSizes(list), descriptions = KeySortedList_CachedDescriptions(list);
    const uint32_t count = Send(list, operation_Count);
    // The counts are asserted first, which leaves this helper before the loop could index past the
    // end of a shorter side list.
    ASSERT_EQ(Send(sizes, operation_Count), count);
    ASSERT_EQ(Send(descriptions, operation_Count), count);
    for (uint32_t i = 1; i <= count; ++i) {
      // Looks the row up by the element itself, not by its position, so a cache entry left behind
      // by a move shows up as a mismatch. It suits items without a failure; one whose size cannot
      // be computed is cached with a substitute value.
      const Props& p = props[Send(list, operation_At, i)];
      EXPECT_EQ(Send(sizes, operation_IntegerAt, i), p.size) << i;
      EXPECT_EQ(TextToString(RAMReference(Send(descriptions, operation_At, i))), p.description) << i;
    }
  }

};

TEST_F(KeySortedListTest, ElementsAreOrderedByTheSortKeyThenTheSecondaryKeys) {
  // The items, by name; each case adds some of them in the given order.
  std::map<char, RAMReference> items;
  items['s'] = Item(kKeySortedTelecardClass, Sized(10).Described("seen").Seen().Dated(500));
  // Same date as the task 't' but time 5 against 4, so by date 't' comes first, and reversed 'u'
  // does.
  items['u'] = Item(kTelecardKindClass, Sized(10).Described("unseen").Dated(700, 5));
  // Has a date in its row, yet the date cases expect it among the undated items, between 'p' and
  // 'o'.
  items['n'] = Item(kKeySortedNameCardClass, Sized(300).Described("name").Dated(500));
  items['o'] = Item(kKeySortedNoteCardClass, Sized(20).Described("note"));
  // The capital letter is deliberate: the description case expects "Plain" between "note" and
  // "task", while a comparison of raw character codes would put it first.
  items['p'] = Item(kPlainClass, Sized(20).Described("Plain"));
  items['t'] = Item(kTaskClass, Sized(5).Described("task").Dated(700, 4, true));
  items['x'] = Item(kTaskClass, Sized(5).Described("also a task").Dated(400));
  struct Case {
    OperationNumber key;
    bool reverse;
    const char* added;
    const char* order;
  };
  const Case cases[] = {
      // Unseen before seen whatever the classes; then by class number.
      {operation_TinyImage, false, "osu", "uso"},
      {operation_TinyImage, false, "pnot", "tpno"},
      {operation_ContentDescription, false, "pnotx", "xnopt"},
      // Larger first; equal sizes fall to the kind (the task's smaller class).
      {operation_SizeInKBytes, false, "tpnso", "npost"},
      // Reversed: the main key only, the ties still by kind, not reversed.
      {operation_SizeInKBytes, true, "tnpso", "tspon"},
      // Undated items after every dated one; a task's time counts.
      {operation_DateAsText, false, "ponxut", "xtupno"},
      {operation_DateAsText, true, "ponxut", "pnoutx"},
      // No key: the order of the additions.
      {OperationNumber(0), false, "psunot", "psunot"},
  };
  for (const Case& c : cases) {
    // A new list for each case, while the items are shared; the key and direction are set before
    // the first addition so that each addition is placed by them.
    RAMReference list = NewList(c.key, c.reverse);
    for (const char* a = c.added; *a != 0; ++a) Send(list, operation_AddTo, items[*a].Value());
    std::vector<uint32_t> expected;
    for (const char* o = c.order; *o != 0; ++o) expected.push_back(items[*o].Value());
    EXPECT_EQ(Elements(list), expected) << c.key.Value() << " " << c.reverse << " " << c.added;
    ExpectCachesInStep(list);
  }
}

TEST_F(KeySortedListTest, SizesCompareNilFirstAndSecondaryKeysComeInTheirOrder) {
  RAMReference list = NewList(operation_SizeInKBytes);
  RAMReference small = Item(kPlainClass, Sized(1)), big = Item(kPlainClass, Sized(9));
  struct Case {
    RAMReference a, b;
    int16_t result;
  };
  // Larger sizes come first, so small against big gives 1 and the opposite gives -1. Nil goes
  // before an item on either side, and an item equals itself.
  const Case cases[] = {{nilObject, big, -1}, {big, nilObject, 1}, {big, big, 0}, {small, big, 1}, {big, small, -1}};
  // The answer is narrowed to 16 bits with a sign, so that -1 compares as -1 and not as a large
  // word.
  for (const Case& c : cases)
    EXPECT_EQ(int16_t(Send(list, operation_CompareItemsBySortKey, 0, 0, c.a.Value(), c.b.Value(),
                           operation_SizeInKBytes.Value())),
              c.result);
  // The caller supplies an empty list and the operation fills it; the entries are then read back
  // from index 1.
  RAMReference keys = Object_NewTransient(ClassNumber(OperationNumberList_), 0);
  Send(list, operation_SecondarySortKeys, keys.Value());
  std::vector<uint32_t> secondary;
  for (uint32_t i = 1; i <= Send(keys, operation_Count); ++i) secondary.push_back(Send(keys, operation_OperationNumberAt, i));
  EXPECT_EQ(secondary, (std::vector<uint32_t>{operation_TinyImage.Value(), operation_ContentDescription.Value(),
                                               operation_DateAsText.Value(), operation_SizeInKBytes.Value()}));
}

TEST_F(KeySortedListTest, SizesAndDescriptionsThatCannotBeComputedAreShownSo) {
  RAMReference list = NewList(operation_SizeInKBytes);
  // One image for all, so that ties fall to the descriptions (none first).
  const RAMReference image = world.AddObject(cluster, 8, ClassNumber(1));
  // Its row says 2, but the size request fails, so the list must work with 1 instead.
  RAMReference full =
      Item(kPlainClass, Sized(2).Described("full").Failing(Failure::kOutOfMemory).Image(image));
  RAMReference known = Item(kPlainClass, Sized(3072).Described("known").Image(image));
  RAMReference tiny = Item(kPlainClass, Sized(0).Described("tiny").Image(image));
  // This item and the next differ in one respect: the first has an entry in packageNames. Both
  // cache size 0 and have no description to compare, so they keep the order in which they were
  // added.
  RAMReference missing = Item(kPlainClass, Sized(50).Failing(Failure::kNotInstalled).Image(image));
  RAMReference packed = Item(kPlainClass, Sized(50).Failing(Failure::kNotInstalled).Image(image));
  // A lambda used as a plain function pointer cannot capture, so it reaches the names through
  // statics.
  static std::map<uint32_t, const char*>* names = nullptr;
  static std::map<uint32_t, const char*> packageNames;
  packageNames = {{missing.Value(), "Tide"}};
  names = &packageNames;
  // Offset 40 lies clear of the codes the fixture takes from kFirstTestCode upwards, one for each
  // row of kItemOperations.
  NativeCodeTable::RegisterSystemRoutine(SystemCode(kFirstTestCode + 40), [](ArgumentWord object, const ArgumentWords&, uint32_t) {
    auto found = names->find(uint32_t(object));
    // An object without a known package answers 0, which leads to the text about unpacking instead
    // of the one naming the package.
    return ArgumentWord(found == names->end() ? 0 : NewTextFromLiteral(found->second).Value());
  });
  IntrinsicList().SetEntry(kMissingPackageIntrinsic.Value(), TransitionVector{SystemCode(kFirstTestCode + 40), 0});
  for (RAMReference item : {tiny, missing, known, full, packed}) Send(list, operation_AddTo, item.Value());
  // The unknown size counts as 1: after 3072, before the 0 of the missing
  // classes and of the tiny item.
  EXPECT_EQ(Elements(list), (std::vector<uint32_t>{known.Value(), full.Value(), missing.Value(), packed.Value(),
                                                   tiny.Value()}));
  EXPECT_EQ(Send(KeySortedList_CachedSizes(list), operation_IntegerAt, 2), 1u);
  struct Case {
    uint32_t index;
    OperationNumber attribute;
    std::u16string shown;
  };
  const Case cases[] = {
      {1, operation_SizeInKBytes, u"3K"},
      {2, operation_SizeInKBytes, u"--"},
      {3, operation_ContentDescription, u"requires the missing package ‘Tide’"},
      {4, operation_ContentDescription, u"touch ‘unpack’ to identify this item"},
      {5, operation_ContentDescription, u"tiny"},
      {3, operation_DateAsText, u"<nil>"},
      {5, operation_DateAsText, u"dated"},
  };
  for (const Case& c : cases) EXPECT_EQ(Attribute(list, c.index, c.attribute), c.shown) << c.index;
  // The sizes are asked once, when each element is added, however many
  // comparisons place it.
  destroySizeCalls = 0;
  // Reading the shown sizes must be served from the cache, so the counter reset above stays at 0.
  for (uint32_t i = 1; i <= 5; ++i) Attribute(list, i, operation_SizeInKBytes);
  EXPECT_EQ(destroySizeCalls, 0u);
  Send(list, operation_AddTo, Item(kPlainClass, Sized(7).Described("one more").Image(image)).Value());
  EXPECT_EQ(destroySizeCalls, 1u);
  // Size 7 falls between 3072 and the substitute 1, so the new item takes index 2 and pushes the
  // others down.
  EXPECT_EQ(Send(KeySortedList_CachedSizes(list), operation_IntegerAt, 2), 7u);
}

TEST_F(KeySortedListTest, CachedValuesMoveWithTheirElements) {
  // A fixed seed makes the sequence of steps repeat on each run, so a failing round can be
  // reproduced.
  std::mt19937 random(156);
  RAMReference list = NewList(operation_SizeInKBytes);
  // A plain vector that receives the same steps as the list and serves as the expected order.
  std::vector<uint32_t> model;
  auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    ExpectCachesInStep(list);
    EXPECT_EQ(Elements(list), model);
  };
  for (uint32_t round = 0; round < 200; ++round) {
    const uint32_t count = uint32_t(model.size());
    // With fewer than three elements the modulus is 1 and the step is an addition. Removal and
    // swapping thus run with a count of at least 3, and their modulo by count never divides by
    // zero.
    switch (random() % (count < 3 ? 1 : 6)) {
      case 0:
      case 1: {
        // Sizes from 0 to 7 repeat often, while the description carries the round number and is
        // unique, so swapped cache entries are noticed even between items of equal size.
        RAMReference item = Item(kPlainClass, Sized(uint32_t(random() % 8)).Described("d" + std::to_string(round)));
        // Positions run from 1 to count + 1, the last meaning the end. With 3 elements, 4 appends,
        // and the model inserts at offset 3.
        const uint32_t at = uint32_t(random() % (count + 1)) + 1;
        Send(list, operation_AddAt, at, item.Value());
        model.insert(model.begin() + (at - 1), item.Value());
        check("AddAt");
        break;
      }
      case 2: {
        const uint32_t at = uint32_t(random() % count) + 1;
        Send(list, operation_RemoveAt, at);
        model.erase(model.begin() + (at - 1));
        check("RemoveAt");
        break;
      }
      case 3:
        Send(list, operation_Reverse);
        std::reverse(model.begin(), model.end());
        check("Reverse");
        break;
      case 4: {
        // Both may be the same position, in which case the swap must leave everything unchanged.
        const uint32_t a = uint32_t(random() % count) + 1, b = uint32_t(random() % count) + 1;
        Send(list, operation_SwapElements, a, b, 1);
        std::swap(model[a - 1], model[b - 1]);
        check("SwapElements");
        break;
      }
      default:
        // Clearing happens in about one of 24 rounds once there are three elements, so the list
        // has time to grow between two clearings.
        if (random() % 4 != 0) break;
        Send(list, operation_Clear);
        model.clear();
        check("Clear");
    }
  }
  // A sorted addition after all that still finds its place by the caches.
  Send(list, operation_MakeSorted);
  // Size 100 exceeds the 0 to 7 of the random items, so it must land at index 1.
  RAMReference largest = Item(kPlainClass, Sized(100).Described("largest"));
  Send(list, operation_AddTo, largest.Value());
  EXPECT_EQ(Send(list, operation_At, 1), largest.Value());
  ExpectCachesInStep(list);
  // The side lists and the copies go with the list, the elements stay.
  RAMReference sizes = KeySortedList_CachedSizes(list), descriptions = KeySortedList_CachedDescriptions(list);
  // Fetched before the list is destroyed, since afterwards there is nothing left to ask for it. It
  // is the cached description text, not the element.
  RAMReference copy(Send(descriptions, operation_At, 1));
  Object_Destroy(list);
  EXPECT_FALSE(Exists(sizes) || Exists(descriptions) || Exists(copy));
  EXPECT_TRUE(Exists(largest));
}

}  // namespace
