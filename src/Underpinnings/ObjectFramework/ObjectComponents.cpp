#include "Underpinnings/ObjectFramework/ObjectComponents.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectExtraListFormat.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/World.h"

namespace {

// Only formats 0 to 14 can describe a fixed word or a list's elements.
constexpr uint32_t kLastWordFormat = weakObjectWord;

// The kinds a word of the format can hold, for the formats of whole words
// (dkNone for the rest).
DynamicInterchangeKind WholeWordKind(uint32_t format) {
  return format <= kLastWordFormat ? DynamicKindOfWordFormat(format) : dkNone;
}

// The word as the roster makes it usable: unchanged when it is not
// volume-relative (non-negative), 0 when the roster cannot translate it.
uint32_t Usable(ROMVolumeRoster roster, DynamicInterchangeKind kind, uint32_t stored) {
  if ((stored & 0x80000000) == 0) return stored;
  return roster.MakeUsableComponentNumber(kind, stored).Value();
}

// Where an object's extra list lies, for a block whose header says its
// extra part is a list: the header word, then the elements.
struct ListPlace {
  uint32_t headerOffset;  // from the start of the fields
  ObjectExtraListFormat format;
  uint32_t elementSize;
};

ListPlace ListOf(ClassNumber classNumber, Address fields) {
  uint32_t offset = Object_FixedSizeByClassNumber(classNumber);
  ObjectExtraListFormat format = ObjectExtraListFormat::Unpack(Board::Load32(fields + offset));
  // A list of undeclared format holds words.
  uint32_t size = format.wordsFormat == unstructuredWord ? 4 : ExtraListElementSize(format.wordsFormat);
  return {offset, format, size};
}

bool BytesEqual(Address a, Address b, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i)
    if (Board::Load8(a + i) != Board::Load8(b + i)) return false;
  return true;
}

// One word of the shadow against the ROM's word of the format: equal
// words pass; otherwise only a non-zero component word made usable can
// match.
bool WordMatches(ROMVolumeRoster roster, uint32_t format, uint32_t shadow, uint32_t rom) {
  if (shadow == rom) return true;
  if (rom == 0 || roster.IsNil()) return false;
  DynamicInterchangeKind kind = WholeWordKind(format);
  if (kind == dkNone) return false;
  return Usable(roster, kind, rom) == shadow;
}

// The fields an object's locator leads to: a slow ROM locator's block in
// its volume, a fast locator's data word (through the target of an
// indirect one).
Address FieldsOf(RAMReference object) {
  Locator locator = Locator::Of(object);
  switch (locator.Kind()) {
    case Locator::kFastDispatchedROMSlow: return locator.ROMSlowBlock();
    case Locator::kFastDispatchedRAM:
    case Locator::kFastDispatchedROM: return locator.BlockPointer();
    default: return locator.ReadHitch() ? locator.DereferenceIfIndirect() : locator.BlockPointer();
  }
}

}  // namespace

bool ShadowEqualsROMFields(RAMReference shadow, Address shadowFields, Address romFields) {
  if (shadowFields.IsNil() || romFields.IsNil()) return false;
  ClassNumber classNumber = Object_ClassNumberOfObject(shadow);
  ObjectFixedFormat fixed;
  Object_FixedFormat(classNumber, fixed);
  ROMVolumeRoster roster = FindROMVolumeRosterByAddress(romFields);
  uint32_t length = MovableBlock::FromData(romFields).LogicalLength();
  uint32_t compared = 0;
  for (int32_t i = 0; i < fixed.numWords && compared + 4 <= length; ++i, compared += 4) {
    uint32_t format = fixed.wordFormats[i];
    if (format > kLastWordFormat) {
      TAVEL_CHECK_TEXT(false, "unknown fixed word format in ShadowEqualsROM");
      return false;
    }
    if (!WordMatches(roster, format, Board::Load32(shadowFields + compared), Board::Load32(romFields + compared)))
      return false;
  }
  if (CommonHeader::OfData(romFields).ExtraIsListBlock()) {
    ListPlace list = ListOf(classNumber, romFields);
    // Whatever lies between the fixed words and the list is compared raw.
    if (list.headerOffset + 4 > length || list.headerOffset < compared) return false;
    if (!BytesEqual(shadowFields + compared, romFields + compared, list.headerOffset - compared)) return false;
    if (Board::Load32(shadowFields + list.headerOffset) != Board::Load32(romFields + list.headerOffset)) return false;
    compared = list.headerOffset + 4;
    uint32_t format = list.format.wordsFormat;
    uint32_t count = list.format.numElements;
    if (count != 0) {
      if (list.elementSize == 0) return false;
      if (uint64_t(count) * list.elementSize > length - compared) return false;
      bool components = WholeWordKind(format) != dkNone;
      for (uint32_t e = 0; e < count; ++e, compared += list.elementSize) {
        if (components) {
          if (!WordMatches(roster, format, Board::Load32(shadowFields + compared), Board::Load32(romFields + compared)))
            return false;
        } else if (!BytesEqual(shadowFields + compared, romFields + compared, list.elementSize)) {
          return false;
        }
      }
    }
  }
  TAVEL_CHECK_TEXT(compared <= length, "alreadyComparedSize <= sourceHeader->LogicalLength()");
  if (compared > length) return false;
  return BytesEqual(shadowFields + compared, romFields + compared, length - compared);
}

bool ShadowEqualsROM(RAMReference shadow, RAMReference rom) {
  return ShadowEqualsROMFields(shadow, FieldsOf(shadow), FieldsOf(rom));
}

void MakeROMReferencesUsable(RAMReference object, Address romFields, Address copyFields) {
  ClassNumber classNumber = Object_ClassNumberOfObject(object);
  ObjectFixedFormat fixed;
  Object_FixedFormat(classNumber, fixed);
  // Outside every ROM volume nothing is volume-relative.
  ROMVolumeRoster roster = FindROMVolumeRosterByAddress(romFields);
  if (roster.IsNil()) return;
  uint32_t length = MovableBlock::FromData(copyFields).LogicalLength();
  auto makeUsable = [&](uint32_t offset, uint32_t format) {
    uint32_t word = Board::Load32(copyFields + offset);
    if (word == 0) return;
    DynamicInterchangeKind kind = WholeWordKind(format);
    if (kind != dkNone) Board::Store32(copyFields + offset, Usable(roster, kind, word));
  };
  for (int32_t i = 0; i < fixed.numWords && uint32_t(i) * 4 + 4 <= length; ++i) {
    if (fixed.wordFormats[i] > kLastWordFormat) {
      TAVEL_CHECK_TEXT(false, "unknown fixed word format in MakeROMReferencesUsable");
      continue;
    }
    makeUsable(uint32_t(i) * 4, fixed.wordFormats[i]);
  }
  if (!CommonHeader::OfData(copyFields).ExtraIsListBlock()) return;
  ListPlace list = ListOf(classNumber, copyFields);
  uint32_t count = list.format.numElements;
  if (count == 0 || WholeWordKind(list.format.wordsFormat) == dkNone) return;
  uint32_t first = list.headerOffset + 4;
  if (first > length) return;
  // A list that claims more elements than the block holds is cut to it.
  uint32_t fit = (length - first) / 4;
  for (uint32_t e = 0; e < count && e < fit; ++e) makeUsable(first + 4 * e, list.format.wordsFormat);
}
