/*
 * Checks how component numbers cross between a sender and a receiver: imports are matched by
 * clique name with the receiver's exports, defined classes get fresh numbers, and the writer turns
 * references to exported components back into import entries. A test first enters exports in the
 * main interchange table, then reads a composed Stream or writes an object list, and compares
 * objects, recorded imports or output words. Global tables, exceptions and caches are shared with
 * the rest of the process, so the import fixture sets them up and undoes them around each test. A
 * second fixture reads into a persistent cluster and watches its committed shadow table.
 */
#include "Underpinnings/FrozenObjects/FrozenImports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "FrozenBytes.h"
#include "FrozenWorldTest.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/FrozenObjects/FrozenObjectReader.h"
#include "Underpinnings/FrozenObjects/FrozenObjectWriter.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/CliqueTable.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/DynamicInterchangeTable.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/MethodCaches.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/ObjectFramework/ShadowTable.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"
#include "Underpinnings/Volumes/VolumeImportTable.h"

namespace {

// Sender values of the fixtures.
constexpr uint32_t kObject = 0x1004, kSecondObject = 0x100C;
// Numbers in the sender's own numbering. 0x700 is 1792, while the receiver's pair class is 1390,
// so a number that was left untranslated shows up in the comparisons.
constexpr uint32_t kSenderClass = 0x700, kSenderReference = 0x9004;
// Flags 6, which make the addressing table's header word 0x56000000.
constexpr uint32_t kOutputList = kOutputFrozenHeap << 1 | kAddressingListKind;

// The counted form in which the interchange table takes clique names: "Pairs" becomes 5, P, a, i,
// r, s, with no terminator. The count is one byte, so a name must stay within 255 characters.
std::vector<uint8_t> Name(const std::string& text) {
  std::vector<uint8_t> name(text.size() + 1);
  name[0] = uint8_t(text.size());
  std::copy(text.begin(), text.end(), name.begin() + 1);
  return name;
}

// One import entry as the sender states it: `first` is the sender's number, `index` the place of
// that component in the clique, and `count` how many follow on from there. Nothing is checked
// here, so a test can ask for more than the export holds.
struct Import {
  uint8_t kind;
  std::string clique, package;
  uint32_t first, index, count;
};

// An object list: the imports, then the defined components, the
// abbreviations, and objects of (class, three words) in one list heap.
struct Stream {
  std::vector<Import> imports;
  std::vector<std::vector<uint32_t>> defined;  // kind, first, count
  // The sender's class number and its stored abbreviation: a count of words, then one format
  // nibble for each word. {0x02, 0xD4} describes two words with the formats D and 4.
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> abbreviations;
  // The sender's class number and the object's words. Object i has the sender address kObject + 8
  // * i, so a word of kObject + 8 refers to the second object.
  std::vector<std::pair<uint32_t, std::vector<uint32_t>>> objects;

