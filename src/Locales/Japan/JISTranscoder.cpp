/*
 * Converts text between Unicode and the JIS, ISO-2022-JP, Shift-JIS and packed EUC encodings, and
 * from Unicode to two-byte EUC codes. JISTranscoder_TranscodeText reads the transcoder object's
 * fields, picks one loop by the table's format word and the transformation, and gives it a Run
 * that counts the units taken and written. A loop stops before the first character it cannot
 * finish, so the counts handed back tell the caller where to resume. The escape-based encodings
 * keep their selected set in the object between calls, so the pieces of one text must pass through
 * one object in order. MakeJISTranscoders builds the tables and objects that
 * ConvertToComplete2ByteEUC relies on.
 */
#include "Locales/Japan/JISTranscoder.h"

#include <vector>

#include "BuildingBlocks/Text/Transcoding/SystemTranscoder.h"
#include "BuildingBlocks/Text/Transcoding/TranscoderTables.h"
#include "Locales/Japan/FromJISTranscoderTable.h"
#include "Locales/Japan/JISCodeTable.h"
#include "Locales/Japan/JapaneseNumbers.h"
#include "Locales/Japan/ToJISTranscoderTable.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// Filled by MakeJISTranscoders and set to nil by ForgetJISTranscoders, so a user has to test it
// first, as ConvertToComplete2ByteEUC does.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iToComplete2ByteEUCTranscoder;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iToJISTranscoderTable;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFromJISTranscoderTable;

using japanese_objects::ReferenceAt;
using japanese_objects::SetWord;
using japanese_objects::Word;
using namespace jis_transcoder;

namespace {

constexpr const char* kSource = "Locales/Japan/JISTranscoder";
// Marks "no mapping" both in answers of the tables and in table fields. U+FFFF is a noncharacter
// in Unicode, so a decoded unit can use the value as a mark.
constexpr uint16_t kNone = 0xFFFF;
constexpr uint8_t kESC = 0x1B, kSO = 0x0E, kSI = 0x0F;

// Outside the simulator build a failed check has no effect, and in either build the caller goes on
// if the report returns, so the code after a Check has to cope with the case itself.
void Check(bool holds, uint32_t line, const char* text) {
  if constexpr (kSimulatorBuild) {
    if (!holds) ReportFailedCheck(kSource, line, text);
  }
}
void Report(uint32_t line, const char* message) {
  // The message is passed through "%s" because it can be built text, such as the error of
  // BuildJISTables, in which a percent sign must not be read as a format.
  if constexpr (kSimulatorBuild) ReportComplaint(kSource, line, "%s", message);
}

// The tables' two-byte codes carry the character set in their top bits: 0xB0A1 has both bits and
// is JIS X 0208, 0xB021 has only the upper one and is JIS X 0212. kNone gives 0x8080 here, so it
// is not taken for JIS X 0212.
bool IsJIS0212(uint16_t code) { return (code & 0x8080) == 0x8000; }

// One call's source, result and position list: each character is taken
// whole or not at all.
template <class SourceUnit, class ResultUnit>
struct Run {
  // MakeRun fills the fields from here to `flags` by position, so their order must not change.
  // Counts and positions are in units of SourceUnit and ResultUnit, not in bytes.
  const SourceUnit* source;
  uint32_t sourceCount;
  // Source positions on entry. The entries before `translated` have already been replaced by
  // result positions, in the caller's own array.
  uint32_t* offsets;
  uint32_t pendingOffsets;
  ResultUnit* result;
  uint32_t capacity;
  uint32_t flags;
  uint32_t consumed = 0;
  uint32_t written = 0;
  uint32_t translated = 0;

