/*
 * One class serves two kinds of content, told apart by whether names is set: a zero-filled bit set
 * changed through setBit, or a string list that is borrowed, not copied, and must outlive the
 * buffer.
 */
#include "Tools/CommonTools/Linker/BufferObject.h"

#include "Tools/CommonTools/Linker/StringList.h"
#include "Tools/CommonTools/Shared/ByteWeb.h"

BufferObject::BufferObject(LinkedPackage* owner, const char* name, uint32_t bits)
    : SpecialObject(owner, RequiredClass::buffer, name, false), bytes((bits + 7) / 8, 0) {}

BufferObject::BufferObject(LinkedPackage* owner, const char* name, const StringList& names)
    : SpecialObject(owner, RequiredClass::buffer, name, false), names(&names) {}

void BufferObject::setBit(uint32_t bit) {
  // Bit 10 sets mask 4 in byte 1. A string-list buffer has no bytes, so the test drops every bit
  // there.
  if (bit / 8 < bytes.size()) bytes[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
}

uint32_t BufferObject::blockLength() const { return names ? names->byteTotal() : static_cast<uint32_t>(bytes.size()); }

void BufferObject::emitContents(LinkerSegment&, ByteWeb& web) {
  if (!names) {
    web.emitBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return;
  }
  for (const std::string& name : names->getNames()) {
    web.emitBytes(name.data(), static_cast<uint32_t>(name.size()));
    web.emitByte(0);
  }
}
