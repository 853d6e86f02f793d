// The native routines of the Internet mail classes of the system image.
// The boot calls EnterInternetMailRoutines once the native code table
// exists, and again after every restart.
#pragma once

void EnterInternetMailRoutines();
