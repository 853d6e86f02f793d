/*
 * Enters the native routines of the Internet mail classes, one install call per class, and then
 * registers three globals by name. A class added to this group needs its own install call here.
 */
#include "Applications/InternetMail/InternetMailRoutines.h"

#include "Applications/InternetMail/HeadingStatusAnnouncement.h"
#include "Applications/InternetMail/InternetMailService.h"
#include "Applications/InternetMail/InternetMailTransferTicket.h"
#include "Applications/InternetMail/POPMessageStream.h"
#include "Applications/InternetMail/POPTransferTicket.h"
#include "Applications/InternetMail/SMTPTransferTicket.h"
#include "Applications/InternetMail/SummaryList.h"
#include "Applications/InternetMail/SummaryListItem.h"
#include "Applications/InternetMail/SummaryListView.h"
#include "Communications/MailFramework/PackageParts.h"
#include "Underpinnings/ObjectFramework/Loader.h"

namespace {

// Each row pairs a name with the address of the global, not its value, so the variable itself can
// be reached through the table.
const ImageIndexical kFailureIndexicals[] = {
    {"iServerConnectError", &iServerConnectError},
    {"iTransferAborted", &iTransferAborted},
    {"iPMStatusAnnouncement", &iPMStatusAnnouncement},
};

}  // namespace

void EnterInternetMailRoutines() {
  InstallSummaryListItemRoutines();
  InstallSummaryListRoutines();
  InstallPOPMessageStreamRoutines();
  InstallInternetMailServiceRoutines();
  InstallInternetMailTransferTicketRoutines();
  InstallPOPTransferTicketRoutines();
  InstallSMTPTransferTicketRoutines();
  InstallHeadingStatusAnnouncementRoutines();
  InstallSummaryListViewRoutines();
  // Registered after the installs; the table is static, so the addresses of its rows stay valid
  // after this returns.
  RegisterImageIndexicals(kFailureIndexicals);
}
