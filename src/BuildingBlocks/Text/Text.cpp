/*
 * Stores, edits and reads the characters and styles of text objects, and registers the routines
 * that make them callable as operations and intrinsics. A text is held either in a short form, a
 * fixed-size block without styles, or in a stream form, a sequence of character runs and style
 * changes that refer by index to a list of style slots. Edits stay in the short form while the
 * result fits and needs no style of its own; otherwise the text is converted and the edit is done
 * on the stream. Stream edits find their place by walking chunks, build the new bytes in a
 * TextContent and write it back, and a clean-up pass then merges runs and releases styles that are
 * no longer used. The tables near the end tie operation and intrinsic numbers to these functions
 * by position, so installation and lookup have to count through them in the same way.
 */
#include "BuildingBlocks/Text/Text.h"

#include <algorithm>

#include "BuildingBlocks/Text/Character.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextComparison.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "BuildingBlocks/Text/SystemCaseConverter.h"
#include "BuildingBlocks/Text/TextCodeWords.h"
#include "BuildingBlocks/Text/TextStorage.h"
#include "BuildingBlocks/Text/Transcoding/SystemTranscoder.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "BuildingBlocks/Text/TextCodeWords.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// Passed as a style argument, this object means "the style already in force at that place". It is
// recognized by identity, not by content.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMarkSameAsContextConstant;

