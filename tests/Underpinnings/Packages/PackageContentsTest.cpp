/*
 * Checks how package contents keep their install entries, dates, auto-activate word and start-up
 * scene and item, by sending operations to objects in a test world and comparing the answers with
 * the stored fields. An install entry is a pair in one flat list, receiver first and installee
 * second, and entry numbers start at 1. Much of the testing is about ownership: an owned receiver
 * lives and dies with its entry, while installees, indexicals and plain objects outlive it. A
 * second fixture builds on the first for recording where an object is to be installed again.
 * Several tests set globals, such as the clock, the start-up lists and the object being installed,
 * before the calls that depend on them.
 */
#include "Underpinnings/Packages/PackageContents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "PackageWorld.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"

namespace {

using namespace package_test;

class PackageContentsTest : public ::testing::Test, public PackageWorld {
 protected:
  // Counts entries, not list elements: three entries are six elements in the list.
  static uint32_t Count(RAMReference contents) { return Send(contents, kInstallEntryCountOperation); }
  // The operation takes the installee first, although the list stores the receiver first.
  static void Add(RAMReference contents, RAMReference installee, RAMReference receiver) {
    Send(contents, kAddInstallEntryOperation, installee.Value(), receiver.Value());
  }
  // {installee, receiver} of entry i.
  static std::pair<uint32_t, uint32_t> At(RAMReference contents, uint32_t i) {
    // The odd starting values show that the operation writes both words even when there is no such
    // entry. For empty contents the pair read is {0, 0}, not these.
    uint32_t installee = 0xDEAD, receiver = 0xBEEF;
    Send(contents, kInstallEntryAtOperation, i, &installee, &receiver);
    return {installee, receiver};
  }
  // Reads the field itself, so a list that has not been made yet is seen as nil.
  static RAMReference List(RAMReference contents) { return ReadReferenceField(contents, kInstallationListOffset); }
  static bool Alive(RAMReference object) { return Object_HasObject(object.Value()); }
  RAMReference Thing() { return NewThing(package); }
};

// The list is made lazily: new contents have none, the first Add makes it and later ones must
// reuse it.
TEST_F(PackageContentsTest, EntriesAreReadInPairsFromAListMadeNearTheContentsOnTheFirstAdd) {
  RAMReference contents = NewContents();
  EXPECT_EQ(Count(contents), 0u);
  EXPECT_TRUE(List(contents).IsNil());
  // There is no list at this point, and asking for an entry must still answer zeros and not fail.
  EXPECT_EQ(At(contents, 1), std::make_pair(0u, 0u));

  RAMReference a = Thing(), b = Thing(), c = Thing();
  RAMReference tray = world.classes.World().NewIndexical(Thing());
  RAMReference owned = NewReceiver();
  Add(contents, a, nilObject);
  RAMReference list = List(contents);
  ASSERT_FALSE(list.IsNil());
  // The list must lie in the package's own cluster, so that it belongs to the package whose
  // entries it holds.
  EXPECT_EQ(Object_ShallowCluster(list), package);
  Add(contents, b, tray);
  Add(contents, c, owned);
  EXPECT_EQ(List(contents), list);
  EXPECT_EQ(Count(contents), 3u);
  EXPECT_EQ(Send(contents, kInstallationListOperation), list.Value());
  // Receivers at the odd positions, installees at the even ones.
  const uint32_t expected[] = {0, a.Value(), tray.Value(), b.Value(), owned.Value(), c.Value()};
  // Fatal, so that the loop does not ask for positions the list lacks. Entry i stands at positions
  // 2i-1 and 2i: entry 2 has its receiver at 3 and its installee at 4.
  ASSERT_EQ(Send(list, kCountOperation), 6u);
  for (uint32_t i = 1; i <= 6; ++i) EXPECT_EQ(Send(list, kAtOperation, i), expected[i - 1]) << i;

  struct Case {
    uint32_t i;
    RAMReference installee, receiver;
  };
  // Entries 0 and 4 lie just outside the valid range 1 to 3 and must answer nil for both halves.
  const Case cases[] = {{1, a, nilObject}, {2, b, tray}, {3, c, owned}, {0, nilObject, nilObject},
                        {4, nilObject, nilObject}};
  for (const Case& k : cases)
    EXPECT_EQ(At(contents, k.i), std::make_pair(k.installee.Value(), k.receiver.Value())) << k.i;
  // Either out pointer may be left out.
  uint32_t installee = 0;
  Send(contents, kInstallEntryAtOperation, 2u, &installee, nullptr);
  EXPECT_EQ(installee, b.Value());
}

// The receiver's fate depends on what the entry names directly. Only an object of the owned
// receiver class goes with the entry.
TEST_F(PackageContentsTest, RemovingAnEntryDestroysOnlyAReceiverTheEntryOwns) {
  struct Case {
    const char* name;
    RAMReference receiver;
    bool receiverStays;
  };
  // Kept in a variable of its own because the table holds only the indexical. The last check needs
  // the object behind it, which must survive: removal does not look through an indexical to decide
  // on ownership.
  RAMReference ownedBehindIndexical = NewReceiver();
  const Case cases[] = {
      {"no receiver", nilObject, true},
      {"an indexical", world.classes.World().NewIndexical(Thing()), true},
      {"an indexical naming an owned receiver", world.classes.World().NewIndexical(ownedBehindIndexical), true},
      {"a plain object", Thing(), true},
      {"an owned receiver", NewReceiver(), false},
  };
  // The removed entry stands between two others, so a removal of the wrong pair, or of half a
  // pair, would spoil what is read at entry 2 afterwards.
  for (const Case& k : cases) {
    RAMReference contents = NewContents();
    RAMReference first = Thing(), second = Thing(), next = Thing();
    Add(contents, first, nilObject);
    Add(contents, second, k.receiver);
    Add(contents, next, nilObject);
    Send(contents, kRemoveInstallEntryAtOperation, 2u);
    EXPECT_EQ(Count(contents), 2u) << k.name;
    EXPECT_EQ(At(contents, 2), std::make_pair(next.Value(), 0u)) << k.name;
    EXPECT_TRUE(Alive(second)) << k.name;  // the installee belongs to the package
    // With no receiver there is nothing whose survival could be asked.
    if (!k.receiver.IsNil()) {
      EXPECT_EQ(Alive(k.receiver), k.receiverStays) << k.name;
    }
  }
  EXPECT_TRUE(Alive(ownedBehindIndexical));
}

// Replacing must compare the old receiver with the new one before destroying anything, since both
// can be the same object.
TEST_F(PackageContentsTest, ReplacingAnEntryDestroysTheOwnedReceiverItReplacesButNeverTheOneItStores) {
  RAMReference contents = NewContents();
  RAMReference installee = Thing();
  RAMReference owned = NewReceiver(), other = NewReceiver();
  Add(contents, installee, owned);
  // The same receiver again: it must survive, or the entry would name nothing.
  Send(contents, kReplaceInstallEntryAtOperation, 1u, installee.Value(), owned.Value());
  EXPECT_TRUE(Alive(owned));
  EXPECT_EQ(At(contents, 1), std::make_pair(installee.Value(), owned.Value()));
  // Now the receivers differ, so the old one loses its only entry and is destroyed, while the new
  // one is stored in its place.
  Send(contents, kReplaceInstallEntryAtOperation, 1u, installee.Value(), other.Value());
  EXPECT_FALSE(Alive(owned));
  EXPECT_EQ(At(contents, 1), std::make_pair(installee.Value(), other.Value()));
  // The entry was overwritten in place; a second one would mean the replacement was added.
  EXPECT_EQ(Count(contents), 1u);
}

// The object sought stands as a receiver before it stands as an installee:
// only entries whose installee it is count.
TEST_F(PackageContentsTest, AnObjectIsFoundAndRemovedOnlyWhereItIsTheInstallee) {
  RAMReference contents = NewContents();
  RAMReference x = Thing(), y = Thing(), z = Thing();
  Add(contents, y, x);        // 1: x receives y
  Add(contents, x, nilObject);  // 2
  Add(contents, z, nilObject);  // 3
  Add(contents, x, nilObject);  // 4
  // The answer is an entry number, not a list position. The list holds x at position 1 as the
  // receiver of entry 1 and at position 4 as the installee of entry 2, so 2 is right; z at
  // position 6 gives 3.
  EXPECT_EQ(Send(contents, kSearchForInstalleeOperation, x.Value()), 2u);
  EXPECT_EQ(Send(contents, kSearchForInstalleeOperation, z.Value()), 3u);
  // Entry numbers start at 1, which leaves 0 free to mean not found. Contents without a list
  // answer the same.
  EXPECT_EQ(Send(contents, kSearchForInstalleeOperation, Thing().Value()), 0u);
  EXPECT_EQ(Send(NewContents(), kSearchForInstalleeOperation, x.Value()), 0u);

  // Removes entries 2 and 4 in one call. Entry 1 stays although x is its receiver, and z moves
  // from entry 3 to entry 2.
  Send(contents, kRemoveInstallEntriesForOperation, x.Value());
  EXPECT_EQ(Count(contents), 2u);
  EXPECT_EQ(At(contents, 1), std::make_pair(y.Value(), x.Value()));
  EXPECT_EQ(At(contents, 2), std::make_pair(z.Value(), 0u));
  EXPECT_EQ(Send(contents, kSearchForInstalleeOperation, x.Value()), 0u);
}

// A copy's installee takes over the receiver of its source's entry in
// another package: the same receiver, except one the source's entry owns,
// which is copied into this package so that each entry owns its own.
TEST_F(PackageContentsTest, AnEntryTakenFromAnotherPackageSharesItsReceiverOrOwnsACopyOfIt) {
  // A second package with contents of its own, so that a copied receiver can be told by its
  // cluster from the original.
  const RAMReference otherPackage = NewPackage();
  const RAMReference otherContents = Object_NewNear(kDataPackageContentsClass, otherPackage, 0);
  const RAMReference owned = Object_NewNear(kOwnedInstallReceiverClass, otherPackage, 0);
  const RAMReference tray = world.classes.World().NewIndexical(Thing());
  const RAMReference sources[] = {NewThing(otherPackage), NewThing(otherPackage), NewThing(otherPackage)};
  Add(otherContents, sources[0], nilObject);
  Add(otherContents, sources[1], tray);
  Add(otherContents, sources[2], owned);

  struct Case {
    const char* name;
    uint32_t entry;
    RAMReference receiver;  // the one the new entry names, unless a copy
    bool copied;
  };
  // Entry numbers count from 1 while the sources array counts from 0, hence the entry - 1 further
  // down. For the copied case the receiver column is not compared.
  const Case cases[] = {
      {"an installee that installs itself", 1, nilObject, false},
      {"an indexical receiver", 2, tray, false},
      {"an owned receiver", 3, nilObject, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference contents = NewContents();
    // An entry is already there before the operation, which shows that the new one is added after
    // it and leaves it alone.
    const RAMReference earlier = Thing(), copy = Thing();
    Add(contents, earlier, nilObject);
    // The receiver of this message is the contents that gain the entry. The arguments are the
    // contents to read from, the new installee and the entry number there.
    Send(contents, operation_CopyInstallReceiverFromOtherPackage, otherContents.Value(), copy.Value(), c.entry);
    ASSERT_EQ(Count(contents), 2u);
    EXPECT_EQ(At(contents, 1), std::make_pair(earlier.Value(), 0u));
    const auto [installee, receiver] = At(contents, 2);
    EXPECT_EQ(installee, copy.Value());
    if (c.copied) {
      RAMReference ownCopy(receiver);
      // Fatal, because the removal below would otherwise be tried on the other package's receiver.
      ASSERT_NE(ownCopy, owned);
      ASSERT_TRUE(Alive(ownCopy));
      EXPECT_EQ(Object_ShallowCluster(ownCopy), package);
      EXPECT_EQ(Object_ClassNumberOfObject(ownCopy), kOwnedInstallReceiverClass);
      // Removing the new entry destroys its copy, never the other's receiver.
      Send(contents, kRemoveInstallEntryAtOperation, 2u);
      EXPECT_FALSE(Alive(ownCopy));
      EXPECT_TRUE(Alive(owned));
    } else {
      // Nil stays nil, and an indexical is shared by both packages' entries, so neither may
      // destroy it.
      EXPECT_EQ(receiver, c.receiver.Value());
    }
    // The other package's entries are as they were.
    EXPECT_EQ(Count(otherContents), 3u);
    EXPECT_EQ(At(otherContents, c.entry).first, sources[c.entry - 1].Value());
  }
  // After a copy was made and destroyed, the other entry must still name its first receiver.
  EXPECT_EQ(At(otherContents, 3).second, owned.Value());

  // An index naming no entry of the other contents, or contents without a
  // list, add nothing.
  const RAMReference contents = NewContents();
  // The other contents have entries 1 to 3, so 0 and 4 are the nearest numbers on either side that
  // name none.
  for (uint32_t entry : {0u, 4u})
    Send(contents, operation_CopyInstallReceiverFromOtherPackage, otherContents.Value(), Thing().Value(), entry);
  Send(contents, operation_CopyInstallReceiverFromOtherPackage, NewContents().Value(), Thing().Value(), 1u);
  EXPECT_EQ(Count(contents), 0u);
}

// Five entries are made, of which only the first and the last name a live installee. The three
// between are gone in different ways: nil, destroyed, and a reference that is not to RAM.
TEST_F(PackageContentsTest, EntriesWhoseInstalleeIsGoneAreLeftOutAndPrunedByMakeValid) {
  RAMReference contents = NewContents();
  RAMReference live1 = Thing(), live2 = Thing(), gone = Thing(), owned = NewReceiver();
  Add(contents, live1, nilObject);
  Add(contents, nilObject, nilObject);
  Add(contents, gone, owned);
  Add(contents, RAMReference(0x00000013), nilObject);  // not a RAM reference
  Add(contents, live2, nilObject);
  // Destroying the block and marking its locator deleted are two steps here. The check after them
  // confirms that the reference names no object before the test relies on it.
  world.heap.DestroyRelocatableBlock(gone);
  Locator::Of(gone).MakeDeleted();
  ASSERT_FALSE(Locator::Of(gone).ShallowHasObject());

  // The answer is a newly made ephemeral list of installees only, without receivers, so its
  // positions are not those of the stored list.
  RAMReference installees(Send(contents, kInstalleeListOperation));
  EXPECT_TRUE(Object_IsEphemeral(installees));
  ASSERT_EQ(Send(installees, kCountOperation), 2u);
  EXPECT_EQ(Send(installees, kAtOperation, 1u), live1.Value());
  EXPECT_EQ(Send(installees, kAtOperation, 2u), live2.Value());
  EXPECT_EQ(Count(contents), 5u);  // asking changes nothing

  // Unlike the question above, this changes the stored list: entries 2, 3 and 4 go, and the last
  // one moves from 5 to 2.
  Send(contents, kMakeValidOperation);
  EXPECT_EQ(Count(contents), 2u);
  EXPECT_EQ(At(contents, 1), std::make_pair(live1.Value(), 0u));
  EXPECT_EQ(At(contents, 2), std::make_pair(live2.Value(), 0u));
  EXPECT_FALSE(Alive(owned));  // it went with its entry
}

// A damaged package whose installation list names memory without any
// locator: each operation that reads the list fails as a bad object format
// instead of reading there (the boot's MakeValid pass used to crash on it).
TEST_F(PackageContentsTest, AListNamingMemoryWithoutALocatorFailsAsABadObjectFormat) {
  RAMReference contents = NewContents();
  // Gives the contents a proper list first, so that the overwritten reference is the only thing
  // wrong with them.
  Add(contents, Thing(), nilObject);
  const RAMReference wild(0x44D44D44);  // usable in form, its locator in no memory
  // Both conditions matter. A reference bad in form could be turned away by a simpler check, and
  // one with its locator in committed memory would not reach the case tested.
  ASSERT_TRUE(IsUsableReference(wild));
  ASSERT_FALSE(Board::AddressSpace::IsCommittedRange(Locator::Of(wild).GetAddress(), Locator::size));
  WriteReferenceField(contents, kInstallationListOffset, wild);
  uint32_t installee = 0, receiver = 0;
  // Each operation is tried by itself, so one that fails as expected does not hide the next. The
  // trace names the operation in a failure message.
  for (OperationNumber operation : {kInstallEntryCountOperation, kMakeValidOperation, kInstalleeListOperation}) {
    SCOPED_TRACE(operation.Value());
    EXPECT_EQ(Try([&] { Send(contents, operation); }), iBadObjectFormat);
  }
  // Apart from the loop, because this operation needs an entry number and two out pointers.
  EXPECT_EQ(Try([&] { Send(contents, kInstallEntryAtOperation, 1u, &installee, &receiver); }), iBadObjectFormat);
}

// The clock is moved before each step, so every date read back tells which step wrote it.
TEST_F(PackageContentsTest, InitStampsTheDatesAndTakesTheTemplatesListAndAutoActivateOver) {
  gClock.Set(9000, 1234);
  RAMReference from = NewContents();
  EXPECT_EQ(Dates(from).DateCreated(), 9000);
  EXPECT_EQ(Dates(from).TimeCreated(), 1234u);
  EXPECT_EQ(Dates(from).DateModified(), 9000);
  EXPECT_EQ(Dates(from).TimeModified(), 1234u);
  // The extra 5 shows that the whole word is taken over, not just the auto-activate bit.
  WriteWordField(from, kAutoActivateOffset, PackageContentsFields::kAutoActivateBit | 5);
  Add(from, Thing(), nilObject);

  gClock.Set(9001, 77);
  // The template's list and auto-activate word are taken over, but its dates are not: the new
  // contents carry 9001 and not 9000.
  RAMReference contents = NewContents(kDataPackageContentsClass, from);
  EXPECT_EQ(ReadWordField(contents, kAutoActivateOffset), PackageContentsFields::kAutoActivateBit | 5);
  EXPECT_EQ(List(contents), List(from));  // the very list
  EXPECT_EQ(Count(contents), 1u);
  EXPECT_EQ(Dates(contents).DateCreated(), 9001);
  EXPECT_EQ(Dates(contents).TimeModified(), 77u);
  // Without a template nothing is taken over.
  RAMReference plainContents = NewContents();
  EXPECT_EQ(ReadWordField(plainContents, kAutoActivateOffset), 0u);
  EXPECT_TRUE(List(plainContents).IsNil());

  // A second stamp changes only the modified words.
  gClock.Set(9002, 88);
  // The creation date is already set and so is kept; only the modified pair moves on to 9002 and
  // 88.
  Send(contents, kTimestampOperation);
  EXPECT_EQ(Dates(contents).DateCreated(), 9001);
  EXPECT_EQ(Dates(contents).TimeCreated(), 77u);
  EXPECT_EQ(Dates(contents).DateModified(), 9002);
  EXPECT_EQ(Dates(contents).TimeModified(), 88u);
}

// A software package's contents as stored: the four date words, the
// autoActivate word, the install list, six storeroom words, the start-up
// scene at 48 and item at 52, four more words; each word most significant
// byte first. Words written there by hand are what the contents answer.
TEST_F(PackageContentsTest, SoftwareContentsAreTheHandWrittenWords) {
  // Splits a word by hand, most significant byte first, so that the expected bytes do not depend
  // on the host's byte order. For example 0x2328 becomes 0, 0, 0x23, 0x28.
  auto word = [](uint32_t v) { return std::vector<uint8_t>{uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; };
  // Reads the 72 bytes of 18 words one by one, so that the layout is compared as stored and not
  // through the field accessors.
  auto stored = [](RAMReference contents) {
    std::vector<uint8_t> bytes;
    const Address fields = PeekFlavor(contents);
    for (uint32_t i = 0; i < 72; ++i) bytes.push_back(Board::Load8(fields + i));
    return bytes;
  };
  // These are 9000 and 1234 in decimal. Creation writes them twice, as the created and the
  // modified pair, which gives the first 16 expected bytes.
  gClock.Set(0x2328, 0x4d2);
  RAMReference contents = NewContents(kSoftwarePackageContentsClass);
  const RAMReference scene = Thing(), item = Thing();
  Send(contents, OperationNumber(0xe62), scene.Value());  // SetStartupScene
  Send(contents, OperationNumber(0xe64), item.Value());   // SetStartupItem
  std::vector<uint8_t> expected = {0, 0, 0x23, 0x28, 0, 0, 0x04, 0xd2, 0, 0, 0x23, 0x28, 0, 0, 0x04, 0xd2};
  // Resizing fills bytes 16 to 47 with zeros, so the scene's word is appended at 48 and the item's
  // at 52.
  expected.resize(48, 0);  // autoActivate clear, no install list, no storeroom words
  for (uint32_t v : {scene.Value(), item.Value()}) {
    const std::vector<uint8_t> w = word(v);
    expected.insert(expected.end(), w.begin(), w.end());
  }
  expected.resize(72, 0);
  EXPECT_EQ(stored(contents), expected);

  // autoActivate's bit at 16, then neither scene nor item: nothing to go to.
  std::vector<uint8_t> written(72, 0);
  // With the most significant byte first, 0x80 in byte 16 is the top bit of the word at 16.
  written[16] = 0x80;
  // All 72 bytes are replaced, which also wipes the scene and item set above; that is why the
  // contents cannot be gone to next.
  Address open = BeginModifyFlavor(contents);
  for (uint32_t i = 0; i < written.size(); ++i) Board::Store8(open + i, written[i]);
  Object_EndModifyFields(contents);
  EXPECT_EQ(Send(contents, kCanGoToOperation), 0u);
  // Using the hand-written contents as a template shows that the new object reads the bit from the
  // place where the bytes put it.
  RAMReference copy = NewContents(kSoftwarePackageContentsClass, contents);
  EXPECT_EQ(ReadWordField(copy, kAutoActivateOffset), PackageContentsFields::kAutoActivateBit);
  // The item's word alone, then the scene's alone, can be gone to.
  for (uint32_t at : {52u, 48u}) {
    const std::vector<uint8_t> w = word(item.Value());
    std::vector<uint8_t> one(72, 0);
    std::copy(w.begin(), w.end(), one.begin() + at);
    // The address is asked for again because the earlier one belonged to a modification that has
    // been ended.
    open = BeginModifyFlavor(contents);
    for (uint32_t i = 0; i < one.size(); ++i) Board::Store8(open + i, one[i]);
    Object_EndModifyFields(contents);
    EXPECT_EQ(Send(contents, kCanGoToOperation), 1u) << at;
  }
}

TEST_F(PackageContentsTest, SoftwareContentsAppendTheTemplatesExtraData) {
  RAMReference from = NewContents(kSoftwarePackageContentsClass);
  // A length that is not a multiple of 4, so a copy that worked in whole words would not give the
  // same size.
  Object_SetExtraSize(from, 6);
  Address extra = Object_BeginModifyExtra(from);
  for (uint32_t i = 0; i < 6; ++i) Board::Store8(extra + i, uint8_t(0xA0 + i));
  Object_EndModifyExtra(from);
  WriteWordField(from, kAutoActivateOffset, PackageContentsFields::kAutoActivateBit);

  RAMReference contents = NewContents(kSoftwarePackageContentsClass, from);
  // Fatal, so that the bytes are compared only if the extra area is there in full length.
  ASSERT_EQ(Object_ExtraSize(contents), 6u);
  Address copied = Object_PeekExtra(contents);
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(Board::Load8(copied + i), 0xA0 + i) << i;
  EXPECT_EQ(ReadWordField(contents, kAutoActivateOffset), PackageContentsFields::kAutoActivateBit);
}

TEST_F(PackageContentsTest, TheOperationsWithFixedAnswers) {
  for (ClassNumber k : {kPackageContentsClass, kDataPackageContentsClass, kBackupPackageContentsClass}) {
    RAMReference contents = NewContents(k);
    EXPECT_EQ(Send(contents, kCanActivateOperation), 1u) << k.Value();
    EXPECT_EQ(Send(contents, kDontDeactivateOperation), 0u) << k.Value();
    // Sent with no answer to check; the point is that each of these classes accepts both.
    Send(contents, kActivatingOperation);
    Send(contents, kDeactivatingOperation);
  }
  RAMReference software = NewContents(kSoftwarePackageContentsClass);
  EXPECT_EQ(Send(software, kCanActivateOperation), 1u);
  EXPECT_EQ(Send(software, OperationNumber(0xe69)), 0u);  // PackMessage
  EXPECT_EQ(Send(software, OperationNumber(0xe6b)), 0u);  // UnpackMessage
}

// Packages built into the ROM image cannot be packed up; the stored bit
// does not count.
TEST_F(PackageContentsTest, SoftwareContentsStayOpenExactlyInAROMCluster) {
  struct Case {
    bool romCluster;
    bool dontDeactivateBit;
  };
  // All four combinations, so that the answer can be seen to follow the cluster and to ignore the
  // stored bit.
  for (const Case k : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    RAMReference contents = NewContents(kSoftwarePackageContentsClass);
    Send(contents, kSetDontDeactivateOperation, k.dontDeactivateBit ? 1u : 0u);
    // The bit is the top one of the word at 68, the last of the 72 bytes. It must really be
    // stored, or the cases with the bit set would prove nothing.
    EXPECT_EQ((ReadWordField(contents, 68) & 0x80000000u) != 0, k.dontDeactivateBit);
    uint8_t flags = BlockClusterFields(package).Flags();
    // The cases share one package cluster, so the flag is both set and cleared explicitly and its
    // other flags are kept. Without the clearing, a case would inherit the flag from one before
    // it.
    BlockClusterFields(package).SetFlags(k.romCluster ? flags | BlockClusterFields::kIsROMCluster
                                                      : flags & ~BlockClusterFields::kIsROMCluster);
    EXPECT_EQ(Send(contents, kDontDeactivateOperation), k.romCluster ? 1u : 0u)
        << k.romCluster << k.dontDeactivateBit;
  }
}

// The three lists are parallel: position i in each belongs to the same package. Taking a hole out
// of only one would pair packages with other packages' items and scenes.
TEST_F(PackageContentsTest, HolesInTheStartupPackagesGoFromAllThreeListsTogether) {
  // Packages nil at the first and last positions and one in the middle.
  RAMReference a = Thing(), b = Thing();
  // The live packages stand at indexes 1 and 3 counted from 0, so the items and scenes with these
  // indexes must remain, in the same order.
  const std::vector<uint32_t> packages{0, a.Value(), 0, b.Value(), 0};
  std::vector<RAMReference> items, scenes;
  iPackagesWithStartupItems = ObjectList_NewNonOwningList();
  iStartupItems = ObjectList_NewNonOwningList();
  iStartupScenes = ObjectList_NewNonOwningList();
  for (uint32_t p : packages) {
    Send(iPackagesWithStartupItems, kAddLastOperation, p);
    items.push_back(Thing());
    scenes.push_back(Thing());
    Send(iStartupItems, kAddLastOperation, items.back().Value());
    Send(iStartupScenes, kAddLastOperation, scenes.back().Value());
  }
  // Takes no arguments and works on the three global lists, which is why they have to be filled
  // first.
  Intrinsic(kFixHolesInPackagesWithStartupItemsListIntrinsic);
  auto elements = [](RAMReference list) {
    std::vector<uint32_t> found;
    for (uint32_t i = 1; i <= Send(list, kCountOperation); ++i) found.push_back(Send(list, kAtOperation, i));
    return found;
  };
  EXPECT_EQ(elements(iPackagesWithStartupItems), (std::vector<uint32_t>{a.Value(), b.Value()}));
  EXPECT_EQ(elements(iStartupItems), (std::vector<uint32_t>{items[1].Value(), items[3].Value()}));
  EXPECT_EQ(elements(iStartupScenes), (std::vector<uint32_t>{scenes[1].Value(), scenes[3].Value()}));
  // The lists lie in this test's world, so the globals must not go on naming them once it is gone.
  iPackagesWithStartupItems = iStartupItems = iStartupScenes = nilObject;
}

TEST_F(PackageContentsTest, SoftwareContentsCanGoToAStartupItemOrSceneOrAListedStartup) {
  struct Case {
    bool item, scene, listed, canGoTo;
  };
  const Case cases[] = {{false, false, false, false}, {true, false, false, true}, {false, true, false, true},
                        {false, false, true, true}, {true, true, true, true}};
  // One global list serves all cases and keeps what was added. That does no harm, since each case
  // makes new contents and only its own reference counts.
  iPackagesWithStartupItems = ObjectList_NewNonOwningList();
  for (const Case& k : cases) {
    RAMReference contents = NewContents(kSoftwarePackageContentsClass);
    if (k.item) Send(contents, OperationNumber(0xe64), Thing().Value());   // SetStartupItem
    if (k.scene) Send(contents, OperationNumber(0xe62), Thing().Value());  // SetStartupScene
    // What is listed is the contents object itself, with neither a start-up item nor a scene
    // stored in it.
    if (k.listed) Send(iPackagesWithStartupItems, kAddLastOperation, contents.Value());
    EXPECT_EQ(Send(contents, kCanGoToOperation), k.canGoTo ? 1u : 0u) << k.item << k.scene << k.listed;
  }
  iPackagesWithStartupItems = nilObject;
}

}  // namespace

namespace {

using namespace package_test;

// Adds what the receiver choice depends on: a card class, a class whose objects name a receiver of
// their own, and the global main folder tray.
class ReinstallEntryTest : public PackageContentsTest {
 protected:
  static constexpr ClassNumber kStackClass{1616};  // answers its indexical as the receiver
  static constexpr int kReceiverMethod = 3;

  ReinstallEntryTest() {
    world.classes.DefineClass(kCardClass, {.precedence = {1}});
    world.SetFixedWords(kCardClass, 0);
    // StackReceiverCode() is evaluated while the class is being defined, so the routine is
    // registered by the time a stack can be asked. The indexical it answers is made just after,
    // before any message is sent to a stack.
    world.classes.DefineClass(kStackClass,
                              {.precedence = {1}, .operations = {NativeEntry(0x333, StackReceiverCode())}});
    stackIndexical = world.classes.World().NewIndexical(Thing());
    iMainFolderTray = world.classes.World().NewIndexical(Thing());
  }
  // Registers the routine and returns the code word that names it. Doing so again for the next
  // test only repeats the same registration.
  static CodeWord StackReceiverCode() {
    constexpr CodeWord code = SystemCode(4093);  // beside the clock's (PackageWorld.h)
    NativeCodeTable::RegisterSystemRoutine(code, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return stackIndexical.Value();
    });
    return code;
  }
  // It takes arguments and so does not override the test framework's SetUp() without any; tests
  // call it themselves. The location is where the installee was, or nil.
  void SetUp(RAMReference contents, RAMReference installee, RAMReference location) {
    Send(contents, kSetUpReinstallEntryOperation, installee.Value(), location.Value());
  }

  // Static because the registered routine captures nothing and has no test object to ask. Each
  // constructor sets it again for its own world.
  static inline RAMReference stackIndexical;
};

// A location that answers a receiver decides. Failing that, a card falls back to the main folder
// tray and any other object gets no receiver, which makes it install itself.
TEST_F(ReinstallEntryTest, TheReceiverIsTheLocationsOrTheMainFolderTrayForACard) {
  RAMReference stack = world.classes.World().NewObject(kStackClass, 8);
  RAMReference card = Object_NewNear(kCardClass, package, 0);
  struct Case {
    const char* name;
    RAMReference installee, location, receiver;
  };
  const Case cases[] = {
      {"a card in a stack", card, stack, stackIndexical},
      {"a card elsewhere", Object_NewNear(kCardClass, package, 0), Thing(), iMainFolderTray},
      {"a card nowhere", Object_NewNear(kCardClass, package, 0), nilObject, iMainFolderTray},
      {"another object elsewhere", Thing(), Thing(), nilObject},
  };
  RAMReference contents = NewContents();
  uint32_t i = 0;
  for (const Case& k : cases) {
    SetUp(contents, k.installee, k.location);
    // The count goes up once per case, and the same number then names the entry just added, since
    // new installees are added at the end.
    EXPECT_EQ(Count(contents), ++i) << k.name;
    EXPECT_EQ(At(contents, i), std::make_pair(k.installee.Value(), k.receiver.Value())) << k.name;
  }
}

// The card has entries 1, 3 and 4. The first is kept and given the new receiver, the two later
// ones are removed, and the other object's entry stays at 2.
TEST_F(ReinstallEntryTest, AnInstalleeInThreeEntriesEndsInOneWithTheNewReceiver) {
  RAMReference contents = NewContents();
  RAMReference card = Object_NewNear(kCardClass, package, 0), other = Thing();
  RAMReference owned = NewReceiver();
  Add(contents, card, owned);
  Add(contents, other, card);  // the card as a receiver is no entry of the card
  Add(contents, card, nilObject);
  Add(contents, card, stackIndexical);
  SetUp(contents, card, nilObject);
  EXPECT_EQ(Count(contents), 2u);
  EXPECT_EQ(At(contents, 1), std::make_pair(card.Value(), iMainFolderTray.Value()));
  EXPECT_EQ(At(contents, 2), std::make_pair(other.Value(), card.Value()));
  EXPECT_FALSE(Alive(owned));  // replaced with its entry's receiver
  // Again with the receiver it has: nothing changes.
  SetUp(contents, card, nilObject);
  // The card's entry already names the tray, so the call neither adds an entry nor disturbs the
  // one there.
  EXPECT_EQ(Count(contents), 2u);
  EXPECT_EQ(At(contents, 1), std::make_pair(card.Value(), iMainFolderTray.Value()));
}

TEST_F(ReinstallEntryTest, TheInstalleeBeingInstalledIsNotRecordedAgain) {
  RAMReference contents = NewContents();
  RAMReference card = Object_NewNear(kCardClass, package, 0);
  // While this names the card, SetUp must leave the contents alone, both when the card has no
  // entry and when it has one.
  beingInstalled = card;
  SetUp(contents, card, nilObject);
  EXPECT_EQ(Count(contents), 0u);
  Add(contents, card, stackIndexical);
  SetUp(contents, card, nilObject);
  // The entry added by hand keeps its own receiver; had the call gone through, it would name the
  // main folder tray.
  EXPECT_EQ(At(contents, 1), std::make_pair(card.Value(), stackIndexical.Value()));
  // With the mark cleared the very same call takes effect, which shows that the mark alone held it
  // back. It also leaves the global clear for later tests.
  beingInstalled = nilObject;
  SetUp(contents, card, nilObject);
  EXPECT_EQ(At(contents, 1), std::make_pair(card.Value(), iMainFolderTray.Value()));
}

}  // namespace
