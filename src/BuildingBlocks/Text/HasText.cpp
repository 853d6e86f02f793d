#include "BuildingBlocks/Text/HasText.h"

#include <algorithm>
#include <array>
#include <string>

#include "BuildingBlocks/Text/Text.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Utilities/Checksums.h"
#include "BuildingBlocks/Text/TextCodeWords.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

namespace {

constexpr uint32_t kEnd = 0xFFFFFFFF;
constexpr uint32_t kPieceLength = 256;

uint32_t EachRunInRange(RAMReference text, const TextRange* range, RAMReference defaultStyle, TextRunFunction function,
                        void* parameter) {
  return uint32_t(ObjectMethod(text.Value(), kEachTextRunInRangeOperation,
                               Arguments(range, defaultStyle.Value(), HostWord(function), parameter)));
}

// ReplaceWithOnePiece: each run replaces the range, then the range moves
// past it, so the first run replaces it and the others follow.
struct ReplaceWithOnePieceParams {
  RAMReference baseText;
  TextRange replaceRange;
};
uint32_t ReplaceWithOnePiece(const char16_t* characters, uint32_t count, RAMReference style, void* parameter) {
  auto* p = static_cast<ReplaceWithOnePieceParams*>(parameter);
  HasText_ReplaceTextData(p->baseText, &p->replaceRange, characters, count, style);
  p->replaceRange = {p->replaceRange.start + count, 0};
  return 0;
}

struct CopyOnePieceToBufferParams {
  char16_t* data;
  uint32_t length;
};
uint32_t CopyOnePieceToBuffer(const char16_t* characters, uint32_t count, RAMReference, void* parameter) {
  auto* p = static_cast<CopyOnePieceToBufferParams*>(parameter);
  std::copy(characters, characters + count, p->data + p->length);
  p->length += count;
  return 0;
}

std::u16string Characters(RAMReference text, const TextRange* range = nullptr) {
  std::u16string characters;
  EachRunInRange(
      text, range, nilObject,
      [](const char16_t* run, uint32_t count, RAMReference, void* parameter) -> uint32_t {
        static_cast<std::u16string*>(parameter)->append(run, count);
        return 0;
      },
      &characters);
  return characters;
}

TextRange Pin(const TextRange* range, uint32_t length) {
  TextRange r = range != nullptr ? *range : TextRange{0, kEnd};
  if (r.start >= length) return {length, 0};
  return {r.start, std::min(r.length, length - r.start)};
}

}  // namespace

uint32_t HasText_TextLength(RAMReference text) {
  return text.IsNil() ? 0 : uint32_t(ObjectMethod(text.Value(), kTextLengthOperation));
}

void HasText_ReplaceTextData(RAMReference text, const TextRange* range, const char16_t* characters, uint32_t count,
                             RAMReference style) {
  ObjectMethod(text.Value(), kReplaceTextDataOperation, Arguments(range, characters, count, style.Value()));
}

void ReplaceTextWithCharacters(RAMReference text, const char16_t* characters, uint32_t count) {
  HasText_ReplaceTextData(text, nullptr, characters, count, iMarkSameAsContextConstant);
}

void InsertCharacters(RAMReference text, uint32_t position, const char16_t* characters, uint32_t count) {
  TextRange at{position, 0};
  HasText_ReplaceTextData(text, &at, characters, count, iMarkSameAsContextConstant);
}

void AppendCharacters(RAMReference text, const char16_t* characters, uint32_t count) {
  if (count != 0) InsertCharacters(text, kEnd, characters, count);
}

void InsertLiteral(RAMReference text, uint32_t position, const char* literal) {
  char16_t piece[kPieceLength];
  for (const char* c = literal; c != nullptr && *c != 0;) {
    uint32_t n = 0;
    for (; n < kPieceLength && c[n] != 0; ++n) piece[n] = uint8_t(c[n]) >= 0x80 ? u'?' : char16_t(uint8_t(c[n]));
    InsertCharacters(text, position, piece, n);
    position = position > kEnd - n ? kEnd : position + n;
    c += n;
  }
}

void AppendLiteral(RAMReference text, const char* literal) { InsertLiteral(text, kEnd, literal); }

