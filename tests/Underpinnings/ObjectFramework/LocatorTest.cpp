/*
 * Builds locators of known kind, hitches, generation and data in a small object world, runs
 * locator operations on them and compares the stored words, the address reached or the reports
 * logged. A locator is a flags word (kind, hitches, generation, class number) beside a data word
 * that holds a block address, another reference or a marker. The hitches have to agree with the
 * kind, the generation and the block's header, so many tests change one of these and look for the
 * effect on the flags word. State outside the fixture, such as the debug log, the store counter,
 * an armed power loss and objectBeingRenumbered, has to be put back for later tests.
 */
#include "Underpinnings/ObjectFramework/Locator.h"

#include <gtest/gtest.h>

#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/EarlyVolumeProxy.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"

namespace {

// Shifts a kind into its field so it can be ORed with hitches, generation and class. Fast RAM
// gives 0x02000000, so a plain object of class 9 has the flags word 0x02000009.
constexpr uint32_t Kind(Locator::ObjectKind kind) { return kind << Locator::kindPos; }
constexpr uint32_t Generation(Locator::GenerationKind generation) { return generation << Locator::generationPos; }
constexpr uint32_t kRead = Locator::readHitchMask;
// While this bit is clear a modification uses the block pointer directly; once set, the write has
// to be decided on first, as HandleWriteHitch does.
constexpr uint32_t kWrite = Locator::writeHitchMask;
constexpr uint32_t kBoth = Locator::hitchesMask;

class LocatorTest : public ::testing::Test {
 protected:
  // Runs after `world` is constructed, so reports made while building it cannot satisfy or spoil a
  // test's log checks.
  void SetUp() override { ClearDebugLog(); }
  // GenerationChangesKeepTheHitchInvariants starts the counter and leaves stopping it to this
  // call.
  void TearDown() override { Board::StopCountingStores(); }

  // The result refers to the stored words rather than a snapshot: a change made through one Of(x)
  // is seen by the next Of(x), which the tests rely on throughout.
  Locator Of(RAMReference reference) { return Locator::Of(reference); }
  // Takes the data word as a block address without looking at the kind, so it suits fast RAM and
  // fast ROM locators only.
  Address DataOf(RAMReference reference) { return Of(reference).BlockPointer(); }

