/*
 * Converts text between 8-bit and 16-bit encodings with table-driven transcoder objects, and
 * chains two of them into a composite. MakeSystemTranscoders builds the shared list; NewTranscoder
 * searches it and returns a copy whose flags the caller may set without touching the listed one. A
 * conversion is sent as an operation, reaches TranscodeWithTable and is handled by the routine for
 * the format in the table's first word. Counts are in units and work both ways: capacity or length
 * goes in, the amount converted comes out. MakeSystemTranscoders must run before NewTranscoder can
 * find anything.
 */
#include "BuildingBlocks/Text/Transcoding/SystemTranscoder.h"

#include <array>
#include <vector>

#include "BuildingBlocks/Text/Transcoding/TranscoderTables.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// Searched from the front, so where two entries fit a request the earlier one wins.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTranscoderList;
// The listed object itself, not a copy: a change of its flags would affect every user of it.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFromOrvik8BitTranscoder;

namespace {

// The code words of the transcoders' routines, this module's own range.
constexpr CodeWord TranscodingCode(uint32_t slot) { return SystemCode(3520) + slot; }

// ---- Fields ----------------------------------------------------------------------------------

enum SystemTranscoderField : uint32_t { kSourceEncoding, kTargetEncoding, kFlags, kMappingTable };
enum CompositeField : uint32_t { kTranscoder1, kTranscoder2 };

// The address is worked out again at each access instead of being kept, so no caller holds one
// across a call that might move the object.
Address Fields(RAMReference object) { return Locator::Of(object).DereferenceIfIndirect(); }
uint32_t Field(RAMReference object, uint32_t index) { return Board::Load32(Fields(object) + 4 * index); }
void SetField(RAMReference object, uint32_t index, uint32_t value) {
  Object_BeginModifyMultiple(object);
  Board::Store32(Fields(object) + 4 * index, value);
  Object_EndModifyMultiple(object);
}

// A field may hold a ROM reference that cannot be used as it stands. Zero and usable words are
// returned unchanged; the rest are converted first, so reference fields should be read through
// here and not through Field.
RAMReference ReferenceField(RAMReference object, uint32_t index) {
  uint32_t word = Field(object, index);
  if (word == 0 || IsUsableReference(word)) return RAMReference(word);
  return MakeROMReferenceUsable(Fields(object) + 4 * index, ROMReference(word));
}

// A transcoder without a table gives the nil address, which the callers treat as format 0.
Address TableOf(RAMReference transcoder) {
  RAMReference table = ReferenceField(transcoder, kMappingTable);
  return table.IsNil() ? kNilAddress : Object_PeekExtra(table);
}

// ---- The three table formats ------------------------------------------------------------------

uint16_t Word(Address table, uint32_t offset) { return Board::Load16(table + offset); }

// Offsets that lie in the converted part of a one-to-one conversion.
void CutOffsets(const uint32_t* offsets, uint32_t* offsetCount, uint32_t converted) {
  // Source and target positions are equal in a one-to-one conversion, so the offsets keep their
  // values and the count alone shrinks. They must ascend, as the scan stops at the first one too
  // large: of 0, 4 and 9 with 5 units converted, two are kept.
  if (offsets == nullptr || offsetCount == nullptr) return;
  uint32_t kept = 0;
  while (kept < *offsetCount && offsets[kept] <= converted) ++kept;
  *offsetCount = kept;
}

// Turns bytes into 16-bit characters. The table holds the first and last mapped byte at offsets 2
// and 4, then one word for each byte between them. There is no unmapped case: bytes outside the
// range keep their value.
uint32_t TranscodeTextFormat1(Address table, const uint8_t* source, uint32_t* sourceCount, uint32_t* offsets,
                              uint32_t* offsetCount, char16_t* target, uint32_t* targetCount) {
  uint32_t n = std::min(*sourceCount, *targetCount);
  uint32_t result = kTranscodeDone;
  // In this case n is the target capacity, so the target count is already right and the source
  // count is the one to lower.
  if (n < *sourceCount) {
    *sourceCount = n;
    result = kTranscodeTargetFull;
  } else {
    *targetCount = n;
  }
  uint32_t start = Word(table, 2), end = Word(table, 4);
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t b = source[i];
    // If the range starts at 0x80, byte 0x82 takes the word at 6 + 2 * 2 = 10.
    target[i] = start <= b && b <= end ? char16_t(Word(table, 6 + 2 * (b - start))) : char16_t(b);
  }
  CutOffsets(offsets, offsetCount, n);
  return result;
}

