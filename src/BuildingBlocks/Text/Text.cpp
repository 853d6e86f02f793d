#include "BuildingBlocks/Text/Text.h"

#include <algorithm>
#include <array>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

constexpr uint32_t kShortFormSize = 256;
constexpr uint8_t kShortFormID = 0xFF;

using Characters = std::u16string;

bool IsShortForm(RAMReference text) {
  return !text.IsNil() && Object_ExtraSize(text) == kShortFormSize && Board::Load8(Object_PeekExtra(text)) == kShortFormID;
}

Characters Read(RAMReference text) {
  Characters characters;
  if (!IsShortForm(text)) return characters;
  Address extra = Object_PeekExtra(text);
  uint32_t length = Board::Load8(extra + 1);
  if (length > kMaxTextCharacters) length = kMaxTextCharacters;
  for (uint32_t i = 0; i < length; ++i) characters.push_back(char16_t(Board::Load16(extra + 2 + 2 * i)));
  return characters;
}

void Write(RAMReference text, const Characters& characters) {
  if (characters.size() > kMaxTextCharacters) {
    if (!iCannotUseParameters.IsNil()) Fail(iCannotUseParameters);
    return;
  }
  if (Object_ExtraSize(text) != kShortFormSize) Object_SetExtraSize(text, kShortFormSize);
  Address extra = Object_BeginModifyExtra(text);
  Board::Store8(extra, kShortFormID);
  Board::Store8(extra + 1, uint8_t(characters.size()));
  for (uint32_t i = 0; i < characters.size(); ++i) Board::Store16(extra + 2 + 2 * i, characters[i]);
  for (uint32_t i = uint32_t(characters.size()); i < kMaxTextCharacters; ++i) Board::Store16(extra + 2 + 2 * i, 0);
  Object_EndModifyExtra(text);
}

RAMReference NewHolding(const Characters& characters, RAMReference near = nilObject) {
  RAMReference text = near.IsNil() ? Object_NewTransient(kTextClass, 0) : Object_NewNear(kTextClass, near, 0);
  if (!text.IsNil()) Write(text, characters);
  return text;
}

