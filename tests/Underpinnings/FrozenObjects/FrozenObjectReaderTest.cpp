/*
 * Checks that a serialized object list is rebuilt in the near cluster with its references mapped,
 * and that a broken or truncated one raises an exception and leaves the heap as it was. The byte
 * builders write a header, an addressing table that announces sender references, and one or more
 * heaps carrying the objects in the announced order. The fixture wraps those bytes in an input,
 * runs the reader, and turns the answered list into a vector whose words can be compared with the
 * sender's. Failure tests take a snapshot of the heap before the read and compare it afterwards,
 * so anything allocated on purpose must exist before the snapshot. Later tests repeat the work
 * with stored fixture files, with the system's memory stream, and with the form of the reader that
 * announces failures.
 */
#include "Underpinnings/FrozenObjects/FrozenObjectReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "FrozenBytes.h"
#include "FrozenWorldTest.h"
#include "Communications/Streams/MemoryStream.h"
#include "Communications/Streams/StreamRoutines.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/MemoryManager/LocatorPage.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"

namespace {

// Sender references of the fixtures (any locator-like values will do).
constexpr uint32_t kFirst = 0x1004, kSecond = 0x100C, kThird = 0x1014;
// These stand for objects outside the stream. They are matched by position with the caller's out
// list, so they must not coincide with the references announced for carried objects.
constexpr uint32_t kOutA = 0x5004, kOutB = 0x500C;

// Addressing-table flags: structure in bit 0, heap kind in bits 1-2.
constexpr uint32_t kOutputList = kOutputFrozenHeap << 1 | kAddressingListKind;
constexpr uint32_t kOutputRange = kOutputFrozenHeap << 1 | kAddressingRangeKind;

// Fields left out of the initializer keep their defaults, so the header is that of an unnamed
// object. The tests that need a name or a bad kind build their header word themselves.
uint32_t ObjectHeader(ClassNumber classNumber, uint32_t kind = kFrozenFastDispatchedRAMKind) {
  return FrozenObjectHeader::Make({.kind = kind, .classNumber = classNumber.Value()}).Word();
}

// A pair object: strong reference, integer, weak reference.
FrozenBytesWriter& Pair(FrozenBytesWriter& w, uint32_t strong, uint32_t integer, uint32_t weak) {
  // The 12 is the byte length of the three data words and leaves out the header and the length
  // word, so one pair takes 20 bytes in the stream. Answering the writer lets calls nest, with the
  // innermost pair written first.
  return w.Word(ObjectHeader(kFrozenPairClass)).Word(12).Words({strong, integer, weak});
}

// Three pairs announced as one list; the first refers to the second and
// third, the third to the first.
Bytes ThreeObjectList() {
  FrozenBytesWriter w;
  // The import table is present but empty: its single zero ends it at once.
  w.ObjectListHeader().Attribute(kImportTableAttribute).Word(0);
  // The zero ends the list of references, so zero cannot itself be announced. The order matters,
  // because the nth object in the heap takes the nth reference here.
  w.Attribute(kObjectAddressingTableAttribute, kOutputList).Words({kFirst, kSecond, kThird, 0});
  w.Attribute(kHeapAttribute);
  // Both references point at objects that come later in the heap, so the reader has to map
  // references it has not yet reached. The third pair covers the backward direction.
  Pair(w, kSecond, 1, kThird);
  Pair(w, 0, 2, 0);
  Pair(w, kFirst, 3, 0);
  // The first zero stands where the next object would begin and ends the heap; the second ends the
  // attributes and with them the list. Leaving out either makes the stream incomplete.
  w.Word(0).Word(0);
  return w.Result();
}

// Serves operations without arguments. The result is cut to 32 bits, which is enough for the
// counts read here.
uint32_t Send(RAMReference object, OperationNumber operation) {
  return uint32_t(ObjectMethod(object.Value(), operation));
}
RAMReference At(RAMReference list, uint32_t index) {
  // List positions count from 1.
  return RAMReference(uint32_t(ObjectMethod(list.Value(), kAtOperation, Arguments(index + 1))));
}

// Every read goes through an input that raises the fixture's streamError when the bytes run out,
// which lets a test tell a short stream from one whose content is refused.
class FrozenObjectReaderTest : public FrozenWorldTest {
 protected:
  // The bytes need to live only for the call, since the input is a local that is gone when the
  // list is answered. A test that leaves allResolved null does not ask whether every reference
  // found its object.
  RAMReference Read(const Bytes& bytes, const FrozenObjectListRead& read = {}, bool* allResolved = nullptr) {
    BytesInput input(bytes, streamError);
    return Flattener_ReadFrozenObjectList(input, near, read, allResolved);
  }
  // Reads expecting a failure; answers the exception.
  RAMReference ReadFailing(const Bytes& bytes, uint32_t pendingLimit = 0xFFFFFFFF) {
    // The limit caps how many bytes the input reports as available at a time; the default amounts
    // to no cap.
    BytesInput input(bytes, streamError, pendingLimit);
    // Try answers what was raised, or nilObject if nothing was, so a read that wrongly succeeds
    // shows up as a mismatch in the caller's comparison.
    return Try([&] { Flattener_ReadFrozenObjectList(input, near, {}); });
  }
  // Keeps the list's order and keeps nil elements, so index i is always the object announced at
  // position i, even where nothing could be built for it.
  std::vector<RAMReference> Elements(RAMReference list) {
    std::vector<RAMReference> elements;
    for (uint32_t i = 0; i < Send(list, kCountOperation); ++i) elements.push_back(At(list, i));
    return elements;
  }
};

TEST_F(FrozenObjectReaderTest, ObjectsArriveInTheNearClusterWithTheirReferencesMapped) {
  // Starts with the opposite of the expected value, so the check passes only if the reader really
  // sets it. The tests that expect false start from true for the same reason.
  bool allResolved = false;
  RAMReference list = Read(ThreeObjectList(), {}, &allResolved);
  EXPECT_TRUE(allResolved);
  std::vector<RAMReference> objects = Elements(list);
  ASSERT_EQ(objects.size(), 3u);
  for (RAMReference o : objects) {
    ASSERT_EQ(Locator::Of(o).Kind(), Locator::kFastDispatchedRAM);
    EXPECT_EQ(Object_Cluster(o), cluster);
    EXPECT_EQ(Object_ClassNumberOfObject(o), kFrozenPairClass);
  }
  // WordOf counts words of the object's data: 0 is the strong reference, 1 the integer, 2 the weak
  // reference. The values must be the receiver's new locators and not the sender's 0x1004 and its
  // neighbours.
  EXPECT_EQ(WordOf(objects[0], 0), objects[1].Value());
  EXPECT_EQ(WordOf(objects[0], 1), 1u);
  EXPECT_EQ(WordOf(objects[0], 2), objects[2].Value());
  EXPECT_EQ(WordOf(objects[1], 1), 2u);
  EXPECT_EQ(WordOf(objects[2], 0), objects[0].Value());
}

TEST_F(FrozenObjectReaderTest, RangeAndListAddressingAndASplitHeapDecodeAlike) {
  FrozenBytesWriter ranged;
  // A range gives only the first reference and a count, and the rest follow in steps of 8: 0x1004,
  // 0x100C, 0x1014. The fixture constants must keep that spacing, or kSecond and kThird would name
  // nothing in this range.
  ranged.ObjectListHeader().Attribute(kObjectAddressingTableAttribute, kOutputRange).Words({kFirst, 3, 0});
  ranged.Attribute(kHeapAttribute);
  Pair(ranged, kSecond, 1, kThird);
  Pair(ranged, 0, 2, 0);
  Pair(ranged, kFirst, 3, 0);
  ranged.Word(0).Word(0);

  FrozenBytesWriter split;
  split.ObjectListHeader().Attribute(kObjectAddressingTableAttribute, kOutputList).Words({kFirst, kSecond, kThird, 0});
  split.Attribute(kHeapAttribute);
  Pair(split, kSecond, 1, kThird);
  // One zero ends the first heap only, and another heap attribute follows. Its objects carry on at
  // the second announced reference, and the pair already read refers to objects in this later
  // heap.
  split.Word(0).Attribute(kHeapAttribute);
  Pair(split, 0, 2, 0);
  Pair(split, kFirst, 3, 0);
  split.Word(0).Word(0);

  for (const Bytes& bytes : {ranged.Result(), split.Result()}) {
    std::vector<RAMReference> objects = Elements(Read(bytes));
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(WordOf(objects[0], 0), objects[1].Value());
    EXPECT_EQ(WordOf(objects[0], 2), objects[2].Value());
    EXPECT_EQ(WordOf(objects[2], 0), objects[0].Value());
    EXPECT_EQ(WordOf(objects[2], 1), 3u);
  }
}

TEST_F(FrozenObjectReaderTest, ALittleEndianHeapDecodesAsTheSameObjectsSentBigEndian) {
  // Class 1393: halfwords, two bytes and a halfword, a strong reference, a
  // doubleword; the pair class after it has an integer between references.
  constexpr ClassNumber kMixedClass{1393};
  // The class and its field formats must be known before the first read, because the reader needs
  // the width of each field to put its bytes in order.
  world.classes.DefineClass(kMixedClass, {.precedence = {1}});
  SetFormats(kMixedClass, {0x05, 0x13, 0xD5, 0x60});
  auto stream = [&](bool littleEndian) {
    // Only field contents are swapped. The addressing table, the object headers and the lengths
    // are written the same way in both streams, which is why Pair gets a swapped integer but needs
    // no other change.
    auto word = [&](uint32_t w) { return littleEndian ? __builtin_bswap32(w) : w; };
    FrozenBytesWriter w;
    w.ObjectListHeader().Attribute(kObjectAddressingTableAttribute, kOutputList).Words({kFirst, kSecond, 0});
    // The attribute's value tells the byte order of the heap's fields: 1 for little-endian, 0 for
    // big-endian.
    w.Attribute(kHeapAttribute, littleEndian ? 1 : 0);
    // The length of 20 is 4 bytes of halfwords, 4 for the two bytes and their halfword, 4 for the
    // reference and 8 for the doubleword.
    w.Words({ObjectHeader(kMixedClass), 20});
    // halfwords 0x1234 0x5678; bytes 0xAB 0xCD then halfword 0x9ABC;
    // reference to the second object; doubleword 0x0102030405060708.
    if (littleEndian)
      w.Raw({0x34, 0x12, 0x78, 0x56, 0xAB, 0xCD, 0xBC, 0x9A}).Word(word(kSecond)).Raw({8, 7, 6, 5, 4, 3, 2, 1});
    else
      w.Raw({0x12, 0x34, 0x56, 0x78, 0xAB, 0xCD, 0x9A, 0xBC}).Word(kSecond).Raw({1, 2, 3, 4, 5, 6, 7, 8});
    Pair(w, 0, word(42), 0);
    w.Words({0, 0});
    return w.Result();
  };
  std::vector<RAMReference> big = Elements(Read(stream(false)));
  std::vector<RAMReference> little = Elements(Read(stream(true)));
  ASSERT_EQ(big.size(), 2u);
  ASSERT_EQ(little.size(), 2u);
  // The second word shows why swapping whole words would be wrong: AB CD are single bytes and keep
  // their order, while BC 9A is a halfword and becomes 9ABC. The doubleword is reversed across all
  // 8 bytes, so its high half comes first.
  const std::vector<uint32_t> expected = {0x12345678, 0xABCD9ABC, big[1].Value(), 0x01020304, 0x05060708};
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(WordOf(big[0], i), expected[i]) << i;
    // Each read builds its own objects, so the reference at index 2 must lead to the second object
    // of the same list and not to the one from the other read.
    EXPECT_EQ(WordOf(little[0], i), i == 2 ? little[1].Value() : expected[i]) << i;
  }
  EXPECT_EQ(WordOf(little[1], 1), 42u);
}

