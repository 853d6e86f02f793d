#include "Platform/Board/HostSections.h"

namespace Board {

// Installed by the host program at start-up, before the system runs.
HostSectionHook detail::gHostSectionHook = nullptr;

using detail::gHostSectionHook;

void SetHostSectionHook(HostSectionHook hook) { gHostSectionHook = hook; }

void EnterHostSection(HostSection section) {
  if (section != HostSection::kNone && gHostSectionHook) gHostSectionHook(section, true);
}

void LeaveHostSection(HostSection section) {
  if (section != HostSection::kNone && gHostSectionHook) gHostSectionHook(section, false);
}

}  // namespace Board
