/*
 * Holds the current run's phrases by instance, finds the one for a field, and writes phrase values
 * as text for suggestions. Adding a phrase does not look for duplicates; the two lookups report
 * them when the field is asked for. One lookup hands back the phrase for a value of a given kind,
 * the other swaps a text in place after checking it against the phrase's original. The display
 * functions depend on the big-endian byte layout that the phrase setters produce.
 */
#include "Tools/CommonTools/ObjectCompiler/PhraseTable.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerRun.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// Formatted whole, however long.
std::string format(const char* pattern, ...) {
  va_list arguments;
  va_start(arguments, pattern);
  va_list again;
  // Measuring the length uses up the first argument list, so the second pass needs its own copy,
  // taken beforehand.
  va_copy(again, arguments);
  int length = std::vsnprintf(nullptr, 0, pattern, arguments);
  va_end(arguments);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  // The measured length leaves out the closing zero, hence the + 1, which falls on the string's
  // own terminator. A failed or empty measurement gives an empty text.
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, pattern, again);
  va_end(again);
  return text;
}

// Bytes 00 00 01 80 give 384. Reading stops at the end of the data, so a short value is built from
// the bytes there are, without padding.
int32_t signedWordAt(const PhraseValue& value, size_t at) {
  uint32_t word = 0;
  for (size_t i = at; i < at + 4 && i < value.bytes.size(); ++i) word = word << 8 | value.bytes[i];
  return static_cast<int32_t>(word);
}

// The cast to 16 bits carries the sign: FF FE gives -2, not 65534. An incomplete pair gives 0.
int32_t signedHalfAt(const PhraseValue& value, size_t at) {
  if (at + 2 > value.bytes.size()) return 0;
  return static_cast<int16_t>(value.bytes[at] << 8 | value.bytes[at + 1]);
}

// Coordinates are 24.8: each shown as its whole part, rounded toward zero.
// The coordinates in angle brackets. Built by appending: GCC 12 at -O3 takes
// "<" + string for an overlapping copy inside the standard library
// (-Wrestrict).
std::string angledCoordinates(const PhraseValue& value, size_t count) {
  std::string text = "<";
  for (size_t i = 0; i < count; ++i) {
    if (i) text += ", ";
    // Division, not a shift, gives the rounding: -384 shows as -1, where a shift would give -2.
    text += std::to_string(signedWordAt(value, i * 4) / 256);
  }
  return text + ">";
}

std::string halfwords(const PhraseValue& value, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += (i ? ", " : "") + std::to_string(signedHalfAt(value, i * 2));
  return text;
}

// Joins the high word and the low word into one 64-bit pattern, then copies the bits; a cast of
// the number would convert its value instead.
double doubleOf(const PhraseValue& value) {
  uint64_t bits = 0;
  for (size_t i = 0; i < 8 && i < value.bytes.size(); ++i) bits = bits << 8 | value.bytes[i];
  double number = 0;
  std::memcpy(&number, &bits, sizeof number);
  return number;
}

}  // namespace

// The phrase is held by pointer, so the answer stays valid when later phrases make the vector
// grow. It comes back without values; the caller fills it.
Phrase* PhraseTable::add(const std::string& instance, const std::string& field) {
  auto& phrases = byInstance[instance];
  phrases.push_back(std::make_unique<Phrase>(field));
  return phrases.back().get();
}

const std::vector<std::unique_ptr<Phrase>>* PhraseTable::phrasesOf(const std::string& instance) const {
  auto found = byInstance.find(instance);
  return found == byInstance.end() ? nullptr : &found->second;
}

PhraseTable& phraseTable() { return ObjectCompilerRun::current().phraseTable; }

// Null means either that there is no phrase or that an error was reported, and the caller can't
// tell which from the result.
const Phrase* findPhrase(const std::string& instance, const std::string& field, uint32_t kind) {
  const auto* phrases = phraseTable().phrasesOf(instance);
  if (!phrases) return nullptr;
  const Phrase* found = nullptr;
  // Goes on after a match, so that a second phrase for the same field is noticed rather than
  // hidden by the first.
  for (const auto& phrase : *phrases) {
    if (phrase->fieldName != field) continue;
    if (found) {
      reportError("There is more than one phrase which refers to the '%s' field of instance '%s'", field.c_str(),
                  instance.c_str());
      return nullptr;
    }
    found = phrase.get();
  }
  // A phrase that replaces nilObject by nilObject keeps the string kind, so that kind is let
  // through when a reference is asked for.
  if (found && found->kind != kind && !(kind == kPhraseReference && found->kind == kPhraseString)) {
    reportError("The types of the phrase value and the actual value for the '%s' field of instance '%s' do not match",
                field.c_str(), instance.c_str());
    return nullptr;
  }
  return found;
}

