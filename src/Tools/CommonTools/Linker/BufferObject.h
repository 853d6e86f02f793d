// A "Buffer" of bytes: a bit set of n bits ((n + 7) / 8 bytes, bit i in
// bit i mod 8 of byte i / 8, least significant first), or the names of a
// string list, each followed by a terminating zero, at the offsets the
// list gave them.
#pragma once

#include <cstdint>
#include <vector>

#include "Tools/CommonTools/Linker/SpecialObject.h"

class StringList;

class BufferObject : public SpecialObject {
 public:
  // A bit set of that many bits, all clear.
  BufferObject(LinkedPackage* owner, const char* name, uint32_t bits);
  // The names of the list as they stand when the buffer is written.
  BufferObject(LinkedPackage* owner, const char* name, const StringList& names);

  // Bit sets only; a bit outside the set is ignored.
  void setBit(uint32_t bit);

  uint32_t blockLength() const override;
  void emitContents(LinkerSegment& segment, ByteWeb& web) override;

 private:
  std::vector<uint8_t> bytes;
  const StringList* names = nullptr;
};
