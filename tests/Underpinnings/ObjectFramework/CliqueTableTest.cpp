/*
 * Tests a hash table whose entries are keyed by a kind and a name, with the name texts kept in a
 * separate name table. An entry holds only an offset into that text, so entries can share a name,
 * and removing the last one merely counts its bytes as dead. Stabilizing the table squeezes those
 * bytes out and rewrites the offsets of the entries that remain. The fixture's helpers send the
 * table its operations and read entries and text straight from simulated memory, so both sides of
 * that bookkeeping can be compared.
 */
#include "Underpinnings/ObjectFramework/CliqueTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/FastenedStack.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {


// Builds a name as a length byte followed by the characters, with no terminator: "Alpha" becomes 5
// and five letters, 6 bytes in all. One length byte limits a text to 255 characters.
std::vector<uint8_t> Name(const std::string& text) {
  std::vector<uint8_t> name(text.size() + 1);
  name[0] = uint8_t(text.size());
  for (size_t i = 0; i < text.size(); ++i) name[i + 1] = uint8_t(text[i]);
  return name;
}

std::vector<uint8_t> ExtraBytes(RAMReference object) {
  std::vector<uint8_t> bytes;
  Address extra = Object_PeekExtra(object);
  for (uint32_t i = 0; i < Object_ExtraSize(object); ++i) bytes.push_back(Board::Load8(extra + i));
  return bytes;
}

class CliqueTableTest : public ::testing::Test {
 protected:
  // The fixed sizes have to be set before the table is created, because creating it makes objects
  // of these classes. The name table is not made here but fetched from the new table.
  CliqueTableTest() {
    world.classes.DefineClass(ClassNumber(600), {.precedence = {1}});
    world.SetFixedWords(kDataListClass, kDataListFixedSize / 4);
    world.SetFixedWords(kCliqueTableClass, CliqueTableFields::size / 4);
    world.SetFixedWords(kCliqueNameTableClass, CliqueNameTableFields::size / 4);
    gCurrentCluster = world.NewCluster();
    iCannotFindIndex = world.classes.World().NewObject(ClassNumber(600), 8);
    iCannotFindElement = world.classes.World().NewObject(ClassNumber(600), 8);
    iCannotUseParameters = world.classes.World().NewObject(ClassNumber(600), 8);
    NewHashTableParameters parameters{8, 0, 0, 0};
    table =
        RAMReference(uint32_t(ClassMethod(kCliqueTableClass, kNewClassOperation, Arguments(HostWord(&parameters)))));
    names = CliqueTable_NameTable(table);
  }
  // The body runs before the members are destroyed, so the world still exists while the rosters
  // are deleted.
  ~CliqueTableTest() override { DeleteAllVolumeRosters(); }

  // Answers the slot index, counted from 1. The payload goes into the second word of the entry;
  // the first is left zero here and afterwards holds the kind and name offset. Both buffers are
  // local, so nothing may point to them after the call.
  uint32_t Add(uint8_t kind, const std::string& text, uint32_t payload = 0) {
    std::vector<uint8_t> name = Name(text);
    uint8_t entry[8] = {};
    StoreEntryWord(entry + 4, payload);
    return uint32_t(ObjectMethod(table.Value(), kAddCliqueEntryOperation,
                                 Arguments(uint32_t(kind), HostWord(name.data()), HostWord(entry))));
  }
  // Walks the entries of the key answering `result` for each; the number of
  // entries visited.
  uint32_t Walk(uint8_t kind, const std::string& text, uint32_t result) {
    std::vector<uint8_t> name = Name(text);
    struct Context {
      uint32_t result, visits = 0;
    } context{result};
    // The callback travels as a plain function pointer, so the lambda cannot capture; its result
    // and visit count go through the context pointer instead.
    ObjectMethod(table.Value(), kEachMatchingCliqueEntryOperation,
                 Arguments(uint32_t(kind), HostWord(name.data()), 1u, 0u,
                           reinterpret_cast<ArgumentWord>(+[](uint32_t, HashEntryAccess, void* p) -> uint32_t {
                             auto* c = static_cast<Context*>(p);
                             ++c->visits;
                             return c->result;
                           }),
                           HostWord(&context)));
    return context.visits;
  }
  uint32_t EntryCount() { return ReadWordField(table, HashTableFields::entryCountOffset); }
  // Bytes of name text that no entry refers to any more, length bytes included.
  uint32_t DeletedSize() { return ReadWordField(names, CliqueNameTableFields::deletedSizeOffset); }
  // The entry bytes of slot `index` (from 1), after the link word.
  uint32_t HeaderWord(uint32_t index) {
    // The word has the kind in its top byte and the name's offset in the low 24 bits.
    return Board::Load32(HashEntryAddress(ReadReferenceField(table, HashTableFields::hashEntriesOffset), index) + 4);
  }
  void Stabilize() { ObjectMethod(table.Value(), kStabilizeOperation); }

