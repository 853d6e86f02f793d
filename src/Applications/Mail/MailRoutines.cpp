/*
 * Hooks the message card's native code into the object system. EnterMailRoutines is the single way
 * in: it enters the Darezevor layer, has each part of the card install its own method table, and
 * last registers kIndexicals, which pairs object names with the global references that hold those
 * objects. The globals are defined beside the code that uses them, as iNoMailServiceImage is in
 * the postage display; here only their addresses are taken.
 */
#include "Applications/Mail/MailRoutines.h"

#include "Applications/Mail/DeliveryReport.h"
#include "Applications/Mail/MailAddressLabel.h"
#include "Applications/Mail/PostageDisplay.h"
#include "Applications/Mail/Telecard.h"
#include "Corvane/Darezevor/DarezevorRoutines.h"
#include "Underpinnings/ObjectFramework/Loader.h"

namespace {

// The objects of MailObjects.odef, and those later layers bind.
const ImageIndexical kIndexicals[] = {
    {"iMailText", &iMailText},
    {"iPrototypePersonalMessage", &iPrototypePersonalMessage},
    {"iPrototypeEnvelope", &iPrototypeEnvelope},
    {"iEmptyGroup", &iEmptyGroup},
    {"iUnaddressedPrompt", &iUnaddressedPrompt},
    {"iUndeletabledItemOnCardError", &iUndeletabledItemOnCardError},
    {"iReplyCheckTexts", &iReplyCheckTexts},
    {"iForwardCheckTexts", &iForwardCheckTexts},
    {"iTextNotReformatted", &iTextNotReformatted},
    {"iMessageIndex", &iMessageIndex},
    {"iCurrentPostageDisplay", &iCurrentPostageDisplay},
    {"iMessageArrivedTrigger", &iMessageArrivedTrigger},
    {"iFaxService", &iFaxService},
    {"iNameCardIcon", &iNameCardIcon},
    {"iLetterTypeImage", &iLetterTypeImage},
    {"iPostcardTypeImage", &iPostcardTypeImage},
    {"iFlatLetter", &iFlatLetter},
    {"iFlatPostCard", &iFlatPostCard},
    {"iStandardPaperSizeTelecard", &iStandardPaperSizeTelecard},
    {"iUnwrapTextConfirm", &iUnwrapTextConfirm},
    {"iFormatImage", &iFormatImage},
    {"iNonDarezEvorForm", &iNonDarezEvorForm},
    {"iOthersTemplate", &iOthersTemplate},
    {"iMailLabelModeNames", &iMailLabelModeNames},
    {"iNoMailServiceImage", &iNoMailServiceImage},
    {"iDRQueuedText", &iDRQueuedText},
    {"iDRQueuedExplanationText", &iDRQueuedExplanationText},
    {"iNondeliveryText", &iNondeliveryText},
    {"iNondeliveriesText", &iNondeliveriesText},
    {"iAllSameStatusText", &iAllSameStatusText},
    {"iRecipientsText", &iRecipientsText},
    {"iAndOthersText", &iAndOthersText},
    {"iDRConfirmDiscardWindow", &iDRConfirmDiscardWindow},
};

}  // namespace

// A new part of the card needs its Install call here, and a new named object needs a row in
// kIndexicals, or this call leaves it out. The boot repeats the call after a restart, so what is
// added has to bear running more than once.
void EnterMailRoutines() {
  EnterDarezevorRoutines();
  InstallTelecardRoutines();
  InstallTelecardTextRoutines();
  InstallTelecardDisplayRoutines();
  InstallMailAddressLabelRoutines();
  InstallPostageDisplayRoutines();
  InstallDeliveryReportRoutines();
  RegisterImageIndexicals(kIndexicals);
}