TEST_F(FrozenObjectReaderTest, OutReferencesTakeTheCallersObjectsAndANilOneIsUnresolved) {
  RAMReference a = world.AddObject(cluster, 8, kFrozenPlainClass);
  RAMReference outList = ObjectList_NewNonOwningList();
  // Position decides the match: the first element answers for kOutA and the nil second one for
  // kOutB.
  ObjectMethod(outList.Value(), kAddLastOperation, Arguments(a.Value()));
  ObjectMethod(outList.Value(), kAddLastOperation, Arguments(nilObject.Value()));
  FrozenBytesWriter w;
  w.ObjectListHeader().Attribute(kOutAddressingTableAttribute).Words({kOutA, kOutB, 0});
  w.Attribute(kObjectAddressingTableAttribute, kOutputList).Words({kFirst, 0});
  w.Attribute(kHeapAttribute);
  Pair(w, kOutA, 9, kOutB);
  w.Word(0).Word(0);
  bool allResolved = true;
  std::vector<RAMReference> objects = Elements(Read(w.Result(), {.outList = outList}, &allResolved));
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(WordOf(objects[0], 0), a.Value());
  // The unresolved reference becomes zero in the object and the read still succeeds; only
  // allResolved reports the loss.
  EXPECT_EQ(WordOf(objects[0], 2), 0u);
  EXPECT_FALSE(allResolved);
}

