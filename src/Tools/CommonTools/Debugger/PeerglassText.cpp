#include "Tools/CommonTools/Debugger/PeerglassText.h"

#include <cstring>

int PeerglassCopyText(char* buffer, const char* text) {
  if (!buffer) return 0;
  if (!text) text = "";
  std::size_t length = std::strlen(text);
  if (length >= kPeerglassTextBufferSize) length = kPeerglassTextBufferSize - 1;
  std::memcpy(buffer, text, length);
  buffer[length] = 0;
  return static_cast<int>(length);
}
