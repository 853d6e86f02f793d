/*
 * Walks the fields of a class and its ancestors, either one at a time with advance() or as the
 * 32-bit words they fill with next(). For words, startField chooses the format of a field's first
 * word, pack adds small fields that follow, and two counters carry the rest of a longer field into
 * later calls. Both forms move the same field position, and next() leaves it after the fields
 * already packed, so one walk should keep to one form.
 */
#include "Tools/CommonTools/Shared/FieldsIterator.h"

#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/FieldDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"

namespace {

// Both tables are indexed by WordFormat; the names are padded to four characters.
constexpr const char* kFormatNames[16] = {"bbbb", "hh  ", "hbb ", "bbh ", "int ", "dbl1", "dbl2", "sptr",
                                          "wptr", "clas", "oper", "clop", "intr", "sobj", "wobj", "end "};
constexpr const char* kFormatLegends[16] = {"4 unstructured bytes",
                                            "Halfwords, Halfword",
                                            "Halfword, Byte, Byte",
                                            "Byte, Byte, Halfword",
                                            "Integer",
                                            "Doubleword first half",
                                            "Doubleword second half",
                                            "Strong pointer",
                                            "Weak pointer",
                                            "Class number",
                                            "Operation number",
                                            "Class operation number",
                                            "Intrinsic number",
                                            "Strong object",
                                            "Weak object",
                                            "End sentinel"};

bool isByteKind(uint32_t kind) { return kind == kSignedByteType || kind == kUnsignedByteType; }
bool isHalfwordKind(uint32_t kind) {
  return kind == kPixelDotType || kind == kPixelBoxType || kind == kSignedShortType || kind == kUnsignedShortType ||
         kind == kCharacterType;
}

}  // namespace

const char* wordFormatName(uint32_t format) { return format < 16 ? kFormatNames[format] : "????"; }
const char* wordFormatLegend(uint32_t format) { return format < 16 ? kFormatLegends[format] : ""; }

FieldsIterator::FieldsIterator(DefinedClassDescriptor* item) { start(item); }

void FieldsIterator::start(DefinedClassDescriptor* item) {
  walker.init(item);
  if (DefinedClassDescriptor* first = walker.currentClass()) fields.reset(first->fields);
  // The format stays at the end sentinel until the first next(), so currentFormat() describes a
  // word only after that call.
  format = kEndSentinel;
  wordsLeft = halfwordsLeft = freeBits = 0;
  settle();
}

// Loops because a class may have no fields of its own. Once the walker runs out, fields stays at
// its end, which next() turns into kEndSentinel.
void FieldsIterator::settle() {
  while (fields.atEnd()) {
    walker.next();
    DefinedClassDescriptor* item = walker.currentClass();
    if (!item) return;
    fields.reset(item->fields);
  }
}

void FieldsIterator::advance() {
  fields.next();
  settle();
}

// wordsLeft counts the words after the first, so a box with 3 fills four integer words. freeBits
// is what pack may still use: a Boolean takes one bit and leaves 31.
void FieldsIterator::startField(FieldDescriptor* field) {
  wordsLeft = halfwordsLeft = freeBits = 0;
  switch (field->typeKind()) {
    case kReferenceType: format = field->weak ? kWeakObject : kStrongObject; break;
    case kBooleanType: format = kUnstructuredBytes; freeBits = 31; break;
    case kOperationNumberType: format = kOperationNumberWord; break;
    case kDoubleType: format = kDoublewordFirstHalf; wordsLeft = 1; break;
    case kDotType: format = kIntegerWord; wordsLeft = 1; break;
    case kBoxType: format = kIntegerWord; wordsLeft = 3; break;
    case kPixelDotType: format = kTwoHalfwords; break;
    case kPixelBoxType: format = kTwoHalfwords; wordsLeft = 1; break;
    case kSignedByteType:
    case kUnsignedByteType: format = kUnstructuredBytes; freeBits = 24; break;
    case kSignedType:
    case kFixedType:
    case kUnsignedType:
    case kScalarType: format = kIntegerWord; break;
    case kDataPointerType:
    case kFunctionPointerType: format = kWeakPointer; break;
    case kSignedShortType:
    case kUnsignedShortType:
    case kCharacterType: format = kHalfwordFirst; freeBits = 16; break;
    case kClassNumberType: format = kClassNumberWord; break;
    case kClassOperationNumberType: format = kClassOperationNumberWord; break;
    case kIntrinsicNumberType: format = kIntrinsicNumberWord; break;
    default:
      reportError("internal error: unknown field type");
      format = kUnstructuredBytes;
  }
}

// Packs the following fields of the same class into the free bits of the
// word just started.
void FieldsIterator::pack() {
  while (freeBits > 0 && !fields.atEnd()) {
    uint32_t kind = fields.current()->typeKind();
    if (kind == kBooleanType) {
      freeBits -= 1;
    } else if (isByteKind(kind)) {
      if (freeBits < 8) return;
      // Rounds down to whole bytes, since a byte cannot start amid Booleans. After one Boolean,
      // (31 - 8) / 8 * 8 leaves 16 bits, enough for a halfword.
      freeBits = (freeBits - 8) / 8 * 8;
    } else if (isHalfwordKind(kind)) {
      if (freeBits < 16) return;
      // The halfword takes the second half: after another halfword the word holds two, after bytes
      // or Booleans it is kHalfwordSecond.
      format = format == kHalfwordFirst ? kTwoHalfwords : kHalfwordSecond;
      freeBits = 0;
      // Only the first halfword of these kinds fits here, and next() gives the rest. A pixel box
      // after a short leaves 3: a word of two halfwords, then a word whose second half is free for
      // packing.
      if (kind == kPixelDotType) halfwordsLeft = 1;
      if (kind == kPixelBoxType) halfwordsLeft = 3;
    } else {
      return;
    }
    fields.next();
  }
}

uint32_t FieldsIterator::next() {
  // The rest of the current field comes before a new one, because startField clears both counters.
  if (halfwordsLeft > 0) {
    if (halfwordsLeft == 1) {
      halfwordsLeft = 0;
      format = kHalfwordFirst;
      freeBits = 16;
      pack();
    } else {
      halfwordsLeft -= 2;
      format = kTwoHalfwords;
    }
    return format;
  }
  if (wordsLeft > 0) {
    --wordsLeft;
    // Other formats simply repeat; only a double changes, from its first half to its second.
    if (format == kDoublewordFirstHalf) format = kDoublewordSecondHalf;
    return format;
  }
  // Moving on to the next class waits until here, so that packing stays
  // within the fields of one class.
  settle();
  FieldDescriptor* field = fields.current();
  if (!field) return format = kEndSentinel;
  // Moves past the field first, so that pack begins with the one after it.
  fields.next();
  startField(field);
  pack();
  return format;
}
