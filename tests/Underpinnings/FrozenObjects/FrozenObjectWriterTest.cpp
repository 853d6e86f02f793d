#include "Underpinnings/FrozenObjects/FrozenObjectWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <random>
#include <string>
#include <vector>

#include "FrozenBytes.h"
#include "FrozenClusterTables.h"
#include "FrozenWorldTest.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "Underpinnings/FrozenObjects/FrozenNames.h"
#include "Underpinnings/FrozenObjects/FrozenObjectReader.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ComponentRangeSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectEnumeration.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/UnlinkedClass.h"

namespace {

class FrozenObjectWriterTest : public FrozenWorldTest {
 protected:
  FrozenObjectWriterTest() { UseWriter(); }

  // A pair: strong reference, integer, weak reference.
  RAMReference Pair(uint32_t strong, uint32_t integer, uint32_t weak, RAMReference in = nilObject) {
    RAMReference pair = world.AddObject(in.IsNil() ? cluster : in, 12, kFrozenPairClass);
    Address fields = Locator::Of(pair).BlockPointer();
    Board::Store32(fields, strong);
    Board::Store32(fields + 4, integer);
    Board::Store32(fields + 8, weak);
    return pair;
  }
  static void SetWord(RAMReference object, uint32_t index, uint32_t value) {
    Board::Store32(Locator::Of(object).BlockPointer() + 4 * index, value);
  }
  static RAMReference List(const std::vector<RAMReference>& objects) {
    RAMReference list = ObjectList_NewNonOwningList();
    for (RAMReference o : objects) ObjectMethod(list.Value(), kAddLastOperation, Arguments(o.Value()));
    return list;
  }
  Bytes Write(RAMReference list, RAMReference outList = nilObject) {
    BytesOutput output(streamError);
    Flattener_WriteFrozenObjectList(output, list, outList);
    return output.Result();
  }
  std::vector<RAMReference> ReadBack(const Bytes& bytes, RAMReference into, RAMReference outList = nilObject,
                                     bool* allResolved = nullptr) {
    BytesInput input(bytes, streamError);
    RAMReference list = Flattener_ReadFrozenObjectList(input, into, {true, outList}, allResolved);
    std::vector<RAMReference> objects;
    for (uint32_t i = 1, n = FixedList_Count(list); i <= n; ++i) objects.push_back(ObjectList_At(list, i));
    return objects;
  }
  static Bytes Contents(RAMReference object) {
    Bytes bytes;
    Address at = Locator::Of(object).BlockPointer();
    for (uint32_t i = 0, n = Object_ObjectSize(object); i < n; ++i) bytes.push_back(Board::Load8(at + i));
    return bytes;
  }
};

// The list stream of two pairs, the first referring to the second, as the
// format's tables lay it out word by word.
Bytes TwoPairsStream(uint32_t first, uint32_t second) {
  FrozenBytesWriter w;
  w.ObjectListHeader();
  w.Words({0x20000000, 0});                          // the import table, always there
  w.Words({0x56000000, first, second, 0});           // output heap, list structure
  w.Word(0x60000000);                                // big-endian heap
  w.Words({0x8000056E, 12, second, 1, 0});           // kind 2, class 1390, 12 bytes
  w.Words({0x8000056E, 12, 0, 2, 0});
  w.Words({0, 0});                                   // end of heap, end of stream
  return w.Result();
}

TEST_F(FrozenObjectWriterTest, TwoPairsAreWrittenExactlyAsTheFormatLaysThemOut) {
  RAMReference second = Pair(0, 2, 0);
  RAMReference first = Pair(second.Value(), 1, 0);
  RAMReference list = List({first, second});
  const Bytes contents = Contents(first);
  HeapState before = State();
  EXPECT_EQ(HexWords(Write(list)), HexWords(TwoPairsStream(first.Value(), second.Value())));
  // Writing leaves the world as it was: the flattener and its tables are
  // gone, the objects untouched.
  EXPECT_EQ(State(), before);
  EXPECT_EQ(Contents(first), contents);
}

TEST_F(FrozenObjectWriterTest, AnOutListComesFirstAndItsObjectsGoOutAsReferencesOnly) {
  RAMReference supplied = Pair(0, 7, 0);
  RAMReference sent = Pair(supplied.Value(), 3, 0);
  FrozenBytesWriter w;
  w.ObjectListHeader();
  w.Words({0x40000000, supplied.Value(), 0});
  w.Words({0x20000000, 0});
  w.Words({0x56000000, sent.Value(), 0});
  w.Word(0x60000000).Words({0x8000056E, 12, supplied.Value(), 3, 0}).Words({0, 0});
  RAMReference out = List({supplied});
  EXPECT_EQ(HexWords(Write(List({sent}), out)), HexWords(w.Result()));
}

TEST_F(FrozenObjectWriterTest, ReferencesToObjectsNotSentAreWithheldWhenStrongAndKeptWhenWeak) {
  RAMReference elsewhere = Pair(0, 9, 0);
  RAMReference sent = Pair(elsewhere.Value(), 4, elsewhere.Value());
  Bytes before = Contents(sent);
  FrozenBytesWriter w;
  w.ObjectListHeader().Words({0x20000000, 0, 0x56000000, sent.Value(), 0, 0x60000000});
  w.Words({0x8000056E, 12, 0, 4, elsewhere.Value(), 0, 0});
  EXPECT_EQ(HexWords(Write(List({sent}))), HexWords(w.Result()));
  // Only the stream lost the reference: the object keeps it.
  EXPECT_EQ(Contents(sent), before);
}

TEST_F(FrozenObjectWriterTest, ALongRunOfLocatorsIsCutIntoPairsOfAtMostTenThousand) {
  constexpr uint32_t kFirst = 0x100004;
  struct Case {
    uint32_t count;
    std::vector<uint32_t> words;
  };
  const Case cases[] = {
      {1, {kFirst, 1}},
      {10000, {kFirst, 10000}},
      {10001, {kFirst, 10000, kFirst + 80000, 1}},
      {25000, {kFirst, 10000, kFirst + 80000, 10000, kFirst + 160000, 5000}},
  };
  for (const Case& c : cases) {
    BytesOutput output;
    Flattener_WriteReferenceRangePairs(output, RAMReference(kFirst), c.count);
    FrozenBytesWriter w;
    for (uint32_t word : c.words) w.Word(word);
    EXPECT_EQ(HexWords(output.Result()), HexWords(w.Result())) << c.count;
  }
}

TEST_F(FrozenObjectWriterTest, HeadersFollowTheLocatorKindAndTheBlockFlags) {
  struct Case {
    const char* name;
    uint32_t locatorKind;
    uint32_t generation;
    bool isPackage;
    bool withheld;
    uint32_t expected;
  };
  RAMReference object = Pair(0, 0, 0);
  CommonHeader header = CommonHeader::OfData(Locator::Of(object).BlockPointer());
  header.SetProhibitWrites(true);
  header.SetExtraIsListBlock(true);
  header.SetSharingState(objectIsShared);
  Locator locator = Locator::Of(object);
  const uint32_t flags = locator.FlagsAndClass();
  const uint32_t data = locator.Data();
  const Case cases[] = {
      {"attached, no generation", 2, 0, false, false, 0x8A80056E},
      {"attached, committed", 2, 2, false, false, 0xAA80056E},
      {"pristine in a package", 2, 3, true, false, 0xBA80056E},
      {"pristine in a list", 2, 3, false, false, 0xAA80056E},
      {"withheld", 2, 2, false, true, 0x60000001},
      {"unattached", 0, 2, false, false, 0x60000001},
      {"indirect", 1, 0, false, false, 0xC0000000},
      {"slow unattached", 4, 2, false, false, 0x40000001},
      {"slow indirect", 5, 0, false, false, 0x40000001},
  };
  ComponentRangeSet noSend;
  noSend.AddRange(dkLocator, object.Value(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    locator.SetFlagsAndClass((flags & ~0x37000000u) | c.locatorKind << 24 | c.generation << 28);
    WriteFrozenObjectParameters parameters{c.withheld ? &noSend : nullptr, c.isPackage, nilObject};
    EXPECT_EQ(Flattener_FreezeHeader(object, parameters), c.expected);
  }
  locator.SetFlagsAndClass(flags);
  locator.SetData(data);
}

TEST_F(FrozenObjectWriterTest, AnIndexicalWritesItsTargetUnlessTheTargetIsWithheld) {
  RAMReference target = Pair(0, 0, 0);
  RAMReference indexical = Pair(0, 0, 0);
  Locator locator = Locator::Of(indexical);
  const uint32_t flags = locator.FlagsAndClass();
  const uint32_t data = locator.Data();
  locator.SetFlagsAndClass((flags & ~0x07000000u) | 1u << 24);
  locator.SetData(target.Value());
  ComponentRangeSet noSend;
  noSend.AddRange(dkLocator, target.Value(), 1);
  for (bool withheld : {false, true}) {
    BytesOutput output;
    WriteFrozenObjectParameters parameters{withheld ? &noSend : nullptr, false, nilObject};
    Flattener_WriteFrozenObject(output, indexical, &parameters);
    EXPECT_EQ(output.Result(), FrozenBytesWriter().Words({0xC0000000, withheld ? 0 : target.Value()}).Result());
  }
  locator.SetFlagsAndClass(flags);
  locator.SetData(data);
}

// Random graphs written from an object cluster, which keeps names and
// shared objects: pairs with strong and weak references inside the list
// (cycles, self references), to out objects and to objects left behind;
// plain objects; shared values; lists whose extra data holds references,
// owning (strong) or not (weak); some objects named. Read back into another
// object cluster, every object keeps its class, words, name and sharing
// state, with references mapped one to one.
TEST_F(FrozenObjectWriterTest, RandomGraphsReadBackAsTheSameGraph) {
  FrozenClusterTables tables{*this};
  SetFormats(kFrozenValueClass, {0x02, 0x00});
  RAMReference sender = tables.NewObjectCluster();
  RAMReference senderNear = world.AddObject(sender, 8, kFrozenPlainClass);
  RAMReference receiver = tables.NewObjectCluster();
  RAMReference receiverNear = world.AddObject(receiver, 8, kFrozenPlainClass);
  enum Kind { kPair, kPlain, kValue, kList, kKinds };
  for (uint32_t seed : {1u, 2u, 3u, 17u, 4242u}) {
    std::mt19937 random(seed);
    auto pick = [&](uint32_t n) { return uint32_t(random() % n); };
    std::vector<RAMReference> outs = {Pair(0, 100, 0), Pair(0, 101, 0)};
    RAMReference behind = Pair(0, 102, 0);
    const uint32_t count = 1 + pick(40);
    // What each reference should read back as: an index into the list,
    // an out object, or the object left behind.
    enum Target { kBehind = -3, kOut0 = -2, kOut1 = -1 };
    auto pickTarget = [&] { return int(pick(count + 3)) - 3; };
    auto sentValue = [&](int target) {
      return target >= 0 ? 0u : target == kOut0 ? outs[0].Value() : target == kOut1 ? outs[1].Value() : behind.Value();
    };
    struct Sent {
      Kind kind;
      RAMReference object;
      std::vector<int> targets;  // a pair's two words, a list's elements
      std::string name = "<nil>";
      bool owns = false;
    };
    std::vector<Sent> sent(count);
    for (uint32_t i = 0; i < count; ++i) {
      Sent& s = sent[i];
      s.kind = Kind(pick(kKinds));
      switch (s.kind) {
        case kPair:
          s.object = Pair(0, i, 0, sender);
          s.targets = {pickTarget(), pickTarget()};
          break;
        case kPlain:
          s.object = world.AddObject(sender, 8, kFrozenPlainClass);
          SetWord(s.object, 0, random());
          SetWord(s.object, 1, random());
          break;
        case kValue:
          // Contents unique across the seeds: none is taken for an equal
          // value read before.
          s.object = world.AddObject(sender, 8, kFrozenValueClass);
          SetWord(s.object, 0, seed << 8 | i);
          SetWord(s.object, 1, random());
          break;
        case kList: {
          s.object = Object_NewNear(kObjectListClass, senderNear, 0);
          s.owns = pick(2) == 0;
          ObjectList_SetOwnsElements(s.object, s.owns);
          for (uint32_t n = pick(5); n > 0; --n) s.targets.push_back(pickTarget());
          break;
        }
        case kKinds:
          break;
      }
      CommonHeader::OfData(Locator::Of(s.object).BlockPointer()).SetIncomplete(false);
    }
    // References once every object exists; then sharing and names.
    for (uint32_t i = 0; i < count; ++i) {
      Sent& s = sent[i];
      auto value = [&](int target) { return target >= 0 ? sent[target].object.Value() : sentValue(target); };
      if (s.kind == kPair) {
        SetWord(s.object, 0, value(s.targets[0]));
        SetWord(s.object, 2, value(s.targets[1]));
      }
      if (s.kind == kList)
        for (int target : s.targets) ObjectMethod(s.object.Value(), kAddLastOperation, Arguments(value(target)));
    }
    for (uint32_t i = 0; i < count; ++i) {
      Sent& s = sent[i];
      if (s.kind == kValue && pick(2) == 0) ConvertToShared(s.object);
      // Names go on objects that are not shared.
      if (pick(3) == 0 && Object_SharedState(s.object) != objectIsShared) {
        s.name = "n" + std::to_string(seed) + "_" + std::to_string(i);
        ASSERT_TRUE(NameFrozenObject(s.object, std::u16string(s.name.begin(), s.name.end())))
            << "seed " << seed << " object " << i;
      }
    }
    std::vector<RAMReference> objects;
    for (const Sent& s : sent) objects.push_back(s.object);
    RAMReference outList = List(outs);
    Bytes stream = Write(List(objects), outList);
    std::vector<RAMReference> received = ReadBack(stream, receiverNear, outList);
    ASSERT_EQ(received.size(), count) << "seed " << seed;
    // The stream keeps a weak reference to the object left behind, yet the
    // reader finds no such object: strong or weak, it reads nil.
    auto want = [&](int target) { return target >= 0 ? received[target].Value() : target == kBehind ? 0u : sentValue(target); };
    for (uint32_t i = 0; i < count; ++i) {
      const Sent& s = sent[i];
      const std::string where = "seed " + std::to_string(seed) + " object " + std::to_string(i);
      RAMReference got = received[i];
      ASSERT_EQ(Object_ClassNumberOfObject(got), Object_ClassNumberOfObject(s.object)) << where;
      EXPECT_EQ(Object_Cluster(got), receiver) << where;
      EXPECT_EQ(FrozenClusterTables::NameOf(got), s.name) << where;
      EXPECT_EQ(Object_SharedState(got), Object_SharedState(s.object)) << where;
      if (Object_SharedState(s.object) == objectIsShared) {
        EXPECT_EQ(ObjectCluster_FindMatchingSharedObject(receiver, got), got) << where;
      }
      switch (s.kind) {
        case kPair:
          EXPECT_EQ(WordOf(got, 1), i) << where;
          EXPECT_EQ(WordOf(got, 0), want(s.targets[0])) << where << " strong target " << s.targets[0];
          EXPECT_EQ(WordOf(got, 2), want(s.targets[1])) << where << " weak target " << s.targets[1];
          break;
        case kPlain:
        case kValue:
          EXPECT_EQ(Contents(got), Contents(s.object)) << where;
          break;
        case kList:
          EXPECT_EQ(ObjectList_OwnsElements(got), s.owns) << where;
          ASSERT_EQ(FixedList_Count(got), s.targets.size()) << where;
          for (uint32_t e = 0; e < s.targets.size(); ++e)
            EXPECT_EQ(ObjectList_At(got, e + 1).Value(), want(s.targets[e]))
                << where << " element " << e << " target " << s.targets[e];
          break;
        case kKinds:
          break;
      }
    }
  }
}

TEST_F(FrozenObjectWriterTest, AnOwnedListGoesOutWithEveryObjectTheObjectOwns) {
  RAMReference leaf = Pair(0, 3, 0);
  RAMReference middle = Pair(leaf.Value(), 2, 0);
  RAMReference root = Pair(middle.Value(), 1, 0);
  HeapState before = State();
  BytesOutput output(streamError);
  Flattener_WriteFrozenObjectOwnedList(output, root);
  // The owned objects' list is gone again.
  EXPECT_EQ(State(), before);
  RAMReference receiver = world.NewCluster();
  std::vector<RAMReference> read = ReadBack(output.Result(), world.AddObject(receiver, 8, kFrozenPlainClass));
  ASSERT_EQ(read.size(), 3u);
  // Each received object's strong word leads to the copy of what it owned.
  std::vector<uint32_t> integers;
  for (RAMReference o : read) integers.push_back(WordOf(o, 1));
  std::sort(integers.begin(), integers.end());
  EXPECT_EQ(integers, (std::vector<uint32_t>{1, 2, 3}));
  for (RAMReference o : read)
    if (WordOf(o, 1) != 3) {
      RAMReference owned(WordOf(o, 0));
      EXPECT_NE(std::find(read.begin(), read.end(), owned), read.end());
      EXPECT_EQ(WordOf(owned, 1), WordOf(o, 1) + 1);
    }
}

TEST_F(FrozenObjectWriterTest, AFailedWriteLeavesTheHeapAndTheObjectsAsTheyWere) {
  RAMReference b = Pair(0, 2, 0);
  RAMReference a = Pair(b.Value(), 1, b.Value());
  RAMReference list = List({a, b});
  const size_t whole = Write(list).size();
  const Bytes contentsA = Contents(a), contentsB = Contents(b);
  HeapState before = State();
  for (size_t limit = 0; limit < whole; ++limit) {
    SCOPED_TRACE("stream fails after " + std::to_string(limit) + " bytes");
    BytesOutput output(streamError, limit);
    EXPECT_EQ(Try([&] { Flattener_WriteFrozenObjectList(output, list, nilObject); }), streamError);
    EXPECT_EQ(State(), before);
    EXPECT_EQ(Contents(a), contentsA);
    EXPECT_EQ(Contents(b), contentsB);
  }
  // A nil element in either list is refused, and leaves nothing either.
  RAMReference withNil = List({a, nilObject});
  RAMReference plain = List({a});
  HeapState lists = State();
  BytesOutput output(streamError);
  EXPECT_EQ(Try([&] { Flattener_WriteFrozenObjectList(output, withNil, nilObject); }), iCannotUseParameters);
  EXPECT_EQ(Try([&] { Flattener_WriteFrozenObjectList(output, plain, withNil); }), iCannotUseParameters);
  EXPECT_EQ(State(), lists);
}

TEST_F(FrozenObjectWriterTest, AnObjectChangedDuringTheWriteFailsIt) {
  RAMReference b = Pair(0, 2, 0);
  RAMReference a = Pair(b.Value(), 1, 0);
  RAMReference list = List({a, b});
  BytesOutput probe;
  Flattener_WriteFrozenObjectList(probe, list, nilObject);
  HeapState before = State();
  // A change at any write, to an object already written or still to come.
  for (uint32_t at = 1; at <= probe.Writes(); ++at) {
    SCOPED_TRACE("changed at write " + std::to_string(at));
    for (RAMReference changed : {a, b}) {
      BytesOutput output(streamError);
      output.beforeWrite = [&](uint32_t write) {
        if (write == at) SetWord(changed, 1, WordOf(changed, 1) + 10);
      };
      EXPECT_EQ(Try([&] { Flattener_WriteFrozenObjectList(output, list, nilObject); }), iModifiedWhileEncodingError);
      EXPECT_EQ(State(), before);
    }
  }
}

TEST_F(FrozenObjectWriterTest, FailAnnouncementsCatchOnlyAChangeAndRaiseAgainWhenAsked) {
  RAMReference a = Pair(0, 1, 0);
  RAMReference list = List({a});
  struct Case {
    const char* name;
    bool change;
    bool withAnnouncement;
    bool raiseAgain;
    bool raises;
  };
  const Case cases[] = {
      {"a change, announced", true, true, false, false},
      {"a change, announced and raised again", true, true, true, true},
      {"a change without an announcement", true, false, false, true},
  };
  uint32_t announced = 0;
  static uint32_t* gAnnounced;
  gAnnounced = &announced;
  NativeCodeTable::RegisterSystemRoutine(SystemCode(6190), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    ++*gAnnounced;
    return 0;
  });
  constexpr ClassNumber kAnnouncementStandIn{1395};
  world.classes.DefineClass(kAnnouncementStandIn,
                            {.precedence = {1}, .operations = {NativeEntry(kAnnounceOperation.Value(), SystemCode(6190))}});
  world.SetFixedWords(kAnnouncementStandIn, 0);
  RAMReference announcement = world.AddObject(cluster, 0, kAnnouncementStandIn);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    announced = 0;
    BytesOutput output(streamError);
    output.beforeWrite = [&](uint32_t write) {
      if (c.change && write == 5) SetWord(a, 1, WordOf(a, 1) + 1);
    };
    RAMReference failed = Try([&] {
      Flattener_WriteFrozenObjectListWithFailAnnouncements(output, list, nilObject,
                                                           c.withAnnouncement ? announcement : nilObject, c.raiseAgain);
    });
    EXPECT_EQ(failed, c.raises ? iModifiedWhileEncodingError : nilObject);
    EXPECT_EQ(announced, c.withAnnouncement ? 1u : 0u);
  }
  // A stream error passes through untouched.
  BytesOutput broken(streamError, 10);
  EXPECT_EQ(Try([&] { Flattener_WriteFrozenObjectListWithFailAnnouncements(broken, list, nilObject, announcement, false); }),
            streamError);
}

