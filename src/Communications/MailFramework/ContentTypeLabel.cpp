/*
 * Parses, stores and formats a content type: a type, a subtype and a list of "name=value"
 * parameter texts, together with named header tags. SetUp and NewContentTypeLabel fill the fields,
 * sharing ExtractParameters, and FormattedContentType joins them again. Tags live in two parallel
 * places: the names are lines of the kHeaderTags text, and the values are items of the label
 * itself, which is a list, so line i belongs to item i. The getters hand out new texts and the
 * setters store new ones, so callers do not share the label's own.
 */
#include "Communications/MailFramework/ContentTypeLabel.h"

#include <vector>

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

namespace f = content_type_label_fields;
using std::u16string;
using std::u16string_view;

constexpr size_t kNotFound = u16string_view::npos;

bool IsWhite(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

u16string_view Stripped(u16string_view text) {
  while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
  return text;
}

// A null literal gives empty text. The cast through uint8_t keeps a byte above 0x7F from being
// sign-extended into a different character.
u16string FromLiteral(const char* literal) {
  u16string text;
  for (const char* c = literal; c != nullptr && *c != 0; ++c) text.push_back(char16_t(uint8_t(*c)));
  return text;
}

// The first occurrence of `special` outside double quotes and not escaped
// by a backslash, from `from` on.
size_t FindSpecial(u16string_view text, char16_t special, size_t from = 0) {
  bool quoted = false, escaped = false;
  // The scan starts at 0 even when `from` is larger, because whether `from` lies inside quotes
  // depends on the text before it.
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (escaped) {
      escaped = false;
    } else if (c == u'\\') {
      escaped = true;
      continue;
    } else if (c == u'"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && c == special && i >= from) return i;
  }
  return kNotFound;
}

RAMReference Parameters(RAMReference self) { return ReadReferenceField(self, f::kParameters); }

void AddParameter(RAMReference self, u16string_view entry) {
  RAMReference list = Parameters(self);
  // The list is made with the first parameter, so a nil field means that there are none, and
  // readers must test for nil before they count.
  if (list.IsNil()) {
    list = ObjectList_NewList();
    WriteReferenceField(self, f::kParameters, list);
  }
  list_support::Send(list, kAddLastOperation, Arguments(NewTextOf(entry).Value()));
}

// Each ";"-separated item of the text that holds a "=" becomes a parameter.
void ExtractParameters(RAMReference self, u16string_view items) {
  while (!items.empty()) {
    const size_t semicolon = FindSpecial(items, u';');
    // When there is no ";" left, kNotFound is npos and substr takes the whole rest; the empty view
    // assigned next then ends the loop.
    const u16string_view item = items.substr(0, semicolon);
    items = semicolon == kNotFound ? u16string_view() : items.substr(semicolon + 1);
    const size_t equals = FindSpecial(item, u'=');
    // An item without "=" or with a blank name is left out, and the items after it are still read.
    if (equals == kNotFound) continue;
    const u16string_view name = Stripped(item.substr(0, equals)), value = Stripped(item.substr(equals + 1));
    if (name.empty()) continue;
    // Blanks round the "=" are dropped but quotes stay with the value: charset = "a;b" is stored
    // as charset="a;b". The quoted ";" does not split it.
    AddParameter(self, u16string(name) + u"=" + u16string(value));
  }
}

// The index (from 1) of the first parameter named `name`, 0 when none.
uint32_t FindParameter(RAMReference self, u16string_view name, u16string* value = nullptr) {
  const RAMReference list = Parameters(self);
  const uint32_t count = list.IsNil() ? 0 : list_support::CountOf(list);
  for (uint32_t i = 1; i <= count; ++i) {
    const u16string entry = CharactersOf(list_support::AtOf(list, i));
    // The first "=" ends the name, so the value may contain further ones.
    const size_t equals = entry.find(u'=');
    if (equals == u16string::npos) continue;
    u16string_view entryName(entry.data(), equals);
    bool same = entryName.size() == name.size();
    for (size_t k = 0; same && k < name.size(); ++k) {
      // Folds A to Z alone, so the match does not depend on a locale; other characters must be
      // equal.
      auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
      same = lower(entryName[k]) == lower(name[k]);
    }
    if (!same) continue;
    // The value is handed back as stored, with its quotes; ContentTypeLabel_ContentParameterValue
    // takes them off.
    if (value != nullptr) *value = entry.substr(equals + 1);
    return i;
  }
  return 0;
}

// Empty lines are kept, so that a line's index still matches its item in the label. Nil text gives
// no lines, but empty text gives one empty line.
std::vector<u16string> Lines(RAMReference text) {
  std::vector<u16string> lines;
  if (text.IsNil()) return lines;
  const u16string all = CharactersOf(text);
  size_t start = 0;
  for (;;) {
    const size_t end = all.find(u'\n', start);
    lines.push_back(all.substr(start, end == u16string::npos ? u16string::npos : end - start));
    if (end == u16string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Nil stays nil, which keeps an absent text distinct from an empty one.
RAMReference Copy(RAMReference text) { return text.IsNil() ? nilObject : NewTextOf(CharactersOf(text)); }

}  // namespace

std::u16string CharactersOf(RAMReference text) {
  if (text.IsNil()) return {};
  TextRange range{0, HasText_TextLength(text)};
  u16string characters(range.length, u'\0');
  CopyTextRangeToBuffer(text, &range, characters.data());
  // The range went to the copy by pointer, so its length is read again here instead of being
  // assumed unchanged.
  characters.resize(range.length);
  return characters;
}

RAMReference NewTextOf(std::u16string_view characters) {
  return NewTextFromCharacters(characters.data(), uint32_t(characters.size()));
}

bool SameToken(std::u16string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](uint32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    // The bytes of b are widened through uint8_t, so one above 0x7F compares as the character of
    // that value and not as a negative number.
    if (lower(a[i]) != lower(uint8_t(b[i]))) return false;
  }
  return true;
}

std::u16string LabelType(RAMReference label) { return CharactersOf(ReadReferenceField(label, f::kContentType)); }
std::u16string LabelSubtype(RAMReference label) { return CharactersOf(ReadReferenceField(label, f::kContentSubtype)); }
std::u16string LabelParameter(RAMReference label, const char* name) {
  // The value is a copy made for the asking: it goes once read.
  const RAMReference value = ContentTypeLabel_ContentParameterValue(label, name);
  std::u16string characters = CharactersOf(value);
  if (!value.IsNil()) Intrinsic(kDestroyIntrinsic, value.Value());
  return characters;
}

// Puts a backslash before each quote and backslash, and encloses the result in quotes when a
// special character occurs. Both escaped characters are in kSpecials, so escaped text is also
// quoted: a;b becomes "a;b", and a"b becomes "a\"b".
std::u16string QuotedForStructuredHeader(std::u16string_view text) {
  static constexpr std::u16string_view kSpecials = u"\"\\(),/:;<>=?@[]";
  u16string quoted;
  bool needsQuotes = false;
  for (char16_t c : text) {
    if (kSpecials.find(c) != kNotFound) needsQuotes = true;
    if (c == u'"' || c == u'\\') quoted.push_back(u'\\');
    quoted.push_back(c);
  }
  return needsQuotes ? u"\"" + quoted + u"\"" : quoted;
}

// Each argument may be null, and its field is then left as the new object has it. Type and subtype
// are stored as given, without the trimming that SetUp does.
RAMReference NewContentTypeLabel(const char* type, const char* subtype, const char* parameters) {
  const RAMReference label = Object_NewTransient(kContentTypeLabelClass, 0);
  if (type != nullptr) WriteReferenceField(label, f::kContentType, NewTextOf(FromLiteral(type)));
  if (subtype != nullptr) WriteReferenceField(label, f::kContentSubtype, NewTextOf(FromLiteral(subtype)));
  if (parameters != nullptr) ExtractParameters(label, FromLiteral(parameters));
  return label;
}

bool ContentTypeLabel_SetUp(RAMReference self, RAMReference value) {
  const u16string text = CharactersOf(value);
  const size_t slash = FindSpecial(text, u'/');
  // Without a "/" the label is left untouched. The later false, for a blank type or subtype, comes
  // after both fields were replaced, so a caller cannot take false to mean unchanged.
  if (slash == kNotFound) return false;
  const u16string_view all(text);
  const u16string_view type = Stripped(all.substr(0, slash));
  // For text/plain; charset=us-ascii the slash is at 4 and the semicolon at 10, so the subtype is
  // the 5 characters from 5. The search starts after the slash, so an earlier ";" does not count.
  const size_t semicolon = FindSpecial(all, u';', slash + 1);
  const u16string_view subtype = Stripped(all.substr(slash + 1, semicolon == kNotFound ? kNotFound : semicolon - slash - 1));
  // type and subtype are views into the local copy, so destroying the old fields cannot harm them,
  // even when value is one of those fields.
  Intrinsic(kDestroyIntrinsic, ReadReferenceField(self, f::kContentType).Value());
  Intrinsic(kDestroyIntrinsic, ReadReferenceField(self, f::kContentSubtype).Value());
  WriteReferenceField(self, f::kContentType, NewTextOf(type));
  // A blank subtype is stored as nil, which makes ContentTypeLabel_ContentTypeAndSubtype leave out
  // the "/".
  WriteReferenceField(self, f::kContentSubtype, subtype.empty() ? nilObject : NewTextOf(subtype));
  if (type.empty() || subtype.empty()) return false;
  if (semicolon != kNotFound) ExtractParameters(self, all.substr(semicolon + 1));
  return true;
}

RAMReference ContentTypeLabel_ContentParameterValue(RAMReference self, const char* name) {
  u16string value;
  if (FindParameter(self, FromLiteral(name), &value) == 0) return nilObject;
  // Takes off one enclosing pair of quotes. The size test keeps a single quote character from
  // counting as both ends.
  if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') value = value.substr(1, value.size() - 2);
  return NewTextOf(value);
}

// An empty or nil value removes the parameter, an unknown name is added at the end, and a known
// one is replaced at its position, so the order of the others holds.
void ContentTypeLabel_SetContentParameterValue(RAMReference self, const char* name, RAMReference value) {
  const u16string characters = CharactersOf(value);
  const uint32_t found = FindParameter(self, FromLiteral(name));
  if (characters.empty()) {
    if (found != 0) {
      // The entry is fetched before the removal, after which its index no longer names it, and
      // destroyed after it, so the list does not hold a destroyed text.
      const RAMReference entry = list_support::AtOf(Parameters(self), found);
      list_support::Send(Parameters(self), kRemoveAtOperation, Arguments(found));
      if (Object_HasObject(entry.Value())) Intrinsic(kDestroyIntrinsic, entry.Value());
    }
    return;
  }
  const u16string entry = FromLiteral(name) + u"=" + QuotedForStructuredHeader(characters);
  if (found == 0) return AddParameter(self, entry);
  // Same order as for removal: fetch the old text, put the new one in its place, then destroy the
  // old.
  const RAMReference old = list_support::AtOf(Parameters(self), found);
  list_support::Send(Parameters(self), kReplaceAtOperation, Arguments(found, NewTextOf(entry).Value()));
  Intrinsic(kDestroyIntrinsic, old.Value());
}

RAMReference ContentTypeLabel_ContentTagValue(RAMReference self, const char* name) {
  const std::vector<u16string> lines = Lines(ReadReferenceField(self, f::kHeaderTags));
  const u16string wanted = FromLiteral(name);
  // Lines count from 0 and list items from 1, hence i + 1. The first matching name wins, and a
  // name without an item is passed over.
  for (size_t i = 0; i < lines.size(); ++i)
    if (SameToken(lines[i], std::string_view(name)) && i < list_support::CountOf(self))
      return Copy(list_support::AtOf(self, uint32_t(i + 1)));
  return nilObject;
}

void ContentTypeLabel_SetContentTagValue(RAMReference self, RAMReference name, RAMReference value) {
  const RAMReference tags = ReadReferenceField(self, f::kHeaderTags);
  if (tags.IsNil()) {
    // The first name goes in without a line feed; a leading one would read as an empty first line
    // and shift the names against their values.
    WriteReferenceField(self, f::kHeaderTags, NewTextOf(CharactersOf(name)));
  } else {
    const u16string line = u"\n" + CharactersOf(name);
    AppendCharacters(tags, line.data(), uint32_t(line.size()));
  }
  // Each call adds one name and one value, which keeps lines and items paired. A name given again
  // gets a second line, and ContentTypeLabel_ContentTagValue finds the earlier one.
  list_support::Send(self, kAddLastOperation, Arguments(Copy(value).Value()));
}

RAMReference ContentTypeLabel_FormattedContentTag(RAMReference self, uint32_t position) {
  const std::vector<u16string> lines = Lines(ReadReferenceField(self, f::kHeaderTags));
  // Positions run from 1, and one outside either the names or the values gives nil, so a caller
  // can count up until nil. A tag X-A with value b gives "X-A: b".
  if (position < 1 || position > lines.size() || position > list_support::CountOf(self)) return nilObject;
  return NewTextOf(lines[position - 1] + u": " + CharactersOf(list_support::AtOf(self, position)));
}

RAMReference ContentTypeLabel_ContentTypeAndSubtype(RAMReference self) {
  const RAMReference type = ReadReferenceField(self, f::kContentType);
  if (type.IsNil()) return nilObject;
  const RAMReference subtype = ReadReferenceField(self, f::kContentSubtype);
  return NewTextOf(CharactersOf(type) + (subtype.IsNil() ? u"" : u"/" + CharactersOf(subtype)));
}

RAMReference ContentTypeLabel_FormattedContentType(RAMReference self) {
  const RAMReference both = ContentTypeLabel_ContentTypeAndSubtype(self);
  if (both.IsNil()) return nilObject;
  u16string formatted = CharactersOf(both);
  // The joined text is an intermediate that belongs to this routine, so it is destroyed once its
  // characters are copied.
  Intrinsic(kDestroyIntrinsic, both.Value());
  const RAMReference list = Parameters(self);
  const uint32_t count = list.IsNil() ? 0 : list_support::CountOf(list);
  // Entries go out as stored, with the quotes they already have: text, plain and charset=us-ascii
  // give "text/plain; charset=us-ascii".
  for (uint32_t i = 1; i <= count; ++i) formatted += u"; " + CharactersOf(list_support::AtOf(list, i));
  return NewTextOf(formatted);
}

bool ContentTypeLabel_TypeIsText(RAMReference self) {
  const u16string type = LabelType(self);
  // A label without a type counts as text; nil and empty fields both read as empty here.
  return type.empty() || SameToken(type, "text");
}

namespace {

using namespace native_routine_table;
using namespace mail_code_words;

// The offset is a template argument, so the lambda needs no capture and can convert to a
// NativeRoutine.
template <uint32_t kOffset>
constexpr NativeRoutine TextGetter() {
  return [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Copy(ReadReferenceField(Ref(s), kOffset)).Value(); };
}
template <uint32_t kOffset>
constexpr NativeRoutine TextSetter() {
  return [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
    Intrinsic(kDestroyIntrinsic, ReadReferenceField(Ref(s), kOffset).Value());
    WriteReferenceField(Ref(s), kOffset, Copy(Ref(a.words[0])));
    return 0;
  };
}

// kEntries and InstallMethods both walk this table from kContentTypeLabelFirst, so its order ties
// the operations to their routines.
constexpr NamedMethod kMethods[] = {
    {kContentTagValueOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ContentTypeLabel_ContentTagValue(Ref(s), HostPointer<const char*>(a.words[0])).Value();
     },
     "ContentTypeLabel_ContentTagValue"},
    {kSetContentTagValueOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ContentTypeLabel_SetContentTagValue(Ref(s), Ref(a.words[0]), Ref(a.words[1])), 0;
     },
     "ContentTypeLabel_SetContentTagValue"},
    {kFormattedContentTagOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ContentTypeLabel_FormattedContentTag(Ref(s), W(a.words[0])).Value(); },
     "ContentTypeLabel_FormattedContentTag"},
    {kContentTypeOperation.Value(), TextGetter<f::kContentType>(), nullptr},
    {kSetContentTypeOperation.Value(), TextSetter<f::kContentType>(), nullptr},
    {kContentSubtypeOperation.Value(), TextGetter<f::kContentSubtype>(), nullptr},
    {kSetContentSubtypeOperation.Value(), TextSetter<f::kContentSubtype>(), nullptr},
    {kContentParameterValueOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ContentTypeLabel_ContentParameterValue(Ref(s), HostPointer<const char*>(a.words[0])).Value();
     },
     "ContentTypeLabel_ContentParameterValue"},
    {kSetContentParameterValueOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ContentTypeLabel_SetContentParameterValue(Ref(s), HostPointer<const char*>(a.words[0]), Ref(a.words[1])), 0;
     },
     "ContentTypeLabel_SetContentParameterValue"},
    {kFormattedContentTypeOperation.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ContentTypeLabel_FormattedContentType(Ref(s)).Value(); },
     "ContentTypeLabel_FormattedContentType"},
    {kSetUpContentTypeLabelOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ContentTypeLabel_SetUp(Ref(s), Ref(a.words[0])); },
     "ContentTypeLabel_SetUpContentTypeLabel"},
    {kTypeIsTextOperation.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ContentTypeLabel_TypeIsText(Ref(s)); },
     "ContentTypeLabel_TypeIsText"},
    {kContentTypeAndSubtypeOperation.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ContentTypeLabel_ContentTypeAndSubtype(Ref(s)).Value(); },
     "ContentTypeLabel_ContentTypeAndSubtype"},
};
constexpr auto kEntries = MethodEntries(kMethods, kContentTypeLabelFirst);

// Ignores the self word, since the label does not exist until this routine makes it.
constexpr NativeRoutine kNewLabel = [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
  return NewContentTypeLabel(HostPointer<const char*>(a.words[0]), HostPointer<const char*>(a.words[1]),
                             HostPointer<const char*>(a.words[2]))
      .Value();
};

}  // namespace

std::span<const SystemMethod> ContentTypeLabelOperations() { return kEntries; }
void InstallContentTypeLabelRoutines() {
  InstallMethods(kMethods, kContentTypeLabelFirst);
  // The constructor is not in kMethods, so it is registered by hand; the routine and its name must
  // use the same offset.
  NativeCodeTable::RegisterSystemRoutine(kContentTypeLabelFirst + 19, kNewLabel);
  NativeCodeTable::RegisterRoutineName("ContentTypeLabel_NewContentTypeLabel", kContentTypeLabelFirst + 19);
}
