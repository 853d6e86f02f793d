// The write hitch of the field accessors reaching a real persistent cluster:
// every way of changing an object (the typed writes, mixin fields, the
// modify flavors, the usable flavor of a ROM original, rebinding an
// indexical) makes the cluster's shadow before the change lands, and what
// the shadow holds is what a commit keeps and an abort brings back.
//
// What the accessors send and when (the requests' arguments, the address
// re-read after a request) is tested with the recording cluster of
// FieldWorld.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ObjectWorldFixture/VolumeRosters.h"
#include "PersistentClusterWorld.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

using namespace persistent_test;

constexpr uint32_t kLength = 16;
constexpr ClassNumber kMixin{9};
constexpr uint32_t kMixinOffset = 4;

class FieldAccessorShadowingTest : public ::testing::Test, public PersistentClusterWorld {
 protected:
  FieldAccessorShadowingTest() {
    // The objects' class lays a mixin's fields from its second word on.
    world.classes.DefineClass(kThingClass, {.precedence = {1}, .mixinOffsets = {{kMixin, kMixinOffset}}});
    world.classes.World().InstallNativeHeap(1u << 16);
    rom = LinkROMWindowRoster();
  }
  ~FieldAccessorShadowingTest() override { DeleteAllVolumeRosters(); }

  static std::vector<uint32_t> Words(Address data, uint32_t length = kLength) {
    std::vector<uint32_t> words;
    for (uint32_t offset = 0; offset < length; offset += 4) words.push_back(Board::Load32(data + offset));
    return words;
  }
  static std::vector<uint32_t> Words(RAMReference object) { return Words(Locator::Of(object).BlockPointer()); }

  ROMVolumeRoster rom;
  uint32_t nextROMBlock = 0;
};

// The holders: a committed RAM object, an original held in RAM, a ROM
// original. Each holds 200, 204, 208, 212 in its words.
enum class Holder { kCommitted, kRAMOriginal, kROMOriginal };
struct HolderCase {
  Holder holder;
  const char* name;
};
constexpr HolderCase kHolders[] = {
    {Holder::kCommitted, "committed object"},
    {Holder::kRAMOriginal, "original in RAM"},
    {Holder::kROMOriginal, "original in ROM"},
};

// The changes of the second word. The accessors compare first, so that
// rewriting what is there makes no shadow; the brackets that hand out the
// fields for writing shadow at once.
struct Change {
  const char* name;
  std::function<void(RAMReference object, uint32_t value)> write;
  bool compares = true;
};
const Change kChanges[] = {
    {"word", [](RAMReference o, uint32_t v) { WriteWordField(o, 4, v); }},
    {"halfwords", [](RAMReference o, uint32_t v) {
       WriteHalfwordField(o, 4, v >> 16);
       WriteHalfwordField(o, 6, v & 0xFFFF);
     }},
    {"bytes", [](RAMReference o, uint32_t v) {
       for (uint32_t i = 0; i < 4; ++i) WriteByteField(o, 4 + i, (v >> (24 - 8 * i)) & 0xFF);
     }},
    {"bits", [](RAMReference o, uint32_t v) {
       for (uint32_t bit = 0; bit < 32; ++bit) WriteBitField(o, 4 + (3 - bit / 8), bit % 8, (v >> bit) & 1);
     }},
    {"reference", [](RAMReference o, uint32_t v) { WriteReferenceField(o, 4, RAMReference(v)); }},
    {"class selector", [](RAMReference o, uint32_t v) { WriteClassSelectorField(o, 4, ClassNumber(v)); }},
    {"mixin word", [](RAMReference o, uint32_t v) { WriteMixinField(FieldType::kWord, o, 4 - kMixinOffset, 0, v, kMixin); }},
    {"modify bracket", [](RAMReference o, uint32_t v) {
       Address fields = BeginModifyFlavor(o);
       Board::Store32(fields + 4, v);
       Object_EndModifyFields(o);
     },
     false},
    {"locked extra", [](RAMReference o, uint32_t v) {
       Address extra = Object_LockModifyExtra(o);
       Board::Store32(extra + 4, v);
       Object_UnlockModifyExtra(o);
     },
     false},
};

