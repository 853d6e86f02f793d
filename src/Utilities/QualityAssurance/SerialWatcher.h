// The serial watcher (class SerialWatcher, 406, a WantsPowerEvents with the
// mixins HasReinitialize and Actor): an actor through which a host computer
// drives the device over a serial line at 9600 bit/s. It takes six-byte
// commands, known by their SimpleHash; replays the touches the host sends
// and answers each with the checksum of the screen before it; answers
// queries about the screen; reports the front window; freezes the clock;
// takes memory away; puts the device to sleep.
//
// Its fields (SerialWatcherFields) follow Actor's.
//
// The wire: short replies "ACK", "NAK", "CMW" (busy, later), "PWR" (cannot
// power down now) without an end marker; a line from the host, and a data
// reply, end with the byte 0xA5. A line is at most 63 bytes.
//
// debuggingFlags, whose low byte the vault keeps, says what the watcher's
// commands asked for (the kDebugging... bits below); the clock, the power
// warnings, the animations and the peripheral bus consult it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kSerialWatcherClass{406};
inline constexpr IntrinsicNumber kCreateSerialWatcherIntrinsic{0x3c};
inline constexpr uint32_t kSerialWatcherStackSize = 8000;
inline constexpr int16_t kSerialWatcherPriority = 0;
class SerialWatcherFields {
 public:
  // Released by a replayed touch when it is done.
  static constexpr RecordField<uint32_t> touchSemaphoreOffset{52};
  // The top bit (kPowerDownModeBit).
  static constexpr RecordField<uint32_t> powerDownModeOffset{56};
  static constexpr uint32_t size = 60;
};
static_assert(SerialWatcherFields::touchSemaphoreOffset == Actor::fieldsSize);
static_assert(RecordFieldsFit(SerialWatcherFields::size, SerialWatcherFields::touchSemaphoreOffset,
                              SerialWatcherFields::powerDownModeOffset));

inline constexpr uint32_t kDebuggingClockFrozen = 0x01;
inline constexpr uint32_t kDebuggingWatcherExists = 0x02;
inline constexpr uint32_t kDebuggingCommWait = 0x04;
inline constexpr uint32_t kDebuggingTrackFrontWindow = 0x08;
inline constexpr uint32_t kDebuggingSleepForPower = 0x10;
inline constexpr uint32_t kDebuggingMemory20 = 0x20;
inline constexpr uint32_t kDebuggingMemory40 = 0x40;
inline constexpr uint8_t kDebuggingRestartWatcher = 0x80;  // in the vault's byte

inline constexpr uint8_t kEndMarker = 0xA5;
inline constexpr uint32_t kCommandLength = 6;
inline constexpr uint32_t kMaximumLine = 64;        // 64 bytes without an end marker: too long
inline constexpr uint32_t kWatcherRound = 250;      // ms between looks at the line
inline constexpr uint32_t kQuietRounds = 480;       // two minutes
inline constexpr uint32_t kMemoryBufferSize = 0x19000;
inline constexpr uint32_t kWatcherBitRate = 9600;
// Answers to queries go out through a transcoder from the system's
// characters, when the system has one for this target.
inline constexpr uint32_t kWatcherSourceEncoding = 0x01010000;
inline constexpr uint32_t kWatcherTargetEncoding = 0x80060002;
inline constexpr uint32_t kWatcherTranscoderFlags = 1;
inline constexpr uint32_t kMostTranscodedCharacters = 127;
inline constexpr uint32_t kMostTranscodedBytes = 255;
inline constexpr uint32_t kMostAnswerBytes = 254;  // without a transcoder

namespace serial_services {
inline constexpr OperationNumber kOpenSerialPortOperation{0x138b};
inline constexpr OperationNumber kCloseSerialPortOperation{0x138c};
inline constexpr OperationNumber kSetPulsedModeOperation{0x1385};  // (on)
inline constexpr OperationNumber kSetBitRateOperation{0x465};      // (rate)
inline constexpr OperationNumber kPortInUseOperation{0x826};       // the modem's port-in-use bit
inline constexpr OperationNumber kTransferringOperation{0x878};    // the post office's
// A clock icon's and a datebook icon's refresh.
inline constexpr ClassNumber kClockIconClass{225};
inline constexpr ClassNumber kDatebookIconClass{1442};          // provisional
inline constexpr OperationNumber kSetDateWordOperation{0x13e9};  // provisional: (date)
// The system controller's registers and bits the watcher and its break
// handler program, beyond the board's register map (offsets in its block).
inline constexpr uint32_t kUartAControl2 = OstraRegister::kUartAControl1 + 4;
inline constexpr uint32_t kDebuggerOwnsPort = 0x800;      // of interrupt6Enable
inline constexpr uint32_t kUartABreak = 0x10000000;       // of interrupt2 and its enable
inline constexpr uint32_t kUartABreakBits = 0x2011;       // of control1
inline constexpr uint32_t kUartABreakException = 0x23;
// The break handler's native routine (provisional number).
inline constexpr uint32_t kUartABreakInterruptCode = (1u << 28) | 8353;
}  // namespace serial_services

extern uint32_t debuggingFlags;
extern RAMReference serialWatcherActor;
extern uint8_t debuggerIsActive;
// Bound by the communications subsystem; nil until then.
extern RAMReference iSerialAServer;
extern RAMReference iSerialBServer;
extern RAMReference iModem;
extern RAMReference iServerAborted;
extern RAMReference iNotEnoughPowerForComms;
extern RAMReference iPortIsInUse;
extern RAMReference iCannotOpenPort;
extern RAMReference iCommHardwareError;

// Sets the flags and the vault's copy of them, whose restart bit (0x80) is
// kept as it is.
void SetDebuggingFlags(uint32_t flags);

// Starts the watcher unless one exists (then the device honks).
void CreateSerialWatcher();
// The touch a touch line asks for ("option|h,v|h,v|duration"), a transient
// RecordedInput that releases the semaphore when it is done; nil unless
// all four fields were read (a field that does not parse is skipped and
// the next one tried in its place).
RAMReference MakeTouchFromBuf(const std::string& line, RAMReference semaphore);
// "hh:mm:ss a.m." from a time of day in milliseconds.
std::string TimeReply(uint32_t milliseconds);
// The four coordinates of the box in decimal, separated by commas.
std::string WindowCoordinates(const Box& box);

void SerialWatcher_Init(RAMReference self);
void SerialWatcher_Main(RAMReference self);
void SerialWatcher_PoweringDown(RAMReference self);
void SerialWatcher_ResetClass();
// The break handler, at interrupt level: gives the port back to the
// debugger and ends the watcher soon.
void UartABreakInterruptHandler(uint32_t parameter);

void InstallSerialWatcherRoutines();
