// What the board reports about itself to the boot: the processor core's
// identifier, the platform type, where main RAM begins and ends, and whether
// the option button is held down. On the device these come from the
// hardware; the stand-in answers this board's own values until a test or
// the simulator sets others. Like hardware, the settings outlive a restart
// of the board; ResetBoardDescription puts the board's own values back.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"

namespace Board {

uint32_t ProcessorCoreIdentifier();
uint32_t PlatformType();
// The first byte and the end of main RAM as the device reports them (the
// stand-in's start is the main RAM window's base, its end the committed
// part's end).
Address ReportedMainRAMStart();
Address ReportedMainRAMEnd();
bool OptionButtonDown();

void SetProcessorCoreIdentifier(uint32_t identifier);
void SetPlatformType(uint32_t type);
// A start other than the window's base (nil: the window's base again), for
// a device whose RAM begins off a boundary.
void SetReportedMainRAMStart(Address start);
void SetOptionButtonDown(bool down);
void ResetBoardDescription();

}  // namespace Board