  // Declared before the world, so it is constructed first and destroyed last, and covers the
  // world's setup and teardown.
  DebuggerOutputCapture quiet;
  ClusterWorld world{ClusterWorld::kLinkedClasses};
  RAMReference table, names;
};

TEST_F(CliqueTableTest, EntriesOfTwoKindsUnderOneNameShareOneTextThatOutlivesOneOfThem) {
  uint32_t first = Add(dkClass, "Alpha");
  uint32_t second = Add(dkOperation, "Alpha");
  // The second add found the text already there and appended nothing, so both entries carry offset
  // 0.
  EXPECT_EQ(ExtraBytes(names), Name("Alpha"));
  EXPECT_EQ(HeaderWord(first), uint32_t(dkClass) << 24 | 0);
  EXPECT_EQ(HeaderWord(second), uint32_t(dkOperation) << 24 | 0);

  EXPECT_EQ(Walk(dkClass, "Alpha", erRemoveContinue), 1u);
  EXPECT_EQ(EntryCount(), 1u);
  EXPECT_EQ(DeletedSize(), 0u);  // the operation entry still names it
  Stabilize();
  EXPECT_EQ(ExtraBytes(names), Name("Alpha"));

  EXPECT_EQ(Walk(dkOperation, "Alpha", erRemoveContinue), 1u);
  EXPECT_EQ(DeletedSize(), 6u);  // length + 1
  EXPECT_EQ(Object_ExtraSize(names), 6u);  // gone only at the next compaction
  Stabilize();
  EXPECT_EQ(Object_ExtraSize(names), 0u);
  EXPECT_EQ(DeletedSize(), 0u);
}

TEST_F(CliqueTableTest, CompactionRemovesExactlyTheDeadBytesAndMovesTheOffsetsBehind) {
  Add(dkClass, "A");
  uint32_t b = Add(dkClass, "BB");
  uint32_t c = Add(dkIntrinsic, "CCC");
  // The texts start at 0, 2, 5 and 9, each taking its length plus one byte.
  uint32_t empty = Add(dkClass, "");
  // Hand-written: 1 'A', 2 'B' 'B', 3 'C' 'C' 'C', 0.
  EXPECT_EQ(ExtraBytes(names), (std::vector<uint8_t>{1, 'A', 2, 'B', 'B', 3, 'C', 'C', 'C', 0}));
  EXPECT_EQ(HeaderWord(empty) & 0xFFFFFF, 9u);  // a name of length 0 takes one byte

  Walk(dkClass, "A", erRemoveStop);
  EXPECT_EQ(DeletedSize(), 2u);
  Stabilize();
  EXPECT_EQ(ExtraBytes(names), (std::vector<uint8_t>{2, 'B', 'B', 3, 'C', 'C', 'C', 0}));
  // Dropping the two bytes of "A" lowers each later offset by 2: 2 to 0, 5 to 3 and 9 to 7.
  EXPECT_EQ(HeaderWord(b), uint32_t(dkClass) << 24 | 0);
  EXPECT_EQ(HeaderWord(c), uint32_t(dkIntrinsic) << 24 | 3);
  EXPECT_EQ(HeaderWord(empty), uint32_t(dkClass) << 24 | 7);
  // The moved names are still found by their key.
  EXPECT_EQ(Walk(dkIntrinsic, "CCC", erContinue), 1u);
  EXPECT_EQ(Walk(dkClass, "", erContinue), 1u);
}

