// FilingReceiverWithCRC: the install receiver a filed card's package keeps
// (see FilingReceiverWithCRC.cdef); it finds the folder at reinstall time.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "FilingReceiverWithCRC.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kFilingReceiverWithCRCClass = FilingReceiverWithCRC_;

RAMReference FilingReceiverWithCRC_New(RAMReference near, RAMReference receiverTray, uint32_t crc);
uint32_t FilingReceiverWithCRC_CRC(RAMReference receiver);
// The content list of the folder the checksum names in the tray the
// indexical names now.
RAMReference FilingReceiverWithCRC_FindReceiverFromCRC(RAMReference receiver);

std::span<const SystemMethod> FilingReceiverWithCRCOperations();
void InstallFilingReceiverWithCRCRoutines();
