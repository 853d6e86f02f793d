/*
 * Holds the Internet center's shared references and enters its native routines into the system.
 * The references start out empty and are tied to their names through one table, which is handed
 * over for registration before the classes' methods are installed one after the other. The other
 * sources of the Internet center read these globals directly, so a reference has to be declared in
 * the indexicals header, defined here and named in the table.
 */
#include "Applications/InternetCenter/InternetCenterRoutines.h"

#include "Applications/InternetCenter/AnchoredCorridor.h"
#include "Applications/InternetCenter/ContentStamp.h"
#include "Applications/InternetCenter/ContentStampListView.h"
#include "Applications/InternetCenter/CustomProviderSetup.h"
#include "Applications/InternetCenter/DefaultProviderSetup.h"
#include "Applications/InternetCenter/GeneralMappingAnnouncement.h"
#include "Applications/InternetCenter/InternetCenterIndexicals.h"
#include "Applications/InternetCenter/LocationMeansListView.h"
#include "Applications/InternetCenter/NetcomProviderSetup.h"
#include "Applications/InternetCenter/ProviderListView.h"
#include "Applications/InternetCenter/ProviderResourceListView.h"
#include "Applications/InternetCenter/ProviderScene.h"
#include "Applications/InternetCenter/SelectMeansListView.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Loader.h"

// The definitions are constinit, so each reference has its starting value before any code runs and
// no initialisation order between sources matters. Until an object is assigned, a reader must
// expect nothing here: the location list, for instance, tests iTinyDotImage and iSelectMeansWindow
// with Exists before using them.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iEditedProvider;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iInternetCenterScene;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iProviderScene;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iProviderListView;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSignUpForms;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNewProviderWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iGenericProvider;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNewMeansWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNewServiceInfoWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNewLocationWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSelectMeansWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSelectMeansListView;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iLocationMeansListView;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iServiceInfoListView;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMeansListView;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNewServiceInfoButton;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNewMeansButton;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRemoveProviderPrompt;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRenameProviderSteps;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNoConnectionDummyMeans;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iInternetProviderPrototypes;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTinyDotImage;

namespace {
// Each row pairs a name with the address of the global, not its value, so that the reference can
// still be filled after registration. The first four globals are declared by
// DefaultProviderSetup.h and not defined above; the other 22 are. The string has to match the name
// exactly, since the compiler doesn't check one against the other.
const ImageIndexical kIndexicals[] = {
    {"iInternetServiceInfoPrototypes", &iInternetServiceInfoPrototypes},
    {"iInternetMeansPrototypes", &iInternetMeansPrototypes},
    {"ipSetupPromptForPasswordSwitch", &ipSetupPromptForPasswordSwitch},
    {"ipDefaultProviderSetup", &ipDefaultProviderSetup},
    {"iEditedProvider", &iEditedProvider},
    {"iInternetCenterScene", &iInternetCenterScene},
    {"iProviderScene", &iProviderScene},
    {"iProviderListView", &iProviderListView},
    {"iSignUpForms", &iSignUpForms},
    {"iNewProviderWindow", &iNewProviderWindow},
    {"iGenericProvider", &iGenericProvider},
    {"iNewMeansWindow", &iNewMeansWindow},
    {"iNewServiceInfoWindow", &iNewServiceInfoWindow},
    {"iNewLocationWindow", &iNewLocationWindow},
    {"iSelectMeansWindow", &iSelectMeansWindow},
    {"iSelectMeansListView", &iSelectMeansListView},
    {"iLocationMeansListView", &iLocationMeansListView},
    {"iServiceInfoListView", &iServiceInfoListView},
    {"iMeansListView", &iMeansListView},
    {"iNewServiceInfoButton", &iNewServiceInfoButton},
    {"iNewMeansButton", &iNewMeansButton},
    {"iRemoveProviderPrompt", &iRemoveProviderPrompt},
    {"iRenameProviderSteps", &iRenameProviderSteps},
    {"iNoConnectionDummyMeans", &iNoConnectionDummyMeans},
    {"iInternetProviderPrototypes", &iInternetProviderPrototypes},
    {"iTinyDotImage", &iTinyDotImage},
};
}  // namespace

// A class takes part through its install call here, which needs its header above and a code word
// range of its own in InternetCenterCodeWords.h. Leaving out a call still compiles, but that
// class's native routines are then not installed from here.
void EnterInternetCenterRoutines() {
  RegisterImageIndexicals(kIndexicals);
  InstallDefaultProviderSetupRoutines();
  InstallCustomProviderSetupRoutines();
  InstallNetcomProviderSetupRoutines();
  InstallGeneralMappingAnnouncementRoutines();
  InstallContentStampRoutines();
  InstallContentStampListViewRoutines();
  InstallProviderResourceListViewRoutines();
  InstallProviderListViewRoutines();
  InstallLocationMeansListViewRoutines();
  InstallSelectMeansListViewRoutines();
  InstallProviderSceneRoutines();
  InstallAnchoredCorridorRoutines();
}
