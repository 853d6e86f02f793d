// StreamReader: a reader whose window is filled from its target stream.
// A refill takes what the target already holds (CountReadPending), at
// most a window of 240 bytes; when it holds nothing it waits for one byte
// (a Read of 1), and a target that then gives none is the end of the data.
// So a stream reader never waits for more than one byte.
#pragma once

#include <cstdint>
#include <span>

#include "Communications/Streams/Reader.h"

#define TAVEL_GENERATED_HEADER "StreamReader.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kStreamReaderClass = StreamReader_;  // provisional

// The refill: answers kReaderFilled or kReaderEndOfData.
uint32_t StreamReader_DoSeekReader(RAMReference self, uint32_t position);

std::span<const SystemMethod> StreamReaderOperations();
void InstallStreamReaderRoutines();