// Latin case: A-Z and the Latin-1 letters (but the multiplication and
// division signs, and the letters without a capital).
char16_t Upper(char16_t c) {
  if (c >= u'a' && c <= u'z') return char16_t(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char16_t(c - 0x20);
  return c;
}
Characters Uppercase(Characters characters) {
  for (char16_t& c : characters) c = Upper(c);
  return characters;
}

int32_t Compare(const Characters& a, const Characters& b) {
  Characters x = Uppercase(a), y = Uppercase(b);
  return x < y ? -1 : (x == y ? 0 : 1);
}

// The range pinned to the text (null: all of it).
TextRange Pinned(const TextRange* range, uint32_t length) {
  if (range == nullptr) return {0, length};
  uint32_t start = range->start < length ? range->start : length;
  uint32_t count = range->length < length - start ? range->length : length - start;
  return {start, count};
}

bool Find(RAMReference text, RAMReference pattern, const TextRange* range, uint32_t mask, TextRange* found) {
  Characters within = Read(text), sought = Read(pattern);
  if (within.empty() || sought.empty()) return false;
  if (mask & 0xFF) {
    within = Uppercase(within);
    sought = Uppercase(sought);
  }
  TextRange in = Pinned(range, uint32_t(within.size()));
  if (sought.size() > in.length) return false;
  uint32_t last = (mask & 0x1000) ? in.start : in.start + in.length - uint32_t(sought.size());
  for (uint32_t at = in.start; at <= last; ++at) {
    if (within.compare(at, sought.size(), sought) != 0) continue;
    if (found != nullptr) *found = {at, uint32_t(sought.size())};
    return true;
  }
  return false;
}

using native_routine_table::A;
using native_routine_table::Ref;
using native_routine_table::W;

struct Routine {
  uint32_t number;
  NativeRoutine routine;
};

// The operations, in number order (slots 0 to 10).
const Routine kOperations[] = {
    {0xfb4,  // DeleteCharacterAfter(position)
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Characters characters = Read(Ref(s));
       if (W(a.words[0]) < characters.size()) {
         characters.erase(W(a.words[0]), 1);
         Write(Ref(s), characters);
       }
       return 0;
     }},
    {0xfb5,  // CharacterAfter(position)
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Characters characters = Read(Ref(s));
       return W(a.words[0]) < characters.size() ? characters[W(a.words[0])] : 0;
     }},
    {0xfbd,  // FindCharacter(character, range, found out)
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Characters characters = Read(Ref(s));
       TextRange in = Pinned(HostPointer<TextRange*>(a.words[1]), uint32_t(characters.size()));
       for (uint32_t at = in.start; at < in.start + in.length; ++at) {
         if (characters[at] != char16_t(W(a.words[0]))) continue;
         if (TextRange* found = HostPointer<TextRange*>(a.words[2])) *found = {at, 1};
         return 1;
       }
       return 0;
     }},
    {0xfc4,  // CopyTextNear(near)
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Characters characters = Read(Ref(s));
       return characters.empty() ? 0 : NewHolding(characters, Ref(a.words[0])).Value();
     }},
    {0xfc5, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return NewHolding(Read(Ref(s))).Value(); }},  // CopyText
    {0xfc7,  // DeleteText
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Write(Ref(s), Characters());
       return 0;
     }},
    {0xfc8,  // AppendText(other)
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Write(Ref(s), Read(Ref(s)) + Read(Ref(a.words[0])));
       return 0;
     }},
    {0xfd7,  // InsertCharacter(position, character)
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Characters characters = Read(Ref(s));
       uint32_t at = W(a.words[0]) < characters.size() ? W(a.words[0]) : uint32_t(characters.size());
       characters.insert(characters.begin() + at, char16_t(W(a.words[1])));
       Write(Ref(s), characters);
       return 0;
     }},
    {0xfd8,  // AppendCharacter(character)
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Write(Ref(s), Read(Ref(s)) + char16_t(W(a.words[0])));
       return 0;
     }},
    {0xfe7, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return !Read(Ref(s)).empty(); }},  // HasCharacters
    {0x102e, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Read(Ref(s)).size(); }},  // TextLength
};

