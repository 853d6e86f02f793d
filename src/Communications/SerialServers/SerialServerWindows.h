// SerialServerWindows (class 1257, a SerialServer): serial port A or B of
// the simulated device on a terminal device of the host, as its users (the
// serial watcher, the modem, the terminal) reach it by operation number.
// The port index names the host line (0: A, any other: B); the host
// program, or a test, names the terminal device behind each line.
//   InitHardware     opens the line raw at 8 bits: iPortIsInUse when the
//                    host's line is open already (by another server),
//                    iCannotOpenPort when no device is named or it cannot
//                    be opened.
//   ReleaseHardware  closes the line and forgets what was pending.
//   Read             iServerAborted when the port is closed or aborted; 0
//                    bytes return at once; else the count asked for,
//                    taking what the line has and yielding to the other
//                    actors while it lacks bytes (an Abort meanwhile fails
//                    it with iServerAborted).
//   Write            iServerAborted the same way; every byte to the line.
//   CountReadPending what has arrived (taken from the line without
//                    waiting), at most 0xFFFF; iServerAborted as Read.
//   DiscardPendingData  drops what has arrived.
//   SetBitRate       the host line's speed; the rate is kept as the read
//                    and write rate (BitRate answers it). A rate the host
//                    refuses leaves the line at its old speed.
//   SetPulsedMode    kept; the host's line has no infrared mode.
//   SetSerialDataFormat, SetFlowControl  recorded; an open line is set up
//                    again with the rate, format and flow control.
//   SendBreak        a break on an open line for the time's low 16 bits
//                    of milliseconds.
// An open line takes the server's rate, format and flow control when the
// server has a rate.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Host/HostSerialMode.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kSerialServerWindowsClass{1257};
inline constexpr uint32_t kHostSerialLines = 2;
// The receive size the bound servers name as their default.
inline constexpr uint32_t kHostSerialDefaultBufferSize = 1024;

// The host line's character format and flow control for a serial data
// format and flow-control value: the widest data-bit flag of 0x02 (6),
// 0x04 (7) and 0x08 (8, also without any); parity none with 0x10, else odd
// with 0x40, else even with 0x20; 2 stop bits with 0x400 or 0x800 (the
// host has no 1.5), else 1; XON/XOFF with flow-control bit 0x01.
Host::SerialLineSettings HostSerialLineSettings(uint32_t format, uint32_t flowControl);

// The terminal device behind line `index` ("" for none).
void SetHostSerialLineName(uint32_t index, const std::string& name);
// A new transient server on line `index`, with the default buffer size.
RAMReference NewHostSerialServer(uint32_t index);
// Closes every line and forgets what was pending.
void CloseHostSerialLines();

void InstallSerialServerWindowsRoutines();
