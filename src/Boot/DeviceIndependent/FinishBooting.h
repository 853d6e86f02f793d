// Finish booting (intrinsic FinishBooting of Object, 0x38f): the user
// actor's first act. It completes the bring-up stages (12, 13 and 14),
// reinitialises and activates packages, brings the scene back, gives a
// restore its calibration and clock, asks for the password when the reason
// wants it, marks the vault "RSET" and commits.
//
// What it shows and asks depends on the shutdown reason (BootDecisions.h);
// the warm flag is the one the high boot kept.
//
// A failure in the middle (a damaged package, say) would otherwise leave the
// system below kFull with collection off and the vault unmarked: the closing
// steps (the "RSET" mark, the post office's abort, booting cleared, kFull,
// collection on, the commit) run in that case too, and the failure then
// travels on to the user actor, which reports it.
#pragma once

#include <cstdint>

#include "Boot/DeviceIndependent/BootDecisions.h"

// Its number, kFinishBootingIntrinsic, is the user actor's
// (Underpinnings/Kernel/UserActor.h), which sends it first; the warm flag is
// the high boot's hiBootRetry (HiBoot.h).

void Object_FinishBooting();

// The host's own last step of finishing the boot (the simulator installs
// the package files named on its command line), run after everything else
// once the system is up; the host program fills it once, nil runs nothing.
using FinishBootingOnHostRoutine = void (*)();
extern FinishBootingOnHostRoutine gFinishBootingOnHost;

// Step 15: every cluster's name dictionary is sized to the names it holds,
// its dead text squeezed out, unless it holds no text or its heap's
// container is short of memory.
void CompactClusterNameDictionaries();

// The facts the decisions need, as the vault, the backup stream and the
// board show them now.
BootFacts CurrentBootFacts();