TEST_F(FrozenObjectReaderTest, AnObjectOfAnUnresolvedClassIsSkippedAndReadsNil) {
  constexpr uint32_t kForeignClass = 0x777;
  FrozenBytesWriter w;
  w.ObjectListHeader().Attribute(kImportTableAttribute);
  // Importing the class is what makes this a skipped object and not an error. The same number,
  // 0x777 or 1911, without an import entry aborts the read in the failure cases below.
  w.Word(dkClass).StringPair("foreign", "").Words({kForeignClass, 0, 1}).Word(0);
  w.Attribute(kObjectAddressingTableAttribute, kOutputList).Words({kFirst, kSecond, 0});
  w.Attribute(kHeapAttribute);
  Pair(w, kSecond, 5, kSecond);
  // A named object of the foreign class, 6 bytes of data and padding.
  w.Word(FrozenObjectHeader::Make({.named = true, .classNumber = kForeignClass}).Word()).Word(6);
  // The length of 6 counts the data alone, not the name before it or the padding after it. The
  // reader has to step over all three to find the zero that ends the heap.
  w.CountedUnicode(u"n").Raw({1, 2, 3, 4, 5, 6}).Pad();
  w.Word(0).Word(0);
  bool allResolved = true;
  std::vector<RAMReference> objects = Elements(Read(w.Result(), {}, &allResolved));
  ASSERT_EQ(objects.size(), 2u);
  // The skipped object still takes its place in the list, so the positions of other objects do not
  // shift. Both references to it in the first pair read as zero.
  EXPECT_EQ(objects[1], nilObject);
  EXPECT_EQ(WordOf(objects[0], 0), 0u);
  EXPECT_EQ(WordOf(objects[0], 1), 5u);
  EXPECT_EQ(WordOf(objects[0], 2), 0u);
  EXPECT_FALSE(allResolved);
}

