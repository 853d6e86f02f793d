/*
 * Ends the boot by exception; outside the simulator build the file, line and check go unused.
 */
#include "Underpinnings/ObjectFramework/BootFailure.h"

#include "Boot/PlatformSpecification.h"
#include "Underpinnings/Debugging/DebugLog.h"

void FailBoot(const char* sourceFile, uint32_t line, const char* check, const char* reason) {
  if constexpr (kSimulatorBuild) ReportFailedCheck(sourceFile, line, check);
  throw BootFailure(reason);
}
