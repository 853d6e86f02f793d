// Scopes the window classes keep dirtying and failing in: each undoes what
// it changed when it ends.
#pragma once

#include <cstdint>

#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"

namespace windows_scopes {

// The dirty level the running actor had, back to 0 for a while.
class SuspendedDontDirtyLevel {
 public:
  SuspendedDontDirtyLevel() : saved_(dontDrawLevel) { dontDrawLevel = 0; }
  ~SuspendedDontDirtyLevel() { dontDrawLevel = saved_; }
  SuspendedDontDirtyLevel(const SuspendedDontDirtyLevel&) = delete;
  SuspendedDontDirtyLevel& operator=(const SuspendedDontDirtyLevel&) = delete;

 private:
  uint32_t saved_;
};

// No dirty box is kept for a while (the view core's scope).
using ::DirtyingSuspended;

// A failure need not revert what was done before it, for a while.
class CanFailWithoutRevertScope {
 public:
  CanFailWithoutRevertScope() : previous_(SetCanFailWithoutRevert(1)) {}
  ~CanFailWithoutRevertScope() { SetCanFailWithoutRevert(previous_); }
  CanFailWithoutRevertScope(const CanFailWithoutRevertScope&) = delete;
  CanFailWithoutRevertScope& operator=(const CanFailWithoutRevertScope&) = delete;

 private:
  uint32_t previous_;
};

}  // namespace windows_scopes
