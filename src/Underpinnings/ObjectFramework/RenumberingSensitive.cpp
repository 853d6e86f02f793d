#include "Underpinnings/ObjectFramework/RenumberingSensitive.h"

#include "Underpinnings/ObjectFramework/Dispatcher.h"

void RenumberingSensitive_Reinitialize(RAMReference self) {
  InheritedObjectMethod(kRenumberingSensitiveClass, self.Value(), kReinitializeOperation);
  ObjectMethod(self.Value(), kFinishRenumberingOperation);
}
