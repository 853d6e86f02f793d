/*
 * Fills slash-delimited placeholders in texts and builds messages from templates. GenerateMessage
 * edits a 256-character buffer when the line is short and no parameter is styled, and otherwise
 * hands its arguments to GenerateMessageThroughMapping. That path stores the parameters as value
 * lines of the shared iGeneralTextMapping, and TextMapping_MapAndMarkText then edits a copy of the
 * template in place and drops the values. MakeGeneralTextMapping must have run before a message
 * takes that path. The tables at the end publish the routines as operations and intrinsics.
 */
#include "BuildingBlocks/Text/TextMapping.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

#include "BuildingBlocks/Text/HasTextSections.h"
#include "BuildingBlocks/Text/Text.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iGeneralTextMapping;

namespace {

// The mapping's code words: the last six of the time and formatting range.
constexpr CodeWord TextMappingCode(uint32_t slot) { return SystemCode(5594) + slot; }

constexpr uint32_t kPatternNamesOffset = 0;
constexpr uint32_t kPatternValuesOffset = 4;
constexpr uint32_t kBufferCharacters = 256;

RAMReference PatternNames(RAMReference self) { return ReadReferenceField(self, kPatternNamesOffset); }
RAMReference PatternValues(RAMReference self) { return ReadReferenceField(self, kPatternValuesOffset); }

std::u16string CharactersOf(RAMReference text, TextRange range) {
  std::u16string characters(range.length, u'\0');
  CopyTextRangeToBuffer(text, &range, characters.data());
  characters.resize(range.length);
  return characters;
}
std::u16string AllCharacters(RAMReference text) { return text.IsNil() ? std::u16string() : TextCharacters(text); }

}  // namespace

uint32_t FindIdenticalLine(RAMReference lines, const std::u16string& name) {
  const std::u16string all = AllCharacters(lines);
  uint32_t line = 1;
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(u'\n', start);
    if (end == std::u16string::npos) end = all.size();
    if (all.compare(start, end - start, name) == 0) return line;
    if (end == all.size()) break;
    start = end + 1;
    ++line;
  }
  return 0;
}

namespace {

uint32_t LengthOf(RAMReference text) { return text.IsNil() ? 0 : HasText_TextLength(text); }

bool HasStyleList(RAMReference text) {
  if (text.IsNil()) return false;
  uint32_t styles = 0, bytes = 0;
  ObjectMethod(text.Value(), kFormDataInfoOperation, Arguments(&styles, &bytes));
  return styles != 0;
}

void Destroy(RAMReference object) {
  if (!object.IsNil()) Intrinsic(kDestroyIntrinsic, object.Value());
}

bool IsParameterDigit(char16_t c) { return c >= u'1' && c <= u'4'; }

}  // namespace

// Answers a copy of the line rather than the stored text, because the mapping loop destroys each
// value after inserting it. An override must likewise return an object that can be given up, or
// nil for nothing.
RAMReference TextMapping_ValueFromIndex(RAMReference self, RAMReference, uint32_t index) {
  RAMReference values = PatternValues(self);
  return values.IsNil() ? nilObject : CopyLine(values, index);
}

// The values text is made on first use, since a finished mapping destroys it and clears the field.
void TextMapping_ReplaceLine(RAMReference self, uint32_t line, RAMReference text) {
  RAMReference values = PatternValues(self);
  if (values.IsNil()) {
    values = Object_NewNear(kTextClass, self, 0);
    WriteWordField(self, kPatternValuesOffset, values.Value());
  }
  ReplaceLine(values, line, text);
}

// Each round reads the text again from searchStart, because a replacement moves whatever follows
// it. The result is true once anything was replaced, including "//" by one slash or a placeholder
// by nothing.
bool TextMapping_MapAndMarkText(RAMReference self, RAMReference text, RAMReference parameter, RAMReference markStyle) {
  if (LengthOf(text) == 0) return false;
  bool replaced = false;
  uint32_t n = LengthOf(text), searchStart = 0;
  while (searchStart < n) {
    const std::u16string characters = CharactersOf(text, {searchStart, n - searchStart});
    const size_t open = characters.find(u'/');
    if (open == std::u16string::npos) break;
    const size_t close = characters.find(u'/', open + 1);
    if (close == std::u16string::npos) break;
    const TextRange placeholder{searchStart + uint32_t(open), uint32_t(close - open + 1)};
    const std::u16string name = characters.substr(open + 1, close - open - 1);
    RAMReference value;
    uint32_t index = 0;
    // An empty name is the pair "//". It is kept away from the name search, where an empty line
    // would match it; index stays 0 and the value is made here.
    if (!name.empty()) {
      index = FindIdenticalLine(PatternNames(self), name);
    } else {
      value = NewTextFromLiteral("/");
    }
    // The closing slash is skipped too, so it cannot open another pair. In "a/b/1/" with "b"
    // unknown the placeholder is {1, 3}, the search goes on at 4, and the remaining "1/" has no
    // second slash, so nothing is filled.
    if (index == 0 && LengthOf(value) == 0) {
      searchStart = placeholder.start + placeholder.length;  // a name the mapping does not know
      continue;
    }
    if (index > 0)
      value = RAMReference(uint32_t(ObjectMethod(self.Value(), kValueFromIndexOperation, Arguments(parameter.Value(), index))));
    RAMReference style = markStyle;
    // Asked for each placeholder separately and before the replacement, while the placeholder's
    // own characters are still in the text.
    if (style == iMarkSameAsContextConstant) {
      TextRange range = placeholder;
      style = RAMReference(uint32_t(ObjectMethod(text.Value(), kTextRangeMarkOperation, Arguments(&range, 0))));
    }
    if (!style.IsNil() && LengthOf(value) != 0)
      ObjectMethod(value.Value(), kMarkTextRangeOperation, Arguments(0, style.Value()));
    ReplaceTextRange(text, &placeholder, value);
    replaced = true;
    const uint32_t valueLength = LengthOf(value);
    // For "Hi /1/!" (7 characters) and a value of 6, the placeholder is {3, 3}: n becomes 7 + 6 -
    // 3 = 10 and the search goes on at 3 + 6 = 9, at the exclamation mark.
    n = n + valueLength - placeholder.length;
    // Values are never scanned for placeholders.
    searchStart = placeholder.start + valueLength;
    Destroy(value);
  }
  // The field is cleared together with the text it named, so the next ReplaceLine starts a fresh
  // one and no value of this message turns up in the next.
  Destroy(PatternValues(self));
  WriteWordField(self, kPatternValuesOffset, 0);
  return replaced;
}

