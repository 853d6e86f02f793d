#include "Hardware/Sound/Speaker.h"

#include "Hardware/Basics/SibServerCorra.h"
#include "Platform/Board/SystemGlobals.h"

namespace Speaker {

namespace {
// The device speaker's one beep: its pitch; the selector is its length.
constexpr uint32_t kBootBeepFrequency = 750;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gBeeps = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gLastSelector = 0;
}  // namespace

void BootBeep(uint32_t selector) {
  ++gBeeps;
  gLastSelector = selector;
  SibServer::SibServerBootBeep(kBootBeepFrequency, selector);
}

uint32_t BootBeepCount() { return gBeeps; }
uint32_t LastBootBeep() { return gLastSelector; }

void Reset() {
  gBeeps = 0;
  gLastSelector = 0;
}

}  // namespace Speaker
