/*
 * Implements the shared text protocol on top of a few operations that each text holder answers for
 * itself: its length, a walk over its styled runs, the mark at a position, and the replacement of
 * a range. Reading goes through the run walk, which hands pieces of characters to small callbacks;
 * changes to characters go through HasText_ReplaceTextData, where an insertion is an empty range
 * and a deletion is an empty replacement. The later tables wrap these functions as native routines
 * that take argument words. A routine's place in its table decides its code word, so
 * HasTextOperations, kIntrinsics and InstallHasTextRoutines must all count the tables the same
 * way.
 */
#include "BuildingBlocks/Text/HasText.h"

#include <algorithm>
#include <cctype>
#include <array>
#include <string>
#include <vector>

#include "BuildingBlocks/Text/HasTextMeasuring.h"
#include "BuildingBlocks/Text/HasTextSections.h"
#include "BuildingBlocks/Text/Text.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Utilities/Checksums.h"
#include "BuildingBlocks/Text/Character.h"
#include "BuildingBlocks/Text/HasTextComparison.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "BuildingBlocks/Text/TextCodeWords.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

// Serves both as a length meaning "to the end of the text" and as a position meaning "after the
// last character". The holder is relied on to pin it to the real length.
constexpr uint32_t kEnd = 0xFFFFFFFF;
// Characters handled at a time through buffers on the stack, so that comparing texts or inserting
// a literal needs no allocation, however long they are.
constexpr uint32_t kPieceLength = 256;

// The callbacks in this file return 0 to go on to the next run. The searches and comparisons rely
// on a nonzero return ending the walk at once and coming back as its result.
uint32_t EachRunInRange(RAMReference text, const TextRange* range, RAMReference defaultStyle, TextRunFunction function,
                        void* parameter) {
  return HasText_EachTextRunInRange(text, range, defaultStyle, function, parameter);
}

// ReplaceWithOnePiece: each run replaces the range, then the range moves
// past it, so the first run replaces it and the others follow.
struct ReplaceWithOnePieceParams {
  // The text being changed. It must not be the one being walked, which is why ReplaceWithRuns
  // reads from a copy when the two share a core.
  RAMReference baseText;
  // Updated by the callback after each run, so it is working state and not a record of the range
  // first asked for.
  TextRange replaceRange;
};
// With a target of {5, 3} and runs of 4 and 2 characters, the first run replaces the three
// characters at 5 and leaves {9, 0}; the second is then inserted at 9 and leaves {11, 0}. Each run
// carries its own style along, so a styled source stays styled in the target.
uint32_t ReplaceWithOnePiece(const char16_t* characters, uint32_t count, RAMReference style, void* parameter) {
  auto* p = static_cast<ReplaceWithOnePieceParams*>(parameter);
  HasText_ReplaceTextData(p->baseText, &p->replaceRange, characters, count, style);
  p->replaceRange = {p->replaceRange.start + count, 0};
  return 0;
}

// The length is both the number of characters copied so far and the index where the next run goes.
// It must start at 0.
struct CopyOnePieceToBufferParams {
  char16_t* data;
  uint32_t length;
};
// Nothing here checks for room: the range given to the walk is the only limit, so the buffer must
// hold as many characters as that range asks for.
uint32_t CopyOnePieceToBuffer(const char16_t* characters, uint32_t count, RAMReference, void* parameter) {
  auto* p = static_cast<CopyOnePieceToBufferParams*>(parameter);
  std::copy(characters, characters + count, p->data + p->length);
  p->length += count;
  return 0;
}

// Cuts a range to a text of the given length; null stands for the whole text. For a length of 10,
// {8, kEnd} becomes {8, 2} and {12, 3} becomes {10, 0}.
TextRange Pin(const TextRange* range, uint32_t length) {
  TextRange r = range != nullptr ? *range : TextRange{0, kEnd};
  // Returning here first keeps the subtraction below from wrapping. Comparing lengths instead of
  // adding start and length also avoids an overflow when the length is kEnd.
  if (r.start >= length) return {length, 0};
  return {r.start, std::min(r.length, length - r.start)};
}

}  // namespace

// Nil counts as an empty text, so callers can measure an optional text without testing it first.
// The run walk and the replacement below make no such test.
uint32_t HasText_TextLength(RAMReference text) {
  return text.IsNil() ? 0 : uint32_t(ObjectMethod(text.Value(), kTextLengthOperation));
}

// The holder does the walking. The callback's address travels as a host word among the arguments,
// and kEachTextRunOperation turns such a word back into a function in the same way.
uint32_t HasText_EachTextRunInRange(RAMReference text, const TextRange* range, RAMReference defaultStyle,
                                    TextRunFunction function, void* parameter) {
  return uint32_t(ObjectMethod(text.Value(), kEachTextRunInRangeOperation,
                               Arguments(range, defaultStyle.Value(), HostWord(function), parameter)));
}

// Gives the mark at the start of the range, nil where the characters have none. The extent, which
// may be null, receives the stretch that the answer holds for; IsStyledText and
// MarkAllUnmarkedText depend on it to find where the style changes.
RAMReference HasText_TextRangeMark(RAMReference text, const TextRange* range, TextRange* extent) {
  return RAMReference(uint32_t(ObjectMethod(text.Value(), kTextRangeMarkOperation, Arguments(range, extent))));
}

// Two different objects that answer the same core share one storage, so a change through one shows
// in the other. Comparing references alone would miss that.
RAMReference TextCore(RAMReference text) {
  return text.IsNil() ? nilObject : RAMReference(uint32_t(ObjectMethod(text.Value(), kTextCoreOperation)));
}

// The single way in which this code changes characters. The insert, delete and replace functions
// differ only in the range, the count and the style they pass, so a holder that answers this
// operation supports them all.
void HasText_ReplaceTextData(RAMReference text, const TextRange* range, const char16_t* characters, uint32_t count,
                             RAMReference style) {
  ObjectMethod(text.Value(), kReplaceTextDataOperation, Arguments(range, characters, count, style.Value()));
}

