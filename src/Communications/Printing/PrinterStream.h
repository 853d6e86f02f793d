// The printer stream: what a stream printer sends for a job, a header of
// three big-endian words ("Prnt", the version 1, the job's copies) and then
// the job's band stream copied unchanged up to and including its end word.
// The copying runs in the print server while the render server is still
// drawing: each read waits in the shared buffer until the bytes are there.
#pragma once

#include <cstdint>
#include <functional>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr uint32_t kPrinterStreamSignature = 0x50726E74;  // "Prnt"
inline constexpr uint32_t kPrinterStreamVersion = 1;
// The most bytes copied at once, the size of the copy buffer.
inline constexpr uint32_t kPrinterCopySize = 1024;

// Where the printer stream goes: host bytes, as a stream's Write takes them.
using PrinterStreamOutput = std::function<void(const uint8_t* bytes, uint32_t count)>;

// Copies the band stream of `bands` (a shared buffer) as a printer stream
// of `copies`, through `copyBuffer` (kPrinterCopySize bytes of simulated
// memory). A record length other than 40, which would overrun the copy
// buffer, and a band stream that ends before its end word fail with
// iStreamError.
void SendPrinterStream(RAMReference bands, uint32_t copies, Address copyBuffer, const PrinterStreamOutput& output);
