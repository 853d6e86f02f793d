/*
 * Keeps what the board reports in one file-local record that the setters overwrite and the getters
 * read back. Only the RAM bounds are worked out at the time of the call.
 */
#include "Platform/Board/BoardDescription.h"

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"

namespace Board {

namespace {

struct Description {
  uint32_t processorCore = 0;
  uint32_t platformType = 0;
  Address mainRAMStart;  // nil: the window's base
  bool optionButtonDown = false;
};
Description gDescription;

}  // namespace

uint32_t ProcessorCoreIdentifier() { return gDescription.processorCore; }
uint32_t PlatformType() { return gDescription.platformType; }

Address ReportedMainRAMStart() {
  return gDescription.mainRAMStart.IsNil() ? kMainRAM.base : gDescription.mainRAMStart;
}

// Counted from the window's base, not from ReportedMainRAMStart: setting a start 0x100 above the
// base leaves the end in place, so the reported span shrinks by 0x100.
Address ReportedMainRAMEnd() { return kMainRAM.base + AddressSpace::MainRAMSize(); }

bool OptionButtonDown() { return gDescription.optionButtonDown; }

void SetProcessorCoreIdentifier(uint32_t identifier) { gDescription.processorCore = identifier; }
void SetPlatformType(uint32_t type) { gDescription.platformType = type; }
void SetReportedMainRAMStart(Address start) { gDescription.mainRAMStart = start; }
void SetOptionButtonDown(bool down) { gDescription.optionButtonDown = down; }
void ResetBoardDescription() { gDescription = Description{}; }

}  // namespace Board
