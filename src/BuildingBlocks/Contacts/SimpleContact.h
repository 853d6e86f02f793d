// Class SimpleContact: a small shared contact holding one name (the
// object's own name), one address and a sort name. It is a text: section 1
// (sections separated by 0x1E) is the address in its full text form,
// section 2 the sort name when it is not the one derived from the name. Its
// one word field holds the address type in bits 7-0 and the category in
// bits 11-8; the other bits are left as they are.
//
// The full contact matching a simple contact is found through the contacts
// list iContactsMasterList (by the name checksum, then by the address);
// one system-wide pair remembers the simple contact last matched and what
// was found for it.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "SimpleContact.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kSimpleContactClass = SimpleContact_;
inline constexpr uint32_t kSimpleContactFixedWords = 1;
static_assert(_SimpleContact_simpleContactFlags_fixedOffset_ == 0);
inline constexpr char16_t kSectionSeparator = 0x1E;

// iContactsMasterList, the list of every full contact, is the kernel's
// (Underpinnings/Kernel/HasIndexing.h).

// A new simple contact near the object (nil: the current cluster): a
// person without an address.
RAMReference NewSimpleContactNear(RAMReference near);
void SimpleContact_Init(RAMReference self);
// Clears the matched pair when it holds the receiver.
void SimpleContact_Finalize(RAMReference self);

uint32_t SimpleContact_Category(RAMReference self);
void SimpleContact_SetCategory(RAMReference self, uint32_t category);
uint32_t SimpleContact_AddressType(RAMReference self);
void SimpleContact_SetAddressType(RAMReference self, uint32_t type);
// Section 1 as a new text, nil when empty.
RAMReference SimpleContact_AddressText(RAMReference self);
void SimpleContact_SetAddressText(RAMReference self, RAMReference text);
// Section 2, or the name formatted as a sort name.
RAMReference SimpleContact_SortName(RAMReference self);
// Stores the sort name unless it is the one the contact already has.
void SimpleContact_SetSimpleContactSortName(RAMReference self, RAMReference name);
uint32_t SimpleContact_PhoneCount(RAMReference self);
// The matching full contact or nil; asked again of the same contact, the
// remembered answer.
RAMReference SimpleContact_FullContact(RAMReference self);
// Forgets the matched pair (the contacts list rebuilt, or the full contact
// of the pair changed).
void ClearMatchedContactPair();
// The full contact of the pair, for the full contacts that must clear it.
RAMReference MatchedFullContact();

// The name of the format (2 given name, 3 surname, 5 identifying, 6
// salutation): the matching full contact's, else the contact's own name
// parsed and formatted by iDefaultNameFormatter (nil without one).
RAMReference SimpleContact_FormattedName(RAMReference self, uint32_t format);
// Whether two contacts stand for the same correspondent: the same object;
// a simple contact and a contact the contacts list holds when the simple
// one's name and address match it; else their full contacts, the same or
// equal (without both, the contacts themselves equal).
bool Contact_IsSameCorrespondent(RAMReference a, RAMReference b);
// Simple contacts made from a full contact: its category, its display name
// and its sort name, made shared. With an address, the text and type of
// address `index` (1 to the count), else of the first e-mail address, the
// first telephone or the first address.
RAMReference FullContact_MakeSimpleContactNear(RAMReference full, RAMReference near, bool withAddress, uint32_t index);
// A new full contact near `near` with the simple contact's category and
// name and, when it has an address type and text, an address of that type
// filled from the text (a telephone's or fax's country code from part 0,
// else the system dialing country's, its number from part 1, or the whole
// text without a tab, its extension from part 2); not user-edited.
RAMReference MakeFullContactFromSimpleContactNear(RAMReference simple, RAMReference near);
// Another simple contact of the receiver's name and sort name, a person
// without an address, made shared.
RAMReference SimpleContact_MakeSimpleContactWithNoAddressNear(RAMReference self, RAMReference near);
// A new shared simple contact near `near`: a person with the name, the
// address text and the address type.
RAMReference MakeIncomingSimpleContactNear(RAMReference near, RAMReference name, RAMReference addressText,
                                           uint32_t type);

std::span<const SystemMethod> SimpleContactOperations();
void InstallSimpleContactRoutines();
// MakeIncomingSimpleContactNear, entered in the intrinsic table by its
// number.
void EnterSimpleContactIntrinsics(IntrinsicTable table);