// The log text may be just the beginning of the message, as in the case of the repeated reference,
// where the text stops before a locator that depends on the run.
struct FailureCase {
  const char* name;
  Bytes bytes;
  bool decodingError;  // else the stream's error
  std::string logText;
};

// Adds the zero that ends the announced references, but leaves the heap's end to the callback.
// That lets a case carry too few or too many objects, or stop in the middle of one.
Bytes WithHeap(std::initializer_list<uint32_t> announced, const std::function<void(FrozenBytesWriter&)>& heap) {
  FrozenBytesWriter w;
  w.ObjectListHeader().Attribute(kObjectAddressingTableAttribute, kOutputList);
  for (uint32_t r : announced) w.Word(r);
  w.Word(0).Attribute(kHeapAttribute);
  heap(w);
  return w.Result();
}

TEST_F(FrozenObjectReaderTest, ABrokenStreamFailsAndLeavesTheHeapAsItWas) {
  const std::vector<FailureCase> cases = {
      {"three announced, two carried",
       WithHeap({kFirst, kSecond, kThird}, [](FrozenBytesWriter& w) { Pair(Pair(w, 0, 1, 0), 0, 2, 0).Words({0, 0}); }),
       true, "Flattener decoding abort: 3 objects were expected but 2 found."},
      {"two announced, three carried",
       WithHeap({kFirst, kSecond},
                [](FrozenBytesWriter& w) { Pair(Pair(Pair(w, 0, 1, 0), 0, 2, 0), 0, 3, 0).Words({0, 0}); }),
       true, "Flattener decoding abort: Got more than expected objects in the heap."},
      {"frozen kind 0", WithHeap({kFirst}, [](FrozenBytesWriter& w) { w.Words({0x0000056E, 12, 0, 0, 0, 0, 0}); }),
       true, "Flattener decoding abort: Unexpected frozen header kind 0."},
      {"unattached kind 2", WithHeap({kFirst}, [](FrozenBytesWriter& w) { w.Words({0x40000002, 0, 0}); }), true,
       "Flattener decoding abort: Locator with unexpected unattached kind 2."},
      {"a reference announced twice",
       WithHeap({kFirst, kFirst}, [](FrozenBytesWriter& w) { w.Words({0x40000001, 0x40000001, 0, 0}); }), true,
       "Flattener decoding abort: Found same reference 0x1004 -> 0x"},
      {"a class the receiver lacks",
       WithHeap({kFirst}, [](FrozenBytesWriter& w) { w.Words({0x80000777, 4, 0, 0, 0}); }), true,
       "Flattener decoding abort: Found an object with original class 1911 which does not map to any class. "},
      {"an object shorter than its class",
       WithHeap({kFirst}, [](FrozenBytesWriter& w) { w.Words({ObjectHeader(kFrozenPairClass), 8, 0, 0, 0, 0}); }),
       true, "Flattener decoding abort: Found an object that is too small for its class (class 1390, length 8)."},
      {"an object length of 0xFFFFFF in a short stream",
       WithHeap({kFirst}, [](FrozenBytesWriter& w) {
         // The length promises far more than the 120 bytes that follow, so the input runs out and
         // its own error must come through unchanged, not as a decoding error.
         w.Words({ObjectHeader(kFrozenPairClass), 0xFFFFFF});
         for (int i = 0; i < 30; ++i) w.Word(0x11111111);
       }),
       false, ""},
      {"a code attribute length of 0xFFFFFF in a short stream",
       [] {
         FrozenBytesWriter w;
         w.ObjectListHeader().Attribute(kCodeAttribute, kIx86, 0xFFFFFF).Word(0);
         for (int i = 0; i < 45; ++i) w.Word(0x22222222);
         return w.Result();
       }(),
       false, ""},
      {"the package heap in an object list",
       FrozenBytesWriter().ObjectListHeader().Attribute(kObjectAddressingTableAttribute, kPackageFrozenHeap << 1).Words({kFirst, 0, 0}).Result(),
       true, "Flattener decoding abort: Did not expect a cluster in non-package objects."},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken anew for each case, so a leak is reported under the case that caused it.
    HeapState before = State();
    // Without this, a message left by an earlier case could satisfy the check for this one.
    ClearDebugLog();
    EXPECT_EQ(ReadFailing(c.bytes), c.decodingError ? iFlattenerDecodingError : streamError);
    // The abort text is checked in simulator builds only; the exception and the state of the heap
    // are checked in every build.
    if constexpr (kSimulatorBuild) {
      ExpectAbortLogged(c.logText);
    }
    EXPECT_EQ(State(), before);
  }
}