  // Bit 0 of the flags lets a character without mapping be replaced by the table's fallback;
  // without it the run stops there with kTranscodeUnmapped.
  bool AllowsFallback() const { return (flags & 1) != 0; }
  // To be asked for the whole output of a character, escape sequence included, before Take and
  // Put. Put does not test the capacity itself.
  bool Fits(uint32_t units) const { return written + units <= capacity; }
  // Takes the character of `length` source units whose output begins at
  // the current result position.
  void Take(uint32_t length) {
    // `written` is still the start of this character's output only because Take comes before the
    // Put calls. With an escape sequence in front, the recorded position is that of the escape.
    if (translated < pendingOffsets && offsets[translated] < consumed + length) offsets[translated++] = written;
    consumed += length;
  }
  void Put(ResultUnit unit) { result[written++] = unit; }
};

using EncodeRun = Run<char16_t, uint8_t>;
using DecodeRun = Run<uint8_t, char16_t>;

// ---- Unicode to JIS -------------------------------------------------------------------------

uint32_t EncodeComplete2ByteEUC(Run<char16_t, char16_t>& run, const ToJISTranscoderTable& table) {
  for (; run.consumed < run.sourceCount;) {
    // The table's codes already have the two-byte EUC form, one unit a character, so they are
    // written as they come: 0xA4A2 for U+3042.
    uint16_t code = table.UnicodeToJISCode(run.source[run.consumed]);
    if (code == kNone) {
      if (!run.AllowsFallback()) return kTranscodeUnmapped;
      code = table.Fallback();
    }
    if (!run.Fits(1)) return kTranscodeTargetFull;
    run.Take(1);
    run.Put(code);
  }
  return kTranscodeDone;
}

// The designation of a set, as JIS or ISO-2022-JP writes it.
std::span<const uint8_t> Designation(uint32_t set, uint32_t transformation) {
  // The arrays are static because the returned spans point into them after the function has
  // returned.
  static constexpr uint8_t kRoman[] = {kESC, '(', 'J'}, kASCII[] = {kESC, '(', 'B'}, kKana[] = {kESC, '(', 'I'};
  static constexpr uint8_t k0208[] = {kESC, '$', 'B'}, k0208InJIS[] = {kESC, '&', '@', kESC, '$', 'B'};
  static constexpr uint8_t k0212[] = {kESC, '$', '(', 'D'};
  switch (set) {
    case kJISRomanSet:
      return kRoman;
    case kASCIISet:
      return kASCII;
    case kJISX0201KatakanaSet:
      return kKana;
    case kJISX0208Set:
      // JIS output puts ESC & @ before the designation, which makes it six bytes; ISO-2022-JP uses
      // the last three alone. The decoder accepts both forms.
      return transformation == kJISTransformation ? std::span<const uint8_t>(k0208InJIS) : k0208;
    case kJISX0212Set:
      return k0212;
    default:
      return {};
  }
}

uint32_t EncodeISO2022(EncodeRun& run, const ToJISTranscoderTable& table, uint32_t transformation, uint32_t& mode,
                       bool endOfSource) {
  // Works on a copy of the mode, which moves on only with characters that were really written.
  uint32_t set = mode;
  uint32_t answer = kTranscodeDone;
  for (; run.consumed < run.sourceCount;) {
    char16_t c = run.source[run.consumed];
    uint8_t bytes[2];
    uint32_t count = 1, next;
    if (c <= 0x7F) {
      bytes[0] = uint8_t(c);
      // ASCII and JIS Roman differ at 0x5C and 0x7E, so text in JIS Roman stays there for the
      // other characters and saves an escape. "a" keeps the Roman set, while a backslash forces a
      // change to ASCII. From a two-byte or katakana set, and from kNoSetYet, the way leads to
      // ASCII.
      next = set == kJISRomanSet && c != 0x5C && c != 0x7E ? kJISRomanSet : kASCIISet;
    } else {
      uint16_t code = table.UnicodeToJISCode(c);
      // ISO-2022-JP output has neither half-width katakana nor JIS X 0212, so their codes count as
      // unmapped and take the fallback or stop the run.
      if (transformation == kISO2022JPTransformation && ((code >= 0x80 && code <= 0xFF) || IsJIS0212(code)))
        code = kNone;
      if (code == kNone) {
        if (!run.AllowsFallback()) {
          answer = kTranscodeUnmapped;
          break;
        }
        code = table.Fallback();
      }
      if (code <= 0x7F) {
        bytes[0] = uint8_t(code);
        // Here 0x5C or 0x7E comes from the table for a character outside ASCII and means the JIS
        // Roman one, such as the yen sign, so the Roman set is needed. Other codes, the fallback
        // "?" among them, stay in Roman if it is selected and otherwise go to ASCII.
        next = set == kJISRomanSet || code == 0x5C || code == 0x7E ? kJISRomanSet : kASCIISet;
      } else if (code <= 0xFF) {
        // Katakana is written in seven bits after its designation: code 0xB1 becomes 0x31.
        bytes[0] = uint8_t(code & 0x7F);
        next = kJISX0201KatakanaSet;
      } else {
        bytes[0] = uint8_t((code >> 8) & 0x7F);
        bytes[1] = uint8_t(code & 0x7F);
        count = 2;
        next = IsJIS0212(code) ? kJISX0212Set : kJISX0208Set;
      }
    }
    // Only a change of set writes an escape. In JIS output, U+3042 after ASCII text gives the six
    // escape bytes, then 0x24 0x22.
    std::span<const uint8_t> escape = next != set ? Designation(next, transformation) : std::span<const uint8_t>();
    // Escape and character are tested together: an escape written alone would be repeated by the
    // next call, since `set` has not moved yet.
    if (!run.Fits(uint32_t(escape.size()) + count)) {
      answer = kTranscodeTargetFull;
      break;
    }
    run.Take(1);
    for (uint8_t b : escape) run.Put(b);
    for (uint32_t i = 0; i < count; ++i) run.Put(bytes[i]);
    set = next;
  }
  // A finished text has to end in ASCII. The set kNoSetYet differs from ASCII too, so a new
  // transcoder writes the designation here even for empty text.
  if (answer == kTranscodeDone && endOfSource && set != kASCIISet) {
    std::span<const uint8_t> escape = Designation(kASCIISet, transformation);
    if (run.Fits(uint32_t(escape.size()))) {
      for (uint8_t b : escape) run.Put(b);
      set = kASCIISet;
    } else {
      // All source is consumed at this point but the set is kept, so another call with no source
      // and more room writes just the closing escape.
      answer = kTranscodeTargetFull;
    }
  }
  // Stored for a run that stopped early as well, because the characters before the stop have
  // already changed the set.
  mode = set;
  return answer;
}

uint32_t EncodeShiftJIS(EncodeRun& run, const ToJISTranscoderTable& table) {
  for (; run.consumed < run.sourceCount;) {
    char16_t c = run.source[run.consumed];
    uint16_t code = table.UnicodeToJISCode(c);
    // Shift-JIS has no place for JIS X 0212, so such a character is treated as unmapped and may
    // still find an extension code below.
    if (IsJIS0212(code)) code = kNone;
    uint8_t first, second;
    if (code == kNone) {
      // The extension table is asked before the fallback, so a character it holds converts even
      // when fallbacks are not allowed.
      uint16_t extension = table.ShiftJISExtension(c);
      if (extension != kNone) {
        first = uint8_t(extension >> 8);
        second = uint8_t(extension);
      } else if (run.AllowsFallback()) {
        // The fallback set up by MakeJISTranscoders is 0x00 and "?"; the zero first byte makes it
        // a one-byte character below.
        first = table.FallbackShiftJIS1();
        second = table.FallbackShiftJIS2();
      } else {
        return kTranscodeUnmapped;
      }
    } else if (code <= 0xFF) {
      // ASCII, JIS Roman and half-width katakana codes are single Shift-JIS bytes already. A first
      // byte of 0 stands for "one byte only".
      first = 0;
      second = uint8_t(code);
    } else {
      uint32_t j1 = (code & 0x7F7F) >> 8, j2 = code & 0x7F;
      // Two JIS rows share one lead byte. Row byte 0x24 gives 0x12 + 0x70 = 0x82 and 0x25 gives
      // 0x13 + 0x70 = 0x83. From 0x5F on, 0xB0 is added instead, so the lead byte jumps from 0x9F
      // to 0xE0 over the katakana bytes.
      first = uint8_t(((j1 + 1) >> 1) + (j1 < 0x5F ? 0x70 : 0xB0));
      // Even rows take the upper half of the second byte, odd rows the lower: 0x2422 ends in 0x22
      // + 0x7E = 0xA0, 0x2522 in 0x22 + 0x1F = 0x41. From 0x60 on an odd row adds 0x20, which
      // leaves out 0x7F.
      second = uint8_t(j2 + ((j1 & 1) == 0 ? 0x7E : j2 < 0x60 ? 0x1F : 0x20));
    }
    uint32_t count = first == 0 ? 1 : 2;
    if (!run.Fits(count)) return kTranscodeTargetFull;
    run.Take(1);
    if (count == 2) run.Put(first);
    run.Put(second);
  }
  return kTranscodeDone;
}

uint32_t EncodePackedEUC(EncodeRun& run, const ToJISTranscoderTable& table) {
  for (; run.consumed < run.sourceCount;) {
    uint16_t code = table.UnicodeToJISCode(run.source[run.consumed]);
    if (code == kNone) {
      if (!run.AllowsFallback()) return kTranscodeUnmapped;
      code = table.Fallback();
    }
    uint8_t bytes[3];
    uint32_t count;
    if (code < 0x80) {
      bytes[0] = uint8_t(code);
      count = 1;
    } else if (code < 0x100) {
      // Half-width katakana is announced by the single shift 0x8E, and the code's own byte
      // follows: 0xB1 becomes 0x8E 0xB1.
      bytes[0] = 0x8E;
      bytes[1] = uint8_t(code);
      count = 2;
    } else {
      // Both bytes get the top bit whatever the code had. The set was marked by the low byte's top
      // bit, so JIS X 0212 needs the prefix 0x8F instead: 0xB021 becomes 0x8F 0xB0 0xA1.
      uint8_t high = uint8_t(((code & 0x7F7F) >> 8) | 0x80), low = uint8_t((code | 0x80) & 0xFF);
      count = 0;
      if (IsJIS0212(code)) bytes[count++] = 0x8F;
      bytes[count++] = high;
      bytes[count++] = low;
    }
    if (!run.Fits(count)) return kTranscodeTargetFull;
    run.Take(1);
    for (uint32_t i = 0; i < count; ++i) run.Put(bytes[i]);
  }
  return kTranscodeDone;
}

// ---- JIS to Unicode -------------------------------------------------------------------------

// What one source character decodes to: `length` bytes giving one unit
// (none for a designation or shift, which writes nothing).
struct Decoded {
  // A kUnit whose `unit` is still kNone is a character without mapping. kIncomplete must be dealt
  // with before Deliver, which would treat it like a unit.
  enum Kind { kUnit, kNothing, kIncomplete } kind;
  uint32_t length;
  uint16_t unit = kNone;
};

// Writes a decoded character, or answers why the run stops before it.
uint32_t Deliver(DecodeRun& run, const Decoded& d, uint16_t fallback) {
  // Designations and shifts need no room in the result, so they are taken even when it is full.
  if (d.kind == Decoded::kNothing) {
    run.Take(d.length);
    return kTranscodeDone;
  }
  uint16_t unit = d.unit;
  // Unmapped is decided before the room is tested, so a full result does not hide a character that
  // cannot be converted.
  if (unit == kNone) {
    if (!run.AllowsFallback()) return kTranscodeUnmapped;
    unit = fallback;
  }
  if (!run.Fits(1)) return kTranscodeTargetFull;
  run.Take(d.length);
  run.Put(unit);
  return kTranscodeDone;
}

// Bounds of both bytes of a seven-bit two-byte code, 94 values each. InEUCRange is the same range
// with the top bit set.
bool InJISRange(uint8_t b) { return b >= 0x21 && b <= 0x7E; }

// An escape sequence at the start of `bytes`: the set it selects, or
// kNoSetYet for one this decoder does not know (then `length` says how many
// bytes it read).
Decoded Escape(const uint8_t* bytes, uint32_t available, uint32_t& set) {
  // The sequences, and the set each selects.
  struct Sequence {
    uint8_t bytes[6];
    uint32_t length;
    uint32_t set;
  };
  static constexpr Sequence kSequences[] = {
      {{kESC, '$', '@'}, 3, kJISC6226Set},       {{kESC, '$', 'B'}, 3, kJISX0208Set},
      {{kESC, '$', '(', 'D'}, 4, kJISX0212Set},  {{kESC, '&', '@', kESC, '$', 'B'}, 6, kJISX0208Set},
      {{kESC, '(', 'B'}, 3, kASCIISet},          {{kESC, '(', 'J'}, 3, kJISRomanSet},
      {{kESC, '(', 'H'}, 3, kJISRomanSet},       {{kESC, '(', 'I'}, 3, kJISX0201KatakanaSet},
  };
  // Read on while some sequence still matches what was read.
  uint32_t read = 1;
  // `read` never passes `available`, so the comparisons stay inside the source. No sequence in the
  // list begins another, so the first whole match is final.
  for (;;) {
    bool continues = false;
    for (const Sequence& s : kSequences) {
      bool prefix = s.length > read;
      for (uint32_t i = 0; i < read && prefix; ++i) prefix = s.bytes[i] == bytes[i];
      if (prefix) continues = true;
      bool whole = s.length == read;
      for (uint32_t i = 0; i < read && whole; ++i) whole = s.bytes[i] == bytes[i];
      if (whole) {
        // `set` changes only on a whole match; after an unknown sequence the caller goes on with
        // the set it had.
        set = s.set;
        return {Decoded::kNothing, read};
      }
    }
    // An unknown sequence is one unmapped character, as long as what was read up to the mismatch.
    // ESC ( X fails at the third byte, so three bytes are replaced by one fallback or stop the
    // run.
    if (!continues) return {Decoded::kUnit, read, kNone};
    // The source ended inside a possible sequence. The length is not used, since the caller stops
    // and leaves the bytes for the next call.
    if (read == available) return {Decoded::kIncomplete, read};
    ++read;
  }
}

uint32_t DecodeISO2022(DecodeRun& run, const FromJISTranscoderTable& table, uint32_t& mode) {
  uint32_t set = mode;
  uint32_t answer = kTranscodeDone;
  while (run.consumed < run.sourceCount) {
    const uint8_t* bytes = run.source + run.consumed;
    uint32_t available = run.sourceCount - run.consumed;
    uint8_t b = bytes[0];
    // A set selected by this step waits in `next` until Deliver has accepted it.
    uint32_t next = set;
    Decoded d{Decoded::kUnit, 1, kNone};
    if (b == kESC) {
      d = Escape(bytes, available, next);
    } else if (b == kSO) {
      d = {Decoded::kNothing, 1};
      next = kEightBitKatakanaSet;
    } else if (b == kSI) {
      d = {Decoded::kNothing, 1};
      next = kJISRomanSet;
    } else if (set <= kJISX0201KatakanaSet || set == kEightBitKatakanaSet) {
      // The test above relies on the numeric order of the set constants: the one-byte sets come up
      // to kJISX0201KatakanaSet, and the sets beyond it, apart from kEightBitKatakanaSet, are read
      // in pairs of bytes. Text before any designation is read as JIS Roman.
      if (set == kNoSetYet || set == kJISRomanSet) {
        if (b <= 0x7F) d.unit = table.JISRomanToUnicode(b);
      } else if (set == kASCIISet) {
        if (b <= 0x7F) d.unit = b;
      } else if (set == kJISX0201KatakanaSet) {
        // Seven-bit katakana: 0x31 + 0xFF40 = U+FF71. The bounds give U+FF61 to U+FF9F.
        if (b >= 0x21 && b <= 0x5F) d.unit = uint16_t(b + 0xFF40);
      } else if (b >= 0xA1 && b <= 0xDF) {
        // Eight-bit katakana, as after SO: 0xB1 + 0xFEC0 = U+FF71, the same character as 0x31 in
        // the seven-bit set.
        d.unit = uint16_t(b + 0xFEC0);
      }
    } else if (available == 1) {
      // A last byte that can begin a pair waits for its partner in the next call; another byte
      // there is one unmapped character.
      if (InJISRange(b)) d = {Decoded::kIncomplete, 1};
    } else {
      d.length = 2;
      // Codes under kJISC6226Set are looked up in the JIS X 0208 table too; only JIS X 0212 has
      // its own.
      if (InJISRange(b) && InJISRange(bytes[1]))
        d.unit = set == kJISX0212Set ? table.JIS0212ToUnicode(b, bytes[1]) : table.JIS0208ToUnicode(b, bytes[1]);
    }
    if (d.kind == Decoded::kIncomplete) {
      answer = kTranscodeIncompleteCharacter;
      break;
    }
    answer = Deliver(run, d, table.Fallback());
    if (answer != kTranscodeDone) break;
    set = next;
  }
  mode = set;
  return answer;
}

uint32_t DecodeShiftJIS(DecodeRun& run, const FromJISTranscoderTable& table) {
  while (run.consumed < run.sourceCount) {
    const uint8_t* bytes = run.source + run.consumed;
    uint32_t available = run.sourceCount - run.consumed;
    uint8_t c1 = bytes[0];
    Decoded d{Decoded::kUnit, 1, kNone};
    if (c1 < 0x80) {
      d.unit = table.JISRomanToUnicode(c1);
    } else if (c1 >= 0xA1 && c1 <= 0xDF) {
      // Half-width katakana are single bytes: 0xB1 gives U+FF71.
      d.unit = uint16_t(c1 + 0xFEC0);
    } else if ((c1 >= 0x81 && c1 <= 0x9F) || (c1 >= 0xE0 && c1 <= table.LastHighByte())) {
      // A lead byte at the end of the source is left unconsumed, whether or not more source
      // follows.
      if (available == 1) return kTranscodeIncompleteCharacter;
      uint8_t c2 = bytes[1];
      d.length = 2;
      // A second byte outside these ranges leaves the unit unmapped, and both bytes are taken
      // together.
      if ((c2 >= 0x40 && c2 <= 0x7E) || (c2 >= 0x80 && c2 <= 0xFC)) {
        if (c1 < 0xF0) {
          // Second bytes below 0x9F belong to the odd one of the two rows that share a lead byte.
          bool adjust = c2 < 0x9F;
          // Reverses EncodeShiftJIS. For 0x82 0xA0 the row is 0x12 x 2 = 0x24 and the cell 0xA0 -
          // 0x7E = 0x22; for 0x83 0x41 the row is 0x13 x 2 - 1 = 0x25 and the cell 0x41 - 0x1F =
          // 0x22.
          uint32_t j1 = (c1 - (c1 < 0xA0 ? 0x70 : 0xB0)) * 2 - (adjust ? 1 : 0);
          uint32_t j2 = c2 - (!adjust ? 0x7E : c2 < 0x80 ? 0x1F : 0x20);
          d.unit = table.JIS0208ToUnicode(uint8_t(j1), uint8_t(j2));
        } else if (table.HasPrivateShiftJISExtension()) {
          d.unit = table.PrivateShiftJIS((c1 - 0xF0) * 188 + (c2 < 0x81 ? c2 - 0x40 : c2 - 0x41));
        }
      }
    } else {
      // Reached by 0x80, 0xA0 and the bytes above LastHighByte. With that byte at 0xFC, as
      // MakeJISTranscoders sets it, the last group is 0xFD to 0xFF.
      d.unit = table.SingleShiftJISByte(c1);
    }
    if (uint32_t answer = Deliver(run, d, table.Fallback()); answer != kTranscodeDone) return answer;
  }
  return kTranscodeDone;
}

bool InEUCRange(uint8_t b) { return b >= 0xA1 && b <= 0xFE; }

// A character cut by the end of the source is left for the next call while
// more source follows (text read in pieces would lose it), and is one
// character without mapping at the very end.
uint32_t DecodePackedEUC(DecodeRun& run, const FromJISTranscoderTable& table, bool endOfSource) {
  while (run.consumed < run.sourceCount) {
    const uint8_t* bytes = run.source + run.consumed;
    uint32_t available = run.sourceCount - run.consumed;
    uint8_t c1 = bytes[0];
    // Lead bytes 0xA1 to 0xFE begin a JIS X 0208 pair, 0x8E a katakana pair and 0x8F a JIS X 0212
    // triple; other bytes stand alone.
    uint32_t needed = InEUCRange(c1) || c1 == 0x8E ? 2 : c1 == 0x8F ? 3 : 1;
    if (available < needed && !endOfSource) return kTranscodeIncompleteCharacter;
    // What stays if no branch below applies, as for stray bytes such as 0x90 or a lead byte cut
    // off at the end: one byte without mapping.
    Decoded d{Decoded::kUnit, 1, kNone};
    if (c1 < 0x80) {
      d.unit = table.JISRomanToUnicode(c1);
    } else if (InEUCRange(c1) && available >= 2) {
      d.length = 2;
      // The tables take seven-bit codes, so the top bits come off: 0xA4 0xA2 is looked up as 0x24,
      // 0x22.
      if (InEUCRange(bytes[1])) d.unit = table.JIS0208ToUnicode(uint8_t(c1 - 0x80), uint8_t(bytes[1] - 0x80));
    } else if (c1 == 0x8E && available >= 2) {
      d.length = 2;
      if (bytes[1] >= 0xA1 && bytes[1] <= 0xDF) d.unit = uint16_t(bytes[1] + 0xFEC0);
    } else if (c1 == 0x8F && available >= 3) {
      d.length = 3;
      if (InEUCRange(bytes[1]) && InEUCRange(bytes[2]))
        d.unit = table.JIS0212ToUnicode(uint8_t(bytes[1] - 0x80), uint8_t(bytes[2] - 0x80));
    }
    if (uint32_t answer = Deliver(run, d, table.Fallback()); answer != kTranscodeDone) return answer;
  }
  return kTranscodeDone;
}

// ---- The operation --------------------------------------------------------------------------

// What a call reports for a table or transformation it cannot use: nothing
// consumed, written or translated, and a character it cannot convert.
uint32_t TranscodesNothing(uint32_t line, const char* message, uint32_t* sourceCount, uint32_t* offsetCount,
                           uint32_t* resultCount) {
  // Nothing of the object is changed, so its set stays as it was for a later call.
  Report(line, message);
  *sourceCount = 0;
  *resultCount = 0;
  if (offsetCount != nullptr) *offsetCount = 0;
  return kTranscodeUnmapped;
}

template <class R>
R MakeRun(const void* source, uint32_t sourceCount, uint32_t* offsets, uint32_t pending, void* result,
          uint32_t capacity, uint32_t flags) {
  using S = std::remove_cv_t<std::remove_pointer_t<decltype(R::source)>>;
  using T = std::remove_pointer_t<decltype(R::result)>;
  // The unit types come from the Run type R, so the untyped buffers must really hold such units.
  // The three counters are not listed and start at 0.
  return R{static_cast<const S*>(source), sourceCount, offsets, pending, static_cast<T*>(result), capacity, flags};
}

}  // namespace

