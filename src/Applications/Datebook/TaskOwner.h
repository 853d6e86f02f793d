// Whether the device has an owner, asked of the system object: kept apart
// because the system's class header and the task's declare operations of
// the same names.
#pragma once

bool TaskDeviceHasOwner();
