// StandardTextMapping (a TextMapping): the mapping bound to
// iStandardTextMapping, whose 23 placeholder names are computed from the
// parameter object (a message card, or the current user when nil), the
// clock and the device state instead of being set beforehand. For a telecard
// the recipient is its first recipient, the sender its sender, and the label
// the object its people-list target holds; any other parameter is its own
// recipient and sender and has no label. A value whose source is nil is nil.
//
// Contacts, telecards and views are asked by operation number; their
// subsystems answer.
#pragma once

#include <cstdint>
#include <vector>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kStandardTextMappingClass{1648};  // provisional

// The operations of the other subsystems the values come from.
inline constexpr OperationNumber kGivenNameOperation{0x1fb8};        // provisional
inline constexpr OperationNumber kSurnameOperation{0x1fb9};          // provisional
inline constexpr OperationNumber kCategoryOperation{0x1fba};         // provisional
inline constexpr OperationNumber kFullContactOperation{0x1fbb};      // provisional
inline constexpr OperationNumber kAddressTypeOperation{0x1fbc};      // provisional
inline constexpr OperationNumber kAddressTextOperation{0x1fbd};      // provisional
inline constexpr OperationNumber kFullAddressOperation{0x1fbe};      // provisional
inline constexpr OperationNumber kFirstRecipientOperation{0x1fbf};   // provisional
inline constexpr OperationNumber kSenderOperation{0x1fc0};           // provisional
inline constexpr OperationNumber kSalutationNamesOperation{0x1fc1};  // provisional
inline constexpr OperationNumber kPeopleListTargetOperation{0x1fc2};  // provisional
inline constexpr OperationNumber kContactAddressInfoByTypeNearOperation{0xac2};  // (cluster, type, filter)
inline constexpr ClassNumber kSimpleContactClass{559};
inline constexpr ClassNumber kStorageBoxClass{319};

// The mapping (defined in the core, which maps the memory reports' prompts
// through it), and the texts and objects its values read (nil until made or
// bound).
extern RAMReference iStandardTextMapping;
extern RAMReference iItemOrItemsText;
extern RAMReference iFullContainerNames;
extern RAMReference iDeviceName;
extern RAMReference iCurrentOrvikBusPeripheral;
extern RAMReference iCurrentInternetProviderName;

// The value of placeholder index (1 to 23) for the parameter: a new text,
// or nil (iCurrentInternetProviderName is answered itself, not copied).
RAMReference StandardTextMapping_ValueFromIndex(RAMReference self, RAMReference parameter, uint32_t index);

// The 23 placeholder names, line n naming value n; the image's mapping
// holds the same text.
const char16_t* StandardTextMappingNames();

// Makes iStandardTextMapping with its names, and the USA texts of
// iItemOrItemsText and iFullContainerNames where they are nil.
void MakeStandardTextMapping();

std::vector<SystemMethod> StandardTextMappingOperations();
void InstallStandardTextMappingRoutines();