// Turns 16-bit characters into bytes, one for one. The exception list is asked first, then
// characters below 0x100 outside the excluded range pass through unchanged, and the rest take the
// fallback byte or stop the conversion.
uint32_t TranscodeTextFormat2(Address table, uint32_t flags, const char16_t* source, uint32_t* sourceCount,
                              uint32_t* offsets, uint32_t* offsetCount, uint8_t* target, uint32_t* targetCount) {
  uint32_t n = std::min(*sourceCount, *targetCount);
  uint32_t result = n < *sourceCount ? kTranscodeTargetFull : kTranscodeDone;
  uint8_t fallback = uint8_t(Word(table, 2));
  uint32_t rangeStart = Word(table, 4), rangeEnd = Word(table, 6), exceptions = Word(table, 8);
  // The exceptions are two parallel word arrays, the characters in ascending order and then their
  // bytes: with 3 exceptions the bytes start at 10 + 6 = 16.
  Address sources = table + 10, targets = table + 10 + 2 * exceptions;
  uint32_t i = 0;
  for (; i < n; ++i) {
    char16_t c = source[i];
    // Characters below the first exception skip the search; the count is tested first because an
    // empty list has no first entry to read.
    if (exceptions > 0 && c >= Board::Load16(sources)) {
      uint32_t lo = 0, hi = exceptions;
      while (lo < hi) {
        uint32_t mid = (lo + hi) / 2;
        char16_t at = Board::Load16(sources + 2 * mid);
        if (at == c) {
          // A hit leaves a range of one entry, while a failed search ends with lo equal to hi. The
          // test after the loop tells them apart by that.
          lo = mid;
          hi = mid + 1;
          break;
        }
        if (at < c) {
          lo = mid + 1;
        } else {
          hi = mid;
        }
      }
      if (lo < hi && Board::Load16(sources + 2 * lo) == c) {
        target[i] = uint8_t(Board::Load16(targets + 2 * lo));
        continue;
      }
    }
    if (c < 0x100 && !(rangeStart <= c && c <= rangeEnd)) {
      target[i] = uint8_t(c);
    } else if (flags & 1) {
      target[i] = fallback;
    } else {
      // Replaces a preset target-full result, since this character stops the conversion before the
      // space runs out. The counts end at i, so source[i] is the character that could not be
      // converted.
      result = kTranscodeUnmapped;
      break;
    }
  }
  *sourceCount = *targetCount = i;
  CutOffsets(offsets, offsetCount, i);
  return result;
}

