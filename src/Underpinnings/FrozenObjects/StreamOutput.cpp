/*
 * Passes each write straight on to the matching stream service in the order of the calls; nothing
 * is buffered here, so no flush is needed at the end.
 */
#include "Underpinnings/FrozenObjects/StreamOutput.h"

#include "Underpinnings/Kernel/StreamServices.h"

void StreamOutput::WriteWord(uint32_t word) { StreamWriteWord(stream_, word); }
void StreamOutput::WriteHalfword(uint16_t halfword) { StreamWriteHalfword(stream_, halfword); }
void StreamOutput::WriteByte(uint8_t byte) { StreamWriteByte(stream_, byte); }
void StreamOutput::WriteBytes(const uint8_t* bytes, uint32_t count) { StreamWriteBytes(stream_, bytes, count); }
void StreamOutput::WriteTextAsUnicode(RAMReference text) { StreamWriteTextAsUnicode(stream_, text); }
