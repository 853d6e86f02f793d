// Calling an operation whose number is a run-time value, and attributes:
// operation numbers that name a getter, the setter being the next number
// (automatic accessors pair an even read with the odd write).
//
// The typed forms truncate what they pass or answer: Boolean to 8 bits,
// Short to a signed 16-bit value, Integer to 32 bits, Object to a reference.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kOperationByNumberIntrinsic{0xb5};
inline constexpr IntrinsicNumber kObjectAttributeIntrinsic{0x8b};
inline constexpr IntrinsicNumber kSetObjectAttributeIntrinsic{0x8c};
inline constexpr IntrinsicNumber kIntegerAttributeIntrinsic{0x178};
inline constexpr IntrinsicNumber kSetIntegerAttributeIntrinsic{0x179};
inline constexpr IntrinsicNumber kOperationByNumberPassBooleanIntrinsic{0x1cb};
inline constexpr IntrinsicNumber kOperationByNumberPassIntegerIntrinsic{0x1cc};
inline constexpr IntrinsicNumber kOperationByNumberPassObjectIntrinsic{0x1cd};
inline constexpr IntrinsicNumber kOperationByNumberReturnBooleanIntrinsic{0x1ce};
inline constexpr IntrinsicNumber kOperationByNumberReturnIntegerIntrinsic{0x1cf};
inline constexpr IntrinsicNumber kOperationByNumberReturnObjectIntrinsic{0x1d0};
inline constexpr IntrinsicNumber kBooleanAttributeIntrinsic{0x1d1};
inline constexpr IntrinsicNumber kSetBooleanAttributeIntrinsic{0x1d2};
inline constexpr IntrinsicNumber kShortAttributeIntrinsic{0x1d3};
inline constexpr IntrinsicNumber kSetShortAttributeIntrinsic{0x1d4};
inline constexpr IntrinsicNumber kOperationByNumberPassShortIntrinsic{0x1d5};
inline constexpr IntrinsicNumber kOperationByNumberReturnShortIntrinsic{0x1d6};

// Dispatches the operation on the object with the remaining arguments unchanged.
ArgumentWord Object_OperationByNumber(RAMReference object, OperationNumber operation,
                                      const ArgumentWords& arguments = kNoArguments);
ArgumentWord Object_OperationByNumberPassBoolean(RAMReference object, OperationNumber operation, uint32_t value);
ArgumentWord Object_OperationByNumberPassShort(RAMReference object, OperationNumber operation, uint32_t value);
ArgumentWord Object_OperationByNumberPassInteger(RAMReference object, OperationNumber operation, uint32_t value);
ArgumentWord Object_OperationByNumberPassObject(RAMReference object, OperationNumber operation, RAMReference value);
uint8_t Object_OperationByNumberReturnBoolean(RAMReference object, OperationNumber operation);
int16_t Object_OperationByNumberReturnShort(RAMReference object, OperationNumber operation);
uint32_t Object_OperationByNumberReturnInteger(RAMReference object, OperationNumber operation);
RAMReference Object_OperationByNumberReturnObject(RAMReference object, OperationNumber operation);

// Attribute n of the object: nil object -> nil or 0; n = 0 -> the object
// itself (ObjectAttribute) or 0 (the others, which the simulator build reports).
RAMReference Object_ObjectAttribute(RAMReference object, uint32_t n);
uint32_t Object_IntegerAttribute(RAMReference object, uint32_t n);
int16_t Object_ShortAttribute(RAMReference object, uint32_t n);
uint8_t Object_BooleanAttribute(RAMReference object, uint32_t n);
// Sets attribute n through operation n + 1; n = 0 changes nothing.
void Object_SetObjectAttribute(RAMReference object, uint32_t n, RAMReference value);
void Object_SetIntegerAttribute(RAMReference object, uint32_t n, uint32_t value);
void Object_SetShortAttribute(RAMReference object, uint32_t n, uint32_t value);
void Object_SetBooleanAttribute(RAMReference object, uint32_t n, uint32_t value);