// Turns 16-bit characters into bytes where one character may become several. Characters from 0x80
// up are looked up in runs; the value found is either the byte itself or, from 0x100 up, a
// reference to a byte sequence. Source and target counts can therefore differ, and offsets are
// rewritten rather than just cut.
uint32_t TranscodeTextFormat3(Address table, uint32_t flags, const char16_t* source, uint32_t* sourceCount,
                              uint32_t* offsets, uint32_t* offsetCount, uint8_t* target, uint32_t* targetCount) {
  uint32_t fallback = Word(table, 2);
  uint32_t sourceTable = Word(table, 4), targetTable = Word(table, 6), sequenceTable = Word(table, 8);
  // The source array ends where the target array begins, so their distance gives the number of
  // entries.
  uint32_t entries = (targetTable - sourceTable) / 2;
  // Offsets must ascend and are overwritten with target positions. If the first of three
  // characters gives two bytes and the others one each, the offsets 0, 1 and 2 become 0, 2 and 3.
  uint32_t pendingOffsets = offsets != nullptr && offsetCount != nullptr ? *offsetCount : 0;
  uint32_t translated = 0, written = 0, converted = 0;
  uint32_t result = kTranscodeDone;
  for (; converted < *sourceCount; ++converted) {
    char16_t c = source[converted];
    uint32_t lookup = c;
    if (c >= 0x80) {
      // The last entry whose first character is at most c.
      uint32_t lo = 0, hi = entries;
      while (lo < hi) {
        uint32_t mid = (lo + hi) / 2;
        if (Word(table, sourceTable + 2 * mid) <= c) {
          lo = mid + 1;
        } else {
          hi = mid;
        }
      }
      bool mapped = false;
      if (lo > 0) {
        uint32_t first = Word(table, sourceTable + 2 * (lo - 1));
        uint32_t entry = Word(table, targetTable + 2 * (lo - 1));
        // The top four bits of an entry tell how many further characters share it, and the low
        // twelve are the value for them all. An entry 0x2041 at first character 0xC0 turns 0xC0,
        // 0xC1 and 0xC2 into 0x41; 0xC3 is unmapped unless another entry begins there.
        if (c <= first + (entry >> 12)) {
          lookup = entry & 0xFFF;
          mapped = true;
        }
      }
      if (!mapped) {
        if ((flags & 1) == 0) {
          result = kTranscodeUnmapped;
          break;
        }
        // The fallback goes through the same decoding as a mapped value, so it can be a sequence
        // as well.
        lookup = fallback;
      }
    }
    // A value such as 0x203 means two bytes, taken from words 3 and 4 of the sequence table.
    uint32_t length = lookup >= 0x100 ? (lookup >> 8) & 0xF : 1;
    // Tested before anything is stored, so a sequence is written whole or not at all, and no
    // offset is moved for a character that stays unconverted.
    if (written + length > *targetCount) {
      result = kTranscodeTargetFull;
      break;
    }
    while (translated < pendingOffsets && offsets[translated] <= converted) offsets[translated++] = written;
    if (lookup >= 0x100) {
      for (uint32_t k = 0; k < length; ++k)
        target[written++] = uint8_t(Word(table, sequenceTable + 2 * ((lookup & 0xFF) + k)));
    } else {
      target[written++] = uint8_t(lookup);
    }
  }
  *sourceCount = converted;
  *targetCount = written;
  if (offsetCount != nullptr) *offsetCount = translated;
  return result;
}

// ---- The classes' operations -----------------------------------------------------------------

uint32_t SystemTranscoder_TranscodeText(RAMReference self, const void* source, uint32_t* sourceCount,
                                        uint32_t* offsets, uint32_t* offsetCount, void* target,
                                        uint32_t* targetCount) {
  // The flags are read from the object at each call, so SelectTranscoding takes effect with the
  // next conversion.
  return TranscodeWithTable(TableOf(self), Field(self, kFlags), source, sourceCount, offsets, offsetCount, target,
                            targetCount);
}

void SystemTranscoder_EncodingUnitSizes(RAMReference self, uint32_t* sourceSize, uint32_t* targetSize) {
  Address table = TableOf(self);
  // A missing table counts as format 0 and so gets unit sizes of 0.
  uint32_t format = table.IsNil() ? 0 : Word(table, 0);
  uint32_t s = 0, t = 0;
  if (format == 1) {
    s = 1;
    t = 2;
  } else if (format == 2 || format == 3) {
    s = 2;
    t = 1;
  }
  // An unknown format converts nothing: its units are 0.
  if (sourceSize != nullptr) *sourceSize = s;
  if (targetSize != nullptr) *targetSize = t;
}

// Bit 0 is left out of the comparison: it selects the fallback during conversion, and
// NewTranscoder sets it on the copy afterwards. Stored flags 2 answer a request for 3, as 2 ^ 3
// leaves bit 0 alone, but not a request for 0.
bool SystemTranscoder_CanTranscode(RAMReference self, uint32_t source, uint32_t target, uint32_t flags) {
  return Field(self, kSourceEncoding) == source && Field(self, kTargetEncoding) == target &&
         ((Field(self, kFlags) ^ flags) & ~1u) == 0;
}

