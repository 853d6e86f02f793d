// The repair of a heap taken over at a restart, and the announcement of
// what it lost.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ObjectListBlocks.h"
#include "Underpinnings/MemoryManager/AttachableVolume.h"
#include "Underpinnings/MemoryManager/HeapRepair.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/World.h"

namespace {

using attachable::AttachableVolume;
using attachable::CountNonrelocatableBlocks;

// Every volume in these tests is this long, and the announcement tests also count from it: there
// base_ + kSize is the first address past the volume, where the heap record goes.
constexpr uint32_t kSize = 0x80000;

// Garbage for a block: a header word of a kind never written, or a handle
// that leads nowhere (the header still looks like a movable block).
enum class Damage { kHeaderWord, kHandle };

// The two kinds of damage take different paths through the repair. The OR sets the two low bits of
// the three-bit kind field at the top of the header and leaves the length bits alone, so the block
// stops looking like what it was. The handle is the word after the header; overwriting it keeps
// the header valid but breaks the way back to the locator. Tests rely on this difference when they
// expect kRepairFoundMovableDamage.
void DamageBlock(Address header, Damage damage) {
  if (damage == Damage::kHeaderWord)
    Board::Store32(header, 0x60000000 | Board::Load32(header));
  else
    Board::Store32(header + 4, 0x00000004);
}

// Only the generation bits are replaced. The shift binds tighter than the OR, so the new
// generation is moved into place before it joins the remaining flags and the class.
void SetGeneration(RAMReference object, Locator::GenerationKind generation) {
  Locator locator = Locator::Of(object);
  locator.SetFlagsAndClass((locator.FlagsAndClass() & ~Locator::generationMask) | generation << Locator::generationPos);
  locator.SynchronizeWriteHitch();
}

// The callback stands in the subheap position of Walk, with the two other callbacks null. It
// captures nothing, so the count reaches it through the void pointer.
uint32_t CountSubheaps(RAMHeap heap) {
  uint32_t count = 0;
  heap.Walk(nullptr, nullptr, [](BlockHeader, void* n) { return ++*static_cast<uint32_t*>(n), 0u; }, &count);
  return count;
}

// A free block carries its length in 8-byte units in the first word and its own address in the
// last. For 512 bytes at an address, the first word is 0x40 and the word at offset 508 is that
// address. The whole first word is compared, so a leftover kind bit fails the check just as a
// wrong length does.
bool IsFreeBlock(Address at, uint32_t length) {
  return Board::Load32(at) == length / 8 && Board::Load32(at + length - 4) == at.Value();
}

// A lost object keeps its locator: it turns unattached and its data word becomes the deleted mark.
// Both are needed, since the data word has this meaning only together with the kind.
bool Deleted(RAMReference object) {
  Locator locator = Locator::Of(object);
  return locator.Kind() == Locator::kUnattached && locator.Data() == uint32_t(Locator::kDeleted);
}

// Each test builds a volume at kA through kBuildRecord, damages its memory and attaches it again
// through kRecord. The two records lie apart and describe the same blocks, so built still answers
// questions about the objects after the repair.
class HeapRepairTest : public ::testing::Test {
 protected:
  static constexpr Address kA = Board::kMainRAM.base + 0x100000;
  static constexpr Address kBuildRecord = Board::kMainRAM.base + 0x1000;
  static constexpr Address kRecord = Board::kMainRAM.base + 0x2000;