// Objects in ROM hold volume-relative words: domestic references (low bits
// 1), imported ones (low bits 3) and negative class identifiers. The
// stream carries the numbers the running system knows them by.
class FrozenROMObjectWriterTest : public FrozenObjectWriterTest {
 protected:
  static constexpr uint32_t Domestic(uint32_t page, uint32_t locator) { return ROMDomesticReference(page, locator); }
  static constexpr uint32_t Foreign(uint32_t entry, uint32_t locator) { return ROMForeignReference(entry, locator); }
  FrozenROMObjectWriterTest() {
    ramPages = world.classes.World().ReserveBelowHeap(512);
    rom = LinkROMWindowRosterWithOnePage(ramPages);
    imported = Pair(0, 8, 0);
    rom.AddReferenceImport(ROMReference(Foreign(0, 0)), imported, 4096, 1);
  }
  ~FrozenROMObjectWriterTest() override { DeleteAllVolumeRosters(); }
  RAMReference ROMPair(uint32_t strong, uint32_t integer, uint32_t weak) {
    RAMReference pair = world.classes.World().NewROMObject(kFrozenPairClass, 12);
    Address fields = Locator::Of(pair).BlockPointer();
    Board::Store32(fields, strong);
    Board::Store32(fields + 4, integer);
    Board::Store32(fields + 8, weak);
    return pair;
  }
  // The stream's words from the first one equal to `word`, `count` of them.
  static std::vector<uint32_t> WordsAt(const Bytes& bytes, uint32_t word, uint32_t count) {
    std::vector<uint32_t> words;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
      words.push_back(uint32_t(bytes[i]) << 24 | uint32_t(bytes[i + 1]) << 16 | uint32_t(bytes[i + 2]) << 8 | bytes[i + 3]);
    auto at = std::find(words.begin(), words.end(), word);
    if (words.end() - at < count) return {};
    return std::vector<uint32_t>(at, at + count);
  }