// The stages one source unit at a time, through an intermediate buffer:
// what the second stage cannot take is left unconverted with its source
// unit, so the counts are those of a single transcoder.
uint32_t CompositeTranscoder_TranscodeText(RAMReference self, const void* source, uint32_t* sourceCount,
                                           uint32_t* offsets, uint32_t* offsetCount, void* target,
                                           uint32_t* targetCount) {
  RAMReference first = ReferenceField(self, kTranscoder1), second = ReferenceField(self, kTranscoder2);
  uint32_t sourceUnit = 0, middleUnit = 0, secondMiddle = 0, targetUnit = 0;
  EncodingUnitSizes(first, &sourceUnit, &middleUnit);
  EncodingUnitSizes(second, &secondMiddle, &targetUnit);
  uint32_t pendingOffsets = offsets != nullptr && offsetCount != nullptr ? *offsetCount : 0;
  // The first stage must produce units of the size the second one reads. A stage that reports 0
  // cannot convert, and stopping here also keeps the division by middleUnit below from dividing by
  // zero.
  if (sourceUnit == 0 || middleUnit == 0 || targetUnit == 0 || middleUnit != secondMiddle) {
    *sourceCount = *targetCount = 0;
    if (offsetCount != nullptr) *offsetCount = 0;
    return kTranscodeUnmapped;
  }
  std::array<uint8_t, 64> middle;
  const auto* from = static_cast<const uint8_t*>(source);
  auto* to = static_cast<uint8_t*>(target);
  uint32_t done = 0, written = 0, translated = 0;
  uint32_t result = kTranscodeDone;
  for (; done < *sourceCount; ++done) {
    // The buffer leaves 64 bytes for what one source unit becomes, that is 32 units of two bytes.
    uint32_t one = 1, middleCount = uint32_t(middle.size()) / middleUnit;
    // The stages get no offsets, because their positions would refer to this single unit; the loop
    // translates them against the whole source.
    uint32_t r = TranscodeText(first, from + done * sourceUnit, &one, nullptr, nullptr, middle.data(), &middleCount);
    if (r != kTranscodeDone || one != 1) {
      // A stage that claims to be done without taking its whole input is reported as target full,
      // so a partial conversion does not pass as complete.
      result = r == kTranscodeDone ? kTranscodeTargetFull : r;
      break;
    }
    // room goes in as the space left in the target and comes back as the units written. It is
    // added to written after the check below, so output of a unit that was only partly taken is
    // not counted.
    uint32_t taken = middleCount, room = *targetCount - written;
    r = TranscodeText(second, middle.data(), &taken, nullptr, nullptr, to + written * targetUnit, &room);
    if (r != kTranscodeDone || taken != middleCount) {
      result = r == kTranscodeDone ? kTranscodeTargetFull : r;
      break;
    }
    while (translated < pendingOffsets && offsets[translated] <= done) offsets[translated++] = written;
    written += room;
  }
  *sourceCount = done;
  *targetCount = written;
  if (offsetCount != nullptr) *offsetCount = translated;
  return result;
}

// The outer sizes alone are reported: what the first stage reads and what the second one writes.
void CompositeTranscoder_EncodingUnitSizes(RAMReference self, uint32_t* sourceSize, uint32_t* targetSize) {
  uint32_t ignored;
  EncodingUnitSizes(ReferenceField(self, kTranscoder1), sourceSize, &ignored);
  EncodingUnitSizes(ReferenceField(self, kTranscoder2), &ignored, targetSize);
}

// ---- Routines --------------------------------------------------------------------------------

using native_routine_table::A;
using native_routine_table::P;
using native_routine_table::Ref;
using native_routine_table::W;

// A slot fixes a routine's code word, and the routine, operation and name tables all refer to it.
// Inserting a slot shifts the code words of those after it.
enum Slot : uint32_t {
  kSystemTranscodeTextSlot,
  kSystemEncodingUnitSizesSlot,
  kSystemCanTranscodeSlot,
  kSystemSelectTranscodingSlot,
  kResetTranscoderSlot,
  kCompositeTranscodeTextSlot,
  kCompositeEncodingUnitSizesSlot,
  kCompositeResetSlot,
  kNewTranscoderSlot,
};

