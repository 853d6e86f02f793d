/*
 * Checks that object graphs survive the trip between the heap and the frozen stream format, and
 * that a failed read gives back what it took. Input is spelled out as hex bytes or built by a
 * writer, then read by direct calls on a BytesInput or by class dispatch on a memory stream.
 * Results are inspected through dispatched list operations and through the raw words of the new
 * objects. Several tests take a State() snapshot before the call and compare it afterwards, so
 * helper objects must be made before the snapshot or be counted in the comparison. The last tests
 * repeat reads under forced compaction and in a nearly full heap.
 */
#include "Underpinnings/FrozenObjects/Flattener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "FrozenBytes.h"
#include "FrozenClusterTables.h"
#include "FrozenWorldTest.h"
#include "Communications/Streams/MemoryStream.h"
#include "Communications/Streams/StreamRoutines.h"
#include "Underpinnings/FrozenObjects/FrozenObjectReader.h"
#include "Underpinnings/FrozenObjects/FrozenObjectWriter.h"
#include "Underpinnings/FrozenObjects/ObjectRangeList.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

namespace F = flattener_fields;

// Two pairs in one list heap, the first referring to the second; written
// out word by word (header kind 2 in bits 30-31, class 1390 = 0x56E).
constexpr const char* kTwoPairsBody =
    "00 00 00 98"              // version 152
    "20 00 00 00  00 00 00 00"  // an empty import table (tag 2)
    "56 00 00 00"              // addressing table (tag 5): output heap, list
    "00 00 10 04  00 00 10 0C  00 00 00 00"
    "60 00 00 00"              // heap (tag 6)
    "80 00 05 6E  00 00 00 0C  00 00 10 0C 00 00 00 01 00 00 00 00"
    "80 00 05 6E  00 00 00 0C  00 00 00 00 00 00 00 02 00 00 00 00"
    "00 00 00 00  00 00 00 00";

// Puts the eight header bytes in front of a body that starts at the version word. The form without
// header is given the body alone.
Bytes WithHeader(const char* body) { return HexBytes((std::string("00 53 41 4C 54 43 4F 4F ") + body).c_str()); }

class FlattenerTest : public FrozenWorldTest {
 protected:
  FlattenerTest() {
    UseSystemMemoryStreams();
  }
  // Copies the list into a vector through dispatched operations, whose positions count from 1. A
  // nil list gives an empty vector, so a failed read shows up as a wrong size and nothing is
  // dispatched on nil.
  static std::vector<RAMReference> Elements(RAMReference list) {
    std::vector<RAMReference> elements;
    if (list.IsNil()) return elements;
    uint32_t count = uint32_t(ObjectMethod(list.Value(), kCountOperation));
    for (uint32_t i = 1; i <= count; ++i)
      elements.push_back(RAMReference(uint32_t(ObjectMethod(list.Value(), kAtOperation, Arguments(i)))));
    return elements;
  }
  // Checks the graph rather than the bytes: word 0 of the first pair was sent as address 0x100C
  // and must now hold the reference of the second object in the list. The size assertion leaves
  // this helper but not the calling test, which runs on.
  void ExpectTwoPairs(RAMReference list) {
    std::vector<RAMReference> objects = Elements(list);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(Object_ClassNumberOfObject(objects[0]), kFrozenPairClass);
    EXPECT_EQ(WordOf(objects[0], 0), objects[1].Value());
    EXPECT_EQ(WordOf(objects[1], 1), 2u);
  }
};

