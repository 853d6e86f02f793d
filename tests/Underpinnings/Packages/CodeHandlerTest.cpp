// Placing a package's code: the code handler against a code package whose
// compiled classes and code buffer lie in a volume with an atomic-write
// journal, so that a cut at any store can be followed by the next boot's
// replay and the next LockCode.
#include "Underpinnings/Packages/CodeHandler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "ObjectWorldFixture/PowerLossSweep.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/ComponentRangeSet.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/PersistentWorld.h"
#include "Underpinnings/ObjectFramework/UnlinkedClass.h"
#include "Underpinnings/Packages/CodePackageCluster.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/MethodPatch.h"
#include "Underpinnings/Kernel/ObjectList.h"

namespace {

using namespace persistent_test;
using F = CodePackageClusterFields;

constexpr uint32_t kCodeSize = 0x100;
// Function i's offset in the code (index 1 to 6); index 4 is a function
// the package does not have.
const std::vector<uint32_t> kOffsets = {0x00, 0x10, 0x40, 0xFFFFFFFF, 0x80, 0xF0};
// Which function each native entry of the two classes names, by index.
const std::vector<std::vector<uint32_t>> kClassEntries = {{1, 2, 3}, {5, 6}};

uint32_t At(uint32_t base, uint32_t index) {
  uint32_t offset = kOffsets[index - 1];
  return offset == 0xFFFFFFFF ? 0 : base + offset;
}

// The platform's translation, as the device's embedded code does it: an
// index becomes base + its offset (0 for a missing function), an address
// at or above the base stays.
class TestCodeHandler : public CodeHandler {
 public:
  using CodeHandler::CodeHandler;
  void TranslateMethodInformation(uint32_t codeBase) override {
    translations.push_back(codeBase);
    Fix fix{codeBase, this};
    CodePackageCluster_EachCodeAddressInPackage(CodePackage(), &FixUp, &fix, true, true);
  }
  void ActivateCode() override { ++activations; }
  void TellDebuggerAboutPackage() override { ++debuggerNotices; }

  std::vector<uint32_t> translations;
  uint32_t activations = 0;
  uint32_t debuggerNotices = 0;
  uint32_t refused = 0;

 private:
  struct Fix {
    uint32_t base;
    TestCodeHandler* handler;
  };
  static uint32_t FixUp(uint32_t* slot, void* raw) {
    auto* fix = static_cast<Fix*>(raw);
    uint32_t i = *slot;
    if (i >= 1 && i <= kOffsets.size())
      *slot = At(fix->base, i);
    else if (i < fix->base)
      ++fix->handler->refused;
    return 0;
  }
};

class CodeHandlerTest : public ::testing::Test, public PersistentWorld {
 protected:
  CodeHandlerTest() {
    world.SetFixedWords(kCodePackageClusterClass, F::size / 4);
    world.SetFixedWords(kPatchPackageClusterClass, F::size / 4 + 2);
    world.SetFixedWords(kObjectMethodPatchClass, MethodPatchFields::size / 4);
    world.SetFixedWords(kUnlinkedClassWithInstancesClass, UnlinkedClassFields::withInstancesSize / 4);
    MakePackage(kCodePackageClusterClass);
  }

  // The package of the class, with its compiled classes, code buffer and
  // method information.
  void MakePackage(ClassNumber k) {
    classes.clear();
    package = world.heap.NewRawCluster(k, k == kCodePackageClusterClass ? F::size : F::size + 8);
    for (const std::vector<uint32_t>& entries : kClassEntries) classes.push_back(NewUnlinkedClass(entries.size()));
    EXPECT_EQ(LocatorAddressOf(classes[1]) - LocatorAddressOf(classes[0]), Locator::size);
    code = world.AddObject(plain, 4 + kCodeSize, kThingClass);
    information = world.AddObject(plain, 4 * uint32_t(kOffsets.size()), kThingClass);
    WriteWordField(package, F::codeBufferOffset, code.Value());
    WriteWordField(package, F::CountOffset(CodeComponentKind::kClass), uint32_t(classes.size()));
    WriteWordField(package, PackageClusterFields::firstCompiledLocatorOffset, classes[0].Value());
    // Locking moves the block where locked blocks go; it stays there.
    codeBase = Object_LockReadExtra(code).Value() + 4;
    Object_UnlockReadExtra(code);
  }

