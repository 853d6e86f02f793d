// The I/O controller's command engine (Hardware/Basics/SibServerCorra.h)
// as the running system brings it up at each boot: its two exception
// entries get their routines, and the chip is reset and identified. The
// touch-screen sampling, the engine's first user, asks for it before it
// arms the pen.
#pragma once

// The entries' routines under their code words.
void InstallSibServerRoutines();
// The engine's state, macros and patch table as a boot leaves them, the
// subframe-0 (23) and chip (25) entries registered, then the chip's reset.
void ReinitializeSibServer();
