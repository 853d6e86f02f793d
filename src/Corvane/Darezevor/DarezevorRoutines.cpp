/*
 * Enters the native routines of the three message model classes, then registers by name the
 * addresses of four global references. The name and the global in each row must belong together,
 * since the row is their only link here.
 */
#include "Corvane/Darezevor/DarezevorRoutines.h"

#include "Corvane/Darezevor/DeliveryChoice.h"
#include "Corvane/Darezevor/Message.h"
#include "Corvane/Darezevor/PersonalMessage.h"
#include "Underpinnings/ObjectFramework/Loader.h"

namespace {

// The objects of DarezevorObjects.odef.
const ImageIndexical kIndexicals[] = {
    {"iSalutationMarkerForNoRecipient", &iSalutationMarkerForNoRecipient},
    {"iSalutationSeparator", &iSalutationSeparator},
    {"iSalutationWithOthersTemplate", &iSalutationWithOthersTemplate},
    {"iPartRemovedConstant", &iPartRemovedConstant},
};

}  // namespace

void EnterDarezevorRoutines() {
  InstallMessageRoutines();
  InstallPersonalMessageRoutines();
  InstallDeliveryChoiceRoutines();
  RegisterImageIndexicals(kIndexicals);
}
