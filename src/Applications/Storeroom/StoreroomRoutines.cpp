#include "Applications/Storeroom/StoreroomRoutines.h"

#include "Applications/Storeroom/CanShowPurgingSuggestions.h"
#include "Applications/Storeroom/KeySortedList.h"
#include "Applications/Storeroom/PurgeableContents.h"
#include "Applications/Storeroom/PurgeableItemsProxy.h"
#include "Applications/Storeroom/PurgeablePackageProxy.h"
#include "Applications/Storeroom/PurgeableSubviews.h"
#include "Applications/Storeroom/PurgingListView.h"
#include "Applications/Storeroom/StorageBoxes.h"
#include "Applications/Storeroom/SuggestionsTextMapping.h"

void EnterStoreroomRoutines() {
  InstallStorageBoxRoutines();
  InstallKeySortedListRoutines();
  InstallPurgeableItemsProxyRoutines();
  InstallPurgeableContentsRoutines();
  InstallPurgeableSubviewsRoutines();
  InstallPurgeablePackageProxyRoutines();
  InstallCanShowPurgingSuggestionsRoutines();
  InstallSuggestionsTextMappingRoutines();
  InstallPurgingListViewRoutines();
}
