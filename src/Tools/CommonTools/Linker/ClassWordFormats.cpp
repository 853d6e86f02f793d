/*
 * Walks the fields of a class into one format code per word, then packs the codes as 4-bit values,
 * either inside a halfword or behind a count byte. The length functions have to give what the
 * matching writers produce.
 */
#include "Tools/CommonTools/Linker/ClassWordFormats.h"

#include <algorithm>
#include <cstddef>

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/FieldsIterator.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

constexpr uint32_t kWordCountLimit = 256;
constexpr uint32_t kInlineWordLimit = 3;

}  // namespace

WordFormatCodes instanceWordFormats(DefinedClassDescriptor& instanceClass) {
  uint32_t wordCount = instanceClass.totalFixedLength / 4;
  WordFormatCodes codes;
  codes.reserve(wordCount);
  FieldsIterator iterator(&instanceClass);
  for (uint32_t i = 0; i < wordCount; ++i) codes.push_back(static_cast<uint8_t>(iterator.next()));
  // One step beyond the last word has to give the end mark; otherwise the field walk and
  // totalFixedLength disagree.
  if (iterator.next() != kEndSentinel) fatalError("iterator.current() == endWord");
  return codes;
}

WordFormatCodes ownWordFormats(DefinedClassDescriptor& instanceClass) {
  WordFormatCodes codes = instanceWordFormats(instanceClass);
  // Own words are the tail: with five codes and two own words, the codes at indexes 3 and 4 are
  // returned.
  size_t own = std::min<size_t>(instanceClass.ownFixedLength / 4, codes.size());
  return WordFormatCodes(codes.end() - static_cast<std::ptrdiff_t>(own), codes.end());
}

uint16_t fieldFormatHalfword(const WordFormatCodes& codes) {
  if (codes.size() > kInlineWordLimit) fatalError("wordCount <= 3");
  if (codes.empty()) return 0;
  uint32_t halfword = 0x8000 | static_cast<uint32_t>(codes.size()) << 12;
  // The first code lands in the lowest nibble, the reverse of the packed record: codes 1 and 2
  // give 0xA021.
  for (size_t i = 0; i < codes.size(); ++i) halfword |= (codes[i] & 0xFU) << (4 * i);
  return static_cast<uint16_t>(halfword);
}

uint32_t fieldFormatRecordLength(uint32_t wordCount) {
  if (wordCount <= kInlineWordLimit) return 0;
  // Count byte plus packed codes, rounded up: five words need 1 + 3 = 4 bytes, eight need 1 + 4,
  // padded to 8.
  return (((wordCount + 1) >> 1) + 4) & ~3U;
}

void emitPackedWordFormats(ByteWeb& web, const WordFormatCodes& codes) {
  web.emitByte(static_cast<uint8_t>(codes.size()));
  for (size_t i = 0; i < codes.size(); i += 2) {
    // An odd last code gets a zero low nibble: 1, 2, 3 become bytes 03 12 30.
    uint8_t low = i + 1 < codes.size() ? codes[i + 1] & 0xF : 0;
    web.emitByte(static_cast<uint8_t>((codes[i] & 0xF) << 4 | low));
  }
}

uint32_t abbreviatedClassLength(uint32_t wordCount, bool inPackage) {
  uint32_t length = 1 + (wordCount + 1) / 2;
  return inPackage ? (length + 3) & ~3U : length;
}

void emitFieldFormatRecord(ByteWeb& web, const WordFormatCodes& codes) {
  emitPackedWordFormats(web, codes);
  web.alignWord();
}

void emitAbbreviatedRecord(ByteWeb& web, const WordFormatCodes& codes, bool inPackage) {
  if (codes.size() >= kWordCountLimit) fatalError("wordCount < 256");
  emitPackedWordFormats(web, codes);
  if (inPackage) web.alignWord();
}

void emitWordFormats(DefinedClassDescriptor& instanceClass, ByteWeb& web, bool inPackage) {
  emitAbbreviatedRecord(web, instanceWordFormats(instanceClass), inPackage);
}
