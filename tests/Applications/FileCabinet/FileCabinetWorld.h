// The file cabinet's tests share the booted linked image: trays, drawers
// and folders of the image's classes, made transient, worked with through
// dispatch; message cards of the image's telecard class with a sent date.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Environments/Windows/SimulatorWorld.h"
#include "Applications/FileCabinet/DrawerStack.h"
#include "Applications/FileCabinet/FilingReceiverWithCRC.h"
#include "Applications/FileCabinet/Folder.h"
#include "Applications/FileCabinet/FolderTray.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "SystemNumbers.h"

namespace file_cabinet_world {

// Wraps the kernel's dispatch in short helpers and gives the file cabinet tests a fixture that
// builds its objects on a booted simulated device. Send is the base: Ask turns its result word
// into a reference, and CountOf and At read lists through the two. The builders chain: NewTray
// gives the tray that AddDrawer needs, the drawer goes on to AddFolder, and the cards of
// NewMessage and NewCardSaying are filed into the result.
inline uint32_t Send(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}
inline RAMReference Ask(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return RAMReference(Send(receiver, operation, arguments));
}
inline RAMReference Text(const std::u16string& s) { return NewTextOfCharacters(s); }
// A nameless object answers "(none)" instead of having a nil text read, so a comparison fails with
// a readable value.
inline std::u16string NameOf(RAMReference object) {
  const RAMReference name = Object_Name(object);
  return Object_HasObject(name.Value()) ? TextCharacters(name) : u"(none)";
}
// A reference with no object behind it counts as 0 and is never dispatched to, so Slots of a
// missing drawer is empty.
inline uint32_t CountOf(RAMReference list) { return Object_HasObject(list.Value()) ? Send(list, operation_Count) : 0; }
inline RAMReference At(RAMReference list, uint32_t i) { return Ask(list, operation_At, Arguments(i)); }

class FileCabinetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PowerOnSimulatedDevice();
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a partly booted
    // image.
    ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  }

  // A tray with the main tray's layout and no drawers.
  static RAMReference NewTray() {
    const RAMReference tray = Object_NewTransient(kFolderTrayClass, 0);
    WriteReferenceField(tray, folder_tray_fields::kTrayList, ObjectList_NewList());
    // Index 1 names the first drawer before there is one; the first AddDrawer makes it true.
    WriteWordField(tray, folder_tray_fields::kTrayIndex, 1);
    return tray;
  }
  // A drawer of the prototype's nineteen empty slots, appended to the tray.
  static RAMReference AddDrawer(RAMReference tray, const std::u16string& name) {
    const RAMReference drawer = Object_CopyNear(FileDrawerStack(), tray);
    // The link back lets filing through the drawer record its date in this tray.
    WriteReferenceField(drawer, drawer_stack_fields::kFolderTray, tray);
    Object_SetName(drawer, Text(name));
    // Appending numbers the drawers in call order, from 1.
    Send(FolderTray_List(tray), operation_AddTo, Arguments(drawer.Value()));
    return drawer;
  }
  static RAMReference AddFolder(RAMReference drawer, uint32_t slot, const std::u16string& name) {
    const RAMReference folder = DrawerStack_AddFolderAt(drawer, slot);
    if (!name.empty()) Object_SetName(folder, Text(name));
    return folder;
  }
  // A message card sent (or received) on the day.
  static RAMReference NewMessage(int32_t sent, bool wasSent = true) {
    const RAMReference card = Object_NewTransient(kTelecardClass, 0);
    Send(card, operation_SetCanDelete, Arguments(1u));
    // A date of 0 is never sent to the card, which is how a test gets a card not yet sent.
    if (sent != 0) Send(card, operation_SetDateSent, Arguments(uint32_t(sent), 0u));
    Send(card, operation_SetSentFlag, Arguments(wasSent ? 1u : 0u));
    Send(card, operation_SetCanDeleteDeep, Arguments(1u));
    return card;
  }
  // A plain card holding one view whose shown label is the text.
  static RAMReference NewCardSaying(const std::u16string& words) {
    const RAMReference card = Object_NewTransient(Card_, 0);
    // The parameters travel as an address, so this local must outlive the creation call below.
    const NewViewableParameters parameters{card.Value(), {0, 0}};
    const RAMReference view = Object_NewTransient(kViewableClass, HostWord(&parameters));
    Object_SetName(view, Text(words));
    Send(view, operation_SetShowLabel, Arguments(1u));
    return card;
  }
  static int32_t Day(uint32_t year, uint32_t month, uint32_t day) {
    return PackDate(DateIntegers{.day = day, .month = month, .year = year});
  }
  // A snapshot in which element k - 1 is slot k; later changes to the drawer do not show in it.
  static std::vector<RAMReference> Slots(RAMReference drawer) {
    std::vector<RAMReference> slots;
    for (uint32_t k = 1; k <= CountOf(drawer); ++k) slots.push_back(At(drawer, k));
    return slots;
  }

  // GoogleTest builds a new fixture for each test, so this world exists before SetUp and is torn
  // down after the test.
  SimulatorWorld world_;
};

}  // namespace file_cabinet_world