// The null range stands for the whole text, so the old contents go and the new characters come in
// one operation.
void ReplaceTextWithCharacters(RAMReference text, const char16_t* characters, uint32_t count) {
  HasText_ReplaceTextData(text, nullptr, characters, count, iMarkSameAsContextConstant);
}

// A range of length 0 replaces nothing, which makes the replacement an insertion before the
// character at that position.
void InsertCharacters(RAMReference text, uint32_t position, const char16_t* characters, uint32_t count) {
  TextRange at{position, 0};
  HasText_ReplaceTextData(text, &at, characters, count, iMarkSameAsContextConstant);
}

// The test for zero spares the holder an empty replacement. PlainCopy counts on it for runs of
// which no character was kept.
void AppendCharacters(RAMReference text, const char16_t* characters, uint32_t count) {
  if (count != 0) InsertCharacters(text, kEnd, characters, count);
}

// Widens the literal in pieces of up to 256 characters. A literal of 300 characters inserted at 10
// goes in as 256 at 10 and then 44 at 266. A null or empty literal inserts nothing.
void InsertLiteral(RAMReference text, uint32_t position, const char* literal) {
  char16_t piece[kPieceLength];
  for (const char* c = literal; c != nullptr && *c != 0;) {
    uint32_t n = 0;
    // Bytes from 0x80 up have no fixed meaning in a plain literal, so they turn into question
    // marks. The cast to uint8_t comes first because char may be signed, and such bytes would then
    // compare as negative.
    for (; n < kPieceLength && c[n] != 0; ++n) piece[n] = uint8_t(c[n]) >= 0x80 ? u'?' : char16_t(uint8_t(c[n]));
    InsertCharacters(text, position, piece, n);
    // Stops at kEnd instead of wrapping round. When appending, the position therefore stays kEnd
    // for each piece, and the pieces follow one another at the end of the text.
    position = position > kEnd - n ? kEnd : position + n;
    c += n;
  }
}

void AppendLiteral(RAMReference text, const char* literal) { InsertLiteral(text, kEnd, literal); }

// Replaces the range with no characters at all. A null range empties the text.
void DeleteTextRange(RAMReference text, const TextRange* range) {
  HasText_ReplaceTextData(text, range, nullptr, 0, iMarkSameAsContextConstant);
}

// Positions lie between characters, so position 0 names the first one. The length that comes back
// tells whether a character was there; at the end of the text the answer is 0, which can't be told
// from a stored character 0.
char16_t CharacterAfter(RAMReference text, uint32_t position) {
  TextRange range{position, 1};
  char16_t c = 0;
  CopyTextRangeToBuffer(text, &range, &c);
  return range.length == 1 ? c : 0;
}

// The range's length is input and output: it asks for a number of characters and comes back as the
// number copied, which is smaller when the text ends early. The buffer must have room for the
// number asked for. No terminator is added, and a null range copies nothing.
void CopyTextRangeToBuffer(RAMReference text, TextRange* range, char16_t* buffer) {
  if (range == nullptr) return;
  CopyOnePieceToBufferParams p{buffer, 0};
  EachRunInRange(text, range, nilObject, CopyOnePieceToBuffer, &p);
  range->length = p.length;
}

namespace {

// A source that shares the receiver's storage would deliver what the
// receiver becomes while it is read: the simulator says so, and every build
// reads a copy instead. The copy is the caller's to destroy (nil: none).
RAMReference CopyIfSameCore(RAMReference text, RAMReference other, const TextRange* range, const char* operation) {
  // Compares cores and not references, so a second object that merely presents the same text is
  // caught as well.
  if (TextCore(other) != TextCore(text)) return nilObject;
  if constexpr (kSimulatorBuild) {
    NoteDebugMessageLocation(__FILE__, __LINE__);
    if (other == text)
      DebugWarning("can not call %s on the same text twice %s", operation, "");
    else
      DebugWarning("can not call %s on two objects with the same text core (%s and %s)", operation, "", "");
  }
  // Only the range is copied, so its characters start at 0 in the copy and the original range no
  // longer applies to it.
  return CopyTextRange(other, range);
}

// Accepts nil, so that callers can pass on the result of CopyIfSameCore without testing it.
void DestroyText(RAMReference text) {
  if (!text.IsNil()) Intrinsic(kDestroyIntrinsic, text.Value());
}

// The source's runs in its range, each replacing and then following the
// target range.
void ReplaceWithRuns(RAMReference text, TextRange target, RAMReference other, const TextRange* range,
                     const char* operation) {
  // The copy has to be taken before the first run goes in; from then on the shared text is no
  // longer the one the caller meant.
  RAMReference copy = CopyIfSameCore(text, other, range, operation);
  ReplaceWithOnePieceParams p{text, target};
  // Nil means that the cores differ, or that the shared range held no characters, in which case
  // there is nothing to walk either. A real copy is walked from end to end because it already
  // holds just the wanted range.
  if (copy.IsNil())
    EachRunInRange(other, range, nilObject, ReplaceWithOnePiece, &p);
  else
    EachRunInRange(copy, nullptr, nilObject, ReplaceWithOnePiece, &p);
  // The copy belongs to this function and is destroyed once the last run is in. The caller's
  // source is left alone.
  DestroyText(copy);
}

}  // namespace

// A nil source inserts nothing. The position becomes an empty target range, so the first run
// displaces no characters.
void InsertTextRange(RAMReference text, uint32_t position, RAMReference other, const TextRange* range) {
  if (other.IsNil()) return;
  ReplaceWithRuns(text, {position, 0}, other, range, "InsertText");
}

// An empty or nil source has to be handled on its own: without runs the callback would never be
// called, and the characters in the target range would stay.
void ReplaceTextRange(RAMReference text, const TextRange* range, RAMReference other) {
  if (HasText_TextLength(other) == 0) {
    DeleteTextRange(text, range);
    return;
  }
  // A null range is spelled out as the whole text here, because the callback needs a real start
  // that it can move forward from run to run.
  TextRange target = range != nullptr ? *range : TextRange{0, HasText_TextLength(text)};
  ReplaceWithRuns(text, target, other, nullptr, "ReplaceTextRange");
}

