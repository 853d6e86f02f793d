// The conversion core's checks: reported through the failed-check path with
// the given text, after which the core goes on.
#pragma once

#include "Boot/PlatformSpecification.h"
#include "Underpinnings/Debugging/DebugLog.h"

#define KKC_CHECK(condition, text)                                             \
  do {                                                                         \
    if constexpr (kSimulatorBuild) {                                           \
      if (!(condition)) ReportFailedCheck(__FILE__, __LINE__, text);           \
    }                                                                          \
  } while (false)