bool JISTranscoder_CanTranscode(RAMReference self, uint32_t source, uint32_t target, uint32_t flags) {
  // Bit 0, the permission to use fallbacks, is left out of the comparison. An object with flags 1
  // accepts a request with flags 0 (1 ^ 0 = 1, masked to 0) but not one with flags 2.
  return Word(self, kSourceEncoding) == source && Word(self, kTargetEncoding) == target &&
         ((Word(self, kFlags) ^ flags) & ~1u) == 0;
}

void JISTranscoder_SelectTranscoding(RAMReference self, uint32_t, uint32_t, uint32_t flags) {
  // Stores the request's flags whole, so the fallback bit that CanTranscode ignored takes effect
  // from here on. The encodings are fixed when the object is made.
  SetWord(self, kFlags, flags);
}

uint32_t JISTranscoder_TranscodeText(RAMReference self, const void* source, uint32_t* sourceCount,
                                     uint32_t* sourceOffsets, uint32_t* offsetCount, void* result,
                                     uint32_t* resultCount, bool endOfSource) {
  Check((sourceOffsets == nullptr) == (offsetCount == nullptr), __LINE__,
        "(sourceOffsets == nil) == (offsetCount == nil)");
  // Both pointers are needed for positions to be translated; with one missing the list counts as
  // empty, so the Run never touches it.
  uint32_t pending = sourceOffsets != nullptr && offsetCount != nullptr ? *offsetCount : 0;
  uint32_t* translatedCount = offsetCount;
  uint32_t sourceEncoding = Word(self, kSourceEncoding), targetEncoding = Word(self, kTargetEncoding);
  uint32_t flags = Word(self, kFlags), transformation = Word(self, kTransformation), mode = Word(self, kMode);
  RAMReference tableObject = ReferenceAt(self, kMappingTable);
  // A nil table reads as format 0 and ends in the "unknown table format" answer below. Format 1 is
  // the table from JIS to Unicode, format 2 the one from Unicode to JIS.
  uint32_t format = tableObject.IsNil() ? 0 : Word(tableObject, 0);
  uint32_t answer;
  uint32_t consumed = 0, written = 0, translated = 0;
  if (format == 1) {
    Check(sourceEncoding != kUnicode11Encoding && targetEncoding == kUnicode11Encoding, __LINE__,
          "sourceEncoding != kUnicode11Encoding && targetEncoding == kUnicode11Encoding");
    // Unlike the other direction this has a lower bound too: there is no loop here that decodes
    // two-byte EUC codes.
    if (transformation < kJISTransformation || transformation > kPackedEUCTransformation)
      return TranscodesNothing(__LINE__, "unknown transformation in JISTranscoder_TranscodeText", sourceCount,
                               translatedCount, resultCount);
    FromJISTranscoderTable table(tableObject);
    auto run = MakeRun<DecodeRun>(source, *sourceCount, sourceOffsets, pending, result, *resultCount, flags);
    if (transformation == kShiftJISTransformation) {
      answer = DecodeShiftJIS(run, table);
    } else if (transformation == kPackedEUCTransformation) {
      answer = DecodePackedEUC(run, table, endOfSource);
    } else {
      answer = DecodeISO2022(run, table, mode);
    }
    consumed = run.consumed, written = run.written, translated = run.translated;
  } else if (format == 2) {
    // The encodings are only checked; the loop is chosen by table format and transformation, so
    // the fields of an object have to agree.
    Check(sourceEncoding == kUnicode11Encoding && targetEncoding != kUnicode11Encoding, __LINE__,
          "sourceEncoding == kUnicode11Encoding && targetEncoding != kUnicode11Encoding");
    if (transformation > kPackedEUCTransformation)
      return TranscodesNothing(__LINE__, "unknown transformation in JISTranscoder_TranscodeText", sourceCount,
                               translatedCount, resultCount);
    ToJISTranscoderTable table(tableObject);
    if (transformation == kComplete2ByteEUCTransformation) {
      auto run = MakeRun<Run<char16_t, char16_t>>(source, *sourceCount, sourceOffsets, pending, result,
                                                  *resultCount, flags);
      answer = EncodeComplete2ByteEUC(run, table);
      consumed = run.consumed, written = run.written, translated = run.translated;
    } else {
      auto run = MakeRun<EncodeRun>(source, *sourceCount, sourceOffsets, pending, result, *resultCount, flags);
      if (transformation == kShiftJISTransformation) {
        answer = EncodeShiftJIS(run, table);
      } else if (transformation == kPackedEUCTransformation) {
        answer = EncodePackedEUC(run, table);
      } else {
        answer = EncodeISO2022(run, table, transformation, mode, endOfSource);
      }
      consumed = run.consumed, written = run.written, translated = run.translated;
    }
  } else {
    return TranscodesNothing(__LINE__, "unknown table format in JISTranscoder_TranscodeText", sourceCount,
                             translatedCount, resultCount);
  }
  // Only JIS and ISO-2022-JP have a state to carry over, and the object is written only when the
  // set really changed.
  if ((transformation == kJISTransformation || transformation == kISO2022JPTransformation) &&
      mode != Word(self, kMode))
    SetWord(self, kMode, mode);
  *sourceCount = consumed;
  *resultCount = written;
  // The number of leading entries that now hold result positions; the entries after them still
  // hold source positions.
  if (translatedCount != nullptr) *translatedCount = translated;
  return answer;
}

