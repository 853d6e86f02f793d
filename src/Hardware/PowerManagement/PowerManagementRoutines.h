// Enters the routines of the battery servers and the power mixins in the
// native code table, bound by their "Class_Operation" names.
#pragma once

void InstallPowerManagementRoutines();
