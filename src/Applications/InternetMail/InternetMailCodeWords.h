// The code words of the Internet mail classes' native routines: three
// blocks of the system's index space (45900 to 45999, 46350 to 46449 and
// 46950 to 47049), a range per class. Their routines are written in the
// mail framework's table form.
#pragma once

#include "Communications/MailFramework/MailFrameworkCodeWords.h"

namespace internet_mail_code_words {
using mail_code_words::InstallMethods;
using mail_code_words::MethodEntries;
using mail_code_words::NamedMethod;

inline constexpr CodeWord kSummaryListItemFirst = SystemCode(45900);   // to 45919
inline constexpr CodeWord kSummaryListFirst = SystemCode(45920);       // to 45939
inline constexpr CodeWord kPOPMessageStreamFirst = SystemCode(45940);  // to 45949
inline constexpr CodeWord kInternetMailServiceFirst = SystemCode(46350);         // to 46379
inline constexpr CodeWord kInternetMailTransferTicketFirst = SystemCode(46380);  // to 46399
inline constexpr CodeWord kPOPTransferTicketFirst = SystemCode(46400);           // to 46419
inline constexpr CodeWord kSMTPTransferTicketFirst = SystemCode(46420);          // to 46429
inline constexpr CodeWord kHeadingStatusAnnouncementFirst = SystemCode(46950);   // to 46969
inline constexpr CodeWord kSummaryListViewFirst = SystemCode(46970);             // to 47009
}  // namespace internet_mail_code_words