// Replacing a text with itself would change nothing, so it is skipped, along with the temporary
// copy that it would need.
void ReplaceText(RAMReference text, RAMReference other) {
  if (other != text) ReplaceTextRange(text, nullptr, other);
}

// Answers nil, not an empty text, when the source is nil or the pinned range has no characters, so
// callers must be ready for nil. Otherwise the result is a new text that the caller owns, with the
// styles of the source's runs. When near is given, the new text is created near that object.
RAMReference CopyTextRange(RAMReference text, const TextRange* range, RAMReference near) {
  if (text.IsNil()) return nilObject;
  TextRange pinned = Pin(range, HasText_TextLength(text));
  if (pinned.length == 0) return nilObject;
  RAMReference copy = near.IsNil() ? NewText() : Object_NewNear(kTextClass, near, 0);
  // The new text is empty, so {0, 0} makes the first run an insertion at the front, and the later
  // runs line up behind it.
  ReplaceWithOnePieceParams p{copy, {0, 0}};
  EachRunInRange(text, &pinned, nilObject, ReplaceWithOnePiece, &p);
  return copy;
}

RAMReference CopyText(RAMReference text) { return CopyTextRange(text, nullptr); }

RAMReference CopyTextNear(RAMReference text, RAMReference near) { return CopyTextRange(text, nullptr, near); }

RAMReference CopyLine(RAMReference text, uint32_t line) { return CopyTextSection(text, line, kLineSeparator); }

// Compares characters only; styles play no part. Nil and an empty text are identical, since both
// have length 0.
bool IsTextIdentical(RAMReference a, RAMReference b) {
  if (a == b) return true;
  // Comparing lengths first settles most unequal pairs without reading any characters, and lets
  // the loop below use one length for both texts.
  uint32_t length = HasText_TextLength(a);
  if (length != HasText_TextLength(b)) return false;
  char16_t x[kPieceLength], y[kPieceLength];
  // Texts of 600 characters are compared in pieces at 0, 256 and 512, the last with 88 characters
  // each. The pieces make the comparison independent of how either text divides into runs.
  for (uint32_t at = 0; at < length; at += kPieceLength) {
    TextRange ra{at, kPieceLength}, rb{at, kPieceLength};
    CopyTextRangeToBuffer(a, &ra, x);
    CopyTextRangeToBuffer(b, &rb, y);
    if (ra.length != rb.length || !std::equal(x, x + ra.length, y)) return false;
  }
  return true;
}

// Reports the first match as a range of length 1, counted from the start of the text and not of
// the searched range. Without a match the found range is left as it was; it may also be null when
// only the answer matters.
bool FindCharacter(RAMReference text, char16_t character, const TextRange* range, TextRange* found) {
  struct Find {
    char16_t sought;
    // Begins at the pinned start of the range and goes up with each character passed over.
    // Searching "abcde" in {10, 5} for "c" leaves it at 12. It has to live outside the callback,
    // because the count goes on across runs.
    uint32_t position;
  } find{character, Pin(range, HasText_TextLength(text)).start};
  uint32_t hit = EachRunInRange(
      text, range, nilObject,
      [](const char16_t* run, uint32_t count, RAMReference, void* parameter) -> uint32_t {
        auto* f = static_cast<Find*>(parameter);
        for (uint32_t i = 0; i < count; ++i, ++f->position)
          if (run[i] == f->sought) return 1;
        return 0;
      },
      &find);
  if (hit != 0 && found != nullptr) *found = {find.position, 1};
  return hit != 0;
}

// One question is enough: either the first character has a mark, or the unmarked stretch ends
// before the text does. With 6 plain characters followed by 4 marked ones, the mark is nil and the
// extent is 6, less than 10, so the text is styled.
bool IsStyledText(RAMReference text) {
  const uint32_t length = HasText_TextLength(text);
  TextRange all{0, length}, extent{0, 0};
  if (!HasText_TextRangeMark(text, &all, &extent).IsNil()) return true;
  return extent.length < length;
}

// Gives up a text that holds neither characters nor a mark at its start: it is destroyed and nil
// comes back. The caller must go on with the result and not with the reference it passed in. An
// empty text that has a mark is kept, because the mark would be lost with it.
RAMReference Freeze(RAMReference text) {
  TextRange start{0, 0};
  if (HasText_TextLength(text) != 0 || !HasText_TextRangeMark(text, &start, nullptr).IsNil()) return text;
  DestroyText(text);
  return nilObject;
}

// Counts first and deletes afterwards, so the text doesn't change while its runs are being read.
// For two spaces followed by "ab" the count is 2 and {0, 2} is deleted; a text of nothing but
// whitespace ends up empty.
void StripLeadingWhitespace(RAMReference text) {
  uint32_t count = 0;
  EachRunInRange(
      text, nullptr, nilObject,
      [](const char16_t* run, uint32_t n, RAMReference, void* parameter) -> uint32_t {
        auto* leading = static_cast<uint32_t*>(parameter);
        for (uint32_t i = 0; i < n; ++i, ++*leading)
          if (!CharacterIsWhitespace(run[i])) return 1;
        return 0;
      },
      &count);
  TextRange leading{0, count};
  if (count != 0) DeleteTextRange(text, &leading);
}

// Works backwards one character at a time. The length is asked for once and then counted down in
// step with the deletions, so length - 1 stays the position of the last character.
void StripTrailingWhitespace(RAMReference text) {
  for (uint32_t length = HasText_TextLength(text);
       length != 0 && CharacterIsWhitespace(CharacterAfter(text, length - 1)); --length) {
    TextRange last{length - 1, 1};
    DeleteTextRange(text, &last);
  }
}

