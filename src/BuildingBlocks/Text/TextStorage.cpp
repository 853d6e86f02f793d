/*
 * Moves a text's style slots and byte stream between the object and host vectors, and encodes new
 * stream bytes. A caller reads a TextContent, changes the vectors, builds stream parts with the
 * append functions and writes the whole back. Outside a 16-bit run, a byte below 0x80 is a
 * character by itself, and the higher lead bytes open runs or style changes.
 */
#include "BuildingBlocks/Text/TextStorage.h"

#include "BuildingBlocks/Text/TextChunk.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

TextContent TextContent::Read(RAMReference text) {
  TextContent content;
  uint32_t total = Object_ExtraSize(text);
  Address extra = Object_PeekExtra(text);
  content.hasList = !Object_PeekExtraList(text).IsNil();
  uint32_t slots = 0;
  if (content.hasList) {
    ObjectExtraListFormat format = ObjectExtraListFormat::Unpack(Board::Load32(extra - 4));
    slots = format.numElements;
    content.classBits = format.classSpecificBits;
    // Keeps the stream size below from wrapping around: a count of 5 with 14 extra bytes is cut to
    // 3 slots, which leaves 2 stream bytes.
    if (4 * uint64_t(slots) > total) slots = total / 4;
  }
  for (uint32_t i = 0; i < slots; ++i) content.slots.push_back(Board::Load32(extra + 4 * i));
  content.stream.resize(total - 4 * slots);
  Board::ReadBytes(extra + 4 * slots, content.stream.data(), uint32_t(content.stream.size()));
  return content;
}

void TextContent::Write(RAMReference text) const {
  bool list = hasList;
  uint32_t fixed = Object_FixedSize(text);
  uint32_t oldSize = Object_ObjectSize(text);
  uint32_t extraBytes = 4 * uint32_t(slots.size()) + uint32_t(stream.size());
  // With nothing to store, the format word is dropped as well and the object shrinks to its fixed
  // fields.
  if (extraBytes == 0) list = false;
  uint32_t newSize = fixed + (list ? 4 : 0) + extraBytes;
  // Enlarge first: a failure leaves every byte as it was.
  if (newSize > oldSize) Object_SetObjectSize(text, newSize);
  InvalidateChunkCache(text);
  Object_BeginModifyExtra(text);
  // The address is taken after the enlargement, since resizing may move the object.
  Address fields = Locator::Of(text).DereferenceIfIndirect();
  CommonHeader::OfData(fields).SetExtraIsListBlock(list);
  Address extra = fields + fixed;
  if (list) {
    Board::Store32(extra, uint32_t(slots.size()) | (uint32_t(strongObjectWord) << ObjectExtraListFormat::wordsFormatPos) |
                              (classBits << ObjectExtraListFormat::classSpecificBitsPos));
    extra += 4;
  }
  for (uint32_t slot : slots) {
    Board::Store32(extra, slot);
    extra += 4;
  }
  Board::WriteBytes(extra, stream.data(), uint32_t(stream.size()));
  Object_EndModifyExtra(text);
  // Shrinking waits until the bytes are written, so the object covers them throughout.
  if (newSize < oldSize) Object_SetObjectSize(text, newSize);
  InvalidateChunkCache(text);
}

// Counts of 1 to 63 fit in the lead byte: 5 gives 85. Longer runs use 80 and two count bytes: 300
// gives 80 01 2C. The count must not exceed 65,535.
void Append16BitHeader(std::vector<uint8_t>& stream, uint32_t count) {
  if (count == 0) return;
  if (count < 64) {
    stream.push_back(uint8_t(0x80 | count));
  } else {
    stream.insert(stream.end(), {0x80, uint8_t(count >> 8), uint8_t(count)});
  }
}

// Index 3 gives C3 and index 20 gives D0 00 14; an index above 65,535 would lose its high bits.
void AppendStyleChange(std::vector<uint8_t>& stream, uint32_t index) {
  if (index < 16) {
    stream.push_back(uint8_t(0xC0 | index));
  } else {
    stream.insert(stream.end(), {0xD0, uint8_t(index >> 8), uint8_t(index)});
  }
}

void AppendCharacters(std::vector<uint8_t>& stream, const char16_t* characters, uint32_t count) {
  constexpr uint32_t kLongestRun = 0xFFFF;
  for (uint32_t i = 0; i < count;) {
    if (characters[i] < 0x80) {
      stream.push_back(uint8_t(characters[i++]));
      continue;
    }
    // The run has at least one character, so the loop advances. A run cut at the limit continues
    // under a new header in the next round.
    uint32_t run = 0;
    while (i + run < count && characters[i + run] >= 0x80 && run < kLongestRun) ++run;
    Append16BitHeader(stream, run);
    for (uint32_t j = 0; j < run; ++j) {
      stream.push_back(uint8_t(characters[i + j] >> 8));
      stream.push_back(uint8_t(characters[i + j]));
    }
    i += run;
  }
}
