// The text heap: many short texts (object names) packed into the extra
// data of one object and named by the byte offset of their entries. Names
// are removed lazily (a flag and a running total) and squeezed out on
// request, when the closed hash table that maps objects to offsets is told
// where each surviving name moved.
//
// An entry, with no gaps or alignment between entries:
//   +0 bit 7 deleted, bit 6 reserved (never changed here), bits 5-0 bits
//      13-8 of the length
//   +1 bits 7-0 of the length
//   +2 the characters, 16 bits each, big-endian
// The length counts characters (at most 16,383); an entry takes 2 + 2 x
// length bytes.
//
// Field (TextHeap_Fields): +0 deletedNamesSize, the bytes of the entries
// marked deleted, headers included.
//
// The texts are reached through the text classes by number: HasCharacters,
// TextLength, and the intrinsics CopyTextRangeToBuffer and
// NewTextFromCharacters, whose character buffer is a host buffer of 16-bit
// units in memory order (two bytes each, high byte first).
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "TextHeap.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kTextHeapClass = TextHeap_;

inline constexpr OperationNumber kAddTextStringOperation = operation_AddTextString;
inline constexpr OperationNumber kTextStringAtOffsetOperation = operation_TextStringAtOffset;
inline constexpr OperationNumber kRemoveAtOffsetOperation = operation_RemoveAtOffset;
inline constexpr OperationNumber kRemoveDeletedStringsOperation = operation_RemoveDeletedStrings;
inline constexpr OperationNumber kDeleteUnreferencedNamesOperation = operation_DeleteUnreferencedNames;
inline constexpr OperationNumber kDeletedNamesSizeOperation = operation_DeletedNamesSize;
inline constexpr OperationNumber kSetDeletedNamesSizeOperation = operation_SetDeletedNamesSize;

// What the text heap asks of texts (HasCharacters, TextLength,
// CopyTextRangeToBuffer with its TextRange, NewTextFromCharacters) is in
// TextServices.h.

class TextHeap_Fields {
 public:
  static constexpr RecordField<uint32_t> deletedNamesSizeOffset{_TextHeap_deletedNamesSize_fixedOffset_};
  static constexpr uint32_t size = _TextHeap_fixedOffset_ + _TextHeap_leafSize_;
};
static_assert(RecordFieldsFit(TextHeap_Fields::size, TextHeap_Fields::deletedNamesSizeOffset));
static_assert(TextHeap_Fields::deletedNamesSizeOffset == 0 && TextHeap_Fields::size == 4);

class TextHeader {
 public:
  static constexpr uint32_t size = 2;
  static constexpr uint32_t MaximumLength = 0x3FFF;
  static constexpr uint8_t kDeletedBit = 0x80;
  static constexpr uint8_t kReservedBit = 0x40;
  // Texts longer than this are logged as unusual in the simulator build.
  static constexpr uint32_t kUsualLength = 1024;
  // Texts of up to this many bytes of characters are copied without allocation.
  static constexpr uint32_t kStackBufferBytes = 256;

  static constexpr uint32_t Length(uint8_t first, uint8_t second) { return (uint32_t(first & 0x3F) << 8) | second; }
  static constexpr uint32_t EntrySize(uint32_t length) { return size + 2 * length; }
};

void TextHeap_Clear(RAMReference self);
uint32_t TextHeap_AddTextString(RAMReference self, RAMReference text);
RAMReference TextHeap_TextStringAtOffset(RAMReference self, uint32_t offset);
void TextHeap_RemoveAtOffset(RAMReference self, uint32_t offset);
void TextHeap_RemoveDeletedStrings(RAMReference self, RAMReference table);
void TextHeap_DeleteUnreferencedNames(RAMReference self, RAMReference table);
uint32_t TextHeap_DeletedNamesSize(RAMReference self);
void TextHeap_SetDeletedNamesSize(RAMReference self, uint32_t size);

void InstallTextHeapRoutines();
