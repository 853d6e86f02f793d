// Stream: the typed reads and writes every stream inherits. Each acts on the stream
// itself, through its own Read or Write (sent by dispatch), so a subclass that
// overrides Read changes them too. Every short read fails with iStreamError.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

// Reads exactly `count` bytes into the host bytes.
void Stream_ReadBytes(RAMReference self, uint8_t* bytes, uint32_t count);
// Big-endian (memory order).
uint32_t Stream_ReadWord(RAMReference self);
uint16_t Stream_ReadHalfword(RAMReference self);
uint8_t Stream_ReadByte(RAMReference self);
// Reads and drops `count` bytes, at most 256 at a time.
void Stream_SkipBytes(RAMReference self, uint32_t count);
// Nil for a count of 0; otherwise a new text of that many 16-bit characters
// (big-endian), read at most 256 characters at a time. The text is made
// only once the first characters have arrived.
RAMReference Stream_ReadTextAsUnicode(RAMReference self, uint32_t characterCount);

// Big-endian (memory order), each one Write of the stream.
void Stream_WriteWord(RAMReference self, uint32_t word);
void Stream_WriteHalfword(RAMReference self, uint16_t halfword);
void Stream_WriteByte(RAMReference self, uint8_t byte);
// The text's characters, 16 bits each, high byte first, at most 256 to a
// Write; no count. Nothing for nil.
void Stream_WriteTextAsUnicode(RAMReference self, RAMReference text);
