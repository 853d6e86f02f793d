// Enters the routines of the printing classes in the native code table
// and names their indexicals for the boot.
#pragma once

void InstallPrintingRoutines();