void DeleteTextRange(RAMReference text, const TextRange* range) {
  HasText_ReplaceTextData(text, range, nullptr, 0, iMarkSameAsContextConstant);
}

char16_t CharacterAfter(RAMReference text, uint32_t position) {
  TextRange range{position, 1};
  char16_t c = 0;
  CopyTextRangeToBuffer(text, &range, &c);
  return range.length == 1 ? c : 0;
}

void CopyTextRangeToBuffer(RAMReference text, TextRange* range, char16_t* buffer) {
  if (range == nullptr) return;
  CopyOnePieceToBufferParams p{buffer, 0};
  EachRunInRange(text, range, nilObject, CopyOnePieceToBuffer, &p);
  range->length = p.length;
}

void InsertTextRange(RAMReference text, uint32_t position, RAMReference other, const TextRange* range) {
  if (other.IsNil()) return;
  // A text read while it changes would deliver what it becomes: copy it.
  if (other == text) other = CopyText(text);
  ReplaceWithOnePieceParams p{text, {position, 0}};
  EachRunInRange(other, range, nilObject, ReplaceWithOnePiece, &p);
}

RAMReference CopyTextRange(RAMReference text, const TextRange* range, RAMReference near) {
  if (text.IsNil()) return nilObject;
  TextRange pinned = Pin(range, HasText_TextLength(text));
  if (pinned.length == 0) return nilObject;
  RAMReference copy = near.IsNil() ? NewText() : Object_NewNear(kTextClass, near, 0);
  ReplaceWithOnePieceParams p{copy, {0, 0}};
  EachRunInRange(text, &pinned, nilObject, ReplaceWithOnePiece, &p);
  return copy;
}

RAMReference CopyText(RAMReference text) { return CopyTextRange(text, nullptr); }

RAMReference CopyTextNear(RAMReference text, RAMReference near) { return CopyTextRange(text, nullptr, near); }

TextRange TextSectionToTextRange(RAMReference text, uint32_t section, uint16_t separator) {
  if (section == 0) return {0, 0};
  std::u16string characters = Characters(text);
  uint32_t seen = 0, start = 0;
  for (uint32_t i = 0; i < characters.size(); ++i) {
    if (characters[i] != separator) continue;
    if (++seen == section) return {start, i - start};
    if (seen == section - 1) start = i + 1;
  }
  uint32_t length = uint32_t(characters.size());
  if (seen == section - 1) return {start, length - start};
  return {length, 0};
}

RAMReference CopyLine(RAMReference text, uint32_t line) {
  TextRange range = TextSectionToTextRange(text, line, u'\n');
  return CopyTextRange(text, &range);
}

bool IsTextIdentical(RAMReference a, RAMReference b) {
  if (a == b) return true;
  uint32_t length = HasText_TextLength(a);
  if (length != HasText_TextLength(b)) return false;
  char16_t x[kPieceLength], y[kPieceLength];
  for (uint32_t at = 0; at < length; at += kPieceLength) {
    TextRange ra{at, kPieceLength}, rb{at, kPieceLength};
    CopyTextRangeToBuffer(a, &ra, x);
    CopyTextRangeToBuffer(b, &rb, y);
    if (ra.length != rb.length || !std::equal(x, x + ra.length, y)) return false;
  }
  return true;
}

bool FindCharacter(RAMReference text, char16_t character, const TextRange* range, TextRange* found) {
  struct Find {
    char16_t sought;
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

// ---- Routines --------------------------------------------------------------------------------

namespace {

using native_routine_table::A;
using native_routine_table::Ref;
using native_routine_table::W;

using text_code_words::P;

struct Operation {
  OperationNumber number;
  NativeRoutine routine;
};

// In number order.
const Operation kOperations[] = {
    {kDeleteCharacterAfterOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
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
       return CopyTextRange(Ref(s), P<const TextRange>(a.words[0])).Value();
     }},
    {kFindCharacterOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FindCharacter(Ref(s), char16_t(W(a.words[0])), P<const TextRange>(a.words[1]),
                            P<TextRange>(a.words[2]));
     }},
    {kEntireTextRangeOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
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
       RAMReference other = Ref(a.words[0]);
       if (other == Ref(s)) return 0;
       RAMReference copy = CopyText(other);  // other may share the receiver's storage
       DeleteTextRange(Ref(s), nullptr);
       InsertTextRange(Ref(s), 0, copy, nullptr);
       return 0;
     }},
    {kInsertCharacterOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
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
       if (uint32_t* crc = P<uint32_t>(a.words[0])) AccumulateTextCRC(Ref(s), *crc);
       return 0;
     }},
    {kCopyLineOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return CopyLine(Ref(s), W(a.words[0])).Value(); }},
};

