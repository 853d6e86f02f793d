// One run of the linker: the tool's run and, each in a member of its own,
// what the linker's modules keep from one call to the next within the link.
// Knotter's main program makes one; every member starts afresh with the run
// and ends with it, so that a second link in the same process keeps nothing
// of the first.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Linker/LinkClock.h"
#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkTimeGlobalNames.h"
#include "Tools/CommonTools/Linker/MethodFunctions.h"
#include "Tools/CommonTools/Linker/RequiredClasses.h"
#include "Tools/CommonTools/Shared/ToolRun.h"

class DefinedClassDescriptor;

class LinkerRun : public ToolRun {
 public:
  // The linker run going on; a failed check when the run going on is none
  // or another tool's.
  static LinkerRun& current() { return currentAs<LinkerRun>("linker"); }

  // What the command line chose (LinkSettings.h).
  LinkSettings settings;
  // The link-time global names read from the native inputs.
  LinkTimeGlobals linkTimeGlobals;
  // The native functions named like method functions (MethodFunctions.h).
  MethodFunctionNames methodFunctionNames;
  // The system classes the writers need, by RequiredClass.
  DefinedClassDescriptor* requiredClasses[static_cast<size_t>(RequiredClass::count)] = {};
  // The time a test set for the link (LinkClock.h).
  LinkClockSetting clock;
  // The locators numbered so far: each link numbers them from 0.
  uint32_t locatorCount = 0;
  // The cluster blocks numbered so far.
  uint32_t clustersNumbered = 0;
};
