// The memory waster of the booted image: a press takes two 100K buffers,
// one in each fixed cluster, a second gives them back; memory running out
// at either buffer leaves the button empty with nothing taken, and the
// system's own out-of-memory exception still serves later failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSiteWorld.h"
#include "BuildingBlocks/Text/IndexicalByName.h"
#include "Hardware/SoundObjects/SoundClass.h"
#include "TestSite/MemoryWasterButton.h"
#include "TestSite/TestReferenceObject.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "ViewSystem/Announcements/InfoWindow.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/ViewFramework/Viewable.h"

namespace test_site {
namespace {

// The sounds played, as the objects themselves.
std::vector<uint32_t> played;
uint32_t Sound(RAMReference sound) { return Object_DirectID(sound).Value(); }
// Which request for a buffer runs out of memory (0: none).
uint32_t failingRequest = 0;
uint32_t requests = 0;
NativeRoutine newBufferNear = nullptr;

ArgumentWord CountedNewBuffer(ArgumentWord k, const ArgumentWords& a, uint32_t cached) {
  if (++requests == failingRequest) Fail(iCannotAllocateMemory);
  return newBufferNear(k, a, cached);
}

uint32_t FreeBytesNear(RAMReference cluster) {
  return Send(Object_ObjectContainer(cluster), operation_TotalFreeBytes);
}

class MemoryWasterButtonTest : public TestSiteWorld {
 protected:
  void SetUp() override {
    TestSiteWorld::SetUp();
    if (IsSkipped()) return;
    played.clear();
    requests = 0;
    failingRequest = 0;
    newBufferNear = buffers.Saved();
    // A button is a stamp: it is made with a stamp's parameters.
    const NewStampParameters none{0, 0, {0, 0}};
    button = Object_NewTransient(kMemoryWasterButtonClass, HostWord(&none));
    SetLabel(u"Waste 200K");
  }
  void TearDown() override {
    if (Alive(button)) {
      for (const uint32_t field : {kTransient, kPersistent})
        if (Alive(ReadReferenceField(button, field))) Object_Destroy(ReadReferenceField(button, field));
      Object_Destroy(button);
    }
    TestSiteWorld::TearDown();
  }

  void SetLabel(const std::u16string& label) {
    const RAMReference text = NewTextOfCharacters(label);
    Send(button, operation_SetName, Arguments(text.Value()));
    Object_Destroy(text);
  }
  std::u16string Label() const {
    const RAMReference name(Send(button, operation_Name));
    return Alive(name) ? TextCharacters(name) : std::u16string();
  }
  RAMReference Held(uint32_t field) const { return ReadReferenceField(button, field); }
  void Press() const { Send(button, operation_Action); }

  static constexpr uint32_t kTransient = _MemoryWasterButton_transientWaster_fixedOffset_;
  static constexpr uint32_t kPersistent = _MemoryWasterButton_persistentWaster_fixedOffset_;