constexpr uint32_t kOperationCount = sizeof kOperations / sizeof kOperations[0];

const NativeRoutine kIntrinsicRoutines[] = {
    [](ArgumentWord a, A b, uint32_t) -> ArgumentWord { return IsTextIdentical(Ref(a), Ref(b.words[0])); },
    // The intrinsics' buffers hold the characters high byte first, as
    // stored characters are, whatever the host's order.
    [](ArgumentWord text, A a, uint32_t) -> ArgumentWord {
      TextRange* range = P<TextRange>(a.words[0]);
      if (range == nullptr) return 0;
      std::u16string characters(range->length, u'\0');
      CopyTextRangeToBuffer(Ref(text), range, characters.data());
      auto* bytes = P<uint8_t>(a.words[1]);
      for (uint32_t i = 0; i < range->length; ++i) {
        bytes[2 * i] = uint8_t(characters[i] >> 8);
        bytes[2 * i + 1] = uint8_t(characters[i]);
      }
      return 0;
    },
    [](ArgumentWord buffer, A a, uint32_t) -> ArgumentWord {
      const auto* bytes = HostPointer<const uint8_t*>(buffer);
      std::u16string characters(W(a.words[0]), u'\0');
      for (size_t i = 0; i < characters.size(); ++i) characters[i] = char16_t(bytes[2 * i] << 8 | bytes[2 * i + 1]);
      return NewTextFromCharacters(characters.data(), uint32_t(characters.size())).Value();
    },
    [](ArgumentWord text, A, uint32_t) -> ArgumentWord { return ComputeTextCRC(Ref(text)); },
};

const HasTextIntrinsic kIntrinsics[] = {
    {kIsTextIdenticalIntrinsic.Value(), text_code_words::HasTextCode(kOperationCount + 0)},
    {kCopyTextRangeToBufferIntrinsic.Value(), text_code_words::HasTextCode(kOperationCount + 1)},
    {kNewTextFromCharactersIntrinsic.Value(), text_code_words::HasTextCode(kOperationCount + 2)},
    {kComputeTextCRCIntrinsic.Value(), text_code_words::HasTextCode(kOperationCount + 3)},
};

}  // namespace

std::span<const SystemMethod> HasTextOperations() {
  static const auto entries = [] {
    std::array<SystemMethod, kOperationCount> made{};
    for (uint32_t i = 0; i < kOperationCount; ++i)
      made[i] = {kOperations[i].number.Value(), kNativeMethodKind, text_code_words::HasTextCode(i)};
    return made;
  }();
  return entries;
}

std::span<const HasTextIntrinsic> HasTextIntrinsics() { return kIntrinsics; }

void InstallHasTextRoutines() {
  for (uint32_t i = 0; i < kOperationCount; ++i) NativeCodeTable::RegisterSystemRoutine(text_code_words::HasTextCode(i), kOperations[i].routine);
  for (uint32_t i = 0; i < std::size(kIntrinsicRoutines); ++i)
    NativeCodeTable::RegisterSystemRoutine(text_code_words::HasTextCode(kOperationCount + i), kIntrinsicRoutines[i]);
}

void AccumulateTextCRC(RAMReference text, uint32_t& crc) {
  TextRange range{0, HasText_TextLength(text)};
  std::u16string characters(range.length, u'\0');
  CopyTextRangeToBuffer(text, &range, characters.data());
  for (uint32_t i = 0; i < range.length; ++i) AccumulateHalfwordCRC32(uint16_t(characters[i]), crc);
}

uint32_t ComputeTextCRC(RAMReference text) {
  uint32_t crc = 0xFFFFFFFF;
  AccumulateTextCRC(text, crc);
  return crc;
}
