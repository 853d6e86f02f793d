// The indexed collection over real lists: objects indexed by their name (a
// text, or a list of texts) or by themselves with a ComputeCRC stand-in
// that makes every CRC collide.
#include "Underpinnings/Kernel/IndexedCollection.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "ListWorld.h"
#include "Underpinnings/Kernel/Dictionary.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/ListVariants.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

namespace {

using namespace indexed_collection_fields;

constexpr ClassNumber kNamedClass{716};
constexpr CodeWord kNameCode = SystemCode(4940);
constexpr CodeWord kIsEqualCode = SystemCode(4941);
constexpr CodeWord kComputeCRCCode = SystemCode(4942);
constexpr uint32_t kNameOperation = 0x105b;

// The key each test object answers, by object reference: a text or a list of texts. An object not
// in the map answers nil. It stands outside the fixture because the registered routines capture
// nothing.
std::map<uint32_t, RAMReference> names;
uint32_t gCRCCalls = 0;

// Builds a world in which both ways of indexing can be driven: by an operation sent to the object,
// or by the object itself. The helpers read the collection's two inner lists directly, so tests
// can check that values and CRCs stay in step.
class IndexedCollectionTest : public ::testing::Test, public ListWorld {
 protected:
  IndexedCollectionTest() {
    EnterTextClass();
    NativeCodeTable::RegisterSystemRoutine(kNameCode, [](ArgumentWord self, const ArgumentWords&, uint32_t) -> ArgumentWord {
      auto found = names.find(uint32_t(self));
      return found == names.end() ? 0 : found->second.Value();
    });
    // Equality is identity here: an object equals just itself, so two objects with the same CRC
    // still differ.
    NativeCodeTable::RegisterSystemRoutine(kIsEqualCode, [](ArgumentWord self, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return self == a.words[0];
    });
    NativeCodeTable::RegisterSystemRoutine(kComputeCRCCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++gCRCCalls;
      return 42;  // every object collides
    });
    // Puts the colliding routine in the ComputeCRC entry of the intrinsic list, so a CRC taken
    // through that entry is 42 and counted.
    IntrinsicList().SetEntry(kComputeCRCIntrinsic.Value(), TransitionVector{kComputeCRCCode, 0});
    world.classes.DefineClass(kNamedClass, {.precedence = {1},
                                            .operations = {NativeEntry(0x498, kIsEqualCode),
                                                           NativeEntry(kNameOperation, kNameCode)}});
    for (ClassNumber k : {kObjectListClass, kTextClass, kNamedClass, kIntegerListClass}) world.SetFixedWords(k, 0);
    world.SetFixedWords(kIndexedCollectionClass, kWords);
    gCurrentCluster = transientCluster = cluster = world.NewCluster();
    EnterListExceptions();
    // The map and the counter outlive a fixture, so entries left by an earlier test could
    // otherwise name objects of this one.
    names.clear();
    gCRCCalls = 0;
  }

  // The attribute is the operation that yields an object's key; 0 makes each object its own key.
  RAMReference NewCollection(uint32_t attribute) {
    const RAMReference c(uint32_t(ClassMethod(kIndexedCollectionClass, kNewClassOperation, Arguments(0))));
    Send(c, kSetIndexedAttributeOperation, attribute);
    return c;
  }
  // A null pointer leaves the object out of the map, so its key is nil, while "" gives it a real
  // but empty text. The collection has to treat both as no key.
  RAMReference Named(const char* name) {
    const RAMReference object = world.AddObject(cluster, 4, kNamedClass);
    if (name != nullptr) names[object.Value()] = NewTextFromLiteral(name);
    return object;
  }
  // Answers a position counted from 1, or 0 when nothing matches.
  static uint32_t Find(RAMReference c, RAMReference key) { return Send(c, kSearchOperation, key.Value()); }
  static RAMReference Values(RAMReference c) { return RAMReference(Board::Load32(DataOf(c) + kValues)); }
  static RAMReference CRCs(RAMReference c) { return RAMReference(Board::Load32(DataOf(c) + kCRCs)); }
  static uint32_t Count(RAMReference list) { return list.IsNil() ? 0 : Send(list, kCountOperation); }

  RAMReference cluster;
};

TEST_F(IndexedCollectionTest, ObjectsAreFoundByTheirNamesAndNullKeysNever) {
  const RAMReference c = NewCollection(kNameOperation);
  const RAMReference apple = Named("apple"), pear = Named("pear"), unnamed = Named(""), nameless = Named(nullptr);
  for (RAMReference o : {apple, pear, unnamed, nameless}) Send(c, kIncludeOperation, o.Value());
  EXPECT_EQ(Count(Values(c)), 2u);  // the null names were never indexed
  EXPECT_EQ(Count(CRCs(c)), 2u);
  EXPECT_EQ(Send(c, kCountOperation), 0u);  // its own key list stays empty
  // The objects without a usable name take no position: apple is 1 and pear is 2.
  EXPECT_EQ(Find(c, NewTextFromLiteral("pear")), 2u);
  EXPECT_EQ(Send(c, kGetFromDictionaryOperation, NewTextFromLiteral("apple").Value()), apple.Value());
  EXPECT_EQ(Find(c, NewTextFromLiteral("Apple")), 0u);  // identical characters only
  EXPECT_EQ(Find(c, nilObject), 0u);
  EXPECT_EQ(Find(c, NewTextFromLiteral("")), 0u);
  EXPECT_EQ(Send(CRCs(c), kIntegerAtOperation, 1), ComputeIndexCRC(NewTextFromLiteral("apple")));

  // Adding as a dictionary does nothing; a drop takes one object and its CRC.
  Send(c, kAddToDictionaryOperation, NewTextFromLiteral("plum").Value(), Named("plum").Value());
  EXPECT_EQ(Count(Values(c)), 2u);
  EXPECT_EQ(Send(c, kSafeDropOperation, NewTextFromLiteral("apple").Value()), apple.Value());
  EXPECT_EQ(Count(Values(c)), 1u);
  EXPECT_EQ(Count(CRCs(c)), 1u);
  EXPECT_EQ(Send(c, kCountOperation), 0u);
  // The drop closes the gap in both lists, so pear moves from 2 to 1.
  EXPECT_EQ(Find(c, NewTextFromLiteral("pear")), 1u);
  EXPECT_EQ(Send(c, kSafeDropOperation, NewTextFromLiteral("apple").Value()), 0u);
}

