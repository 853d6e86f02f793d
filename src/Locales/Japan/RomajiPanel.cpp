/*
 * Turns typed key codes into kana at the insertion point of the input buffer. AppendCharacters
 * copies the waiting letters out of the buffer, runs each key through Search and gathers the
 * outcome in memory, so that the buffer changes by one replacement at the end. Between calls the
 * panel keeps just a count of its waiting letters; the letters themselves stay in the buffer, and
 * CheckUnfixedCharacters corrects the count when the front of the buffer goes out. Whether kana
 * come out as hiragana or katakana is read from the mode flags on each call. The object system
 * reaches the functions by name through kRoutines, so InstallRomajiPanelRoutines has to run first.
 */
#include "Locales/Japan/RomajiPanel.h"

#include <algorithm>
#include <string>

#include "BuildingBlocks/Text/HasText.h"
#include "Locales/Japan/InputBuffer.h"
#include "Locales/Japan/JapaneseInputCodeWords.h"
#include "Locales/Japan/JapaneseInputPanel.h"
#include "Locales/Japan/TableAccess.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "RomajiPanel.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "RomajiPanel.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Keeps the class number in the panel's header equal to the generated one, which the type test in
// HasFields relies on.
static_assert(kRomajiPanelClass == RomajiPanel_);

using namespace japanese_input;

namespace {

using japanese_objects::OpenTable;
using native_routine_table::A;
using native_routine_table::P;
using native_routine_table::Ref;
using native_routine_table::W;

constexpr Checks Check("Locales/Japan/RomajiPanel");

// Row sizes of the tables, in 16-bit values.
constexpr uint32_t kCompose1Row = 2, kCompose2Row = 6, kCompose3Row = 7;
// The end row's first value is above every key.
constexpr uint16_t kEndOfTable = 0xFFFF;
constexpr char16_t kHiraganaFirst = 0x3041, kHiraganaLast = 0x3094, kToKatakana = 0x60;
constexpr char16_t kSmallKatakanaKa = 0x30F5, kSmallKatakanaKe = 0x30F6;
constexpr char16_t kHiraganaN = 0x3093, kKatakanaN = 0x30F3;

uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& a = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, a));
}

// Guards every field access below: the generated offsets mean something only in an object of this
// class. For another object the tables read as nil, the unfixed length reads as 0 and setting it
// does nothing.
bool HasFields(RAMReference panel) { return IsA(panel, kRomajiPanelClass); }
RAMReference Table(RAMReference panel, uint32_t offset) {
  return HasFields(panel) ? ReadReferenceField(panel, offset) : nilObject;
}
uint32_t UnfixedLength(RAMReference panel) {
  return HasFields(panel) ? ReadHalfwordField(panel, _RomajiPanel_unfixedLength_fixedOffset_) : 0;
}
void SetUnfixedLength(RAMReference panel, uint32_t n) {
  // The field is a halfword, so a larger count is held at 0xFFFF; without the limit 0x10000 would
  // be stored as 0.
  if (HasFields(panel)) WriteHalfwordField(panel, _RomajiPanel_unfixedLength_fixedOffset_, std::min<uint32_t>(n, 0xFFFF));
}

bool HiraganaMode(RAMReference panel) {
  return (Send(panel, operation_Mode) & (kShiftModeFlag | kOptionModeFlag)) == 0;
}
// Either flag alone means katakana, so turning hiragana on has to clear both, while turning it off
// needs to set just one. The mode is read first so that its other bits survive.
void SetHiraganaMode(RAMReference panel, bool on) {
  const uint32_t mode = Send(panel, operation_Mode);
  Send(panel, operation_SetMode,
       Arguments(on ? mode & ~(kShiftModeFlag | kOptionModeFlag) : mode | kShiftModeFlag));
}

// The two kana blocks run in parallel 0x60 apart: 0x3042 becomes 0x30A2. Characters outside the
// hiragana range, katakana among them, come back unchanged.
char16_t Katakana(char16_t c) {
  return c >= kHiraganaFirst && c <= kHiraganaLast ? char16_t(c + kToKatakana) : c;
}

