/*
 * Sets up the storeroom by running the installer of each of its classes in turn and by handing the
 * package adaptor's five text references to the image binder. It holds no state of its own; the
 * references live with the adaptor.
 */
#include "Applications/Storeroom/StoreroomRoutines.h"

#include "Applications/Storeroom/BackupWindow.h"
#include "Applications/Storeroom/CanShowCompletePurgingList.h"
#include "Applications/Storeroom/CanShowPurgingSuggestions.h"
#include "Applications/Storeroom/CopyWindow.h"
#include "Applications/Storeroom/KeySortedList.h"
#include "Applications/Storeroom/MemoryThermometer.h"
#include "Applications/Storeroom/PurgeableContents.h"
#include "Applications/Storeroom/PurgeableItemsProxy.h"
#include "Applications/Storeroom/PurgeablePackageProxy.h"
#include "Applications/Storeroom/PurgeableSubviews.h"
#include "Applications/Storeroom/PurgingListView.h"
#include "Applications/Storeroom/StorageBox.h"
#include "Applications/Storeroom/StorageBoxes.h"
#include "Applications/Storeroom/StorageContainer.h"
#include "Applications/Storeroom/StoreroomPackageAdaptor.h"
#include "Applications/Storeroom/StoreroomShelf.h"
#include "Applications/Storeroom/SuggestionFilingList.h"
#include "Applications/Storeroom/SuggestionsTextMapping.h"
#include "Applications/Storeroom/SystemStorageBox.h"
#include "Underpinnings/ObjectFramework/Loader.h"

namespace {
// Pairs each name in the image with the address of the reference to fill. The name is matched as
// text, so it has to be spelled as the image spells it; the compiler checks only the address.
const ImageIndexical kAdaptorIndexicals[] = {
    {"iPackedUpMessage", &iPackedUpMessage},         {"iUnpackedMessage", &iUnpackedMessage},
    {"iDataPackageInfo", &iDataPackageInfo},         {"iBackupPackageInfo", &iBackupPackageInfo},
    {"iSoftwarePackageInfo", &iSoftwarePackageInfo},
};
}  // namespace

void EnterStoreroomRoutines() {
  InstallStorageBoxesRoutines();
  InstallStoreroomPackageAdaptorRoutines();
  // The adaptor's installer enters methods alone, unlike the shelf's, which registers its own
  // references too. Without this call the five texts would stay nil, and the pack and unpack
  // messages with them.
  RegisterImageIndexicals(kAdaptorIndexicals);
  InstallStorageBoxRoutines();
  InstallStorageContainerRoutines();
  InstallSystemStorageBoxRoutines();
  InstallMemoryThermometerRoutines();
  InstallStoreroomShelfRoutines();
  InstallBackupWindowRoutines();
  InstallCopyWindowRoutines();
  InstallKeySortedListRoutines();
  InstallPurgeableItemsProxyRoutines();
  InstallPurgeableContentsRoutines();
  InstallPurgeableSubviewsRoutines();
  InstallPurgeablePackageProxyRoutines();
  InstallCanShowPurgingSuggestionsRoutines();
  InstallSuggestionsTextMappingRoutines();
  InstallPurgingListViewRoutines();
  InstallCanShowCompletePurgingListRoutines();
  InstallSuggestionFilingListRoutines();
}