TEST_F(FieldAccessorShadowingTest, EveryChangeMakesOneShadowThatTheCommitKeepsOrDropsAndTheAbortPutsBack) {
  // Reads of a class selector answer 20 bits; the changed word is one.
  constexpr uint32_t kNew = 0x000B0C0D, kNewer = 0x000E0F10;
  const std::vector<uint32_t> before{200, 204, 208, 212};
  const std::vector<uint32_t> after{200, kNew, 208, 212};
  for (const HolderCase& holderCase : kHolders) {
    for (const Change& change : kChanges) {
      for (bool commit : {true, false}) {
        SCOPED_TRACE(std::string(holderCase.name) + ", " + change.name + (commit ? ", committed" : ", aborted"));
        RAMReference object;
        ROMOriginal romOriginal;
        switch (holderCase.holder) {
          case Holder::kCommitted:
            object = NewCommitted(1)[0];
            for (uint32_t offset = 0; offset < kLength; offset += 4) Board::Store32(Locator::Of(object).BlockPointer() + offset, 200 + offset);
            break;
          case Holder::kRAMOriginal:
            object = NewOriginal(200);
            break;
          case Holder::kROMOriginal:
            romOriginal = NewROMOriginal(200, Board::kROMImage.base + 0x1000 + 0x40 * nextROMBlock,
                                         0x100 + 8 * nextROMBlock);
            ++nextROMBlock;
            object = romOriginal.object;
            break;
        }
        const bool original = holderCase.holder != Holder::kCommitted;
        const Locator::GenerationKind savedGeneration =
            original ? Locator::kGenerationPristine : Locator::kGenerationCommitted;
        RAMReference table = original ? Pristine() : Committed();
        RAMReference otherTable = original ? Committed() : Pristine();
        const uint32_t entriesBefore = ShadowTable_Count(table);
        const uint32_t otherEntriesBefore = ShadowTable_Count(otherTable);

        if (change.compares) {
          change.write(object, 204);
          EXPECT_EQ(Generation(object), savedGeneration);
          EXPECT_EQ(ShadowTable_Count(table), entriesBefore);
        }

        change.write(object, kNew);
        ASSERT_EQ(ShadowTable_Count(table), entriesBefore + 1);
        EXPECT_EQ(ShadowTable_Count(otherTable), otherEntriesBefore);
        RAMReference saved = ShadowTable_FindOldGeneration(table, object);
        ASSERT_FALSE(saved.IsNil());
        EXPECT_EQ(Generation(object), Locator::kGenerationUncommitted);
        EXPECT_EQ(Locator::Of(object).Kind(), Locator::kFastDispatchedRAM);
        EXPECT_EQ(Words(object), after);
        EXPECT_EQ(CommonHeader::OfData(Locator::Of(object).BlockPointer()).Handle(), object);
        if (holderCase.holder == Holder::kROMOriginal) {
          // The saved version is the ROM object itself, untouched.
          EXPECT_EQ(saved, romOriginal.slow);
          EXPECT_EQ(Words(romOriginal.data), before);
        } else {
          EXPECT_TRUE(Archived(saved));
          EXPECT_EQ(Generation(saved), savedGeneration);
          EXPECT_EQ(Words(saved), before);
          EXPECT_EQ(CommonHeader::OfData(Locator::Of(saved).BlockPointer()).Handle(), saved);
        }
        // A second change makes no second shadow.
        change.write(object, kNewer);
        EXPECT_EQ(ShadowTable_Count(table), entriesBefore + 1);
        EXPECT_EQ(ShadowTable_FindOldGeneration(table, object), saved);
        EXPECT_EQ(Board::Load32(Locator::Of(object).BlockPointer() + 4), kNewer);
        ExpectTablesSound();

        if (commit) {
          Commit();
          EXPECT_EQ(Generation(object), Locator::kGenerationCommitted);
          EXPECT_EQ(Board::Load32(Locator::Of(object).BlockPointer() + 4), kNewer);
          if (original) {
            // The original stays reachable as the pristine version.
            EXPECT_EQ(ShadowTable_FindOldGeneration(Pristine(), object), saved);
            EXPECT_EQ(Send(cluster, kGetPristineVersionOperation, object.Value()), saved.Value());
            EXPECT_EQ(holderCase.holder == Holder::kROMOriginal ? Words(romOriginal.data) : Words(saved), before);
          } else {
            EXPECT_EQ(ShadowTable_Count(Committed()), 0u);
            EXPECT_TRUE(IsFreeLocatorReference(saved));
          }
        } else {
          Reboot();
          EXPECT_EQ(Generation(object), savedGeneration);
          EXPECT_FALSE(Archived(object));
          EXPECT_FALSE(ShadowTable_NewGenerationHasEntry(Pristine(), object));
          EXPECT_FALSE(ShadowTable_NewGenerationHasEntry(Committed(), object));
          if (holderCase.holder == Holder::kROMOriginal) {
            EXPECT_EQ(Locator::Of(object).Kind(), Locator::kFastDispatchedROM);
            EXPECT_EQ(Locator::Of(object).BlockPointer(), romOriginal.data);
          }
          EXPECT_EQ(Words(object), before);
        }
        ExpectTablesSound();
        EXPECT_EQ(world.heap.CheckConsistency(2), 0u);
      }
    }
  }
}

