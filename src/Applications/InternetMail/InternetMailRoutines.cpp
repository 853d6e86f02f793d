#include "Applications/InternetMail/InternetMailRoutines.h"

#include "Applications/InternetMail/POPMessageStream.h"
#include "Applications/InternetMail/SummaryList.h"
#include "Applications/InternetMail/SummaryListItem.h"

void EnterInternetMailRoutines() {
  InstallSummaryListItemRoutines();
  InstallSummaryListRoutines();
  InstallPOPMessageStreamRoutines();
}