// The row of the table whose key columns equal the letters (first column
// first), walking from the first row while a column is below its letter;
// its index, or none.
bool FindRow(const OpenTable& table, uint32_t rowSize, const uint16_t* letters, uint32_t columns, uint32_t* row) {
  // A key of 0xFFFF would equal the end row's first value and be taken for a match, so it is
  // refused before the walk.
  for (uint32_t c = 0; c < columns; ++c)
    if (letters[c] == kEndOfTable) return false;
  uint32_t i = 0;
  // Needs rows in ascending order, column by column. With the rows (a,i), (k,a), (k,u) and the
  // letters k, u, column 0 stops at row 1 and column 1 moves on to row 2. With k, i the walk also
  // stops at (k,u), which the comparison after the loop then rejects. sameBefore keeps a later
  // column from running into the next group of rows.
  for (uint32_t c = 0; c < columns; ++c) {
    const auto sameBefore = [&](uint32_t r) {
      for (uint32_t b = 0; b < c; ++b)
        if (table.Entry16(r * rowSize + b) != letters[b]) return false;
      return true;
    };
    while (sameBefore(i) && table.Entry16(i * rowSize + c) < letters[c]) ++i;
  }
  for (uint32_t c = 0; c < columns; ++c)
    if (table.Entry16(i * rowSize + c) != letters[c]) return false;
  *row = i;
  return true;
}

// The row's outputs, checked: a row that makes other than one or two
// characters is no match.
bool TakeOutputs(const OpenTable& table, uint32_t base, ComposeResult* result) {
  result->produce = table.Entry16(base);
  if (!Check(result->produce == 1 || result->produce == 2, __LINE__, "produce == 1 || produce == 2")) return false;
  result->output[0] = table.Entry16(base + 1);
  result->output[1] = result->produce == 2 ? table.Entry16(base + 2) : 0;
  return true;
}

void ToKatakana(ComposeResult* result) {
  for (uint32_t i = 0; i < result->produce; ++i) result->output[i] = Katakana(result->output[i]);
}

// ---- Typing into the buffer ----

struct Typing {
  // The state of one AppendCharacters call: unfixedText holds the letters still waiting, fixedText
  // what is to be written to the buffer. The other fields are derived from unfixedText, so Recount
  // must follow each change to it; a letter that isn't there reads as 0.
  std::u16string unfixedText, fixedText;
  uint16_t last = 0, secondLast = 0;
  uint32_t unfixed = 0;

  void Recount() {
    unfixed = uint32_t(unfixedText.size());
    last = unfixed >= 1 ? unfixedText[unfixed - 1] : 0;
    secondLast = unfixed >= 2 ? unfixedText[unfixed - 2] : 0;
  }
};

// The key with the unfixed letters before it, the longest table first.
bool Search(RAMReference panel, uint16_t k, const Typing& t, bool katakana, ComposeResult* result) {
  // A longer match hides the shorter ones, and a table is asked only when enough letters wait for
  // it. A search that fails may already have written part of the result; this does no harm because
  // a search that succeeds sets every field.
  if (t.unfixed >= 2 && RomajiPanel_FindCompose3(panel, k, t.last, t.secondLast, katakana, result)) return true;
  if (t.unfixed != 0 && RomajiPanel_FindCompose2(panel, k, t.last, katakana, result)) return true;
  return RomajiPanel_FindCompose1(panel, k, katakana, result);
}