const native_routine_table::Routine kRoutines[] = {
    {TranscodingCode(kSystemTranscodeTextSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Six argument words are read; the end-of-source word that TranscodeText sends as a seventh
       // is not used, as the table formats carry nothing from one call to the next.
       return SystemTranscoder_TranscodeText(Ref(s), P<const void>(a.words[0]), P<uint32_t>(a.words[1]),
                                             P<uint32_t>(a.words[2]), P<uint32_t>(a.words[3]),
                                             P<void>(a.words[4]), P<uint32_t>(a.words[5]));
     }},
    {TranscodingCode(kSystemEncodingUnitSizesSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SystemTranscoder_EncodingUnitSizes(Ref(s), P<uint32_t>(a.words[0]), P<uint32_t>(a.words[1]));
       return 0;
     }},
    {TranscodingCode(kSystemCanTranscodeSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SystemTranscoder_CanTranscode(Ref(s), W(a.words[0]), W(a.words[1]), W(a.words[2]));
     }},
    {TranscodingCode(kSystemSelectTranscodingSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The encodings in the first two words are not stored; the flags are the one thing this
       // selection changes.
       SetField(Ref(s), kFlags, W(a.words[2]));
       return 0;
     }},
    {TranscodingCode(kResetTranscoderSlot), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {TranscodingCode(kCompositeTranscodeTextSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CompositeTranscoder_TranscodeText(Ref(s), P<const void>(a.words[0]), P<uint32_t>(a.words[1]),
                                                P<uint32_t>(a.words[2]), P<uint32_t>(a.words[3]),
                                                P<void>(a.words[4]), P<uint32_t>(a.words[5]));
     }},
    {TranscodingCode(kCompositeEncodingUnitSizesSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       CompositeTranscoder_EncodingUnitSizes(Ref(s), P<uint32_t>(a.words[0]), P<uint32_t>(a.words[1]));
       return 0;
     }},
    {TranscodingCode(kCompositeResetSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Both stages are reset through their own operation, so a stage may itself be a composite;
       // after that the composite's extra data is dropped.
       ObjectMethod(ReferenceField(Ref(s), kTranscoder1).Value(), kResetTranscoderOperation);
       ObjectMethod(ReferenceField(Ref(s), kTranscoder2).Value(), kResetTranscoderOperation);
       Object_SetExtraSize(Ref(s), 0);
       return 0;
     }},
    {TranscodingCode(kNewTranscoderSlot),
     [](ArgumentWord source, A a, uint32_t) -> ArgumentWord {
       // An intrinsic has no receiver, so its first argument, the source encoding, arrives in the
       // receiver's place.
       return NewTranscoder(W(source), W(a.words[0]), W(a.words[1])).Value();
     }},
};

constexpr uint32_t N = kNativeMethodKind;
const SystemMethod kTranscoderOperations[] = {
    {kResetTranscoderOperation.Value(), N, TranscodingCode(kResetTranscoderSlot)},
};
const SystemMethod kSystemTranscoderOperations[] = {
    {kCanTranscodeOperation.Value(), N, TranscodingCode(kSystemCanTranscodeSlot)},
    {kSelectTranscodingOperation.Value(), N, TranscodingCode(kSystemSelectTranscodingSlot)},
    {kTranscodeTextOperation.Value(), N, TranscodingCode(kSystemTranscodeTextSlot)},
    {kEncodingUnitSizesOperation.Value(), N, TranscodingCode(kSystemEncodingUnitSizesSlot)},
};
const SystemMethod kCompositeTranscoderOperations[] = {
    {kTranscodeTextOperation.Value(), N, TranscodingCode(kCompositeTranscodeTextSlot)},
    {kResetTranscoderOperation.Value(), N, TranscodingCode(kCompositeResetSlot)},
    {kEncodingUnitSizesOperation.Value(), N, TranscodingCode(kCompositeEncodingUnitSizesSlot)},
};

// The system image binds the classes' native methods, and the lookup
// intrinsic, by these names.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Transcoder_ResetTranscoder", TranscodingCode(kResetTranscoderSlot)},
    {"SystemTranscoder_CanTranscode", TranscodingCode(kSystemCanTranscodeSlot)},
    {"SystemTranscoder_SelectTranscoding", TranscodingCode(kSystemSelectTranscodingSlot)},
    {"SystemTranscoder_TranscodeText", TranscodingCode(kSystemTranscodeTextSlot)},
    {"SystemTranscoder_EncodingUnitSizes", TranscodingCode(kSystemEncodingUnitSizesSlot)},
    {"CompositeTranscoder_TranscodeText", TranscodingCode(kCompositeTranscodeTextSlot)},
    {"CompositeTranscoder_ResetTranscoder", TranscodingCode(kCompositeResetSlot)},
    {"CompositeTranscoder_EncodingUnitSizes", TranscodingCode(kCompositeEncodingUnitSizesSlot)},
    {"HasTranscoding_NewTranscoder", TranscodingCode(kNewTranscoderSlot)},
};

}  // namespace

