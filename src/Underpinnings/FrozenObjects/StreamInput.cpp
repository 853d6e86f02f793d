/*
 * Passes each read on to the matching stream service with the reference it holds, keeping neither
 * a position nor a buffer of its own between calls.
 */
#include "Underpinnings/FrozenObjects/StreamInput.h"

#include "Underpinnings/Kernel/StreamServices.h"

uint32_t StreamInput::ReadWord() { return StreamReadWord(stream_); }
uint16_t StreamInput::ReadHalfword() { return StreamReadHalfword(stream_); }
uint8_t StreamInput::ReadByte() { return StreamReadByte(stream_); }
void StreamInput::ReadBytes(uint8_t* into, uint32_t count) { StreamReadBytes(stream_, into, count); }
void StreamInput::SkipBytes(uint32_t count) { StreamSkipBytes(stream_, count); }
uint32_t StreamInput::CountReadPending() { return StreamCountReadPending(stream_); }
