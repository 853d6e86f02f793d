// Carried names and shared objects, read into object clusters that keep
// their real name dictionary and sharing tables.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FrozenBytes.h"
#include "FrozenClusterTables.h"
#include "FrozenWorldTest.h"
#include "Underpinnings/FrozenObjects/FrozenObjectReader.h"
#include "Underpinnings/FrozenObjects/FrozenObjectWriter.h"
#include "Underpinnings/FrozenObjects/FrozenNames.h"
#include "Underpinnings/Kernel/ClosedObjectHashTable.h"
#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectNameDictionary.h"
#include "Underpinnings/ObjectFramework/AbbreviatedClass.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/ExtraFormat.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/ObjectFramework/UnlinkedClass.h"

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
  bool prohibitWrites = false;
};

uint32_t Sender(uint32_t index) { return kFirstSender + 8 * index; }

// An object list whose objects are all its elements, list-addressed.
Bytes ObjectList(const std::vector<FrozenObject>& objects) {
  FrozenBytesWriter w;
  w.ObjectListHeader().Attribute(kObjectAddressingTableAttribute, kOutputFrozenHeap << 1 | kAddressingListKind);
  for (uint32_t i = 0; i < objects.size(); ++i) w.Word(Sender(i));
  w.Word(0).Attribute(kHeapAttribute);
  for (const FrozenObject& o : objects) {
    w.Word(FrozenObjectHeader::Make({.sharing = o.sharing,
                                     .named = o.named,
                                     .prohibitWrites = o.prohibitWrites,
                                     .classNumber = o.classNumber.Value()})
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
  // A shared value already in the receiving cluster, counted once, named
  // when a name is given.
  RAMReference SharedValue(uint32_t a, uint32_t b, const std::u16string& name = u"") {
    RAMReference value = world.AddObject(receiver, 8, kFrozenValueClass);
    Board::Store32(Locator::Of(value).BlockPointer(), a);
    Board::Store32(Locator::Of(value).BlockPointer() + 4, b);
    CommonHeader::OfData(Locator::Of(value).BlockPointer()).SetIncomplete(false);
    NameFrozenObject(value, name);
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

// A name is part of a shared value: a named object sent as shared takes an
// equal shared object already there only when that one bears the same name;
// otherwise it becomes a shared object of its own and keeps its name.
TEST_F(FrozenNamesAndSharingTest, ANamedSharedObjectTakesOnlyAnEqualOneOfTheSameName) {
  struct Case {
    const char* name;
    std::u16string existingName;
    bool takesTheExisting;
  };
  const Case cases[] = {
      {"an equal value without a name", u"", false},
      {"an equal value of another name", u"Other", false},
      {"an equal value of the same name", u"Val", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RAMReference existing = SharedValue(7, 8, c.existingName);
    RAMReference received =
        Element(Read(ObjectList({{kFrozenValueClass, {7, 8}, objectIsShared, u"Val", true}}), receiverNear), 0);
    EXPECT_EQ(received == existing, c.takesTheExisting);
    EXPECT_EQ(Object_SharedState(received), objectIsShared);
    EXPECT_EQ(FrozenClusterTables::NameOf(received), "Val");
    const std::string existingName(c.existingName.begin(), c.existingName.end());
    EXPECT_EQ(FrozenClusterTables::NameOf(existing), existingName.empty() ? "<nil>" : existingName);
    // Nothing but the list holds it: the count stays as it was.
    EXPECT_EQ(Count(existing), 1u);
    EXPECT_EQ(ObjectCluster_FindMatchingSharedObject(receiver, received), received);
  }
}

// A shared object that holds another shared object strongly: the inner one
// is made shared first, and when an equal one already stood in the cluster
// the outer one names that one, whichever comes first in the stream.
TEST_F(FrozenNamesAndSharingTest, ASharedObjectNamesTheReplacementOfTheSharedObjectItHolds) {
  for (bool outerFirst : {false, true}) {
    SCOPED_TRACE(outerFirst ? "outer first" : "inner first");
    RAMReference existing = SharedValue(5, 6);
    const uint32_t inner = outerFirst ? 1 : 0, outer = 1 - inner;
    std::vector<FrozenObject> objects(2);
    objects[inner] = {kFrozenValueClass, {5, 6}, objectIsShared};
    objects[outer] = {kFrozenPairClass, {Sender(inner), 1, Sender(inner)}, objectIsShared};
    RAMReference list = Read(ObjectList(objects), receiverNear);
    RAMReference pair = Element(list, outer);
    EXPECT_EQ(Element(list, inner), existing);
    EXPECT_EQ(WordOf(pair, 0), existing.Value());
    EXPECT_EQ(WordOf(pair, 2), existing.Value());
    EXPECT_EQ(Object_SharedState(pair), objectIsShared);
    EXPECT_EQ(ObjectCluster_FindMatchingSharedObject(receiver, pair), pair);
  }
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

// Objects sent write-protected are protected once read, yet the reader's
// own fix-ups still reach them first: sharing them, taking an equal one
// in their place, and nilling a reference to an object that never came.
TEST_F(FrozenNamesAndSharingTest, WriteProtectedObjectsAreSharedAndMendedBeforeTheyAreProtected) {
  RAMReference existing = SharedValue(5, 6);
  const uint32_t missing = Sender(9);
  RAMReference list = Read(ObjectList({{kFrozenValueClass, {5, 6}, objectIsShared, u"", false, true},
                                       {kFrozenValueClass, {7, 8}, objectIsShared, u"", false, true},
                                       {kFrozenPairClass, {Sender(0), 1, Sender(1)}, objectIsModifiable, u"", false, true},
                                       {kFrozenPairClass, {missing, 2, Sender(1)}, objectIsModifiable, u"", false, true}}),
                           receiverNear);
  RAMReference fresh = Element(list, 1), holder = Element(list, 2), orphan = Element(list, 3);
  EXPECT_EQ(Element(list, 0), existing);
  EXPECT_EQ(Object_SharedState(fresh), objectIsShared);
  EXPECT_EQ(WordOf(holder, 0), existing.Value());
  EXPECT_EQ(WordOf(orphan, 0), 0u);
  for (RAMReference object : {fresh, holder, orphan})
    EXPECT_TRUE(MovableBlock::FromData(Locator::Of(object).BlockPointer()).Header().ProhibitWrites());
  // The one already there keeps its own header.
  EXPECT_FALSE(MovableBlock::FromData(Locator::Of(existing).BlockPointer()).Header().ProhibitWrites());
}

// A classes heap carries a script class: the class-number list, the
// classes list and the unlinked class (with methods only, no superclass).
constexpr ClassNumber kFrozenScriptClass{1615};

ArgumentWord FindClassNumberByWalk(ArgumentWord list, const ArgumentWords& a, uint32_t) {
  uint32_t count = uint32_t(ObjectMethod(list, kCountOperation));
  for (uint32_t i = 1; i <= count; ++i)
    if (uint32_t(ObjectMethod(list, kClassNumberAtOperation, Arguments(i))) == uint32_t(a.words[0])) return i;
  return 0;
}

Bytes ScriptClassStream(ClassNumber elementClass) {
  FrozenBytesWriter w;
  w.ObjectListHeader();
  // The class is numbered alike on both sides.
  w.Attribute(kAbbreviatedClassesAttribute).Word(kFrozenScriptClass.Value()).Word(0).Word(0);
  w.Attribute(kObjectAddressingTableAttribute, kClassesFrozenHeap << 1 | kAddressingListKind)
      .Words({0x3000, 0x3008, 0x3010, 0});
  w.Attribute(kObjectAddressingTableAttribute, kOutputFrozenHeap << 1 | kAddressingListKind).Words({0x1000, 0});
  w.Attribute(kHeapAttribute);
  auto listHeader = [](ClassNumber k) {
    return FrozenObjectHeader::Make({.extraIsList = true, .classNumber = k.Value()}).Word();
  };
  w.Word(listHeader(kScriptClassNumberListClass)).Words({8, 1 | kClassNumberWordFormat << 24, kFrozenScriptClass.Value()});
  w.Word(listHeader(kObjectListClass)).Words({8, 1 | uint32_t(weakObjectWord) << 24, 0x3010});
  w.Word(FrozenObjectHeader::Make({.classNumber = kUnlinkedClassWithMethodsClass.Value()}).Word()).Words({4, 0});
  w.Word(FrozenObjectHeader::Make({.classNumber = elementClass.Value()}).Word()).Words({4, 0});
  w.Word(0).Word(0);
  return w.Result();
}

class FrozenScriptClassTest : public FrozenNamesAndSharingTest {
 protected:
  FrozenScriptClassTest() {
    world.classes.DefineClass(ClassNumber(600), {.precedence = {1}});  // the exceptions' class
    // The cluster's class-number list is a class-number list here, whose
    // search is a walk (the list's own search is not built).
    NativeCodeTable::RegisterSystemRoutine(SystemCode(3078), &FindClassNumberByWalk);
    if (Object_ClassFromNumber(kScriptClassNumberListClass).IsNil())
      world.classes.DefineClass(kScriptClassNumberListClass,
                                {.precedence = {696, 486, 42, 1},
                                 .operations = {NativeEntry(kFindClassNumberOperation.Value(), SystemCode(3078))}});
    world.SetFixedWords(kScriptClassNumberListClass, 0);
    world.SetFixedWords(kClassWithInstancesClass, kClassObjectFixedSize / 4);
    world.SetFixedWords(kScriptClassClass, kClassObjectFixedSize / 4);
    world.SetFixedWords(kAbbreviatedClassClass, 0);
    world.SetFixedWords(kUnlinkedClassWithMethodsClass, UnlinkedClassFields::withMethodsSize / 4);
    world.SetFixedWords(kFrozenScriptClass, 0);
    SetFormats(kFrozenRefusingClass, {0x01, 0x00});
    SetFormats(kFrozenValueClass, {0x01, 0x00});
  }
};

TEST_F(FrozenScriptClassTest, ScriptClassesAreInstalledAndTakenBackWhenALaterStepFails) {
  // Linking finds unlinked classes in the transient cluster, where lists
  // carrying classes are read.
  transientCluster = receiver;

  // The refusing element fails the read once the class is in: the class
  // table and the cluster's script classes are as before.
  EXPECT_EQ(Try([&] { Read(ScriptClassStream(kFrozenRefusingClass), receiverNear); }), iFlattenerDecodingError);
  EXPECT_TRUE(Object_ClassFromNumber(kFrozenScriptClass).IsNil());
  EXPECT_TRUE(ObjectCluster_UnlinkedClassInClusterByNumber(receiver, kFrozenScriptClass).IsNil());

  RAMReference list = Read(ScriptClassStream(kFrozenValueClass), receiverNear);
  ASSERT_FALSE(Element(list, 0).IsNil());
  EXPECT_FALSE(Object_ClassFromNumber(kFrozenScriptClass).IsNil());
  RAMReference unlinked = ObjectCluster_UnlinkedClassInClusterByNumber(receiver, kFrozenScriptClass);
  ASSERT_FALSE(unlinked.IsNil());
  EXPECT_EQ(Object_ClassNumberOfObject(unlinked), kUnlinkedClassWithMethodsClass);
  EXPECT_EQ(Object_Cluster(unlinked), receiver);
}

Bytes FixtureBytes(const std::string& name) {
  std::ifstream file(std::string(TAVEL_FIXTURES_DIR) + "/frozen/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The fuzzer's seeds with names and shared objects are these streams.
TEST_F(FrozenNamesAndSharingTest, TheNamedAndSharedSeedStreamsRead) {
  Bytes named = FixtureBytes("named-objects.frozen");
  EXPECT_EQ(named, ObjectList({{kFrozenPlainClass, {1, 2}, objectIsModifiable, u"Ada", true}, {kFrozenPlainClass, {3, 4}}}));
  EXPECT_EQ(FrozenClusterTables::NameOf(Element(Read(named, receiverNear), 0)), "Ada");

  // Two equal values sent shared: the second takes the first.
  Bytes shared = FixtureBytes("shared-objects.frozen");
  EXPECT_EQ(shared, ObjectList({{kFrozenValueClass, {5, 6}, objectIsShared},
                                {kFrozenValueClass, {5, 6}, objectIsShared},
                                {kFrozenPairClass, {Sender(0), 1, Sender(1)}},
                                {kFrozenPairClass, {Sender(1), 2, Sender(0)}}}));
  RAMReference list = Read(shared, receiverNear);
  RAMReference value = Element(list, 0);
  EXPECT_EQ(Element(list, 1), value);
  EXPECT_EQ(WordOf(Element(list, 2), 2), value.Value());
  EXPECT_EQ(WordOf(Element(list, 3), 0), value.Value());
  EXPECT_EQ(Count(value), 2u);

  // Write-protected objects sent shared, one of them inside a pair.
  Bytes protectedShared = FixtureBytes("write-protected-shared.frozen");
  EXPECT_EQ(protectedShared, ObjectList({{kFrozenValueClass, {5, 6}, objectIsShared, u"", false, true},
                                         {kFrozenValueClass, {0x5600, 6}, objectIsShared},
                                         {kFrozenPairClass, {Sender(0), 1, Sender(1)}},
                                         {kFrozenPairClass, {Sender(1), 2, Sender(0)}}}));
  list = Read(protectedShared, receiverNear);
  EXPECT_EQ(Object_SharedState(Element(list, 0)), objectIsShared);
  EXPECT_EQ(WordOf(Element(list, 2), 0), Element(list, 0).Value());
}

// Names and sharing leave with the objects: written from an object cluster
// that keeps them, read into another one.
TEST_F(FrozenNamesAndSharingTest, WrittenNamesAndSharingReadBackAndARenameDuringTheWriteFailsIt) {
  UseWriter();
  RAMReference sender = tables.NewObjectCluster();
  RAMReference named = world.AddObject(sender, 8, kFrozenPlainClass);
  RAMReference shared = world.AddObject(sender, 8, kFrozenValueClass);
  RAMReference plain = world.AddObject(sender, 8, kFrozenPlainClass);
  for (RAMReference o : {named, shared, plain}) {
    Board::Store32(Locator::Of(o).BlockPointer(), 5);
    Board::Store32(Locator::Of(o).BlockPointer() + 4, o.Value() & 0xFFFF);
    CommonHeader::OfData(Locator::Of(o).BlockPointer()).SetIncomplete(false);
  }
  ASSERT_TRUE(NameFrozenObject(named, u"Ada"));
  ConvertToShared(shared);
  RAMReference list = ObjectList_NewNonOwningList();
  for (RAMReference o : {named, shared, plain}) ObjectMethod(list.Value(), kAddLastOperation, Arguments(o.Value()));
  BytesOutput output(streamError);
  Flattener_WriteFrozenObjectList(output, list, nilObject);
  // The name follows the named object's length word as counted Unicode.
  FrozenBytesWriter name;
  name.Word(0x81000000 | kFrozenPlainClass.Value()).Word(8).CountedUnicode(u"Ada").Words({5, named.Value() & 0xFFFF});
  EXPECT_NE(HexWords(output.Result()).find(HexWords(name.Result())), std::string::npos);
  // The texts the name lookups answered (for the checksum and the stream)
  // were the write's own and went with their locators: writes of a named
  // object take no locator, used or left deleted.
  auto taken = [&] {
    LocatorStatisticParams p{};
    DirectoryOf(world.heap).LocatorStatistics(&p);
    return std::pair{p.numUsed, p.numDeleted};
  };
  const auto before = taken();
  const uint32_t texts = tables.TextsMade();
  for (int again = 0; again < 20; ++again) {
    BytesOutput more(streamError);
    Flattener_WriteFrozenObjectList(more, list, nilObject);
  }
  EXPECT_GT(tables.TextsMade(), texts);
  EXPECT_EQ(taken(), before);

  RAMReference read = Read(output.Result(), receiverNear);
  EXPECT_EQ(FrozenClusterTables::NameOf(Element(read, 0)), "Ada");
  EXPECT_EQ(CommonHeader::OfData(Locator::Of(Element(read, 1)).BlockPointer()).SharingState(), objectIsShared);
  EXPECT_EQ(FrozenClusterTables::NameOf(Element(read, 2)), "<nil>");
  EXPECT_EQ(WordOf(Element(read, 2), 1), plain.Value() & 0xFFFF);

  // Another name given between two writes changes what was checked.
  BytesOutput renaming(streamError);
  renaming.beforeWrite = [&](uint32_t write) {
    if (write == 6) NameFrozenObject(named, u"Bea");
  };
  EXPECT_EQ(Try([&] { Flattener_WriteFrozenObjectList(renaming, list, nilObject); }), iModifiedWhileEncodingError);
}

// Two objects of one script class, written from the cluster that defines
// the class: the class goes out once, at the head of the classes heap, as a
// component the stream defines; read into another cluster it is installed
// there under a number of its own, and both objects are its instances.
TEST_F(FrozenScriptClassTest, AScriptClassGoesOutOnceWithItsInstancesAndIsInstalledWhereTheyAreRead) {
  UseWriter();
  RAMReference sender = tables.NewObjectCluster();
  transientCluster = sender;  // where linking looks for unlinked classes
  // The unlinked script class: no superclasses (this world has no unlinked
  // Object to link to), no fields, no methods; a word of its own marks it.
  world.SetFixedWords(kUnlinkedScriptClassClass, UnlinkedClassFields::withInstancesSize / 4);
  const std::vector<uint32_t> classWords = {0, 0, 0, 0x5C1A55};
  RAMReference unlinked = world.AddObject(sender, 16, kUnlinkedScriptClassClass);
  for (uint32_t i = 0; i < classWords.size(); ++i)
    Board::Store32(Locator::Of(unlinked).BlockPointer() + 4 * i, classWords[i]);
  CommonHeader::OfData(Locator::Of(unlinked).BlockPointer()).SetIncomplete(false);
  ObjectCluster_AddUnlinkedClass(sender, kFrozenScriptClass, unlinked);
  RAMReference first = world.AddObject(sender, 4, kFrozenScriptClass);
  RAMReference second = world.AddObject(sender, 4, kFrozenScriptClass);
  Board::Store32(Locator::Of(first).BlockPointer(), 11);
  Board::Store32(Locator::Of(second).BlockPointer(), 22);
  for (RAMReference o : {first, second}) CommonHeader::OfData(Locator::Of(o).BlockPointer()).SetIncomplete(false);
  ASSERT_EQ(Object_UnlinkedScriptClassOf(first), unlinked);
  RAMReference list = ObjectList_NewNonOwningList();
  for (RAMReference o : {first, second}) ObjectMethod(list.Value(), kAddLastOperation, Arguments(o.Value()));
  HeapState before = State();
  BytesOutput output(streamError);
  Flattener_WriteFrozenObjectList(output, list, nilObject);
  // The two lists of the classes heap were the write's own.
  EXPECT_EQ(State(), before);

  const Bytes bytes = output.Result();
  ASSERT_GE(bytes.size(), 36u);
  auto wordAt = [&](size_t i) {
    return uint32_t(bytes[i]) << 24 | uint32_t(bytes[i + 1]) << 16 | uint32_t(bytes[i + 2]) << 8 | bytes[i + 3];
  };
  // The classes heap's addressing table names the two lists first, then the
  // class: the lists' references are the write's, so they are read back.
  const size_t classesTable = 12 + 20 + 8 + 16;
  ASSERT_EQ(wordAt(classesTable), 0x54000000u);
  const uint32_t numbers = wordAt(classesTable + 4), classes = wordAt(classesTable + 8);
  auto listHeader = [](ClassNumber k) {
    return FrozenObjectHeader::Make({.extraIsList = true, .classNumber = k.Value()}).Word();
  };
  // Up to the classes heap's objects, word for word.
  FrozenBytesWriter head;
  head.ObjectListHeader();
  head.Words({0x30000000, dkClass, kFrozenScriptClass.Value(), 1, 0});  // the stream defines the class
  head.Words({0x20000000, 0});                                          // nothing imported
  head.Words({0x10000000, kFrozenScriptClass.Value(), 0, 0});           // its abbreviation: no fixed words
  head.Words({0x54000000, numbers, classes, unlinked.Value(), 0});
  head.Word(0x60000000);
  const Bytes expectedHead = head.Result();
  ASSERT_EQ(HexWords(Bytes(bytes.begin(), bytes.begin() + long(expectedHead.size()))), HexWords(expectedHead));
  // The two lists, each holding one element (the lists may keep room for
  // more): the class number, then the unlinked class.
  size_t at = expectedHead.size();
  struct ListCase {
    ClassNumber listClass;
    uint32_t elementFormat;
    uint32_t element;
  };
  for (const ListCase& c : {ListCase{kScriptClassNumberListClass, kClassNumberWordFormat, kFrozenScriptClass.Value()},
                            ListCase{kObjectListClass, strongObjectWord, unlinked.Value()}}) {
    SCOPED_TRACE(c.listClass.Value());
    ASSERT_EQ(wordAt(at), listHeader(c.listClass));
    const uint32_t size = wordAt(at + 4);
    ASSERT_GE(size, 8u);
    EXPECT_EQ(wordAt(at + 8), 1 | c.elementFormat << 24);  // one element
    EXPECT_EQ(wordAt(at + 12), c.element);
    at += 8 + (size + 3) / 4 * 4;
  }
  // The class itself, then the output heap with both instances.
  FrozenBytesWriter tail;
  tail.Word(FrozenObjectHeader::Make({.classNumber = kUnlinkedScriptClassClass.Value()}).Word()).Word(16);
  for (uint32_t word : classWords) tail.Word(word);
  tail.Word(0);
  tail.Words({0x56000000, first.Value(), second.Value(), 0});
  tail.Word(0x60000000);
  for (uint32_t value : {11u, 22u})
    tail.Word(FrozenObjectHeader::Make({.classNumber = kFrozenScriptClass.Value()}).Word()).Words({4, value});
  tail.Words({0, 0});
  EXPECT_EQ(HexWords(Bytes(bytes.begin() + long(at), bytes.end())), HexWords(tail.Result()));

  transientCluster = receiver;
  RAMReference read = Read(bytes, receiverNear);
  RAMReference a = Element(read, 0), b = Element(read, 1);
  ASSERT_FALSE(a.IsNil());
  ASSERT_FALSE(b.IsNil());
  const ClassNumber installed = Object_ClassNumberOfObject(a);
  EXPECT_NE(installed, kFrozenScriptClass);
  EXPECT_EQ(Object_ClassNumberOfObject(b), installed);
  EXPECT_FALSE(ObjectCluster_UnlinkedClassInClusterByNumber(receiver, installed).IsNil());
  EXPECT_EQ(WordOf(a, 0), 11u);
  EXPECT_EQ(WordOf(b, 0), 22u);
}

}  // namespace