  // The log is emptied as well because one test searches all its lines for a trace, and a line
  // left by an earlier test could satisfy it.
  HeapRepairTest() {
    Board::AddressSpace::Clear(Board::kMainRAM);
    ClearDebugLog();
  }
  // The true argument asks the attach to repair. Callers assert ok before they look at the
  // returned heap, as a failed attach gives nothing worth checking.
  RAMHeap Repaired(bool* ok) {
    PrimordialHeapProxy proxy(kA);
    return RAMHeap::AttachedHeap(kRecord, proxy, true, ok);
  }
  DebuggerOutputCapture quiet_;
};

TEST_F(HeapRepairTest, AGarbageBlockBetweenTwoValidOnesBecomesExactlyOneFreeBlock) {
  AttachableVolume built(kA, kSize, kBuildRecord);
  Address before = built.HeaderOf(4), garbage = built.HeaderOf(5), after = built.HeaderOf(6);
  // The test needs objects 4, 5 and 6 to lie back to back. If the layout of the built volume
  // changes, these assertions stop the test before its later expectations mislead.
  ASSERT_EQ(before + MovableBlock(before).PhysicalLength(), garbage);
  ASSERT_EQ(garbage + MovableBlock(garbage).PhysicalLength(), after);
  DamageBlock(garbage, Damage::kHeaderWord);

  bool ok = false;
  RAMHeap heap = Repaired(&ok);
  ASSERT_TRUE(ok);
  // The free block must fill the gap exactly, from the damaged header to the next valid one.
  // Shorter would leave bytes that belong to no block; longer would swallow object 6.
  EXPECT_TRUE(IsFreeBlock(garbage, after - garbage));
  EXPECT_TRUE(Deleted(built.objects[5]));
  for (uint32_t i = 0; i < built.objects.size(); ++i) {
    EXPECT_TRUE(i == 5 || built.Intact(i, 0)) << i;
  }
  EXPECT_EQ(CountSubheaps(heap), 1u);
  // The one subheap must still reach the end of the heap, so the damage has not cut the blocks
  // area short.
  EXPECT_EQ(Subheap(heap.FirstBlock()).End(), heap.HeapEnd());
  EXPECT_EQ(CountNonrelocatableBlocks(heap), 0u);
  EXPECT_EQ(heap.CheckConsistency(3), 0u);
  // Object 5 no longer looked movable, so the movable damage flag must be absent here.
  EXPECT_EQ(heap.Flags() & RAMHeap::kRepairFlagsMask, kRepairDeletedUncommitted);
}

// A length grown over the next block would hide that block inside this
// one: the block that claims too much is the damaged one.
TEST_F(HeapRepairTest, ABlockWhoseLengthRunsOverTheNextIsTheOneLost) {
  AttachableVolume built(kA, kSize, kBuildRecord);
  Address grown = built.HeaderOf(4), next = built.HeaderOf(5), after = built.HeaderOf(6);
  ASSERT_EQ(grown + MovableBlock(grown).PhysicalLength(), next);
  // The header counts its length in 8-byte units, so the byte distance is divided before it is
  // added. If object 5 took 32 bytes, the length field would grow by 4.
  Board::Store32(grown, Board::Load32(grown) + (after - next) / 8);  // now ends where object 5 does
  bool ok = false;
  RAMHeap heap = Repaired(&ok);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(Deleted(built.objects[4]));
  // The freed range stops where object 5 begins, not where the false length ended; object 5 is
  // among those checked for being intact below.
  EXPECT_TRUE(IsFreeBlock(grown, next - grown));
  for (uint32_t i = 0; i < built.objects.size(); ++i) EXPECT_TRUE(i == 4 || built.Intact(i, 0)) << i;
  // It still looked like a movable block.
  EXPECT_EQ(heap.Flags() & RAMHeap::kRepairFlagsMask, kRepairDeletedUncommitted | kRepairFoundMovableDamage);
  EXPECT_EQ(heap.CheckConsistency(3), 0u);
}

TEST_F(HeapRepairTest, WithNoValidBlockAfterTheDamageEverythingUpToTheEndMarkIsFreed) {
  AttachableVolume built(kA, kSize, kBuildRecord);
  // The highest object block of the heap.
  uint32_t last = 0;
  for (uint32_t i = 1; i < built.objects.size(); ++i)
    if (built.HeaderOf(i) > built.HeaderOf(last)) last = i;
  Address damaged = built.HeaderOf(last);
  // No locator leads to a block above the damaged one, so the repair has no later valid block at
  // which the free range could stop.
  ASSERT_TRUE(built.heap.SearchLocatorsForBlockAfter(damaged).IsNil());
  // The lowest block above, whichever locator leads to it.
  Address first = built.HeaderOf(0);
  // The search must return the nearest block above and not just the first match. Since the block
  // after object 0 directly follows it, the expected answer is object 0's header plus its length.
  ASSERT_EQ(built.heap.SearchLocatorsForBlockAfter(first), first + MovableBlock(first).PhysicalLength());
  DamageBlock(damaged, Damage::kHandle);

  bool ok = false;
  RAMHeap heap = Repaired(&ok);
  ASSERT_TRUE(ok);
  // The last 8 bytes of the heap hold the end mark. The free block has to stop before them, or the
  // mark would be overwritten by the block's tail pointer.
  Address endMark = heap.HeapEnd() - 8;
  EXPECT_TRUE(IsFreeBlock(damaged, endMark - damaged));
  EXPECT_TRUE(Deleted(built.objects[last]));
  EXPECT_EQ(heap.Flags() & RAMHeap::kRepairFlagsMask, kRepairFoundMovableDamage | kRepairDeletedUncommitted);
  EXPECT_EQ(heap.CheckConsistency(3), 0u);
  // The trace is expected only in a simulator build. The casts to unsigned long match the %lx
  // conversions, whatever type the address value has.
  if constexpr (kSimulatorBuild) {
    char trace[64];
    snprintf(trace, sizeof trace, "new free block at %.8lx, %.8lx long", (unsigned long)damaged.Value(), (unsigned long)(endMark - damaged));
    bool traced = false;
    for (const std::string& line : DebugLogLines()) traced |= line.find(trace) != std::string::npos;
    EXPECT_TRUE(traced) << trace;
  }
}

TEST_F(HeapRepairTest, TheFlagsTellWhatKindOfObjectAndMemoryWasLost) {
  // The two causes are independent and combine with OR. The generation picks the deletion flag:
  // none and uncommitted count as uncommitted, committed and pristine as committed. A broken
  // handle adds the movable damage flag, while a broken header word does not.
  const struct {
    Locator::GenerationKind generation;
    Damage damage;
    uint32_t flags;
  } cases[] = {
      {Locator::kGenerationNone, Damage::kHeaderWord, kRepairDeletedUncommitted},
      {Locator::kGenerationUncommitted, Damage::kHeaderWord, kRepairDeletedUncommitted},
      {Locator::kGenerationCommitted, Damage::kHeaderWord, kRepairDeletedCommitted},
      {Locator::kGenerationPristine, Damage::kHeaderWord, kRepairDeletedCommitted},
      {Locator::kGenerationCommitted, Damage::kHandle, kRepairDeletedCommitted | kRepairFoundMovableDamage},
      {Locator::kGenerationUncommitted, Damage::kHandle, kRepairDeletedUncommitted | kRepairFoundMovableDamage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.generation << " " << int(c.damage));
    // Each case starts from cleared memory and a new volume, as the repair of the case before has
    // already deleted object 7 and rewritten its block.
    Board::AddressSpace::Clear(Board::kMainRAM);
    AttachableVolume built(kA, kSize, kBuildRecord);
    SetGeneration(built.objects[7], c.generation);
    DamageBlock(built.HeaderOf(7), c.damage);
    bool ok = false;
    RAMHeap heap = Repaired(&ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(heap.Flags() & RAMHeap::kRepairFlagsMask, c.flags);
    // The generation stays with the deleted locator.
    EXPECT_EQ(Locator::Of(built.objects[7]).Generation(), c.generation);
    // With the generation masked out, the flags and class must equal those of a free locator, so
    // nothing of the old class may remain.
    EXPECT_EQ(Locator::Of(built.objects[7]).FlagsAndClass() & ~Locator::generationMask, Locator::kFreeLocatorFlags);
    EXPECT_EQ(heap.CheckConsistency(3), 0u);
  }
}

TEST_F(HeapRepairTest, AClusterWhoseBlockWasDamagedLeavesTheClusterList) {
  AttachableVolume built(kA, kSize, kBuildRecord);
  RAMReference list = built.heap.ClusterList();
  // Positions 2 and 3 of the list hold the two clusters. Checking this first makes the later 0 at
  // position 3 a real removal and not a slot that was empty from the start.
  ASSERT_EQ(ObjectListAt(list, 3), built.clusters[1].Value());
  // The locator points at the block's data, so FromData steps back from there to the header that
  // is to be damaged.
  DamageBlock(MovableBlock::FromData(Locator::Of(built.clusters[1]).BlockPointer()).GetAddress(), Damage::kHeaderWord);
  bool ok = false;
  RAMHeap heap = Repaired(&ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ObjectListAt(heap.ClusterList(), 2), built.clusters[0].Value());
  EXPECT_EQ(ObjectListAt(heap.ClusterList(), 3), 0u);
  EXPECT_EQ(heap.CheckConsistency(3), 0u);
}

// A heap with no damage loses nothing but its native blocks.
TEST_F(HeapRepairTest, RepairingASoundHeapKeepsEveryObject) {
  AttachableVolume built(kA, kSize, kBuildRecord);
  bool ok = false;
  RAMHeap heap = Repaired(&ok);
  ASSERT_TRUE(ok);
  for (uint32_t i = 0; i < built.objects.size(); ++i) EXPECT_TRUE(built.Intact(i, 0)) << i;
  // Only the two deletion flags are tested, so this expectation says nothing about
  // kRepairFoundMovableDamage.
  EXPECT_EQ(heap.Flags() & (kRepairDeletedCommitted | kRepairDeletedUncommitted), 0u);
  EXPECT_EQ(CountNonrelocatableBlocks(heap), 0u);
  EXPECT_EQ(heap.CheckConsistency(3), 0u);
}

// Words of the blocks area overwritten at random: the repair never reads or
// writes outside the heap, keeps every object whose block it can confirm
// and leaves a sound heap; an attach not asked to repair may refuse the
// heap or find the damage, but never fails on it.
TEST_F(HeapRepairTest, RandomDamageToTheBlocksIsRepairedWithoutFault) {
  // A fixed seed makes the 200 rounds the same on each run, and the traced round number is enough
  // to find a failing one again. The arithmetic is unsigned and wraps at 32 bits.
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245 + 12345; };
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    Board::AddressSpace::Clear(Board::kMainRAM);
    AttachableVolume built(kA, kSize, kBuildRecord);
    // Bounds and headers are noted before any damage, because the checks at the end need to know
    // where each block lay when the words were hit.
    Address first = built.heap.FirstBlock(), end = built.heap.HeapEnd();
    std::vector<Address> headers;
    for (uint32_t i = 0; i < built.objects.size(); ++i) headers.push_back(built.HeaderOf(i));
    // The heap's own records (the clusters, their list, the page directory)
    // are left alone: they say where the locators are, which no walk over
    // blocks can repair.
    std::vector<std::pair<Address, Address>> spared;
    for (RAMReference record : {built.volume, built.clusters[0], built.clusters[1], built.heap.ClusterList(),
                                DirectoryOf(built.heap).PageDirectoryArray()}) {
      MovableBlock block = MovableBlock::FromData(Locator::Of(record).BlockPointer());
      spared.push_back({block.GetAddress(), block.GetAddress() + block.PhysicalLength()});
    }
    // Each range includes its first address and excludes its end, so a word that starts the block
    // after a spared one may still be hit.
    auto isSpared = [&](Address word) {
      for (auto [from, to] : spared)
        if (from <= word && word < to) return true;
      return false;
    };
    // Most damage where the objects lie, some anywhere in the blocks area.
    std::vector<Address> hit;
    for (int k = 0; k < 12; ++k) {
      // Eight of the twelve tries fall in the first 0x600 bytes of the blocks area and four
      // anywhere in it. The remainder is taken before the mask, which then rounds down to a whole
      // word: 0x5FF becomes 0x5FC. A try that lands in a spared block is dropped, so a round may
      // hit fewer than twelve words.
      uint32_t span = k < 8 ? 0x600 : end - first;
      Address word = first + (next() % span & ~3u);
      if (isSpared(word)) continue;
      uint32_t value = next();
      // The mask keeps the three kind bits and a length of at most 0xFF units, or 2040 bytes, so
      // the word can pass for the header of a small block.
      if (round % 4 == 0) value = (value & 0xE0000000) | (value & 0xFF);  // header-like words
      // A real object's reference makes a false handle that leads to an existing locator, which is
      // harder to tell from a good one than random bits.
      if (round % 4 == 1) value = Locator::Of(built.objects[value % built.objects.size()]).Reference().Value();
      Board::Store32(word, value);
      hit.push_back(word);
    }
    bool repair = round % 2 == 0;
    bool ok = false;
    PrimordialHeapProxy proxy(kA);
    HeapAttachFailure failure = HeapAttachFailure::kNone;
    RAMHeap heap = RAMHeap::AttachedHeap(kRecord, proxy, repair, &ok, &failure);
    // Odd rounds attach without a repair and end here: returning from the attach is all that is
    // asked of them, so ok and failure are not examined.
    if (!repair) continue;
    ASSERT_TRUE(ok) << int(failure);
    EXPECT_EQ(heap.CheckConsistency(3), 0u);
    // An object none of whose words, header included, was hit is kept.
    for (uint32_t i = 0; i < built.objects.size(); ++i) {
      Address header = headers[i];
      uint32_t length = MovablePhysicalLength(attachable::ObjectLength(i));
      bool touched = false;
      // A hit anywhere from the header up to the end of the block counts. The length is computed
      // from the object's number and not read from the header, which may be one of the words
      // overwritten.
      for (Address word : hit) touched |= header <= word && word < header + length;
      if (!touched && Locator::Of(built.objects[i]).Kind() == Locator::kFastDispatchedRAM) {
        EXPECT_TRUE(built.Intact(i, 0)) << i;
      }
    }
  }
}