  // An unlinked class with instances whose operation list has n native
  // entries (operations 0x100 on).
  RAMReference NewUnlinkedClass(size_t n) {
    uint32_t fixed = UnlinkedClassFields::withInstancesSize;
    RAMReference unlinked = world.AddObject(plain, fixed + 4 + 8 * uint32_t(n), kUnlinkedClassWithInstancesClass);
    Address data = Locator::Of(unlinked).BlockPointer();
    // A new block is not cleared: no superclasses and no other lists.
    for (uint32_t offset = 0; offset < fixed; offset += 4) Board::Store32(data + offset, 0);
    Board::Store16(data + UnlinkedClassFields::operationsOffset, uint16_t(fixed));
    Board::Store32(data + fixed, MethodData::MakeHeader(false, uint32_t(n), 0));
    for (uint32_t i = 0; i < n; ++i) Board::Store32(data + fixed + 4 + 8 * i, (kNativeMethodKind << 24) | (0x100 + i));
    return unlinked;
  }
  Address EntryCode(size_t c, size_t i) const {
    return Locator::Of(classes[c]).BlockPointer() + UnlinkedClassFields::withInstancesSize + 8 + 8 * uint32_t(i);
  }

  // The package as it was left: stored addresses valid for code at `base`
  // (indexes when base is 0, with the method information then), the pair
  // (base1, base2), the constructor and destructor lists at functions 1, 2.
  void Store(uint32_t base, uint32_t base1, uint32_t base2) {
    for (size_t c = 0; c < classes.size(); ++c)
      for (size_t i = 0; i < kClassEntries[c].size(); ++i)
        Board::Store32(EntryCode(c, i), base == 0 ? kClassEntries[c][i] : At(base, kClassEntries[c][i]));
    WriteWordField(package, F::constructorListOffset, base == 0 ? 1 : At(base, 1));
    WriteWordField(package, F::destructorListOffset, base == 0 ? 2 : At(base, 2));
    WriteWordField(package, F::codeBaseAddress1Offset, base1);
    WriteWordField(package, F::codeBaseAddress2Offset, base2);
    WriteWordField(package, F::methodInformationOffset, base == 0 ? information.Value() : 0);
  }

  std::vector<uint32_t> StoredCodeAddresses() const {
    std::vector<uint32_t> stored;
    for (size_t c = 0; c < classes.size(); ++c)
      for (size_t i = 0; i < kClassEntries[c].size(); ++i) stored.push_back(Board::Load32(EntryCode(c, i)));
    stored.push_back(ReadWordField(package, F::constructorListOffset));
    stored.push_back(ReadWordField(package, F::destructorListOffset));
    return stored;
  }
  std::vector<uint32_t> Expected(uint32_t base) const {
    std::vector<uint32_t> expected;
    for (const std::vector<uint32_t>& entries : kClassEntries)
      for (uint32_t index : entries) expected.push_back(At(base, index));
    expected.push_back(At(base, 1));
    expected.push_back(At(base, 2));
    return expected;
  }
  // The next boot's attach of the volume: the journal replayed, the heap
  // repaired.
  void Reboot() {
    PrimordialHeapProxy proxy(world.region);
    bool ok = false;
    HeapAttachFailure failure = HeapAttachFailure::kNone;
    RAMHeap::AttachedHeap(world.heap.GetAddress(), proxy, true, &ok, &failure);
    ASSERT_TRUE(ok) << uint32_t(failure);
    ASSERT_EQ(Journal().Selector(), kNoPendingAtomicWrites);
  }
  // The object's words as they lie in its block.
  static std::vector<uint32_t> Words(RAMReference object) {
    Address data = Locator::Of(object).BlockPointer();
    std::vector<uint32_t> words;
    for (uint32_t offset = 0; offset + 4 <= Object_ObjectSize(object); offset += 4)
      words.push_back(Board::Load32(data + offset));
    return words;
  }
  std::pair<uint32_t, uint32_t> Pair() const {
    return {ReadWordField(package, F::codeBaseAddress1Offset), ReadWordField(package, F::codeBaseAddress2Offset)};
  }
  bool HasMethodInformation() const { return ReadWordField(package, F::methodInformationOffset) != 0; }

