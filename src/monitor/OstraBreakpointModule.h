// A typed view of the system controller's break module: the control word
// whose bits 0-7 flag the triples that matched, three unused words, then
// eight comparator triples of four words each (address, enable, mask,
// unused). All words are big-endian 32-bit registers.
#pragma once

#include <cstdint>

#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/RecordView.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/WriteBreaks.h"

inline constexpr uint32_t kOstraBreakTripleCount = 8;
inline constexpr uint32_t kOstraBreakHitFlags = 0xFF;

// One comparator triple. An enable of 0 switches it off. Every change is
// told to the board, which enforces the write comparators.
class BreakTriple : public RecordView {
 public:
  static constexpr uint32_t size = 16;
  static constexpr RecordField<uint32_t> addressOffset{0x0};
  static constexpr RecordField<uint32_t> enableOffset{0x4};
  static constexpr RecordField<uint32_t> maskOffset{0x8};

  using RecordView::RecordView;

  uint32_t BreakAddress() const { return Word(addressOffset); }
  void SetBreakAddress(uint32_t value) const { Changed(addressOffset, value); }
  uint32_t Enable() const { return Word(enableOffset); }
  void SetEnable(uint32_t value) const { Changed(enableOffset, value); }
  uint32_t Mask() const { return Word(maskOffset); }
  void SetMask(uint32_t value) const { Changed(maskOffset, value); }

 private:
  void Changed(uint32_t field, uint32_t value) const {
    SetWord(field, value);
    Board::BreakModuleChanged();
  }
};

// The fourth word of a triple is unused.
static_assert(RecordFieldsFit(BreakTriple::size, BreakTriple::addressOffset, BreakTriple::enableOffset,
                              BreakTriple::maskOffset) &&
              BreakTriple::maskOffset.End() + 4 == BreakTriple::size);

class OstraBreakpointModule {
 public:
  static constexpr uint32_t size = 144;
  static constexpr uint32_t controlOffset = 0x00;
  static constexpr uint32_t firstTripleOffset = 0x10;

  static uint32_t Control() { return Board::Load32(Board::kBreakpointModuleRegisters + controlOffset); }
  static void SetControl(uint32_t value) { Board::Store32(Board::kBreakpointModuleRegisters + controlOffset, value); }
  // Triple `index` (0-7).
  static constexpr BreakTriple Triple(uint32_t index) {
    return BreakTriple(Board::kBreakpointModuleRegisters + firstTripleOffset + BreakTriple::size * index);
  }
};

static_assert(OstraBreakpointModule::size == Board::kBreakpointModuleSize);
static_assert(OstraBreakpointModule::firstTripleOffset == Board::kBreakModuleFirstTriple &&
              BreakTriple::size == Board::kBreakModuleTripleSize && kOstraBreakTripleCount == Board::kBreakModuleTripleCount);
static_assert(OstraBreakpointModule::firstTripleOffset + kOstraBreakTripleCount * BreakTriple::size ==
              OstraBreakpointModule::size);
