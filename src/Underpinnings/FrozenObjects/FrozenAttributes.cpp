/*
 * Decodes the framing of a frozen stream by pulling values from a FrozenInput strictly in order:
 * the tag and version words first, then attribute headers, whose known tags go to the caller's
 * handler. The table readers suit a loop: they fill one entry per call and answer false at the
 * terminator. A failed check leaves through FlattenerDecodingAbort, which does not return, so the
 * code after a check can rely on it.
 */
#include "Underpinnings/FrozenObjects/FrozenAttributes.h"

#include "Underpinnings/FrozenObjects/FlattenerMessages.h"

namespace m = flattener_messages;

void ReadFrozenStreamHeader(FrozenInput& input, FrozenStreamKind kind, bool withHeader) {
  if (withHeader) {
    uint32_t expected = kind == FrozenStreamKind::package ? kFrozenPackageTag : kFrozenObjectListTag;
    if (input.ReadWord() != kFrozenStreamTag) FlattenerDecodingAbort(m::kUnexpectedDataFormat);
    if (input.ReadWord() != expected) FlattenerDecodingAbort(m::kUnexpectedDataFormat);
  }
  // The version must match exactly; a lower number is refused just as a higher one is.
  uint32_t version = input.ReadWord();
  if (version != kFlattenerVersion) FlattenerDecodingAbort(m::kUnexpectedVersion, int(kFlattenerVersion), int(version));
}

void ReadFrozenAttributes(FrozenInput& input, FrozenAttributeHandler& handler) {
  for (;;) {
    FrozenAttributeHeader header(input.ReadWord());
    if (header.EndsStream()) return;
    switch (header.Tag()) {
      case kEmptyAttribute: break;
      case kAbbreviatedClassesAttribute:
      case kImportTableAttribute:
      case kDefinedComponentTableAttribute:
      case kOutAddressingTableAttribute:
      case kObjectAddressingTableAttribute:
      case kHeapAttribute:
      case kCodeAttribute:
      case kExternalFunctionNamesAttribute:
      case kGlobalDataInitializationAttribute:
      // The handler has to consume exactly its attribute's payload, because the next word read
      // here is taken as a header.
      case kFunctionOffsetsAttribute: handler.Attribute(input, header); break;
      default:
        if (header.Length() == 0) FlattenerDecodingAbort(m::kCannotSkipAttribute, header.Tag());
        FlattenerNote(m::kSkippingAttribute, header.Tag(), int(header.Length()));
        input.SkipBytes(header.Length());
        break;
    }
  }
}

bool ReadFrozenImportEntry(FrozenInput& input, FrozenImportEntry& entry) {
  uint32_t kindWord = input.ReadWord();
  // Only the low byte counts; the upper 24 bits are dropped even when testing for the terminator.
  uint32_t kind = kindWord & 0xFF;
  if (kind == dkNone) return false;
  if (kind > dkIntrinsic) FlattenerDecodingAbort(m::kUnknownImportKind, int(kind));
  entry.kind = static_cast<DynamicInterchangeKind>(kind);
  FrozenStringPair names = ReadAlignedStringPair(input);
  entry.cliqueName = std::move(names.first);
  entry.packageName = std::move(names.second);
  entry.first = input.ReadWord();
  entry.indexInClique = input.ReadWord();
  entry.count = input.ReadWord();
  if (entry.count == 0 || entry.count > kMaxImportCount)
    FlattenerDecodingAbort(m::kBadImportCount, static_cast<unsigned long>(entry.count));
  return true;
}

bool ReadFrozenDefinedEntry(FrozenInput& input, FrozenDefinedEntry& entry) {
  uint32_t kind = input.ReadWord() & 0xFF;
  if (kind == dkNone) return false;
  if (kind < dkClass || kind > dkIntrinsic) FlattenerDecodingAbort(m::kUnknownDefinedKind, int(kind));
  entry.kind = static_cast<DynamicInterchangeKind>(kind);
  entry.first = input.ReadWord();
  entry.count = input.ReadWord();
  return true;
}

bool ReadFrozenReferenceRange(FrozenInput& input, FrozenReferenceRange& range) {
  range.first = input.ReadWord();
  // The terminator is a single word, so no count may be read after it.
  if (range.first == 0) return false;
  range.count = input.ReadWord();
  if (range.count > kMaxReferenceRangeSize)
    FlattenerDecodingAbort(m::kIllegalRangeSize, int(range.count), int(kMaxReferenceRangeSize));
  return true;
}

std::vector<uint8_t> ReadFrozenAbbreviation(FrozenInput& input, uint32_t senderClass) {
  uint32_t words = input.ReadByte();
  std::vector<uint8_t> stored{uint8_t(words)};
  // For 5 words this reads (5 + 1) / 2 = 3 bytes, high nibble first; at i = 2 the low nibble is
  // skipped, since 2 * 2 + 1 is not below 5.
  for (uint32_t i = 0; i < (words + 1) / 2; ++i) {
    uint8_t pair = input.ReadByte();
    WordFormat format;
    bool high = FrozenNibbleWordFormat(pair >> 4, format);
    // An odd count leaves the last low nibble unused.
    bool low = 2 * i + 1 >= words || FrozenNibbleWordFormat(pair & 0xF, format);
    if (!high || !low) FlattenerDecodingAbort(m::kBadAbbreviatedClass, int(senderClass), "word format");
    stored.push_back(pair);
  }
  // The length handed over includes the count byte: 1 + 3 = 4 for 5 words.
  SkipFrozenPadding(input, 1 + (words + 1) / 2);
  return stored;
}
