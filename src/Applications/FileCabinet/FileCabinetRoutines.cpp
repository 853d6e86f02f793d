/*
 * Brings the file cabinet into the running system by registering the names of its indexicals and
 * then having each of its classes install its native routines. It holds no behaviour of its own;
 * each installer brings its own method table and block of code words.
 */
#include "Applications/FileCabinet/FileCabinetRoutines.h"

#include "Applications/FileCabinet/ArchiveIcon.h"
#include "Applications/FileCabinet/DrawerStack.h"
#include "Applications/FileCabinet/FilingReceiverWithCRC.h"
#include "Applications/FileCabinet/Folder.h"
#include "Applications/FileCabinet/FolderForm.h"
#include "Applications/FileCabinet/FolderTray.h"
#include "Applications/FileCabinet/FolderTrayListView.h"
#include "Applications/FileCabinet/FolderTrayScene.h"
#include "Applications/FileCabinet/MonthChoiceBox.h"
#include "Applications/FileCabinet/StampListBox.h"
#include "Underpinnings/ObjectFramework/Loader.h"

namespace {
// Pairs each name with the address of its variable, not its value, so the variable can be filled
// in through the table. A new indexical needs its own row here to be registered with the others.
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
    {"iStampListBoxAcceptError", &iStampListBoxAcceptError},
    {"iUnnamedStampText", &iUnnamedStampText},
};
}  // namespace

void EnterFileCabinetRoutines() {
  // Registered before any routine is installed, so the names are already known by the time the
  // installers run.
  RegisterImageIndexicals(kIndexicals);
  InstallFolderTrayRoutines();
  InstallDrawerStackRoutines();
  InstallFolderRoutines();
  InstallFolderFormRoutines();
  InstallArchiveIconRoutines();
  InstallFilingReceiverWithCRCRoutines();
  InstallFolderTraySceneRoutines();
  InstallFolderTrayListViewRoutines();
  InstallMonthChoiceBoxRoutines();
  InstallStampListBoxRoutines();
}
