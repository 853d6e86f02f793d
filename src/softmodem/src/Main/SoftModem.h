// The soft modem's public face: the memory block the client gives, the
// per-block line handler and the command interface, and the queue
// operations of the link layer. The entry points that make the stored
// block current are marked; the others run inside the soft modem's own
// call chain (its status and data callbacks) on the current block.
// Records are big-endian: a command is 12 words (the dial command 13), a
// status 5.
#pragma once

#include <cstdint>

namespace softmodem_command {
inline constexpr uint32_t kRecordBytes = 48;
inline constexpr uint32_t kStop = 0;
inline constexpr uint32_t kStartFax = 1;
inline constexpr uint32_t kStartData = 2;
inline constexpr uint32_t kStartCallProgressMonitor = 3;
inline constexpr uint32_t kStartTone = 4;
inline constexpr uint32_t kStartCallerID = 5;
inline constexpr uint32_t kStartLinkLayer = 6;
inline constexpr uint32_t kStopReceive = 9;
inline constexpr uint32_t kStopTransmit = 10;
inline constexpr uint32_t kSetStatusHandler = 11;
inline constexpr uint32_t kSetEyeHandler = 12;
inline constexpr uint32_t kSetLogHandler = 13;
inline constexpr uint32_t kSetXmtGain = 17;
inline constexpr uint32_t kStartADSI = 18;
inline constexpr uint32_t kSetHybridDelay = 19;
inline constexpr uint32_t kSetAuxRxDataHandler = 26;
inline constexpr uint32_t kSetAuxTxDataHandler = 27;
inline constexpr uint32_t kDial = 32;
inline constexpr uint32_t kStartCallingTone = 33;
inline constexpr uint32_t kLastTableCode = 33;
// The dial command's record is one word longer: 13 words.
inline constexpr uint32_t kDialRecordBytes = 52;
}  // namespace softmodem_command

uint32_t SoftModemGetMemorySize();
void SoftModemSetMemoryPtr(uint8_t* block);
uint8_t* SoftModemGetMemoryPtr();
// The initial slot words: 1165 big-endian words.
const uint8_t* SoftModemPatchTable();

// These make the stored block current.
void SoftModemInit();
void SoftModemLineHandler(uint32_t count, int16_t* rcvSamples, int16_t* xmtSamples);
uint8_t SoftModemCommandHandler(const uint8_t* record);
int32_t SoftModemWrite(int32_t count, const uint8_t* bytes);
int32_t SoftModemRead(int32_t count, uint8_t* bytes);
int32_t SoftModemWriteFrame(int32_t length, const uint8_t* bytes);
int32_t SoftModemReadFrame(int32_t maxLength, uint8_t* bytes);
int32_t SoftModemCountWritePending();
int32_t SoftModemCountReadPending();
void SoftModemWriteFlush();
void SoftModemReadFlush();

// These read the current block (the stored one when none is current).
int32_t SoftModemGetDCOffset();
int32_t SoftModemGetRcvPower();

// These run on the current block.
void SoftModemStatusHandler(const uint8_t* record);
int32_t SoftModemAuxTxDataHandler(int32_t count, uint8_t* bytes);
int32_t SoftModemAuxRxDataHandler(int32_t count, uint8_t* bytes);
int32_t IdleAuxTxDataHandler(int32_t count, uint8_t* bytes);