TEST_F(FlattenerTest, AFlattenerMakesItsHeapTableInInitAndFinalizeDestroysIt) {
  // The flagged list's size has to be known before the write cases below make one as their heap
  // table.
  world.SetFixedWords(kObjectRangeListWithFlagsClass, object_range_list_fields::kFlaggedFixedWords);
  HeapState before = State();
  struct Case {
    NewFlattenerParameters parameters;
    ClassNumber tableClass;  // a write keeps a flag per range
  };
  // The second value is the decoding flag: 1 expects the plain range list and 0 the flagged one,
  // whatever isPackage is.
  for (const Case& c : {Case{{0, 1}, kObjectRangeListClass}, Case{{1, 1}, kObjectRangeListClass},
                        Case{{1, 0}, kObjectRangeListWithFlagsClass}, Case{{0, 0}, kObjectRangeListWithFlagsClass}}) {
    // Numbers the cases by their two flags: {1, 0} is traced as 2 and {0, 1} as 1.
    SCOPED_TRACE(c.parameters.isPackage * 2 + c.parameters.decoding);
    RAMReference flattener = Flattener_New(c.parameters);
    EXPECT_EQ(Object_ClassNumberOfObject(flattener), kFlattenerClass);
    EXPECT_EQ(ReadWordField(flattener, F::kIsPackage), c.parameters.isPackage);
    RAMReference table = ReadReferenceField(flattener, F::kHeapTable);
    ASSERT_FALSE(table.IsNil());
    EXPECT_EQ(Object_ClassNumberOfObject(table), c.tableClass);
    EXPECT_EQ(ObjectRangeList_Count(table), 0u);
    // The first unresolved out reference starts at 1 when decoding and at 0 when writing, the same
    // number as the flag.
    EXPECT_EQ(ReadWordField(flattener, F::kFirstUnresolvedOutReference), c.parameters.decoding);
    // Finalize gives up the table and clears the field, while the flattener itself stays readable
    // for the check that follows. It is destroyed afterwards, and the heap can match the snapshot
    // only once both steps are done.
    ObjectMethod(flattener.Value(), kFinalizeOperation);
    EXPECT_TRUE(ReadReferenceField(flattener, F::kHeapTable).IsNil());
    Flattener_Destroy(flattener);
    // The flattener, its table and the table's lists are all given back.
    EXPECT_EQ(State(), before);
  }
}

// Written through the class operation into a memory stream of the system,
// read back through the class operation from the same stream.
TEST_F(FlattenerTest, TheWriteFormsAreReachedByDispatchOnTheClassAndReadBack) {
  UseWriter();
  InstallFrozenObjectWriterRoutines();
  RAMReference second = world.AddObject(cluster, 12, kFrozenPairClass);
  RAMReference first = world.AddObject(cluster, 12, kFrozenPairClass);
  // Writes all three words of both objects: the first becomes {second, 0, 0} and the second {0, 2,
  // 0}, the same graph as in kTwoPairsBody.
  for (uint32_t word : {0u, 1u, 2u}) {
    Board::Store32(Locator::Of(first).BlockPointer() + 4 * word, word == 0 ? second.Value() : 0);
    Board::Store32(Locator::Of(second).BlockPointer() + 4 * word, word == 1 ? 2 : 0);
  }
  RAMReference list = ObjectList_NewNonOwningList();
  // The order of adding matters, because ExpectTwoPairs takes element 1 to be the pair that refers
  // to the other.
  for (RAMReference o : {first, second}) ObjectMethod(list.Value(), kAddLastOperation, Arguments(o.Value()));
  RAMReference stream = MemoryStreamOf({});
  ClassMethod(kFlattenerClass, kWriteFrozenObjectListClassOperation, Arguments(stream.Value(), list.Value(), 0));
  // Eight header bytes and the 20 words of kTwoPairsBody: 8 + 20 * 4 = 88.
  EXPECT_EQ(ObjectMethod(stream.Value(), kStreamLengthOperation), 88u);  // as the two pairs are laid out
  // Write and read share one stream object, so it is opened for the read once the write is done.
  ObjectMethod(stream.Value(), kStreamOpenOperation, Arguments(0, 0));
  RAMReference read(uint32_t(ClassMethod(kFlattenerClass, kReadFrozenObjectListClassOperation,
                                         Arguments(stream.Value(), near.Value(), 0, 0))));
  ExpectTwoPairs(read);
  // The single-object form takes no parameters from outside.
  EXPECT_EQ(Try([&] {
              // The address of a local serves as a non-null parameters argument. The call must be
              // refused for that argument alone; Try hands back the exception that was raised.
              ClassMethod(kFlattenerClass, kWriteFrozenObjectClassOperation,
                          Arguments(stream.Value(), first.Value(), reinterpret_cast<uintptr_t>(&list)));
            }),
            iCannotUseParameters);
}