// Announcements ---------------------------------------------------------------------------------

constexpr ClassNumber kAnnouncementClass{1390};
constexpr ClassNumber kCardClass{1391};
constexpr ClassNumber kSlotClass{1392};
constexpr ClassNumber kTextClass{1393};

// The current card is copied at the moment of the call, so a test can tell that the slot was named
// before the announcement and not after it.
struct Announced {
  uint32_t announcement;
  uint32_t currentCard;  // what iCurrentPCCard named then
};
// The native routines below have a fixed signature without room for a test object, so they pass
// what they see, and get their answers, through these globals.
std::vector<Announced> gAnnounced;
std::vector<uint32_t> gTargets;
RAMReference gSlot;
uint32_t gSlotNumber = 0;

// The receiver is the announcement object itself. The data word of the iCurrentPCCard locator
// gives the object that the indexical names.
ArgumentWord Announce(ArgumentWord receiver, const ArgumentWords&, uint32_t) {
  gAnnounced.push_back({uint32_t(receiver), Locator::Of(iCurrentPCCard).Data()});
  return 0;
}
ArgumentWord SetTarget(ArgumentWord, const ArgumentWords& arguments, uint32_t) {
  gTargets.push_back(uint32_t(arguments.words[0]));
  return 0;
}
ArgumentWord CardSlot(ArgumentWord, const ArgumentWords&, uint32_t) { return gSlot.Value(); }
ArgumentWord SlotNumber(ArgumentWord, const ArgumentWords&, uint32_t) { return gSlotNumber; }