// Gives the style to the stretches without a mark and leaves marked ones as they are. If the first
// 4 of 10 characters are unmarked, {0, 4} is marked and the walk goes on with {4, 6}.
void MarkAllUnmarkedText(RAMReference text, RAMReference style) {
  TextRange r{0, HasText_TextLength(text)};
  while (r.length != 0) {
    TextRange run{r.start, 0};
    RAMReference mark = HasText_TextRangeMark(text, &r, &run);
    // The upper bound keeps the remaining length from wrapping below 0 when an extent reaches past
    // the range. The loop condition ensures that at least one character remains, as clamp needs a
    // lower bound no greater than the upper one.
    uint32_t n = std::clamp<uint32_t>(run.length, 1, r.length);  // a holder answering no extent moves on anyway
    TextRange marked{r.start, n};
    if (mark.IsNil()) ObjectMethod(text.Value(), kMarkTextRangeOperation, Arguments(&marked, style.Value()));
    r = {r.start + n, r.length - n};
  }
}

namespace {

// Every character of the text, run by run, that the test keeps, appended
// without a style to a new text.
RAMReference PlainCopy(RAMReference text, bool (*keep)(char16_t)) {
  // Carries the target and the test into the callback, which captures nothing so that it can be
  // passed as a plain function pointer.
  struct Copy {
    RAMReference target;
    bool (*keep)(char16_t);
  } copy{NewText(), keep};
  EachRunInRange(
      text, nullptr, nilObject,
      [](const char16_t* run, uint32_t n, RAMReference, void* parameter) -> uint32_t {
        auto* c = static_cast<Copy*>(parameter);
        // Without a test the run is passed on whole.
        if (c->keep == nullptr) {
          AppendCharacters(c->target, run, n);
          return 0;
        }
        char16_t kept[kPieceLength];
        uint32_t k = 0;
        for (uint32_t i = 0; i < n; ++i)
          if (c->keep(run[i])) kept[k++] = run[i];
        AppendCharacters(c->target, kept, k);
        return 0;
      },
      &copy);
  // The new text belongs to the caller. It is returned even when no character was kept, unlike
  // CopyTextRange, which answers nil for nothing.
  return copy.target;
}

}  // namespace

RAMReference CopyPlainText(RAMReference text) { return PlainCopy(text, nullptr); }

// Answers the text itself when the holder reports no styles, so the result is not always a new
// object. A caller must compare it with the original before destroying it.
RAMReference CopyPlainTextIfStyled(RAMReference text) {
  uint32_t styles = 0, bytes = 0;
  ObjectMethod(text.Value(), kFormDataInfoOperation, Arguments(&styles, &bytes));
  return styles != 0 ? CopyPlainText(text) : text;
}

// Keeps the digits in their order and drops everything between them: "12-34" gives "1234".
RAMReference DigitsOnly(RAMReference text) {
  return PlainCopy(text, [](char16_t c) { return CharacterIsDecimalDigit(c); });
}

// Searching "ab:cd" for the colon finds it at 2. Without including, {0, 2} goes and ":cd" is left;
// with it, {0, 3} goes and "cd" is left. A text without the character is not changed.
void RemoveTextUpToCharacter(RAMReference text, char16_t character, bool including) {
  TextRange found{0, 0};
  if (!FindCharacter(text, character, nullptr, &found) || found.start == 0) return;
  TextRange doomed{0, found.start + (including ? 1 : 0)};
  DeleteTextRange(text, &doomed);
}

// The name is asked of the object each time. An object that has no name and answers nil inserts
// nothing, because InsertTextRange passes over a nil source.
void InsertObjectName(RAMReference text, uint32_t position, RAMReference object) {
  if (object.IsNil()) return;
  RAMReference name(uint32_t(ObjectMethod(object.Value(), kNameOperation)));
  InsertTextRange(text, position, name, nullptr);
}

// Writes a terminated string of at most size - 1 characters. The answer is true only if the string
// is a faithful copy: with a size of 4, "hello" is cut to "hel" and the answer is false, though
// the buffer can still be used. A null buffer or a size of 0 writes nothing.
bool CopyTextToLiteral(RAMReference text, char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return false;
  struct Copy {
    char* buffer;
    // Characters that still fit, with one place already set aside for the terminator.
    uint32_t room;
    bool allASCII = true;
  } copy{buffer, size - 1};
  TextRange range{0, size - 1};
  EachRunInRange(
      text, &range, nilObject,
      [](const char16_t* run, uint32_t n, RAMReference, void* parameter) -> uint32_t {
        auto* c = static_cast<Copy*>(parameter);
        for (uint32_t i = 0; i < n && c->room != 0; ++i, --c->room) {
          // A character 0 is treated like one outside ASCII, since it would end the string early
          // for whoever reads it.
          const bool ascii = run[i] != 0 && run[i] < 0x80;
          c->allASCII = c->allASCII && ascii;
          *c->buffer++ = ascii ? char(run[i]) : '?';
        }
        return 0;
      },
      &copy);
  *copy.buffer = 0;
  // A text as long as the buffer or longer was cut, because the terminator takes a place of its
  // own.
  return copy.allASCII && HasText_TextLength(text) < size;
}

// Compares in step, without converting either side. A literal's byte stands for the character of
// the same value, so byte 0xE9 matches U+00E9. A null literal matches only an empty text.
bool TextMatchesLiteral(RAMReference text, const char* literal, bool identical) {
  if (literal == nullptr) return HasText_TextLength(text) == 0;
  struct Match {
    // The next byte to compare. It moves on across runs, and its final place shows whether the
    // literal was used up.
    const uint8_t* next;
    bool identical;
  } match{reinterpret_cast<const uint8_t*>(literal), identical};
  uint32_t mismatch = EachRunInRange(
      text, nullptr, nilObject,
      [](const char16_t* run, uint32_t n, RAMReference, void* parameter) -> uint32_t {
        auto* m = static_cast<Match*>(parameter);
        for (uint32_t i = 0; i < n; ++i) {
          // Read before moving on, so that the pointer never passes the terminator.
          const uint8_t b = *m->next;
          if (b == 0) return 1;  // the literal ends first
          ++m->next;
          if (run[i] == b) continue;
          // The limit of 0x100 keeps the argument within what std::tolower accepts; larger
          // characters could not equal a byte in any case. What counts as the same letter depends
          // on the current C locale.
          if (!m->identical && run[i] < 0x100 && std::tolower(run[i]) == std::tolower(b)) continue;
          return 1;
        }
        return 0;
      },
      &match);
  // The text may have ended first. "ab" against "abc" gives no mismatch in the walk, but a byte is
  // left over, so they don't match.
  return mismatch == 0 && *match.next == 0;
}

