/*
 * Lets an object be installed into a folder that is known only by a checksum. The receiver keeps a
 * tray and the checksum, and the folder's list is looked up through the tray whenever an install
 * arrives. It therefore holds no reference to the folder itself.
 */
#include "Applications/FileCabinet/FilingReceiverWithCRC.h"

#include "Applications/FileCabinet/FileCabinetCodeWords.h"
#include "Applications/FileCabinet/FolderTray.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

using namespace file_cabinet_code_words;

namespace {
constexpr uint32_t kReceiverTray = _FilingReceiverWithCRC_receiverTray_fixedOffset_;
constexpr uint32_t kCRC = _FilingReceiverWithCRC_crc_fixedOffset_;
}  // namespace

// The receiver is created near the object given, and the tray and checksum are stored as passed,
// with no check that they match a folder.
RAMReference FilingReceiverWithCRC_New(RAMReference near, RAMReference receiverTray, uint32_t crc) {
  const RAMReference receiver = Object_NewNear(kFilingReceiverWithCRCClass, near, 0);
  WriteReferenceField(receiver, kReceiverTray, receiverTray);
  WriteWordField(receiver, kCRC, crc);
  return receiver;
}

uint32_t FilingReceiverWithCRC_CRC(RAMReference receiver) { return ReadWordField(receiver, kCRC); }

RAMReference FilingReceiverWithCRC_FindReceiverFromCRC(RAMReference receiver) {
  const RAMReference tray = ReadReferenceField(receiver, kReceiverTray);
  // The tray is tested at each lookup, so a receiver whose tray is gone or is something else
  // answers nilObject.
  if (!Is(tray, kFolderTrayClass)) return nilObject;
  return FolderTray_ReinstallStackForCRC(tray, FilingReceiverWithCRC_CRC(receiver));
}

namespace {

using namespace native_routine_table;

const NamedMethod kMethods[] = {
    {operation_InstallInto.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The object to install is passed on unchanged to the list found. If there is none, nothing
       // is sent, and the answer is 0 either way.
       const RAMReference list = FilingReceiverWithCRC_FindReceiverFromCRC(Ref(s));
       if (Exists(list)) Send(list, operation_InstallInto, uint32_t(a.words[0]));
       return 0;
     },
     "FilingReceiverWithCRC_InstallInto"},
    {operation_FindReceiverFromCRC.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FilingReceiverWithCRC_FindReceiverFromCRC(Ref(s)).Value(); },
     "FilingReceiverWithCRC_FindReceiverFromCRC"},
};
constexpr auto kEntries = MethodEntries(kMethods, kFilingReceiverWithCRCFirst);

}  // namespace

std::span<const SystemMethod> FilingReceiverWithCRCOperations() { return kEntries; }
void InstallFilingReceiverWithCRCRoutines() { InstallMethods(kMethods, kFilingReceiverWithCRCFirst); }