uint32_t AppendCharacters(RAMReference self, const uint16_t* keys, uint32_t count) {
  if (!Check(keys != nullptr || count == 0, __LINE__, "keyCodes != nil") || !Exists(iInputBuffer)) return 0;
  const bool katakana = !HiraganaMode(self);
  JapaneseInput_AcceptWhileConverting();
  // The text, its length and the insertion point are fetched after the call above, so that they
  // describe the buffer as that call leaves it.
  const RAMReference reading = RAMReference(Send(iInputBuffer, operation_InputText));
  const uint32_t L = Exists(reading) ? Send(reading, operation_TextLength) : 0;
  const uint32_t ip = std::min(Send(iInputBuffer, operation_InsertionPoint), L);
  uint32_t inBuffer = UnfixedLength(self), excess = 0;
  // At most ip characters stand before the insertion point. With 3 unfixed letters and the
  // insertion point at 2, 2 take part in matching and the 1 in excess is added back when the new
  // length is stored.
  if (ip < inBuffer) {
    excess = inBuffer - ip;
    inBuffer = ip;
  }
  uint32_t replace = 0, matched = 0;
  Typing t;
  if (inBuffer != 0) {
    t.unfixedText.resize(inBuffer);
    TextRange letters{ip - inBuffer, inBuffer};
    CopyTextRangeToBuffer(reading, &letters, t.unfixedText.data());
  }
  t.Recount();
  for (uint32_t p = 0; p < count; ++p) {
    const uint16_t k = keys[p];
    Check(t.unfixedText.size() == t.unfixed, __LINE__, "TextLength(unfixedText) == unfixedLength");
    if (k == kDeleteKey) {
      if (t.unfixed != 0) {
        t.unfixedText.pop_back();
        t.Recount();
      } else if (!t.fixedText.empty()) {
        t.fixedText.pop_back();
      } else {
        // Nothing is left in memory to delete, so the deletion reaches into the buffer. With one
        // kana and a waiting k before the insertion point, the first delete empties unfixedText;
        // the second counts the k here, then the kana, and replace becomes 2. At the start of the
        // buffer there is nothing more to take.
        replace += inBuffer;
        inBuffer = 0;
        Check(replace <= ip, __LINE__, "replaceLength <= insertionPoint");
        if (replace < ip) ++replace;
      }
      continue;
    }
    ComposeResult r;
    // A row that uses more letters than wait is no match: nothing is used
    // up twice.
    const bool found = Search(self, k, t, katakana, &r) &&
                       Check(r.consume <= t.unfixed, __LINE__, "result.consume <= unfixedLength");
    if (!found) {
      t.unfixedText.push_back(char16_t(k));
      t.Recount();
      continue;
    }
    // Letters before the used-up ones are kept. With k and y waiting in the buffer and a row for
    // k, y, a that uses up 2, kept is 0 and replace grows by 2, so the kana take the place of both
    // letters. Had the row used up 1, the k would stay and replace grow by 1.
    const uint32_t kept = t.unfixed - r.consume;
    if (inBuffer > kept) {
      replace += inBuffer - kept;
      inBuffer = kept;
    }
    // Letters typed in this call before the used-up ones become ordinary
    // text; those still in the buffer before them stay where they are.
    t.fixedText.append(t.unfixedText, inBuffer, kept - inBuffer);
    // After a match whatever waits was typed in this call and is in memory; none of it is in the
    // buffer yet.
    inBuffer = 0;
    for (uint32_t i = 0; i < r.produce; ++i) t.fixedText.push_back(char16_t(r.output[i]));
    ++matched;
    t.unfixedText.clear();
    if (r.remain != 0) {
      Check(r.remain == 1, __LINE__, "result.remain == 1");
      t.unfixedText.push_back(char16_t(k));
    }
    t.Recount();
  }
  Check(t.fixedText.empty() || inBuffer == 0, __LINE__, "fixedLength == 0 || inBuffer == 0");
  SetUnfixedLength(self, t.unfixed + excess);
  // Letters already in the buffer aren't written again: with k there and y typed without a match,
  // only the y is inserted. When deletions have left fewer letters than the buffer holds, the
  // surplus is removed instead.
  if (inBuffer < t.unfixed)
    t.fixedText.append(t.unfixedText, inBuffer, t.unfixed - inBuffer);
  else if (inBuffer > t.unfixed)
    replace += inBuffer - t.unfixed;
  // Keeps the start of the replacement, ip - replace, from going below zero.
  replace = std::min(replace, ip);
  if (replace != 0 || !t.fixedText.empty())
    JapaneseInput_ReplaceInBuffer(ip - replace, replace, t.fixedText.data(), uint32_t(t.fixedText.size()));
  // Counts the keys that made kana, not the characters written; waiting letters and deletions add
  // nothing.
  return matched;
}

// Before the buffer's first count characters go out: an unfixed n among
// them becomes the kana for n.
uint16_t CheckUnfixedCharacters(RAMReference self, uint32_t count) {
  if (!Exists(iInputBuffer)) return 0;
  const uint32_t unfixed = UnfixedLength(self);
  const RAMReference reading = RAMReference(Send(iInputBuffer, operation_InputText));
  const uint32_t L = Exists(reading) ? Send(reading, operation_TextLength) : 0;
  // The unfixed letters are the last ones of the buffer. If they all lie behind the outgoing part,
  // nothing changes; the test of count against L comes first so that L - count can't wrap round.
  if (count == 0 || count > L || unfixed <= L - count) return 0;
  uint16_t result = 0;
  // Only the last outgoing character is looked at. The result is the kana put in its place, or 0
  // when it was no n.
  if (Send(reading, operation_CharacterAfter, Arguments(count - 1)) == u'n') {
    const char16_t n = HiraganaMode(self) ? kHiraganaN : kKatakanaN;
    JapaneseInput_ReplaceInBuffer(count - 1, 1, &n, 1);
    result = n;
  }
  // One character replaced one, so L still holds. With 5 characters, 3 of them unfixed, and 4
  // going out, 1 stays unfixed.
  SetUnfixedLength(self, L - count);
  return result;
}