  ObjectWorldFixture world;
};

// An indexical is followed through as many links as there are, and both answers come from where
// the chain ends. One that ends in nil or in a bad reference gives nil for both.
TEST_F(LocatorTest, DirectIDAndDereferenceByKind) {
  RAMReference object = world.NewObject(ClassNumber(7), 24);
  Address objectData = DataOf(object);
  RAMReference rom = world.NewROMObject(ClassNumber(7), 24);
  struct Case {
    const char* name;
    RAMReference reference;
    RAMReference directID;  // nil, or the reference itself when `self`
    // Needed because the references are made inside the table, where a row cannot name its own;
    // such a row leaves directID nil and sets this instead.
    bool self;
    Address dereferenced;
  } cases[] = {
      {"fast RAM", object, nilObject, true, objectData},
      {"fast ROM", rom, nilObject, true, DataOf(rom)},
      {"deleted", world.NewUnattached(Locator::kDeleted), nilObject, true, kNilAddress},
      {"unattached slow", world.NewLocator(Kind(Locator::kUnattachedSlow) | kBoth, Locator::kReserved), nilObject,
       true, kNilAddress},
      {"indirect slow", world.NewLocator(Kind(Locator::kIndirectSlow) | kBoth, object.Value()), nilObject, false,
       kNilAddress},
      // Without a ROM roster holding it a slow ROM locator has no block.
      {"ROM slow", world.NewLocator(Kind(Locator::kFastDispatchedROMSlow) | kBoth | 7, 0x100), nilObject, true,
       kNilAddress},
      {"indexical", world.NewIndexical(object), object, false, objectData},
      {"chain", world.NewIndexical(world.NewIndexical(object)), object, false, objectData},
      {"nil indexical", world.NewIndexical(nilObject), nilObject, false, kNilAddress},
      {"damaged indexical", world.NewIndexical(RAMReference(0x80000101)), nilObject, false, kNilAddress},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Locator locator = Of(c.reference);
    EXPECT_EQ(locator.DirectIDIfIndirect(), c.self ? c.reference : c.directID);
    EXPECT_EQ(locator.DereferenceIfIndirect(), c.dereferenced);
    EXPECT_EQ(locator.IndirectHasObject(), !c.dereferenced.IsNil() && c.name != std::string("ROM slow"));
  }
  // Holds for the whole table: even the damaged indexical is answered with nil and no report.
  EXPECT_TRUE(DebugLogLines().empty());
}

TEST_F(LocatorTest, ShallowHasObjectStopsAtTheFirstIndexical) {
  RAMReference object = world.NewObject(ClassNumber(7), 24);
  EXPECT_TRUE(Of(object).ShallowHasObject());
  // The indexical itself counts as an object here although it leads to nil; the next line shows
  // the deep check giving the opposite answer for the same shape.
  EXPECT_TRUE(Of(world.NewIndexical(nilObject)).ShallowHasObject());
  EXPECT_FALSE(Of(world.NewIndexical(nilObject)).IndirectHasObject());
  EXPECT_FALSE(Of(world.NewUnattached(Locator::kDeleted)).ShallowHasObject());
}

// The three operations answer nil for this kind in either build; only the reports depend on the
// build.
TEST_F(LocatorTest, KindSixIsReportedAndHoldsNothing) {
  RAMReference unused = world.NewLocator(Kind(Locator::kUnused6) | kBoth, 0x01000104);
  DebuggerOutputCapture quiet;  // reports are echoed to the debugger
  EXPECT_EQ(Of(unused).DereferenceIfIndirect(), kNilAddress);
  EXPECT_EQ(Of(unused).DirectIDIfIndirect(), nilObject);
  EXPECT_EQ(Of(unused).DereferenceForModification(), kNilAddress);
  // Comparing with kSimulatorBuild checks both directions: the text must be logged in a simulator
  // build and must be absent in another.
  EXPECT_EQ(DebugLogContains("unknown locator kind in DereferenceIfIndirect"), kSimulatorBuild);
  EXPECT_EQ(DebugLogContains("unknown locator kind in DirectIDIfIndirect"), kSimulatorBuild);
  EXPECT_EQ(DebugLogContains("unknown locator kind in DereferenceForModification"), kSimulatorBuild);
}

// Supplies a predictable conversion of slow references, so the copied data word of an indexical
// can be worked out by hand. The slow variant answers nil, so a copy that used it would miss the
// expected data.
class FakeROMProxy : public EarlyVolumeProxy {
 public:
  explicit FakeROMProxy(Address volumeImage) : EarlyVolumeProxy(volumeImage) {}
  RAMReference EarlyMakeSlowUsableReference(EarlyGeneralReference) override { return nilObject; }
  RAMReference EarlyMakeFastUsableReference(EarlyGeneralReference reference) override {
    // Drops the top bit and adds a fixed base: 0x80000304 becomes 0x304 and then 0x01000304, the
    // data expected in the kIndirectSlow row.
    return RAMReference((reference.Value() & 0x7FFFFFFF) + 0x01000000);
  }
  void EarlyMakeDomesticReference(RAMReference, EarlyGeneralReference&, EarlyGeneralReference&) override {}
};

// Slow kinds turn into their fast counterparts, while kinds that are already fast keep kind,
// hitches and data, apart from the unattached marker, which becomes kReserved. A slow ROM
// locator's data is an offset from the volume base, so 0x100 becomes 0x40000100, and its read
// hitch is dropped because the block can now be reached directly.
TEST_F(LocatorTest, CopyROMSlowLocatorToRAMByKind) {
  constexpr Address kVolumeBase{0x40000000};
  // Put into each source and expected unchanged in the destination, since class and generation
  // have to survive whatever happens to the kind.
  constexpr uint32_t kClassAndGeneration = 0x00000123 | Generation(Locator::kGenerationPristine);
  struct Case {
    Locator::ObjectKind kind;
    uint32_t hitches;
    uint32_t data;
    // Leaves out class and generation; the comparison below adds them.
    uint32_t expectedFlags;
    uint32_t expectedData;
  } cases[] = {
      {Locator::kUnattached, kBoth, 1, Kind(Locator::kUnattached) | kBoth, Locator::kReserved},
      {Locator::kUnattachedSlow, kBoth, 0, Kind(Locator::kUnattached) | kBoth, Locator::kReserved},
      {Locator::kIndirect, kBoth, 0x01000204, Kind(Locator::kIndirect) | kBoth, 0x01000204},
      {Locator::kFastDispatchedRAM, 0, 0x01001008, Kind(Locator::kFastDispatchedRAM), 0x01001008},
      {Locator::kFastDispatchedROM, kWrite, 0x40001008, Kind(Locator::kFastDispatchedROM) | kWrite, 0x40001008},
      {Locator::kIndirectSlow, kBoth, 0x80000304, Kind(Locator::kIndirect) | kBoth, 0x01000304},
      {Locator::kUnused6, kBoth, 77, Kind(Locator::kUnused6) | kBoth, 77},
      {Locator::kFastDispatchedROMSlow, kBoth, 0x100, Kind(Locator::kFastDispatchedROM) | kWrite, 0x40000100},
  };
  FakeROMProxy proxy(kVolumeBase);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    RAMReference source = world.NewLocator(Kind(c.kind) | c.hitches | kClassAndGeneration, c.data);
    // Starts out as a free locator, with neither the class nor the generation expected, so these
    // have to come from the copy.
    Locator destination = Of(world.NewUnattached(Locator::kFree));
    Of(source).CopyROMSlowLocatorToRAM(destination, kVolumeBase, proxy);
    EXPECT_EQ(destination.FlagsAndClass(), c.expectedFlags | kClassAndGeneration);
    EXPECT_EQ(destination.Data(), c.expectedData);
  }
}

