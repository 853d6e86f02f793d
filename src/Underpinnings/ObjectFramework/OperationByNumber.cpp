/*
 * Turns an operation number known only at run time into a dispatch through ObjectMethod, with a
 * thin wrapper for each kind of argument or answer. The attribute functions sit on top of those
 * wrappers: a getter dispatches number n itself, a setter n + 1, once the special case of number 0
 * and, for getters, a nil object are settled. No state is kept between calls.
 */
#include "Underpinnings/ObjectFramework/OperationByNumber.h"

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"

namespace {

// Keeps the low 16 bits and sign-extends them to the whole word: 0x18000 is cut to 0x8000 and
// becomes 0xFFFF8000, while 0x17FFF becomes 0x7FFF.
uint32_t AsShort(uint32_t value) { return uint32_t(int32_t(int16_t(uint16_t(value)))); }

// True means that n was 0 and the caller must answer 0 without dispatching. Only the complaint
// depends on the simulator build; the result is the same in both builds.
bool ReportSelfAsValue(const char* name, uint32_t n) {
  if (n != 0) return false;
  if constexpr (kSimulatorBuild)
    ReportComplaint(__FILE__, __LINE__,
                    "called %s with operation number 0 which means self, which is an object not an integer", name);
  return true;
}

// True tells the setter to stop; without this test n = 0 would go on to dispatch operation 1.
bool ReportSetSelf(uint32_t n) {
  if (n != 0) return false;
  if constexpr (kSimulatorBuild) ReportComplaint(__FILE__, __LINE__, "tried to set attribute number 0, self can't be changed");
  return true;
}

}  // namespace

ArgumentWord Object_OperationByNumber(RAMReference object, OperationNumber operation, const ArgumentWords& arguments) {
  return ObjectMethod(object.Value(), operation, arguments);
}

// The low byte is passed as it is, not reduced to 0 or 1: 0x100 arrives as 0, and 2 arrives as 2.
ArgumentWord Object_OperationByNumberPassBoolean(RAMReference object, OperationNumber operation, uint32_t value) {
  return ObjectMethod(object.Value(), operation, Arguments(value & 0xFF));
}
ArgumentWord Object_OperationByNumberPassShort(RAMReference object, OperationNumber operation, uint32_t value) {
  return ObjectMethod(object.Value(), operation, Arguments(AsShort(value)));
}
ArgumentWord Object_OperationByNumberPassInteger(RAMReference object, OperationNumber operation, uint32_t value) {
  return ObjectMethod(object.Value(), operation, Arguments(value));
}
ArgumentWord Object_OperationByNumberPassObject(RAMReference object, OperationNumber operation, RAMReference value) {
  return ObjectMethod(object.Value(), operation, Arguments(value.Value()));
}

uint8_t Object_OperationByNumberReturnBoolean(RAMReference object, OperationNumber operation) {
  return uint8_t(ObjectMethod(object.Value(), operation));
}
// The upper half of the answer is dropped and bit 15 becomes the sign, so 0xFFFF reads as -1.
int16_t Object_OperationByNumberReturnShort(RAMReference object, OperationNumber operation) {
  return int16_t(uint16_t(ObjectMethod(object.Value(), operation)));
}
uint32_t Object_OperationByNumberReturnInteger(RAMReference object, OperationNumber operation) {
  return uint32_t(ObjectMethod(object.Value(), operation));
}
RAMReference Object_OperationByNumberReturnObject(RAMReference object, OperationNumber operation) {
  return RAMReference(uint32_t(ObjectMethod(object.Value(), operation)));
}

RAMReference Object_ObjectAttribute(RAMReference object, uint32_t n) {
  if (object.IsNil()) return nilObject;
  if (n == 0) return object;
  return Object_OperationByNumberReturnObject(object, OperationNumber(n));
}

uint32_t Object_IntegerAttribute(RAMReference object, uint32_t n) {
  // The test of n runs before the nil test, so the simulator build reports number 0 even when the
  // object is nil.
  if (ReportSelfAsValue("IntegerAttribute", n) || object.IsNil()) return 0;
  return Object_OperationByNumberReturnInteger(object, OperationNumber(n));
}
int16_t Object_ShortAttribute(RAMReference object, uint32_t n) {
  if (ReportSelfAsValue("ShortAttribute", n) || object.IsNil()) return 0;
  return Object_OperationByNumberReturnShort(object, OperationNumber(n));
}
uint8_t Object_BooleanAttribute(RAMReference object, uint32_t n) {
  if (ReportSelfAsValue("BooleanAttribute", n) || object.IsNil()) return 0;
  return Object_OperationByNumberReturnBoolean(object, OperationNumber(n));
}

// For n = 0x20 the value goes to operation 0x21. What the operation answers is dropped, here and
// in the other setters.
void Object_SetObjectAttribute(RAMReference object, uint32_t n, RAMReference value) {
  if (!ReportSetSelf(n)) Object_OperationByNumberPassObject(object, OperationNumber(n + 1), value);
}
void Object_SetIntegerAttribute(RAMReference object, uint32_t n, uint32_t value) {
  if (!ReportSetSelf(n)) Object_OperationByNumberPassInteger(object, OperationNumber(n + 1), value);
}
void Object_SetShortAttribute(RAMReference object, uint32_t n, uint32_t value) {
  if (!ReportSetSelf(n)) Object_OperationByNumberPassShort(object, OperationNumber(n + 1), value);
}
void Object_SetBooleanAttribute(RAMReference object, uint32_t n, uint32_t value) {
  if (!ReportSetSelf(n)) Object_OperationByNumberPassBoolean(object, OperationNumber(n + 1), value);
}
