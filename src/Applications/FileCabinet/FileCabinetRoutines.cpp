#include "Applications/FileCabinet/FileCabinetRoutines.h"

#include "Applications/FileCabinet/ArchiveIcon.h"
#include "Applications/FileCabinet/DrawerStack.h"
#include "Applications/FileCabinet/FilingReceiverWithCRC.h"
#include "Applications/FileCabinet/Folder.h"
#include "Applications/FileCabinet/FolderForm.h"
#include "Applications/FileCabinet/FolderTray.h"
#include "Underpinnings/ObjectFramework/Loader.h"

namespace {
const ImageIndexical kIndexicals[] = {
    {"iMainFolderTray", &iMainFolderTray},       {"iFileDrawerStack", &iFileDrawerStack},
    {"iOtherFolderName", &iOtherFolderName},     {"iContainsUndeletable", &iContainsUndeletable},
    {"iFolderChoiceList", &iFolderChoiceList},
    {"iCheckingFiledCards", &iCheckingFiledCards},
    {"iCheckingOldAndLargeFiledCards", &iCheckingOldAndLargeFiledCards},
    {"iPurgeFileCabinetTrigger", &iPurgeFileCabinetTrigger},
    {"iFileIndexScene", &iFileIndexScene},
    {"iFolderForm", &iFolderForm},
    {"iFolderStack", &iFolderStack},
    {"iFolderImage", &iFolderImage},
    {"iObjectNameEditSteps", &iObjectNameEditSteps},
};
}  // namespace

void EnterFileCabinetRoutines() {
  RegisterImageIndexicals(kIndexicals);
  InstallFolderTrayRoutines();
  InstallDrawerStackRoutines();
  InstallFolderRoutines();
  InstallFolderFormRoutines();
  InstallArchiveIconRoutines();
  InstallFilingReceiverWithCRCRoutines();
}
