/*
 * Turns words, halfwords and text into big-endian bytes and back, with the multi-byte reads
 * passing through Next and its end check.
 */
#include "Hardware/MemoryDevices/HostBytes.h"

#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"

void HostBytesOutput::WriteWord(uint32_t w) {
  const uint8_t b[4] = {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)};
  WriteBytes(b, 4);
}
void HostBytesOutput::WriteHalfword(uint16_t h) {
  const uint8_t b[2] = {uint8_t(h >> 8), uint8_t(h)};
  WriteBytes(b, 2);
}
void HostBytesOutput::WriteTextAsUnicode(RAMReference text) {
  for (char16_t c : TextCharacters(text)) WriteHalfword(uint16_t(c));
}

uint32_t HostBytesInput::ReadWord() {
  uint32_t w = 0;
  // The bytes 12 34 56 78 (hex) build up to 0x12345678.
  for (int i = 0; i < 4; ++i) w = w << 8 | Next();
  return w;
}
uint16_t HostBytesInput::ReadHalfword() {
  // Read in its own statement because C++ does not fix which operand of | is evaluated first.
  const uint16_t high = Next();
  return uint16_t(high << 8 | Next());
}
void HostBytesInput::ReadBytes(uint8_t* into, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) into[i] = Next();
}
void HostBytesInput::SkipBytes(uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) Next();
}
uint8_t HostBytesInput::Next() {
  if (position_ >= bytes_.size()) Fail(iStreamError);
  return bytes_[position_++];
}
