// The mail logging stream of the simulator build: a write-only destination
// that puts what the mail framework writes into the debug log, so that an
// outgoing message's encoded text can be read in "Log". Between Open and
// Close the log stays open (its open count raised by one), so a message
// written in many pieces lands in one piece. The handler has no state of
// its own; the mail handler and stream classes it stands for are not in
// this system yet, so these are its operations over the handler's reference.
#pragma once

#include <cstdint>

namespace log_file_mail_handler {

// The name is not used. Opening for reading is a stopping complaint
// ("LogFileMailHandler is write-only, but tried to open it for reading") and
// still opens the log, so that the following Close stays balanced.
void Open(uint32_t handler, const char* name, bool forWriting);
void Close(uint32_t handler);
// Exactly count bytes of the buffer, no line end added.
void Write(uint32_t handler, const void* buffer, uint32_t count);
// A stopping complaint ("can't read from the mail logging stream"); nothing
// read.
uint32_t Read(uint32_t handler, void* buffer, uint32_t count);
// The handler is its own destination stream.
inline uint32_t DestinationStream(uint32_t handler) { return handler; }

}  // namespace log_file_mail_handler
