#include "Applications/InternetCenter/InternetCenterRoutines.h"

#include "Applications/InternetCenter/CustomProviderSetup.h"
#include "Applications/InternetCenter/DefaultProviderSetup.h"
#include "Applications/InternetCenter/GeneralMappingAnnouncement.h"
#include "Applications/InternetCenter/NetcomProviderSetup.h"
#include "Underpinnings/ObjectFramework/Loader.h"

namespace {
const ImageIndexical kIndexicals[] = {
    {"iInternetServiceInfoPrototypes", &iInternetServiceInfoPrototypes},
    {"iInternetMeansPrototypes", &iInternetMeansPrototypes},
    {"ipSetupPromptForPasswordSwitch", &ipSetupPromptForPasswordSwitch},
    {"ipDefaultProviderSetup", &ipDefaultProviderSetup},
};
}  // namespace

void EnterInternetCenterRoutines() {
  RegisterImageIndexicals(kIndexicals);
  InstallDefaultProviderSetupRoutines();
  InstallCustomProviderSetupRoutines();
  InstallNetcomProviderSetupRoutines();
  InstallGeneralMappingAnnouncementRoutines();
}
