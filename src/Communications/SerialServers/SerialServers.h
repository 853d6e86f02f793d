// The serial servers' routines, entered all at once.
#pragma once

void InstallSerialServersRoutines();
