#include "Underpinnings/ObjectFramework/RenumberingSensitive.h"

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCallSite.h"

void RenumberingSensitive_Reinitialize(RAMReference self) {
  InheritedObjectMethod(kRenumberingSensitiveClass, self.Value(), kReinitializeOperation);
  TAVEL_OBJECT_METHOD(self.Value(), kFinishRenumberingOperation);
}