// The classes defined here answer the operations used by AnnounceHeapRepairs with the native
// routines above. A call to the function thus runs through real dispatch and ends in gAnnounced
// and gTargets.
class HeapRepairAnnouncementTest : public ::testing::Test {
 protected:
  HeapRepairAnnouncementTest() {
    world.EnterLinkedSystemClasses();
    constexpr CodeWord kAnnounce = SystemCode(2240), kSetTarget = SystemCode(2241);
    constexpr CodeWord kCardSlot = SystemCode(2242), kSlotNumber = SystemCode(2243);
    NativeCodeTable::RegisterSystemRoutine(kAnnounce, &Announce);
    NativeCodeTable::RegisterSystemRoutine(kSetTarget, &SetTarget);
    NativeCodeTable::RegisterSystemRoutine(kCardSlot, &CardSlot);
    NativeCodeTable::RegisterSystemRoutine(kSlotNumber, &SlotNumber);
    world.DefineClass(kAnnouncementClass,
                      {.precedence = {1},
                       .operations = {NativeEntry(kAnnounceOperation.Value(), kAnnounce),
                                      NativeEntry(kSetTargetOperation.Value(), kSetTarget)}});
    world.DefineClass(kCardClass, {.precedence = {1}, .operations = {NativeEntry(kCardSlotOperation.Value(), kCardSlot)}});
    world.DefineClass(kSlotClass,
                      {.precedence = {1}, .operations = {NativeEntry(kCardSlotNumberOperation.Value(), kSlotNumber)}});
    world.DefineClass(kTextClass, {.precedence = {1}});
    ObjectWorldFixture& objects = world.World();
    iMainHeapWasRepaired = objects.NewObject(kAnnouncementClass, 8);
    iCardHeapWasRepaired = objects.NewObject(kAnnouncementClass, 8);
    iCardSlotOneText = objects.NewObject(kTextClass, 8);
    iCardSlotTwoText = objects.NewObject(kTextClass, 8);
    noCard_ = objects.NewObject(kTextClass, 8);
    // This must be an indexical and not a plain object, since the tests point it back at noCard_
    // with Object_SetIndexical.
    iCurrentPCCard = objects.NewIndexical(noCard_);
    card_ = objects.NewObject(kCardClass, 8);
    gSlot = objects.NewObject(kSlotClass, 8);
    // The card heap's volume, its record and its roster lie in a block of
    // the world.
    region_ = objects.NewNonrelocatableBlock(kSize + 0x20000, 0, nilObject, ClassNumber(1));
    // Rounds up to a 64 KB boundary: 0x01012340 becomes 0x01020000, and an address already on a
    // boundary stays.
    base_ = Address((region_.Value() + 0xFFFF) & ~0xFFFFu);
    gAnnounced.clear();
    gTargets.clear();
    ClearDebugLog();
  }
  // A card heap record whose roster names the card as its container.
  RAMHeap CardHeap(Address record, uint32_t flags) {
    RAMHeap heap(record);
    VolumeRoster roster(base_ + kSize + 0x1000);
    roster.SetContainer(card_);
    heap.SetVolumeRoster(roster.GetAddress());
    heap.SetFlags(flags);
    return heap;
  }