const Routine kRoutines[] = {
    {"RomajiPanel_SetMode",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return JapaneseInputPanel_SetMode(Ref(s), RomajiPanel_, a), 0; }},
    {"RomajiPanel_DrawKeys",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return JapaneseInputPanel_DrawKeys(Ref(s), RomajiPanel_, a), 0; }},
    {"RomajiPanel_KeyTyped",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference keyboard = RAMReference(Send(Ref(s), operation_Keyboard));
       if (Exists(keyboard)) Send(keyboard, operation_SetCapsRequest, Arguments(0u));
       return 0;
     }},
    {"RomajiPanel_CheckUnfixedCharacters",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return CheckUnfixedCharacters(Ref(s), W(a.words[0])); }},
    {"RomajiPanel_AppendCharactersToInputBuffer",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return AppendCharacters(Ref(s), P<const uint16_t>(a.words[0]), W(a.words[1]));
     }},
    {"RomajiPanel_HiraganaMode",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HiraganaMode(Ref(s)) ? 1 : 0; }},
    {"RomajiPanel_SetHiraganaMode",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetHiraganaMode(Ref(s), Truth(a.words[0])), 0; }},
};

}  // namespace

bool RomajiPanel_FindCompose1(RAMReference panel, uint16_t key, bool katakana, ComposeResult* result) {
  const OpenTable table(Table(panel, _RomajiPanel_compose1_fixedOffset_));
  uint32_t row = 0;
  if (!FindRow(table, kCompose1Row, &key, 1, &row)) return false;
  *result = {0, 1, 0, {table.Entry16(row * kCompose1Row + 1), 0}};
  if (katakana) ToKatakana(result);
  return true;
}

bool RomajiPanel_FindCompose2(RAMReference panel, uint16_t key, uint16_t last, bool katakana, ComposeResult* result) {
  const OpenTable table(Table(panel, _RomajiPanel_compose2_fixedOffset_));
  const uint16_t letters[] = {last, key};
  uint32_t row = 0;
  if (!FindRow(table, kCompose2Row, letters, 2, &row)) return false;
  const uint32_t base = row * kCompose2Row;
  // This column tells whether the key is used up as well. The waiting letter goes in either case,
  // hence the fixed consume of 1; with 0 in the column the key itself stays and waits for the next
  // one, with 1 nothing remains.
  const uint32_t consume = table.Entry16(base + 2);
  if (!Check(consume <= 1, __LINE__, "consume <= 1")) return false;
  result->consume = 1;
  result->remain = 1 - consume;
  if (!TakeOutputs(table, base + 3, result)) return false;
  if (katakana) ToKatakana(result);
  return true;
}

bool RomajiPanel_FindCompose3(RAMReference panel, uint16_t key, uint16_t last, uint16_t secondLast, bool katakana,
                              ComposeResult* result) {
  const OpenTable table(Table(panel, _RomajiPanel_compose3_fixedOffset_));
  const uint16_t letters[] = {secondLast, last, key};
  uint32_t row = 0;
  if (!FindRow(table, kCompose3Row, letters, 3, &row)) return false;
  const uint32_t base = row * kCompose3Row;
  // Rows of this table always use up both waiting letters and the key, so any other value here
  // makes the row no match.
  if (!Check(table.Entry16(base + 3) == 2, __LINE__, "consume == 2")) return false;
  result->consume = 2;
  result->remain = 0;
  if (!TakeOutputs(table, base + 4, result)) return false;
  // The small katakana ka and ke are katakana already.
  if (katakana && result->output[0] != kSmallKatakanaKa && result->output[0] != kSmallKatakanaKe) ToKatakana(result);
  return true;
}

uint32_t RomajiPanel_UnfixedLength(RAMReference panel) { return UnfixedLength(panel); }

void InstallRomajiPanelRoutines() { RegisterRoutines(kRoutines, &RomajiPanelCode); }
