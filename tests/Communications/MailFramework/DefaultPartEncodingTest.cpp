// The default part encoding, which sends whatever no specific encoder
// claims: the part and what it owns as a frozen object list, the excluded
// objects (and what only they lead to) left out and referred to by their
// place in the list of objects from outside.
#include <gtest/gtest.h>

#include <vector>

#include "../../Underpinnings/FrozenObjects/FrozenWorldTest.h"
#include "Communications/MailFramework/PartEncoder.h"
#include "Communications/Streams/MemoryStream.h"
#include "Underpinnings/FrozenObjects/FrozenObjectReader.h"
#include "Underpinnings/FrozenObjects/FrozenObjectWriter.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectEnumeration.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

// Builds small graphs of pairs and checks what PartEncoder_EncodePart puts into a memory stream.
// The encoded bytes are compared with those Flattener_WriteFrozenObjectList gives for hand-chosen
// lists of sent and outside objects, so the cases speak of objects and not of byte layouts. A
// second test feeds the bytes to the frozen list reader and follows the references among the
// objects read. Both paths depend on list order, since an outside object is known only by its
// place.
class DefaultPartEncodingTest : public FrozenWorldTest {
 protected:
  DefaultPartEncodingTest() {
    UseWriter();
    UseSystemMemoryStreams();
  }

  // A pair: strong reference, integer, no weak reference.
  RAMReference Pair(RAMReference strong, uint32_t integer) {
    // Three words: the strong reference at byte 0, the integer at byte 4, and the weak reference,
    // which is not stored here.
    RAMReference pair = world.AddObject(cluster, 12, kFrozenPairClass);
    Board::Store32(Locator::Of(pair).BlockPointer(), strong.Value());
    Board::Store32(Locator::Of(pair).BlockPointer() + 4, integer);
    return pair;
  }
  // Keeps the order of the vector, so objects[0] is at place 1 of the list. Written and ReadBack
  // rely on that for the outside objects.
  static RAMReference List(const std::vector<RAMReference>& objects) {
    RAMReference list = ObjectList_NewNonOwningList();
    for (RAMReference o : objects) ObjectMethod(list.Value(), kAddLastOperation, Arguments(o.Value()));
    return list;
  }
  // What the default encoding writes into a memory stream of its own.
  Bytes Encoded(RAMReference part, RAMReference excluded) {
    const RAMReference stream(uint32_t(ClassMethod(kMemoryStreamClass, kNewClassOperation)));
    MemoryStream_Open(stream, 0, true);
    PartEncoder_EncodePart(part, stream, excluded);
    // The store is taken only after the part is encoded; its extra bytes are the whole encoding.
    const RAMReference store = MemoryStream_Store(stream);
    Bytes bytes;
    for (uint32_t i = 0, n = Object_ExtraSize(store); i < n; ++i) bytes.push_back(Board::Load8(Object_PeekExtra(store) + i));
    return bytes;
  }
  Bytes Written(const std::vector<RAMReference>& objects, const std::vector<RAMReference>& outside) {
    BytesOutput output(streamError);
    Flattener_WriteFrozenObjectList(output, List(objects), List(outside));
    return output.Result();
  }
  // A nil list reads as an empty vector, so a failed read shows up in the caller's size check.
  std::vector<RAMReference> ReadBack(const Bytes& bytes, RAMReference outside) {
    BytesInput input(bytes, streamError);
    const RAMReference list = Flattener_ReadFrozenObjectList(input, cluster, {true, outside}, nullptr);
    std::vector<RAMReference> objects;
    for (uint32_t i = 1, n = list.IsNil() ? 0 : FixedList_Count(list); i <= n; ++i) objects.push_back(ObjectList_At(list, i));
    return objects;
  }
};

// The part owns a, which owns b.
TEST_F(DefaultPartEncodingTest, ThePartAndWhatItOwnsGoLessTheExcludedObjectsAndWhatOnlyTheyLeadTo) {
  // Declarators are initialized from left to right, so b exists before a refers to it, and a
  // before part.
  const RAMReference b = Pair(nilObject, 3), a = Pair(b, 2), part = Pair(a, 1), other = Pair(nilObject, 9);
  struct Case {
    const char* name;
    std::vector<RAMReference> excluded;
    std::vector<RAMReference> sent, outside;
  };
  // With {part, b} excluded, the part is still sent and is dropped from the outside list, which
  // makes b place 1 there. With a excluded, b is neither sent nor listed outside, because only a
  // leads to it. An excluded object that nothing refers to still keeps its place.
  const Case cases[] = {
      {"nothing excluded", {}, {part, a, b}, {}},
      {"the part and b excluded", {part, b}, {part, a}, {b}},
      {"a excluded, and b with it", {a}, {part}, {a}},
      {"an object the part does not own", {other}, {part, a, b}, {other}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference excluded = List(c.excluded);
    EXPECT_EQ(HexWords(Encoded(part, excluded)), HexWords(Written(c.sent, c.outside)));
    ASSERT_EQ(list_support::CountOf(excluded), c.excluded.size()) << "the caller's list is left as it was";
    // List places count from 1, vector indexes from 0.
    for (size_t i = 0; i < c.excluded.size(); ++i) EXPECT_EQ(list_support::AtOf(excluded, uint32_t(i + 1)), c.excluded[i]);
  }
  EXPECT_EQ(HexWords(Encoded(part, nilObject)), HexWords(Written({part, a, b}, {}))) << "no list at all";
}

TEST_F(DefaultPartEncodingTest, WhatWasSentReadsBackWithItsReferencesToTheExcludedObjectsResolved) {
  const RAMReference b = Pair(nilObject, 3), a = Pair(b, 2), part = Pair(a, 1);
  // The sender excludes {part, b}, but the reader is given {b} alone: the part takes no place in
  // the outside list, so b must be the first object there.
  const std::vector<RAMReference> read = ReadBack(Encoded(part, List({part, b})), List({b}));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_NE(read[0], part);
  EXPECT_EQ(WordOf(read[0], 1), 1u);
  // Word 0 of a pair is its strong reference and word 1 its integer.
  EXPECT_EQ(WordOf(read[0], 0), read[1].Value()) << "the part refers to the copy of what it owns";
  EXPECT_EQ(WordOf(read[1], 1), 2u);
  EXPECT_EQ(WordOf(read[1], 0), b.Value()) << "and that to the excluded object itself";
}

}  // namespace
