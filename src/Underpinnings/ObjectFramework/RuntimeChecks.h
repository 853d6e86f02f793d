// Checks of the simulator build whose failure texts are the system's own
// (the text reported need not be the C++ condition). The device build does
// not evaluate the condition.
#pragma once

#include "Boot/PlatformSpecification.h"
#include "Underpinnings/Debugging/DebugLog.h"

#define TAVEL_CHECK_TEXT(condition, text)                                      \
  do {                                                                          \
    if constexpr (kSimulatorBuild) {                                            \
      if (!(condition)) ReportFailedCheck(__FILE__, __LINE__, text);            \
    }                                                                           \
  } while (false)