// The first run that holds a character outside the Roman set ends the walk. An empty text has
// none, so the answer is false.
bool HasNonRomanCharacters(RAMReference text) {
  return EachRunInRange(
             text, nullptr, nilObject,
             [](const char16_t* run, uint32_t n, RAMReference, void*) -> uint32_t {
               return std::all_of(run, run + n, [](char16_t c) { return CharacterIsRoman(c); }) ? 0 : 1;
             },
             nullptr) != 0;
}

namespace {

// Answers the position of the first element that passes the comparison, counted from 1, so that 0
// is free to mean "not found". A nil list finds nothing.
uint32_t FindInList(RAMReference list, RAMReference text, bool (*same)(RAMReference, RAMReference)) {
  if (list.IsNil()) return 0;
  // Lists count their elements from 1.
  const uint32_t count = list_support::CountOf(list);
  for (uint32_t i = 1; i <= count; ++i)
    if (same(list_support::AtOf(list, i), text)) return i;
  return 0;
}

}  // namespace

uint32_t FindIdenticalText(RAMReference list, RAMReference text) { return FindInList(list, text, IsTextIdentical); }

uint32_t FindSimilarText(RAMReference list, RAMReference text) {
  return FindInList(list, text, HasText_IsTextSimilar);
}

// ---- Routines --------------------------------------------------------------------------------

namespace {

using native_routine_table::A;
using native_routine_table::Ref;
using native_routine_table::W;

using text_code_words::P;

// Ties an operation to the routine that answers it. In the routines, the first word is the
// receiver and the others come from the argument block.
struct Operation {
  OperationNumber number;
  NativeRoutine routine;
};

// In number order.
const Operation kOperations[] = {
    {kDeleteCharacterAfterOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The position is the one before the character, as in CharacterAfter, so a range of length
       // 1 from there covers it.
       TextRange range{W(a.words[0]), 1};
       DeleteTextRange(Ref(s), &range);
       return 0;
     }},
    {kCharacterAfterOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return CharacterAfter(Ref(s), W(a.words[0])); }},
    {kReplaceTextWithCharactersOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ReplaceTextWithCharacters(Ref(s), P<const char16_t>(a.words[0]), W(a.words[1]));
       return 0;
     }},
    {kDeleteTextRangeOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DeleteTextRange(Ref(s), P<const TextRange>(a.words[0]));
       return 0;
     }},
    {kCopyTextRangeOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Passes the reference on as a raw word, which is nil's value when the range has no
       // characters.
       return CopyTextRange(Ref(s), P<const TextRange>(a.words[0])).Value();
     }},
    {kFindCharacterOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FindCharacter(Ref(s), char16_t(W(a.words[0])), P<const TextRange>(a.words[1]),
                            P<TextRange>(a.words[2]));
     }},
    {kEntireTextRangeOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // A null result pointer is passed over.
       if (TextRange* out = P<TextRange>(a.words[0])) *out = {0, HasText_TextLength(Ref(s))};
       return 0;
     }},
    {kCopyTextNearOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return CopyTextNear(Ref(s), Ref(a.words[0])).Value(); }},
    {kCopyTextOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CopyText(Ref(s)).Value(); }},
    {kDeleteTextOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       DeleteTextRange(Ref(s), nullptr);
       return 0;
     }},
    {kAppendTextOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InsertTextRange(Ref(s), kEnd, Ref(a.words[0]), nullptr);
       return 0;
     }},
    {kAppendCharactersOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AppendCharacters(Ref(s), P<const char16_t>(a.words[0]), W(a.words[1]));
       return 0;
     }},
    {kInsertTextOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InsertTextRange(Ref(s), W(a.words[0]), Ref(a.words[1]), nullptr);
       return 0;
     }},
    {kInsertCharactersOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InsertCharacters(Ref(s), W(a.words[0]), P<const char16_t>(a.words[1]), W(a.words[2]));
       return 0;
     }},
    {kHasTextReplaceTextOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ReplaceText(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {kInsertCharacterOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The character arrives in a word and is cut to 16 bits. It needs a variable of its own
       // because InsertCharacters takes an address.
       char16_t c = char16_t(W(a.words[1]));
       InsertCharacters(Ref(s), W(a.words[0]), &c, 1);
       return 0;
     }},
    {kAppendCharacterOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       char16_t c = char16_t(W(a.words[0]));
       AppendCharacters(Ref(s), &c, 1);
       return 0;
     }},
    {kInsertLiteralOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InsertLiteral(Ref(s), W(a.words[0]), P<const char>(a.words[1]));
       return 0;
     }},
    {kAppendLiteralOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AppendLiteral(Ref(s), P<const char>(a.words[0]));
       return 0;
     }},
    {kAccumulateTextCRCOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Adds to the sum that the caller keeps, so it has to be started before the first call.
       if (uint32_t* crc = P<uint32_t>(a.words[0])) AccumulateTextCRC(Ref(s), *crc);
       return 0;
     }},
    {kCopyLineOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return CopyLine(Ref(s), W(a.words[0])).Value(); }},
};

// Besides ending the loops, this is where the code words of kIntrinsicRoutines begin. Adding an
// operation above therefore moves the code words of those intrinsics too.
constexpr uint32_t kOperationCount = sizeof kOperations / sizeof kOperations[0];

