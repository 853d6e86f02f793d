// Texts the library writes into buffers that its interface gives no
// length: every such write is bounded here. Names and formatted values take
// at most kPeerglassTextBufferSize bytes, the terminator included; a longer
// text is cut, never written past that bound.
#pragma once

#include <cstddef>

constexpr std::size_t kPeerglassTextBufferSize = 256;

// Copies the text (an empty one for null) into the buffer, cut to fit the
// bound; a null buffer is left alone. Answers the length written.
int PeerglassCopyText(char* buffer, const char* text);