  RAMReference package, code, information;
  std::vector<RAMReference> classes;
  uint32_t codeBase = 0;
};

TEST_F(CodeHandlerTest, TheSafeTargetAvoidsEveryAddressTheStoredOnesMayHold) {
  struct Case {
    const char* name;
    uint32_t oldBase, newBase, size;
    bool indexes;
    uint32_t safe;
  };
  const Case cases[] = {
      {"apart", 0x1000, 0x3000, 0x100, false, 0x3000},
      {"new just above the old end", 0x1000, 0x1101, 0x100, false, 0x1101},
      {"new touching the old end", 0x1000, 0x1100, 0x100, false, kTemporaryCodeBase},
      {"new overlapping from below", 0x1000, 0x0F80, 0x100, false, kTemporaryCodeBase},
      {"new ending on the old start", 0x0F00, 0x0E00, 0x100, false, kTemporaryCodeBase},
      {"indexes reach the largest index", 0, 0x3FF00, 0x100, true, kTemporaryCodeBase},
      {"indexes below the new range", 0, 0x40001, 0x100, true, 0x40001},
      {"a range at the top of the space", 0xFFFFFF00, 0xFFFFFE80, 0x100, false, kTemporaryCodeBase},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CalculateSafeTargetAddress(c.oldBase, c.newBase, c.size, c.indexes), c.safe);
  }
  EXPECT_EQ(LargestMethodIndex(), 0x40000u);
}

TEST_F(CodeHandlerTest, CodeLockedWhereItWasRewritesNothing) {
  Store(codeBase, codeBase, 0);
  std::vector<uint32_t> before = StoredCodeAddresses();
  std::vector<std::vector<uint32_t>> classBytes;
  for (RAMReference c : classes) classBytes.push_back(Words(c));
  std::vector<uint32_t> packageWords = Words(package);
  TestCodeHandler handler(package);
  handler.LockCode();
  EXPECT_EQ(StoredCodeAddresses(), before);
  for (size_t c = 0; c < classes.size(); ++c) EXPECT_EQ(Words(classes[c]), classBytes[c]);
  EXPECT_EQ(Words(package), packageWords);
  EXPECT_EQ(Pair(), std::make_pair(codeBase, 0u));
  EXPECT_TRUE(handler.translations.empty());
  EXPECT_EQ(handler.activations, 1u);
  EXPECT_EQ(handler.debuggerNotices, 1u);
  handler.UnlockCode();
  EXPECT_EQ(handler.debuggerNotices, 2u);
}