// The format decides the unit types of both buffers: format 1 reads bytes and writes 16-bit
// characters, formats 2 and 3 the reverse. The caller must pass buffers of those types, with
// counts in units and not in bytes.
uint32_t TranscodeWithTable(Address table, uint32_t flags, const void* source, uint32_t* sourceCount,
                            uint32_t* sourceOffsets, uint32_t* offsetCount, void* target, uint32_t* targetCount) {
  switch (table.IsNil() ? 0 : Word(table, 0)) {
    case 1:
      return TranscodeTextFormat1(table, static_cast<const uint8_t*>(source), sourceCount, sourceOffsets, offsetCount,
                                  static_cast<char16_t*>(target), targetCount);
    case 2:
      return TranscodeTextFormat2(table, flags, static_cast<const char16_t*>(source), sourceCount, sourceOffsets,
                                  offsetCount, static_cast<uint8_t*>(target), targetCount);
    case 3:
      return TranscodeTextFormat3(table, flags, static_cast<const char16_t*>(source), sourceCount, sourceOffsets,
                                  offsetCount, static_cast<uint8_t*>(target), targetCount);
    default:
      // A table this code cannot read converts nothing, and says so.
      *sourceCount = *targetCount = 0;
      if (offsetCount != nullptr) *offsetCount = 0;
      return kTranscodeUnmapped;
  }
}

// Both counts must be set before the call, to the source length and the target capacity, and hold
// the converted amounts afterwards. The result tells why the conversion ended.
uint32_t TranscodeText(RAMReference transcoder, const void* source, uint32_t* sourceCount, uint32_t* sourceOffsets,
                       uint32_t* offsetCount, void* target, uint32_t* targetCount, bool endOfSource) {
  return uint32_t(ObjectMethod(transcoder.Value(), kTranscodeTextOperation,
                               Arguments(source, sourceCount, sourceOffsets, offsetCount, target, targetCount,
                                         uint32_t(endOfSource))));
}

void EncodingUnitSizes(RAMReference transcoder, uint32_t* sourceUnitSize, uint32_t* targetUnitSize) {
  // Cleared first, so the sizes are 0 and not leftovers if the receiver stores nothing.
  if (sourceUnitSize != nullptr) *sourceUnitSize = 0;
  if (targetUnitSize != nullptr) *targetUnitSize = 0;
  ObjectMethod(transcoder.Value(), kEncodingUnitSizesOperation, Arguments(sourceUnitSize, targetUnitSize));
}

// The first listed transcoder that accepts the request is copied, and the copy belongs to the
// caller. Nil means that none accepts it or that the list has not been made.
RAMReference NewTranscoder(uint32_t sourceEncoding, uint32_t targetEncoding, uint32_t flags) {
  uint32_t count = iTranscoderList.IsNil() ? 0 : list_support::CountOf(iTranscoderList);
  for (uint32_t i = 1; i <= count; ++i) {
    RAMReference listed = ObjectList_At(iTranscoderList, i);
    if (!ObjectMethod(listed.Value(), kCanTranscodeOperation, Arguments(sourceEncoding, targetEncoding, flags)))
      continue;
    // A transcoder of another class is copied whole, its fields' tables
    // shared.
    if (Object_ClassNumberOfObject(listed) != kSystemTranscoderClass) {
      RAMReference copy = Object_FlatCopy(listed, transientCluster, false);
      // Needed even after a match, because the match can differ from the request in the fallback
      // bit.
      ObjectMethod(copy.Value(), kSelectTranscodingOperation, Arguments(sourceEncoding, targetEncoding, flags));
      return copy;
    }
    // A transient copy: the fields, the table shared.
    RAMReference copy = Object_NewTransient(kSystemTranscoderClass, 0);
    // Copies the plain words before kMappingTable, so a new plain field must be placed ahead of it
    // in the enum to be included.
    for (uint32_t field = 0; field < kMappingTable; ++field) SetField(copy, field, Field(listed, field));
    // Read as a reference, so that a table in ROM is stored in the copy in usable form.
    SetField(copy, kMappingTable, ReferenceField(listed, kMappingTable).Value());
    ObjectMethod(copy.Value(), kSelectTranscodingOperation, Arguments(sourceEncoding, targetEncoding, flags));
    return copy;
  }
  return nilObject;
}

