#pragma once

// Binds the inspector's indexicals and enters its native routines.
void EnterInspectorRoutines();