bool TextMapping_MapText(RAMReference self, RAMReference text, RAMReference parameter) {
  return TextMapping_MapAndMarkText(self, text, parameter, iMarkSameAsContextConstant);
}

// Works on a copy, so the template keeps its placeholders, and the caller owns the result.
// Parameter k goes to value line k + 1, the line of the name with that number.
RAMReference GenerateMessageThroughMapping(RAMReference templateText, uint32_t line, const RAMReference (&parameters)[4]) {
  RAMReference message = line == 0 ? CopyText(templateText) : CopyLine(templateText, line);
  if (message.IsNil()) return nilObject;
  for (uint32_t k = 0; k < 4; ++k)
    if (LengthOf(parameters[k]) != 0) TextMapping_ReplaceLine(iGeneralTextMapping, k + 1, parameters[k]);
  TextMapping_MapText(iGeneralTextMapping, message, nilObject);
  // An empty message becomes nil, the same answer the buffer path gives.
  if (LengthOf(message) == 0) {
    Destroy(message);
    return nilObject;
  }
  return message;
}

RAMReference GenerateMessage(RAMReference templateText, uint32_t line, RAMReference p1, RAMReference p2,
                             RAMReference p3, RAMReference p4) {
  if (templateText.IsNil()) return nilObject;
  const RAMReference parameters[4] = {p1, p2, p3, p4};
  const TextRange range =
      line == 0 ? TextRange{0, LengthOf(templateText)} : LineToTextRange(templateText, line, false);
  bool slow = range.length >= kBufferCharacters;
  // One styled parameter is enough for the slow path, even if the template does not use it, as the
  // buffer holds characters alone.
  for (RAMReference p : parameters) slow = slow || HasStyleList(p);
  if (slow) return GenerateMessageThroughMapping(templateText, line, parameters);

  std::array<char16_t, kBufferCharacters> buffer{};
  TextRange copied = range;
  CopyTextRangeToBuffer(templateText, &copied, buffer.data());
  uint32_t length = copied.length;
  uint32_t lengths[4];
  for (uint32_t k = 0; k < 4; ++k) lengths[k] = LengthOf(parameters[k]);
  uint32_t position = 0;
  // Characters before position are finished and not looked at again; those from position to length
  // are still to be scanned. An opening slash without a partner ends the loop and stays in the
  // message.
  for (;;) {
    uint32_t open = position;
    while (open < length && buffer[open] != u'/') ++open;
    if (open >= length) break;
    uint32_t close = open + 1;
    while (close < length && buffer[close] != u'/') ++close;
    if (close >= length) break;
    // For "a//b", open is 1 and close is 2: the "b" moves down to index 2, length drops from 4 to
    // 3, and the scan goes on at 2, past the slash that stays.
    if (close == open + 1) {  // "//": the second slash goes
      std::copy(buffer.begin() + close + 1, buffer.begin() + length, buffer.begin() + close);
      --length;
      position = open + 1;
      continue;
    }
    if (close == open + 2 && IsParameterDigit(buffer[open + 1])) {
      const uint32_t k = buffer[open + 1] - u'1', added = lengths[k];
      // The template and the parameters are unchanged at this point, so the slow path can start
      // over and the half-filled buffer is dropped. Length 250 with a parameter of 10 gives 257
      // and goes over; 256 still fits.
      if (length - 3 + added > kBufferCharacters) return GenerateMessageThroughMapping(templateText, line, parameters);
      std::copy_backward(buffer.begin() + open + 3, buffer.begin() + length, buffer.begin() + length - 3 + added);
      if (added != 0) {
        TextRange whole{0, added};
        CopyTextRangeToBuffer(parameters[k], &whole, buffer.data() + open);
      }
      length = length - 3 + added;
      position = open + added;
      continue;
    }
    position = close + 1;  // another pair: the scan goes on after it
  }
  if (length == 0) return nilObject;
  return NewTextFromCharacters(buffer.data(), length);
}