// Both buffers must hold count units. One byte gives one character, so equal counts are enough and
// the target cannot fill up early.
void ConvertFromOrvik8Bit(const uint8_t* bytes, char16_t* characters, uint32_t count) {
  uint32_t sourceCount = count, targetCount = count;
  TranscodeText(iFromOrvik8BitTranscoder, bytes, &sourceCount, nullptr, nullptr, characters, &targetCount);
  // Without the transcoder every byte keeps its value.
  if (iFromOrvik8BitTranscoder.IsNil())
    for (uint32_t i = 0; i < count; ++i) characters[i] = bytes[i];
}

// The stages are referred to and not copied, so flags set on either later also apply here. Their
// unit sizes are not compared at this point; a mismatch shows in the first conversion, which
// converts nothing.
RAMReference NewCompositeTranscoder(RAMReference transcoder1, RAMReference transcoder2) {
  RAMReference composite = Object_NewTransient(kCompositeTranscoderClass, 0);
  SetField(composite, kTranscoder1, transcoder1.Value());
  SetField(composite, kTranscoder2, transcoder2.Value());
  return composite;
}

// The order of the descriptions matters twice: it is the search order of NewTranscoder, and the
// first one becomes the transcoder behind ConvertFromOrvik8Bit.
void MakeSystemTranscoders() {
  iTranscoderList = ObjectList_NewList();
  bool first = true;
  for (const TranscoderDescription& d : SystemTranscoderDescriptions()) {
    // A plain object: its extra data is the table.
    RAMReference table = Object_NewTransient(kObjectClass, 0);
    // The bytes are stored without any header of their own, so offset 0 of the extra data is the
    // format word that TranscodeWithTable reads.
    Object_AppendBytes(table, d.table.data(), uint32_t(d.table.size()));
    RAMReference transcoder = Object_NewTransient(kSystemTranscoderClass, 0);
    SetField(transcoder, kSourceEncoding, d.sourceEncoding);
    SetField(transcoder, kTargetEncoding, d.targetEncoding);
    SetField(transcoder, kFlags, d.flags);
    SetField(transcoder, kMappingTable, table.Value());
    ObjectMethod(iTranscoderList.Value(), kAddLastOperation, Arguments(transcoder.Value()));
    if (first) iFromOrvik8BitTranscoder = transcoder;
    first = false;
  }
}

std::span<const SystemMethod> TranscoderClassOperations() { return kTranscoderOperations; }
std::span<const SystemMethod> SystemTranscoderClassOperations() { return kSystemTranscoderOperations; }
std::span<const SystemMethod> CompositeTranscoderClassOperations() { return kCompositeTranscoderOperations; }

// Registers the code words first and then the names that refer to them.
void InstallTranscoderRoutines() {
  native_routine_table::RegisterSystemRoutines(kRoutines);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}

void EnterTranscoderIntrinsics(IntrinsicTable table) {
  const CodeWord code = TranscodingCode(kNewTranscoderSlot);
  // A table too short for the intrinsic's number is left as it is; a number equal to the count is
  // still inside.
  if (!table.IsNil() && kNewTranscoderIntrinsic.Value() <= table.Count())
    table.SetEntry(kNewTranscoderIntrinsic.Value(), TransitionVector{code, CachedRegisterForCodeMethod(code)});
}
