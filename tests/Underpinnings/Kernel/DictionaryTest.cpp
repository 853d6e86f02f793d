// The dictionaries over real object lists, with texts as keys that are
// equal but not identical, and a Destroy that takes an object out of its
// cluster.
#include "Underpinnings/Kernel/Dictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingBlocks/Text/HasText.h"
#include "ListWorld.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ListVariants.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

namespace {

constexpr ClassNumber kThingClass{713};
constexpr CodeWord kDestroyCode = SystemCode(4910);
constexpr CodeWord kIsEqualCode = SystemCode(4911);
RAMReference theCluster;
// Kept at namespace scope, like the cluster, because the destroy routine captures nothing and must
// still reach both. It outlives a test, so the constructor empties it.
std::vector<uint32_t> destroyed;

class DictionaryTest : public ::testing::Test, public ListWorld {
 protected:
  DictionaryTest() {
    EnterTextClass();
    // Things are equal only to themselves, so as keys they behave the same by equality and by
    // identity; only the text keys tell the two apart.
    NativeCodeTable::RegisterSystemRoutine(kIsEqualCode, [](ArgumentWord self, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return self == a.words[0];
    });
    world.classes.DefineClass(kThingClass, {.precedence = {1}, .operations = {NativeEntry(0x498, kIsEqualCode)}});
    for (ClassNumber k : {kObjectListClass, kTextClass, kThingClass}) world.SetFixedWords(k, 0);
    world.SetFixedWords(kDictionaryClass, DictionaryFields::size / 4);
    world.SetFixedWords(kIdentityDictionaryClass, DictionaryFields::size / 4);
    world.SetFixedWords(kSimpleObjectDictionaryClass, SimpleObjectDictionaryFields::size / 4);
    gCurrentCluster = transientCluster = theCluster = world.NewCluster();
    NativeCodeTable::RegisterSystemRoutine(kDestroyCode, [](ArgumentWord object, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // The object is noted first and then taken out of its cluster, so afterwards its reference
      // names no object. That is what makes a key dead for the clean-up test.
      destroyed.push_back(uint32_t(object));
      return ObjectMethod(theCluster.Value(), kRemoveObjectOperation, Arguments(object));
    });
    IntrinsicList().SetEntry(kDestroyIntrinsic.Value(), TransitionVector{kDestroyCode, 0});
    destroyed.clear();
    EnterListExceptions();
  }
  ~DictionaryTest() override { theCluster = nilObject; }
  static RAMReference New(ClassNumber k) { return RAMReference(uint32_t(ClassMethod(k, kNewClassOperation, Arguments(0)))); }
  RAMReference Thing() { return world.AddObject(theCluster, 8, kThingClass); }
  // Keys are kept texts of the test's cluster: a text made from a literal is
  // ephemeral, and lists never find an ephemeral object by identity.
  static RAMReference T(const char* text) { return CopyTextNear(NewTextFromLiteral(text), theCluster); }
  static void Add(RAMReference d, RAMReference key, RAMReference value) {
    Send(d, kAddToDictionaryOperation, key.Value(), value.Value());
  }
  static RAMReference Get(RAMReference d, RAMReference key) {
    return RAMReference(Send(d, kGetFromDictionaryOperation, key.Value()));
  }
};

// Two separate texts "apple" are added with different values. By equality the second add finds the
// first key and changes nothing: one entry, and either text gives the first value. By identity
// there are two entries, each text with its own value.
TEST_F(DictionaryTest, ARepeatedKeyKeepsItsFirstValueUnlessKeysMatchByIdentity) {
  const RAMReference first = Thing(), second = Thing();
  struct Case {
    ClassNumber k;
    uint32_t entries;
    RAMReference valueOfEqualKey;
  };
  for (Case c : {Case{kDictionaryClass, 1, first}, Case{kIdentityDictionaryClass, 2, second}}) {
    SCOPED_TRACE(c.k.Value());
    const RAMReference d = New(c.k);
    const RAMReference key = T("apple"), equalKey = T("apple");
    Add(d, key, first);
    Add(d, equalKey, second);
    EXPECT_EQ(Send(d, kCountOperation), c.entries);
    EXPECT_EQ(Get(d, equalKey), c.valueOfEqualKey);
    EXPECT_EQ(Get(d, key), first);
    EXPECT_EQ(Send(d, kSafeGetOperation, key.Value()), first.Value());
    EXPECT_TRUE(Get(d, T("pear")).IsNil());
    // The values are a list of their own, which must stay as long as the list of keys.
    EXPECT_EQ(Send(Dictionary_Values(d), kCountOperation), c.entries);
  }
  EXPECT_TRUE(destroyed.empty());
}

TEST_F(DictionaryTest, EntriesByIndexWalksDropsAndNilKeys) {
  const RAMReference d = New(kDictionaryClass);
  const RAMReference a = Thing(), b = Thing(), c = Thing(), va = Thing(), vb = Thing(), vc = Thing();
  Add(d, a, va);
  Add(d, b, vb);
  Add(d, c, vc);
  uint32_t key = 0, value = 0;
  // Indexes start at 1, so 2 is the entry of b.
  Send(d, kKeyAndValueAtOperation, 2, &key, &value);
  EXPECT_EQ(key, b.Value());
  EXPECT_EQ(value, vb.Value());
  Send(d, kKeyAndValueAtOperation, 3, nullptr, &value);  // either destination may be left out
  EXPECT_EQ(value, vc.Value());
  // The nearest indexes outside the valid 1 to 3 fail, rather than leave the destinations silently
  // unset.
  for (uint32_t index : {0u, 4u}) {
    const RAMReference failure = Try([&] { Send(d, kKeyAndValueAtOperation, index, &key, &value); });
    EXPECT_EQ(failure, iCannotFindIndex) << index;
  }

  struct Walk {
    std::vector<uint32_t> seen;
  } walk;
  KeyAndValueFunction stopAtSecond = [](RAMReference k, RAMReference v, void* p) -> uint32_t {
    auto* w = static_cast<Walk*>(p);
    w->seen.push_back(k.Value());
    w->seen.push_back(v.Value());
    // Each entry adds two words, so the count is 4 at the second entry. The nonzero answer 9 ends
    // the walk there and becomes the result of the whole operation; c is not visited.
    return w->seen.size() == 4 ? 9 : 0;
  };
  EXPECT_EQ(Send(d, kEachKeyAndValueOperation, stopAtSecond, &walk), 9u);
  EXPECT_EQ(walk.seen, (std::vector<uint32_t>{a.Value(), va.Value(), b.Value(), vb.Value()}));

  // Dropping an absent key answers 0 and removes nothing. Dropping b answers its value and moves c
  // from index 3 to 2, where c must still find vc.
  EXPECT_EQ(Send(d, kSafeDropOperation, Thing().Value()), 0u);
  EXPECT_EQ(Send(d, kSafeDropOperation, b.Value()), vb.Value());
  EXPECT_EQ(Send(d, kCountOperation), 2u);
  EXPECT_EQ(Get(d, c), vc);

  // Include gives a new key the value nil; MakeValid removes nil keys with their values.
  const RAMReference included = Thing();
  Send(d, kIncludeOperation, included.Value());
  // Getting an absent key also gives nil, so the count is what shows that the included key really
  // has an entry.
  EXPECT_EQ(Send(d, kCountOperation), 3u);
  EXPECT_TRUE(Get(d, included).IsNil());
  // Index 1 is the key a. Its value stays behind until MakeValid takes out both; removing the nil
  // key alone would shift the keys against the values, and c would no longer find vc. The entries
  // of c and the included key remain.
  Send(d, kReplaceAtOperation, 1, 0);  // a nil key
  Send(d, kMakeValidOperation);
  EXPECT_EQ(Send(d, kCountOperation), 2u);
  EXPECT_EQ(Send(Dictionary_Values(d), kCountOperation), 2u);
  EXPECT_EQ(Get(d, c), vc);
  EXPECT_EQ(Get(d, a), nilObject);
  Send(d, kClearOperation);
  EXPECT_EQ(Send(d, kCountOperation), 0u);
  EXPECT_EQ(Send(Dictionary_Values(d), kCountOperation), 0u);
}

TEST_F(DictionaryTest, ASimpleObjectDictionaryReplacesAndDestroysValuesAndCleansOutDeadKeys) {
  const RAMReference d = New(kSimpleObjectDictionaryClass);
  const RAMReference key = Thing(), other = Thing(), old = Thing(), replacement = Thing(), kept = Thing();
  Add(d, key, old);
  Add(d, other, kept);
  // Treating this as a replacement would destroy an object the dictionary still holds.
  Add(d, key, old);  // the same value changes nothing
  EXPECT_TRUE(destroyed.empty());
  Add(d, key, replacement);
  EXPECT_EQ(destroyed, (std::vector<uint32_t>{old.Value()}));
  EXPECT_EQ(Get(d, key), replacement);
  // The list of keys is read straight from the dictionary's fields, once, and the same list is
  // looked at again after the clean-up and the removal.
  const RAMReference keys(Board::Load32(DataOf(d) + SimpleObjectDictionaryFields::keysOffset));
  EXPECT_EQ(Send(keys, kCountOperation), 2u);  // the key is there once
  // The keys are not owned by their list, so dropping an entry destroys its value but leaves the
  // key object alone.
  EXPECT_EQ(Send(keys, kOwnsElementsOperation) & 0xFF, 0u);

  // The key dies: cleaning up drops its entry and destroys its value.
  Intrinsic(kDestroyIntrinsic, key.Value());
  // Destroying the key went through the recording routine too, so it is wiped from the record and
  // what follows is the clean-up's doing alone.
  destroyed.clear();
  Send(d, kCleanUpDictionaryOperation);
  EXPECT_EQ(destroyed, (std::vector<uint32_t>{replacement.Value()}));
  EXPECT_EQ(Send(keys, kCountOperation), 1u);
  EXPECT_EQ(Get(d, other), kept);

  destroyed.clear();
  Send(d, kRemoveFromDictionaryOperation, Thing().Value());  // absent: nothing
  EXPECT_TRUE(destroyed.empty());
  Send(d, kRemoveFromDictionaryOperation, other.Value());
  // Only the value is destroyed. The key that was removed is not in the record, in line with a
  // list that does not own its elements.
  EXPECT_EQ(destroyed, (std::vector<uint32_t>{kept.Value()}));
  EXPECT_EQ(Send(keys, kCountOperation), 0u);
  EXPECT_TRUE(Get(d, other).IsNil());
}

}  // namespace