void JISTranscoder_ResetTranscoder(RAMReference self) {
  uint32_t transformation = Word(self, kTransformation);
  // Starts a new text in ASCII, while a new object starts with kNoSetYet. After a reset the
  // encoder writes ASCII characters without a designation first, and the decoder reads 0x5C as a
  // backslash and not through the JIS Roman table.
  if (transformation == kJISTransformation || transformation == kISO2022JPTransformation)
    SetWord(self, kMode, kASCIISet);
}

void JISTranscoder_EncodingUnitSizes(RAMReference self, uint32_t* sourceUnitSize, uint32_t* targetUnitSize) {
  RAMReference tableObject = ReferenceAt(self, kMappingTable);
  uint32_t format = tableObject.IsNil() ? 0 : Word(tableObject, 0);
  // Two-byte EUC codes are 16-bit units, unlike the byte streams of the other transformations, so
  // both sides are then 2 bytes wide.
  bool internalCodes = Word(self, kTransformation) == kComplete2ByteEUCTransformation;
  uint32_t source, target;
  if (format == 1) {
    source = internalCodes ? 2 : 1;
    target = 2;
  } else if (format == 2) {
    source = 2;
    target = internalCodes ? 2 : 1;
  } else {
    Report(__LINE__, "unknown table format in JISTranscoder_EncodingUnitSizes");
    // The caller's sizes are left as they were, so it cannot rely on them being set.
    return;
  }
  if (sourceUnitSize != nullptr) *sourceUnitSize = source;
  if (targetUnitSize != nullptr) *targetUnitSize = target;
}

