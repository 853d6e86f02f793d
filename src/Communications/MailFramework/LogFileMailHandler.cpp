#include "Communications/MailFramework/LogFileMailHandler.h"

#include <climits>

#include "Underpinnings/Debugging/DebugLog.h"

namespace log_file_mail_handler {

void Open(uint32_t, const char*, bool forWriting) {
  if (!forWriting)
    ReportComplaint(__FILE__, __LINE__, "LogFileMailHandler is write-only, but tried to open it for reading");
  OpenLog();
}

void Close(uint32_t) { CloseLog(); }

void Write(uint32_t, const void* buffer, uint32_t count) {
  // "%.*s" takes an int count and stops at a zero byte: longer pieces go in
  // parts, and a zero byte is written as itself.
  const char* bytes = static_cast<const char*>(buffer);
  OpenLog();
  while (count != 0) {
    uint32_t run = 0;
    while (run < count && run < uint32_t(INT_MAX) && bytes[run] != 0) ++run;
    if (run != 0) LogPrintF("%.*s", int(run), bytes);
    if (run < count && bytes[run] == 0) {
      LogPrintF("%c", 0);
      ++run;
    }
    bytes += run;
    count -= run;
  }
  CloseLog();
}

uint32_t Read(uint32_t, void*, uint32_t) {
  ReportComplaint(__FILE__, __LINE__, "can't read from the mail logging stream");
  return 0;
}

}  // namespace log_file_mail_handler
