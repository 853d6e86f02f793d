/*
 * Uppercases a text run by run into a new text, looking characters up in a table of ranges held in
 * simulated memory. MakeUppercase dispatches to the bound converter, whose method walks the
 * source's runs with ReplaceWithOneUppercasedPiece as the callback. One parameter block lives
 * across those calls and carries the insertion point and whether conversion is still going on.
 * Output gathers characters and inserts them with the run's style. MakeUSCaseConverter builds the
 * table and converter and binds them; until a converter is bound, MakeUppercase gives a plain
 * copy.
 */
#include "BuildingBlocks/Text/SystemCaseConverter.h"

#include <algorithm>

#include "BuildingBlocks/Text/Text.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "BuildingBlocks/Text/TextCodeWords.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/World.h"

#define TAVEL_GENERATED_HEADER "SystemCaseConverter.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iDefaultCaseConverter;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iUppercaseTable;

namespace {

// Capacity of the output buffer, and also the number of characters of the initial sequences that
// are looked at.
constexpr uint32_t kRunLength = 256;

// Indexes in 4-byte words, not bytes; the assertions below hold them to the byte offsets of the
// class definition.
enum Field : uint32_t { kLocaleCode, kUppercaseTable, kInitialSequences };
// The words the class definition lays the fields out at.
static_assert(_SystemCaseConverter_localeCode_fixedOffset_ == 4 * kLocaleCode);
static_assert(_SystemCaseConverter_uppercaseTable_fixedOffset_ == 4 * kUppercaseTable);
static_assert(_SystemCaseConverter_initialSequences_fixedOffset_ == 4 * kInitialSequences);
static_assert(_SystemCaseConverter_fixedOffset_ + _SystemCaseConverter_leafSize_ == 4 * kSystemCaseConverterWords);

Address Fields(RAMReference object) { return Locator::Of(object).DereferenceIfIndirect(); }
// Zero and usable words are returned as they are. Any other word is taken as a ROM reference and
// converted, with the field's own address passed along.
RAMReference ReferenceField(RAMReference object, uint32_t index) {
  uint32_t word = Board::Load32(Fields(object) + 4 * index);
  if (word == 0 || IsUsableReference(word)) return RAMReference(word);
  return MakeROMReferenceUsable(Fields(object) + 4 * index, ROMReference(word));
}

// Both ends are inclusive and delta is added to the character, so {0x00FF, 0x00FF, 121} gives
// 0x0178.
struct Range {
  char16_t start;
  char16_t end;
  int16_t delta;
};

// The USA locale's ranges, grouped by their change.
constexpr Range kUSRanges[] = {
    {0x0061, 0x007A, -32}, {0x00E0, 0x00F6, -32}, {0x00F8, 0x00FE, -32}, {0x03B1, 0x03C1, -32},
    {0x03C3, 0x03CB, -32}, {0x0430, 0x044F, -32}, {0xFF41, 0xFF5A, -32},
    {0x00FF, 0x00FF, 121},
    {0x0101, 0x012F, -1}, {0x0133, 0x0137, -1}, {0x013A, 0x0148, -1}, {0x014B, 0x0177, -1}, {0x017A, 0x017E, -1},
    {0x0183, 0x0185, -1}, {0x01A1, 0x01A5, -1}, {0x01B4, 0x01B6, -1}, {0x01CE, 0x01DC, -1}, {0x01DF, 0x01EF, -1},
    {0x01FB, 0x0217, -1}, {0x03E3, 0x03EF, -1}, {0x0461, 0x0481, -1}, {0x0491, 0x04BF, -1}, {0x04C2, 0x04C4, -1},
    {0x04D1, 0x04EB, -1}, {0x04EF, 0x04F5, -1}, {0x1E01, 0x1E95, -1}, {0x1EA1, 0x1EF9, -1},
    {0x017F, 0x017F, -300},
    {0x0188, 0x0188, -1}, {0x018C, 0x018C, -1}, {0x0192, 0x0192, -1}, {0x0199, 0x0199, -1}, {0x01A8, 0x01A8, -1},
    {0x01AD, 0x01AD, -1}, {0x01B0, 0x01B0, -1}, {0x01B9, 0x01B9, -1}, {0x01BD, 0x01BD, -1}, {0x01C5, 0x01C5, -1},
    {0x01C8, 0x01C8, -1}, {0x01CB, 0x01CB, -1}, {0x01F2, 0x01F2, -1}, {0x01F5, 0x01F5, -1}, {0x04C8, 0x04C8, -1},
    {0x04CC, 0x04CC, -1}, {0x04F9, 0x04F9, -1},
    {0x01C6, 0x01C6, -2}, {0x01C9, 0x01C9, -2}, {0x01CC, 0x01CC, -2}, {0x01F3, 0x01F3, -2},
    {0x0253, 0x0253, -210}, {0x0254, 0x0254, -206}, {0x0257, 0x0257, -205}, {0x0258, 0x0259, -202},
    {0x025B, 0x025B, -203}, {0x0260, 0x0260, -205}, {0x0263, 0x0263, -207}, {0x0268, 0x0268, -209},
    {0x0269, 0x0269, -211}, {0x026F, 0x026F, -211}, {0x0272, 0x0272, -213}, {0x0283, 0x0283, -218},
    {0x0288, 0x0288, -218}, {0x028A, 0x028B, -217}, {0x0292, 0x0292, -219},
    {0x03AC, 0x03AC, -38}, {0x03AD, 0x03AF, -37}, {0x03CC, 0x03CC, -64}, {0x03CD, 0x03CE, -63},
    {0x03D0, 0x03D0, -62}, {0x03D1, 0x03D1, -57}, {0x03D5, 0x03D5, -47}, {0x03D6, 0x03D6, -54},
    {0x03F0, 0x03F0, -86}, {0x03F1, 0x03F1, -80},
    {0x0451, 0x045C, -80}, {0x045E, 0x045F, -80},
    {0x0561, 0x0586, -48},
    {0x1F00, 0x1F07, 8}, {0x1F10, 0x1F15, 8}, {0x1F20, 0x1F27, 8}, {0x1F30, 0x1F37, 8}, {0x1F40, 0x1F45, 8},
    {0x1F51, 0x1F51, 8}, {0x1F53, 0x1F53, 8}, {0x1F55, 0x1F55, 8}, {0x1F57, 0x1F57, 8}, {0x1F60, 0x1F67, 8},
    {0x1F80, 0x1F87, 8}, {0x1F90, 0x1F97, 8}, {0x1FA0, 0x1FA7, 8}, {0x1FB0, 0x1FB1, 8}, {0x1FD0, 0x1FD1, 8},
    {0x1FE0, 0x1FE1, 8},
    {0x1F70, 0x1F71, 74}, {0x1F72, 0x1F75, 86}, {0x1F76, 0x1F77, 100}, {0x1F78, 0x1F79, 128},
    {0x1F7A, 0x1F7B, 112}, {0x1F7C, 0x1F7D, 126}, {0x1FB3, 0x1FB3, 9}, {0x1FC3, 0x1FC3, 9}, {0x1FF3, 0x1FF3, 9},
    {0x1FE5, 0x1FE5, 7},
    {0x2170, 0x217F, -16},
    {0x24D0, 0x24E9, -26},
};
// With this count the encoded table takes 4 + 6 * 105 = 634 bytes.
static_assert(std::size(kUSRanges) == 105);

// Appends the low 16 bits, high byte first: 0x1234 becomes 0x12, 0x34. UppercaseByTable reads the
// words back with Board::Load16.
void PutWord(std::vector<uint8_t>& bytes, uint32_t word) {
  bytes.push_back(uint8_t(word >> 8));
  bytes.push_back(uint8_t(word));
}

// The buffer through which converted characters reach the result, 256 at a
// time, each piece in the run's style.
struct Output {
  RAMReference result;
  TextRange* replaceRange = nullptr;
  RAMReference style;
  char16_t characters[kRunLength];
  uint32_t count = 0;