// The intrinsics (slots 11 on).
const Routine kIntrinsics[] = {
    {kNewTextFromLiteralIntrinsic.Value(),
     [](ArgumentWord literal, A, uint32_t) -> ArgumentWord {
       return NewTextFromLiteral(reinterpret_cast<const char*>(literal)).Value();
     }},
    {kNewTextFromCharactersIntrinsic.Value(),  // (characters high byte first, count)
     [](ArgumentWord buffer, A a, uint32_t) -> ArgumentWord {
       const auto* bytes = HostPointer<const uint8_t*>(buffer);
       Characters characters;
       for (uint32_t i = 0; i < W(a.words[0]); ++i) characters.push_back(char16_t(bytes[2 * i] << 8 | bytes[2 * i + 1]));
       return NewHolding(characters).Value();
     }},
    {kCopyTextRangeToBufferIntrinsic.Value(),  // (text, range, buffer): the range's characters, high byte first
     [](ArgumentWord text, A a, uint32_t) -> ArgumentWord {
       const Characters characters = Read(Ref(text));
       const TextRange* range = HostPointer<TextRange*>(a.words[0]);
       auto* bytes = HostPointer<uint8_t*>(a.words[1]);
       const size_t start = range == nullptr ? 0 : std::min<size_t>(range->start, characters.size());
       const size_t count = range == nullptr ? characters.size() : std::min<size_t>(range->length, characters.size() - start);
       for (size_t i = 0; i < count; ++i) {
         bytes[2 * i] = uint8_t(characters[start + i] >> 8);
         bytes[2 * i + 1] = uint8_t(characters[start + i]);
       }
       return 0;
     }},
    {kContainsTextIntrinsic.Value(),
     [](ArgumentWord text, A a, uint32_t) -> ArgumentWord {
       return Find(Ref(text), Ref(a.words[0]), nullptr, 0x0F000FFF, nullptr);
     }},
    {kNewTextIntrinsic.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return NewText().Value(); }},
    {kIsTextIdenticalIntrinsic.Value(),
     [](ArgumentWord a, A b, uint32_t) -> ArgumentWord { return a == b.words[0] || Read(Ref(a)) == Read(Ref(b.words[0])); }},
    {kIsTextSimilarIntrinsic.Value(),
     [](ArgumentWord a, A b, uint32_t) -> ArgumentWord {
       return a == b.words[0] || Compare(Read(Ref(a)), Read(Ref(b.words[0]))) == 0;
     }},
    {kFindTextIntrinsic.Value(),
     [](ArgumentWord text, A a, uint32_t) -> ArgumentWord {
       return Find(Ref(text), Ref(a.words[0]), HostPointer<TextRange*>(a.words[1]), W(a.words[2]),
                   HostPointer<TextRange*>(a.words[3]));
     }},
    {kCompareTextCharactersIntrinsic.Value(),
     [](ArgumentWord a, A b, uint32_t) -> ArgumentWord {
       if (a == b.words[0]) return 0;
       return ArgumentWord(uint32_t(Compare(Read(Ref(a)), Read(Ref(b.words[0])))));
     }},
    {kMakeUppercaseIntrinsic.Value(),
     [](ArgumentWord text, A a, uint32_t) -> ArgumentWord {
       Characters characters = Read(Ref(text));
       if (characters.empty()) return 0;
       if (W(a.words[0]) & 0xFF) {
         characters[0] = Upper(characters[0]);
       } else {
         characters = Uppercase(characters);
       }
       return NewHolding(characters).Value();
     }},
};

constexpr uint32_t kOperationCount = sizeof kOperations / sizeof kOperations[0];

}  // namespace

RAMReference NewTextFromLiteral(const char* literal) {
  Characters characters;
  for (const char* c = literal; c != nullptr && *c != 0; ++c) characters.push_back(char16_t(uint8_t(*c)));
  return NewHolding(characters);
}

RAMReference NewText() { return NewHolding(Characters()); }

std::string TextToString(RAMReference text) {
  std::string bytes;
  for (char16_t c : Read(text)) bytes.push_back(c < 256 ? char(c) : '?');
  return bytes;
}

std::span<const SystemMethod> TextClassOperations() {
  static const auto entries = [] {
    std::array<SystemMethod, kOperationCount> made{};
    for (uint32_t i = 0; i < kOperationCount; ++i)
      made[i] = {kOperations[i].number, kNativeMethodKind, SystemRoutineCode::TextCode(i)};
    return made;
  }();
  return entries;
}

void InstallTextRoutines() {
  for (uint32_t i = 0; i < kOperationCount; ++i)
    NativeCodeTable::RegisterSystemRoutine(SystemRoutineCode::TextCode(i), kOperations[i].routine);
  uint32_t slot = kOperationCount;
  for (const Routine& entry : kIntrinsics) NativeCodeTable::RegisterSystemRoutine(SystemRoutineCode::TextCode(slot++), entry.routine);
}

void EnterTextIntrinsics(IntrinsicTable table) {
  uint32_t slot = kOperationCount;
  for (const Routine& entry : kIntrinsics) {
    CodeWord code = SystemRoutineCode::TextCode(slot++);
    if (table.IsNil() || entry.number > table.Count()) continue;
    table.SetEntry(entry.number, TransitionVector{code, CachedRegisterForCodeMethod(code)});
  }
}