// The rest of the operations, in number order; their code words follow
// the first table's in a range of their own.
const Operation kMoreOperations[] = {
    {kCorrectTextOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // A text that already has the right characters is left untouched. Since the comparison
       // ignores styles, a difference in style alone doesn't bring about a replacement.
       if (!IsTextIdentical(Ref(s), Ref(a.words[0]))) ReplaceText(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {kReplaceCharacterAfterOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextRange range{W(a.words[0]), 1};
       const char16_t c = char16_t(W(a.words[1]));
       // Replaces in a single step, which lets the new character take its style from the context.
       HasText_ReplaceTextData(Ref(s), &range, &c, 1, iMarkSameAsContextConstant);
       return 0;
     }},
    {kTextCoreOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return s; }},
    {kReplaceTextRangeOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ReplaceTextRange(Ref(s), P<const TextRange>(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {kContentOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return s; }},
    {kSetContentOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ReplaceText(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {kCopyTextRangeNearOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CopyTextRange(Ref(s), P<const TextRange>(a.words[0]), Ref(a.words[1])).Value();
     }},
    {kThawOperation, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {kFreezeOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Freeze(Ref(s)).Value(); }},
    {kEachTextRunOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The caller's function and parameter are passed on unchanged, and the word that the walk
       // ends with goes back to the caller.
       return EachRunInRange(Ref(s), nullptr, nilObject, HostPointer<TextRunFunction>(a.words[0]), P<void>(a.words[1]));
     }},
    {kOpeningOperation, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {kAppendObjectNameOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InsertObjectName(Ref(s), 0x7FFFFFFF, Ref(a.words[0]));
       return 0;
     }},
    {kInsertObjectNameOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InsertObjectName(Ref(s), W(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {kStripLeadingWhitespaceOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       StripLeadingWhitespace(Ref(s));
       return 0;
     }},
    {kStripTrailingWhitespaceOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       StripTrailingWhitespace(Ref(s));
       return 0;
     }},
    {kIsStyledTextOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return IsStyledText(Ref(s)); }},
    {kSearchNameOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CopyText(Ref(s)).Value(); }},
    {kDisplayNameOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // A name that isn't empty is handed over as the object gave it; otherwise the answer is a
       // new copy of the text. The two cases differ in who owns the result.
       RAMReference name(uint32_t(ObjectMethod(s, kNameOperation)));
       return HasText_TextLength(name) != 0 ? name.Value() : CopyText(Ref(s)).Value();
     }},
    {kHasCharactersOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HasText_TextLength(Ref(s)) != 0; }},
    {kMarkAllUnmarkedTextOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       MarkAllUnmarkedText(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {kAppendTextRangeOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Measures the receiver first, so that the insertion starts from the real end and moves on
       // from there with each run.
       InsertTextRange(Ref(s), HasText_TextLength(Ref(s)), Ref(a.words[0]), P<const TextRange>(a.words[1]));
       return 0;
     }},
    {kTruncateTextOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The argument is the number of characters to keep: 4 on a text of 10 leaves the first 4.
       // The length kEnd covers whatever follows.
       TextRange tail{W(a.words[0]), kEnd};
       DeleteTextRange(Ref(s), &tail);
       return 0;
     }},
    {kCopyPlainTextOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CopyPlainText(Ref(s)).Value(); }},
    {kDigitsOnlyOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DigitsOnly(Ref(s)).Value(); }},
    {kCopyPlainTextIfStyledOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CopyPlainTextIfStyled(Ref(s)).Value(); }},
    {kRemoveTextUpToCharacterOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       RemoveTextUpToCharacter(Ref(s), char16_t(W(a.words[0])), false);
       return 0;
     }},
    {kRemoveTextUpToAndIncludingCharacterOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       RemoveTextUpToCharacter(Ref(s), char16_t(W(a.words[0])), true);
       return 0;
     }},
    {kIsFormElementOperation, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {kClosingOperation, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {kReplaceTextWithCharacterOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const char16_t c = char16_t(W(a.words[0]));
       ReplaceTextWithCharacters(Ref(s), &c, 1);
       return 0;
     }},
    {kReplaceTextWithLiteralOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Emptying comes first because InsertLiteral only adds, possibly in several pieces. A null
       // literal leaves the text empty.
       DeleteTextRange(Ref(s), nullptr);
       InsertLiteral(Ref(s), 0, P<const char>(a.words[0]));
       return 0;
     }},
};

// Code words are given out by place in the table, so a 33rd entry would leave the range set aside
// for these operations.
static_assert(std::size(kMoreOperations) <= 32, "the further operations' code words are 6220 to 6251");

// The order is fixed by kIntrinsics, which refers to these routines by number from 0 to 4. Both
// have to change together.
const NativeRoutine kMoreIntrinsicRoutines[] = {
    [](ArgumentWord list, A a, uint32_t) -> ArgumentWord { return FindIdenticalText(Ref(list), Ref(a.words[0])); },
    [](ArgumentWord list, A a, uint32_t) -> ArgumentWord { return FindSimilarText(Ref(list), Ref(a.words[0])); },
    [](ArgumentWord text, A, uint32_t) -> ArgumentWord { return HasNonRomanCharacters(Ref(text)); },
    [](ArgumentWord text, A a, uint32_t) -> ArgumentWord {
      return CopyTextToLiteral(Ref(text), P<char>(a.words[0]), W(a.words[1]));
    },
    [](ArgumentWord text, A a, uint32_t) -> ArgumentWord {
      // Only the low byte of the word holds the flag, so the bits above it are masked off before
      // the test.
      return TextMatchesLiteral(Ref(text), P<const char>(a.words[0]), (W(a.words[1]) & 0xFF) != 0);
    },
};