  // The tables that explain the sender's numbers go ahead of the heap, because the object headers
  // there carry sender class numbers that have to be translated by then.
  Bytes Write() const {
    FrozenBytesWriter w;
    w.ObjectListHeader().Attribute(kImportTableAttribute);
    for (const Import& i : imports) w.Word(i.kind).StringPair(i.clique, i.package).Words({i.first, i.index, i.count});
    // The end word is needed even with no imports, since the attribute's header has been written
    // in any case.
    w.Word(0);
    if (!defined.empty()) {
      w.Attribute(kDefinedComponentTableAttribute);
      for (const auto& d : defined) w.Words({d[0], d[1], d[2]});
      w.Word(0);
    }
    if (!abbreviations.empty()) {
      w.Attribute(kAbbreviatedClassesAttribute);
      for (const auto& [sender, stored] : abbreviations) {
        w.Word(sender);
        for (uint8_t b : stored) w.Byte(b);
        // Pad() counts from the start of the whole stream. That gives the right padding here
        // because everything before the abbreviation fills whole words.
        w.Pad();
      }
      w.Word(0);
    }
    w.Attribute(kObjectAddressingTableAttribute, kOutputList);
    // The addresses stand in the same order as the objects in the heap below, which is how the two
    // are matched in a list.
    for (size_t i = 0; i < objects.size(); ++i) w.Word(kObject + 8 * uint32_t(i));
    w.Word(0).Attribute(kHeapAttribute);
    for (const auto& [sender, words] : objects) {
      // After the header comes the size in bytes, so three words are announced as 12.
      w.Word(FrozenObjectHeader::Make({.classNumber = sender}).Word()).Word(4 * uint32_t(words.size()));
      for (uint32_t word : words) w.Word(word);
    }
    // The first zero word ends the heap, the second ends the stream.
    w.Word(0).Word(0);
    return w.Result();
  }
};

class FrozenImportsTest : public FrozenWorldTest {
 protected:
  // The fixed sizes are set before the interchange table is created, since making an object of a
  // class depends on them.
  FrozenImportsTest() {
    world.SetFixedWords(kDataListClass, kDataListFixedSize / 4);
    world.SetFixedWords(kCliqueNameTableClass, CliqueNameTableFields::size / 4);
    for (ClassNumber c : {kCliqueTableClass, kRAMVolumeImportTableClass})
      world.SetFixedWords(c, CliqueTableFields::size / 4);
    world.SetFixedWords(kDynamicInterchangeTableClass, DynamicInterchangeTableFields::size / 4);
    // These exceptions are global references. The old values are kept in this order, and the
    // destructor puts them back by position.
    for (RAMReference* exception : {&iCannotFindIndex, &iCannotFindElement, &iCannotUseParameters}) {
      saved_.push_back(*exception);
      *exception = world.classes.World().NewObject(ClassNumber(600), 8);
    }
    BlockClusterFields(world.volume).SetSourceRoster(world.roster.GetAddress());
    // The exports that the tests enter live in this global table, so it is made anew for each
    // test's world.
    mainDynamicInterchangeTable =
        RAMReference(uint32_t(ClassMethod(kDynamicInterchangeTableClass, kNewClassOperation, Arguments(0))));
    // The numbers handed out next: classes from 2000.
    InitComponentNumbersWorldBases(1999, 3000, 100, 600);
  }
  // Undoes what the constructor and the test left in globals. The world's objects go away with the
  // fixture, and a reference, number base or cache entry kept from it would mislead the next test.
  ~FrozenImportsTest() override {
    // Its inverse table lives in native blocks of this world's heap.
    DynamicInterchangeTable_Finalize(mainDynamicInterchangeTable);
    iCannotFindIndex = saved_[0];
    iCannotFindElement = saved_[1];
    iCannotUseParameters = saved_[2];
    std::fill(std::begin(nextAvailableComponentNumbers), std::end(nextAvailableComponentNumbers), 1);
    // The roster knows the imports of this world's volume.
    DeleteAllVolumeRosters();
    // This world's classes answered from the caches; the next world's
    // classes lie elsewhere.
    FlushObjectMethodCache();
    FlushClassMethodCache();
  }
  std::vector<RAMReference> saved_;

