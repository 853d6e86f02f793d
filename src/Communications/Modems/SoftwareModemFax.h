// The software modem's fax operations and its answering (SoftwareModem,
// class 2354). All fax operations do nothing outside fax mode (InitFax or a
// fax answer sets it): SendFaxHDLCFrame then gives 1, ReceiveFaxHDLCFrame 0.
//   Control frames   V.21 at 300 bit/s with HDLC framing (link layer 3,
//                    set-up 37): the first frame starts the transmitter,
//                    the last waits until the engine has sent everything,
//                    then 26 ms a byte of the frame and its framing (length
//                    + 5) more, and goes back to V.21 reception. A receive
//                    gives the frame's length, or 0 when its time-out came.
//   Image data       the pump of the rate code (0 V.27 ter 2400, 0x80000
//                    V.27 ter 4800, 0xC0000 V.29 7200, 0x40000 V.29 9600;
//                    any other code raises iCommHardwareError and sends
//                    nothing) with transparent framing (link layer 1). The
//                    last block of a page waits for the transmission to end,
//                    100 ms more, then V.21 reception. A receive runs against
//                    one deadline (the time-out StartFaxReceiveImage was
//                    given, from the receive's start, not restarted by data)
//                    and answers what arrived by then, back on V.21.
//   AnswerModem      bit 0 of the options: fax (the answer tone, 2100 Hz for
//                    4 s, then V.21 reception: connected at once), else data
//                    (the answering pump, 60 s to train). The port opens with
//                    the announcements of Connect; every refusal raises
//                    iCannotOpenPort.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

// What a fax receive that timed out or lost the carrier ends with inside.
extern RAMReference iQuietCommError;

// The engine's start words of a fax rate code; false for a code outside
// the table.
struct FaxPump {
  uint32_t modulations;
  uint32_t symbolRates;
  uint32_t dataRates;
};
bool SoftModemFaxPump(uint32_t rateCode, FaxPump* pump);

bool SoftwareModem_InitFax(RAMReference self);
void SoftwareModem_SendFaxImageData(RAMReference self, const uint8_t* bytes, uint32_t count, uint32_t flags,
                                    uint32_t rateCode);
void SoftwareModem_StartFaxReceiveImage(RAMReference self, uint32_t rateCode, uint32_t timeout);
uint32_t SoftwareModem_ReceiveFaxImageData(RAMReference self, uint8_t* buffer, uint32_t count);
uint32_t SoftwareModem_SendFaxHDLCFrame(RAMReference self, const uint8_t* frame, uint32_t length, uint32_t flags);
uint32_t SoftwareModem_ReceiveFaxHDLCFrame(RAMReference self, uint8_t* buffer, uint32_t timeout);
void SoftwareModem_WaitForSilence(RAMReference self, uint32_t milliseconds);
void SoftwareModem_AnswerModem(RAMReference self, uint32_t options);

// The fax call's status handler (engine context) and V.21 reception, which
// the calls use too.
void SoftwareModemFaxStatus(const uint8_t* record);
void SoftwareModemStartFaxV21Rcv();

void InstallSoftwareModemFaxRoutines();
