/*
 * Checks how an EarlyVolumeProxy finds the fields behind a locator and reads, writes, measures and
 * clears them, on simulated memory. A test proxy stands for the volume: the fixture writes a
 * header at the start of the ROM image, builds the proxy from it, then clears the image so that
 * ROM objects can be laid there. Helper methods make a fast, slow or indirect locator for an
 * object, and the tests send tables of such locators through the same accessors. Locators that
 * lead to no object are expected to read as zero and to ignore writes, while peeking at them
 * raises iCannotFindObject.
 */
#include "Underpinnings/ObjectFramework/EarlyVolumeProxy.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "ObjectWorldFixture/SystemExceptions.h"
#include "ObjectWorldFixture/VolumeHeaders.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Locator.h"

namespace {

constexpr ClassNumber kClass{800};
constexpr Address kImage = Board::kROMImage.base;
constexpr uint32_t kImageSize = 0x10000;
constexpr Address kRecordedBase{0x00C00000};
constexpr uint32_t kBoth = Locator::hitchesMask;
// The four bytes all differ, so an access of the wrong width, offset or byte order shows. Stored
// at offset 4, the halfword there is 0x81A5, the byte at 6 is 0xC3, and the byte at 7 is 0xF0,
// whose bit 4 is set and bit 3 clear.
constexpr uint32_t kWord = 0x81A5C3F0;

// Moves the kind to its place in a locator's first word, so that it can be or-ed with the hitch
// bits and the class bits.
constexpr uint32_t Kind(Locator::ObjectKind kind) { return uint32_t(kind) << Locator::kindPos; }

// A volume whose indirect locators hold volume references that the test maps
// to references of the world; an unmapped one cannot be made usable.
class TestVolumeProxy : public EarlyVolumeProxy {
 public:
  using EarlyVolumeProxy::EarlyVolumeProxy;

  // Looks up the locator's whole data word in the map. A miss answers nil, which is how a test
  // gets an indirect locator that leads nowhere.
  RAMReference EarlyMakeSlowUsableReference(EarlyGeneralReference reference) override {
    auto found = targets.find(reference.Value());
    return found == targets.end() ? nilObject : found->second;
  }
  // Answers nil for every reference, so an indirect locator that does resolve in these tests got
  // its target from the slow method above.
  RAMReference EarlyMakeFastUsableReference(EarlyGeneralReference) override { return nilObject; }
  void EarlyMakeDomesticReference(RAMReference, EarlyGeneralReference&, EarlyGeneralReference&) override {}

  // From the volume reference in an indirect locator's data word to the world's reference. The
  // target may itself be an indirect locator, which makes chains and loops possible.
  std::map<uint32_t, RAMReference> targets;
};

class EarlyVolumeProxyTest : public ::testing::Test {
 protected:
  // Runs after the members are constructed, so the proxy has already taken what it needs from the
  // header that is wiped here. Clearing also gives the ROM objects zeroed fields, which the write
  // test counts on when it expects 0 in words that were not written.
  void SetUp() override {
    InstallSystemExceptions(world);
    // The ROM objects take the image's first bytes, read as they were.
    Board::AddressSpace::Clear(Board::kROMImage);
  }

  // Writes the image's header: the version given and a heap-information
  // attribute, word 0 the count, words 5 to 7 as given; answers the image.
  static Address Header(uint32_t count, uint32_t base1, uint32_t base2, uint32_t size,
                        VolumeVersion version = {372, 372}) {
    // The list starts at word 1, since the count is word 0; its last three entries are therefore
    // words 5, 6 and 7. The version is attribute 0 and the heap information attribute 1, the index
    // HeaderWithRecordAt uses.
    WriteTestVolumeHeader(kImage, {TestVersion(version.required, version.offered),
                                   TestHeapInfo(count, {0, 0, 0, 0, base1, base2, size})});
    return kImage;
  }
  // A usable header whose heap information is said to lie at the offset
  // given; a copy of the record is placed there when the image holds it.
  static Address HeaderWithRecordAt(uint32_t offset) {
    // Starts from a header that is good in every respect, so that the place of the record is the
    // one thing that can make the proxy refuse it.
    Header(7, kRecordedBase.Value(), kRecordedBase.Value(), kImageSize);
    VolumeAttributeTable table(kImage);
    // The record is eight words, 32 bytes, so the last offset that holds it whole is 0xFFE0.
    // Offset 0x102 gets a full copy and can fail only for its alignment; 0xFFF0 and 0x02000000 get
    // none. The copy has to come before SetRecordOffset, because RecordOffset(1) must still name
    // the old place.
    if (offset <= kImageSize - 32)
      for (uint32_t word = 0; word < 8; ++word)
        Board::Store32(kImage + offset + 4 * word, Board::Load32(kImage + table.RecordOffset(1) + 4 * word));
    table.SetRecordOffset(1, offset);
    return kImage;
  }
  static Address UsableHeader() { return Header(7, kRecordedBase.Value(), kRecordedBase.Value(), kImageSize); }

