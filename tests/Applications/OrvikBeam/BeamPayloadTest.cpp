// The beam payload: the package count first (big-endian), the packages in
// the order given, then the object list whose references to the packages
// are references into the packages sent; read back into a small frozen
// world, the references land on the packages received. The packages here
// are stand-ins written by their own small writer (a marker word), so that
// the payload's order and counting are what is checked.
#include "Applications/OrvikBeam/BeamPayload.h"

#include <gtest/gtest.h>

#include "Underpinnings/FrozenObjects/FrozenBytes.h"
#include "Underpinnings/FrozenObjects/FrozenWorldTest.h"
#include "Underpinnings/FrozenObjects/FrozenObjectWriter.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"

namespace {

constexpr uint32_t kMarker = 0x504B0000;  // "PK" and the package's place

class BeamPayloadTest : public FrozenWorldTest {
 protected:
  BeamPayloadTest() { UseWriter(); }

  RAMReference Pair(RAMReference strong, uint32_t number) {
    const RAMReference o = world.AddObject(cluster, 12, kFrozenPairClass);
    const Address at = Locator::Of(o).BlockPointer();
    Board::Store32(at, strong.Value());
    Board::Store32(at + 4, number);
    Board::Store32(at + 8, nilObject.Value());
    return o;
  }
  static RAMReference List(const std::vector<RAMReference>& objects) {
    const RAMReference list = ObjectList_NewNonOwningList();
    for (const RAMReference o : objects) ObjectMethod(list.Value(), kAddLastOperation, Arguments(o.Value()));
    return list;
  }
  static uint32_t Count(RAMReference list) { return uint32_t(ObjectMethod(list.Value(), kCountOperation)); }
  static RAMReference At(RAMReference list, uint32_t i) {
    return RAMReference(uint32_t(ObjectMethod(list.Value(), kAtOperation, Arguments(i))));
  }

  Bytes Write(RAMReference packages, RAMReference owned) {
    BytesOutput out;
    WriteBeamPayload(out, packages, owned,
                     [](FrozenOutput& o, uint32_t index, RAMReference) { o.WriteWord(kMarker | index); });
    return out.Result();
  }
  // Each package read becomes a new plain object; the markers read are kept.
  BeamPayload Read(const Bytes& bytes) {
    BytesInput in(bytes, streamError);
    return ReadBeamPayload(in, near, [this](FrozenInput& input) {
      markers.push_back(input.ReadWord());
      return world.AddObject(cluster, 8, kFrozenPlainClass);
    });
  }
  std::vector<uint32_t> markers;
};

TEST_F(BeamPayloadTest, TheCountThePackagesInOrderThenTheListAndReferencesLandOnTheReceivedPackages) {
  struct Row {
    const char* name;
    uint32_t packages;
  };
  for (const Row row : {Row{"a card without boxes", 0}, Row{"two boxes", 2}}) {
    SCOPED_TRACE(row.name);
    markers.clear();
    std::vector<RAMReference> sentPackages;
    for (uint32_t i = 0; i < row.packages; ++i) sentPackages.push_back(world.AddObject(cluster, 8, kFrozenPlainClass));
    const RAMReference packages = List(sentPackages);
    // The card refers to the last package, its part to the card.
    const RAMReference card = Pair(row.packages > 0 ? sentPackages.back() : nilObject, 7);
    const RAMReference part = Pair(card, 8);
    const RAMReference owned = List({card, part});
    const Bytes payload = Write(packages, owned);

    // By hand: the count word, the markers, then exactly the list as the
    // frozen writer writes it with the packages as its out list.
    Bytes expected = {0, 0, 0, uint8_t(row.packages)};
    for (uint32_t i = 1; i <= row.packages; ++i) expected.insert(expected.end(), {0x50, 0x4B, 0x00, uint8_t(i)});
    BytesOutput listAlone;
    Flattener_WriteFrozenObjectList(listAlone, owned, packages);
    expected.insert(expected.end(), listAlone.Result().begin(), listAlone.Result().end());
    EXPECT_EQ(payload, expected);

    const BeamPayload got = Read(payload);
    std::vector<uint32_t> wantMarkers;
    for (uint32_t i = 1; i <= row.packages; ++i) wantMarkers.push_back(kMarker | i);
    EXPECT_EQ(markers, wantMarkers);
    ASSERT_EQ(Count(got.packages), row.packages);
    ASSERT_EQ(Count(got.objects), 2u);
    const RAMReference gotCard = At(got.objects, 1), gotPart = At(got.objects, 2);
    EXPECT_EQ(WordOf(gotCard, 1), 7u);  // the card comes first
    EXPECT_EQ(WordOf(gotPart, 0), gotCard.Value());
    if (row.packages > 0) {
      EXPECT_EQ(WordOf(gotCard, 0), At(got.packages, row.packages).Value());
    }
    EXPECT_TRUE(got.keptEveryPart);
  }
}

TEST_F(BeamPayloadTest, ADamagedCountOrAShortPayloadFailsAsTheReadersDo) {
  struct Row {
    const char* name;
    Bytes bytes;
    RAMReference* failure;
    size_t markersRead;
  };
  const std::vector<Row> rows = {
      {"a count past the most packages", {0x00, 0x00, 0x01, 0x01}, &iFlattenerDecodingError, 0},
      {"a count of all ones", {0xFF, 0xFF, 0xFF, 0xFF}, &iFlattenerDecodingError, 0},
      {"ends inside the count", {0x00, 0x00}, &streamError, 0},
      {"ends after the first package", {0x00, 0x00, 0x00, 0x02, 0x50, 0x4B, 0x00, 0x01}, &streamError, 1},
      {"no list after the packages", {0x00, 0x00, 0x00, 0x00}, &streamError, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    markers.clear();
    const RAMReference failure = Try([&] { Read(row.bytes); });
    EXPECT_EQ(failure, *row.failure);
    EXPECT_EQ(markers.size(), row.markersRead);
  }
}

}  // namespace