RAMReference GenerateSimpleMessage(RAMReference templateText, RAMReference p1) {
  return GenerateMessage(templateText, 0, p1, nilObject, nilObject, nilObject);
}

RAMReference NewTextMapping(const char16_t* names) { return NewTextMappingOfClass(kTextMappingClass, names); }

RAMReference NewTextMappingOfClass(ClassNumber mappingClass, const char16_t* names) {
  RAMReference mapping = Object_New(mappingClass, 0);
  const std::u16string characters(names);
  RAMReference text = Object_NewNear(kTextClass, mapping, 0);
  if (!characters.empty()) AppendCharacters(text, characters.data(), uint32_t(characters.size()));
  WriteWordField(mapping, kPatternNamesOffset, text.Value());
  return mapping;
}

// The order makes each line number equal its name, which GenerateMessageThroughMapping relies on
// when it numbers the parameters.
void MakeGeneralTextMapping() { iGeneralTextMapping = NewTextMapping(u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12"); }

namespace {

using namespace native_routine_table;

struct Operation {
  OperationNumber number;
  NativeRoutine routine;
};

// The position in this table is the routine's code slot, and InstallTextMappingRoutines names
// slots 0 to 2 by plain numbers, so reordering the entries means changing those too.
constexpr Operation kOperations[] = {
    {kTextMappingMapTextOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return TextMapping_MapText(Ref(s), Ref(a.words[0]), Ref(a.words[1])); }},
    {kValueFromIndexOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TextMapping_ValueFromIndex(Ref(s), Ref(a.words[0]), W(a.words[1])).Value();
     }},
    {kMapAndMarkTextOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TextMapping_MapAndMarkText(Ref(s), Ref(a.words[0]), Ref(a.words[1]), Ref(a.words[2]));
     }},
    {kTextMappingReplaceLineOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextMapping_ReplaceLine(Ref(s), W(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
};
constexpr uint32_t kOperationCount = std::size(kOperations);

// GenerateSimpleMessage(template, p1), GenerateMessage(template, line, p1 ... p4).
constexpr NativeRoutine kIntrinsicRoutines[] = {
    [](ArgumentWord t, A a, uint32_t) -> ArgumentWord { return GenerateSimpleMessage(Ref(t), Ref(a.words[0])).Value(); },
    [](ArgumentWord t, A a, uint32_t) -> ArgumentWord {
      return GenerateMessage(Ref(t), W(a.words[0]), Ref(a.words[1]), Ref(a.words[2]), Ref(a.words[3]), Ref(a.words[4]))
          .Value();
    },
};
constexpr IntrinsicNumber kIntrinsicNumbers[] = {kGenerateSimpleMessageIntrinsic, kGenerateMessageIntrinsic};
static_assert(kOperationCount + std::size(kIntrinsicRoutines) <= 6, "the mapping's code words are 5594 to 5599");

}  // namespace

std::span<const SystemMethod> TextMappingOperations() {
  static constexpr auto entries = [] {
    std::array<SystemMethod, kOperationCount> made{};
    // The code word is taken from the table position before the sort and so stays with its
    // operation: ReplaceLine (0xfe1) moves from fourth to second place and keeps slot 3.
    for (uint32_t i = 0; i < kOperationCount; ++i) made[i] = {kOperations[i].number.Value(), kNativeMethodKind, TextMappingCode(i)};
    std::sort(made.begin(), made.end(), [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
    return made;
  }();
  return entries;
}

void InstallTextMappingRoutines() {
  for (uint32_t i = 0; i < kOperationCount; ++i) NativeCodeTable::RegisterSystemRoutine(TextMappingCode(i), kOperations[i].routine);
  // The image's class binds its methods by these names (ReplaceLine is not
  // one of its operations).
  NativeCodeTable::RegisterRoutineName("TextMapping_MapText", TextMappingCode(0));
  NativeCodeTable::RegisterRoutineName("TextMapping_ValueFromIndex", TextMappingCode(1));
  NativeCodeTable::RegisterRoutineName("TextMapping_MapAndMarkText", TextMappingCode(2));
  for (uint32_t i = 0; i < std::size(kIntrinsicRoutines); ++i)
    NativeCodeTable::RegisterSystemRoutine(TextMappingCode(kOperationCount + i), kIntrinsicRoutines[i]);
}

void EnterTextMappingIntrinsics(IntrinsicTable table) {
  for (uint32_t i = 0; i < std::size(kIntrinsicNumbers); ++i) {
    const CodeWord code = TextMappingCode(kOperationCount + i);
    // An intrinsic numbered beyond the end of the table is passed over, while a number equal to
    // the count is still entered.
    if (table.IsNil() || kIntrinsicNumbers[i].Value() > table.Count()) continue;
    table.SetEntry(kIntrinsicNumbers[i].Value(), TransitionVector{code, CachedRegisterForCodeMethod(code)});
  }
}