namespace {

constexpr uint8_t kFormat2ID = 0xFF;
// A run longer than this reaches the callback in several calls.
constexpr uint32_t kRunBufferLength = 256;

// The nil test comes first so that a nil style, which stands for the default style, can't match
// the constant while that is nil itself.
bool IsMarkSame(RAMReference style) { return !style.IsNil() && style == iMarkSameAsContextConstant; }

// ---- The short form --------------------------------------------------------------------------

bool IsFormat2WithLength(RAMReference text, uint32_t& length) {
  // The size is compared before the first byte is loaded, so a text with an empty extra is never
  // read. A text with a style list is not short, whatever its size and first byte.
  if (text.IsNil() || Object_ExtraSize(text) != kFormat2ExtraSize || !Object_PeekExtraList(text).IsNil()) return false;
  Address extra = Object_PeekExtra(text);
  if (Board::Load8(extra) != kFormat2ID) return false;
  // The stored count is capped so that a reader can't run past the fixed room of the short form.
  length = std::min<uint32_t>(Board::Load8(extra + 1), kMaxCharactersFormat2);
  return true;
}

// Characters start at byte 2 and take two bytes each, so character 3 is loaded from offset 2 + 2 *
// 3 = 8.
std::u16string Format2Characters(RAMReference text, uint32_t length) {
  Address extra = Object_PeekExtra(text);
  std::u16string characters(length, u'\0');
  for (uint32_t i = 0; i < length; ++i) characters[i] = char16_t(Board::Load16(extra + 2 + 2 * i));
  return characters;
}

// The caller makes sure that the characters fit in kMaxCharactersFormat2; nothing is checked here.
// The full fixed size is written even for an empty text, because IsFormat2WithLength recognizes
// the form by that exact size. Characters go high byte first, so u'A' becomes 00 41.
void WriteFormat2(RAMReference text, const std::u16string& characters) {
  TextContent content;
  content.stream.assign(kFormat2ExtraSize, 0);
  content.stream[0] = kFormat2ID;
  content.stream[1] = uint8_t(characters.size());
  for (uint32_t i = 0; i < characters.size(); ++i) {
    content.stream[2 + 2 * i] = uint8_t(characters[i] >> 8);
    content.stream[3 + 2 * i] = uint8_t(characters[i]);
  }
  content.Write(text);
}

// Cuts a range to the text without ever adding start and length, which could overflow. For a
// length of 10, {4, 20} becomes {4, 6} and {12, 3} becomes {10, 0}.
TextRange Pin(TextRange range, uint32_t length) {
  if (range.start >= length) return {length, 0};
  return {range.start, std::min(range.length, length - range.start)};
}

// A null range means the whole text. The length is left at its maximum, so the user of the range
// has to pin it or cope with the end of the text.
TextRange OrWhole(const TextRange* range) { return range != nullptr ? *range : TextRange{0, 0xFFFFFFFF}; }

// The stream of the characters: what a short text becomes in the stream form.
void ConvertToFormat1(RAMReference text, uint32_t length) {
  // The characters are copied out first, since Write replaces the very bytes they are read from.
  std::u16string characters = Format2Characters(text, length);
  TextContent content;
  AppendCharacters(content.stream, characters.data(), uint32_t(characters.size()));
  content.Write(text);
}

// ---- Styles ----------------------------------------------------------------------------------

RAMReference SlotReference(Address slot) {
  // A slot holds zero when empty, a reference usable as it stands, or a ROM reference. The last is
  // resolved with the help of the slot's own address, which is why callers pass the address and
  // not the word.
  uint32_t word = Board::Load32(slot);
  if (word == 0) return nilObject;
  if (IsUsableReference(word)) return RAMReference(word);
  return MakeROMReferenceUsable(slot, ROMReference(word));
}

// The style of a list slot (1-based); nil for an empty slot, an object that
// is no TextStyle, or an index beyond the list.
RAMReference StyleFromIndex(RAMReference text, uint32_t index) {
  if (index == 0 || index > TextStyleCount(text)) return nilObject;
  RAMReference style = SlotReference(Object_PeekExtra(text) + 4 * (index - 1));
  if (style.IsNil() || !Object_Implements(style, kTextStyleClass)) return nilObject;
  return style;
}

// ---- The stream form -------------------------------------------------------------------------

// Gives back the text's share of a style. A style reached through an
// indexical (a system style) was never shared (CopySharedNear answers the
// indexical itself), so there is nothing to give back.
void ReleaseStyle(RAMReference object) {
  if (!object.IsNil() && !Object_IsIndexical(object)) Intrinsic(kDestroyIntrinsic, object.Value());
}

// The slot for a style: its own slot, an empty one, or a new one; the text
// keeps a shared copy near it.
struct StyleSlot {
  // The 1-based slot number as style changes in the stream use it; 0 is the default style, which
  // has no slot.
  uint32_t index = 0;
  RAMReference stored;  // the copy stored by this change (nil: none)
};
// The result carries a share of its own. Whoever calls this has to store it in a slot or give it
// back with ReleaseStyle.
RAMReference CopySharedNear(RAMReference object, RAMReference near) {
  return RAMReference(uint32_t(Intrinsic(kCopySharedNearIntrinsic, object.Value(), Arguments(near.Value()))));
}

// Changes only the content, not the text, so the caller still has to write it. The comparison
// reads the slots in the text itself, so the content must have been read from this text with its
// slots not yet altered.
StyleSlot ChooseStyleSlot(RAMReference text, TextContent& content, RAMReference style) {
  RAMReference copy = CopySharedNear(style, text);
  // Taken after the copy is made, so that nothing done to memory by that call can leave the
  // address stale.
  Address extra = Object_PeekExtra(text);
  for (uint32_t i = 0; i < content.slots.size(); ++i) {
    if (content.slots[i] != 0 && SlotReference(extra + 4 * i) == copy) {
      ReleaseStyle(copy);  // the text has its share already
      // The stored copy is nil here, so a caller undoing a failed write doesn't release the share
      // that the text held before.
      return {i + 1, nilObject};
    }
  }
  // Empty slots are tried only once no slot holds the style, which keeps a style from taking two
  // slots. Filling a gap leaves the numbers of the other slots as they are, and the stream depends
  // on them.
  for (uint32_t i = 0; i < content.slots.size(); ++i) {
    if (content.slots[i] == 0) {
      content.slots[i] = copy.Value();
      return {i + 1, copy};
    }
  }
  content.slots.push_back(copy.Value());
  return {uint32_t(content.slots.size()), copy};
}

// Replaces the range in a stream-form text; with styleOnly no characters
// are given and only style changes are written.
void ReplaceTextDataFormat1(RAMReference text, TextRange range, const char16_t* characters, uint32_t count,
                            RAMReference style, bool styleOnly) {
  // The insertion point.
  TextChunk chunk;
  // With styleOnly set, the caller passes an empty range and a count of zero. A start beyond the
  // last character is allowed and means the end of the text.
  bool found = ChunkContainingPoint(text, range.start, kAllChunks, chunk);
  uint32_t offset = 0;
  if (found) {
    offset = range.start - chunk.characterRange.start;
    // At the very start there is no character before the insertion to take the style from.
    // Stepping over the leading style changes gives the new characters the style of the first
    // character instead of the default.
    if (IsMarkSame(style) && range.start == 0) {
      while (chunk.chunkType == kStyleChunk && NextChunk(text, kAllChunks, chunk)) {
      }
    }
  } else {
    // No chunk holds the point, so the new bytes go after the last byte of the stream.
    chunk.byteStart = chunk.totalBytes;
  }
  // Chunk positions count from the start of the extra, with the slot list included. They are
  // lowered by listBytes wherever content.stream is indexed.
  uint32_t insertByte = chunk.byteStart;
  uint16_t styleAtPoint = chunk.startStyle;
  // A 16-bit run states its length in its header, so it can't simply be cut: its head is written
  // again under a new header, and so is its tail.
  bool split = chunk.chunkType == k16BitTextChunk && offset > 0;
  uint32_t head = split ? offset : 0;
  uint32_t headBytes = chunk.byteStart + chunk.textOffset;

  // The end of the deleted part.
  TextChunk current = chunk;
  // Counts the characters from the insertion point to the end of the current chunk, in 64 bits so
  // that the sum can't wrap. For a 16-bit run of 10 characters starting at 20 and the range {23,
  // 4}, the offset is 3 and covered is 7, so no further chunk is needed. The tail is then 7 - 4 =
  // 3 characters, and deleteEnd lies 6 bytes before the end of the run.
  uint64_t covered = chunk.HasCharacters() ? chunk.characterRange.length - offset : 0;
  bool streamEnded = false;
  while (covered < range.length) {
    // A range that reaches past the text, such as the whole range with its maximal length, ends
    // here; everything from the insertion point on is then deleted.
    if (!NextChunk(text, kAllChunks, current)) {
      streamEnded = true;
      break;
    }
    covered += current.characterRange.length;
  }
  uint32_t tail = 0;
  uint32_t deleteEnd = current.totalBytes;
  uint16_t styleAfter = current.startStyle;
  if (!streamEnded) {
    tail = uint32_t(covered - range.length);
    deleteEnd = current.ByteEnd() - (current.chunkType == k16BitTextChunk ? 2 * tail : tail);
    // When the cut falls on a chunk boundary, the style changes right behind it are taken out as
    // well. The style they lead to is kept in styleAfter, so one change written later can stand
    // for all of them.
    if (tail == 0) {
      TextChunk next = current;
      while (NextChunk(text, kAllChunks, next) && next.chunkType == kStyleChunk) deleteEnd = next.ByteEnd();
      styleAfter = next.startStyle;
    }
  }
  // Covered less tail is the number of characters removed, also when the stream ended early and
  // tail stayed zero.
  bool deleted = covered != tail;

  // The new characters' style.
  TextContent content = TextContent::Read(text);
  bool wasEmpty = !Text_HasCharacters(text);
  bool hadList = content.hasList;
  // Measured before ChooseStyleSlot can add a slot, since the chunk positions found above belong
  // to the old list.
  uint32_t listBytes = 4 * uint32_t(content.slots.size());
  StyleSlot slot;
  if (IsMarkSame(style)) {
    // Using the index already in force means that no style change is written in front of the
    // characters and the slots stay untouched.
    slot.index = styleAtPoint;
  } else if (!style.IsNil()) {
    slot = ChooseStyleSlot(text, content, style);
    // With its first list, a text also gets the note on whether the default style is in use. An
    // empty text has no characters in that style; one with characters had them all in it until
    // now.
    if (!hadList) {
      content.hasList = true;
      content.classBits = wasEmpty ? kDefaultStyleUnused : 0;
    }
  }
  // Nothing has to be restored when nothing follows. In a style-only call with the context
  // constant, the change is written even if it repeats the style in force: it fixes the style at
  // the end of a range before Text_MarkTextRange changes the style at its start. The style-only
  // call with the new style writes no change back, because that one is already there.
  bool restoreStyle = deleteEnd < current.totalBytes &&
                      (styleOnly ? IsMarkSame(style) : styleAfter != slot.index);

  // The new stream: what comes before, the split run's head, the change to
  // the new style, the characters, the change back, the tail's header and
  // what follows.
  const std::vector<uint8_t>& old = content.stream;
  std::vector<uint8_t> stream(old.begin(), old.begin() + (insertByte - listBytes));
  std::u16string first;  // the head and the characters that merge into it
  if (split) {
    for (uint32_t i = 0; i < head; ++i) {
      uint32_t at = headBytes + 2 * i - listBytes;
      first.push_back(char16_t(old[at] << 8 | old[at + 1]));
    }
  }
  // With no style change in between, leading new characters that need 16 bits join the head under
  // one header. Inserting two characters of 0x80 or above followed by 'a' merges the two and
  // leaves the 'a' to be appended on its own.
  uint32_t merged = 0;
  if (split && IsMarkSame(style)) {
    while (merged < count && characters[merged] >= 0x80) first.push_back(characters[merged++]);
  }
  AppendCharacters(stream, first.data(), uint32_t(first.size()));
  if (slot.index != styleAtPoint) AppendStyleChange(stream, slot.index);
  if (count > merged) AppendCharacters(stream, characters + merged, count - merged);
  if (restoreStyle) AppendStyleChange(stream, styleAfter);
  // The bytes copied next begin in the middle of the old run, so the remaining characters need a
  // header that gives their number.
  if (tail > 0 && current.chunkType == k16BitTextChunk) Append16BitHeader(stream, tail);
  stream.insert(stream.end(), old.begin() + (deleteEnd - listBytes), old.end());
  content.stream = std::move(stream);
  try {
    content.Write(text);
  } catch (...) {
    // The text did not take the new slot, so the share obtained for it is given back. When no new
    // copy was stored, this is nil and nothing happens.
    ReleaseStyle(slot.stored);
    throw;
  }
  // A deletion may have taken the last characters of some style, so the use of the slots is worked
  // out again. A plain insertion can't make a style unused; all it may have to correct is the note
  // that the default style is unused.
  if (deleted) {
    CleanUpText(text, false);
  } else if (count > 0 && slot.index == 0 && content.hasList && (content.classBits & kDefaultStyleUnused) != 0) {
    content.classBits &= ~kDefaultStyleUnused;
    content.Write(text);
  }
}

// ---- Runs ------------------------------------------------------------------------------------

struct RunBuffer {
  char16_t characters[kRunBufferLength];
  uint32_t count = 0;
  // Shared by all characters in the buffer; a character in another style makes the buffer go out
  // first.
  RAMReference style;
};

// Joins neighbouring chunks of the same style, 7-bit and 16-bit alike, before calling the
// function. 600 characters in one style arrive as 256, 256 and 88. The buffer is reused, so the
// function must be done with the characters when it returns, and a result other than zero stops
// the walk and is handed to the caller.
uint32_t EachFormat1Run(RAMReference text, TextRange range, RAMReference defaultStyle, TextRunFunction function,
                        void* parameter) {
  TextChunk chunk;
  if (!ChunkContainingCharacter(text, range.start, chunk)) return 0;
  uint32_t skip = range.start > chunk.characterRange.start ? range.start - chunk.characterRange.start : 0;
  // This address and the chunk are kept across the calls of the function, which therefore must not
  // change the text.
  Address extra = Object_PeekExtra(text);
  RunBuffer buffer;
  uint64_t left = range.length;
  // The next chunk is looked for only while characters are wanted, so that
  // the cache keeps the chunk of the last character delivered.
  for (bool more = true; more; more = left > 0 && NextChunk(text, kCharacterChunks, chunk)) {
    RAMReference style = StyleFromIndex(text, chunk.startStyle);
    if (style.IsNil()) style = defaultStyle;
    // Only the first chunk is entered in the middle; the later ones are read from their first
    // character.
    uint32_t first = skip;
    skip = 0;
    for (uint32_t i = first; i < chunk.characterRange.length && left > 0; ++i, --left) {
      if (buffer.count > 0 && (buffer.style != style || buffer.count == kRunBufferLength)) {
        if (uint32_t result = function(buffer.characters, buffer.count, buffer.style, parameter)) return result;
        buffer.count = 0;
      }
      buffer.style = style;
      Address at = extra + chunk.byteStart + chunk.textOffset;
      buffer.characters[buffer.count++] =
          chunk.chunkType == k7BitTextChunk ? char16_t(Board::Load8(at + i)) : char16_t(Board::Load16(at + 2 * i));
    }
  }
  // The loop sends out the buffer only when another character needs the room, so the last run is
  // always still waiting here.
  return buffer.count > 0 ? function(buffer.characters, buffer.count, buffer.style, parameter) : 0;
}

// ---- Clean-up --------------------------------------------------------------------------------

struct ParsedChunk {
  TextChunk chunk;
  // The chunk is not written on its own. For a 16-bit run that was merged this doesn't lose
  // characters: they are copied along with the run it joined.
  bool removed = false;
  uint32_t mergedLength = 0;  // a 16-bit run's characters once merged
};

}  // namespace