// The compaction's layers as the system's intrinsics reach them: the
// iteratee over the opened slots keeps a named text and moves the offsets
// naming it, and the shell with the system's iterator compacts the text.
TEST_F(CliqueTableTest, TheCompactionIntrinsicsKeepNamedTextsAndMoveTheirOffsets) {
  uint32_t a = Add(dkClass, "A");
  uint32_t b = Add(dkClass, "BB");
  Walk(dkClass, "A", erRemoveStop);
  ASSERT_EQ(DeletedSize(), 2u);

  struct Probe {
    std::vector<uint8_t> name;
    uint32_t oldOffset, newOffset;
    bool keep;
  };
  // Static, as are the variables below, because the captureless probeAll can reach them only that
  // way. They outlive the test body, so they are reset before use.
  static std::vector<Probe> probes;
  // The last two move BB's entry to offset 0 and back again.
  probes = {{Name("A"), 0, 0, false}, {Name("BB"), 2, 2, true}, {Name("BB"), 2, 0, true}, {Name("BB"), 0, 2, true}};
  static std::vector<bool> answers;
  static std::vector<uint32_t> movedOffsets;
  static uint32_t bSlot;
  answers.clear();
  movedOffsets.clear();
  bSlot = b;
  CompactNamesIteratorFunction probeAll = [](RAMReference t, CliqueNameMovingContext* context,
                                             RAMReference) -> uint32_t {
    for (const Probe& p : probes) {
      // "A" has no entry left, so the iteratee answers false and changes nothing. "BB" is still
      // named, so it answers true and stores the new offset.
      answers.push_back(
          uint32_t(Intrinsic(kCliqueNameMovingIterateeIntrinsic, t.Value(),
                             Arguments(HostWord(p.name.data()), p.oldOffset, p.newOffset, HostWord(context)))) != 0);
      // Slots count from 1, hence bSlot - 1; the 4 skips the link word and the mask drops the
      // kind.
      movedOffsets.push_back(Board::Load32(context->slots + (bSlot - 1) * context->slotSize + 4) & 0xFFFFFF);
    }
    return 0;
  };
  // Runs the probes in place of the real iterator, so the text itself is not compacted. BB's
  // offset must therefore end at 2 again, where its text still lies, or the next shell call would
  // start from an entry that names the wrong bytes.
  Intrinsic(kCliqueNameMovingShellIntrinsic, table.Value(),
            Arguments(reinterpret_cast<ArgumentWord>(probeAll), names.Value()));
  EXPECT_EQ(answers, (std::vector<bool>{false, true, true, true}));
  EXPECT_EQ(movedOffsets, (std::vector<uint32_t>{2, 2, 0, 2}));
  (void)a;

  // The shell with the system's iterator answers the text's new size.
  uint32_t size = uint32_t(Intrinsic(kCliqueNameMovingShellIntrinsic, table.Value(),
                                     Arguments(reinterpret_cast<ArgumentWord>(&CompactNamesIterator), names.Value())));
  EXPECT_EQ(size, 3u);
  std::vector<uint8_t> text = ExtraBytes(names);
  // Only the first `size` bytes are the compacted text; what the extra data holds beyond them is
  // not checked.
  text.resize(size);
  EXPECT_EQ(text, (std::vector<uint8_t>{2, 'B', 'B'}));
  EXPECT_EQ(HeaderWord(b), uint32_t(dkClass) << 24 | 0);
}