  // Exports `quantity` components starting at `component`, which are numbered one apart for
  // classes and 8 apart for locators. A failing assertion leaves this helper but not the calling
  // test.
  void Export(uint8_t kind, const std::string& clique, uint32_t quantity, uint32_t component) {
    std::vector<uint8_t> name = Name(clique);
    ASSERT_TRUE(DynamicInterchangeTable_AddExport(mainDynamicInterchangeTable, kind, name.data(), quantity, component,
                                                  dsExport));
  }
  // The bytes are held in a local because BytesInput merely refers to them. `near` decides where
  // the new objects are placed, and a caller that wants to know whether every import was resolved
  // passes `allResolved`.
  RAMReference Read(const Stream& stream, bool* allResolved = nullptr) {
    Bytes bytes = stream.Write();
    BytesInput input(bytes, streamError);
    return Flattener_ReadFrozenObjectList(input, near, {}, allResolved);
  }
  RAMReference ReadFailing(const Stream& stream) {
    return Try([&] { Read(stream); });
  }
  // The element is nil for an object that was skipped, so the objects after it keep their
  // positions.
  static RAMReference Element(RAMReference list, uint32_t index) {
    // List positions count from 1.
    return RAMReference(uint32_t(ObjectMethod(list.Value(), kAtOperation, Arguments(index + 1))));
  }
  // The volume's recorded imports as (kind, clique, index, quantity, component, package).
  std::vector<std::string> VolumeImports() {
    std::vector<std::string> imports;
    RAMReference table = ReadReferenceField(world.volume, StorageVolumeClusterFields::volumeImportTableOffset);
    // No table on the volume means that no import has been recorded.
    if (table.IsNil()) return imports;
    VolumeImportTable_EachVolumeImport(
        table,
        [](uint8_t kind, const uint8_t* clique, uint32_t index, uint32_t quantity, uint32_t, uint32_t component,
           uint32_t, uint32_t, const uint8_t* package, void* p) -> uint32_t {
          // The callback has no captures, so the vector arrives through the pointer `p`. Both
          // names are counted strings, whose length is taken from byte 0. A line reads like "2
          // Pairs 0+1 @1390 [Shapes]".
          static_cast<std::vector<std::string>*>(p)->push_back(
              std::to_string(kind) + " " + std::string(reinterpret_cast<const char*>(clique + 1), clique[0]) + " " +
              std::to_string(index) + "+" + std::to_string(quantity) + " @" + std::to_string(component) + " [" +
              std::string(reinterpret_cast<const char*>(package + 1), package[0]) + "]");
          return erContinue;
        },
        &imports);
    // Sorted so that the comparisons do not depend on the order in which the table is enumerated.
    std::sort(imports.begin(), imports.end());
    return imports;
  }
};

TEST_F(FrozenImportsTest, ImportsOfExportedCliquesMapOntoTheExportsAndAreRecordedOnTheVolume) {
  // The receiver exports the pair class as "Pairs" (three classes from
  // 1390): an instance of the imported class arrives as a pair.
  Export(dkClass, "Pairs", 3, kFrozenPairClass.Value());
  Stream stream;
  stream.imports = {{dkClass, "Pairs", "Shapes", kSenderClass, 0, 1}};
  // The first word refers to the object itself, which lets the test see that strong words are
  // mapped to the receiver's reference. The 7 is plain data and has to arrive unchanged.
  stream.objects = {{kSenderClass, {kObject, 7, 0}}};
  // Starts with the opposite of what is expected, so the check below fails if the reader leaves it
  // alone.
  bool allResolved = false;
  RAMReference list = Read(stream, &allResolved);
  EXPECT_TRUE(allResolved);
  RAMReference object = Element(list, 0);
  EXPECT_EQ(Object_ClassNumberOfObject(object), kFrozenPairClass);
  EXPECT_EQ(WordOf(object, 0), object.Value());
  EXPECT_EQ(WordOf(object, 1), 7u);
  // The record covers the one class that was imported, not the three that are exported.
  EXPECT_EQ(VolumeImports(), (std::vector<std::string>{"2 Pairs 0+1 @1390 [Shapes]"}));
  EXPECT_TRUE(world.roster.ImportedComponents().TestRange(dkClass, kFrozenPairClass.Value(), 1));

  // References step by 8: index 1 of an exported run of two locators.
  Export(dkLocator, "Nears", 2, near.Value());
  ComponentRangeMap translation(true);
  ComponentRangeSet unresolved;
  FrozenComponentTables tables{translation, unresolved, world.roster, false};
  // Asks for one locator at index 1, so the receiver's reference must be near + 1 * 8.
  FrozenImportEntry entry{dkLocator, "Nears", "", kSenderReference, 1, 1};
  ResolveFrozenImport(entry, tables);
  EXPECT_EQ(translation.Map(dkLocator, kSenderReference), near.Value() + 8);
  EXPECT_TRUE(unresolved.empty());
  EXPECT_TRUE(world.roster.ImportedComponents().TestRange(dkLocator, near.Value() + 8, 1));
}

TEST_F(FrozenImportsTest, WhatAnExportDoesNotCoverStaysUnresolvedInAnObjectList) {
  // "Pairs" exports one class: an instance of a class past it is skipped.
  Export(dkClass, "Pairs", 1, kFrozenPairClass.Value());
  struct Case {
    const char* name;
    Import import;
    // Tell which of the two objects, of classes 0x700 and 0x701, must be in the list rather than
    // nil.
    bool firstArrives, secondArrives;
  };
  // The export covers 1390 alone. In the first case 0x700 at index 0 becomes 1390 and 0x701 has no
  // counterpart. In the second even the first class is at index 1, past the export, so neither
  // object arrives.
  const Case cases[] = {
      {"a range longer than the export", {dkClass, "Pairs", "", kSenderClass, 0, 2}, true, false},
      {"an index past the export", {dkClass, "Pairs", "", kSenderClass, 1, 2}, false, false},
      {"a clique nobody exports", {dkClass, "Elsewhere", "", kSenderClass, 0, 2}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stream stream;
    stream.imports = {c.import};
    stream.objects = {{kSenderClass, {0, 1, 0}}, {kSenderClass + 1, {0, 2, 0}}};
    bool allResolved = true;
    RAMReference list = Read(stream, &allResolved);
    EXPECT_FALSE(allResolved);
    EXPECT_EQ(!Element(list, 0).IsNil(), c.firstArrives);
    EXPECT_EQ(!Element(list, 1).IsNil(), c.secondArrives);
  }
  // Only the exported part was recorded.
  EXPECT_EQ(VolumeImports(), (std::vector<std::string>{"2 Pairs 0+1 @1390 []"}));
}

TEST_F(FrozenImportsTest, DefinedClassesGetFreshNumbersAndTheirAbbreviationsJoinTheSystem) {
  // The sender's script class 0x800: a strong reference, an integer.
  Stream stream;
  // Class 0x800 belongs to the sender and is named by no export, so the receiver has to hand out a
  // number of its own.
  stream.defined = {{dkClass, 0x800, 1}};
  stream.abbreviations = {{0x800, {0x02, 0xD4}}};
  // The first object refers to the second. The second is of the plain class and holds the number
  // 0x1004, which looks like a reference but must survive as data.
  stream.objects = {{0x800, {kObject + 8, 5}}, {kFrozenPlainClass.Value(), {kObject, 6}}};
  RAMReference list = Read(stream);
  RAMReference first = Element(list, 0), second = Element(list, 1);
  // The first class number that the fixture's bases leave free.
  EXPECT_EQ(Object_ClassNumberOfObject(first), ClassNumber(2000));
  // Its strong word was mapped by the new abbreviation; the plain class's
  // words were not.
  EXPECT_EQ(WordOf(first, 0), second.Value());
  EXPECT_EQ(WordOf(second, 0), kObject);
  // The abbreviation is entered under the receiver's number 2000, not under the sender's 0x800.
  RAMReference abbreviated = Object_AbbreviatedClassFromNumber(ClassNumber(2000));
  ASSERT_FALSE(abbreviated.IsNil());
  Address stored = Locator::Of(abbreviated).DereferenceIfIndirect();
  EXPECT_EQ(Board::Load8(stored), 2);
  EXPECT_EQ(Board::Load8(stored + 1), 0xD4);
  // The next number is the next one.
  EXPECT_EQ(AllocateComponentNumberRange(ckClass, 1).Value(), 2001u);
}

TEST_F(FrozenImportsTest, AbbreviationsAndDefinedRangesThatCannotBeTakenFailTheRead) {
  // Kept so that the end of the test can tell the receiver's own abbreviation from an equal copy.
  RAMReference pairs = Object_AbbreviatedClassFromNumber(kFrozenPairClass);
  struct Case {
    const char* name;
    Stream stream;
    std::string logText;
  };
  Stream equal, different, tooLong, tooMany, wrapping;
  equal.abbreviations = {{kFrozenPairClass.Value(), {0x03, 0xD4, 0xE0}}};
  // The third word has format 0 where the receiver's class has E, which is enough for a conflict.
  different.abbreviations = {{kFrozenPairClass.Value(), {0x03, 0xD4, 0x00}}};
  tooLong.defined = {{dkClass, 0x800, 1}};
  // 65 nibbles take 33 bytes, and with the count byte 34. Format 0 is a valid one, so the count of
  // words is what the reader objects to.
  tooLong.abbreviations = {{0x800, std::vector<uint8_t>(34, 0)}};
  tooLong.abbreviations[0].second[0] = 65;
  tooMany.defined = {{dkClass, 0x800, 5001}};
  // 0xFFFFFFF0 + 32 passes the end of 32 bits, so the range cannot exist although its count is
  // small.
  wrapping.defined = {{dkOperation, 0xFFFFFFF0, 32}};
  const Case cases[] = {
      {"a different abbreviation of a class the receiver has", different,
       "Flattener decoding abort: Bad abbreviated class for class number 1390 (different from the receiver's)"},
      {"an abbreviation of 65 words", tooLong,
       "Flattener decoding abort: Bad abbreviated class for class number 2048 (too many words)"},
      {"5001 defined classes", tooMany, "Flattener decoding abort: Could not allocate 5001 components -- garbled package?"},
      {"a defined range past the last number", wrapping,
       "Flattener decoding abort: Could not allocate 32 components -- garbled package?"},
  };
  // Each failing read starts with a cleared log, so the message belongs to the case at hand.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearDebugLog();
    EXPECT_EQ(ReadFailing(c.stream), iFlattenerDecodingError);
    if constexpr (kSimulatorBuild) {
      ExpectAbortLogged(c.logText);
    }
  }
  // An equal abbreviation reads and leaves the receiver's in place.
  Read(equal);
  EXPECT_EQ(Object_AbbreviatedClassFromNumber(kFrozenPairClass), pairs);
}

TEST_F(FrozenImportsTest, ImportEntriesReadFromHandWrittenBytes) {
  // Kind 2, "Pairs" and "Shapes" (a pair of 5 and 6 characters: 13 bytes,
  // padded to 16), first 0x700, index 1, count 2; then the end word.
  const Bytes bytes = {0x00, 0x00, 0x00, 0x02, 5,    'P',  'a',  'i',  'r',  's',  6,    'S',  'h',
                       'a',  'p',  'e',  's',  0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00,
                       0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00};
  BytesInput input(bytes, streamError);
  FrozenImportEntry entry;
  // The fields below mean nothing unless an entry was read, hence the assertion.
  ASSERT_TRUE(ReadFrozenImportEntry(input, entry));
  EXPECT_EQ(entry.kind, dkClass);
  EXPECT_EQ(entry.cliqueName, "Pairs");
  EXPECT_EQ(entry.packageName, "Shapes");
  EXPECT_EQ(entry.first, 0x700u);
  EXPECT_EQ(entry.indexInClique, 1u);
  EXPECT_EQ(entry.count, 2u);
  // The end word must leave the entry as it was, because the same entry is resolved below.
  EXPECT_FALSE(ReadFrozenImportEntry(input, entry));

  // Resolved: index 1 and 2 of a clique of three from 1390.
  Export(dkClass, "Pairs", 3, kFrozenPairClass.Value());
  ComponentRangeMap translation(true);
  ComponentRangeSet unresolved;
  FrozenComponentTables tables{translation, unresolved, world.roster, false};
  ResolveFrozenImport(entry, tables);
  // Index 1 of a clique starting at 1390 is 1391, and the next class follows it. Index 1 with
  // count 2 reaches exactly the end of the three exported classes, so nothing stays unresolved.
  EXPECT_EQ(translation.Map(dkClass, 0x700), 1391u);
  EXPECT_EQ(translation.Map(dkClass, 0x701), 1392u);
  EXPECT_TRUE(unresolved.empty());
  // The record starts at the imported part, index 1 and component 1391, not at the start of the
  // clique.
  EXPECT_EQ(VolumeImports(), (std::vector<std::string>{"2 Pairs 1+2 @1391 [Shapes]"}));
}

}  // namespace

