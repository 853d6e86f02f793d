// What a task asks of the system object and of the name bar: kept apart
// because their class headers and the task's declare operations of the
// same names.
#pragma once

bool TaskDeviceHasOwner();
// The name bar (iNameBar), when there is one, draws itself again.
void TaskRedrawNameBar();
