/*
 * Answers whether the device has an owner, and has the name bar redrawn if it exists, through two
 * system globals.
 */
#include "Applications/Datebook/TaskOwner.h"

#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Scenes/NameBar.h"

bool TaskDeviceHasOwner() { return System_DeviceHasOwner(iSystem); }

void TaskRedrawNameBar() {
  if (!iNameBar.IsNil() && Object_HasObject(iNameBar.Value())) NameBar_InvalidateNameBar(iNameBar);
}
