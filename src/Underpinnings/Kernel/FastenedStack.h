// The fastened stack: references of the objects that running code works
// inside (holding raw addresses into them, or walking them), so that code
// that would reorganise or release an object can first ask whether it is
// fastened. One stack serves the whole system (fastenedObjects).
//
// The record (a view over simulated memory):
//   +0  nRefs   the number of references on the stack
//   +4  entry   the first chunk: 16 references, then +68 the next chunk
// Further chunks are native blocks of 68 bytes with the same layout (16
// references, then the link). Reference i lies in chunk i / 16 at place
// i % 16. After a push at most one chunk beyond the one holding the top
// remains, as a spare, so that a stack moving back and forth over a chunk
// boundary does not allocate and release again and again.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/References.h"

class FastenedStack : public RecordView {
 public:
  static constexpr RecordField<uint32_t> nRefsOffset{0};
  static constexpr uint32_t kRefsPerChunk = 16;
  // The first chunk, inside the record: its references, then the next chunk.
  static constexpr RecordField<uint32_t, kRefsPerChunk> entryOffset{4};
  static constexpr RecordField<Address> firstChunkNextOffset{entryOffset.End()};
  // Within a chunk.
  static constexpr uint32_t kChunkNextOffset = 4 * kRefsPerChunk;
  static constexpr uint32_t kChunkSize = kChunkNextOffset + 4;
  static constexpr uint32_t size = entryOffset + kChunkSize;

  using RecordView::RecordView;

  uint32_t NRefs() const { return Word(nRefsOffset); }
  // Pushes the reference; answers the depth before the push. When the
  // chunk for the following pushes cannot be had, fails with the
  // out-of-memory exception and leaves the stack as it was.
  uint32_t Fasten(RAMReference reference) const;
  // Cuts the stack back to the depth; a depth not below nRefs changes
  // nothing ("Bad index passed to Unfasten" in the simulator build).
  void Unfasten(uint32_t index) const;
  bool IsFastened(RAMReference reference) const;
  // Releases every chunk after the first and empties the stack.
  void clear() const;
  // Empties the record without touching its chunks: for a boot, when the
  // native blocks of the last run are gone.
  void Reset() const;
  // The number of chunks beyond the first (for the tests).
  uint32_t ChunkCount() const;

 private:
  Address FirstChunk() const { return address_ + entryOffset; }
  static Address NextChunk(Address chunk) { return Address(Board::Load32(chunk + kChunkNextOffset)); }
  static void SetNextChunk(Address chunk, Address next) { Board::Store32(chunk + kChunkNextOffset, next.Value()); }
  // A new empty chunk; fails when there is no room for it.
  static Address NewChunk();
  // Releases the chunks after `chunk`.
  static void ReleaseChunksAfter(Address chunk);
};

static_assert(RecordFieldsFit(FastenedStack::size, FastenedStack::nRefsOffset, FastenedStack::entryOffset,
                              FastenedStack::firstChunkNextOffset) &&
              FastenedStack::firstChunkNextOffset == FastenedStack::entryOffset + FastenedStack::kChunkNextOffset &&
              FastenedStack::firstChunkNextOffset.End() == FastenedStack::size && FastenedStack::size == 72);

// The system's stack, emptied at its first use after every boot.
FastenedStack FastenedObjects();

// The object runtime's names for the system's stack.
uint32_t FastenObject(RAMReference object);
void UnfastenObject(uint32_t index);
bool ObjectIsFastened(RAMReference object);
