// The group side of a full contact (category 5): its member list, kept at
// position 3 of the contact's attachment list and made near the contact on
// first use, holds simple contacts made from the members; a member is found
// by correspondent, so that a member renamed or found through another
// simple contact of the same person is the same member. The selected
// member index is one value for the whole system.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// The member looked at (1-based; 0: none), for every group at once.
extern uint32_t gSelectedMemberIndex;

// Attachment n (from 1) of the contact; nil when the list or the position
// is missing.
RAMReference FullContact_FetchAttachment(RAMReference self, uint32_t n);
// Stores attachment n, making the list near the contact on the first store
// and growing it with nils up to n.
void FullContact_SetAttachment(RAMReference self, uint32_t n, RAMReference value);

// The first position (from 1) of the list whose element is the same
// correspondent as the contact, else 0.
uint32_t FullContact_SearchByCorrespondent(RAMReference list, RAMReference contact);

// The member list of a group, made on first use; nil for any other contact.
RAMReference FullContact_MemberList(RAMReference self);
// The member's position: the existing one's when the group already holds
// the correspondent, else that of a new simple contact made from it near
// the group. 0 when the contact is not a group or the member is nil.
uint32_t FullContact_AddMember(RAMReference self, RAMReference contact);
// Takes the correspondent's member out of the group and destroys it.
void FullContact_RemoveMember(RAMReference self, RAMReference contact);
bool FullContact_HasCorrespondent(RAMReference self, RAMReference contact);

std::span<const SystemMethod> FullContactGroupOperations();
void InstallFullContactGroupRoutines();
