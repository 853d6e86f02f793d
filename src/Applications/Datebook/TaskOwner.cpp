#include "Applications/Datebook/TaskOwner.h"

#include "Runtime/System/System.h"

bool TaskDeviceHasOwner() { return System_DeviceHasOwner(iSystem); }