TEST_F(FrozenObjectReaderTest, AStreamCutAtAnyWordFailsAndLeavesNothingBehind) {
  Bytes whole = ThreeObjectList();
  HeapState before = State();
  // Runs from an empty stream up to one that lacks its last word, and never tries the whole
  // stream, which would succeed. The final zero is therefore required even when all objects have
  // arrived.
  for (size_t cut = 0; cut + 4 <= whole.size(); cut += 4) {
    SCOPED_TRACE(cut);
    Bytes part(whole.begin(), whole.begin() + long(cut));
    RAMReference raised = ReadFailing(part);
    // Either error will do, since the place of the cut decides which one comes up.
    EXPECT_TRUE(raised == streamError || raised == iFlattenerDecodingError);
    // The snapshot is taken once for all cuts, so the first leak would spoil every later
    // comparison; the assertion stops the loop there.
    ASSERT_EQ(State(), before);
  }
}

TEST_F(FrozenObjectReaderTest, ALyingObjectLengthCostsNoMoreThanTheBytesSent) {
  // 300,000 bytes would fit the heap; the stream holds 200.
  FrozenBytesWriter w;
  w.ObjectListHeader().Attribute(kObjectAddressingTableAttribute, kOutputList).Words({kFirst, 0});
  w.Attribute(kHeapAttribute).Words({ObjectHeader(kFrozenPlainClass), 300000});
  while (w.Size() < 200) w.Word(0x33333333);
  // Free space after the failure cannot reveal a large block that was allocated and then released.
  // The input therefore samples the heap during the read, and its lowest mark is compared with
  // this value.
  uint32_t before = world.heap.FreeSpace();
  HeapSamplingInput input(w.Result(), streamError, world.heap);
  EXPECT_EQ(Try([&] { Flattener_ReadFrozenObjectList(input, near, {}); }), streamError);
  // The list, a locator page and a block no longer than the stream.
  EXPECT_LT(before - input.Lowest(), 200u + 2 * kLocatorPageSize + 256u);
  EXPECT_EQ(world.heap.FreeSpace(), before);
}