// Reading a ROM original through its usable flavor makes its RAM shadow
// (once); reading its plain flavor does not.
TEST_F(FieldAccessorShadowingTest, TheUsableFlavorOfAROMOriginalIsItsShadowsBlock) {
  ROMOriginal original = NewROMOriginal(70, Board::kROMImage.base + 0x1000, 0x100);
  EXPECT_EQ(PeekFlavor(original.object), original.data);
  EXPECT_EQ(ShadowTable_Count(Pristine()), 0u);
  Address usable = PeekUsableFlavor(original.object);
  EXPECT_EQ(Entries(Pristine()), (std::vector<DoubleWord>{{original.object.Value(), original.slow.Value()}}));
  EXPECT_EQ(Locator::Of(original.object).Kind(), Locator::kFastDispatchedRAM);
  EXPECT_EQ(usable, Locator::Of(original.object).BlockPointer());
  EXPECT_EQ(Words(usable), Words(original.data));
  EXPECT_EQ(PeekUsableFlavor(original.object), usable);
  EXPECT_EQ(ShadowTable_Count(Pristine()), 1u);
}

// Rebinding a committed indexical: through the identity intrinsics and
// through the write hitch, the shadow saves the binding from before the
// rebinding; the commit drops it and the abort restores it.
TEST_F(FieldAccessorShadowingTest, ARebindingSavesTheCommittedBindingForTheAbort) {
  struct Rebind {
    const char* name;
    std::function<void(RAMReference indexical, RAMReference target)> rebind;
  };
  const Rebind rebinds[] = {
      {"SetIndexical", [](RAMReference i, RAMReference t) { EXPECT_NE(Object_SetIndexical(i, t), t); }},
      {"SetIndexicalRaw", [](RAMReference i, RAMReference t) { Object_SetIndexicalRaw(i, t); }},
      {"the intrinsic", [](RAMReference i, RAMReference t) { Intrinsic(IntrinsicNumber(0xed), i.Value(), Arguments(t.Value())); }},
      {"the write hitch, then a store", [](RAMReference i, RAMReference t) {
         ASSERT_EQ(HandleWriteHitch(i), Locator::actionWrite);
         Locator::Of(i).SetData(t.Value());
       }},
  };
  std::vector<RAMReference> targets = NewCommitted(2);
  for (const Rebind& r : rebinds) {
    for (bool commit : {true, false}) {
      SCOPED_TRACE(std::string(r.name) + (commit ? ", committed" : ", aborted"));
      RAMReference indexical = NewCommittedIndexical(targets[0]);
      r.rebind(indexical, targets[1]);
      RAMReference saved = ShadowTable_FindOldGeneration(Committed(), indexical);
      ASSERT_FALSE(saved.IsNil());
      EXPECT_EQ(ShadowTable_Count(Committed()), 1u);
      EXPECT_EQ(Locator::Of(saved).Kind(), Locator::kIndirect);
      EXPECT_EQ(Locator::Of(saved).Data(), targets[0].Value());
      EXPECT_TRUE(Archived(saved));
      EXPECT_EQ(Generation(saved), Locator::kGenerationCommitted);
      EXPECT_EQ(Generation(indexical), Locator::kGenerationUncommitted);
      EXPECT_EQ(Object_DirectID(indexical), targets[1]);
      // Uncommitted now: another rebinding makes no second shadow.
      Object_SetIndexical(indexical, targets[1]);
      EXPECT_EQ(ShadowTable_Count(Committed()), 1u);
      ExpectTablesSound();
      if (commit) {
        Commit();
        EXPECT_EQ(Object_DirectID(indexical), targets[1]);
        EXPECT_TRUE(IsFreeLocatorReference(saved));
      } else {
        Reboot();
        EXPECT_EQ(Locator::Of(indexical).Kind(), Locator::kIndirect);
        EXPECT_EQ(Object_DirectID(indexical), targets[0]);
        EXPECT_FALSE(Archived(indexical));
      }
      EXPECT_EQ(Generation(indexical), Locator::kGenerationCommitted);
      EXPECT_EQ(ShadowTable_Count(Committed()), 0u);
      EXPECT_EQ(world.heap.CheckConsistency(2), 0u);
    }
  }
}

}  // namespace