  // After an insertion the range becomes empty and moves past the new characters, so the next
  // piece follows them. For 300 characters starting at {0, 0}, the first flush leaves {256, 0} and
  // the last {300, 0}.
  void Flush() {
    if (count == 0) return;
    HasText_ReplaceTextData(result, replaceRange, characters, count, style);
    *replaceRange = {replaceRange->start + count, 0};
    count = 0;
  }
  // Flushing happens just before the 257th character is stored, so a full buffer can remain; the
  // user must call Flush once more at the end.
  void Put(char16_t c) {
    if (count == kRunLength) Flush();
    characters[count++] = c;
  }
};

// Shared by all runs of one conversion. The callback advances replaceRange and clears
// continueToUppercase when the remaining runs are to be copied unchanged.
struct ReplaceWithOneUppercasedPieceParams {
  RAMReference self;
  RAMReference uppercased;
  TextRange replaceRange;
  uint8_t initialOnly;
  uint8_t continueToUppercase;
};

// The length of the first line of the sequences that the run begins with
// (0 for none).
uint32_t InitialSequenceLength(RAMReference sequences, const char16_t* run, uint32_t count) {
  char16_t buffer[kRunLength];
  TextRange range{0, kRunLength};
  CopyTextRangeToBuffer(sequences, &range, buffer);
  for (uint32_t start = 0; start < range.length;) {
    uint32_t end = start;
    while (end < range.length && buffer[end] != u'\n') ++end;
    uint32_t length = end - start;
    // The match is exact, case included, and the first matching line wins, not the longest: for a
    // run "ijs", a line "i" placed before "ij" would give 1 instead of 2. Blank lines are passed
    // over, and a sequence must fit within this one run.
    if (length > 0 && length <= count && std::equal(buffer + start, buffer + end, run)) return length;
    start = end + 1;
  }
  return 0;
}

// Title-case form of the two-letter characters, or 0 for others. It has to be asked before the
// table, which would turn 0x01C6 into the full capital 0x01C4 rather than 0x01C5.
char16_t TitleCase(char16_t c) {
  switch (c) {
    case 0x01C5:
    case 0x01C6:
      return 0x01C5;
    case 0x01C8:
    case 0x01C9:
      return 0x01C8;
    case 0x01CB:
    case 0x01CC:
      return 0x01CB;
    case 0x01F2:
    case 0x01F3:
      return 0x01F2;
    default:
      return 0;
  }
}

uint32_t ReplaceWithOneUppercasedPiece(const char16_t* characters, uint32_t count, RAMReference style,
                                       void* parameter) {
  auto* p = static_cast<ReplaceWithOneUppercasedPieceParams*>(parameter);
  // An empty run returns before the flags are touched, so in initial-only conversion the first run
  // with characters still counts as the start.
  if (count == 0) return 0;
  Output out;
  out.result = p->uppercased;
  out.replaceRange = &p->replaceRange;
  out.style = style;
  // Number of leading characters to convert; the rest of the run is copied. It stays 0 once
  // continueToUppercase has been cleared.
  uint32_t limit = 0;
  if (p->continueToUppercase) {
    Address table = Object_PeekExtra(ReferenceField(p->self, kUppercaseTable));
    if (Board::Load16(table) != 0) {
      p->continueToUppercase = 0;  // a table of another format converts nothing
    } else {
      limit = p->initialOnly ? 1 : count;
      RAMReference sequences = ReferenceField(p->self, kInitialSequences);
      for (uint32_t i = 0; i < limit; ++i) {
        char16_t c = characters[i];
        // One source character yields two here, so the result can be longer than the source and
        // the output position cannot be taken from i.
        if (c == 0x00DF) {
          out.Put(u'S');
          out.Put(u'S');
          continue;
        }
        if (p->initialOnly && TitleCase(c) != 0) {
          out.Put(TitleCase(c));
          continue;
        }
        // The limit may grow while the loop runs. For "ijs" with a sequence "ij" it goes from 1 to
        // 2 at the first character, so both letters are uppercased and "s" is copied.
        if (p->initialOnly && i == 0 && !sequences.IsNil())
          limit = std::max<uint32_t>(1, InitialSequenceLength(sequences, characters, count));
        out.Put(UppercaseByTable(table, c));
      }
      // Later runs of the text are then copied without conversion.
      if (p->initialOnly) p->continueToUppercase = 0;
    }
  }
  for (uint32_t i = limit; i < count; ++i) out.Put(characters[i]);
  out.Flush();
  return 0;
}

using native_routine_table::A;
using native_routine_table::Ref;
using native_routine_table::W;

// Codes 20 here and 21 below must match the ones InstallCaseRoutines registers.
const SystemMethod kOperations[] = {
    {kConvertToUppercaseOperation.Value(), kNativeMethodKind, text_code_words::CharacterCode(20)},
};
const HasTextIntrinsic kIntrinsics[] = {
    {kMakeUppercaseIntrinsic.Value(), text_code_words::CharacterCode(21)},
};

}  // namespace

