// EscapedStream: a communication stream that stuffs the bytes XON (0x11),
// XOFF (0x13) and DLE (0x10) on their way to its target and unstuffs them on
// the way back:
//   0x11 -> 0x10 0x01    0x13 -> 0x10 0x02    0x10 -> 0x10 0x10
// Write hands plain runs to the target in one Write each, the pending run
// before every escape pair; a Write of no bytes writes nothing. Read takes
// the target's bytes one at a time; after 0x10, 0x01 yields 0x11, 0x02
// yields 0x13 and any other byte yields itself. A target that hands out
// fewer bytes than asked for (or no target) fails the read with
// iStreamError: the caller never receives bytes the line did not bring.
// The line's settings (SerialDataFormat, FlowControl, InUse, LowPower and
// their setters, DiscardPendingData, MainBatteryIsLow) are asked of the
// target; with no target the questions answer 0 and the settings go nowhere.
//
// Fields: the communication stream's (target first).
#pragma once

#include <cstdint>
#include <span>

#include "Communications/Streams/CommunicationStream.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "EscapedStream.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kEscapedStreamClass = EscapedStream_;  // provisional

inline constexpr uint8_t kEscapeDLE = 0x10;
inline constexpr uint8_t kEscapeXON = 0x11;
inline constexpr uint8_t kEscapeXOFF = 0x13;

// Answers count: every byte asked for is delivered, or the read fails.
uint32_t EscapedStream_Read(RAMReference self, uint8_t* bytes, uint32_t count);
void EscapedStream_Write(RAMReference self, const uint8_t* bytes, uint32_t count);

// The line's settings of a filter stream over a communication stream, asked
// of its target: the routines are entered once (with the escaped stream's)
// and each filter class names them as its own methods with this, for the
// image to bind.
void RegisterLineSettingsForwarding(const char* className);

std::span<const SystemMethod> EscapedStreamOperations();
void InstallEscapedStreamRoutines();
