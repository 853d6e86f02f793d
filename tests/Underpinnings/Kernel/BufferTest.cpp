/*
 * Checks the class, byte count and cluster of newly made buffers. The fixture keeps two clusters,
 * the current one and another holding the object near, so a buffer's cluster shows which rule
 * placed it. Buffers come either from the class operation that takes a near object or from plain
 * New, and the results are read back through the object framework.
 */
#include "Underpinnings/Kernel/Buffer.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"

namespace {

constexpr ClassNumber kBufferSubclass{1386};  // a subclass without methods of its own

class BufferTest : public ::testing::Test {
 protected:
  BufferTest() {
    world.classes.DefineClass(kBufferSubclass, {.precedence = {35, 1}});
    world.SetFixedWords(kBufferClass, 0);
    world.SetFixedWords(kBufferSubclass, 1);
    gCurrentCluster = world.NewCluster();
    other = world.NewCluster();
    near = world.AddObject(other, 8, ClassNumber(1));
  }
  RAMReference NewBufferNear(ClassNumber k, RAMReference nearObject, uint32_t bytes) {
    return RAMReference(uint32_t(ClassMethod(k, kNewBufferNearClassOperation, Arguments(nearObject.Value(), bytes))));
  }

  ClusterWorld world{ClusterWorld::kLinkedClasses};
  RAMReference other;
  RAMReference near;
};

TEST_F(BufferTest, NewBufferNearMakesThatManyBytesInTheNearObjectsCluster) {
  struct Case {
    ClassNumber k;
    uint32_t bytes;
  };
  // The sizes include an empty buffer and 7 bytes, which is not a whole number of words. The
  // subclass case shows that an inherited class operation makes an instance of the class it was
  // sent to.
  for (const Case& c : {Case{kBufferClass, 0}, Case{kBufferClass, 20}, Case{kBufferSubclass, 7}}) {
    SCOPED_TRACE(c.bytes);
    RAMReference buffer = NewBufferNear(c.k, near, c.bytes);
    ASSERT_FALSE(buffer.IsNil());
    EXPECT_EQ(Object_ClassNumberOfObject(buffer), c.k);
    EXPECT_EQ(Object_ExtraSize(buffer), c.bytes);
    EXPECT_EQ(Object_Cluster(buffer), other);
    // A buffer names no owner.
    EXPECT_EQ(ObjectMethod(buffer.Value(), kPurgeableOwnerOperation), 0u);
  }
  // Made by New without parameters, a buffer has no bytes.
  RAMReference plain(uint32_t(ClassMethod(kBufferClass, kNewClassOperation, Arguments(0))));
  EXPECT_EQ(Object_ExtraSize(plain), 0u);
  // New takes the address of the byte count, not the count itself. With no near object given, the
  // buffer goes to the current cluster.
  uint32_t count = 12;
  RAMReference sized(uint32_t(ClassMethod(kBufferClass, kNewClassOperation, Arguments(&count))));
  EXPECT_EQ(Object_ExtraSize(sized), 12u);
  EXPECT_EQ(Object_Cluster(sized), gCurrentCluster);
}

}  // namespace
