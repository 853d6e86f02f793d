// The class 1 fax operations of HardwareModem: T.30's control frames at
// 300 bps and the page data at a fax rate, through a host fax modem's
// +FCLASS=1, +FTM, +FTH, +FRH and +FTS commands.
//   InitFax          false unless fax capable; 19200 bps, format 0x218, no
//                    flow control, command mode, the settings, the class 1
//                    command; fax mode when it is answered with OK.
//   SendFaxImageData the rate's +FTM with the first block, the bytes with
//                    every DLE doubled, DLE ETX after the last block.
//   SendFaxHDLCFrame +FTH=3 with the first frame; the frame DLE-doubled and
//                    closed by DLE ETX; 0 sent, 1 failed.
//   ReceiveFaxHDLCFrame  +FRH=3 (unless a fax dial's CONNECT opened the
//                    frame already); the frame's bytes, DLE ETX ending it
//                    and DLE DLE standing for one DLE, at most 510 bytes;
//                    its length, 0 when none came.
//   WaitForSilence   +FTS with the time in tens of milliseconds.
// Every operation but InitFax does nothing while the modem is not in fax
// mode.
#pragma once

#include <cstdint>
#include <string>

#include "Underpinnings/ObjectFramework/References.h"

inline constexpr uint8_t kFaxDLE = 0x10;
inline constexpr uint8_t kFaxETX = 0x03;
inline constexpr uint32_t kFaxFrameCapacity = 510;
inline constexpr uint32_t kFaxFirstBlock = 0x01;
inline constexpr uint32_t kFaxLastBlock = 0x02;

// The +FTM command of a page rate code.
const char* FaxTransmitCommand(uint32_t rateCode);

bool HardwareModem_InitFax(RAMReference self, const std::string& classCommand);
void HardwareModem_SendFaxImageData(RAMReference self, const uint8_t* data, uint32_t count, uint32_t flags,
                                    uint32_t rateCode);
uint8_t HardwareModem_SendFaxHDLCFrame(RAMReference self, const uint8_t* frame, uint32_t count, uint32_t flags);
uint32_t HardwareModem_ReceiveFaxHDLCFrame(RAMReference self, uint8_t* buffer, uint32_t timeout);
void HardwareModem_WaitForSilence(RAMReference self, uint32_t milliseconds);
// One byte of the modem's line within the time (0 to 255), -1 when none
// came; polls without yielding.
int16_t HardwareModem_ReadModemByte(RAMReference self, uint32_t milliseconds);

void InstallHardwareModemFaxRoutines();