TEST_F(FrozenObjectReaderTest, ALongObjectArrivingInSmallPiecesGrowsAsItComes) {
  constexpr uint32_t kLength = 5000;
  FrozenBytesWriter w;
  w.ObjectListHeader().Attribute(kObjectAddressingTableAttribute, kOutputList).Words({kFirst, 0});
  w.Attribute(kHeapAttribute).Words({ObjectHeader(kFrozenPlainClass), kLength});
  // Each word holds its own index, 0 to 1249, so a piece that is lost, repeated or put in the
  // wrong place shows as a wrong value. At 100 bytes at a time, the 5000 bytes take at least 50
  // pieces.
  for (uint32_t i = 0; i < kLength / 4; ++i) w.Word(i);
  w.Words({0, 0});
  // The stream tells of at most 100 bytes at a time.
  BytesInput input(w.Result(), streamError, 100);
  RAMReference list = Flattener_ReadFrozenObjectList(input, near, {});
  RAMReference object = At(list, 0);
  EXPECT_EQ(Object_ObjectSize(object), kLength);
  // Looks at the start, a word well inside the object and the last word, which sits at the very
  // end of the grown block.
  for (uint32_t i : {0u, 1u, 600u, kLength / 4 - 1}) EXPECT_EQ(WordOf(object, i), i);
}

