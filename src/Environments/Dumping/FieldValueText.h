// The text of one field's value, or of one element of an extra list, by the
// field type code the debug packages record. Classes, operations and the
// like are named by the debug names database; ordinary objects by the
// naming function the caller passes.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

// The field type codes.
enum class FieldTypeCode : uint32_t {
  kRawBytes = 0,
  kReference = 1,
  kBoolean = 2,
  kOperationNumber = 3,
  kDouble = 4,
  kDot = 5,
  kBox = 6,
  kPixelDot = 7,
  kPixelBox = 8,
  kSignedByte = 9,
  kSigned = 10,
  kAddress = 11,
  kSignedShort = 12,
  kClassNumber = 13,
  kFixed = 14,
  kUnsignedByte = 15,
  kUnsigned = 16,
  kUnsignedShort = 17,
  kCharacter = 18,
  kClassOperationNumber = 19,
  kIntrinsicNumber = 20,
  kNoPrintedForm = 21,
  kPointer = 22,
};

// (object, owner) -> a new text naming the object.
using ObjectNamer = RAMReference (*)(RAMReference object, RAMReference owner);

// The value bytes are the field's bytes as the object holds them (the
// system's byte order); a Boolean's bit is counted from the first byte's
// most significant bit. The comment, when a place is given, is set to nil
// first and then only for a reference to an object that no longer exists.
// Answers a new text, or nil for a type without a printed form.
RAMReference FieldValueText(RAMReference target, const uint8_t* value, uint32_t bitNumber, uint32_t type,
                            ObjectNamer namer, RAMReference* comment);
