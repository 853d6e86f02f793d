// Carried names and shared objects, read into object clusters that keep
// their real name dictionary and sharing tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrozenBytes.h"
#include "FrozenClusterTables.h"
#include "FrozenWorldTest.h"
#include "Underpinnings/FrozenObjects/FrozenObjectReader.h"
#include "Underpinnings/Kernel/ClosedObjectHashTable.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectNameDictionary.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"

namespace {

constexpr uint32_t kFirstSender = 0x1000;
// Its MakeValid fails: a fix-up step after sharing and naming that refuses.
constexpr ClassNumber kFrozenRefusingClass{1614};

struct FrozenObject {
  ClassNumber classNumber;
  std::vector<uint32_t> words;
  uint32_t sharing = objectIsModifiable;
  std::u16string name = u"";
  bool named = false;
};

uint32_t Sender(uint32_t index) { return kFirstSender + 8 * index; }

// An object list whose objects are all its elements, list-addressed.
Bytes ObjectList(const std::vector<FrozenObject>& objects) {
  FrozenBytesWriter w;
  w.ObjectListHeader().Attribute(kObjectAddressingTableAttribute, kOutputFrozenHeap << 1 | kAddressingListKind);
  for (uint32_t i = 0; i < objects.size(); ++i) w.Word(Sender(i));
  w.Word(0).Attribute(kHeapAttribute);
  for (const FrozenObject& o : objects) {
    w.Word(FrozenObjectHeader::Make({.sharing = o.sharing, .named = o.named, .classNumber = o.classNumber.Value()})
               .Word())
        .Word(4 * uint32_t(o.words.size()));
    if (o.named) w.CountedUnicode(o.name);
    for (uint32_t word : o.words) w.Word(word);
  }
  w.Word(0).Word(0);
  return w.Result();
}

ArgumentWord RefuseMakeValid(ArgumentWord, const ArgumentWords&, uint32_t) { Fail(iFlattenerDecodingError); }

class FrozenNamesAndSharingTest : public FrozenWorldTest {
 protected:
  FrozenNamesAndSharingTest() {
    NativeCodeTable::RegisterSystemRoutine(SystemCode(3079), &RefuseMakeValid);
    world.classes.DefineClass(kFrozenRefusingClass,
                              {.precedence = {1}, .operations = {NativeEntry(kMakeValidOperation.Value(), SystemCode(3079))}});
    SetFormats(kFrozenRefusingClass, {0x01, 0x00});
    receiver = tables.NewObjectCluster();
    receiverNear = world.AddObject(receiver, 8, kFrozenPlainClass);
  }

  RAMReference Read(const Bytes& bytes, RAMReference into) {
    BytesInput input(bytes, streamError);
    return Flattener_ReadFrozenObjectList(input, into, {});
  }
  static RAMReference Element(RAMReference list, uint32_t index) {
    // List positions count from 1.
    return RAMReference(uint32_t(ObjectMethod(list.Value(), kAtOperation, Arguments(index + 1))));
  }
  uint32_t Count(RAMReference object) { return ObjectCluster_SharedReferenceCount(receiver, object); }
  uint32_t TableEntries() {
    ObjectClusterFields fields(receiver);
    return uint32_t(ObjectMethod(fields.SharedObjects().Value(), kEntryCountOperation)) +
           uint32_t(ObjectMethod(fields.SharedObjectReferenceCounts().Value(), kEntryCountOperation));
  }
  // A shared value already in the receiving cluster, counted once.
  RAMReference SharedValue(uint32_t a, uint32_t b) {
    RAMReference value = world.AddObject(receiver, 8, kFrozenValueClass);
    Board::Store32(Locator::Of(value).BlockPointer(), a);
    Board::Store32(Locator::Of(value).BlockPointer() + 4, b);
    CommonHeader::OfData(Locator::Of(value).BlockPointer()).SetIncomplete(false);
    ConvertToShared(value);
    return value;
  }

