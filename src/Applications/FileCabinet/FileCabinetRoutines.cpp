#include "Applications/FileCabinet/FileCabinetRoutines.h"

#include "Applications/FileCabinet/DrawerStack.h"
#include "Applications/FileCabinet/FilingReceiverWithCRC.h"
#include "Applications/FileCabinet/Folder.h"
#include "Applications/FileCabinet/FolderTray.h"
#include "Underpinnings/ObjectFramework/Loader.h"

namespace {
const ImageIndexical kIndexicals[] = {
    {"iMainFolderTray", &iMainFolderTray},       {"iFileDrawerStack", &iFileDrawerStack},
    {"iOtherFolderName", &iOtherFolderName},     {"iContainsUndeletable", &iContainsUndeletable},
    {"iFolderChoiceList", &iFolderChoiceList},
};
}  // namespace

void EnterFileCabinetRoutines() {
  RegisterImageIndexicals(kIndexicals);
  InstallFolderTrayRoutines();
  InstallDrawerStackRoutines();
  InstallFolderRoutines();
  InstallFilingReceiverWithCRCRoutines();
}
