/*
 * Gives the core typed functions for reading and writing streams, each of which sends one
 * operation to the stream object and converts its arguments and answer. Nothing is buffered or
 * checked here, so the stream's class decides the outcome, including what happens on a short read.
 */
#include "Underpinnings/Kernel/StreamServices.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iStreamError;

uint32_t StreamCountReadPending(RAMReference stream) {
  return uint32_t(ObjectMethod(stream.Value(), kCountReadPendingOperation));
}

void StreamReadBytes(RAMReference stream, uint8_t* bytes, uint32_t count) {
  // The stream fills the caller's host memory directly, so bytes must have room for count bytes.
  ObjectMethod(stream.Value(), kReadBytesOperation, Arguments(bytes, count));
}

uint32_t StreamReadWord(RAMReference stream) { return uint32_t(ObjectMethod(stream.Value(), kReadWordOperation)); }

uint16_t StreamReadHalfword(RAMReference stream) {
  // The answer arrives in a wider argument word, and the cast keeps its low 16 bits.
  return uint16_t(ObjectMethod(stream.Value(), kReadHalfwordOperation));
}

uint8_t StreamReadByte(RAMReference stream) { return uint8_t(ObjectMethod(stream.Value(), kReadByteOperation)); }

void StreamSkipBytes(RAMReference stream, uint32_t count) {
  ObjectMethod(stream.Value(), kSkipBytesOperation, Arguments(count));
}

RAMReference StreamReadTextAsUnicode(RAMReference stream, uint32_t characterCount) {
  // The answer can be nil, so callers test it before using the text.
  return RAMReference(uint32_t(ObjectMethod(stream.Value(), kReadTextAsUnicodeOperation, Arguments(characterCount))));
}

void StreamWriteBytes(RAMReference stream, const uint8_t* bytes, uint32_t count) {
  ObjectMethod(stream.Value(), kStreamWriteOperation, Arguments(bytes, count));
}

void StreamWriteWord(RAMReference stream, uint32_t word) {
  ObjectMethod(stream.Value(), kWriteWordOperation, Arguments(word));
}

void StreamWriteHalfword(RAMReference stream, uint16_t halfword) {
  // Widened without sign extension, so 0xFFFF travels as 65535.
  ObjectMethod(stream.Value(), kWriteHalfwordOperation, Arguments(uint32_t(halfword)));
}

void StreamWriteByte(RAMReference stream, uint8_t byte) {
  ObjectMethod(stream.Value(), kWriteByteOperation, Arguments(uint32_t(byte)));
}

void StreamWriteTextAsUnicode(RAMReference stream, RAMReference text) {
  ObjectMethod(stream.Value(), kWriteTextAsUnicodeOperation, Arguments(text.Value()));
}