  FrozenClusterTables tables{*this};
  RAMReference receiver, receiverNear;
};

TEST_F(FrozenNamesAndSharingTest, ACarriedNameGoesToTheReceivingClustersDictionary) {
  Bytes bytes = ObjectList({{kFrozenPlainClass, {1, 2}, objectIsModifiable, u"Ada", true},
                            {kFrozenPlainClass, {3, 4}},
                            {kFrozenPlainClass, {5, 6}, objectIsModifiable, u"", true}});
  struct Case {
    const char* name;
    bool objectCluster;
    std::string first;
  };
  const Case cases[] = {{"object cluster", true, "Ada"}, {"block cluster: no names kept", false, "<nil>"}};
  for (const Case& c : cases) {
    uint32_t made = tables.TextsMade();
    RAMReference list = Read(bytes, c.objectCluster ? receiverNear : near);
    // One text carried the characters to the dictionary, and is gone again.
    EXPECT_EQ(tables.TextsMade(), made + (c.objectCluster ? 1 : 0)) << c.name;
    if (c.objectCluster) {
      EXPECT_NE(Locator::Of(tables.LastText()).Kind(), Locator::kFastDispatchedRAM);
    }
    EXPECT_EQ(FrozenClusterTables::NameOf(Element(list, 0)), c.first) << c.name;
    EXPECT_EQ(Object_FlatNamed(Element(list, 0)), c.objectCluster) << c.name;
    // The name was read past either way: the data after it is the object's.
    EXPECT_EQ(WordOf(Element(list, 0), 0), 1u) << c.name;
    EXPECT_EQ(FrozenClusterTables::NameOf(Element(list, 1)), "<nil>") << c.name;
    // A name of no characters names nothing.
    EXPECT_FALSE(Object_FlatNamed(Element(list, 2))) << c.name;
    EXPECT_EQ(WordOf(Element(list, 2), 1), 6u) << c.name;
  }
}

TEST_F(FrozenNamesAndSharingTest, AFailedReadLeavesNoNameBehind) {
  std::vector<FrozenObject> objects = {{kFrozenPlainClass, {1, 2}, objectIsModifiable, u"Ada", true},
                                       {kFrozenRefusingClass, {3}}};
  RAMReference named = Element(Read(ObjectList({objects[0]}), receiverNear), 0);
  ASSERT_EQ(FrozenClusterTables::NameOf(named), "Ada");
  // The refusing element fails the read after the name was given: the
  // dictionary holds only the first read's name again.
  RAMReference table = ObjectNameDictionary_HashTable(ObjectClusterFields(receiver).NameDictionary());
  auto live = [&] { return ClosedObjectHashTable_NumEntries(table) - ClosedObjectHashTable_NumDeletedEntries(table); };
  uint32_t names = live();
  HeapState before = State();
  EXPECT_EQ(Try([&] { Read(ObjectList(objects), receiverNear); }), iFlattenerDecodingError);
  EXPECT_EQ(State().usedLocators, before.usedLocators);
  EXPECT_EQ(live(), names);
  EXPECT_EQ(FrozenClusterTables::NameOf(named), "Ada");
}

TEST_F(FrozenNamesAndSharingTest, ObjectsSentAsSharedAreSharedOrTakeAnEqualOneAlreadyThere) {
  RAMReference existing = SharedValue(5, 6);
  ASSERT_EQ(Count(existing), 1u);
  // 0: equal to the existing value; 1: a new shared value; 2 and 3 hold
  // them, strongly (word 0) and weakly (word 2).
  RAMReference list = Read(ObjectList({{kFrozenValueClass, {5, 6}, objectIsShared},
                                       {kFrozenValueClass, {7, 8}, objectIsShared},
                                       {kFrozenPairClass, {Sender(0), 1, Sender(1)}},
                                       {kFrozenPairClass, {Sender(1), 2, Sender(0)}},
                                       {kFrozenPairClass, {Sender(1), 3, 0}}}),
                           receiverNear);
  RAMReference fresh = Element(list, 1), first = Element(list, 2), second = Element(list, 3);
  // The list and every holder name the existing value in place of the
  // equal one sent, which is gone.
  EXPECT_EQ(Element(list, 0), existing);
  EXPECT_EQ(WordOf(first, 0), existing.Value());
  EXPECT_EQ(WordOf(second, 2), existing.Value());
  EXPECT_EQ(WordOf(first, 2), fresh.Value());
  EXPECT_EQ(Object_SharedState(fresh), objectIsShared);
  EXPECT_EQ(Object_SharedState(first), objectIsModifiable);
  EXPECT_EQ(ObjectCluster_FindMatchingSharedObject(receiver, fresh), fresh);
  // Counts: one per strong reference, and what the existing one had.
  EXPECT_EQ(Count(existing), 2u);
  EXPECT_EQ(Count(fresh), 2u);
  EXPECT_EQ(WordOf(Element(list, 4), 0), fresh.Value());
}

TEST_F(FrozenNamesAndSharingTest, AReadFailingAfterSharingLeavesTheTablesAsTheyWere) {
  RAMReference existing = SharedValue(5, 6);
  uint32_t entries = TableEntries();
  HeapState before = State();
  Bytes bytes = ObjectList({{kFrozenValueClass, {5, 6}, objectIsShared},
                            {kFrozenValueClass, {7, 8}, objectIsShared},
                            {kFrozenPairClass, {Sender(0), 1, Sender(1)}},
                            {kFrozenPairClass, {Sender(1), 1, 0}},
                            {kFrozenRefusingClass, {0}}});
  EXPECT_EQ(Try([&] { Read(bytes, receiverNear); }), iFlattenerDecodingError);
  EXPECT_EQ(Count(existing), 1u);
  EXPECT_EQ(TableEntries(), entries);
  EXPECT_EQ(State().usedLocators, before.usedLocators);
  // A value equal to the one the failed read had shared finds nothing.
  RAMReference probe = Element(Read(ObjectList({{kFrozenValueClass, {7, 8}}}), receiverNear), 0);
  EXPECT_TRUE(ObjectCluster_FindMatchingSharedObject(receiver, probe).IsNil());
}

}  // namespace
