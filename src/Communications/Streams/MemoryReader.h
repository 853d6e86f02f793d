// MemoryReader: a reader over `sourceCount` bytes of memory starting at
// `sourceAddress`, in windows of at most 240 bytes. It is seekable: a seek
// beyond the end stops at the end (sourceCount). A reader whose seekable
// flag has been cleared fails a seek with iStreamError.
//
// Fields, in order: the reader's, sourceAddress, sourceCount.
#pragma once

#include <cstdint>
#include <span>

#include "Communications/Streams/Reader.h"
#include "Platform/Board/Address.h"

#define TAVEL_GENERATED_HEADER "MemoryReader.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kMemoryReaderClass = MemoryReader_;  // provisional
inline constexpr IntrinsicNumber kNewMemoryReaderIntrinsic = intrinsic_NewMemoryReader;

namespace memory_reader_fields {
inline constexpr uint32_t kSourceAddress = _MemoryReader_sourceAddress_fixedOffset_;
inline constexpr uint32_t kSourceCount = _MemoryReader_sourceCount_fixedOffset_;
inline constexpr uint32_t kFixedWords = reader_fields::kFixedWords + 2;
static_assert(kSourceAddress == 4 * reader_fields::kFixedWords && kSourceCount == kSourceAddress + 4);
}  // namespace memory_reader_fields

// A new memory reader over [address, address + count), placed near `near`
// (transient when `near` is nil).
RAMReference NewMemoryReader(Board::Address address, uint32_t count, RAMReference near);
// The refill: the window from `position` (a seek when it is not the end of
// the last window), answering kReaderFilled or, at sourceCount,
// kReaderEndOfData.
uint32_t MemoryReader_DoSeekReader(RAMReference self, uint32_t position);

std::span<const SystemMethod> MemoryReaderOperations();
void InstallMemoryReaderRoutines();