bool IsFormat2(RAMReference text) {
  uint32_t length;
  return IsFormat2WithLength(text, length);
}

uint32_t Text_TextLength(RAMReference text) {
  if (text.IsNil()) return 0;
  uint32_t length;
  if (IsFormat2WithLength(text, length)) return length;
  TextChunk chunk;
  // The point lies past the last character, so the walk goes to the end of the stream, where the
  // start of the chunk is the number of characters passed.
  ChunkContainingPoint(text, 0xFFFFFFFF, 0, chunk);
  return chunk.characterRange.start;
}

bool Text_HasCharacters(RAMReference text) {
  if (text.IsNil()) return false;
  uint32_t length;
  if (IsFormat2WithLength(text, length)) return length > 0;
  // A chunk's first byte tells a run of 7-bit characters, which is never
  // empty, without walking the run; only the other chunks are classified.
  TextChunk chunk;
  BeforeFirstChunk(text, chunk);
  const Address extra = Object_PeekExtra(text);
  while (chunk.byteStart < chunk.totalBytes) {
    if (Board::Load8(extra + chunk.byteStart) < 0x80) return true;
    ClassifyChunk(extra, chunk);
    if (chunk.HasCharacters()) return true;
    chunk.byteStart += chunk.byteLength;
    chunk.startStyle = chunk.endStyle;
  }
  return false;
}

void Text_ReplaceTextData(RAMReference text, const TextRange* range, const char16_t* characters, uint32_t count,
                          RAMReference style) {
  if (text.IsNil()) return;
  TextRange whole = OrWhole(range);
  uint32_t length;
  if (IsFormat2WithLength(text, length)) {
    // The short form can't record a style. A nil style and the context constant both mean the
    // default style here, so these two can stay.
    if (style.IsNil() || IsMarkSame(style)) {
      TextRange pinned = Pin(whole, length);
      // Compares the count with the room left after the deletion. If 2 of 5 characters are
      // replaced, 3 remain, and up to the limit less 3 may come in. Pinning keeps both
      // subtractions from going below zero.
      if (kMaxCharactersFormat2 - (length - pinned.length) >= count) {
        std::u16string now = Format2Characters(text, length);
        now.replace(pinned.start, pinned.length, characters, count);
        WriteFormat2(text, now);
        return;
      }
    }
    // Conversion keeps the character positions, so the caller's range still holds for the stream
    // form.
    ConvertToFormat1(text, length);
  }
  ReplaceTextDataFormat1(text, whole, characters, count, style, false);
}

