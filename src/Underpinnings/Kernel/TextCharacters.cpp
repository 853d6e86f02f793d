/*
 * Converts between text objects and host strings of 16-bit characters, in both directions through
 * a byte buffer that holds each character high byte first, and looks up whole lines in a string.
 */
#include "Underpinnings/Kernel/TextCharacters.h"

#include <cstdint>
#include <vector>

#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/TextServices.h"

std::u16string TextCharacters(RAMReference text) {
  if (text.IsNil() || !TextHasCharacters(text)) return {};
  const uint32_t length = TextLength(text);
  // The text layer hands the characters over high byte first.
  std::vector<uint8_t> bytes(2 * size_t(length));
  TextRange range{0, length};
  Intrinsic(kCopyTextRangeToBufferIntrinsic, text.Value(),
            Arguments(reinterpret_cast<ArgumentWord>(&range), reinterpret_cast<ArgumentWord>(bytes.data())));
  std::u16string characters(length, u'\0');
  // The bytes 0x20 0xAC become the character 0x20AC, whatever the byte order of the host.
  for (uint32_t i = 0; i < length; ++i) characters[i] = char16_t(bytes[2 * i] << 8 | bytes[2 * i + 1]);
  return characters;
}

RAMReference NewTextOfCharacters(const std::u16string& characters) {
  std::vector<uint8_t> bytes;
  bytes.reserve(2 * characters.size());
  for (char16_t c : characters) {
    bytes.push_back(uint8_t(c >> 8));
    bytes.push_back(uint8_t(c));
  }
  return RAMReference(uint32_t(Intrinsic(kNewTextFromCharactersIntrinsic, reinterpret_cast<ArgumentWord>(bytes.data()),
                                         Arguments(uint32_t(characters.size())))));
}

bool HasLine(const std::u16string& lines, const std::u16string& line) {
  // The test includes the end of the string, so an empty last line counts: "a\n" has the lines "a"
  // and "", and an empty string has one empty line.
  for (size_t start = 0; start <= lines.size();) {
    size_t end = lines.find(u'\n', start);
    if (end == std::u16string::npos) end = lines.size();
    if (lines.compare(start, end - start, line) == 0) return true;
    start = end + 1;
  }
  return false;
}
