// The typed fixed lists together: the integer, short-integer, byte and data
// lists and the lists of class, operation, class operation and intrinsic
// numbers, with their dense variants.
#pragma once

// Enters the routines of every one of them.
void InstallNumberAndDataListRoutines();