namespace {

// The receiving cluster is persistent: what arrives is new to it.
class FrozenGenerationsTest : public FrozenWorldTest {
 protected:
  static RAMReference Element(RAMReference list, uint32_t index) {
    // List positions count from 1.
    return RAMReference(uint32_t(ObjectMethod(list.Value(), kAtOperation, Arguments(index + 1))));
  }
  // The cluster is made without a name dictionary or sharing tables, and the world's roster serves
  // both as its source roster and as its shadow roster. The sizes of the class must be set before
  // the cluster is created.
  FrozenGenerationsTest() {
    world.SetFixedWords(kPersistentClusterClass, PersistentClusterFields::size / 4);
    NewPersistentClusterParameters parameters;
    parameters.object.block.sourceRoster = world.roster.GetAddress();
    parameters.object.createNameDictionary = 0;
    parameters.object.createSharingTables = 0;
    parameters.shadowRoster = world.roster.GetAddress();
    persistent = RAMReference(uint32_t(ClassMethod(kPersistentClusterClass, kNewClusterClassOperation,
                                                   Arguments(world.heap.GetAddress().Value(), &parameters))));
    // An object inside the persistent cluster, passed to the reader so that what it reads goes
    // into that cluster.
    persistentNear = world.AddObject(persistent, 8, kFrozenPlainClass);
  }
  // Two plain objects of 8 bytes each, alike but for their number. Each takes 16 bytes in the heap
  // with its header and size, and two zero words follow to end heap and stream.
  static Bytes TwoObjects(uint32_t generation) {
    FrozenBytesWriter w;
    w.ObjectListHeader().Attribute(kObjectAddressingTableAttribute, kOutputFrozenHeap << 1 | kAddressingListKind);
    w.Words({kObject, kSecondObject, 0}).Attribute(kHeapAttribute);
    for (uint32_t i = 0; i < 2; ++i)
      w.Word(FrozenObjectHeader::Make({.generation = generation, .classNumber = kFrozenPlainClass.Value()}).Word())
          .Words({8, i, i});
    w.Word(0).Word(0);
    return w.Result();
  }
  RAMReference persistent, persistentNear;
};

TEST_F(FrozenGenerationsTest, LatestObjectsAreNewInTheCommittedTableAndAFailedReadTakesThemOut) {
  RAMReference committed = PersistentCluster_CommittedTable(persistent);
  ASSERT_FALSE(committed.IsNil());
  // The table may hold entries before the read, so the test compares differences and not absolute
  // counts.
  uint32_t entries = ShadowTable_Count(committed);

  Bytes latest = TwoObjects(kFrozenLatestGeneration);
  BytesInput input(latest, streamError);
  RAMReference list = Flattener_ReadFrozenObjectList(input, persistentNear, {});
  for (uint32_t i = 0; i < 2; ++i) {
    RAMReference object = Element(list, i);
    // Being new shows in two places that have to agree: the locator's generation and the entry in
    // the committed table.
    EXPECT_EQ(Locator::Of(object).Generation(), Locator::kGenerationUncommitted) << i;
    EXPECT_TRUE(ShadowTable_NewGenerationHasEntry(committed, object)) << i;
  }
  EXPECT_EQ(ShadowTable_Count(committed), entries + 2);

  // Without a generation nothing is entered; cut after the first object,
  // the read fails and the table holds no entry for what it had read.
  uint32_t after = ShadowTable_Count(committed);
  Bytes noGeneration = TwoObjects(kFrozenNoGeneration);
  BytesInput none(noGeneration, streamError);
  RAMReference plain = Element(Flattener_ReadFrozenObjectList(none, persistentNear, {}), 0);
  EXPECT_FALSE(ShadowTable_NewGenerationHasEntry(committed, plain));
  EXPECT_EQ(ShadowTable_Count(committed), after);
  Bytes cut = latest;
  // 12 bytes are the two end words and the last word of the second object. The first object is
  // thus complete when the read fails inside the second, and an entry made for it has to be
  // removed again.
  cut.resize(cut.size() - 12);
  BytesInput short_(cut, streamError);
  EXPECT_EQ(Try([&] { Flattener_ReadFrozenObjectList(short_, persistentNear, {}); }), streamError);
  EXPECT_EQ(ShadowTable_Count(committed), after);
}

// The writer names what an exported clique holds by the clique: one entry
// for the range that holds it, after which the whole range counts as known.
TEST_F(FrozenImportsTest, AWrittenReferenceIntoAnExportedCliqueBecomesOneImportEntry) {
  UseWriter();
  RAMReference target = world.AddObject(cluster, 8, kFrozenPlainClass);
  // Locators lie 8 apart, so the clique starts one locator before the target and the target has
  // index 1.
  const uint32_t things = target.Value() - 8;  // a clique of two locators, the target second
  Export(dkLocator, "Things", 2, things);
  Export(dkClass, "Pairs", 1, kFrozenPairClass.Value());
  // Stores all three words explicitly, because the expected stream below spells out the whole
  // contents.
  auto pair = [&](uint32_t strong) {
    RAMReference p = world.AddObject(cluster, 12, kFrozenPairClass);
    Address fields = Locator::Of(p).BlockPointer();
    for (uint32_t word : {0u, 1u, 2u}) Board::Store32(fields + 4 * word, word == 0 ? strong : 0);
    return p;
  };
  RAMReference first = pair(target.Value());
  RAMReference second = pair(things);  // in the same range: no second entry
  // The list does not own its elements, so the pairs stay objects of the cluster in their own
  // right.
  RAMReference list = ObjectList_NewNonOwningList();
  for (RAMReference o : {first, second}) ObjectMethod(list.Value(), kAddLastOperation, Arguments(o.Value()));
  BytesOutput output(streamError);
  Flattener_WriteFrozenObjectList(output, list, nilObject);

  FrozenBytesWriter w;
  w.ObjectListHeader().Attribute(kImportTableAttribute);
  // The class entry comes from the object headers, which name the exported pair class.
  w.Word(dkClass).StringPair("Pairs", "").Words({kFrozenPairClass.Value(), 0, 1});
  // The entry gives the whole exported range, from index 0 with count 2, although the first
  // reference met is to index 1. That is why the second pair's reference to `things` needs no
  // entry of its own.
  w.Word(dkLocator).StringPair("Things", "").Words({things, 0, 2});
  w.Word(0);
  w.Words({0x56000000, first.Value(), second.Value(), 0, 0x60000000});
  // 0x56E is 1390, the pair class, and 12 the size of three words. The references go out as the
  // writer's own values; a receiver translates them with the import entry. The last two zeros end
  // heap and stream.
  w.Words({0x8000056E, 12, target.Value(), 0, 0, 0x8000056E, 12, things, 0, 0, 0, 0});
  EXPECT_EQ(HexWords(output.Result()), HexWords(w.Result()));
}

// An import entry names the package that defines the component: for a
// reference, the cluster the referenced object lies in, by its name in the
// form the volumes' import tables keep package names (its 16-bit characters,
// high byte first); none when that cluster has no name.
TEST_F(FrozenImportsTest, AnImportEntryCarriesTheNameOfThePackageThatDefinesTheComponent) {
  UseWriter();
  // A cluster class whose Name answers "Shapes" as 16-bit characters.
  constexpr ClassNumber kNamedClusterClass{1396}, kNameClass{1397};
  constexpr CodeWord kNameCode = SystemCode(6650);
  // Static because the routine registered below cannot capture anything, yet has to return this
  // object.
  static RAMReference gName;
  world.classes.DefineClass(kNameClass, {.precedence = {1}});
  world.SetFixedWords(kNameClass, 0);
  // 12 bytes hold the six characters of "Shapes" at two bytes each.
  gName = world.AddObject(cluster, 12, kNameClass);
  const std::string shapes = "Shapes";
  for (uint32_t i = 0; i < shapes.size(); ++i) {
    Board::Store8(Object_PeekExtra(gName) + 2 * i, 0);
    Board::Store8(Object_PeekExtra(gName) + 2 * i + 1, uint8_t(shapes[i]));
  }
  NativeCodeTable::RegisterSystemRoutine(kNameCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    return gName.Value();
  });
  world.classes.DefineClass(kNamedClusterClass, {.precedence = {kBlockClusterClass.Value(), 1},
                                                 .operations = {NativeEntry(kNameOperation.Value(), kNameCode)}});
  // The same size as a plain block cluster, so an existing cluster can take on this class without
  // a change of layout.
  world.SetFixedWords(kNamedClusterClass, BlockClusterFields::size / 4);
  struct Case {
    const char* name;
    bool named;
    std::string package;
  };
  // The length is given because the text begins with a zero byte; without it the string would end
  // there and be empty.
  const std::string wide("\0S\0h\0a\0p\0e\0s", 12);
  const Case cases[] = {{"a named defining cluster", true, wide}, {"an unnamed one", false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RAMReference definer = world.NewCluster();
    if (c.named) {
      Locator locator = Locator::Of(definer);
      // Replaces the class number in the low 21 bits and keeps the flags above them. The cluster
      // then answers Name through the class defined here.
      locator.SetFlagsAndClass((locator.FlagsAndClass() & ~0x1FFFFFu) | kNamedClusterClass.Value());
    }
    RAMReference target = world.AddObject(definer, 8, kFrozenPlainClass);
    // A clique name for each case, so that the second export does not meet the first one.
    const std::string clique = std::string("Things") + (c.named ? "A" : "B");
    Export(dkLocator, clique, 1, target.Value());
    // The holder lies in a different cluster from its target, so the package name in the entry can
    // be told to come from the target's side.
    RAMReference holder = world.AddObject(cluster, 12, kFrozenPairClass);
    Address fields = Locator::Of(holder).BlockPointer();
    for (uint32_t word : {0u, 1u, 2u}) Board::Store32(fields + 4 * word, word == 0 ? target.Value() : 0);
    RAMReference list = ObjectList_NewNonOwningList();
    ObjectMethod(list.Value(), kAddLastOperation, Arguments(holder.Value()));
    BytesOutput output(streamError);
    Flattener_WriteFrozenObjectList(output, list, nilObject);

    FrozenBytesWriter w;
    w.ObjectListHeader().Attribute(kImportTableAttribute);
    // The pair class is not exported in this test, so the reference is the only thing that gets an
    // entry.
    w.Word(dkLocator).StringPair(clique, c.package).Words({target.Value(), 0, 1});
    w.Word(0);
    w.Words({0x56000000, holder.Value(), 0, 0x60000000});
    w.Words({0x8000056E, 12, target.Value(), 0, 0, 0, 0});
    EXPECT_EQ(HexWords(output.Result()), HexWords(w.Result()));
  }
  // The static outlives the test, while the object it refers to belongs to this test's world.
  gName = nilObject;
}

// A component no package defines (a class of the system) is named in the
// entry by the supplier the volume's import table keeps for its clique,
// as it was recorded when objects importing the clique were read.
TEST_F(FrozenImportsTest, WithoutADefiningPackageTheEntryCarriesTheSupplierTheVolumeRecorded) {
  UseWriter();
  Export(dkClass, "Pairs", 1, kFrozenPairClass.Value());
  struct Case {
    const char* name;
    bool recorded;
    std::string package;
  };
  // The order matters: the read in the second case leaves its record on the volume, so the case
  // without a record has to come first.
  const Case cases[] = {{"nothing recorded for the clique", false, ""}, {"a recorded supplier", true, "Shapes"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.recorded) {
      Stream stream;
      // Reading this import of "Pairs" from "Shapes" is what puts the supplier on the volume.
      stream.imports = {{dkClass, "Pairs", "Shapes", kSenderClass, 0, 1}};
      stream.objects = {{kSenderClass, {0, 7, 0}}};
      Read(stream);
      ASSERT_EQ(VolumeImports().size(), 1u);
    }
    RAMReference holder = world.AddObject(cluster, 12, kFrozenPairClass);
    // With no references in the holder, the class in its header is the one component left to
    // import.
    for (uint32_t word : {0u, 1u, 2u}) Board::Store32(Locator::Of(holder).BlockPointer() + 4 * word, 0);
    RAMReference list = ObjectList_NewNonOwningList();
    ObjectMethod(list.Value(), kAddLastOperation, Arguments(holder.Value()));
    BytesOutput output(streamError);
    Flattener_WriteFrozenObjectList(output, list, nilObject);

    FrozenBytesWriter w;
    w.ObjectListHeader().Attribute(kImportTableAttribute);
    // The supplier comes back in the one-byte characters in which it was recorded, unlike a
    // cluster's name, which is written as 16-bit characters.
    w.Word(dkClass).StringPair("Pairs", c.package).Words({kFrozenPairClass.Value(), 0, 1});
    w.Word(0);
    w.Words({0x56000000, holder.Value(), 0, 0x60000000});
    w.Words({0x8000056E, 12, 0, 0, 0, 0, 0});
    EXPECT_EQ(HexWords(output.Result()), HexWords(w.Result()));
  }
}

}  // namespace