// Binary mode keeps the bytes untranslated. A file that cannot be opened gives empty bytes and no
// error here, so a wrong directory shows up as a failed comparison or read in the test.
Bytes FixtureBytes(const std::string& name) {
  std::ifstream file(std::string(TAVEL_FIXTURES_DIR) + "/frozen/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST_F(FrozenObjectReaderTest, TheFixtureStreamsRead) {
  EXPECT_EQ(Send(Read(FixtureBytes("empty-list.frozen")), kCountOperation), 0u);
  // Ties the stored file to the builder: a change to Pair or ThreeObjectList that alters the bytes
  // needs a matching change in the file.
  EXPECT_EQ(FixtureBytes("three-objects.frozen"), ThreeObjectList());
  EXPECT_EQ(Elements(Read(FixtureBytes("three-objects.frozen"))).size(), 3u);

  // An out reference without an out list, a skipped attribute, and a range
  // of three filled by two heaps: an object, an indexical of it, a deleted one.
  bool allResolved = true;
  std::vector<RAMReference> mixed = Elements(Read(FixtureBytes("mixed.frozen"), {}, &allResolved));
  EXPECT_FALSE(allResolved);
  ASSERT_EQ(mixed.size(), 3u);
  EXPECT_EQ(WordOf(mixed[0], 0), 0u);
  EXPECT_EQ(WordOf(mixed[0], 1), 7u);
  // The reference leads to the indexical's own locator, not on to the object behind it.
  EXPECT_EQ(WordOf(mixed[0], 2), mixed[1].Value());
  EXPECT_EQ(Locator::Of(mixed[1]).Kind(), Locator::kIndirect);
  EXPECT_EQ(Locator::Of(mixed[1]).Data(), mixed[0].Value());
  EXPECT_EQ(mixed[2], nilObject);
}

// The system's own memory stream over a buffer, opened for reading as the
// object store opens one.
class MemoryStreamReaderTest : public FrozenObjectReaderTest {
 protected:
  // Done in the constructor, so the system's streams are in use before the test body makes its
  // first one.
  MemoryStreamReaderTest() {
    UseSystemMemoryStreams();
  }
};

TEST_F(MemoryStreamReaderTest, AFixtureStreamReadsThroughAMemoryStreamAndACutOneFailsAsTheStreamDoes) {
  std::vector<RAMReference> objects = Elements(Flattener_ReadFrozenObjectList(MemoryStreamOf(ThreeObjectList()), near, {}));
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(WordOf(objects[0], 0), objects[1].Value());
  EXPECT_EQ(WordOf(objects[2], 0), objects[0].Value());

  Bytes whole = ThreeObjectList();
  // Twelve bytes are three words: the weak reference of the third pair and the two closing zeros.
  // The stream thus ends inside an object's data.
  Bytes cut(whole.begin(), whole.end() - 12);
  RAMReference stream = MemoryStreamOf(cut);
  // Taken after the stream object is made, because that object outlives the failed read and would
  // otherwise count as a difference.
  HeapState before = State();
  EXPECT_EQ(Try([&] { Flattener_ReadFrozenObjectList(stream, near, {}); }), iStreamError);
  EXPECT_EQ(State(), before);
}

// The field streamFails matters only where raises is set: it chooses which exception is expected.
struct AnnouncementCase {
  const char* name;
  Bytes bytes;
  bool giveDecodingAnnouncement;
  bool raiseAgain;
  bool streamFails;
  bool raises;
  int announced;  // which announcement was announced: 0 none, 1 decoding error, 2 other failure
};

TEST_F(FrozenObjectReaderTest, TheFormWithFailAnnouncementsAnnouncesAndAnswersNilOrRaisesAgain) {
  constexpr ClassNumber kAnnouncementTestClass{1392};
  world.classes.DefineClass(kAnnouncementTestClass,
                            {.precedence = {1}, .operations = {NativeEntry(kAnnounceOperation.Value(), MethodCode<31>())}});
  RAMReference decodingAnnouncement = world.AddObject(cluster, 8, kAnnouncementTestClass);
  RAMReference otherAnnouncement = world.AddObject(cluster, 8, kAnnouncementTestClass);
  // The last word of the header is 0x97, 151, in the first stream, which is refused as a decoding
  // error. The second ends right after its header, so the input runs out and raises its own error.
  Bytes version151 = HexBytes("00 53 41 4C 54 43 4F 4F 00 00 00 97 00 00 00 00");
  Bytes cut = HexBytes("00 53 41 4C 54 43 4F 4F 00 00 00 98");
  const std::vector<AnnouncementCase> cases = {
      {"a decoding error announced", version151, true, false, false, false, 1},
      {"a decoding error announced and raised again", version151, true, true, false, true, 1},
      {"a decoding error without its announcement", version151, false, false, false, true, 0},
      {"the stream's error passes", cut, true, false, true, true, 0},
  };
  for (const AnnouncementCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The record of calls is shared by all cases, so it has to be emptied for the count below to
    // concern this case alone.
    ClassWorldFixture::ClearCalls();
    BytesInput input(c.bytes, streamError);
    bool allResolved = true;
    // Starts as something other than nil, so that a nil answer proves the call returned one. When
    // the call raises, the assignment never happens, which is why the answer is checked only for
    // cases that do not raise.
    RAMReference answer = near;
    RAMReference raised = Try([&] {
      answer = Flattener_ReadFrozenObjectListWithFailAnnouncements(
          input, near, {}, &allResolved,
          {.decodingError = c.giveDecodingAnnouncement ? decodingAnnouncement : nilObject,
           .otherFailure = otherAnnouncement,
           .raiseAgain = c.raiseAgain});
    });
    // No exception reads as nilObject. In the last case the stream's error passes through without
    // any announcement, although one for other failures was supplied.
    EXPECT_EQ(raised, !c.raises ? nilObject : c.streamFails ? streamError : iFlattenerDecodingError);
    if (!c.raises) {
      EXPECT_EQ(answer, nilObject);
      EXPECT_FALSE(allResolved);
    }
    const auto& calls = ClassWorldFixture::Calls();
    // An assertion and not an expectation, because the receiver check below reads the first call
    // and needs it to exist.
    ASSERT_EQ(calls.size(), c.announced == 0 ? 0u : 1u);
    if (c.announced != 0) {
      EXPECT_EQ(calls[0].receiver, (c.announced == 1 ? decodingAnnouncement : otherAnnouncement).Value());
    }
  }
}

}  // namespace
