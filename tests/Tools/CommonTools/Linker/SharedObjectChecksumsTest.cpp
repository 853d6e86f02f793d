// The checksums of shared objects against registers run by hand over the
// bytes the walk must take in, and the ownership check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObjectLayoutHarness.h"
#include "TestSupport/OutputCapture.h"
#include "Tools/CommonTools/Linker/LinkedObject.h"
#include "Tools/CommonTools/Linker/SharedObjectChecksums.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/Crc32.h"
#include "Tools/CommonTools/Shared/ItemReference.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// Compares computeCRC with a CRC-32 register that starts at 0xFFFFFFFF and runs over bytes each
// test spells out, so the lists show what the walk takes in and in which order. Register turns a
// result of 0 into 1, as computeCRC must. Shared makes the root objects, marked with
// kObjectSharesMembers, while NewObject and AddValue build what they reach. The walk numbers
// objects in virtualNumber, which has to be 0 beforehand and is 0 again afterwards. The last test
// turns to checkSharedObjectOwnership, which clears the numbers too but leaves a mark on the
// objects owned.
uint32_t Register(const Bytes& bytes) {
  uint32_t crc = updateCrc32(bytes.data(), bytes.size(), 0xFFFFFFFF);
  return crc == 0 ? 1 : crc;
}

class SharedObjectChecksumsTest : public ObjectLayoutTest {
 protected:
  LinkedObject* Shared(const char* className, const char* tag, const Bytes& words, bool bigEndian = true) {
    LinkedObject* object = NewObject(className, tag, words, u"", bigEndian);
    // Or-ed in, so that flags NewObject may have set are kept.
    object->objectFlags |= kObjectSharesMembers;
    return object;
  }
};

TEST_F(SharedObjectChecksumsTest, NumbersEnterMostSignificantByteFirstInEitherOrder) {
  // Counter: an Unsigned word, then two UnsignedShort halfwords.
  struct Case {
    const char* what;
    Bytes words;
    bool bigEndian;
    std::u16string tag;
    // The bytes expected to enter. A tag comes first, two bytes per character, high byte first and
    // with no terminator: "Hi" gives 0 'H' 0 'i', and the ten stored bytes follow, 14 in all.
    // Little-endian fields are turned by their own width: 78 56 34 12 becomes 12 34 56 78, but the
    // halfword CD AB becomes AB CD.
    Bytes taken;
  } cases[] = {
      {"big-endian",
       {0x12, 0x34, 0x56, 0x78, 0xAB, 0xCD, 0x01, 0x23},
       true,
       u"",
       {0x12, 0x34, 0x56, 0x78, 0xAB, 0xCD, 0x01, 0x23}},
      {"little-endian",
       {0x78, 0x56, 0x34, 0x12, 0xCD, 0xAB, 0x23, 0x01},
       false,
       u"",
       {0x12, 0x34, 0x56, 0x78, 0xAB, 0xCD, 0x01, 0x23}},
      {"with a tag and bytes past the fields",
       {0, 0, 0, 5, 0, 6, 0, 7, 0xEE, 0xDD},
       true,
       u"Hi",
       {0, 'H', 0, 'i', 0, 0, 0, 5, 0, 6, 0, 7, 0xEE, 0xDD}},
  };
  for (const Case& c : cases) {
    LinkedObject* object = NewObject("Counter", "Main.counter", c.words, c.tag, c.bigEndian);
    object->objectFlags |= kObjectSharesMembers;
    EXPECT_EQ(computeCRC(*object), Register(c.taken)) << c.what;
    // The walk clears its numbers behind it; otherwise a second checksum over the same object
    // would be refused.
    EXPECT_EQ(object->virtualNumber, 0u);
  }
}

TEST_F(SharedObjectChecksumsTest, ReferencesEnterAsTheNumbersOfTheWalk) {
  // Viewable's one word is an object reference.
  LinkedObject* root = Shared("Viewable", "Main.root", Bytes(4));
  LinkedObject* child = NewObject("Viewable", "Main.child", Bytes(4));
  AddValue(root, 0, kObjectTarget, child);
  // Closes a cycle. The root already has number 1 when the child's word is read, so that word
  // enters as 1 and the walk ends instead of going round.
  AddValue(child, 0, kObjectTarget, root);
  EXPECT_EQ(computeCRC(*root), Register({0, 0, 0, 2, 0, 0, 0, 1})) << "the child is 2, the root 1";

  // A value that names no object is no edge: it enters as 0.
  LinkedObject* numbered = Shared("Viewable", "Main.numbered", Bytes(4));
  AddValue(numbered, 0, kClassTarget, Class("Counter"));
  EXPECT_EQ(computeCRC(*numbered), Register({0, 0, 0, 0}));
  // The ownership check meets the same class target and must pass over it without a report.
  checkSharedObjectOwnership(*numbered);
  EXPECT_FALSE(toolRun().errorReported);

  // Equal values in equally shaped graphs, wherever the objects are.
  auto graph = [&](uint8_t childWord) {
    LinkedObject* top = Shared("Triple", "Main.top", {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 3});
    LinkedObject* leaf = NewObject("Counter", "Main.leaf", {0, 0, 0, childWord, 0, 0, 0, 0});
    AddValue(top, 4, kObjectTarget, leaf);
    return computeCRC(*top);
  };
  EXPECT_EQ(graph(9), graph(9));
  EXPECT_NE(graph(9), graph(10)) << "one word of a reached object";
  // The top object enters whole before the leaf: 1, the reference as 2, then 3. The leaf's word 9
  // and its two zero halfwords come after.
  EXPECT_EQ(graph(9), Register({0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 9, 0, 0, 0, 0}));
}