  ClassWorldFixture world;
  RAMReference noCard_, card_;
  Address region_, base_;
  DebuggerOutputCapture quiet_;
};

TEST_F(HeapRepairAnnouncementTest, OnlyLostCommittedDataIsAnnouncedAndTheFlagsAreClearedEitherWay) {
  const struct {
    uint32_t flags;
    bool announced;
  } cases[] = {{0, false},
               {kRepairFoundMovableDamage | kRepairDeletedUncommitted, false},
               {kRepairDeletedCommitted, true},
               {RAMHeap::kRepairFlagsMask, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    gAnnounced.clear();
    RAMHeap main = MainRAMHeap();
    // The other flag bits are remembered because the announcement must clear the repair flags and
    // leave the rest as they were.
    uint32_t others = main.Flags() & ~RAMHeap::kRepairFlagsMask;
    main.SetFlags(others | c.flags);
    // The result is 1 even in the cases where nothing is announced, so it cannot be read as a
    // count of announcements.
    EXPECT_EQ(AnnounceHeapRepairs(main, nullptr), 1u);
    EXPECT_EQ(main.Flags(), others);
    ASSERT_EQ(gAnnounced.size(), c.announced ? 1u : 0u);
    if (c.announced) {
      EXPECT_EQ(gAnnounced[0].announcement, iMainHeapWasRepaired.Value());
    }
    EXPECT_TRUE(gTargets.empty());  // the main heap's announcement has no target
  }
}

TEST_F(HeapRepairAnnouncementTest, ACardHeapNamesItsSlotBeforeTheAnnouncementTargetedAtTheCard) {
  const struct {
    uint32_t slotNumber;
    RAMReference* text;  // nil: iCurrentPCCard is left as it was
  } cases[] = {{1, &iCardSlotOneText}, {2, &iCardSlotTwoText}, {3, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slotNumber);
    gAnnounced.clear();
    gTargets.clear();
    ClearDebugLog();
    // The case before left the indexical on its slot text; without this reset, slot 3 could not
    // show that the indexical was left alone.
    Object_SetIndexical(iCurrentPCCard, noCard_);
    gSlotNumber = c.slotNumber;
    RAMHeap heap = CardHeap(base_ + kSize, kRepairDeletedCommitted);
    EXPECT_EQ(AnnounceHeapRepairs(heap, nullptr), 1u);
    EXPECT_EQ(heap.Flags() & RAMHeap::kRepairFlagsMask, 0u);
    EXPECT_EQ(gTargets, std::vector<uint32_t>{card_.Value()});
    ASSERT_EQ(gAnnounced.size(), 1u);
    EXPECT_EQ(gAnnounced[0].announcement, iCardHeapWasRepaired.Value());
    EXPECT_EQ(gAnnounced[0].currentCard, c.text ? c.text->Value() : noCard_.Value());
    bool reported = !DebugLogLines().empty() &&
                    DebugLogLines().back().find("unknown slot number in AnnounceHeapRepairs") != std::string::npos;
    // Slot 3 has no text and must be reported in the log, but only in a simulator build. For slots
    // 1 and 2 the message must be absent.
    EXPECT_EQ(reported, kSimulatorBuild && c.text == nullptr);
  }
}

// Nothing is sent to what is not there: a card heap whose roster names no
// container is announced without a target or a slot; unbound announcements
// are not sent at all.
TEST_F(HeapRepairAnnouncementTest, AMissingContainerOrAnnouncementIsNoFault) {
  RAMHeap heap = CardHeap(base_ + kSize, kRepairDeletedCommitted);
  VolumeRoster(heap.VolumeRoster()).SetContainer(nilObject);
  Object_SetIndexical(iCurrentPCCard, noCard_);
  EXPECT_EQ(AnnounceHeapRepairs(heap, nullptr), 1u);
  EXPECT_TRUE(gTargets.empty());
  ASSERT_EQ(gAnnounced.size(), 1u);
  // With no container there is no card to ask for its slot, so the indexical still names noCard_
  // when the announcement arrives.
  EXPECT_EQ(gAnnounced[0].currentCard, noCard_.Value());

  gAnnounced.clear();
  iCardHeapWasRepaired = iMainHeapWasRepaired = nilObject;
  // The first call cleared the flags, so they are set again; otherwise the silence below would
  // prove nothing about the unbound announcements.
  heap.SetFlags(kRepairDeletedCommitted);
  EXPECT_EQ(AnnounceHeapRepairs(heap, nullptr), 1u);
  MainRAMHeap().SetFlags(MainRAMHeap().Flags() | kRepairDeletedCommitted);
  EXPECT_EQ(AnnounceHeapRepairs(MainRAMHeap(), nullptr), 1u);
  EXPECT_TRUE(gAnnounced.empty());
  EXPECT_EQ(heap.Flags() & RAMHeap::kRepairFlagsMask, 0u);
  EXPECT_EQ(MainRAMHeap().Flags() & RAMHeap::kRepairFlagsMask, 0u);
}

// The whole way: a card heap repaired at its attach, then told about.
TEST_F(HeapRepairAnnouncementTest, ADamagedCommittedObjectIsAnnouncedOnceAndAnUncommittedOneNever) {
  for (Locator::GenerationKind generation : {Locator::kGenerationCommitted, Locator::kGenerationUncommitted}) {
    SCOPED_TRACE(generation);
    gAnnounced.clear();
    gSlotNumber = 2;
    // Three records share the space after the volume: the attach record at kSize, the roster at
    // kSize + 0x1000 and the build record at kSize + 0x2000. They must not overlap, as all are
    // used in one pass.
    AttachableVolume built(base_, kSize, base_ + kSize + 0x2000);
    SetGeneration(built.objects[5], generation);
    DamageBlock(built.HeaderOf(5), Damage::kHeaderWord);
    PrimordialHeapProxy proxy(base_);
    bool ok = false;
    RAMHeap heap = RAMHeap::AttachedHeap(base_ + kSize, proxy, true, &ok);
    ASSERT_TRUE(ok);
    // The roster is added after the attach, and the heap's own flags are handed back so that what
    // the repair found survives until the announcement.
    CardHeap(heap.GetAddress(), heap.Flags());
    AnnounceHeapRepairs(heap, nullptr);
    EXPECT_EQ(gAnnounced.size(), generation == Locator::kGenerationCommitted ? 1u : 0u);
    if (!gAnnounced.empty()) {
      EXPECT_EQ(gAnnounced[0].currentCard, iCardSlotTwoText.Value());
    }
    EXPECT_EQ(heap.Flags() & RAMHeap::kRepairFlagsMask, 0u);
  }
}

}  // namespace