  // Works for locators whose data word is an address. A slow ROM locator holds an offset into the
  // image instead, so the tests add kImage to its data or ask EarlyPeekBytes.
  static Address FieldsOf(RAMReference object) { return Locator::Of(object).BlockPointer(); }

  // Objects with kWord at offset 4 of their fields.
  RAMReference RAMObject(uint32_t length = 16, uint32_t headerFlags = 0) {
    RAMReference object = world.NewObject(kClass, length, headerFlags);
    Board::Store32(FieldsOf(object) + 4, kWord);
    return object;
  }
  RAMReference ROMObject(uint32_t length = 16) {
    RAMReference object = world.NewROMObject(kClass, length);
    Board::Store32(FieldsOf(object) + 4, kWord);
    return object;
  }
  // A slow ROM locator of the volume: its data word the offset of a ROM
  // object's fields in the image.
  RAMReference SlowROMObject(uint32_t length = 16, uint32_t classBits = kClass.Value()) {
    // The object is made with its ordinary fast locator first; the new locator is a second way to
    // the same fields, with their distance from kImage as its data word.
    Address fields = FieldsOf(ROMObject(length));
    return world.NewLocator(Kind(Locator::kFastDispatchedROMSlow) | kBoth | classBits, fields - kImage);
  }
  // An indirect locator of the volume (kind 1 or 5) whose data word is a
  // volume reference leading to the target.
  RAMReference IndirectTo(Locator::ObjectKind kind, RAMReference target, uint32_t classBits = 0) {
    // Each call takes a fresh reference, 0x80000004, then 0x8000000C and so on, so that one
    // locator's target does not replace another's. The tests use few enough that the fixed values
    // 0x80000FFC and 0x80007774 are not reached.
    uint32_t volumeReference = 0x80000004 + 8 * nextVolumeReference++;
    proxy.targets[volumeReference] = target;
    return world.NewLocator(Kind(kind) | kBoth | classBits, volumeReference);
  }