// The order matches the numbers added to kOperationCount in kIntrinsics.
const NativeRoutine kIntrinsicRoutines[] = {
    [](ArgumentWord a, A b, uint32_t) -> ArgumentWord { return IsTextIdentical(Ref(a), Ref(b.words[0])); },
    // The intrinsics' buffers hold the characters high byte first, as
    // stored characters are, whatever the host's order.
    [](ArgumentWord text, A a, uint32_t) -> ArgumentWord {
      TextRange* range = P<TextRange>(a.words[0]);
      if (range == nullptr) return 0;
      // The characters go through a host-order string first, sized by the length asked for, and
      // are split into bytes afterwards.
      std::u16string characters(range->length, u'\0');
      CopyTextRangeToBuffer(Ref(text), range, characters.data());
      auto* bytes = P<uint8_t>(a.words[1]);
      // The range's length is by now the number of characters copied, so bytes past the end of the
      // text are not written. The character 0x1234 is stored as 0x12, 0x34.
      for (uint32_t i = 0; i < range->length; ++i) {
        bytes[2 * i] = uint8_t(characters[i] >> 8);
        bytes[2 * i + 1] = uint8_t(characters[i]);
      }
      return 0;
    },
    [](ArgumentWord buffer, A a, uint32_t) -> ArgumentWord {
      const auto* bytes = HostPointer<const uint8_t*>(buffer);
      std::u16string characters(W(a.words[0]), u'\0');
      // The reverse of the routine above: 0x12, 0x34 becomes 0x1234. Going byte by byte also means
      // the buffer needs no alignment.
      for (size_t i = 0; i < characters.size(); ++i) characters[i] = char16_t(bytes[2 * i] << 8 | bytes[2 * i + 1]);
      return NewTextFromCharacters(characters.data(), uint32_t(characters.size())).Value();
    },
    [](ArgumentWord text, A, uint32_t) -> ArgumentWord { return ComputeTextCRC(Ref(text)); },
};

// Pairs an intrinsic's number with the code word that its routine is installed under. The numbers
// here are places in the two routine tables, so a wrong one would call a different routine without
// any error.
const HasTextIntrinsic kIntrinsics[] = {
    {kIsTextIdenticalIntrinsic.Value(), text_code_words::HasTextCode(kOperationCount + 0)},
    {kCopyTextRangeToBufferIntrinsic.Value(), text_code_words::HasTextCode(kOperationCount + 1)},
    {kNewTextFromCharactersIntrinsic.Value(), text_code_words::HasTextCode(kOperationCount + 2)},
    {kComputeTextCRCIntrinsic.Value(), text_code_words::HasTextCode(kOperationCount + 3)},
    {kFindIdenticalTextIntrinsic.Value(), text_code_words::HasTextLiteralCode(0)},
    {kFindSimilarTextIntrinsic.Value(), text_code_words::HasTextLiteralCode(1)},
    {kHasNonRomanCharactersIntrinsic.Value(), text_code_words::HasTextLiteralCode(2)},
    {kCopyTextToLiteralIntrinsic.Value(), text_code_words::HasTextLiteralCode(3)},
    {kTextMatchesLiteralIntrinsic.Value(), text_code_words::HasTextLiteralCode(4)},
};

// The names the system image binds HasText's methods by ("HasText_" and
// the operation's).
const OperationName kOperationNames[] = {
    {kCorrectTextOperation, "CorrectText"},
    {kDeleteCharacterAfterOperation, "DeleteCharacterAfter"},
    {kCharacterAfterOperation, "CharacterAfter"},
    {kReplaceCharacterAfterOperation, "ReplaceCharacterAfter"},
    {kLineToTextRangeOperation, "LineToTextRange"},
    {kTextCoreOperation, "TextCore"},
    {kReplaceTextWithCharactersOperation, "ReplaceTextWithCharacters"},
    {kDeleteTextRangeOperation, "DeleteTextRange"},
    {kCopyTextRangeOperation, "CopyTextRange"},
    {kReplaceTextRangeOperation, "ReplaceTextRange"},
    {kFindCharacterOperation, "FindCharacter"},
    {kTextToWidthsOperation, "TextToWidths"},
    {kEntireTextRangeOperation, "EntireTextRange"},
    {kCopyTextNearOperation, "CopyTextNear"},
    {kCopyTextOperation, "CopyText"},
    {kCopyTextRangeNearOperation, "CopyTextRangeNear"},
    {kDeleteTextOperation, "DeleteText"},
    {kAppendTextOperation, "AppendText"},
    {kAppendCharactersOperation, "AppendCharacters"},
    {kInsertTextOperation, "InsertText"},
    {kInsertCharactersOperation, "InsertCharacters"},
    {kHasTextReplaceTextOperation, "ReplaceText"},
    {kThawOperation, "Thaw"},
    {kFreezeOperation, "Freeze"},
    {kEachTextRunOperation, "EachTextRun"},
    {kTextToOffsetsOperation, "TextToOffsets"},
    {kTextToTotalWidthOperation, "TextToTotalWidth"},
    {kTextDrawOperation, "TextDraw"},
    {kFindSimilarLineOperation, "FindSimilarLine"},
    {kOpeningOperation, "Opening"},
    {kInsertLineOperation, "InsertLine"},
    {kFindIdenticalLineOperation, "FindIdenticalLine"},
    {kInsertCharacterOperation, "InsertCharacter"},
    {kAppendCharacterOperation, "AppendCharacter"},
    {kInsertLiteralOperation, "InsertLiteral"},
    {kAppendLiteralOperation, "AppendLiteral"},
    {kAppendObjectNameOperation, "AppendObjectName"},
    {kInsertObjectNameOperation, "InsertObjectName"},
    {kStripLeadingWhitespaceOperation, "StripLeadingWhitespace"},
    {kStripTrailingWhitespaceOperation, "StripTrailingWhitespace"},
    {kAccumulateTextCRCOperation, "AccumulateTextCRC"},
    {kCopyLineOperation, "CopyLine"},
    {kReplaceLineOperationOfText, "ReplaceLine"},
    {kIsStyledTextOperation, "IsStyledText"},
    {kSearchNameOperation, "SearchName"},
    {kDisplayNameOperation, "DisplayName"},
    {kHasCharactersOperation, "HasCharacters"},
    {kMarkAllUnmarkedTextOperation, "MarkAllUnmarkedText"},
    {kDeleteLineOperation, "DeleteLine"},
    {kAppendTextRangeOperation, "AppendTextRange"},
    {kTruncateTextOperation, "TruncateText"},
    {kCopyPlainTextOperation, "CopyPlainText"},
    {kDigitsOnlyOperation, "DigitsOnly"},
    {kCopyPlainTextIfStyledOperation, "CopyPlainTextIfStyled"},
    {kRemoveTextUpToCharacterOperation, "RemoveTextUpToCharacter"},
    {kRemoveTextUpToAndIncludingCharacterOperation, "RemoveTextUpToAndIncludingCharacter"},
    {kTextSectionsOperation, "TextSections"},
    {kTextSectionToTextRangeOperation, "TextSectionToTextRange"},
    {kCopyTextSectionOperation, "CopyTextSection"},
    {kReplaceTextSectionOperation, "ReplaceTextSection"},
    {kAppendTextSectionOperation, "AppendTextSection"},
    {kInsertTextSectionOperation, "InsertTextSection"},
    {kDeleteTextSectionOperation, "DeleteTextSection"},
    {kFindIdenticalTextSectionOperation, "FindIdenticalTextSection"},
    {kFindSimilarTextSectionOperation, "FindSimilarTextSection"},
    {kAppendLineOperation, "AppendLine"},
    {kIsFormElementOperation, "IsFormElement"},
    {kClosingOperation, "Closing"},
    {kLinesOperation, "Lines"},
    {kReplaceTextWithCharacterOperation, "ReplaceTextWithCharacter"},
    {kReplaceTextWithLiteralOperation, "ReplaceTextWithLiteral"},
    {kContentOperation, "Content"},
    {kSetContentOperation, "SetContent"},
};

}  // namespace