void Text_MarkTextRange(RAMReference text, const TextRange* range, RAMReference style) {
  if (text.IsNil()) return;
  uint32_t length;
  if (IsFormat2WithLength(text, length)) {
    // A short text is in the default style throughout, so neither of these changes it.
    if (style.IsNil() || IsMarkSame(style)) return;
    ConvertToFormat1(text, length);
  }
  TextRange whole = OrWhole(range);
  // An empty range has nothing to mark (the change to the new style would
  // otherwise take the place of the one that ends it).
  if (Pin(whole, Text_TextLength(text)).length == 0) return;
  // The end stops at 0xFFFFFFFF instead of wrapping round to a small position.
  uint32_t end = whole.start + std::min(whole.length, 0xFFFFFFFF - whole.start);
  // The end comes first, while the old style is still in force there; done the other way round,
  // the new style would be taken for the context and run on past the range. For the range {2, 3},
  // the old style is written at 5 and then the new one at 2. Style changes take up no character
  // positions, so both positions stay valid.
  ReplaceTextDataFormat1(text, {end, 0}, nullptr, 0, iMarkSameAsContextConstant, true);
  ReplaceTextDataFormat1(text, {whole.start, 0}, nullptr, 0, style, true);
  // The changes inside the range go: the range is in the new style now.
  TextChunk chunk;
  if (!ChunkContainingPoint(text, whole.start, kAllChunks, chunk)) return;
  // Read after both changes were written, so that the slots and bytes agree with the chunks being
  // walked.
  TextContent content = TextContent::Read(text);
  uint32_t listBytes = 4 * uint32_t(content.slots.size());
  std::vector<std::pair<uint32_t, uint32_t>> removals;
  bool passedStart = false;
  do {
    // In a do loop, continue goes to the condition, so this still moves on to the next chunk.
    if (chunk.chunkType != kStyleChunk) continue;
    // The change at the end of the range restores the old style and has to stay.
    if (chunk.characterRange.start >= end) break;
    // The first change at the start is the new style's own.
    if (!passedStart && chunk.characterRange.start == whole.start && chunk.endStyle != chunk.startStyle) {
      passedStart = true;
      continue;
    }
    removals.emplace_back(chunk.byteStart - listBytes, chunk.byteLength);
  } while (NextChunk(text, kAllChunks, chunk));
  // Taken from the back, so that each erasure leaves the positions of the earlier removals
  // correct.
  for (auto it = removals.rbegin(); it != removals.rend(); ++it)
    content.stream.erase(content.stream.begin() + it->first, content.stream.begin() + it->first + it->second);
  if (!removals.empty()) content.Write(text);
  // Marking may have covered the last characters of a style, whose slot can then be given up.
  CleanUpText(text, false);
}

// Returns the first result other than zero from the function, or zero when the range was delivered
// in full or held no characters.
uint32_t Text_EachTextRunInRange(RAMReference text, const TextRange* range, RAMReference defaultStyle,
                                 TextRunFunction function, void* parameter) {
  if (text.IsNil() || function == nullptr) return 0;
  TextRange whole = OrWhole(range);
  if (whole.length == 0) return 0;
  uint32_t length;
  if (IsFormat2WithLength(text, length)) {
    if (length == 0 || whole.start >= length) return 0;
    std::u16string characters = Format2Characters(text, length);
    uint32_t n = std::min(whole.length, length - whole.start);
    // A short text goes out in a single call, since it has one style and its characters are
    // already contiguous.
    return function(characters.data() + whole.start, n, defaultStyle, parameter);
  }
  return EachFormat1Run(text, whole, defaultStyle, function, parameter);
}

// Answers the style of the first character of the range. In the stream form the extent runs on to
// the next different style, whatever the length of the range: with one style from 0, another from
// 6 and the range {2, 1}, it is {2, 4}. A nil result means the default style.
RAMReference Text_TextRangeMark(RAMReference text, const TextRange* range, TextRange* extent) {
  if (text.IsNil()) return nilObject;
  uint32_t length;
  if (IsFormat2WithLength(text, length)) {
    if (extent != nullptr) *extent = Pin(OrWhole(range), length);
    return nilObject;
  }
  TextRange whole = OrWhole(range);
  TextChunk chunk;
  uint16_t index = 0;
  uint32_t textLength = Text_TextLength(text);
  if (ChunkContainingCharacter(text, whole.start, chunk)) {
    index = chunk.startStyle;
  } else {
    // There is no character at the start of the range, so the style in force at the end of the
    // stream is used.
    BeforeFirstChunk(text, chunk);
    while (NextChunk(text, kAllChunks, chunk)) {
    }
    index = chunk.startStyle;
  }
  if (extent != nullptr) {
    uint32_t start = std::min(whole.start, textLength);
    uint32_t stop = textLength;
    TextChunk walk;
    BeforeFirstChunk(text, walk);
    while (NextChunk(text, kStyleChunks, walk)) {
      // Changes up to the start are already reflected in the index, and a change to the same style
      // ends nothing.
      if (walk.characterRange.start <= start || walk.endStyle == index) continue;
      stop = walk.characterRange.start;
      break;
    }
    *extent = {start, stop - start};
  }
  return StyleFromIndex(text, index);
}

uint32_t Text_EachStyle(RAMReference text, RAMReference defaultStyle, EachStyleFunction function, void* parameter) {
  if (text.IsNil() || function == nullptr) return 0;
  // Without a style list, characters can only be in the default style.
  bool defaultUsed = true;
  // Only the list's format word tells: the stream itself is not read.
  if (!IsFormat2(text) && !Object_PeekExtraList(text).IsNil()) {
    // The format word of the list lies in the four bytes just before the extra.
    const ObjectExtraListFormat format = ObjectExtraListFormat::Unpack(Board::Load32(Object_PeekExtra(text) - 4));
    defaultUsed = (format.classSpecificBits & kDefaultStyleUnused) == 0;
  }
  // An empty text uses no style, so the default style is reported only when there are characters.
  if (Text_HasCharacters(text) && defaultUsed) {
    if (uint32_t result = function(defaultStyle, parameter)) return result;
  }
  if (IsFormat2(text)) return 0;
  for (uint32_t index = 1; index <= TextStyleCount(text); ++index) {
    RAMReference style = StyleFromIndex(text, index);
    if (style.IsNil()) continue;
    if (uint32_t result = function(style, parameter)) return result;
  }
  return 0;
}