TEST_F(CliqueTableTest, RemovalResultsRemoveEveryMatchOrTheFirstOnly) {
  struct Case {
    const char* name;
    uint32_t result;
    uint32_t visits, left;
  };
  // Each case starts with three entries under "Key" and one under "Other", so `left` counts from
  // 4.
  const Case cases[] = {
      {"remove and continue", erRemoveContinue, 3, 1},
      {"remove and stop", erRemoveStop, 1, 3},
      {"continue", erContinue, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh table for each case; the helpers read these members, so both must be replaced
    // together.
    NewHashTableParameters parameters{8, 0, 0, 0};
    table =
        RAMReference(uint32_t(ClassMethod(kCliqueTableClass, kNewClassOperation, Arguments(HostWord(&parameters)))));
    names = CliqueTable_NameTable(table);
    Add(dkClass, "Key", 1);
    Add(dkClass, "Key", 2);
    Add(dkClass, "Key", 3);
    Add(dkOperation, "Other", 4);
    EXPECT_EQ(Walk(dkClass, "Key", c.result), c.visits);
    EXPECT_EQ(EntryCount(), c.left);
    // The text dies once, with the last of its three entries: 3 letters and the length byte make
    // 4, not 12. Stopping after one removal leaves two entries naming it.
    EXPECT_EQ(DeletedSize(), c.result == erRemoveContinue ? 4u : 0u);
  }
}

TEST_F(CliqueTableTest, AWholeWalkThatRemovesCountsTheTextAsDead) {
  Add(dkClass, "Gone");
  Add(dkClass, "Kept");
  CliqueTable_EachCliqueEntry(
      table, true,
      [](uint8_t, const uint8_t* name, uint32_t, HashEntryAccess, void*) -> uint32_t {
        // The length byte bounds the string, since the text has no terminator.
        return std::string(reinterpret_cast<const char*>(name + 1), name[0]) == "Gone" ? erRemoveContinue
                                                                                        : erContinue;
      },
      nullptr);
  EXPECT_EQ(EntryCount(), 1u);
  // "Gone" takes 4 letters and a length byte.
  EXPECT_EQ(DeletedSize(), 5u);
  Stabilize();
  EXPECT_EQ(ExtraBytes(names), Name("Kept"));
}

TEST_F(CliqueTableTest, AnEarlyWalkSkipsFreeSlotsAndCountsPositionsFromZero) {
  Add(dkClass, "One", 11);
  Add(dkClass, "Two", 22);
  Add(dkClass, "Three", 33);
  // Frees the middle slot, so the walk has a gap to pass over.
  Walk(dkClass, "Two", erRemoveStop);
  struct Seen {
    std::vector<uint32_t> positions, payloads;
    std::vector<std::string> names;
  };
  for (bool copy : {true, false}) {
    SCOPED_TRACE(copy ? "copying" : "in place");
    Seen seen;
    EXPECT_TRUE(EarlyEachCliqueEntry(
        nullptr, table, 0, false, copy,
        [](uint8_t, const uint8_t* name, uint32_t position, HashEntryAccess entry, void* p) -> uint32_t {
          auto* s = static_cast<Seen*>(p);
          s->positions.push_back(position);
          // The payload follows the entry's header word, hence offset 4.
          s->payloads.push_back(entry.Word(4));
          // The walk in place hands over a null name, so it must be tested before it is read.
          s->names.push_back(name == nullptr ? "-" : std::string(reinterpret_cast<const char*>(name + 1), name[0]));
          return erContinue;
        },
        &seen));
    // The free slot is not visited but still uses up position 1.
    EXPECT_EQ(seen.positions, (std::vector<uint32_t>{0, 2}));
    EXPECT_EQ(seen.payloads, (std::vector<uint32_t>{11, 33}));
    EXPECT_EQ(seen.names, copy ? (std::vector<std::string>{"One", "Three"}) : (std::vector<std::string>{"-", "-"}));
  }
  EXPECT_EQ(EarlyCliqueTableCount(nullptr, table), 2u);
  EXPECT_EQ(EarlyCliqueTableCount(nullptr, nilObject), 0u);
}

// A key is read only when it is one: an entry handed over in its place (as
// a damaged class's dispatch does) hashes to 0 and matches nothing, however
// wild the words behind it.
TEST_F(CliqueTableTest, WhatIsNoKeyIsNeverReadThrough) {
  std::vector<uint8_t> name = Name("Tavel");
  const CliqueKey key{kCliqueKeyTag, 4, name.data()};
  const uint32_t hash = uint32_t(ObjectMethod(table.Value(), kComputeHashFromKeyOperation, Arguments(HostWord(&key))));
  // The hash comes from the name's text, not its offset, which is why an entry can still be found
  // after compaction has moved its name.
  EXPECT_EQ(hash, CliqueNameHash(name.data()));
  // Resembles a key with the same kind, 4, but its first word is not kCliqueKeyTag. The last
  // member is no valid pointer, so following it as a name would read memory the test does not own.
  struct NoKey {
    uint32_t word = 0x04000010;
    uint8_t kind = 4;
    uintptr_t wild = 0x44160000;
  } entry;
  EXPECT_EQ(ObjectMethod(table.Value(), kComputeHashFromKeyOperation, Arguments(HostWord(&entry))), 0u);
  // Passed as both key and entry, so even comparing something with itself must not count as a
  // match when the tag is absent.
  EXPECT_EQ(ObjectMethod(table.Value(), kKeyMatchesHashEntryOperation, Arguments(HostWord(&entry), HostWord(&entry))),
            0u);
}

}  // namespace
