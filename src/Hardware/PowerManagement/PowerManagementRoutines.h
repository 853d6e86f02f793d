// Enters the routines of the power manager, the battery servers, the power
// mixins and the power supply in the native code table (the classes' bound by their
// "Class_Operation" names).
#pragma once

void InstallPowerManagementRoutines();
