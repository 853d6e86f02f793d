// The shutdown reason and exception the vault keeps for the next boot.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kSetShutdownReasonIntrinsic{0x375};
inline constexpr IntrinsicNumber kSetShutdownExceptionAndReasonIntrinsic{0x376};

// Stores a four-character shutdown reason in the vault.
void SetShutdownReason(uint32_t reason);
// Records the exception and its reason code for the next boot (the vault's
// exception and exceptionReason).
void SetShutdownExceptionAndReason(RAMReference exception, uint32_t reason);
// The shutdown reason, before the object runtime exists.
void EarlySetShutdownReason(uint32_t reason);