// First decides in one pass over the chunks what is kept, then writes the stream again, and last
// settles the slots. With force set, a text without a style list is processed too and the pass
// always runs to the end.
void CleanUpText(RAMReference text, bool force) {
  if (text.IsNil() || IsFormat2(text)) return;
  TextContent content = TextContent::Read(text);
  if (!content.hasList && !force) return;
  uint32_t numStyles = uint32_t(content.slots.size());
  uint32_t listBytes = 4 * numStyles;
  // Entry 0 is the default style and the others are the slots. With two slots there are three
  // styles to find; once all have been seen no slot can be freed, so an unforced pass stops there.
  std::vector<bool> used(numStyles + 1, false);
  uint32_t unseen = numStyles + 1;

  std::vector<ParsedChunk> chunks;
  TextChunk walk;
  BeforeFirstChunk(text, walk);
  while (NextChunk(text, kAllChunks, walk)) chunks.push_back({walk});

  ParsedChunk* previous = nullptr;
  uint32_t currentStyle = 0, lastCharacterStyle = 0;
  bool sawCharacters = false, endedEarly = false;
  for (ParsedChunk& c : chunks) {
    // The sum stays below 64 because a one-byte header has six bits for the count: runs of 40 and
    // 23 characters merge, 40 and 24 do not. A merged run does not become the previous one, so a
    // third run may still join the first.
    if (c.chunk.chunkType == k16BitTextChunk && previous != nullptr && previous->chunk.chunkType == k16BitTextChunk &&
        previous->mergedLength + c.chunk.characterRange.length < 64) {
      previous->mergedLength += c.chunk.characterRange.length;
      c.removed = true;
      continue;
    }
    if (c.chunk.HasCharacters()) {
      c.mergedLength = c.chunk.characterRange.length;
      // Only the first run after a style change needs to mark its style; the runs that follow are
      // in the same one.
      if (!sawCharacters && currentStyle <= numStyles && !used[currentStyle]) {
        used[currentStyle] = true;
        if (!force && --unseen == 0) {
          endedEarly = true;
          break;
        }
      }
      sawCharacters = true;
      lastCharacterStyle = currentStyle;
    } else {
      // No characters came between this change and the one before, so the earlier one had no
      // effect.
      if (!sawCharacters && previous != nullptr) previous->removed = true;
      // A change back to the style of the last characters is not needed. With characters in style
      // 1, then changes to 2 and to 1, the first goes because nothing follows it and the second
      // because style 1 is still in force. The starting value 0 also drops a change to the default
      // at the very beginning.
      if (c.chunk.endStyle == lastCharacterStyle) c.removed = true;
      currentStyle = c.chunk.endStyle;
      sawCharacters = false;
    }
    previous = &c;
  }
  // Chunks after an early end stay as they are.
  for (ParsedChunk& c : chunks)
    if (!c.removed && c.mergedLength == 0 && c.chunk.HasCharacters()) c.mergedLength = c.chunk.characterRange.length;
  // A style change at the end has no characters to apply to. After an early end the last chunk was
  // not examined, so it is left alone.
  if (!endedEarly && !sawCharacters && !chunks.empty()) chunks.back().removed = true;

  // The stream again, without what went and with the merged runs' headers.
  std::vector<uint8_t> stream;
  const std::vector<uint8_t>& old = content.stream;
  // Counted from the start of the extra like the chunk positions, so that it can stand in for the
  // start of a next chunk.
  uint32_t end = uint32_t(old.size()) + listBytes;
  for (uint32_t i = 0; i < chunks.size(); ++i) {
    const ParsedChunk& c = chunks[i];
    uint32_t next = i + 1 < chunks.size() ? chunks[i + 1].chunk.byteStart : end;
    if (c.removed) continue;
    if (c.chunk.chunkType == k16BitTextChunk) {
      Append16BitHeader(stream, c.mergedLength);
      // The run's characters and those of the runs merged into it.
      for (uint32_t j = i; j < chunks.size() && (j == i || chunks[j].removed); ++j) {
        const TextChunk& part = chunks[j].chunk;
        // A removed style change also ends the group, since merging joins only 16-bit runs that
        // directly follow one another.
        if (j > i && part.chunkType != k16BitTextChunk) break;
        uint32_t from = part.byteStart + part.textOffset - listBytes;
        stream.insert(stream.end(), old.begin() + from, old.begin() + from + 2 * part.characterRange.length);
      }
      continue;
    }
    stream.insert(stream.end(), old.begin() + (c.chunk.byteStart - listBytes), old.begin() + (next - listBytes));
  }
  // Unused slots are emptied and their styles released; slots past the
  // highest used one go.
  uint32_t highest = 0;
  bool emptied = false;
  for (uint32_t index = 1; index <= numStyles; ++index) {
    if (used[index] || endedEarly) {
      highest = index;
      continue;
    }
    if (content.slots[index - 1] != 0) {
      // The text still has its old slots at this point, so the reference is read from there; Write
      // replaces them only at the end.
      ReleaseStyle(SlotReference(Object_PeekExtra(text) + 4 * (index - 1)));
      content.slots[index - 1] = 0;
      emptied = true;
    }
  }
  // Empty slots below the highest used one remain, because removing them would shift the numbers
  // in the stream. If only slot 2 of 3 is used, slot 1 becomes empty, slot 3 goes, and changes to
  // style 2 still hold.
  content.slots.resize(highest);
  content.hasList = highest > 0;
  // Without slots there is no list to carry the note, so it is set only when some remain.
  if (highest > 0) content.classBits = used[0] || endedEarly ? (content.classBits & ~kDefaultStyleUnused) : kDefaultStyleUnused;
  // A slot whose style was released must be written back empty, even when
  // nothing else changed.
  if (!emptied && stream == old && highest == numStyles && content.classBits == TextContent::Read(text).classBits)
    return;
  content.stream = std::move(stream);
  content.Write(text);
}

void Text_Stabilize(RAMReference text) { CleanUpText(text, true); }

// Hands out the stream form even for a short text, which itself stays short. The buffer must have
// room for the byte count that Text_FormDataInfo reports; a null buffer or a nil list leaves out
// that part.
void Text_FormData(RAMReference text, RAMReference styleList, uint8_t* buffer) {
  if (text.IsNil()) return;
  uint32_t length;
  if (IsFormat2WithLength(text, length)) {
    std::vector<uint8_t> stream;
    std::u16string characters = Format2Characters(text, length);
    AppendCharacters(stream, characters.data(), length);
    if (buffer != nullptr) std::copy(stream.begin(), stream.end(), buffer);
    return;
  }
  TextContent content = TextContent::Read(text);
  Address extra = Object_PeekExtra(text);
  // The slots are added in order, with empty ones as nil, so that a position in the list equals
  // the style number used in the bytes.
  if (!styleList.IsNil()) {
    for (uint32_t i = 0; i < content.slots.size(); ++i)
      ObjectMethod(styleList.Value(), kAddLastOperation, Arguments(SlotReference(extra + 4 * i).Value()));
  }
  if (buffer != nullptr) std::copy(content.stream.begin(), content.stream.end(), buffer);
}

