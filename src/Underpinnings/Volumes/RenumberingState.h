// What a RAM volume keeps so that a renumbering cut short by a reset can
// be finished: the reference bases in its header, the component bases and
// script-class numbers of its clusters, and the numbers of its imports.
// Base 1 (an import's single range) is what objects are headed for, base 2
// (an import's two pieces) what some may still hold. Every pass writes
// this state before it touches an object, and every integration starts
// with pass 0, which finishes whatever an earlier pass left undone.
#pragma once

#include <cstdint>

class IntegrationVolumeProxy;

// Writes the state of every RAM volume proxy into its volume (protected:
// a failure drops only that volume). Answers 0.
uint32_t WriteRenumberingState(IntegrationVolumeProxy* head);

// Pass 0: every value an interrupted pass left pending in a RAM volume's
// objects is moved to its base 1, and the pending state is forgotten and
// written. A volume with nothing pending has no object visited.
void RenumberPass0(IntegrationVolumeProxy* mainROM, IntegrationVolumeProxy* head);
