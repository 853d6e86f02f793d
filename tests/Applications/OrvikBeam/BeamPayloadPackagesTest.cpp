// The beam payload with real frozen packages: after the count, two code
// packages byte for byte as the store's writer freezes them, then the
// card's list; read back, each package arrives as a new package listed in
// the heap, and the card's reference lands on the received package in the
// same place.
#include "Applications/OrvikBeam/BeamPayload.h"
#include "Applications/OrvikBeam/IrDATransferTicket.h"

#include <gtest/gtest.h>

#include "../../Underpinnings/FrozenObjects/FrozenPackageWorld.h"
#include "Underpinnings/FrozenObjects/FrozenObjectWriter.h"
#include "Underpinnings/FrozenObjects/FrozenPackageReader.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"

namespace {

using namespace frozen_package_world;

// A card here is a three-word frozen pair: word 0 holds the reference to a package and word 1 the
// number 7, so after the trip the tests can tell whether the reference was moved and the plain
// data was left as it was.
class BeamPayloadPackagesTest : public FrozenPackageReaderTest {
 protected:
  BeamPayloadPackagesTest() { UseWriter(); }

  // Freezes one package on its own, with the same call and the same false argument as the callback
  // given to WriteBeamPayload. The byte comparison holds only while the two calls stay alike.
  Bytes Frozen(RAMReference package) {
    BytesOutput output(streamError);
    Flattener_WriteFrozenPackage(output, package, false);
    return output.Result();
  }
  RAMReference Card(RAMReference package) {
    const RAMReference o = world.AddObject(cluster, 12, kFrozenPairClass);
    const Address at = Locator::Of(o).BlockPointer();
    Board::Store32(at, package.Value());
    Board::Store32(at + 4, 7);
    Board::Store32(at + 8, nilObject.Value());
    return o;
  }
  // The list does not own its objects, and adding at the end keeps the vector's order. At counts
  // from one, so objects[0] is found again as At(list, 1).
  static RAMReference List(const std::vector<RAMReference>& objects) {
    const RAMReference list = ObjectList_NewNonOwningList();
    for (const RAMReference o : objects) ObjectMethod(list.Value(), kAddLastOperation, Arguments(o.Value()));
    return list;
  }
  static uint32_t Count(RAMReference list) { return uint32_t(ObjectMethod(list.Value(), kCountOperation)); }
  static RAMReference At(RAMReference list, uint32_t i) {
    return RAMReference(uint32_t(ObjectMethod(list.Value(), kAtOperation, Arguments(i))));
  }
};

TEST_F(BeamPayloadPackagesTest, RealPackagesTravelAsTheStoreFreezesThemAndTheCardRefersToTheOneReceived) {
  const RAMReference first = Read(Package({}));
  const RAMReference second = Read(Package(EveryCodeAttribute()));
  const Bytes firstFrozen = Frozen(first), secondFrozen = Frozen(second);
  // If both packages froze to the same bytes, a payload with them swapped would still match the
  // expected bytes, so the test stops here.
  ASSERT_NE(firstFrozen, secondFrozen);
  const RAMReference card = Card(second);

  BytesOutput out(streamError);
  WriteBeamPayload(out, List({first, second}), List({card}),
                   [](FrozenOutput& o, uint32_t, RAMReference package) { Flattener_WriteFrozenPackage(o, package, false); });
  const Bytes payload = out.Result();
  // The count, then the two packages exactly as the store freezes them.
  Bytes expected = {0x00, 0x00, 0x00, 0x02};
  expected.insert(expected.end(), firstFrozen.begin(), firstFrozen.end());
  expected.insert(expected.end(), secondFrozen.begin(), secondFrozen.end());
  // The payload must be strictly longer because the card's list follows the packages. Stopping
  // here also keeps the slice below from running past the payload's end.
  ASSERT_GT(payload.size(), expected.size());
  EXPECT_EQ(Bytes(payload.begin(), payload.begin() + expected.size()), expected);

  // Taken before the read, so that the growth by two can come only from the packages received.
  const uint32_t listedBefore = Listed();
  BytesInput in(payload, streamError);
  const BeamPayload got = ReadBeamPayload(
      in, cluster, [this](FrozenInput& input) { return Flattener_ReadFrozenPackage(input, world.heap, Options()); });
  ASSERT_EQ(Count(got.packages), 2u);
  EXPECT_EQ(Listed(), listedBefore + 2);
  const RAMReference receivedFirst = At(got.packages, 1), receivedSecond = At(got.packages, 2);
  EXPECT_NE(receivedFirst, first);
  EXPECT_NE(receivedSecond, second);
  // ListedAt counts from one as well, so the last two places are Listed() - 1 and Listed(). They
  // show that the packages were listed in the order they were sent.
  EXPECT_EQ(ListedAt(Listed() - 1), receivedFirst);
  EXPECT_EQ(ListedAt(Listed()), receivedSecond);
  EXPECT_TRUE(got.keptEveryPart);
  ASSERT_EQ(Count(got.objects), 1u);
  const RAMReference receivedCard = At(got.objects, 1);
  EXPECT_NE(receivedCard, card);
  // The card was made with the second package, so a reference resolved to the wrong place would
  // give receivedFirst, and one left unchanged would give the sender's package.
  EXPECT_EQ(Board::Load32(Locator::Of(receivedCard).BlockPointer()), receivedSecond.Value());
  EXPECT_EQ(Board::Load32(Locator::Of(receivedCard).BlockPointer() + 4), 7u);
}

TEST_F(BeamPayloadPackagesTest, ACardWithoutBoxesSendsACountOfZeroAndItsOwnList) {
  const RAMReference card = Card(nilObject);
  BytesOutput written(streamError);
  WriteCardPayload(written, card);
  BytesOutput list(streamError);
  // The expected list is written with an empty out list, since a card that has no packages has
  // nothing outside its own objects to refer to.
  Flattener_WriteFrozenObjectList(list, Object_OwnedObjects(card), List({}));
  Bytes expected = {0x00, 0x00, 0x00, 0x00};
  const Bytes listBytes = list.Result();
  expected.insert(expected.end(), listBytes.begin(), listBytes.end());
  EXPECT_EQ(written.Result(), expected);
}

}  // namespace
