// The native routines of the message card and the objects it reaches by
// indexicals. The boot calls EnterMailRoutines once the native code table
// exists, and again after every restart.
#pragma once

void EnterMailRoutines();