TEST_F(FlattenerTest, TheReadFormsAreReachedByDispatchOnTheClass) {
  // Starts false, so that true afterwards proves the read stored its answer through the pointer.
  bool allResolved = false;
  RAMReference list(uint32_t(ClassMethod(
      kFlattenerClass, kReadFrozenObjectListClassOperation,
      Arguments(MemoryStreamOf(WithHeader(kTwoPairsBody)).Value(), near.Value(), 0, reinterpret_cast<uintptr_t>(&allResolved)))));
  ExpectTwoPairs(list);
  EXPECT_TRUE(allResolved);

  RAMReference withoutHeader(uint32_t(ClassMethod(kFlattenerClass, kReadFrozenObjectListWithoutHeaderClassOperation,
                                                  Arguments(MemoryStreamOf(HexBytes(kTwoPairsBody)).Value(), near.Value(), 0, 0))));
  ExpectTwoPairs(withoutHeader);

  // Version 151 with the fail announcements: announced, answered nil.
  constexpr ClassNumber kAnnouncementTestClass{1608};
  // The class implements the announce operation with a native method whose calls the fixture
  // records, so the test can see which object was announced to.
  world.classes.DefineClass(kAnnouncementTestClass,
                            {.precedence = {1}, .operations = {NativeEntry(kAnnounceOperation.Value(), MethodCode<31>())}});
  RAMReference announcement = world.AddObject(cluster, 8, kAnnouncementTestClass);
  ClassWorldFixture::ClearCalls();
  // Taken after the announcement object is made but before the stream, which is built among the
  // call's arguments. That is why two more locators are expected afterwards.
  HeapState before = State();
  // Set to the opposite of the expected answer, so a read that left it alone would be noticed.
  allResolved = true;
  RAMReference answer(uint32_t(ClassMethod(
      kFlattenerClass, kReadFrozenObjectListWithFailAnnouncementsClassOperation,
      Arguments(MemoryStreamOf(HexBytes("00 53 41 4C 54 43 4F 4F 00 00 00 97 00 00 00 00")).Value(), near.Value(), 0,
                reinterpret_cast<uintptr_t>(&allResolved), announcement.Value(), 0, 0))));
  EXPECT_TRUE(answer.IsNil());
  EXPECT_FALSE(allResolved);
  ASSERT_EQ(ClassWorldFixture::Calls().size(), 1u);
  EXPECT_EQ(ClassWorldFixture::Calls()[0].receiver, announcement.Value());
  // The stream's buffer and the stream object stay; nothing of the read does.
  HeapState after = State();
  EXPECT_EQ(after.usedLocators, before.usedLocators + 2);

  // One object through the class operation, without parameters.
  RAMReference one(uint32_t(ClassMethod(
      kFlattenerClass, kReadFrozenObjectClassOperation,
      Arguments(MemoryStreamOf(HexBytes("80 00 05 6F 00 00 00 08 00 00 00 2A 00 00 00 07")).Value(), near.Value(), 0))));
  ASSERT_FALSE(one.IsNil());
  EXPECT_EQ(WordOf(one, 0), 42u);
  // The decoding's own parameters are not for outside callers.
  uint32_t parameters = 1;
  // The stream holds one zero word, which reads as nil when no parameters are given. The exception
  // can therefore come only from the non-null parameters pointer.
  EXPECT_EQ(Try([&] {
              ClassMethod(kFlattenerClass, kReadFrozenObjectClassOperation,
                          Arguments(MemoryStreamOf(HexBytes("00 00 00 00")).Value(), near.Value(),
                                    reinterpret_cast<uintptr_t>(&parameters)));
            }),
            iCannotUseParameters);
}

