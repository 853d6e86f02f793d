// A serial server on a terminal device of the host (class HostSerialServer,
// provisional number 1443): serial port A or B of the simulated device, as
// its serial-line users (the serial watcher among them) reach it by
// operation number. Its one field is the port's index (0: A, 1: B); the
// host program, or a test, names the terminal device behind each index.
//
// The line is raw 8-bit, read without waiting: bytes that have arrived are
// taken into a pending buffer when asked how many are pending, and reads
// are served from it. Opening a port that is open already fails with
// iPortIsInUse, a device that cannot be opened with iCannotOpenPort.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kHostSerialServerClass{1443};  // provisional
inline constexpr uint32_t kHostSerialServerFixedWords = 1;
inline constexpr uint32_t kHostSerialLines = 2;

// The terminal device behind port `index` ("" for none).
void SetHostSerialLineName(uint32_t index, const std::string& name);
// A new transient server of port `index`.
RAMReference NewHostSerialServer(uint32_t index);
// Closes every port and forgets what was pending.
void CloseHostSerialLines();

// The class's operations in number order, for its class object.
std::vector<MethodEntry> HostSerialServerOperations();
void InstallHostSerialServerRoutines();