  // Members are built in the order declared: the world must stand before UsableHeader() writes to
  // the image for the proxy.
  ObjectWorldFixture world;
  // Built on a header written at the image's start, which the ROM objects
  // made later overwrite: the proxy reads it only when built.
  TestVolumeProxy proxy{UsableHeader()};
  uint32_t nextVolumeReference = 0;
};

// Each case spoils one thing in a header that would otherwise do. A count of 6 leaves word 7, the
// size, outside the record although it is written; the case without a size has a count of 9, so
// that the zero itself is what is refused.
TEST_F(EarlyVolumeProxyTest, TheProxyIsUsableOnlyWithAllThreeRelocationWords) {
  constexpr uint32_t kBase = kRecordedBase.Value();
  struct Case {
    const char* name;
    // A function and not an address, because all the headers are written at the same place: each
    // must be written just before its own proxy is built.
    std::function<Address()> header;  // writes the image's header
  } cases[] = {
      {"no attribute", [] { return (WriteTestVolumeHeader(kImage, {TestVersion(372, 372)}), kImage); }},
      {"version not accepted", [] { return Header(7, kBase, kBase, kImageSize, {373, 400}); }},
      {"record in a guard gap", [] { return HeaderWithRecordAt(0x02000000); }},
      {"record past the image", [] { return HeaderWithRecordAt(kImageSize - 16); }},
      {"record not word aligned", [] { return HeaderWithRecordAt(0x102); }},
      {"six words", [] { return Header(6, kBase, kBase, kImageSize); }},
      {"no first base", [] { return Header(7, 0, kBase, kImageSize); }},
      {"no second base", [] { return Header(7, kBase, 0, kImageSize); }},
      {"no size", [] { return Header(9, kBase, kBase, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(TestVolumeProxy(c.header()).InitOK());
  }
  // The two bases differ here, so that exchanging them would show. The image's end is expected
  // from where the image lies, kImage, plus the recorded size.
  TestVolumeProxy usable(Header(7, kBase, kBase + 0x100000, kImageSize));
  EXPECT_TRUE(usable.InitOK());
  EXPECT_EQ(usable.VolumeBase1(), kRecordedBase);
  EXPECT_EQ(usable.VolumeBase2(), kRecordedBase + 0x100000);
  EXPECT_EQ(usable.VolumeSize(), kImageSize);
  EXPECT_EQ(usable.VolumeImageEnd(), kImage + kImageSize);
}

// One object's value must come back through every kind of path, including two indirections in a
// row. The field methods take a byte offset; the bit method takes the byte's offset and then the
// bit, counted from the least significant.
TEST_F(EarlyVolumeProxyTest, ReadsFollowEveryLocatorThatLeadsToAnObject) {
  RAMReference ram = RAMObject();
  struct Case {
    const char* name;
    RAMReference object;
  } cases[] = {
      {"fast RAM", ram},
      {"fast ROM", ROMObject()},
      {"slow ROM", SlowROMObject()},
      {"indirect", IndirectTo(Locator::kIndirect, ram)},
      {"indirect slow", IndirectTo(Locator::kIndirectSlow, ram)},
      {"indirect slow to slow ROM", IndirectTo(Locator::kIndirectSlow, SlowROMObject())},
      {"indirect to indirect slow", IndirectTo(Locator::kIndirect, IndirectTo(Locator::kIndirectSlow, ram))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(proxy.EarlyReadWordField(c.object, 4), kWord);
    EXPECT_EQ(proxy.EarlyReadHalfwordField(c.object, 4), 0x81A5u);
    EXPECT_EQ(proxy.EarlyReadByteField(c.object, 6), 0xC3u);
    EXPECT_EQ(proxy.EarlyReadBitFieldLSB0(c.object, 7, 4), 1u);
    EXPECT_EQ(proxy.EarlyReadBitFieldLSB0(c.object, 7, 3), 0u);
  }
}

TEST_F(EarlyVolumeProxyTest, LocatorsWithoutAnObjectReadZeroAndCannotBePeeked) {
  // The locator must exist before its own reference can be entered as its target. Following it
  // leads back to itself each time, so the accessors have to give up for this test to end.
  RAMReference loop = world.NewLocator(Kind(Locator::kIndirectSlow) | kBoth, 0x80000FFC);
  proxy.targets[0x80000FFC] = loop;
  struct Case {
    const char* name;
    RAMReference object;
  } cases[] = {
      {"nil", nilObject},
      {"not a reference", RAMReference(0x01000101)},
      {"unattached", world.NewUnattached(Locator::kDeleted)},
      {"unattached slow", world.NewLocator(Kind(Locator::kUnattachedSlow) | kBoth, 0)},
      {"kind 6", world.NewLocator(Kind(Locator::kUnused6) | kBoth, FieldsOf(RAMObject()).Value())},
      {"indirect the volume cannot make usable", world.NewLocator(Kind(Locator::kIndirect) | kBoth, 0x80007774)},
      {"indirect slow loop", loop},
  };
  // Reading and peeking fail differently: a read has zero to answer, whereas a peek would have to
  // hand out an address, and raises instead. The kind 6 locator holds the address of real fields,
  // so its zero comes from the kind and not from bad data.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(proxy.EarlyReadWordField(c.object, 4), 0u);
    EXPECT_EQ(proxy.EarlyReadBitFieldLSB0(c.object, 7, 4), 0u);
    EXPECT_EQ(Try([&] { proxy.EarlyPeekBytes(c.object); }), iCannotFindObject);
    EXPECT_EQ(Try([&] { proxy.EarlyPeekExtra(c.object, 8); }), iCannotFindObject);
  }
  EXPECT_EQ(EarlyObjectSize(proxy, nilObject), 0u);
}

TEST_F(EarlyVolumeProxyTest, WritesReachOnlyObjectsWithoutAWriteHitch) {
  RAMReference committed = RAMObject();
  Locator::Of(committed).SetCommitted();
  struct Case {
    const char* name;
    RAMReference object;
    RAMReference target;  // whose fields the write would change
    bool written;
  } cases[] = {
      {"fast RAM", RAMObject(), nilObject, true},
      {"indirect", nilObject, RAMObject(), true},
      {"indirect slow", nilObject, RAMObject(), true},
      {"committed RAM", committed, nilObject, false},
      {"fast ROM", ROMObject(), nilObject, false},
  };
  // Filled in after the array exists, because each indirect locator has to lead to the target
  // stored in its own case.
  cases[1].object = IndirectTo(Locator::kIndirect, cases[1].target);
  cases[2].object = IndirectTo(Locator::kIndirectSlow, cases[2].target);
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case without a separate target is a direct locator, whose own fields are the ones to
    // examine.
    RAMReference target = c.target.IsNil() ? c.object : c.target;
    uint32_t flags = Locator::Of(target).FlagsAndClass();
    // The writes overlap the known word on purpose: 0x5566 replaces its upper half and 0x77 the
    // byte at 6, while 0xF0 at 7 must stay, which gives 0x556677F0. A refused write leaves kWord
    // there and zero in the words on either side.
    proxy.EarlyWriteWordField(c.object, 0, 0x11223344);
    proxy.EarlyWriteHalfwordField(c.object, 4, 0x5566);
    proxy.EarlyWriteByteField(c.object, 6, 0x77);
    proxy.EarlyWritePointerField(c.object, 8, Address(0x01000100));
    Address fields = FieldsOf(target);
    EXPECT_EQ(Board::Load32(fields), c.written ? 0x11223344u : 0u);
    EXPECT_EQ(Board::Load32(fields + 4), c.written ? 0x556677F0u : kWord);
    EXPECT_EQ(Board::Load32(fields + 8), c.written ? 0x01000100u : 0u);
    EXPECT_EQ(Locator::Of(target).FlagsAndClass(), flags);  // no shadow, nothing noticed
  }
  // A slow ROM object's image is left alone, and so is a locator without one.
  RAMReference slow = SlowROMObject();
  Address image = proxy.EarlyPeekBytes(slow);
  proxy.EarlyWriteWordField(slow, 4, 0);
  EXPECT_EQ(Board::Load32(image + 4), kWord);
  // There are no fields to compare for these two; the calls have only to return without raising.
  proxy.EarlyWriteWordField(world.NewUnattached(Locator::kFree), 0, 1);
  proxy.EarlyWriteWordField(nilObject, 0, 1);
}

// The cases build on one another, so their order matters: 0xA6 becomes 0xA7, 0xA5, 0xAD and last
// 0x2D. The value 2 in the third tells a test for non-zero from one that takes the lowest bit,
// which would clear bit 3.
TEST_F(EarlyVolumeProxyTest, ABitWriteChangesOnlyItsBit) {
  RAMReference object = RAMObject();
  Address byte = FieldsOf(object) + 3;
  Board::Store8(byte, 0xA6);
  struct Case {
    uint32_t bit;
    uint32_t value;
    uint8_t expected;
  } cases[] = {
      {0, 1, 0xA7},
      {1, 0, 0xA5},
      {3, 2, 0xAD},  // any non-zero value sets the bit; bit 4 stays clear
      {7, 0, 0x2D},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bit);
    proxy.EarlyWriteBitFieldLSB0(object, 3, c.bit, c.value);
    EXPECT_EQ(Board::Load8(byte), c.expected);
    EXPECT_EQ(proxy.EarlyReadBitFieldLSB0(object, 3, c.bit), c.value != 0 ? 1u : 0u);
  }
}

TEST_F(EarlyVolumeProxyTest, PeekBytesAnswersWhereTheFieldsAre) {
  RAMReference ram = RAMObject();
  RAMReference slow = SlowROMObject();
  // For a slow ROM locator the data word is an offset, so the expected address is worked out here
  // without the proxy.
  Address slowFields = kImage + Locator::Of(slow).Data();
  EXPECT_EQ(proxy.EarlyPeekBytes(ram), FieldsOf(ram));
  EXPECT_EQ(proxy.EarlyPeekBytes(slow), slowFields);
  EXPECT_EQ(proxy.EarlyDereferenceROMHandle(slow), slowFields);
  EXPECT_EQ(proxy.EarlyPeekBytes(IndirectTo(Locator::kIndirectSlow, slow)), slowFields);
  // This one answers the reference that the indirection leads to, not the address of its fields.
  EXPECT_EQ(proxy.EarlySlowDereferenceAnyIndirectReference(IndirectTo(Locator::kIndirect, ram)), ram);
  // A fast locator with its read hitch set is read through, but not peeked.
  RAMReference hitched = world.NewLocator(Kind(Locator::kFastDispatchedRAM) | kBoth | 800, FieldsOf(ram).Value());
  EXPECT_EQ(proxy.EarlyReadWordField(hitched, 4), kWord);
  EXPECT_EQ(Try([&] { proxy.EarlyPeekBytes(hitched); }), iCannotFindObject);
  // A fast locator holding no block pointer: nil, an object of no size.
  RAMReference empty = world.NewLocator(Kind(Locator::kFastDispatchedRAM) | kClass.Value(), 0);
  EXPECT_EQ(proxy.EarlyPeekBytes(empty), kNilAddress);
  EXPECT_EQ(proxy.EarlyPeekExtra(empty, 8), kNilAddress);
  EXPECT_EQ(EarlyObjectSize(proxy, empty), 0u);
  // A nil block pointer must be noticed before the offset is added; otherwise this would read
  // memory at address 0x100.
  EXPECT_EQ(proxy.EarlyReadWordField(empty, 0x100), 0u);
}

TEST_F(EarlyVolumeProxyTest, TheClassSelectorIsAnsweredAsStored) {
  // The ID is held in 21 bits as two's complement: 0x200000 - 5 is 0x1FFFFB. The selector has to
  // be sign-extended to come out as -5, while the class number 800 comes out unchanged.
  constexpr uint32_t kIDBits = 0x001FFFFB;  // class ID -5 of the volume
  RAMReference ram = RAMObject();
  RAMReference slowWithID = SlowROMObject(16, kIDBits);
  struct Case {
    const char* name;
    RAMReference object;
    uint32_t expected;
  } cases[] = {
      {"class number", ram, kClass.Value()},
      {"class ID", slowWithID, uint32_t(-5)},
      {"indirect slow, no class of its own", IndirectTo(Locator::kIndirectSlow, ram), kClass.Value()},
      {"indirect to a class ID", IndirectTo(Locator::kIndirect, slowWithID), uint32_t(-5)},
      {"indirect slow with a class of its own", IndirectTo(Locator::kIndirectSlow, ram, 0x123), 0x123},
      {"indirect the volume cannot make usable", world.NewLocator(Kind(Locator::kIndirect) | kBoth, 0x80007774), 0},
      {"unattached", world.NewUnattached(Locator::kDeleted), 0},
      {"nil", nilObject, 0},
  };
  // An indirect locator with class bits of its own answers those, 0x123, even though its target
  // has class 800; with none, the answer is the target's. A locator that leads to no object
  // answers 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(proxy.EarlyClassSelectorOfObject(c.object).Value(), c.expected);
  }
}

TEST_F(EarlyVolumeProxyTest, SizesAndTheExtraListOfRAMAndSlowROMObjects) {
  constexpr uint32_t kFixed = 8;
  // 8 fixed bytes, the list header, 12 bytes of elements.
  RAMReference listed = world.NewObject(kClass, 24, BlockHeaderBits::extraIsListMask);
  // The expected format takes 3 from the low end of this word, 5 from bits 24 to 27 and 0xA from
  // bits 28 to 31. The three values differ, so mixing them up would show.
  Board::Store32(FieldsOf(listed) + kFixed, 0xA5000003);
  RAMReference slowListed = SlowROMObject(24);
  Address slowFields = proxy.EarlyPeekBytes(slowListed);
  // SlowROMObject takes no header flags, so the list flag is set straight in the block header that
  // lies in the image.
  CommonHeader::OfData(slowFields).SetExtraIsListBlock(true);
  Board::Store32(slowFields + kFixed, 0xA5000003);
  for (RAMReference object : {listed, slowListed}) {
    Address fields = proxy.EarlyPeekBytes(object);
    EXPECT_EQ(EarlyObjectSize(proxy, object), 24u);
    EXPECT_TRUE(EarlyExtraIsList(proxy, object));
    // 24 bytes less 8 fixed and 4 of list header leave 12. The elements therefore start at offset
    // 12, as the two peeks below expect.
    EXPECT_EQ(EarlyExtraSize(proxy, object, kFixed), 12u);
    ObjectExtraListFormat format;
    EarlyExtraListFormat(proxy, object, kFixed, format);
    EXPECT_EQ(format, (ObjectExtraListFormat{3, 5, 0xA}));
    EXPECT_EQ(proxy.EarlyPeekExtra(object, kFixed), fields + 12);
    EXPECT_EQ(EarlyPeekExtraList(proxy, object, kFixed), fields + 12);
  }
  RAMReference plain = RAMObject(20);
  EXPECT_FALSE(EarlyExtraIsList(proxy, plain));
  EXPECT_EQ(EarlyExtraSize(proxy, plain, kFixed), 12u);
  // Filled with sevens so that the comparison proves the call resets the format when there is no
  // list, and does not merely leave it alone.
  ObjectExtraListFormat format{7, 7, 7};
  EarlyExtraListFormat(proxy, plain, kFixed, format);
  EXPECT_EQ(format, ObjectExtraListFormat());
  EXPECT_EQ(proxy.EarlyPeekExtra(plain, kFixed), FieldsOf(plain) + kFixed);
  EXPECT_EQ(EarlyPeekExtraList(proxy, plain, kFixed), kNilAddress);
  // A list header the object is too short to hold reads as no list format.
  RAMReference shortListed = world.NewObject(kClass, 8, BlockHeaderBits::extraIsListMask);
  format = {7, 7, 7};
  EarlyExtraListFormat(proxy, shortListed, kFixed, format);
  EXPECT_EQ(format, ObjectExtraListFormat());
  // Here 8 - 8 - 4 would go below zero and wrap to a huge unsigned size; the answer has to be 0.
  EXPECT_EQ(EarlyExtraSize(proxy, shortListed, kFixed), 0u);
}

// The length 23 is no multiple of four, so the last odd bytes must be cleared too, without
// touching what follows. With a list, the four header bytes at 8 to 11 are kept and clearing
// starts at 12.
TEST_F(EarlyVolumeProxyTest, ZeroExtraClearsTheExtraDataAndNothingElse) {
  constexpr uint32_t kFixed = 8;
  struct Case {
    const char* name;
    uint32_t length;
    uint32_t headerFlags;
    uint32_t fixedSize;
    uint32_t firstZero;  // offset of the first byte zeroed; the length when none is
  } cases[] = {
      {"with a list", 23, BlockHeaderBits::extraIsListMask, kFixed, 12},
      {"without a list", 23, 0, kFixed, 8},
      {"no extra data", 8, 0, kFixed, 8},
      {"a fixed size the object cannot hold", 16, 0, 64, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RAMReference object = world.NewObject(kClass, c.length, c.headerFlags);
    RAMReference neighbour = world.NewObject(kClass, 8);
    Address fields = FieldsOf(object);
    // This fills the list header as well, with 0xEEEEEEEE. The expected end of the clearing is
    // still the object's length, so it cannot be taken from the count in that header.
    for (uint32_t i = 0; i < c.length; ++i) Board::Store8(fields + i, 0xEE);
    Board::Store32(FieldsOf(neighbour), 0xEEEEEEEE);
    EarlyZeroExtra(proxy, object, c.fixedSize);
    for (uint32_t i = 0; i < c.length; ++i) EXPECT_EQ(Board::Load8(fields + i), i < c.firstZero ? 0xEE : 0) << i;
    EXPECT_EQ(Board::Load32(FieldsOf(neighbour)), 0xEEEEEEEEu);
    EXPECT_EQ(MovableBlock::FromData(fields).LogicalLength(), c.length);
  }
}

// A damaged volume's words must not lead the early accessors outside the
// image, or into memory that is not there.
TEST_F(EarlyVolumeProxyTest, WordsOfADamagedVolumeLeadNowhere) {
  // Lies within the address range of main RAM, 0x100 below its end, so comparing against the range
  // alone would not turn it away.
  const uint32_t unmappedRAM = (Board::kMainRAM.base + (Board::kMainRAM.size - 0x100)).Value();
  struct Case {
    const char* name;
    RAMReference object;
  } cases[] = {
      {"slow ROM offset past the image",
       world.NewLocator(Kind(Locator::kFastDispatchedROMSlow) | kBoth | 800, kImageSize + 0x100)},
      {"slow ROM offset before the image", world.NewLocator(Kind(Locator::kFastDispatchedROMSlow) | kBoth | 800,
                                                            uint32_t(-0x1000))},
      {"block pointer into memory that is not there",
       world.NewLocator(Kind(Locator::kFastDispatchedRAM) | 800, unmappedRAM)},
      {"block pointer into a guard gap", world.NewLocator(Kind(Locator::kFastDispatchedRAM) | 800, 0x0C000008)},
      {"locator in memory that is not there", RAMReference(unmappedRAM + 4)},
      {"indirect to a locator that is not there",
       IndirectTo(Locator::kIndirectSlow, RAMReference(unmappedRAM + 4))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(proxy.EarlyReadWordField(c.object, 0), 0u);
    // Nothing is read back; the write has to be dropped quietly, since there is no memory of the
    // object to change.
    proxy.EarlyWriteWordField(c.object, 0, 1);
    EXPECT_EQ(Try([&] { proxy.EarlyPeekBytes(c.object); }), iCannotFindObject);
  }
  EXPECT_EQ(proxy.EarlyClassSelectorOfObject(RAMReference(unmappedRAM + 4)).Value(), 0u);

  // A slow ROM object at the image's end: its fields read up to the end and
  // not past it.
  Board::Store32(kImage + (kImageSize - 4), 0x12345678);
  RAMReference atEnd = world.NewLocator(Kind(Locator::kFastDispatchedROMSlow) | kBoth | 800, kImageSize - 8);
  // The fields begin 8 bytes before the image's end, so the word at offset 4 is the last one
  // inside. A word at 6 would run two bytes over and reads as 0. The offset 0xFFFFFFFF, added in
  // 32 bits, would come out one byte before the fields, so the bound has to hold against wrapping.
  EXPECT_EQ(proxy.EarlyReadWordField(atEnd, 4), 0x12345678u);
  EXPECT_EQ(proxy.EarlyReadWordField(atEnd, 6), 0u);
  EXPECT_EQ(proxy.EarlyReadByteField(atEnd, 0xFFFFFFFF), 0u);

  // Block headers whose lengths do not fit: no size, so nothing is zeroed.
  RAMReference wrapped = RAMObject(16);
  // A block's header begins 8 bytes before its fields. That is also why the other header is at 16
  // before the image's end, for fields that begin at 8 before it.
  Address header = FieldsOf(wrapped) - 8;
  Board::Store32(header, (Board::Load32(header) & ~0xFFFu) | (0xFu << 8) | 1);  // 8 bytes, 15 too many
  Address endHeader = kImage + (kImageSize - 16);
  Board::Store32(endHeader, (uint32_t(kMovableBlockKind) << BlockHeaderBits::kindPos) | 0xFF);  // past the end
  struct Damaged {
    RAMReference object;
    uint32_t word;
  } damaged[] = {{wrapped, kWord}, {atEnd, 0x12345678}};
  for (const Damaged& d : damaged) {
    EXPECT_EQ(EarlyObjectSize(proxy, d.object), 0u);
    EXPECT_EQ(EarlyExtraSize(proxy, d.object, 0), 0u);
    // With a fixed size of 0 the whole object counts as extra data, so any clearing at all would
    // wipe the word at offset 4 that is checked next.
    EarlyZeroExtra(proxy, d.object, 0);
    EXPECT_EQ(proxy.EarlyReadWordField(d.object, 4), d.word);
  }
}

}  // namespace