void ConvertToComplete2ByteEUC(const char16_t* characters, uint16_t* codes, uint32_t* count) {
  // Without the transcoder nothing is converted, and a count of 0 tells the caller so.
  if (!Object_HasObject(iToComplete2ByteEUCTranscoder.Value())) {
    *count = 0;
    return;
  }
  // Each character gives exactly one code, so `codes` needs room for as many units as there are
  // characters.
  uint32_t sourceCount = *count, resultCount = *count;
  // The transcoder is made with flags 0, so conversion stops at the first character without a JIS
  // code. The count handed back is then the length of the converted beginning, not an error.
  TranscodeText(iToComplete2ByteEUCTranscoder, characters, &sourceCount, nullptr, nullptr, codes, &resultCount);
  Check(sourceCount == resultCount, __LINE__, "sourceCount == resultCount");
  *count = sourceCount;
}

// ---- The package's objects ------------------------------------------------------------------

namespace {

// Four transcoders from Unicode, four to Unicode, and at index 8 the one to two-byte EUC.
constexpr uint32_t kShippedCount = 9;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gShipped[kShippedCount];

RAMReference NewTable(const std::vector<uint8_t>& bytes) {
  RAMReference table = Object_NewTransient(kObjectClass, 0);
  Object_AppendBytes(table, bytes.data(), uint32_t(bytes.size()));
  return table;
}

void Store16(RAMReference object, uint32_t offset, uint16_t value) {
  // The modify calls have to stay paired around the write, and the field's address is taken
  // between them.
  Object_BeginModifyMultiple(object);
  Board::Store16(japanese_objects::Fields(object) + offset, value);
  Object_EndModifyMultiple(object);
}

RAMReference NewTranscoderObject(uint32_t source, uint32_t target, uint32_t flags, uint32_t transformation,
                                 RAMReference table) {
  RAMReference t = Object_NewTransient(kJISTranscoderClass, 0);
  SetWord(t, kSourceEncoding, source);
  SetWord(t, kTargetEncoding, target);
  SetWord(t, kFlags, flags);
  SetWord(t, kTransformation, transformation);
  // No set is selected yet, so the first character that the JIS or ISO-2022-JP encoder writes is
  // preceded by a designation, even for ASCII.
  SetWord(t, kMode, kNoSetYet);
  SetWord(t, kMappingTable, table.Value());
  return t;
}

}  // namespace