TEST_F(CodeHandlerTest, PlacementBringsEveryStoredAddressToTheCodesNewBase) {
  struct Case {
    const char* name;
    int64_t oldOffset;  // from the new base; ignored for the first placement
    bool first;
  };
  const Case cases[] = {
      {"first placement", 0, true},
      {"a move from far below", -0x100000, false},
      {"an overlapping move from just below", -0x40, false},
      {"an overlapping move from just above", 0x80, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t old = c.first ? 0 : uint32_t(int64_t(codeBase) + c.oldOffset);
    Store(old, old, 0);
    TestCodeHandler handler(package);
    handler.LockCode();
    EXPECT_EQ(StoredCodeAddresses(), Expected(codeBase));
    EXPECT_EQ(Pair(), std::make_pair(codeBase, 0u));
    EXPECT_EQ(Journal().Selector(), kNoPendingAtomicWrites);
    EXPECT_FALSE(HasMethodInformation());
    // Indexes are translated straight to the new base, once.
    EXPECT_EQ(handler.translations, c.first ? std::vector<uint32_t>{codeBase} : std::vector<uint32_t>{});
    EXPECT_EQ(handler.refused, 0u);
    handler.UnlockCode();
  }
  // The method information's block is gone with the first placement.
  EXPECT_FALSE(Object_HasObject(information.Value()));
}

TEST_F(CodeHandlerTest, AnInterruptedMoveIsResumedFromTheRecordedPair) {
  struct Case {
    const char* name;
    uint32_t stored;  // the base the stored addresses are valid for
    uint32_t base1, base2;
  };
  const uint32_t near = codeBase - 0x40;
  const Case cases[] = {
      {"cut before the first step moved anything", near, near, kTemporaryCodeBase},
      {"cut after the first step", kTemporaryCodeBase, near, kTemporaryCodeBase},
      {"cut before the second step moved anything", kTemporaryCodeBase, kTemporaryCodeBase, codeBase},
      {"cut after the second step", codeBase, kTemporaryCodeBase, codeBase},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store(c.stored, c.base1, c.base2);
    TestCodeHandler handler(package);
    handler.LockCode();
    EXPECT_EQ(StoredCodeAddresses(), Expected(codeBase));
    EXPECT_EQ(Pair(), std::make_pair(codeBase, 0u));
    handler.UnlockCode();
  }
}

uint32_t Collect(ClassNumber classNumber, void* raw) {
  static_cast<std::vector<uint32_t>*>(raw)->push_back(classNumber.Value());
  return 0;
}

TEST_F(CodeHandlerTest, ThePackagesCompiledClassesAreFoundByNumber) {
  WriteWordField(package, F::Base1Offset(CodeComponentKind::kClass), 300);
  std::vector<uint32_t> seen;
  ObjectMethod(package.Value(), kEachNonScriptClassOperation,
               Arguments(reinterpret_cast<ArgumentWord>(&Collect), reinterpret_cast<ArgumentWord>(&seen)));
  EXPECT_EQ(seen, (std::vector<uint32_t>{300, 301}));
  for (uint32_t i = 0; i < classes.size(); ++i)
    EXPECT_EQ(ObjectMethod(package.Value(), kUnlinkedClassInClusterByNumberOperation, Arguments(300 + i)),
              classes[i].Value());
}

TEST_F(CodeHandlerTest, MovingAPatchPackagesCodeMovesItsPatchesToo) {
  MakePackage(kPatchPackageClusterClass);
  const uint32_t old = codeBase - 0x40;
  Store(old, old, 0);
  // A replacement patch at function 3, an augmentation patch at function 6.
  std::vector<RAMReference> patches;
  for (uint32_t offset : {PatchPackageClusterFields::replacementPatchListOffset,
                          PatchPackageClusterFields::augmentationPatchListOffset}) {
    RAMReference list = ObjectList_NewNonOwningList();
    RAMReference patch = world.AddObject(plain, MethodPatchFields::size, kObjectMethodPatchClass);
    WriteWordField(patch, MethodPatchFields::codeAddressOfPatchOffset, At(old, patches.empty() ? 3 : 6));
    ObjectMethod(list.Value(), kAddLastOperation, Arguments(patch.Value()));
    WriteWordField(package, offset, list.Value());
    patches.push_back(patch);
  }
  TestCodeHandler handler(package);
  handler.LockCode();
  EXPECT_EQ(StoredCodeAddresses(), Expected(codeBase));
  EXPECT_EQ(ReadWordField(patches[0], MethodPatchFields::codeAddressOfPatchOffset), At(codeBase, 3));
  EXPECT_EQ(ReadWordField(patches[1], MethodPatchFields::codeAddressOfPatchOffset), At(codeBase, 6));
  handler.UnlockCode();
}

// A changed class keeps its saved generations in the cluster's tables: a
// move rewrites their addresses as well, as an abort or a commit may bring
// one of them back. Which tables are searched follows the class's own
// generation.
TEST_F(CodeHandlerTest, AMoveRewritesTheSavedGenerationsOfAChangedClass) {
  struct Case {
    const char* name;
    Locator::GenerationKind generation;
    bool movesCommitted, movesPristine;
  };
  const Case cases[] = {
      {"uncommitted: the committed and the pristine generation", Locator::kGenerationUncommitted, true, true},
      {"committed: the pristine generation only", Locator::kGenerationCommitted, false, true},
      {"pristine: none", Locator::kGenerationPristine, false, false},
  };
  const uint32_t old = codeBase - 0x100000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store(old, old, 0);
    RAMReference committed = NewTable(kShadowTableClass, plain);
    RAMReference pristine = NewTable(kPristineTableClass, plain);
    WriteWordField(package, PersistentClusterFields::committedTableOffset, committed.Value());
    WriteWordField(package, PersistentClusterFields::pristineTableOffset, pristine.Value());
    std::vector<RAMReference> saved;
    for (RAMReference table : {committed, pristine}) {
      RAMReference generation = NewUnlinkedClass(kClassEntries[0].size());
      for (size_t i = 0; i < kClassEntries[0].size(); ++i)
        Board::Store32(Locator::Of(generation).BlockPointer() + UnlinkedClassFields::withInstancesSize + 8 + 8 * i,
                       At(old, kClassEntries[0][i]));
      AppendEntries(table, {{classes[0].Value(), generation.Value()}});
      saved.push_back(generation);
    }
    Locator locator = Locator::Of(classes[0]);
    locator.SetFlagsAndClass((locator.FlagsAndClass() & ~Locator::generationMask) |
                             (uint32_t(c.generation) << Locator::generationPos));
    TestCodeHandler handler(package);
    handler.LockCode();
    EXPECT_EQ(StoredCodeAddresses(), Expected(codeBase));
    for (size_t g = 0; g < saved.size(); ++g) {
      bool moves = g == 0 ? c.movesCommitted : c.movesPristine;
      uint32_t first = Board::Load32(Locator::Of(saved[g]).BlockPointer() + UnlinkedClassFields::withInstancesSize + 8);
      EXPECT_EQ(first, At(moves ? codeBase : old, kClassEntries[0][0])) << "generation " << g;
    }
    handler.UnlockCode();
    locator.SetFlagsAndClass(locator.FlagsAndClass() & ~Locator::generationMask);
  }
}

