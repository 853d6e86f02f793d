// The native routines of the phone application's classes and the objects
// they reach by indexicals. The boot calls EnterPhoneRoutines once the
// native code table exists, and again after every restart.
#pragma once

void EnterPhoneRoutines();