void Text_FormDataInfo(RAMReference text, uint32_t* numStyles, uint32_t* byteCount) {
  uint32_t styles = 0, bytes = 0;
  uint32_t length;
  if (IsFormat2WithLength(text, length)) {
    std::vector<uint8_t> stream;
    std::u16string characters = Format2Characters(text, length);
    AppendCharacters(stream, characters.data(), length);
    bytes = uint32_t(stream.size());
  } else if (!text.IsNil()) {
    // This changes the text: it is tidied before it is measured. Text_FormData does no tidying, so
    // calling this first is what makes its output match the counts.
    Text_Stabilize(text);
    TextContent content = TextContent::Read(text);
    styles = uint32_t(content.slots.size());
    bytes = uint32_t(content.stream.size());
  }
  if (numStyles != nullptr) *numStyles = styles;
  if (byteCount != nullptr) *byteCount = bytes;
}

void Text_SetFormData(RAMReference text, RAMReference styleList, const uint8_t* bytes, uint32_t count) {
  if (text.IsNil()) return;
  // The count is taken as 16 bits, and a nil list counts as having no styles.
  uint32_t n = styleList.IsNil() ? 0 : uint16_t(list_support::Send(styleList, kCountOperation));
  TextContent content;
  content.hasList = n > 0;
  for (uint32_t i = 1; i <= n; ++i) {
    RAMReference style = ObjectList_At(styleList, i);
    // A nil entry keeps its place as an empty slot; leaving it out would shift the style numbers
    // in the bytes that follow.
    content.slots.push_back(style.IsNil() ? 0 : CopySharedNear(style, text).Value());
  }
  // A chunk running past the end is cut there: a 16-bit run keeps its
  // whole characters, a cut style change goes.
  TextChunk chunk;
  chunk.totalBytes = count;
  auto byteAt = [bytes](uint32_t at) { return bytes[at]; };
  for (chunk.byteStart = 0; chunk.byteStart < count; chunk.byteStart += chunk.byteLength) {
    ClassifyChunkBytes(byteAt, chunk);
    // What the chunk's first bytes declare, against what the stream holds.
    uint8_t first = bytes[chunk.byteStart];
    uint32_t left = count - chunk.byteStart;
    uint64_t declared = chunk.byteLength;
    if (chunk.chunkType == k16BitTextChunk) {
      // The low six bits give the number of characters, so 5 means 1 + 2 * 5 = 11 bytes. If they
      // are zero, the next two bytes hold the number, high byte first: 00 40 means 3 + 2 * 64 =
      // 131 bytes.
      declared = (first & 0x3F) != 0 ? 1 + 2 * uint64_t(first & 0x3F)
                 : left >= 3       ? 3 + 2 * uint64_t(bytes[chunk.byteStart + 1] << 8 | bytes[chunk.byteStart + 2])
                                   : 3;
    } else if (chunk.chunkType == kStyleChunk) {
      declared = first >= 0xD0 ? 3 : 1;
    }
    bool cut = chunk.chunkType == kStyleChunk && chunk.byteLength < declared;
    bool shortRun = chunk.chunkType == k16BitTextChunk && chunk.byteLength != declared;
    // The old header promises more characters than are there, so a new one is written. A run
    // declaring 5 characters with 8 bytes left keeps 3 of them, and the odd last byte is dropped.
    if (shortRun) {
      Append16BitHeader(content.stream, chunk.characterRange.length);
      content.stream.insert(content.stream.end(), bytes + chunk.byteStart + chunk.textOffset,
                            bytes + chunk.byteStart + chunk.textOffset + 2 * chunk.characterRange.length);
    } else if (!cut) {
      content.stream.insert(content.stream.end(), bytes + chunk.byteStart, bytes + chunk.byteStart + chunk.byteLength);
    }
  }
  content.Write(text);
  // The given bytes may contain needless changes, and the list may hold styles that no character
  // uses.
  CleanUpText(text, false);
}

uint32_t Text_ExtraSizeActuallyUsed(RAMReference text) {
  uint32_t length;
  // Two bytes for the mark and the count, plus two for each character: 5 characters use 12 bytes,
  // however much room the fixed size leaves.
  if (IsFormat2WithLength(text, length)) return 2 + 2 * length;
  return Object_ExtraSize(text);
}

void Text_AppendStringToText(RAMReference text, const uint8_t* countedString) {
  if (countedString == nullptr || countedString[0] == 0) return;
  // The count is a single byte, so 255 characters are the most that can arrive.
  char16_t characters[255];
  ConvertFromOrvik8Bit(countedString + 1, characters, countedString[0]);
  // A start beyond any text places the characters at its end, where they take on the style in
  // force.
  TextRange end{0xFFFFFFFF, 0};
  Text_ReplaceTextData(text, &end, characters, countedString[0], iMarkSameAsContextConstant);
}

// A null destination just measures: the number of bytes is returned either way.
uint32_t WriteStyleChangeChunk(uint8_t* destination, uint32_t index) {
  std::vector<uint8_t> bytes;
  AppendStyleChange(bytes, index);
  if (destination != nullptr) std::copy(bytes.begin(), bytes.end(), destination);
  return uint32_t(bytes.size());
}

// ---- Creation --------------------------------------------------------------------------------

namespace {

// The system's pool of texts, made on first use.
EphemeralPool TextPool() {
  for (Address at = ephemeralPools; !at.IsNil(); at = EphemeralPool(at).NextPool())
    if (EphemeralPool(at).PooledClass() == kTextClass) return EphemeralPool(at);
  return NewEphemeralPool(kTextClass, 8, 8, kFormat2ExtraSize + 16);
}

}  // namespace

// Returns nil when the pool gives no object, so callers have to test the result.
RAMReference NewTextFromCharacters(const char16_t* characters, uint32_t count) {
  RAMReference text = NewEphemeral(TextPool());
  if (text.IsNil()) return text;
  if (count <= kMaxCharactersFormat2) {
    WriteFormat2(text, std::u16string(characters, count));
  } else {
    // Puts a valid, empty stream form in place first, since the replacement below reads the
    // present content of the text.
    TextContent().Write(text);
    Text_ReplaceTextData(text, nullptr, characters, count, nilObject);
  }
  return text;
}

RAMReference NewText() { return NewTextFromCharacters(nullptr, 0); }

void Text_Init(RAMReference text, const NewTextParameters* parameters) {
  // Without characters the text is left as the inherited Init made it.
  if (parameters == nullptr || parameters->length == 0) return;
  // Fitting the limit is not enough: the short form is written here only for a text that passes
  // Object_NearTransient. Otherwise the characters go in as an ordinary replacement of the whole
  // text.
  if (parameters->length <= kMaxCharactersFormat2 && Object_NearTransient(text)) {
    WriteFormat2(text, std::u16string(parameters->characters, parameters->length));
  } else {
    Text_ReplaceTextData(text, nullptr, parameters->characters, parameters->length, iMarkSameAsContextConstant);
  }
}