TEST_F(CodeHandlerTest, ACodePackageHasCodeAndDefinesItsComponentRanges) {
  EXPECT_EQ(ObjectMethod(package.Value(), kPackageHasCodeOperation, {}), 1u);
  struct Range {
    CodeComponentKind component;
    DynamicInterchangeKind kind;
    uint32_t base, count;
  };
  const Range ranges[] = {
      {CodeComponentKind::kClass, dkClass, 1490, 2},
      {CodeComponentKind::kOperation, dkOperation, 0x3660, 5},
      {CodeComponentKind::kClassOperation, dkClassOperation, 0x3670, 1},
      {CodeComponentKind::kIntrinsic, dkIntrinsic, 0x3678, 0},
  };
  for (const Range& r : ranges) {
    WriteWordField(package, F::Base1Offset(r.component), r.base);
    WriteWordField(package, F::CountOffset(r.component), r.count);
    // The second base is a renumbering's old one, never a defined range.
    WriteWordField(package, F::Base2Offset(r.component), r.base + 0x100);
  }
  ComponentRangeSet set;
  ObjectMethod(package.Value(), kGetDefinedComponentNumbersOperation, Arguments(&set, 0u, 0u));
  for (const Range& r : ranges) {
    SCOPED_TRACE(uint32_t(r.kind));
    EXPECT_EQ(set.TestRange(r.kind, r.base, 1), r.count != 0);
    EXPECT_EQ(set.TestRange(r.kind, r.base + r.count - 1, 1), r.count != 0);
    EXPECT_FALSE(set.TestRange(r.kind, r.base + r.count, 1));
    EXPECT_FALSE(set.TestRange(r.kind, r.base + 0x100, 1));
  }
}

// Cut at every store, then the next boot: its replay of the journal, then
// the next LockCode. The stored addresses end at the new base, none moved
// twice, and the pair always reads as one the placement records.
TEST_F(CodeHandlerTest, PowerLossAtAnyStoreOfAPlacementEndsWithEveryAddressAtTheNewBase) {
  struct Case {
    const char* name;
    int64_t oldOffset;
    bool first;
  };
  const Case cases[] = {
      {"an overlapping move", -0x40, false},
      {"a first placement", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t old = c.first ? 0 : uint32_t(int64_t(codeBase) + c.oldOffset);
    Store(old, old, 0);
    const std::vector<std::byte> start = Snapshot();
    const uint32_t safe = CalculateSafeTargetAddress(old, codeBase, kCodeSize, c.first);
    // The pairs the placement records on its way: a first placement
    // settles at the safe base before it moves on.
    std::set<std::pair<uint32_t, uint32_t>> legal = {{old, 0}, {old, safe}, {codeBase, 0}};
    if (c.first) legal.insert({safe, 0});
    if (safe != codeBase) legal.insert({safe, codeBase});
    std::set<std::pair<uint32_t, uint32_t>> seen;
    SweepPowerLosses([&] { Restore(start); }, [&] { TestCodeHandler(package).LockCode(); },
                     [&](uint64_t n, bool) {
                       SCOPED_TRACE(n);
                       Reboot();
                       // The next boot starts with no code locked.
                       if (CommonHeader::OfData(Locator::Of(code).BlockPointer()).LockedBlock())
                         Object_UnlockReadExtra(code);
                       std::pair<uint32_t, uint32_t> pair = Pair();
                       EXPECT_TRUE(legal.contains(pair)) << std::hex << pair.first << " " << pair.second;
                       seen.insert(pair);
                       TestCodeHandler next(package);
                       next.LockCode();
                       EXPECT_EQ(StoredCodeAddresses(), Expected(codeBase));
                       EXPECT_EQ(Pair(), std::make_pair(codeBase, 0u));
                       EXPECT_EQ(next.refused, 0u);
                       EXPECT_FALSE(HasMethodInformation());
                       next.UnlockCode();
                     });
    // Every recorded state was met by some cut.
    EXPECT_EQ(seen, legal);
  }
}

}  // namespace
