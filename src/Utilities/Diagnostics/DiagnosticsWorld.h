// What the debug services of the simulator build ask of the object runtime:
// the bring-up stage for the debug literals, objects' direct IDs and
// existence for the call-through lists, and objects' properties, the
// collector's garbage and block lengths for the leak finder. The simulated
// boot installs them.
#pragma once

void InstallDiagnosticsWorld();