std::vector<uint8_t> USUppercaseTable() {
  std::vector<Range> ranges(std::begin(kUSRanges), std::end(kUSRanges));
  // kUSRanges is grouped by delta, but the binary search in UppercaseByTable needs ascending
  // starts.
  std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.start < b.start; });
  std::vector<uint8_t> bytes;
  PutWord(bytes, 0);
  PutWord(bytes, uint32_t(ranges.size()));
  for (const Range& r : ranges) {
    PutWord(bytes, r.start);
    PutWord(bytes, r.end);
    // A negative delta is stored in two's complement, -32 as 0xFFE0, and the reader casts it back
    // to a signed 16-bit value.
    PutWord(bytes, uint16_t(r.delta));
  }
  return bytes;
}

char16_t UppercaseByTable(Address table, char16_t c) {
  if (Board::Load16(table) != 0) return c;
  uint32_t count = Board::Load16(table + 2);
  // An empty table has no entry 0 for the code below to read.
  if (count == 0) return c;
  // Entries are 6 bytes long and follow the 4-byte header, so entry 2 starts at byte 16.
  auto start = [&](uint32_t i) { return Board::Load16(table + 4 + 6 * i); };
  uint32_t lo = 0, hi = count;
  // Narrows to the last range that starts at or before c. A character below every start ends at
  // entry 0 as well, which is why both bounds are checked after the loop.
  while (hi > lo + 1) {
    uint32_t mid = (lo + hi) / 2;
    if (c >= start(mid)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  uint32_t first = start(lo), last = Board::Load16(table + 4 + 6 * lo + 2);
  int32_t delta = int16_t(Board::Load16(table + 4 + 6 * lo + 4));
  if (c < first || c > last) return c;
  // Such ranges alternate capital and small letters. In 0x0101 to 0x012F, 0x0103 is at distance 2
  // and becomes 0x0102, while 0x0102 is at distance 1 and stays.
  if (first != last && delta == -1) return (c - first) % 2 == 0 ? char16_t(c - 1) : c;
  return char16_t(c + delta);
}

RAMReference SystemCaseConverter_ConvertToUppercase(RAMReference self, RAMReference source, bool initialOnly) {
  if (!ObjectMethod(source.Value(), kHasCharactersOperation)) return nilObject;
  // The result starts as a new text with an empty range at 0, so the first piece is inserted at
  // its beginning. The block is on the stack and serves the run iteration below.
  ReplaceWithOneUppercasedPieceParams p{self, NewText(), {0, 0}, uint8_t(initialOnly), 1};
  ObjectMethod(source.Value(), kEachTextRunInRangeOperation,
               Arguments(nullptr, 0u, HostWord(ReplaceWithOneUppercasedPiece), &p));
  return p.uppercased;
}

RAMReference MakeUppercase(RAMReference text, bool initialOnly) {
  // The fallback copies even a text without characters, for which
  // SystemCaseConverter_ConvertToUppercase returns nil.
  if (iDefaultCaseConverter.IsNil()) return CopyText(text);
  return RAMReference(uint32_t(ObjectMethod(iDefaultCaseConverter.Value(), kConvertToUppercaseOperation,
                                            Arguments(text.Value(), uint32_t(initialOnly)))));
}

// The table object is made and filled before the converter that refers to it. The initial
// sequences are stored by reference, not copied, so the given text has to stay alive as long as
// the converter uses it.
void MakeUSCaseConverter(RAMReference initialSequences) {
  std::vector<uint8_t> bytes = USUppercaseTable();
  iUppercaseTable = Object_NewTransient(kObjectClass, 0);
  Object_AppendBytes(iUppercaseTable, bytes.data(), uint32_t(bytes.size()));
  iDefaultCaseConverter = Object_NewTransient(kSystemCaseConverterClass, 0);
  // The fields are written straight into memory below, so the stores are enclosed between this
  // call and Object_EndModifyMultiple.
  Object_BeginModifyMultiple(iDefaultCaseConverter);
  Address fields = Fields(iDefaultCaseConverter);
  RAMReference code = Object_NewTransient(kTextClass, 0);
  Text_ReplaceTextData(code, nullptr, u"USA", 3, nilObject);
  Board::Store32(fields + 4 * kLocaleCode, code.Value());
  Board::Store32(fields + 4 * kUppercaseTable, iUppercaseTable.Value());
  Board::Store32(fields + 4 * kInitialSequences, initialSequences.Value());
  Object_EndModifyMultiple(iDefaultCaseConverter);
}

std::span<const SystemMethod> SystemCaseConverterOperations() { return kOperations; }
std::span<const HasTextIntrinsic> CaseIntrinsics() { return kIntrinsics; }

namespace {

// The name the system image binds the converter's method by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"SystemCaseConverter_ConvertToUppercase", text_code_words::CharacterCode(20)},
};

}  // namespace

// Registers the code for the two table entries above, then the name for the converter's method.
void InstallCaseRoutines() {
  NativeCodeTable::RegisterSystemRoutine(text_code_words::CharacterCode(20),
                                         [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
                                           return SystemCaseConverter_ConvertToUppercase(Ref(s), Ref(a.words[0]),
                                                                                         W(a.words[1]) != 0)
                                               .Value();
                                         });
  NativeCodeTable::RegisterSystemRoutine(text_code_words::CharacterCode(21),
                                         [](ArgumentWord text, A a, uint32_t) -> ArgumentWord {
                                           // Just the low byte of the flag word counts here: 0x100
                                           // means false, though the converter's own routine above
                                           // would take it as true.
                                           return MakeUppercase(Ref(text), (W(a.words[0]) & 0xFF) != 0).Value();
                                         });
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
