/*
 * Binds the fax classes' global references to their names, then registers each class's native
 * routines through its own install function.
 */
#include "Applications/FaxReceive/FaxReceiveRoutines.h"

#include "Applications/FaxReceive/FaxCard.h"
#include "Applications/FaxReceive/FaxListView.h"
#include "Applications/FaxReceive/FaxReceive.h"
#include "Applications/FaxReceive/FaxStackScene.h"
#include "Applications/FaxReceive/FaxTelecard.h"
#include "Applications/FaxReceive/SetRuleAction.h"
#include "Underpinnings/ObjectFramework/Loader.h"

namespace {
// Each name is paired with the address of its global, so the binding reaches the very variable the
// classes use; another global to be bound by name needs a row here.
const ImageIndexical kIndexicals[] = {
    {"ipOffscreenCanvas", &ipOffscreenCanvas},
    {"ipFaxPaperImage", &ipFaxPaperImage},
    {"ipFaxRingTimer", &ipFaxRingTimer},
    {"ipFaxPhoneRingRule", &ipFaxPhoneRingRule},
    {"ipShouldStop", &ipShouldStop},
    {"ipFaxStackScene", &ipFaxStackScene},
};
}  // namespace

void EnterFaxReceiveRoutines() {
  RegisterImageIndexicals(kIndexicals);
  InstallFaxCardRoutines();
  InstallFaxTelecardRoutines();
  InstallFaxReceiveRoutines();
  InstallSetRuleActionRoutines();
  InstallFaxStackSceneRoutines();
  InstallFaxListViewRoutines();
}
