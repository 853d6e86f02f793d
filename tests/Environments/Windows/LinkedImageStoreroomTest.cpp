// The storeroom as the linked image holds it: its texts and announcements
// bound at the boot in the wording the system shows, and package adaptors
// and storage boxes made of the image's classes and worked with only
// through dispatch.
#include <gtest/gtest.h>

#include <string>

#include "Applications/Storeroom/BackupWindow.h"
#include "Applications/Storeroom/StorageBox.h"
#include "Applications/Storeroom/StoreroomPackageAdaptor.h"
#include "Applications/Storeroom/StoreroomShelf.h"
#include "SimulatorWorld.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "SystemNumbers.h"

namespace {

// Each test gets its own fixture object, so world and the powered-on device are set up afresh and
// nothing one test writes to an object reaches the next. The helpers turn dispatch answers into
// characters that can be compared.
class LinkedImageStoreroomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PowerOnSimulatedDevice();
    // A fatal failure in SetUp makes the framework skip the test body, so no text is read from a
    // device that stopped at an earlier stage.
    ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  }
  // The answer is cut to 32 bits. Callers wrap it in a RAMReference when it names an object and
  // mask it with 0xFF when only the low byte counts.
  static uint32_t Send(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
    return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
  }
  // A reference without an object yields "(none)", so a missing text shows up as a readable
  // mismatch.
  static std::u16string Characters(RAMReference text) {
    return Object_HasObject(text.Value()) ? TextCharacters(text) : u"(none)";
  }
  // The text an announcement shows.
  static std::u16string Info(RAMReference announcement) {
    // This has to be an EXPECT, because a fatal ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(Object_HasObject(announcement.Value()));
    return Characters(RAMReference(Send(announcement, operation_Info)));
  }

  SimulatorWorld world;
};

TEST_F(LinkedImageStoreroomTest, TheTextsAndAnnouncementsAreTheImagesInTheSystemsWording) {
  // The /name/ mark is compared as it is stored, before a package's name takes its place.
  EXPECT_EQ(Characters(iPackedUpMessage),
            u"The package \u2018/name/\u2019 has been packed up. To use its contents, unpack it.");
  EXPECT_EQ(Characters(iUnpackedMessage),
            u"The package \u2018/name/\u2019 has been unpacked. Its contents are now available for use.");
  EXPECT_EQ(Characters(iInitialDataPackageName), u"untitled");
  // Four descriptions share one text, parted by newlines, so their order is checked along with
  // their wording.
  EXPECT_EQ(Characters(iCardBatteryDescriptions), u"none\nlow\nempty\nokay");
  EXPECT_EQ(Characters(iCheckingOldPackages), u"packages that haven\u2019t changed in a week");
  EXPECT_EQ(Info(iCannotCopyROMPackage), u"You cannot copy a package that is in read-only storage.");
  EXPECT_EQ(Info(iRAMPackageLocked), u"You can\u2019t throw away a package on a locked storage card.");
  EXPECT_EQ(Info(iStorageBoxOffShelf),
            u"A package on the storage card you were just using was not on the storage card\u2019s shelf when the "
            u"card was removed. The package is still on the storage card and will appear on the shelf in the "
            u"storeroom when that card is inserted.");
  EXPECT_EQ(Info(iMainRamRestoreNotPossible),
            u"Restoring from main memory is not possible. Please copy the backup package to another shelf.");
  // The double spaces after the full stops belong to the wording; closing them up would fail the
  // comparison.
  EXPECT_EQ(Characters(iLargeObjectInRAMPackageText),
            u"Backup could not be completed because there isn\u2019t enough free space in built-in storage.  Moving "
            u"the /name/ package to a storage card will help make room.  You may also be able to make room by "
            u"discarding messages and other items.");
}

TEST_F(LinkedImageStoreroomTest, AnAdaptorAndABoxOfTheImagesClassesAnswerThroughDispatch) {
  const RAMReference adaptor = Object_NewTransient(kStoreroomPackageAdaptorClass, 0);
  EXPECT_EQ(Send(adaptor, operation_StoreroomPackageType), 0u);
  EXPECT_EQ(Send(adaptor, operation_HasPackage) & 0xFF, 0u);
  EXPECT_EQ(Characters(RAMReference(Send(adaptor, operation_PackMessage))), Characters(iPackedUpMessage));
  const RAMReference box = Object_NewTransient(kStorageBoxClass, 0);
  // The content is stored straight into the field and read back through dispatch, so the offset
  // and the class's method must agree.
  WriteReferenceField(box, storage_box_fields::kContent, adaptor);
  EXPECT_EQ(RAMReference(Send(box, operation_Content)), adaptor);
  EXPECT_EQ(Send(box, operation_AutoMove) & 0xFF, 1u);
  EXPECT_EQ(Send(box, operation_ShouldDestroyContentsWhenDestroyed) & 0xFF, 1u);
  // The answer was 1 just before, so the 0 that follows comes from this flag alone.
  StorageBox_SetFlag(box, kIsMiscellaneous, true);
  EXPECT_EQ(Send(box, operation_ShouldDestroyContentsWhenDestroyed) & 0xFF, 0u);
  // No name was given to the box, and it answers with the same wording as iInitialDataPackageName.
  EXPECT_EQ(Characters(RAMReference(Send(box, operation_Name))), u"untitled");
}

}  // namespace