// True without a phrase too, with the text untouched; hadPhrase tells the two apart. On false the
// text is also unchanged. hadPhrase stays false for duplicate phrases but is true for a phrase of
// the wrong kind or with another original.
bool replaceTextByPhrase(const std::string& instance, const char* field, std::string* text, bool* hadPhrase) {
  *hadPhrase = false;
  const auto* phrases = phraseTable().phrasesOf(instance);
  if (!phrases) return true;
  const Phrase* found = nullptr;
  for (const auto& phrase : *phrases) {
    if (phrase->fieldName != field) continue;
    if (found) {
      reportError("There is more than one phrase which refers to the '%s' field of instance '%s'", field,
                  instance.c_str());
      return false;
    }
    found = phrase.get();
  }
  if (!found) return true;
  *hadPhrase = true;
  if (found->kind != kPhraseString) {
    reportError("The value for the '%s' field of instance '%s' is not a string", field, instance.c_str());
    return false;
  }
  // The match is exact, so a definition whose text was edited after translation is reported
  // instead of getting an outdated replacement.
  if (found->original.name != *text) {
    reportError("The original value '%s' of the '%s' phrase for instance '%s' does not match the value to be "
                "replaced '%s'. Item may need to be retranslated",
                found->original.name.c_str(), field, instance.c_str(), text->c_str());
    return false;
  }
  *text = found->replacement.name;
  return true;
}

std::string shownPhraseValue(uint32_t kind, const PhraseValue& value) {
  switch (kind) {
    case kPhraseBoolean:
    case kPhraseByte: return std::to_string(value.number());
    case kPhraseShort: return std::to_string(signedHalfAt(value, 0));
    // Shown as signed however it was written: FF FF FF FF gives -1.
    case kPhraseInteger: return std::to_string(static_cast<int32_t>(value.number()));
    case kPhraseClass: return value.nil ? "nilClass" : value.name + "_";
    // The low 16 bits are the fraction: 98304 / 65536 shows as 1.50.
    case kPhraseFixed: return format("%.2f", static_cast<int32_t>(value.number()) / 65536.0);
    case kPhraseDouble: return format("%f", doubleOf(value));
    case kPhraseDot: return angledCoordinates(value, 2);
    case kPhraseBox: return angledCoordinates(value, 4);
    case kPhrasePixelDot: return halfwords(value, 2);
    case kPhrasePixelBox: return halfwords(value, 4);
    case kPhraseOperation:
    case kPhraseClassOperation:
    case kPhraseIntrinsic: return value.nil ? "nilOperation" : "operation_" + value.name;
    case kPhraseData: {
      // The first four bytes, or as many as there are.
      std::string text;
      // Bytes 0a ff give "0a, ff, ..."; the dots follow even when nothing was left out.
      for (size_t i = 0; i < 4 && i < value.bytes.size(); ++i) text += format("%02x, ", value.bytes[i]);
      return text + "...";
    }
    default: return value.nil ? "nilObject" : value.name;
  }
}

// Builds a replacement equal to the original, as a start for the translator. A nil string takes
// the unquoted form, since 'nilObject' in quotes would be read as text.
std::string phraseSuggestionLine(uint32_t kind, const PhraseValue& value) {
  std::string shown = shownPhraseValue(kind, value);
  if (kind == kPhraseString && !value.nil) return "replace '" + shown + "'\nwith '<L>" + shown + "';\n";
  // The display form of a Boolean is 0 or 1, but phrases spell it as a name, which is what
  // setNamedValue recognizes.
  if (kind == kPhraseBoolean) shown = value.number() ? "true" : "false";
  return "replace " + shown + "\nwith " + shown + "; // <L>\n";
}
