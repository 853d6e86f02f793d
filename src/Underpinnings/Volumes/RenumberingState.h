// The renumbering state of every RAM volume written into the volume itself
// (its import table, its header's reference bases, its code packages'
// component bases and its clusters' script-class numbers), so that a reset
// in the middle of a renumbering pass can be finished at the next boot.
#pragma once

#include <cstdint>

class IntegrationVolumeProxy;

// For each RAM volume (protected: a failure drops only that volume): its
// import entries, its reference bases and every RAM cluster proxy's
// component bases. Answers 0.
uint32_t WriteRenumberingState(IntegrationVolumeProxy* head);
