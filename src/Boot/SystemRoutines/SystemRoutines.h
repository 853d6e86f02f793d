// Every module's routines that the system image's classes call, entered in
// one go: the simulator and the device program each enter these, then
// their own platform's.
#pragma once

void EnterSystemRoutines();