TEST_F(IndexedCollectionTest, KeysWithOneCRCAreTellApartByTheRealComparison) {
  const RAMReference c = NewCollection(0);  // the objects are their own keys
  const RAMReference a = Named(nullptr), b = Named(nullptr), absent = Named(nullptr);
  Send(c, kIncludeOperation, a.Value());
  Send(c, kIncludeOperation, b.Value());
  EXPECT_EQ(Send(CRCs(c), kIntegerAtOperation, 1), 42u);
  EXPECT_EQ(Send(CRCs(c), kIntegerAtOperation, 2), 42u);
  EXPECT_EQ(Find(c, a), 1u);
  // The CRC at position 1 matches as well, so the search must reject a by comparison and go on to
  // b.
  EXPECT_EQ(Find(c, b), 2u);
  // Both stored CRCs match this key, yet neither object equals it.
  EXPECT_EQ(Find(c, absent), 0u);
  EXPECT_GT(gCRCCalls, 0u);
}

TEST_F(IndexedCollectionTest, ARenamedObjectIsReindexedInPlace) {
  const RAMReference c = NewCollection(kNameOperation);
  const RAMReference first = Named("first"), second = Named("second"), third = Named("third");
  for (RAMReference o : {first, second, third}) Send(c, kIncludeOperation, o.Value());
  // Changing the name tells the collection nothing. The stored CRC is still that of "second" until
  // the object is included again.
  names[second.Value()] = NewTextFromLiteral("renamed");
  Send(c, kIncludeOperation, second.Value());
  EXPECT_EQ(Count(Values(c)), 3u);
  // The entry is replaced where it stands: still position 2 of 3, with no second entry added.
  EXPECT_EQ(Find(c, NewTextFromLiteral("renamed")), 2u);
  EXPECT_EQ(Find(c, NewTextFromLiteral("second")), 0u);
  EXPECT_EQ(Send(CRCs(c), kIntegerAtOperation, 2), ComputeIndexCRC(NewTextFromLiteral("renamed")));
  // Losing its name takes it out.
  names[second.Value()] = NewTextFromLiteral("");
  Send(c, kIncludeOperation, second.Value());
  EXPECT_EQ(Count(Values(c)), 2u);
  EXPECT_EQ(Count(CRCs(c)), 2u);
  // With the middle entry gone from both lists, third moves from 3 to 2.
  EXPECT_EQ(Find(c, NewTextFromLiteral("third")), 2u);
}

TEST_F(IndexedCollectionTest, AnObjectWithThreeNamesIsStoredThriceAndExcludedWhole) {
  const RAMReference c = NewCollection(kNameOperation);
  const RAMReference other = Named("other");
  Send(c, kIncludeOperation, other.Value());
  const RAMReference many = Named(nullptr);
  const RAMReference list(uint32_t(ClassMethod(kObjectListClass, kNewClassOperation, Arguments(0))));
  for (const char* name : {"one", "two", "three"}) Send(list, kAddLastOperation, NewTextFromLiteral(name).Value());
  // Replaces the nil key with a list, so a single include must index the object under each text in
  // it.
  names[many.Value()] = list;
  Send(c, kIncludeOperation, many.Value());
  // One entry for other plus three for many.
  EXPECT_EQ(Count(Values(c)), 4u);
  for (const char* name : {"one", "two", "three"})
    EXPECT_EQ(Send(c, kGetFromDictionaryOperation, NewTextFromLiteral(name).Value()), many.Value()) << name;
  Send(c, kIncludeOperation, many.Value());  // again: still three, not six
  EXPECT_EQ(Count(Values(c)), 4u);
  // One exclude takes out all three entries, 4 - 3 = 1, and answers the object; a repeat finds
  // nothing and answers 0.
  EXPECT_EQ(Send(c, kExcludeOperation, many.Value()), many.Value());
  EXPECT_EQ(Count(Values(c)), 1u);
  EXPECT_EQ(Count(CRCs(c)), 1u);
  EXPECT_EQ(Send(c, kExcludeOperation, many.Value()), 0u);
  EXPECT_EQ(Find(c, NewTextFromLiteral("other")), 1u);
  // Clear must empty the CRCs along with the values, or later positions in the two lists would no
  // longer correspond.
  Send(c, kClearOperation);
  EXPECT_EQ(Count(Values(c)), 0u);
  EXPECT_EQ(Count(CRCs(c)), 0u);
}

}  // namespace
