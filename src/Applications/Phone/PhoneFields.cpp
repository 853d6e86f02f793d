/*
 * Small helpers for phone objects: copying texts near their keeper, reading and writing flags,
 * sounding the error beep, and sending operations to objects that may be gone.
 */
#include "Applications/Phone/PhoneFields.h"

#include "BuildingBlocks/Text/HasText.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

RAMReference KeptTextNear(const std::u16string& characters, RAMReference near) {
  if (characters.empty()) return nilObject;
  // The new text serves merely as the source for the copy and is destroyed afterwards; the caller
  // gets the copy.
  const RAMReference made = NewTextOfCharacters(characters);
  const RAMReference kept = CopyTextNear(made, near);
  Object_Destroy(made);
  return kept;
}

bool FlagBit(RAMReference self, uint32_t offset, uint8_t bit) { return (ReadByteField(self, offset) & bit) != 0; }

void SetFlagBit(RAMReference self, uint32_t offset, uint8_t bit, bool on) {
  const uint32_t flags = ReadByteField(self, offset);
  // With flags 0x05 and bit 0x02, turning on gives 0x07. Turning off leaves 0x05, and nothing is
  // stored.
  const uint32_t changed = on ? flags | bit : flags & ~uint32_t(bit);
  if (changed != flags) WriteByteField(self, offset, changed);
}

void PhoneHonk() { IntrinsicIfEntered(system_services::kHonkIntrinsic); }

bool ReadPhoneFlag(RAMReference self, PhoneFlag flag) { return ReadBitField(self, flag.byte, flag.bit) != 0; }
void WritePhoneFlag(RAMReference self, PhoneFlag flag, bool on) { WriteBitField(self, flag.byte, flag.bit, on ? 1 : 0); }

bool PhoneLive(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

ArgumentWord PhoneSend(RAMReference target, OperationNumber operation, const ArgumentWords& arguments) {
  // A caller cannot tell this 0 from an operation that answered 0.
  if (!PhoneLive(target)) return 0;
  return ObjectMethod(target.Value(), operation, arguments);
}