// Looks up each name's operation in the methods and registers the class name, an underscore and
// the name for its code word, for example "HasText_InsertText". A name whose operation is not
// among the methods is passed over.
void RegisterMethodNames(const char* className, std::span<const SystemMethod> methods,
                         std::span<const OperationName> names) {
  for (const OperationName& named : names)
    for (const SystemMethod& m : methods)
      if (m.number == named.number.Value())
        NativeCodeTable::RegisterRoutineName((std::string(className) + "_" + named.name).c_str(), m.code);
}

// Builds the method table once, on the first call. The span stays valid because the vector is
// static and is not changed afterwards.
std::span<const SystemMethod> HasTextOperations() {
  static const std::vector<SystemMethod> entries = [] {
    std::vector<SystemMethod> made;
    for (uint32_t i = 0; i < kOperationCount; ++i)
      made.push_back({kOperations[i].number.Value(), kNativeMethodKind, text_code_words::HasTextCode(i)});
    for (uint32_t i = 0; i < std::size(kMoreOperations); ++i)
      made.push_back({kMoreOperations[i].number.Value(), kNativeMethodKind, text_code_words::HasTextEditingCode(i)});
    for (const SystemMethod& m : HasTextSectionOperations()) made.push_back(m);
    for (const SystemMethod& m : HasTextMeasuringOperations()) made.push_back(m);
    // Four sources were joined, so their order has to be restored by number. The code words were
    // set from the table positions before this and move along with their entries.
    std::sort(made.begin(), made.end(), [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
    return made;
  }();
  return entries;
}

std::span<const HasTextIntrinsic> HasTextIntrinsics() { return kIntrinsics; }

// Puts each routine under the code word that HasTextOperations or kIntrinsics announces for it.
// The loops use the same code function and the same index as those tables, which is what keeps a
// method from reaching another's routine.
void InstallHasTextRoutines() {
  for (uint32_t i = 0; i < kOperationCount; ++i)
    NativeCodeTable::RegisterSystemRoutine(text_code_words::HasTextCode(i), kOperations[i].routine);
  for (uint32_t i = 0; i < std::size(kIntrinsicRoutines); ++i)
    NativeCodeTable::RegisterSystemRoutine(text_code_words::HasTextCode(kOperationCount + i), kIntrinsicRoutines[i]);
  for (uint32_t i = 0; i < std::size(kMoreOperations); ++i)
    NativeCodeTable::RegisterSystemRoutine(text_code_words::HasTextEditingCode(i), kMoreOperations[i].routine);
  for (uint32_t i = 0; i < std::size(kMoreIntrinsicRoutines); ++i)
    NativeCodeTable::RegisterSystemRoutine(text_code_words::HasTextLiteralCode(i), kMoreIntrinsicRoutines[i]);
  InstallHasTextSectionRoutines();
  InstallHasTextMeasuringRoutines();
  // The method list also holds the section and measuring operations, so one table of names serves
  // them all.
  RegisterMethodNames("HasText", HasTextOperations(), kOperationNames);
  // The text mixes the protocol in after Object, so it names the two
  // methods that replace Object's itself.
  static constexpr OperationName kOverridesOfObject[] = {{kSearchNameOperation, "SearchName"},
                                                         {kDisplayNameOperation, "DisplayName"}};
  // The full method list is passed, but only the two names given are registered, as
  // "Text_SearchName" and "Text_DisplayName", for the same code words as their HasText
  // counterparts.
  RegisterMethodNames("Text", HasTextOperations(), kOverridesOfObject);
}

// Adds the characters to a running sum in text order, one 16-bit value at a time. Styles don't
// count. Because the sum is passed in and out, several texts can be taken into one.
void AccumulateTextCRC(RAMReference text, uint32_t& crc) {
  TextRange range{0, HasText_TextLength(text)};
  std::u16string characters(range.length, u'\0');
  CopyTextRangeToBuffer(text, &range, characters.data());
  // Uses the length that came back from the copy, so only characters really read are added.
  for (uint32_t i = 0; i < range.length; ++i) AccumulateHalfwordCRC32(uint16_t(characters[i]), crc);
}

// Starts with all bits set and returns the sum as it stands, with no final inversion. An empty
// text therefore gives 0xFFFFFFFF.
uint32_t ComputeTextCRC(RAMReference text) {
  uint32_t crc = 0xFFFFFFFF;
  AccumulateTextCRC(text, crc);
  return crc;
}