TEST_F(SharedObjectChecksumsTest, TheListPartByItsElementType) {
  // Buffer has no fields: the list header is the first word.
  LinkedObject* halfwords =
      Shared("Buffer", "Main.halfwords", {0x03, 0, 0, 0x01, 0x22, 0x11, 0x44, 0x33, 0x66, 0x55, 0xAA, 0xBB}, false);
  halfwords->objectFlags |= kUsesExtraWords;
  // Stored low byte first, the header is the word 0x01000003: element type 1 in the top byte,
  // count 3 below it. The three halfwords are swapped in pairs. AA BB lie past the count and keep
  // their order.
  EXPECT_EQ(computeCRC(*halfwords), Register({0x01, 0, 0, 0x03, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0xAA, 0xBB}))
      << "three halfwords, then the bytes left as stored";

  LinkedObject* target = NewObject("Counter", "Main.element", Bytes(8));
  LinkedObject* references = Shared("Buffer", "Main.references", {0x0D, 0, 0, 1, 0, 0, 0, 0});
  references->objectFlags |= kUsesExtraWords;
  AddValue(references, 4, kObjectTarget, target);
  // The header 0x0D000001 announces one reference, which enters as 2 because the list's own object
  // is 1. The last eight zeros are the fields of the Counter it reaches.
  EXPECT_EQ(computeCRC(*references), Register({0x0D, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}));

  LinkedObject* unknown = Shared("Buffer", "Main.unknown", {0x02, 0, 0, 1, 0, 0, 0, 0});
  unknown->objectFlags |= kUsesExtraWords;
  testsupport::OutputCapture capture;
  computeCRC(*unknown);
  EXPECT_EQ(capture.text(), "Error: internal error: tried to compute CRC of list with unknown element type\n");
}

TEST_F(SharedObjectChecksumsTest, AChecksumIsNeverZeroAndNeedsAFreshWalk) {
  // Feeding the register its own bytes clears it.
  LinkedObject* zero = Shared("Buffer", "Main.zero", {0xFF, 0xFF, 0xFF, 0xFF});
  Bytes stored = {0xFF, 0xFF, 0xFF, 0xFF};
  // Proves that the plain register really ends at 0 for these bytes. Without that, the 1 expected
  // next would say nothing about the replacement of zero.
  EXPECT_EQ(updateCrc32(stored.data(), stored.size(), 0xFFFFFFFF), 0u);
  EXPECT_EQ(computeCRC(*zero), 1u);

  // Any number but 0 looks like the remains of another walk. computeCRC then reports it and
  // returns 0xFFFFFFFF without a usable sum.
  zero->virtualNumber = 4;
  testsupport::OutputCapture capture;
  EXPECT_EQ(computeCRC(*zero), 0xFFFFFFFFu);
  EXPECT_EQ(capture.text(), "Error: internal error: called computeCRC but virtual numbers were not zeroed\n");
}

TEST_F(SharedObjectChecksumsTest, AnObjectBelongsToOneSharedObject) {
  LinkedObject* first = Shared("Buffer", "Main.first", Bytes(8));
  LinkedObject* second = Shared("Buffer", "Main.second", Bytes(4));
  LinkedObject* held = NewObject("Counter", "Main.held", Bytes(8));
  LinkedObject* deeper = NewObject("Counter", "Main.deeper", Bytes(8));
  LinkedObject* otherShared = Shared("Buffer", "Main.other", Bytes(4));
  // Twice from the first, through another object, and a shared one.
  AddValue(first, 0, kObjectTarget, held);
  AddValue(first, 4, kObjectTarget, held);
  AddValue(held, 0, kObjectTarget, deeper);
  AddValue(held, 4, kObjectTarget, otherShared);
  // The first object reaches deeper only through held, the second directly. Ownership covers
  // indirect reach too, so this one reference is enough for the conflict.
  AddValue(second, 0, kObjectTarget, deeper);

  checkSharedObjectOwnership(*first);
  EXPECT_FALSE(toolRun().errorReported) << "reached twice from one shared object";
  EXPECT_TRUE(held->ownedBySharedObject);
  EXPECT_TRUE(deeper->ownedBySharedObject);
  EXPECT_FALSE(otherShared->ownedBySharedObject) << "a shared object holds its own";
  // The states seen here: 2 for an object owned by a shared one, 1 for a shared object itself.
  EXPECT_EQ(held->sharingState(), 2u);
  EXPECT_EQ(first->sharingState(), 1u);
  // The numbers are gone after the check, but the ownership marks stay. The second check depends
  // on them to find the conflict.
  for (LinkedObject* each : {first, held, deeper, otherShared}) EXPECT_EQ(each->virtualNumber, 0u);

  testsupport::OutputCapture capture;
  // Has to come after the check of the first object, whose mark on deeper it runs into. The report
  // names the shared object now being checked, not the earlier owner.
  checkSharedObjectOwnership(*second);
  EXPECT_EQ(capture.text(),
            "Error: Counter Main.deeper in package Mail is owned by two different shared objects (one is Buffer "
            "Main.second)\n");
}

}  // namespace
