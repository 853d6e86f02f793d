// The native routines of the part encoders and decoders and the character
// sets. The boot calls InstallMailFrameworkRoutines once the native code
// table exists, and again after every restart.
#pragma once

void InstallMailFrameworkRoutines();
