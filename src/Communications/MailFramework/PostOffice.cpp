#include "Communications/MailFramework/PostOffice.h"

#include "Platform/Board/SystemGlobals.h"

TAVEL_SYSTEM_GLOBAL constinit uint32_t gEmergencyAbortCount = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gAbortAllCount = 0;

// No transfer runs before the post office's transfer tickets exist, so the
// abort has nothing to stop yet; it is counted so that recovery can be seen
// to ask for it.
void PostOffice_EmergencyAbortAll() { ++gEmergencyAbortCount; }

uint32_t PostOffice_EmergencyAbortCount() { return gEmergencyAbortCount; }

void PostOffice_AbortAll() { ++gAbortAllCount; }
uint32_t PostOffice_AbortAllCount() { return gAbortAllCount; }