  SwappedRoutine play{"Sound_PlaySound", [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
                        played.push_back(Sound(RAMReference(uint32_t(s))));
                        return 1;
                      }};
  SwappedRoutine buffers{"Buffer_NewBufferNear", CountedNewBuffer};
  RAMReference button;
};

TEST_F(MemoryWasterButtonTest, APressTakesTwoBuffersAndASecondGivesTheMemoryBack) {
  // Both clusters may draw on one store: then the two buffers show there
  // together.
  const bool oneStore = Object_ObjectContainer(transientCluster) == Object_ObjectContainer(systemCluster);
  const auto freeBytes = [&] {
    return FreeBytesNear(transientCluster) + (oneStore ? 0 : FreeBytesNear(systemCluster));
  };
  const uint32_t before = freeBytes();

  Press();
  const RAMReference transientBuffer = Held(kTransient), systemBuffer = Held(kPersistent);
  ASSERT_TRUE(Alive(transientBuffer));
  ASSERT_TRUE(Alive(systemBuffer));
  EXPECT_TRUE(Object_Implements(transientBuffer, kBufferClass));
  EXPECT_TRUE(Object_Implements(systemBuffer, kBufferClass));
  EXPECT_EQ(Object_ExtraSize(transientBuffer), 102400u);
  EXPECT_EQ(Object_ExtraSize(systemBuffer), 102400u);
  EXPECT_EQ(Object_Cluster(transientBuffer), transientCluster);
  EXPECT_EQ(Object_Cluster(systemBuffer), systemCluster);
  const uint32_t wasted = freeBytes();
  EXPECT_GE(before - wasted, 2 * 102400u);
  EXPECT_EQ(Label(), u"Free 200K");
  ASSERT_TRUE(Alive(IndexicalByName("iSwallowSound")));
  EXPECT_EQ(played, std::vector<uint32_t>{Sound(IndexicalByName("iSwallowSound"))});

  played.clear();
  Press();
  EXPECT_TRUE(Held(kTransient).IsNil());
  EXPECT_TRUE(Held(kPersistent).IsNil());
  EXPECT_FALSE(Alive(transientBuffer));
  EXPECT_FALSE(Alive(systemBuffer));
  // Both buffers come back; the change of the label's name keeps a little
  // of its own (under 2K a change).
  constexpr uint32_t kRenaming = 4096;
  EXPECT_GE(freeBytes() - wasted + kRenaming, 2 * 102400u);
  EXPECT_EQ(Label(), u"Waste 200K");
  EXPECT_EQ(played.size(), Alive(iDismissSound) ? 1u : 0u) << "the dismiss sound, when the system has one";
  EXPECT_EQ(requests, 2u) << "the second press asks for nothing";
}

// A buffer a purge took already is not destroyed again: the press still
// empties the button.
TEST_F(MemoryWasterButtonTest, APressAfterABufferWentStillEmptiesTheButton) {
  Press();
  ASSERT_TRUE(Alive(Held(kPersistent)));
  Object_Destroy(Held(kPersistent));
  Press();
  EXPECT_TRUE(Held(kTransient).IsNil());
  EXPECT_TRUE(Held(kPersistent).IsNil());
  EXPECT_EQ(Label(), u"Waste 200K");
}

// Memory running out at the first or the second buffer: the error sound,
// the label as it was, nothing kept, and the part taken given back. The
// caught exception is the system's own and serves the next failure.
TEST_F(MemoryWasterButtonTest, RunningOutWhileWastingTakesNothing) {
  for (const uint32_t failing : {1u, 2u}) {
    SCOPED_TRACE(failing == 1 ? "the transient buffer" : "the system buffer");
    const uint32_t transientFree = FreeBytesNear(transientCluster);
    const uint32_t systemFree = FreeBytesNear(systemCluster);
    const RAMReference exception = iCannotAllocateMemory;
    played.clear();
    requests = 0;
    failingRequest = failing;
    Press();
    EXPECT_EQ(requests, failing);
    EXPECT_TRUE(Held(kTransient).IsNil());
    EXPECT_TRUE(Held(kPersistent).IsNil());
    EXPECT_EQ(Label(), u"Waste 200K");
    EXPECT_EQ(played, std::vector<uint32_t>{Sound(iErrorSound)});
    EXPECT_EQ(FreeBytesNear(transientCluster), transientFree) << "the partial buffer is freed";
    EXPECT_EQ(FreeBytesNear(systemCluster), systemFree);

    ASSERT_EQ(iCannotAllocateMemory, exception);
    ASSERT_TRUE(Alive(exception)) << "the system's exception stays";
    failingRequest = 0;
    // A real failure later: a request larger than any store.
    RAMReference huge = nilObject;
    const RAMReference caught = CatchByClass(kOutOfMemoryExceptionClass, [&] {
      huge = Buffer_NewBufferNear(kBufferClass, transientCluster, 0x7FFF0000u);
    });
    EXPECT_EQ(caught, exception);
    EXPECT_TRUE(huge.IsNil());
  }
  // And the button still works once memory is there.
  played.clear();
  Press();
  EXPECT_TRUE(Alive(Held(kTransient)));
  EXPECT_EQ(Label(), u"Free 200K");
}

// The memory suite's test object: four references, each read and written
// by its own pair of operations, in the order they are declared.
TEST_F(MemoryWasterButtonTest, TheTestReferenceObjectKeepsItsFourReferences) {
  const RAMReference object = Object_NewTransient(kTestReferenceObjectClass, 0);
  struct Field {
    OperationNumber getter, setter;
  };
  const Field fields[] = {
      {operation_NoCopyField, operation_SetNoCopyField},
      {operation_NotNoCopyField, operation_SetNotNoCopyField},
      {operation_DestroyedNoCopyField, operation_SetDestroyedNoCopyField},
      {operation_DestroyedNotNoCopyField, operation_SetDestroyedNotNoCopyField},
  };
  const RAMReference values[] = {button, transientCluster, systemCluster, iErrorSound};
  for (size_t i = 0; i < std::size(fields); ++i) EXPECT_EQ(Send(object, fields[i].getter), 0u) << i;
  for (size_t i = 0; i < std::size(fields); ++i) Send(object, fields[i].setter, Arguments(values[i].Value()));
  for (size_t i = 0; i < std::size(fields); ++i) EXPECT_EQ(Send(object, fields[i].getter), values[i].Value()) << i;
  EXPECT_EQ(ReadReferenceField(object, _TestReferenceObject_noCopyField_fixedOffset_), button);
  EXPECT_EQ(ReadReferenceField(object, _TestReferenceObject_destroyedNotNoCopyField_fixedOffset_), iErrorSound);
  Object_Destroy(object);
}

}  // namespace
}  // namespace test_site