TEST_F(FlattenerTest, ReadFrozenObjectWithoutParametersReadsOneObjectAsSent) {
  // Class 1391 (0x56F) has two unstructured fixed words, 1390 (0x56E) a
  // strong reference, an integer and a weak reference.
  struct Case {
    const char* name;
    const char* bytes;
    ClassNumber classNumber;
    std::vector<uint32_t> words;
    // A length of 10 is padded to 12 bytes in the stream, but the read stops after the tenth and
    // leaves 2.
    uint32_t left;  // bytes the read leaves in the stream
    bool prohibitWrites;
    bool extraIsList;
  };
  const Case cases[] = {
      {"two words", "80 00 05 6F 00 00 00 08 00 00 00 2A 00 00 00 07", ClassNumber(1391), {42, 7}, 0, false, false},
      {"a reference stays as sent", "80 00 05 6E 00 00 00 0C 00 00 10 04 00 00 00 05 00 00 10 0C",
       ClassNumber(1390), {0x1004, 5, 0x100C}, 0, false, false},
      {"extra bytes, their padding left", "80 00 05 6F 00 00 00 0A 00 00 00 01 00 00 00 02 AB CD 00 00",
       ClassNumber(1391), {1, 2}, 2, false, false},
      {"prohibit-writes and extra-is-list", "88 80 05 6F 00 00 00 08 00 00 00 03 00 00 00 04", ClassNumber(1391),
       {3, 4}, 0, true, true},
      {"a name read past", "81 00 05 6F 00 00 00 08 00 01 00 41 00 00 00 09 00 00 00 0A", ClassNumber(1391),
       {9, 10}, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = HexBytes(c.bytes);
    BytesInput input(bytes, streamError);
    // The new object goes into the cluster of near. That cluster keeps no names, so in the last
    // case the name's four bytes are consumed and the data after them must still come out as 9 and
    // 10.
    RAMReference object = Flattener_ReadFrozenObject(input, near);
    ASSERT_FALSE(object.IsNil());
    EXPECT_EQ(Object_Cluster(object), cluster);
    EXPECT_EQ(Object_ClassNumberOfObject(object), c.classNumber);
    for (uint32_t i = 0; i < c.words.size(); ++i) EXPECT_EQ(WordOf(object, i), c.words[i]) << i;
    // The length is the big-endian word at bytes 4 to 7. Its low byte is enough while the cases
    // stay under 256 bytes; a longer case would need the whole word.
    uint32_t length = bytes[7];
    EXPECT_EQ(Object_ObjectSize(object), length);
    // Picks out the case with extra bytes: after two fixed words, AB and CD lie at offsets 8 and
    // 9, so offset 9 shows that the last odd byte arrived in its place.
    if (length == 10) {
      EXPECT_EQ(Board::Load8(Locator::Of(object).BlockPointer() + 9), 0xCD);
    }
    EXPECT_EQ(input.Remaining(), c.left);
    auto header = MovableBlock::FromData(Locator::Of(object).BlockPointer()).Header();
    EXPECT_EQ(header.ProhibitWrites(), c.prohibitWrites);
    EXPECT_EQ(header.ExtraIsListBlock(), c.extraIsList);
  }

  Bytes zero = HexBytes("00 00 00 00");
  BytesInput zeroInput(zero, streamError);
  HeapState before = State();
  // A zero word stands for nil and is an answer, not a failure, unlike the nonzero header of kind
  // 0 in the next test. Nothing may be allocated for it.
  EXPECT_TRUE(Flattener_ReadFrozenObject(zeroInput, near).IsNil());
  EXPECT_EQ(State(), before);
}

TEST_F(FlattenerTest, ReadFrozenObjectWithoutParametersFailsOnBadObjectsAndLeavesNothing) {
  struct Case {
    const char* name;
    const char* bytes;
    // Set where the bytes run out before the object is complete. The stream's own exception must
    // then come through instead of the decoding error, and no log line is checked.
    bool streamFails;
    std::string logged;
  };
  // The cases mark the limits. Class 1391 has 8 fixed bytes, so length 4 is too small. Length
  // 0x01000000 is refused by the format check, while 0x00FFFFFF, one less, passes it and fails
  // when the stream ends after 8 data bytes.
  const Case cases[] = {
      {"kind 0", "00 00 05 6F 00 00 00 08 00 00 00 01 00 00 00 02", false,
       "Flattener decoding abort: Unexpected frozen header kind 0."},
      {"a deleted object", "40 00 00 01", false, "Flattener decoding abort: Unexpected frozen header kind 1."},
      {"a class without an abbreviation", "80 00 07 00 00 00 00 08 00 00 00 01 00 00 00 02", false,
       "Flattener decoding abort: Found an object with original class 1792 which does not map to any class."},
      {"shorter than its class", "80 00 05 6F 00 00 00 04 00 00 00 01", false,
       "Flattener decoding abort: Found an object that is too small for its class (class 1391, length 4)."},
      {"longer than the format allows", "80 00 05 6F 01 00 00 00 00 00 00 01", false,
       "Flattener decoding abort: found an object that is too large (class 1391)."},
      {"cut in its data", "80 00 05 6F 00 00 00 10 00 00 00 01 00 00 00 02", true, ""},
      {"a lying length", "80 00 05 6F 00 FF FF FF 00 00 00 01 00 00 00 02", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearDebugLog();
    Bytes bytes = HexBytes(c.bytes);
    BytesInput input(bytes, streamError);
    HeapState before = State();
    EXPECT_EQ(Try([&] { Flattener_ReadFrozenObject(input, near); }), c.streamFails ? streamError : iFlattenerDecodingError);
    // The device build writes no debug log.
    if (!c.streamFails && kSimulatorBuild) ExpectAbortLogged(c.logged);
    // Holds for failures in the middle of the data as well: an object already allocated when the
    // stream runs out has to be given back.
    EXPECT_EQ(State(), before);
  }
}

TEST_F(FlattenerTest, ReadFrozenObjectWithoutParametersNamesTheObjectWhereItsClusterKeepsNames) {
  FrozenClusterTables tables{*this};
  RAMReference receiver = tables.NewObjectCluster();
  // The read finds the receiving cluster through this object, so it must live in the cluster that
  // keeps names.
  RAMReference receiverNear = world.AddObject(receiver, 8, kFrozenPlainClass);
  // Named (bit 24); the name "Ada" as a count and three characters.
  Bytes bytes = HexBytes("81 00 05 6F 00 00 00 08 00 03 00 41 00 64 00 61 00 00 00 09 00 00 00 0A");
  BytesInput input(bytes, streamError);
  RAMReference object = Flattener_ReadFrozenObject(input, receiverNear);
  ASSERT_FALSE(object.IsNil());
  EXPECT_EQ(Object_Cluster(object), receiver);
  EXPECT_EQ(FrozenClusterTables::NameOf(object), "Ada");
  // The second data word comes out right only if all eight name bytes, a two-byte count and three
  // two-byte characters, were consumed first.
  EXPECT_EQ(WordOf(object, 1), 10u);
}

TEST_F(FlattenerTest, AListAtTheLocatorOfADestroyedListTakesItsOwnStride) {
  // A read's tables go without Finalize and give their locators back; the
  // next list made may take one of them.
  world.SetFixedWords(kDataListClass, kDataListFixedSize / 4);
  // A stride of 12 is chosen to differ from an object list's own, so that a value left over from
  // the destroyed list would show.
  NewDataListParameters wide{.initialEntries = 0, .stride = 12};
  RAMReference data = Object_NewNear(kDataListClass, near, ArgumentWord(reinterpret_cast<uintptr_t>(&wide)));
  ASSERT_EQ(FixedListStride(data), 12u);
  // Frees the list without Finalize, so nothing tells the kernel that this locator's list has
  // gone. The list made next must not inherit the stride.
  DestroyFlattenerTransient(data);
  RAMReference list = Object_NewNear(kObjectListClass, near, 0);
  // Reuse of the locator is up to the allocator. Without it the test would prove nothing, so it is
  // skipped rather than passed.
  if (list != data) GTEST_SKIP() << "the new list took another locator";
  // It grows as a list made at a fresh locator does.
  RAMReference control = Object_NewNear(kObjectListClass, near, 0);
  // Both lists get nine equal entries, so any difference in extra size comes from the stride they
  // grew with. Entry 9 is then read back, because a wrong stride would also misplace the last
  // entry.
  for (RAMReference l : {list, control})
    for (int i = 0; i < 9; ++i) ObjectMethod(l.Value(), kAddLastOperation, Arguments(near.Value()));
  EXPECT_EQ(Object_ExtraSize(list), Object_ExtraSize(control));
  EXPECT_EQ(ObjectMethod(list.Value(), kAtOperation, Arguments(9)), near.Value());
}

// Compacts the heap fully before every word it gives: whatever the reader
// made so far moves (the first time into room that fillers left).
class CompactingInput : public BytesInput {
 public:
  CompactingInput(const Bytes& bytes, RAMReference streamError, RAMHeap heap, std::vector<RAMReference> fillers)
      : BytesInput(bytes, streamError), heap_(heap), fillers_(std::move(fillers)) {}
  // The first call destroys the fillers and empties the vector, opening a gap below later objects;
  // further calls just compact. Compacting before the word is returned means a raw block address
  // the reader kept across this call may be stale afterwards, while a reference stays good.
  uint32_t ReadWord() override {
    for (RAMReference filler : fillers_) DestroyClusterObject(filler);
    fillers_.clear();
    heap_.FullCompactAndFreeBlockLookup(0x1000000);
    ++compactions;
    return BytesInput::ReadWord();
  }
  uint32_t compactions = 0;

 private:
  RAMHeap heap_;
  std::vector<RAMReference> fillers_;
};

TEST_F(FlattenerTest, TheHeapTableHoldsAcrossCompactionsInTheMiddleOfARead) {
  std::vector<RAMReference> fillers;
  // Four blocks of 512 bytes leave about 2 KB of room for the compaction to close.
  for (int i = 0; i < 4; ++i) fillers.push_back(world.AddObject(cluster, 512, kFrozenPlainClass));
  // Made after the fillers: it moves down when they go.
  RAMReference witness = world.AddObject(cluster, 8, kFrozenPlainClass);
  Address before = Locator::Of(witness).BlockPointer();
  Bytes bytes = WithHeader(kTwoPairsBody);
  // The input holds its own copy of the references and destroys the fillers at the first word
  // read, so this vector must not be used after the read begins.
  CompactingInput input(bytes, streamError, world.heap, fillers);
  ExpectTwoPairs(Flattener_ReadFrozenObjectList(input, near, {}));
  // Proves that blocks really moved. Without this check the read could pass in a heap where
  // compaction had nothing to do.
  EXPECT_NE(Locator::Of(witness).BlockPointer(), before);
  // The stream is 22 words long, so more than 10 compactions means they went on into the middle of
  // the read.
  EXPECT_GT(input.compactions, 10u);
}

class FlattenerMemoryTest : public FlattenerTest {
 protected:
  // Fills the heap until less than `left` bytes are free.
  std::vector<RAMReference> FillHeap(uint32_t left) {
    // Adds blocks of falling size while more than left + size bytes are free. With left = 8192 the
    // rounds end at or below 24576, 9216 and 8256 free bytes.
    std::vector<RAMReference> fillers;
    for (uint32_t size : {16384u, 1024u, 64u})
      while (world.heap.FreeSpace() > left + size) {
        RAMReference filler = world.AddObject(cluster, size, kFrozenPlainClass);
        // Leaves the loop for this size alone; the next smaller size is still tried.
        if (filler.IsNil()) break;
        fillers.push_back(filler);
      }
    return fillers;
  }
};

TEST_F(FlattenerMemoryTest, AHeapThatCannotHoldTheObjectsAnnouncesTheOtherFailure) {
  // One 160,000-byte object, all of it sent: more than the heap has left,
  // its emergency reserve included.
  FrozenBytesWriter w;
  w.ObjectListHeader().Attribute(kImportTableAttribute).Word(0);
  // A list with one address, 0x1004, closed by a zero.
  w.Attribute(kObjectAddressingTableAttribute, kOutputFrozenHeap << 1 | kAddressingListKind).Words({0x1004, 0});
  w.Attribute(kHeapAttribute).Word(FrozenObjectHeader::Make({.classNumber = kFrozenPlainClass.Value()}).Word());
  w.Word(160000);
  // 40,000 words of 4 bytes make up the 160,000 announced above. Each word holds its own index, so
  // the last can be checked at the end.
  for (uint32_t i = 0; i < 40000; ++i) w.Word(i);
  w.Word(0).Word(0);
  Bytes bytes = w.Result();

  constexpr ClassNumber kAnnouncementTestClass{1609};
  world.classes.DefineClass(kAnnouncementTestClass,
                            {.precedence = {1}, .operations = {NativeEntry(kAnnounceOperation.Value(), MethodCode<31>())}});
  RAMReference decodingAnnouncement = world.AddObject(cluster, 8, kAnnouncementTestClass);
  RAMReference otherAnnouncement = world.AddObject(cluster, 8, kAnnouncementTestClass);
  // The announcement objects are made first, since the heap has little room afterwards.
  std::vector<RAMReference> fillers = FillHeap(8192);
  ASSERT_LT(world.heap.FreeSpace(), 16384u);

  struct Case {
    const char* name;
    bool giveOtherAnnouncement;
    bool raiseAgain;
    bool raises;
  };
  // The third case raises although raiseAgain is false: a failure with no announcement to go to is
  // not swallowed.
  const Case cases[] = {
      {"announced, answered nil", true, false, false},
      {"announced and raised again", true, true, true},
      {"no announcement: raised", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClassWorldFixture::ClearCalls();
    BytesInput input(bytes, streamError);
    HeapState before = State();
    bool allResolved = true;
    // Starts as a non-nil reference, so that nil afterwards proves the call returned and answered
    // nil.
    RAMReference answer = near;
    RAMReference raised = Try([&] {
      answer = Flattener_ReadFrozenObjectListWithFailAnnouncements(
          input, near, {}, &allResolved,
          {.decodingError = decodingAnnouncement,
           .otherFailure = c.giveOtherAnnouncement ? otherAnnouncement : nilObject,
           .raiseAgain = c.raiseAgain});
    });
    if (c.raises) {
      ASSERT_FALSE(raised.IsNil());
      // The exception is judged by its class, since the test has no particular object to compare
      // it with.
      EXPECT_TRUE(Object_Implements(raised, kOutOfMemoryExceptionClass));
    } else {
      EXPECT_TRUE(raised.IsNil());
      EXPECT_TRUE(answer.IsNil());
      EXPECT_FALSE(allResolved);
    }
    const auto& calls = ClassWorldFixture::Calls();
    // The decoding announcement is given in all three cases and must stay silent: running out of
    // memory is not a decoding error. Without the other announcement no call is expected at all.
    ASSERT_EQ(calls.size(), c.giveOtherAnnouncement ? 1u : 0u);
    if (c.giveOtherAnnouncement) {
      EXPECT_EQ(calls[0].receiver, otherAnnouncement.Value());
    }
    // The heap gives its emergency reserve up when an allocation fails, so
    // it may have more room than before; the stream's locators are back.
    HeapState after = State();
    EXPECT_EQ(after.usedLocators, before.usedLocators);
    EXPECT_EQ(after.pages, before.pages);
    EXPECT_GE(after.freeSpace, before.freeSpace);
  }

  // With room again, the same stream reads.
  for (RAMReference filler : fillers) DestroyClusterObject(filler);
  // A new input over the same bytes, because those used in the failed reads have already been read
  // from.
  BytesInput input(bytes, streamError);
  std::vector<RAMReference> objects = Elements(Flattener_ReadFrozenObjectList(input, near, {}));
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(Object_ObjectSize(objects[0]), 160000u);
  // The last of the 40,000 words, at index 39999, shows that the data arrived to its very end.
  EXPECT_EQ(WordOf(objects[0], 39999), 39999u);
}

}  // namespace