void MakeJISTranscoders() {
  JISTables tables;
  std::string error;
  // On failure no object has been made and the global references keep their values.
  if (!BuildJISTables(CommittedJISCodes(), tables, error)) {
    Report(__LINE__, error.c_str());
    return;
  }
  namespace to = to_jis_table;
  namespace from = from_jis_table;
  RAMReference toTable = Object_NewTransient(kToJISTranscoderTableClass, 0);
  // TranscodeText and EncodingUnitSizes choose the direction by this number, so it has to match
  // the kind of table: 2 here, 1 for the table back to Unicode.
  SetWord(toTable, to::kFormat, 2);
  Store16(toTable, to::kFallback, 0x003F);
  Store16(toTable, to::kFallbackShiftJIS1, 0x003F);  // 0x00, then "?"
  SetWord(toTable, to::kLatinBlockTable, NewTable(tables.latinBlock).Value());
  SetWord(toTable, to::kBlock30Table, NewTable(tables.block30).Value());
  SetWord(toTable, to::kCJKBlockTable, NewTable(tables.cjkBlock).Value());
  SetWord(toTable, to::kOtherJISTable, NewTable(tables.otherPairs).Value());
  RAMReference fromTable = Object_NewTransient(kFromJISTranscoderTableClass, 0);
  SetWord(fromTable, from::kFormat, 1);
  Store16(fromTable, from::kFallback, 0x003F);
  // The highest Shift-JIS lead byte: 0xF0 to 0xFC therefore begin two-byte characters.
  Store16(fromTable, from::kLastHighByte, 0x00FC);
  // JIS Roman has the yen sign, U+00A5, where ASCII has the backslash.
  Store16(fromTable, from::kChar5C, 0x00A5);
  Store16(fromTable, from::kChar7C, 0x007C);
  Store16(fromTable, from::kChar7E, 0x007E);
  // kNone leaves these single bytes without a character, so decoding them uses the fallback or
  // stops.
  Store16(fromTable, from::kChar80, kNone);
  Store16(fromTable, from::kCharA0, kNone);
  // Sixteen 16-bit entries, hence the step of 2 bytes.
  for (uint32_t i = 0; i < 16; ++i) Store16(fromTable, from::kCharF0 + 2 * i, kNone);
  SetWord(fromTable, from::kRow1To8Table, NewTable(tables.row1To8).Value());
  SetWord(fromTable, from::kRow9To15Table, NewTable(tables.row9To15).Value());
  SetWord(fromTable, from::kRow16To84Table, NewTable(tables.row16To84).Value());
  iToJISTranscoderTable = toTable;
  iFromJISTranscoderTable = fromTable;

  // In the order of the transformation numbers: entry i belongs to transformation i + 1, so an
  // entry moved here would pair an encoding with the wrong loop.
  static constexpr uint32_t kEncodings[] = {kJISEncoding, kISO2022JPEncoding, kShiftJISEncoding,
                                            kPackedEUCJISEncoding};
  // The flags value 1 allows fallbacks from the start. All transcoders of one direction share one
  // table object.
  for (uint32_t i = 0; i < 4; ++i)
    gShipped[i] = NewTranscoderObject(kUnicode11Encoding, kEncodings[i], 1, i + 1, toTable);
  for (uint32_t i = 0; i < 4; ++i)
    gShipped[4 + i] = NewTranscoderObject(kEncodings[i], kUnicode11Encoding, 1, i + 1, fromTable);
  // Flags 0 here, unlike the others: ConvertToComplete2ByteEUC has to stop at an unmapped
  // character and not put a "?" code in its place.
  iToComplete2ByteEUCTranscoder = gShipped[8] =
      NewTranscoderObject(kUnicode11Encoding, kComplete2ByteEUCEncoding, 0, kComplete2ByteEUCTransformation, toTable);
  if (iTranscoderList.IsNil()) iTranscoderList = ObjectList_NewList();
  // Appended in index order. Each successful call appends nine more objects, since the list is not
  // searched for earlier ones.
  for (RAMReference t : gShipped) ObjectMethod(iTranscoderList.Value(), kAddLastOperation, Arguments(t.Value()));
}

