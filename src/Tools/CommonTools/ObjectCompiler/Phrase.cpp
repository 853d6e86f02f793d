/*
 * Fills the two values of a phrase, each setter first asking valueOfKind where its value goes.
 * While the original is read, that call records the phrase's kind; while the replacement is read,
 * it checks the new value against that kind and answers null on a mismatch, so the setter stores
 * nothing. The original must therefore be set before the replacement. Numbers are kept as
 * big-endian bytes whose count depends on the kind, so equal numbers of different widths do not
 * compare equal.
 */
#include "Tools/CommonTools/ObjectCompiler/Phrase.h"

#include <cstring>

#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// Takes the low `width` bytes, highest first: 0x1234 with width 2 is shifted by 8, then by 0, and
// gives 12 34. Higher bits are dropped. The width must be at most 4, as a larger one would shift a
// 32-bit value too far.
void appendBigEndian(std::vector<uint8_t>& bytes, uint32_t value, uint32_t width) {
  for (uint32_t i = width; i-- > 0;) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

PhraseValue PhraseValue::ofNumber(uint32_t value, uint32_t width, bool isSigned) {
  PhraseValue made;
  appendBigEndian(made.bytes, value, width);
  made.isSigned = isSigned;
  return made;
}

PhraseValue PhraseValue::ofName(const std::string& name, const std::string& className) {
  PhraseValue made;
  made.name = name;
  made.className = className;
  return made;
}

PhraseValue PhraseValue::ofNil() {
  PhraseValue made;
  made.nil = true;
  return made;
}

// Reads back at most four bytes: the single byte 05 gives 5, no bytes give 0, and a double gives
// its high word alone.
uint32_t PhraseValue::number() const {
  uint32_t value = 0;
  for (size_t i = 0; i < bytes.size() && i < 4; ++i) value = value << 8 | bytes[i];
  return value;
}

// Signedness is how the number was written, not part of its value.
bool PhraseValue::operator==(const PhraseValue& other) const {
  return bytes == other.bytes && name == other.name && className == other.className && nil == other.nil;
}

// Each call for the original overwrites the kind, so the last value set decides it. For the
// replacement the kind stays fixed, apart from the nil object case below.
PhraseValue* Phrase::valueOfKind(uint32_t valueKind) {
  if (settingOriginal) {
    kind = valueKind;
    return &original;
  }
  if (refused) return nullptr;
  bool fits = valueKind == kind;
  // A nil object stands for any reference, in either place.
  if (valueKind == kPhraseReference && kind == kPhraseString && original.nil) {
    // An original nilObject was filed as a string, the kind it gets when nothing tells more. A
    // replacement such as "iName" shows that a reference was meant, so the whole phrase becomes
    // one and lookups by the reference kind find it.
    kind = kPhraseReference;
    fits = true;
  }
  // A nil class operation and an operation stand for each other.
  if (valueKind == kPhraseOperation && kind == kPhraseClassOperation && original.nil) fits = true;
  if (!fits) {
    reportError("Types of original and replacement values in phrase do not match");
    // Stays set for the rest of the phrase; beginReplacement does not clear it. A long text
    // arriving in several pieces thus gives one error, not one per piece.
    refused = true;
    return nullptr;
  }
  return &replacement;
}

void Phrase::setBoolean(bool value) {
  if (PhraseValue* v = valueOfKind(kPhraseBoolean)) *v = PhraseValue::ofNumber(value ? 1 : 0, 1);
}

void Phrase::setByte(uint32_t value) {
  if (PhraseValue* v = valueOfKind(kPhraseByte)) *v = PhraseValue::ofNumber(value, 1);
}

void Phrase::setShort(uint32_t value) {
  if (PhraseValue* v = valueOfKind(kPhraseShort)) *v = PhraseValue::ofNumber(value, 2);
}

void Phrase::setInteger(uint32_t value, bool isSigned) {
  if (PhraseValue* v = valueOfKind(kPhraseInteger)) *v = PhraseValue::ofNumber(value, 4, isSigned);
}

void Phrase::setFixed(uint32_t value) {
  if (PhraseValue* v = valueOfKind(kPhraseFixed)) *v = PhraseValue::ofNumber(value, 4);
}

void Phrase::setWords(uint32_t valueKind, const uint32_t* words, uint32_t count) {
  PhraseValue* v = valueOfKind(valueKind);
  if (!v) return;
  *v = PhraseValue();
  // The setter starts from an empty value because the words are appended; without that, a second
  // call would lengthen the first value instead of replacing it.
  for (uint32_t i = 0; i < count; ++i) appendBigEndian(v->bytes, words[i], 4);
}

void Phrase::setHalfwords(uint32_t valueKind, const uint32_t* numbers, uint32_t count) {
  PhraseValue* v = valueOfKind(valueKind);
  if (!v) return;
  *v = PhraseValue();
  for (uint32_t i = 0; i < count; ++i) appendBigEndian(v->bytes, numbers[i] & 0xFFFF, 2);
}

void Phrase::appendString(const char* piece) {
  // Pieces add up, unlike in the number setters: "ab" then "cd" gives "abcd". Text also clears an
  // earlier nil, which shares the string kind.
  if (PhraseValue* v = valueOfKind(kPhraseString)) {
    v->nil = false;
    v->name += piece;
  }
}

void Phrase::appendData(const uint8_t* bytes, uint32_t count) {
  // Successive pieces of hex data are joined in the order they arrive.
  if (PhraseValue* v = valueOfKind(kPhraseData)) v->bytes.insert(v->bytes.end(), bytes, bytes + count);
}

void Phrase::setReference(const char* name, const char* className) {
  // An empty class name is what marks an indexical, so null becomes one here.
  if (PhraseValue* v = valueOfKind(kPhraseReference)) *v = PhraseValue::ofName(name, className ? className : "");
}

void Phrase::setOperation(uint32_t valueKind, const char* name) {
  PhraseValue* v = valueOfKind(valueKind);
  if (v) *v = name ? PhraseValue::ofName(name) : PhraseValue::ofNil();
}

void Phrase::setClassNumber(const char* name) {
  PhraseValue* v = valueOfKind(kPhraseClass);
  if (v) *v = name ? PhraseValue::ofName(name) : PhraseValue::ofNil();
}

// The order of the tests matters. A trailing underscore is tried first, so "Name_" is the class
// "Name" whatever it begins with. The leading 'i' of indexicals comes last, since "intrinsic_x"
// would otherwise be taken for one. A lone "_" is too short for a class and ends in the error.
void Phrase::setNamedValue(const char* name) {
  size_t length = std::strlen(name);
  if (length >= 2 && name[length - 1] == '_') {
    setClassNumber(std::string(name, length - 1).c_str());
  } else if (startsWith(name, "operation_")) {
    setOperation(kPhraseOperation, name + std::strlen("operation_"));
  } else if (startsWith(name, "intrinsic_")) {
    setOperation(kPhraseIntrinsic, name + std::strlen("intrinsic_"));
  } else if (std::strcmp(name, "false") == 0 || std::strcmp(name, "true") == 0) {
    setBoolean(name[0] == 't');
  } else if (std::strcmp(name, "nilObject") == 0) {
    // Stands for a reference too: a reference's nil replacement stays one.
    uint32_t nilKind = !settingOriginal && kind == kPhraseReference ? kPhraseReference : kPhraseString;
    // With a reference as the original, asking for the string kind here would be refused as a
    // mismatch.
    if (PhraseValue* v = valueOfKind(nilKind)) *v = PhraseValue::ofNil();
  } else if (std::strcmp(name, "nilClass") == 0) {
    setClassNumber(nullptr);
  } else if (std::strcmp(name, "nilOperation") == 0) {
    setOperation(kPhraseOperation, nullptr);
  } else if (std::strcmp(name, "nilClassOperation") == 0) {
    // A nil class operation may replace an operation.
    setOperation(!settingOriginal && kind == kPhraseOperation ? kPhraseOperation : kPhraseClassOperation, nullptr);
  } else if (std::strcmp(name, "nilIntrinsic") == 0) {
    setOperation(kPhraseIntrinsic, nullptr);
  } else if (name[0] == 'i') {
    setReference(name, nullptr);
  } else {
    // Nothing is stored, so the phrase keeps the kind and values it had.
    reportError("Unrecognized name '%s' in phrase", name);
  }
}