// Keeps to the same rule as Text_Init: a short copy that fails Object_NearTransient is turned into
// the stream form.
void Text_Copying(RAMReference copy) {
  uint32_t length = 0;
  if (IsFormat2WithLength(copy, length) && !Object_NearTransient(copy)) ConvertToFormat1(copy, length);
}

RAMReference NewTextIfNil(RAMReference text) { return text.IsNil() ? NewText() : text; }

// Bytes of 0x80 and above become question marks. A null literal gives an empty text, not nil.
RAMReference NewTextFromLiteral(const char* literal) {
  std::u16string characters;
  for (const char* c = literal; c != nullptr && *c != 0; ++c)
    characters.push_back(uint8_t(*c) >= 0x80 ? u'?' : char16_t(uint8_t(*c)));
  return NewTextFromCharacters(characters.data(), uint32_t(characters.size()));
}

// An empty or null string gives nil, unlike NewTextFromLiteral. NewTextIfNil turns such a result
// into an empty text.
RAMReference StringToText(const uint8_t* countedString) {
  if (countedString == nullptr || countedString[0] == 0) return nilObject;
  char16_t characters[255];
  ConvertFromOrvik8Bit(countedString + 1, characters, countedString[0]);
  return NewTextFromCharacters(characters, countedString[0]);
}

// Characters below 256 keep their value as one byte and the others become question marks. This
// doesn't undo the conversion made by StringToText, so the two need not round-trip above 7 bits.
std::string TextToString(RAMReference text) {
  std::string bytes;
  for (char16_t c : TextCharacters(text)) bytes.push_back(c < 256 ? char(c) : '?');
  return bytes;
}

// ---- Routines --------------------------------------------------------------------------------

namespace {

using native_routine_table::A;
using native_routine_table::Ref;
using native_routine_table::W;

using text_code_words::P;

struct Routine {
  uint32_t number;
  NativeRoutine routine;
};

// Each adapter unpacks the argument words and calls the matching function. The position of an
// entry is also its index for SystemRoutineCode::TextCode, both when the class entries are built
// and when the routines are installed.
const Routine kOperations[] = {
    {kCopyingOperationOfObject.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Text_Copying(Ref(s));
       return InheritedObjectMethod(kTextClass, s, kCopyingOperationOfObject, a);
     }},
    {kInitOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited Init runs before the characters are stored, so that it can't undo what
       // Text_Init writes.
       InheritedObjectMethod(kTextClass, s, kInitOperation, a);
       Text_Init(Ref(s), P<const NewTextParameters>(a.words[0]));
       return 0;
     }},
    {kExtraSizeActuallyUsedOperation.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Text_ExtraSizeActuallyUsed(Ref(s)); }},
    {kStabilizeOperation.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Text_Stabilize(Ref(s));
       return InheritedObjectMethod(kTextClass, s, kStabilizeOperation);
     }},
    {kEachStyleOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Text_EachStyle(Ref(s), Ref(a.words[0]), HostPointer<EachStyleFunction>(a.words[1]), P<void>(a.words[2]));
     }},
    {kHasCharactersOperation.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Text_HasCharacters(Ref(s)); }},
    {kTextLengthOperation.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Text_TextLength(Ref(s)); }},
    {kEachTextRunInRangeOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Text_EachTextRunInRange(Ref(s), P<const TextRange>(a.words[0]), Ref(a.words[1]),
                                      HostPointer<TextRunFunction>(a.words[2]), P<void>(a.words[3]));
     }},
    {kTextRangeMarkOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Text_TextRangeMark(Ref(s), P<const TextRange>(a.words[0]), P<TextRange>(a.words[1])).Value();
     }},
    {kFinalizeOperation.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Chunk positions remembered for this text must not be found again once the object is gone.
       InvalidateChunkCache(Ref(s));
       return InheritedObjectMethod(kTextClass, s, kFinalizeOperation);
     }},
    {kReplaceTextDataOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Text_ReplaceTextData(Ref(s), P<const TextRange>(a.words[0]), P<const char16_t>(a.words[1]), W(a.words[2]),
                            Ref(a.words[3]));
       return 0;
     }},
    {kMarkTextRangeOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Text_MarkTextRange(Ref(s), P<const TextRange>(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {kFormDataOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Text_FormData(Ref(s), Ref(a.words[0]), P<uint8_t>(a.words[1]));
       return 0;
     }},
    {kSetFormDataOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Text_SetFormData(Ref(s), Ref(a.words[0]), P<const uint8_t>(a.words[1]), W(a.words[2]));
       return 0;
     }},
    {kFormDataInfoOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Text_FormDataInfo(Ref(s), P<uint32_t>(a.words[0]), P<uint32_t>(a.words[1]));
       return 0;
     }},
    {kAppendStringToTextOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Text_AppendStringToText(Ref(s), P<const uint8_t>(a.words[0]));
       return 0;
     }},
};

// These have no place among the class operations; their code indexes continue where those of
// kOperations end.
const Routine kIntrinsics[] = {
    {kNewTextFromLiteralIntrinsic.Value(),
     [](ArgumentWord literal, A, uint32_t) -> ArgumentWord {
       return NewTextFromLiteral(reinterpret_cast<const char*>(literal)).Value();
     }},
    {kNewTextIntrinsic.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return NewText().Value(); }},
};

constexpr uint32_t kOperationCount = sizeof kOperations / sizeof kOperations[0];

// The names the system image binds Text's own methods by.
const OperationName kOperationNames[] = {
    {kCopyingOperationOfObject, "Copying"},
    {kInitOperation, "Init"},
    {kExtraSizeActuallyUsedOperation, "ExtraSizeActuallyUsed"},
    {kStabilizeOperation, "Stabilize"},
    {kEachStyleOperation, "EachStyle"},
    {kHasCharactersOperation, "HasCharacters"},
    {kTextLengthOperation, "TextLength"},
    {kEachTextRunInRangeOperation, "EachTextRunInRange"},
    {kTextRangeMarkOperation, "TextRangeMark"},
    {kFinalizeOperation, "Finalize"},
    {kReplaceTextDataOperation, "ReplaceTextData"},
    {kMarkTextRangeOperation, "MarkTextRange"},
    {kFormDataOperation, "FormData"},
    {kSetFormDataOperation, "SetFormData"},
    {kFormDataInfoOperation, "FormDataInfo"},
    {kAppendStringToTextOperation, "AppendStringToText"},
};

}  // namespace