  Address ramPages;
  ROMVolumeRoster rom;
  RAMReference imported;
};

TEST_F(FrozenROMObjectWriterTest, ROMWordsGoOutAsUsableNumbers) {
  const uint32_t domesticTarget = ramPages.Value() + 4 + 8;
  struct Case {
    const char* name;
    uint32_t strong, weak;
    std::vector<uint32_t> data;  // the ROM pair's size and words in the stream
  };
  const Case cases[] = {
      // The import stands for an object sent with it: its reference.
      {"an imported reference to a sent object", Foreign(0, 0), 0, {12, imported.Value(), 77, 0}},
      // A weak domestic reference keeps its usable value; a strong one to
      // an object not sent is withheld.
      {"a weak domestic reference", 0, Domestic(0, 1), {12, 0, 77, domesticTarget}},
      {"a strong domestic reference to an object not sent", Domestic(0, 1), 0, {12, 0, 77, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RAMReference romPair = ROMPair(c.strong, 77, c.weak);
    ASSERT_EQ(Locator::Of(romPair).Kind(), Locator::kFastDispatchedROM);
    const Bytes before = Contents(romPair);
    Bytes stream = Write(List({romPair, imported}));
    uint32_t header = Flattener_FreezeHeader(romPair, {});
    EXPECT_EQ(FrozenObjectHeader(header).ClassNumber(), kFrozenPairClass.Value());
    std::vector<uint32_t> expected = {header};
    expected.insert(expected.end(), c.data.begin(), c.data.end());
    EXPECT_EQ(WordsAt(stream, header, uint32_t(expected.size())), expected);
    // The ROM keeps its own words.
    EXPECT_EQ(Contents(romPair), before);
  }
}

// A class object in ROM holds components in parts of words: 16-bit class
// numbers, 20-bit operation numbers, and in a mixin accessor's code word a
// class number in bits 12 to 31. Only those bits are components: a mixin
// class above 0x7FFFF sets the code word's top bit, which must not make the
// whole word read as a volume-relative identifier.
TEST_F(FrozenROMObjectWriterTest, ComponentsInPartsOfWordsGoOutAsTheyStand) {
  world.SetFixedWords(kUnlinkedClassWithMethodsClass, UnlinkedClassFields::withMethodsSize / 4);
  const std::vector<uint32_t> words = {
      0x000C0014, 0, 0,
      0x00020005, 0x00070000,              // 12: classes {5, 7}
      0x80020008,                          // 20: two entries, an 8-byte hint
      0x00100011, 0x0011C000,
      0x41000010, 0x10000001,              // 32: native
      0x00000011, 0x80001008};             // 40: getter of mixin 0x80001's field
  RAMReference unlinked = world.classes.World().NewROMObject(kUnlinkedClassWithMethodsClass, 4 * uint32_t(words.size()));
  for (uint32_t i = 0; i < words.size(); ++i) Board::Store32(Locator::Of(unlinked).BlockPointer() + 4 * i, words[i]);
  Bytes stream = Write(List({unlinked}));
  const uint32_t header = Flattener_FreezeHeader(unlinked, {});
  std::vector<uint32_t> expected = {header, 4 * uint32_t(words.size())};
  expected.insert(expected.end(), words.begin(), words.end());
  EXPECT_EQ(WordsAt(stream, header, uint32_t(expected.size())), expected);
}


// The writer's notes on what it should not have met: each case leads one
// write of a list to one line in the debug log, and the write goes on.
constexpr ClassNumber kClassWordHolderClass{1560};
constexpr ClassNumber kNamedClassNumber{1561};
constexpr ClassNumber kUnnamedClassNumber{1562};
constexpr CodeWord kOddChunkWalkCode = SystemCode(6832);

// A chunk walk that hands the writer a first chunk it did not ask for in
// this format and size, then the rest of the object as plain bytes.
struct OddChunk {
  WordFormat format;
  uint32_t size;
} gOddChunk{integerWord, 4};

ArgumentWord OddChunkWalk(ArgumentWord object, const ArgumentWords& a, uint32_t) {
  auto function = reinterpret_cast<ChunkFunction>(a.words[2]);
  auto* parameters = reinterpret_cast<void*>(a.words[3]);
  const RAMReference o{uint32_t(object)};
  std::vector<uint8_t> bytes(Object_ObjectSize(o));
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = Board::Load8(Locator::Of(o).BlockPointer() + uint32_t(i));
  function(bytes.data(), gOddChunk.size, gOddChunk.format, parameters);
  function(bytes.data() + gOddChunk.size, uint32_t(bytes.size()) - gOddChunk.size, unspecifiedChunk, parameters);
  return 0;
}

class FrozenWriterNotesTest : public FrozenObjectWriterTest {
 protected:
  FrozenWriterNotesTest() {
    world.classes.DefineClass(kClassWordHolderClass, {.precedence = {1}});
    SetFormats(kClassWordHolderClass, {0x01, 0x90});  // one class number word
    world.classes.DefineClass(kNamedClassNumber, {.precedence = {1}});
    world.classes.DefineClass(kUnnamedClassNumber, {.precedence = {1}});
    NativeCodeTable::RegisterSystemRoutine(kOddChunkWalkCode, &OddChunkWalk);
  }
  ~FrozenWriterNotesTest() override {
    IntrinsicList().SetEntry(kEachObjectChunkByDemandIntrinsic.Value(),
                             {SystemRoutineCode::kObject_EachObjectChunkByDemand, 0});
  }

  // Every text logged, without its location column.
  static std::vector<std::string> LoggedTexts() {
    std::vector<std::string> texts;
    for (const std::string& line : DebugLogLines()) {
      size_t at = line.find(" # ");
      texts.push_back(at == std::string::npos ? line : line.substr(at + 3));
    }
    return texts;
  }
  // A pair whose locator is then made unattached of the kind.
  RAMReference UnattachedPair(Locator::UnattachedLocatorKind kind) {
    RAMReference pair = Pair(0, 1, 0);
    world.heap.DestroyRelocatableBlock(pair);
    // A deleted locator, then of the kind (its data word).
    Locator::Of(pair).MakeDeleted();
    Locator::Of(pair).SetData(uint32_t(kind));
    return pair;
  }
  RAMReference ClassWordHolder(ClassNumber held) {
    RAMReference holder = world.AddObject(cluster, 4, kClassWordHolderClass);
    SetWord(holder, 0, held.Value());
    return Complete(holder);
  }
  // A made object is incomplete until its maker says otherwise, which the
  // writer notes as well.
  static RAMReference Complete(RAMReference object) {
    CommonHeader::OfData(Locator::Of(object).BlockPointer()).SetIncomplete(false);
    return object;
  }
  static std::string Hex(RAMReference object) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", object.Value());
    return text;
  }

  FrozenClusterTables tables{*this};
};

TEST_F(FrozenWriterNotesTest, WhatTheWriterShouldNotHaveMetIsNotedAndTheWriteGoesOn) {
  // The named class: its class-list entry leads to an object that carries
  // a name (the writer only reads the entry's name, never dispatches on it).
  RAMReference named = world.AddObject(tables.NewObjectCluster(), 8, kFrozenPlainClass);
  Object_SetFlatName(named, NewTextOfCharacters(u"Zed"));
  ASSERT_EQ(FrozenClusterTables::NameOf(named), "Zed");
  const Address namedEntry = classListPtr + 4 * kNamedClassNumber.Value();
  const uint32_t namedClassObject = Board::Load32(namedEntry);
  Board::Store32(namedEntry, named.Value());

  // In this world no clique exports the classes: each sent object's own
  // class is noted as well, before what the case is about.
  auto classNote = [](const std::string& what, RAMReference holder) {
    return "Note: Sendable components must be public. Can't find import information for class " + what +
           " referenced from object " + Hex(holder) + ".";
  };
  using Notes = std::vector<std::string>;
  struct Case {
    const char* name;
    std::function<std::pair<RAMReference, Notes>()> make;  // the list's one object, the notes
  };
  auto unattached = [&](Locator::UnattachedLocatorKind kind, Notes notes) {
    return std::pair{UnattachedPair(kind), notes};
  };
  auto oddChunk = [&](WordFormat format, uint32_t size) {
    gOddChunk = {format, size};
    IntrinsicList().SetEntry(kEachObjectChunkByDemandIntrinsic.Value(), {kOddChunkWalkCode, 0});
    // A reference withheld makes the writer walk the object by its formats.
    RAMReference sent = Complete(Pair(Pair(0, 9, 0).Value(), 1, 0));
    return std::pair{sent, Notes{classNote("1390", sent), "Flattener encoding: Unexpected chunk format."}};
  };
  auto holding = [&](ClassNumber held, const std::string& what) {
    RAMReference holder = ClassWordHolder(held);
    return std::pair{holder, Notes{classNote("1560", holder), classNote(what, holder)}};
  };
  const Case cases[] = {
      {"a deleted locator is nothing unusual", [&] { return unattached(Locator::kDeleted, {}); }},
      {"a reserved locator",
       [&] {
         return unattached(Locator::kReserved, {"Flattener encoding: trying to send unexpected unattached kind 2"});
       }},
      {"an imaginary locator",
       [&] {
         return unattached(Locator::kImaginary, {"Flattener encoding: trying to send unexpected unattached kind 5"});
       }},
      {"a chunk of a format not asked for", [&] { return oddChunk(integerWord, 4); }},
      {"a component chunk not in its width", [&] { return oddChunk(strongObjectWord, 2); }},
      {"an unsent class whose class object has a name", [&] { return holding(kNamedClassNumber, "Zed"); }},
      {"an unsent class without a name", [&] { return holding(kUnnamedClassNumber, "1562"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto [object, notes] = c.make();
    ClearDebugLog();
    Bytes bytes = Write(List({object}));
    IntrinsicList().SetEntry(kEachObjectChunkByDemandIntrinsic.Value(),
                             {SystemRoutineCode::kObject_EachObjectChunkByDemand, 0});
    // The notes are the simulator build's; the device build logs none.
    EXPECT_EQ(LoggedTexts(), kSimulatorBuild ? notes : Notes{});
    // The stream is whole all the same: it ends with the heap's and the
    // stream's zero words.
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(HexWords(Bytes(bytes.end() - 8, bytes.end())), "00000000 00000000");
  }
  Board::Store32(namedEntry, namedClassObject);
}

}  // namespace
