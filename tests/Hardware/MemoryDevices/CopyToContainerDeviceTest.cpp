// Copying a package to a container device in the linked system: a data
// package made on built-in memory copied there again; a device that does
// not take copies gets none (the kit's package Mail, read into main memory,
// stands for the source there).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Hardware/MemoryDevices/CopyToContainerDevice.h"
#include "Hardware/MemoryDevices/HostBytes.h"
#include "Hardware/MemoryDevices/MemoryDevice.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/FrozenObjects/FrozenInput.h"
#include "Underpinnings/FrozenObjects/FrozenPackageReader.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/BootWorld.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Packages/PackageCluster.h"
#include "Underpinnings/Packages/PackageClusterFields.h"

namespace {

namespace fs = std::filesystem;

class CopyToContainerDeviceTest : public ::testing::Test {
 protected:
  CopyToContainerDeviceTest() {
    world.BindAgain();
    world.harness.PowerOn();
    ClearDebugLog();
  }
  RAMReference ReadMail() {
    std::ifstream in(fs::path(MAIL_PACKAGE_CHAIN) / "Mail.frozen", std::ios::binary);
    const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    HostBytesInput input(bytes);
    RAMReference package;
    EXPECT_TRUE(Try([&] { package = Flattener_ReadFrozenPackage(input, MainRAMHeap()); }).IsNil());
    return package;
  }
  static RAMReference ContentsOf(RAMReference package) {
    return ReadReferenceField(package, PackageClusterFields::packageContentsOffset);
  }

  BootWorld world{BootImage::kLinked};
};

// A small data package made on built-in memory as the backup makes its own:
// its contents and a list near them.
TEST_F(CopyToContainerDeviceTest, TheCopyOfADataPackageIsANewPackageWithTheSourcesContents) {
  const RAMReference package = PackageCluster_BeginCreatePackage(kPackageClusterClass, iInternalMemory,
                                                                 ClassNumber(DataPackageContents_));
  ASSERT_FALSE(package.IsNil());
  ObjectMethod(package.Value(), kEndCreatePackageOperation);
  const RAMReference copy = CopyToContainerDevice(package, iInternalMemory);
  ASSERT_FALSE(copy.IsNil());
  EXPECT_NE(copy, package);
  const RAMReference contents = ContentsOf(copy);
  ASSERT_TRUE(Object_HasObject(contents.Value()));
  EXPECT_NE(contents, ContentsOf(package));
  EXPECT_EQ(Object_ClassNumberOfObject(contents), ClassNumber(DataPackageContents_));
  EXPECT_TRUE(Object_HasObject(ContentsOf(package).Value()));
}

TEST_F(CopyToContainerDeviceTest, ADeviceThatTakesNoCopiesGetsNone) {
  const RAMReference mail = ReadMail();
  ASSERT_FALSE(mail.IsNil());
  EXPECT_TRUE(CopyToContainerDevice(mail, nilObject).IsNil());
  EXPECT_TRUE(CopyToContainerDevice(nilObject, iInternalMemory).IsNil());
  MemoryDevice_SetLowOnMemory(iInternalMemory, true);
  EXPECT_FALSE(MemoryDevice_HandlesCopying(iInternalMemory));
  EXPECT_TRUE(CopyToContainerDevice(mail, iInternalMemory).IsNil());
  MemoryDevice_SetLowOnMemory(iInternalMemory, false);
  // Built-in memory takes copies but never backups.
  EXPECT_TRUE(MemoryDevice_HandlesCopying(iInternalMemory));
  EXPECT_FALSE(MemoryDevice_HandlesBackups(iInternalMemory));
}

}  // namespace
