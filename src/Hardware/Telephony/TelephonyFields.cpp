#include "Hardware/Telephony/TelephonyFields.h"

#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace telephony_fields {

namespace {
bool IsList(RAMReference holder) { return Object_Implements(holder, kObjectListClass); }
}  // namespace

uint32_t CountOf(RAMReference holder) {
  if (!Object_HasObject(holder.Value())) return 0;
  return IsList(holder) ? list_calls::Count(holder) : 1;
}

RAMReference NthOf(RAMReference holder, uint32_t n) {
  if (n == 0 || n > CountOf(holder)) return nilObject;
  return IsList(holder) ? list_calls::At(holder, n) : holder;
}

}  // namespace telephony_fields