// Any one reason is enough to need the write hitch: a committed or pristine generation, an
// observed or write-prohibited block, or either form of sharing. An uncommitted generation is no
// reason.
TEST_F(LocatorTest, SynchronizeWriteHitchOfAFastRAMLocator) {
  struct Case {
    const char* name;
    Locator::GenerationKind generation;
    uint32_t headerFlags;
    SharedStateType sharing;
    bool hitch;
  } cases[] = {
      {"plain", Locator::kGenerationNone, 0, objectIsModifiable, false},
      {"uncommitted", Locator::kGenerationUncommitted, 0, objectIsModifiable, false},
      {"committed", Locator::kGenerationCommitted, 0, objectIsModifiable, true},
      {"pristine", Locator::kGenerationPristine, 0, objectIsModifiable, true},
      {"observed", Locator::kGenerationNone, BlockHeaderBits::observedMask, objectIsModifiable, true},
      {"prohibited", Locator::kGenerationNone, BlockHeaderBits::prohibitWritesMask, objectIsModifiable, true},
      {"shared", Locator::kGenerationNone, 0, objectIsShared, true},
      {"owned by shared", Locator::kGenerationNone, 0, objectIsOwnedByShared, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RAMReference object = world.NewObject(ClassNumber(9), 16, c.headerFlags);
    // Sharing is recorded in the block's header, not in the locator, so it has to be in place
    // before the hitch is synchronized.
    CommonHeader::OfData(DataOf(object)).SetSharingState(c.sharing);
    Locator locator = Of(object);
    locator.SetFlagsAndClass((locator.FlagsAndClass() & ~kWrite) | Generation(c.generation) |
                             (c.hitch ? 0 : kWrite));  // start from the wrong hitch
    // Proves that the starting state really is wrong; otherwise a synchronization that did nothing
    // could pass.
    EXPECT_FALSE(locator.CheckInvariants());
    locator.SynchronizeWriteHitch();
    EXPECT_EQ(locator.WriteHitch(), c.hitch);
    EXPECT_FALSE(locator.ReadHitch());
    EXPECT_TRUE(locator.CheckInvariants());
  }
}

TEST_F(LocatorTest, CheckingALocatorWhoseBlockPointerLeadsOutsideMemory) {
  // Guard pages, the unmapped top of the space, and a header that would
  // straddle the end of main RAM.
  const uint32_t mainRAMEnd = Board::kMainRAM.base.Value() + Board::AddressSpace::MainRAMSize();
  // Object data starts 8 bytes after its block, so a pointer of mainRAMEnd + 4 puts the header
  // from 4 bytes before the end to 4 bytes after it. The check has to refuse such pointers before
  // it reads a header through them.
  for (uint32_t pointer : {Board::kMainRAM.End().Value() + 0x8008, 0xFFFFFFF8u, mainRAMEnd + 4}) {
    ClearDebugLog();
    RAMReference damaged = world.NewLocator(Kind(Locator::kFastDispatchedRAM) | 9, pointer);
    EXPECT_FALSE(Of(damaged).CheckInvariants()) << std::hex << pointer;
    EXPECT_EQ(DebugLogContains("lies outside memory"), kSimulatorBuild);
  }
}

TEST_F(LocatorTest, SynchronizeWriteHitchOfOtherKinds) {
  RAMReference observed = world.NewObject(ClassNumber(9), 16, BlockHeaderBits::observedMask);
  Locator target = Of(observed);
  // Clears the hitch the observed block calls for, so the target can only regain it by way of the
  // indexical.
  target.SetFlagsAndClass(target.FlagsAndClass() & ~kWrite);
  RAMReference indexical = world.NewLocator(Kind(Locator::kIndirect) | kRead, observed.Value());
  Of(indexical).SynchronizeWriteHitch();
  EXPECT_TRUE(Of(indexical).WriteHitch());
  EXPECT_TRUE(target.WriteHitch());  // the target is synchronized in turn

  // These kinds get the write hitch whatever they hold; the data word is 0 here, so no block
  // header can be the reason.
  for (Locator::ObjectKind kind : {Locator::kUnattached, Locator::kFastDispatchedROM, Locator::kUnattachedSlow,
                                   Locator::kFastDispatchedROMSlow}) {
    RAMReference reference = world.NewLocator(Kind(kind) | kRead, 0);
    Of(reference).SynchronizeWriteHitch();
    EXPECT_TRUE(Of(reference).WriteHitch()) << kind;
  }
  // A slow indexical and kind six are left exactly as they were, which comparing the whole flags
  // word shows.
  for (Locator::ObjectKind kind : {Locator::kIndirectSlow, Locator::kUnused6}) {
    RAMReference reference = world.NewLocator(Kind(kind) | kRead, 0);
    Of(reference).SynchronizeWriteHitch();
    EXPECT_EQ(Of(reference).FlagsAndClass(), Kind(kind) | kRead) << kind;
  }
}

// A generation change also has to settle the hitches, because the generation is one of the things
// the write hitch depends on.
TEST_F(LocatorTest, GenerationChangesKeepTheHitchInvariants) {
  RAMReference unattached = world.NewUnattached(Locator::kReserved);
  // Stores an unattached locator without its hitches, which breaks the rule for that kind; the
  // generation change is expected to restore both.
  Of(unattached).SetFlagsAndClass(Kind(Locator::kUnattached));
  Of(unattached).SetUncommitted();
  EXPECT_EQ(Of(unattached).FlagsAndClass(), Kind(Locator::kUnattached) | kBoth | Generation(Locator::kGenerationUncommitted));

  RAMReference plain = world.NewObject(ClassNumber(9), 16);
  Of(plain).SetCommitted();
  EXPECT_EQ(Of(plain).Generation(), Locator::kGenerationCommitted);
  EXPECT_TRUE(Of(plain).WriteHitch());
  Of(plain).SetUncommitted();  // back to uncommitted: the hitch is cleared again
  // Comparing the whole word also shows that class and kind survived and that neither hitch is
  // left.
  EXPECT_EQ(Of(plain).FlagsAndClass(), 9 | Kind(Locator::kFastDispatchedRAM) | Generation(Locator::kGenerationUncommitted));

  RAMReference observed = world.NewObject(ClassNumber(9), 16, BlockHeaderBits::observedMask);
  Of(observed).SetPristine();
  EXPECT_EQ(Of(observed).Generation(), Locator::kGenerationPristine);
  Of(observed).SetUncommitted();
  EXPECT_FALSE(Of(observed).ReadHitch());
  EXPECT_TRUE(Of(observed).WriteHitch());  // set again: the block is observed
  EXPECT_TRUE(Of(observed).CheckInvariants());

  RAMReference indexical = world.NewIndexical(plain);
  Of(indexical).SetUncommitted();
  // An indexical keeps both hitches even though its target is a plain object that needs none.
  EXPECT_EQ(Of(indexical).FlagsAndClass(), Kind(Locator::kIndirect) | kBoth | Generation(Locator::kGenerationUncommitted));

  // The committing change is one word store.
  Board::StartCountingStores();
  // `plain` is uncommitted with its write hitch clear at this point, so generation and hitch both
  // change. With two stores, an interruption between them could leave a committed object without
  // its hitch.
  Of(plain).AtomicSetCommitted();
  EXPECT_EQ(Board::StoresCounted(), 1u);
  EXPECT_EQ(Of(plain).FlagsAndClass(), 9 | Kind(Locator::kFastDispatchedRAM) | kWrite | Generation(Locator::kGenerationCommitted));

  RAMReference becomesIndirect = world.NewObject(ClassNumber(9), 16);
  // The former fast RAM locator had neither hitch; as an indexical it must have both, or its data
  // word could be taken for a block address.
  Of(becomesIndirect).SetRAMIndirect();
  EXPECT_EQ(Of(becomesIndirect).Kind(), Locator::kIndirect);
  EXPECT_EQ(Of(becomesIndirect).FlagsAndClass() & kBoth, kBoth);
}

// HandleWriteHitch names the action and DereferenceForModification turns it into an address: the
// data when the write may go ahead, nil when it is refused.
TEST_F(LocatorTest, WriteHitchActions) {
  RAMReference plain = world.NewObject(ClassNumber(9), 16);
  RAMReference observed = world.NewObject(ClassNumber(9), 16, BlockHeaderBits::observedMask);
  RAMReference prohibited = world.NewObject(ClassNumber(9), 16, BlockHeaderBits::prohibitWritesMask);
  RAMReference shared = world.NewObject(ClassNumber(9), 16);
  CommonHeader::OfData(DataOf(shared)).SetSharingState(objectIsShared);
  // The sharing state was changed behind the locator's back; with the hitch still clear, the fast
  // path would hand out the shared block for writing.
  Of(shared).SynchronizeWriteHitch();

  EXPECT_EQ(Of(plain).DereferenceForModification(), DataOf(plain));  // hitch clear: the fast path
  // Being observed does not forbid the write; it only means that the change has to be noticed.
  EXPECT_EQ(HandleWriteHitch(observed), Locator::actionWriteAndNoticeChange);
  EXPECT_EQ(Of(observed).DereferenceForModification(), DataOf(observed));
  EXPECT_EQ(HandleWriteHitch(prohibited), Locator::actionDontWrite);
  EXPECT_EQ(Of(prohibited).DereferenceForModification(), kNilAddress);
  EXPECT_EQ(Of(shared).DereferenceForModification(), kNilAddress);
  // The refusal reaches through the indexical to the shared target.
  EXPECT_EQ(Of(world.NewIndexical(shared)).DereferenceForModification(), kNilAddress);
  EXPECT_EQ(DebugLogContains("trying to write to unwriteable object"), kSimulatorBuild);
  EXPECT_EQ(DebugLogContains("trying to write to shared object"), kSimulatorBuild);
  // The object being renumbered may be written.
  objectBeingRenumbered = shared;
  // The exemption lasts as long as the global names this object, so it is set back to nil straight
  // afterwards.
  EXPECT_EQ(Of(shared).DereferenceForModification(), DataOf(shared));
  objectBeingRenumbered = nilObject;
  // A committed object is not written in place: its cluster shadows it
  // first, and without a shadow the write is refused.
  RAMReference committed = world.NewObject(ClassNumber(9), 16);
  Of(committed).SetCommitted();
  EXPECT_EQ(HandleWriteHitch(committed), Locator::actionDontWrite);
  EXPECT_EQ(Of(committed).DereferenceForModification(), kNilAddress);
  // Objects without a block of their own cannot be written.
  EXPECT_EQ(Of(world.NewUnattached(Locator::kDeleted)).DereferenceForModification(), kNilAddress);
  EXPECT_EQ(Of(world.NewIndexical(nilObject)).DereferenceForModification(), kNilAddress);
}

// Sound locators of several kinds come first and must log nothing; then each row breaks one rule
// and must produce its own report.
TEST_F(LocatorTest, TheInvariantCheckFindsEachBrokenRule) {
  RAMReference object = world.NewObject(ClassNumber(9), 16);
  RAMReference observed = world.NewObject(ClassNumber(9), 16, BlockHeaderBits::observedMask);
  for (RAMReference sound : {object, observed, world.NewIndexical(object), world.NewROMObject(ClassNumber(9), 8),
                             world.NewUnattached(Locator::kDeleted)})
    EXPECT_TRUE(Of(sound).CheckInvariants());
  EXPECT_TRUE(DebugLogLines().empty());

  struct Case {
    uint32_t flags;
    uint32_t data;
    const char* report;
  } cases[] = {
      {Kind(Locator::kIndirect) | kBoth | 9, object.Value(), "indirect but ClassNumber != 0"},
      {Kind(Locator::kFastDispatchedRAM) | kRead | 9, DataOf(object).Value(), "read hitch set should be clear"},
      {Kind(Locator::kUnattached) | kWrite, Locator::kDeleted, "read hitch clear should be set"},
      {Kind(Locator::kFastDispatchedRAM) | kWrite | 9, DataOf(object).Value(), "write hitch set should be clear"},
      {Kind(Locator::kFastDispatchedRAM) | 9, DataOf(observed).Value(), "write hitch clear should be set"},
      {Kind(Locator::kFastDispatchedRAM) | Generation(Locator::kGenerationCommitted) | 9, DataOf(object).Value(),
       "write hitch clear should be set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    // Two rows expect the same text, so without this the last one could pass on the report of the
    // row before it.
    ClearDebugLog();
    EXPECT_FALSE(Of(world.NewLocator(c.flags, c.data)).CheckInvariants());
    EXPECT_EQ(DebugLogContains(c.report), kSimulatorBuild);
  }
}

TEST_F(LocatorTest, CanonicalWriters) {
  Locator locator = Of(world.NewUnattached(Locator::kReserved));
  // The data word of a free locator is the argument times 8: 3 gives 24, and -1 gives -8, stored
  // as 0xFFFFFFF8.
  locator.MakeFree(3);
  EXPECT_EQ(locator.FlagsAndClass(), 0xC0000000u);
  EXPECT_EQ(locator.Data(), 24u);
  locator.MakeFree(-1);
  EXPECT_EQ(locator.Data(), 0xFFFFFFF8u);

  RAMReference object = world.NewObject(ClassNumber(0x123456), 16);
  // The class field keeps the low 20 bits of the number: 0x123456 is stored as 0x23456, beside the
  // fast RAM kind 0x02000000.
  EXPECT_EQ(Of(object).FlagsAndClass(), 0x02023456u);
  Of(object).SetCommitted();
  Of(object).MakeDeleted();
  // Compared with the free word 0xC0000000 above, the one extra bit, 0x20000000, is the committed
  // generation; class and fast RAM kind are gone.
  EXPECT_EQ(Of(object).FlagsAndClass(), 0xE0000000u);  // committed generation kept
  EXPECT_EQ(Of(object).Data(), uint32_t(Locator::kDeleted));
  Of(object).MakeEarlyDeleted();
  EXPECT_EQ(Of(object).Data(), uint32_t(Locator::kEarlyDeleted));
}

// The data word goes first, so an object appears only with its flags.
TEST_F(LocatorTest, ANewObjectCutOffBeforeItsFlagsWordHoldsNothing) {
  RAMReference reference = world.NewUnattached(Locator::kReserved);
  Address block = world.NewMovableBlock(16, 0, reference);
  // Lets the first store, the data word, go through and cuts the power at the next one, the flags
  // word.
  Board::ArmPowerLoss(1);
  EXPECT_THROW(Of(reference).MakeNewRAMObject(ClassNumber(9), block + 8), Board::PowerLoss);
  // The flags still say unattached, so the block address already in the data word is not taken for
  // an object.
  EXPECT_FALSE(Of(reference).IndirectHasObject());
  EXPECT_EQ(Of(reference).Data(), (block + 8).Value());
  Board::DisarmPowerLoss();  // the power is back
  // The same call can simply be repeated on the half-made locator; afterwards locator and block
  // lead to each other.
  Of(reference).MakeNewRAMObject(ClassNumber(9), block + 8);
  EXPECT_TRUE(Of(reference).IndirectHasObject());
  EXPECT_TRUE(Of(reference).IsValidConnectedRAMLocator());
  EXPECT_TRUE(CommonHeader::OfData(block + 8).IsValidConnectedBlock());
}

// A new object's write hitch follows its block from the first, with the
// data word, the flags and then (only where the block asks) the hitch stored.
TEST_F(LocatorTest, ANewObjectTakesTheWriteHitchItsBlockAsksFor) {
  struct Case {
    const char* name;
    uint32_t headerFlags;
    SharedStateType sharing;
    bool hitch;
  } cases[] = {
      {"plain", 0, objectIsModifiable, false},
      {"observed", BlockHeaderBits::observedMask, objectIsModifiable, true},
      {"prohibited", BlockHeaderBits::prohibitWritesMask, objectIsModifiable, true},
      {"shared", 0, objectIsShared, true},
      {"owned by shared", 0, objectIsOwnedByShared, true},
      {"other flags only", BlockHeaderBits::hasReferencesMask | BlockHeaderBits::namedMask, objectIsModifiable,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RAMReference reference = world.NewUnattached(Locator::kReserved);
    Address block = world.NewMovableBlock(16, c.headerFlags, reference);
    // Has to come before MakeNewRAMObject, which reads the header to decide on the hitch.
    CommonHeader::OfData(block + 8).SetSharingState(c.sharing);
    // Counting starts after the block is set up, so only the stores of MakeNewRAMObject are
    // counted.
    Board::StartCountingStores();
    Of(reference).MakeNewRAMObject(ClassNumber(0x123456), block + 8);
    EXPECT_EQ(Board::StoresCounted(), c.hitch ? 3u : 2u);
    Board::StopCountingStores();
    EXPECT_EQ(Of(reference).FlagsAndClass(), 0x23456u | Kind(Locator::kFastDispatchedRAM) | (c.hitch ? kWrite : 0));
    EXPECT_EQ(Of(reference).Data(), (block + 8).Value());
    EXPECT_TRUE(Of(reference).CheckInvariants());
  }
}

// A connected locator needs an aligned block pointer that is not nil and a block whose header
// leads back to that same locator.
TEST_F(LocatorTest, ConnectedLocatorsAndTheirSlowForm) {
  RAMReference object = world.NewObject(ClassNumber(9), 16);
  EXPECT_TRUE(Of(object).IsValidConnectedRAMLocator());
  RAMReference misaligned = world.NewLocator(Kind(Locator::kFastDispatchedRAM), DataOf(object).Value() + 4);
  EXPECT_FALSE(Of(misaligned).IsValidConnectedRAMLocator());
  RAMReference other = world.NewLocator(Kind(Locator::kFastDispatchedRAM), DataOf(object).Value());
  EXPECT_FALSE(Of(other).IsValidConnectedRAMLocator());  // the block leads back to `object`
  EXPECT_FALSE(Of(world.NewLocator(Kind(Locator::kFastDispatchedRAM), 0)).IsValidConnectedRAMLocator());

  // A fast ROM locator's block keeps the offset of its slow locator in its handle word.
  RAMReference rom = world.NewROMObject(ClassNumber(9), 16);
  // The word also carries bits that are not part of the offset: 0xC000020F gives 0x208, which
  // added to the base 0x40100000 is 0x40100208.
  CommonHeader::OfData(DataOf(rom)).SetSecondWord(0xC0000208 | 7);
  EXPECT_EQ(Of(rom).SlowFromFast(Address(0x40100000)).GetAddress(), Address(0x40100208));
}

}  // namespace
