// One entry of a phrase file: for a field of an instance, the value written
// in the object definitions (the original) and the value compiled instead
// (the replacement), both of one value kind. The phrase file's grammar
// fills the original, then the replacement, one value operation at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Value kinds of phrases: the field type kinds, plus plain data and strings.
enum : uint32_t {
  kPhraseReference = 1,
  kPhraseBoolean = 2,
  kPhraseOperation = 3,
  kPhraseDouble = 4,
  kPhraseDot = 5,
  kPhraseBox = 6,
  kPhrasePixelDot = 7,
  kPhrasePixelBox = 8,
  kPhraseByte = 9,
  kPhraseInteger = 10,
  kPhraseData = 11,
  kPhraseShort = 12,
  kPhraseClass = 13,
  kPhraseFixed = 14,
  kPhraseString = 18,
  kPhraseClassOperation = 19,
  kPhraseIntrinsic = 20,
};

// A value as a phrase or a definition gives it: numbers and data as their
// big-endian bytes; references, operations and classes by name (a
// reference to an object with its class name, to an indexical without);
// strings as written, their escapes unread.
struct PhraseValue {
  std::vector<uint8_t> bytes;
  std::string name;
  std::string className;
  bool nil = false;
  // Integers: whether the number was written signed.
  bool isSigned = true;

  static PhraseValue ofNumber(uint32_t value, uint32_t width, bool isSigned = true);
  static PhraseValue ofName(const std::string& name, const std::string& className = "");
  static PhraseValue ofNil();
  uint32_t number() const;
  bool operator==(const PhraseValue& other) const;
};

class Phrase {
 public:
  explicit Phrase(std::string field) : fieldName(std::move(field)) {}

  void beginOriginal() { settingOriginal = true; }
  void beginReplacement() { settingOriginal = false; }

  void setBoolean(bool value);
  void setByte(uint32_t value);
  void setShort(uint32_t value);
  void setInteger(uint32_t value, bool isSigned);
  void setFixed(uint32_t value);
  // The words big-endian: a double's two, a dot's two, a box's four.
  void setWords(uint32_t kind, const uint32_t* words, uint32_t count);
  // The low 16 bits of each: a pixel dot's two, a pixel box's four.
  void setHalfwords(uint32_t kind, const uint32_t* numbers, uint32_t count);
  void appendString(const char* piece);
  void appendData(const uint8_t* bytes, uint32_t count);
  // className: none for an indexical.
  void setReference(const char* name, const char* className);
  void setOperation(uint32_t kind, const char* name);
  void setClassNumber(const char* name);
  // A name written as a value: class numbers ("Name_"), operations,
  // intrinsics, the Booleans, the nil names and indexicals ("i...").
  void setNamedValue(const char* name);

  const std::string fieldName;
  uint32_t kind = 0;
  PhraseValue original;
  PhraseValue replacement;

 private:
  // The value being set, after the kind check; null when the kind does
  // not fit the original's (reported).
  PhraseValue* valueOfKind(uint32_t valueKind);

  bool settingOriginal = true;
  // A replacement of another kind was reported: its further pieces are
  // dropped unreported.
  bool refused = false;
};
