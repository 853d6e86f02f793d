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

#include "SystemNumbers.h"

inline constexpr ClassNumber kStandardTextMappingClass{1648};  // provisional

// The operations of the other subsystems the values come from; a message
// card's people-list target is its message, which holds the recipients.
inline constexpr OperationNumber kGivenNameOperation = operation_GivenName;
inline constexpr OperationNumber kSurnameOperation = operation_Surname;
inline constexpr OperationNumber kCategoryOperation = operation_Category;
inline constexpr OperationNumber kFullContactOperation = operation_FullContact;
inline constexpr OperationNumber kAddressTypeOperation = operation_AddressType;
inline constexpr OperationNumber kAddressTextOperation = operation_AddressText;
inline constexpr OperationNumber kFullAddressOperation = operation_FullAddress;
inline constexpr OperationNumber kFirstRecipientOperation = operation_FirstRecipient;
inline constexpr OperationNumber kSenderOperation = operation_Sender;
inline constexpr OperationNumber kSalutationNamesOperation = operation_SalutationNames;
inline constexpr OperationNumber kPeopleListTargetOperation = operation_Message;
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
