// The exception server's side in the core: the native routines its tables
// name at boot, the call of a table entry through the native routine
// table, and the protection bracket around its stores.
#pragma once

void InstallExceptionServerRoutines();
