#include "Underpinnings/Packages/CanPreventReboot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PackageWorld.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/RenumberingSensitive.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

using namespace package_test;

// Objects that mix CanPreventReboot in and refuse while their first word
// is non-zero.
inline constexpr ClassNumber kBusyServerClass{1690};
inline constexpr CodeWord kBusyServerCanRebootCode = SystemCode(7040);

class CanPreventRebootTest : public ::testing::Test, public PackageWorld {
 protected:
  CanPreventRebootTest() {
    NativeCodeTable::RegisterSystemRoutine(kBusyServerCanRebootCode,
                                           [](ArgumentWord self, const ArgumentWords&, uint32_t) -> ArgumentWord {
                                             ++asked;
                                             return ReadWordField(RAMReference(uint32_t(self)), 0) == 0;
                                           });
    world.classes.DefineClass(
        kBusyServerClass,
        {.precedence = {kCanPreventRebootClass.Value(), 1},
         .operations = {MethodEntry::Make(kNativeMethodKind, kCanRebootOperation.Value(), kBusyServerCanRebootCode)}});
    world.SetFixedWords(kBusyServerClass, 1);
    list = ObjectList_NewNonOwningList();
    iCanPreventRebooting = list;
    asked = 0;
  }

  RAMReference NewServer(bool busy) {
    RAMReference server = Object_NewNear(kBusyServerClass, package, 0);
    WriteWordField(server, 0, busy ? 1 : 0);
    return server;
  }
  std::vector<RAMReference> Listed() const {
    std::vector<RAMReference> elements;
    for (uint32_t i = 1; i <= list_calls::Count(list); ++i) elements.push_back(list_calls::At(list, i));
    return elements;
  }
  void Kill(RAMReference server) { world.heap.DestroyRelocatableBlock(server); }

  RAMReference list;
  static inline uint32_t asked = 0;
};

using Servers = std::vector<RAMReference>;

TEST_F(CanPreventRebootTest, ObjectsRegisterFromTheirMakingOrCopyingUntilTheirFinalize) {
  RAMReference server = NewServer(false);
  EXPECT_EQ(Listed(), (Servers{server}));
  // Registering is idempotent; a boot's Reinitialize registers again.
  Send(server, kRegisterForRebootPreventionOperation);
  EXPECT_EQ(Listed(), (Servers{server}));
  list_calls::RemoveAt(list, 1);
  Send(server, kReinitializeOperation);
  EXPECT_EQ(Listed(), (Servers{server}));

  // A copy registers itself; finalising it removes only the copy.
  RAMReference copy = NewServer(false);
  list_calls::RemoveAt(list, 2);
  Send(copy, kCopyingOperationOfObject, server.Value());
  EXPECT_EQ(Listed(), (Servers{server, copy}));
  Send(copy, OperationNumber{0x10dc});
  EXPECT_EQ(Listed(), (Servers{server}));

  // Nothing is registered while the list is not bound.
  iCanPreventRebooting = nilObject;
  NewServer(false);
  EXPECT_TRUE(SystemCanReboot());
  EXPECT_EQ(Listed(), (Servers{server}));
}

TEST_F(CanPreventRebootTest, TheFirstRefusalEndsTheWalkAndDeadEntriesBeforeItGo) {
  EXPECT_TRUE(SystemCanReboot());
  EXPECT_TRUE(Intrinsic(kSystemCanRebootIntrinsic));

  RAMReference dead = NewServer(false), refusing = NewServer(true), later = NewServer(false),
               deadLater = NewServer(false);
  Kill(dead);
  Kill(deadLater);
  EXPECT_FALSE(SystemCanReboot());
  // The refusing server was the first one asked; what follows it stays.
  EXPECT_EQ(asked, 1u);
  EXPECT_EQ(Listed(), (Servers{refusing, later, deadLater}));

  // Two dead entries in a row are both dropped: the walk looks at the
  // position it removed from again.
  RAMReference deadToo = NewServer(false);
  Kill(deadToo);
  list_calls::RemoveAt(list, 4);
  ObjectMethod(list.Value(), kAddAtOperation, Arguments(1u, deadToo.Value()));
  Kill(refusing);
  asked = 0;
  EXPECT_TRUE(Intrinsic(kSystemCanRebootIntrinsic));
  EXPECT_EQ(asked, 1u);
  EXPECT_EQ(Listed(), (Servers{later}));
}

}  // namespace
