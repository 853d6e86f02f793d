// What the phone classes share in keeping their fields: texts copied near
// the object that keeps them, bits of a flag byte, and the error beep.
#pragma once

#include <cstdint>
#include <string>

#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

// A kept copy of the characters made near the object (a new text alone is
// ephemeral); none for no characters.
RAMReference KeptTextNear(const std::u16string& characters, RAMReference near);
// A bit of the flag byte at the offset, and setting it (stored only when
// it changes).
bool FlagBit(RAMReference self, uint32_t offset, uint8_t bit);
void SetFlagBit(RAMReference self, uint32_t offset, uint8_t bit, bool on);
// A Boolean field as the class compiler places it: its byte, and its bit
// counted from the least significant end (TAVEL_BIT_FIELD of the offset).
struct PhoneFlag {
  uint32_t byte, bit;
};
bool ReadPhoneFlag(RAMReference self, PhoneFlag flag);
void WritePhoneFlag(RAMReference self, PhoneFlag flag, bool on);
// The system's error beep.
void PhoneHonk();
// Whether the reference names an object that exists; an operation sent
// only to one that does (0 otherwise).
bool PhoneLive(RAMReference object);
ArgumentWord PhoneSend(RAMReference target, OperationNumber operation, const ArgumentWords& arguments = kNoArguments);
