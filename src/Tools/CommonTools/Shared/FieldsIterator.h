// The fields of a class and its ancestors (inherits-from lists, the deepest
// superclass first), and the word-format codes of the words they fill.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/ClassWalker.h"

class FieldDescriptor;

// Word formats: a 4-bit code per 32-bit word.
enum WordFormat : uint32_t {
  kUnstructuredBytes = 0,
  kTwoHalfwords = 1,
  kHalfwordFirst = 2,
  kHalfwordSecond = 3,
  kIntegerWord = 4,
  kDoublewordFirstHalf = 5,
  kDoublewordSecondHalf = 6,
  kStrongPointer = 7,
  kWeakPointer = 8,
  kClassNumberWord = 9,
  kOperationNumberWord = 10,
  kClassOperationNumberWord = 11,
  kIntrinsicNumberWord = 12,
  kStrongObject = 13,
  kWeakObject = 14,
  kEndSentinel = 15,
};

// The dumper's names and legends of the formats.
const char* wordFormatName(uint32_t format);
const char* wordFormatLegend(uint32_t format);

class FieldsIterator {
 public:
  explicit FieldsIterator(DefinedClassDescriptor* item);

  FieldDescriptor* currentField() const { return fields.current(); }
  void advance();

  // Word-format form.
  void start(DefinedClassDescriptor* item);
  uint32_t currentFormat() const { return format; }
  // The format of the next word; 15 once every class is done.
  uint32_t next();

 private:
  // The walker on a class with fields left, or at its end.
  void settle();
  void startField(FieldDescriptor* field);
  void pack();

  ClassWalker walker{true};
  ListIterator<FieldDescriptor*> fields;
  uint32_t format = kEndSentinel;
  uint32_t wordsLeft = 0;      // repeats of the format (6 after 5)
  uint32_t halfwordsLeft = 0;  // of a halfword field packed into a word
  uint32_t freeBits = 0;
};
