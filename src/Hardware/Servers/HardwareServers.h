// The routines of the hardware servers' classes (Server, HardwareStream,
// SibServer with the command engine's interrupt entries, and
// SerialInterfaceMemServer), entered at once.
#pragma once

void InstallHardwareServerRoutines();