// A view of the array itself, so its entries turn nil when ForgetJISTranscoders runs.
std::span<const RAMReference> JISTranscoders() { return gShipped; }

void ForgetJISTranscoders() {
  // Clears only the references held here; the entries in iTranscoderList are not touched.
  for (RAMReference& t : gShipped) t = nilObject;
  iToComplete2ByteEUCTranscoder = iToJISTranscoderTable = iFromJISTranscoderTable = nilObject;
}

// ---- Routines -------------------------------------------------------------------------------

namespace {

using native_routine_table::A;
using native_routine_table::P;
using native_routine_table::Ref;
using native_routine_table::W;

// The numbers become part of the code words made by Code, which tie together the routine,
// operation and name tables below. A new routine needs its own slot and an entry in the tables
// that apply.
enum Slot : uint32_t {
  kCanTranscodeSlot,
  kSelectTranscodingSlot,
  kTranscodeTextSlot,
  kResetTranscoderSlot,
  kEncodingUnitSizesSlot,
  kConvertToComplete2ByteEUCSlot,
};
constexpr CodeWord Code(uint32_t slot) { return JapaneseCode(kJISTranscoderModule, slot); }

// Each entry unpacks untyped argument words for one routine. The receiver comes separately as the
// first parameter, so a.words[0] is the first argument after it, and routines without a result
// answer 0.
const native_routine_table::Routine kRoutines[] = {
    {Code(kCanTranscodeSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return JISTranscoder_CanTranscode(Ref(s), W(a.words[0]), W(a.words[1]), W(a.words[2]));
     }},
    {Code(kSelectTranscodingSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       JISTranscoder_SelectTranscoding(Ref(s), W(a.words[0]), W(a.words[1]), W(a.words[2]));
       return 0;
     }},
    {Code(kTranscodeTextSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return JISTranscoder_TranscodeText(Ref(s), P<const void>(a.words[0]), P<uint32_t>(a.words[1]),
                                          P<uint32_t>(a.words[2]), P<uint32_t>(a.words[3]), P<void>(a.words[4]),
                                          P<uint32_t>(a.words[5]), W(a.words[6]) != 0);
     }},
    {Code(kResetTranscoderSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       JISTranscoder_ResetTranscoder(Ref(s));
       return 0;
     }},
    {Code(kEncodingUnitSizesSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       JISTranscoder_EncodingUnitSizes(Ref(s), P<uint32_t>(a.words[0]), P<uint32_t>(a.words[1]));
       return 0;
     }},
    {Code(kConvertToComplete2ByteEUCSlot),
     [](ArgumentWord characters, A a, uint32_t) -> ArgumentWord {
       // This is a plain function, not an operation: its first argument arrives where the others
       // have their receiver, and it has no entry in kOperations.
       ConvertToComplete2ByteEUC(P<const char16_t>(characters), P<uint16_t>(a.words[0]), P<uint32_t>(a.words[1]));
       return 0;
     }},
};

constexpr uint32_t N = kNativeMethodKind;
// In the order of the class's operation slots.
const SystemMethod kOperations[] = {
    {kCanTranscodeOperation.Value(), N, Code(kCanTranscodeSlot)},
    {kSelectTranscodingOperation.Value(), N, Code(kSelectTranscodingSlot)},
    {kTranscodeTextOperation.Value(), N, Code(kTranscodeTextSlot)},
    {kResetTranscoderOperation.Value(), N, Code(kResetTranscoderSlot)},
    {kEncodingUnitSizesOperation.Value(), N, Code(kEncodingUnitSizesSlot)},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"JISTranscoder_CanTranscode", Code(kCanTranscodeSlot)},
    {"JISTranscoder_SelectTranscoding", Code(kSelectTranscodingSlot)},
    {"JISTranscoder_TranscodeText", Code(kTranscodeTextSlot)},
    {"JISTranscoder_ResetTranscoder", Code(kResetTranscoderSlot)},
    {"JISTranscoder_EncodingUnitSizes", Code(kEncodingUnitSizesSlot)},
    {"ConvertToComplete2ByteEUC", Code(kConvertToComplete2ByteEUCSlot)},
};

}  // namespace

std::span<const SystemMethod> JISTranscoderOperations() { return kOperations; }

void InstallJISTranscoderRoutines() {
  native_routine_table::RegisterSystemRoutines(kRoutines);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}

void EnterJISTranscoderIntrinsics(IntrinsicTable table) {
  const CodeWord code = Code(kConvertToComplete2ByteEUCSlot);
  // A nil table is left alone. The entry carries the same code word under which
  // InstallJISTranscoderRoutines registers the routine.
  if (!table.IsNil() && kConvertToComplete2ByteEUCIntrinsic.Value() <= table.Count())
    table.SetEntry(kConvertToComplete2ByteEUCIntrinsic.Value(), TransitionVector{code, CachedRegisterForCodeMethod(code)});
}