// The table is built on the first call and then kept, so the returned span stays valid.
std::span<const SystemMethod> TextClassOperations() {
  static const std::vector<SystemMethod> entries = [] {
    std::vector<SystemMethod> made;
    for (uint32_t i = 0; i < kOperationCount; ++i)
      made.push_back({kOperations[i].number, kNativeMethodKind, SystemRoutineCode::TextCode(i)});
    // Text's own operations stand in place of HasText's of the same number.
    for (const SystemMethod& m : HasTextOperations())
      if (std::none_of(made.begin(), made.end(), [&](const SystemMethod& own) { return own.number == m.number; }))
        made.push_back(m);
    // The entries come from two sources, so they are put in order of operation number at the end.
    std::sort(made.begin(), made.end(), [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
    return made;
  }();
  return entries;
}

namespace {
// Declared ahead because InstallTextRoutines calls it, while the name table it uses is defined
// further down.
void RegisterTextIntrinsicNames();
}  // namespace

void InstallTextRoutines() {
  for (uint32_t i = 0; i < kOperationCount; ++i)
    NativeCodeTable::RegisterSystemRoutine(SystemRoutineCode::TextCode(i), kOperations[i].routine);
  // The intrinsics take the indexes after the operations. EachTextIntrinsic counts in the same
  // way, and the two must stay in step, or a number would lead to another routine.
  uint32_t slot = kOperationCount;
  for (const Routine& entry : kIntrinsics) NativeCodeTable::RegisterSystemRoutine(SystemRoutineCode::TextCode(slot++), entry.routine);
  std::vector<SystemMethod> own;
  for (uint32_t i = 0; i < kOperationCount; ++i)
    own.push_back({kOperations[i].number, kNativeMethodKind, SystemRoutineCode::TextCode(i)});
  // Only the operations defined here are named under this class; the ones taken over from HasText
  // are left to their own installation.
  RegisterMethodNames("Text", own, kOperationNames);
  InstallHasTextRoutines();
  InstallHasTextComparisonRoutines();
  // A text put back by an abort must not be read through a chunk of what
  // it was before.
  SetClusterChangesDroppedHook([](RAMReference) { InvalidateChunkCache(); });
  InstallCharacterRoutines();
  InstallCaseRoutines();
  InstallTranscoderRoutines();
  RegisterTextIntrinsicNames();
}

namespace {

// Every text intrinsic but the transcoders' (a lower layer enters those),
// with the code word its routine is registered under.
template <class Visit>
void EachTextIntrinsic(Visit&& visit) {
  uint32_t slot = kOperationCount;
  for (const Routine& entry : kIntrinsics) visit(entry.number, SystemRoutineCode::TextCode(slot++));
  for (const HasTextIntrinsic& entry : HasTextIntrinsics()) visit(entry.number, entry.code);
  for (const HasTextIntrinsic& entry : HasTextComparisonIntrinsics()) visit(entry.number, entry.code);
  for (const HasTextIntrinsic& entry : CharacterIntrinsics()) visit(entry.number, entry.code);
  for (const HasTextIntrinsic& entry : CaseIntrinsics()) visit(entry.number, entry.code);
}

// The system image declares the text intrinsics in the text classes'
// definitions and binds them by these names.
struct IntrinsicName {
  IntrinsicNumber number;
  const char* name;
};
constexpr IntrinsicName kIntrinsicNames[] = {
    {kNewTextFromLiteralIntrinsic, "Text_NewTextFromLiteral"},
    {kNewTextIntrinsic, "Text_NewText"},
    {kContainsTextIntrinsic, "HasText_ContainsText"},
    {kCharacterIsDecimalDigitIntrinsic, "HasText_CharacterIsDecimalDigit"},
    {kCharacterIsWhitespaceIntrinsic, "HasText_CharacterIsWhitespace"},
    {kIsTextIdenticalIntrinsic, "HasText_IsTextIdentical"},
    {kNewTextFromCharactersIntrinsic, "HasText_NewTextFromCharacters"},
    {kCopyTextRangeToBufferIntrinsic, "HasText_CopyTextRangeToBuffer"},
    {kFindIdenticalTextIntrinsic, "HasText_FindIdenticalText"},
    {kFindSimilarTextIntrinsic, "HasText_FindSimilarText"},
    {kHasNonRomanCharactersIntrinsic, "HasText_HasNonRomanCharacters"},
    {kCopyTextToLiteralIntrinsic, "HasText_CopyTextToLiteral"},
    {kTextMatchesLiteralIntrinsic, "HasText_TextMatchesLiteral"},
    {kCharacterIsDashIntrinsic, "HasText_CharacterIsDash"},
    {kCharacterIsLowercaseIntrinsic, "HasText_CharacterIsLowercase"},
    {kCharacterIsSpaceIntrinsic, "HasText_CharacterIsSpace"},
    {kCharacterIsUppercaseIntrinsic, "HasText_CharacterIsUppercase"},
    {kCharacterIsLetterIntrinsic, "HasText_CharacterIsLetter"},
    {kCharacterIsASCIIIntrinsic, "HasText_CharacterIsASCII"},
    {kCharacterIsRomanIntrinsic, "HasText_CharacterIsRoman"},
    {kIsTextSimilarIntrinsic, "HasText_IsTextSimilar"},
    {kFindTextIntrinsic, "HasText_FindText"},
    {kCompareTextCharactersIntrinsic, "HasText_CompareTextCharacters"},
    {kMakeUppercaseIntrinsic, "HasText_MakeUppercase"},
    {kMakeComparableIntrinsic, "HasText_MakeComparable"},
    {kComputeTextCRCIntrinsic, "HasText_ComputeTextCRC"},
};

// Finds the name of each intrinsic by its number. One without an entry in kIntrinsicNames is
// passed over and gets no name.
void RegisterTextIntrinsicNames() {
  EachTextIntrinsic([](uint32_t number, CodeWord code) {
    for (const IntrinsicName& entry : kIntrinsicNames)
      if (entry.number.Value() == number) NativeCodeTable::RegisterRoutineName(entry.name, code);
  });
}

}  // namespace

// Pairs each name with its number straight from the table, so it can be called before the routines
// are installed.
std::vector<std::pair<std::string, uint32_t>> TextIntrinsicNames() {
  std::vector<std::pair<std::string, uint32_t>> names;
  for (const IntrinsicName& entry : kIntrinsicNames) names.emplace_back(entry.name, entry.number.Value());
  return names;
}

void EnterTextIntrinsics(IntrinsicTable table) {
  if (table.IsNil()) return;
  EachTextIntrinsic([&](uint32_t number, CodeWord code) {
    // A number beyond the table is skipped, so a shorter table simply receives the intrinsics that
    // fit.
    if (number <= table.Count()) table.SetEntry(number, TransitionVector{code, CachedRegisterForCodeMethod(code)});
  });
  // The transcoders' intrinsics are not among those visited above, so they are entered separately.
  EnterTranscoderIntrinsics(table);
}
