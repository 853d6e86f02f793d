/*
 * Looks through a group and the groups inside it for the first member that yields no full contact,
 * and can cut that member out. Both public calls rest on one recursive walk, which reports the
 * member together with the group whose list holds it, so a removal works on a nested list too. A
 * removal call takes out at most one member and starts a fresh walk each time.
 */
#include "Applications/NameCards/PeopleList.h"

#include "Applications/NameCards/NameCardsAsking.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "SystemNumbers.h"

using namespace name_cards_asking;

namespace {

bool IsGroup(RAMReference contact) {
  return Exists(contact) && Object_Implements(contact, kFullContactClass) &&
         Ask(contact, operation_Category) == kCategoryGroup;
}

bool VerifyGroupMembership(RAMReference group, RAMReference seen, MissingGroupMember* found) {
  const RAMReference members = AskObject(group, operation_MemberList);
  const uint32_t count = Exists(members) ? Ask(members, operation_Count) : 0;
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference member = AskObject(members, operation_At, Arguments(i));
    const RAMReference full = Exists(member) ? AskObject(member, operation_FullContactIfAny) : nilObject;
    if (!Exists(full) || !Object_Implements(full, kFullContactClass)) {
      *found = {member, group};
      return true;
    }
    // Search gives 0 for a group not met yet. If A holds B and B holds A, the walk from A enters
    // B, finds A listed and comes back.
    if (IsGroup(full) && Ask(seen, operation_Search, Arguments(full.Value())) == 0) {
      Ask(seen, operation_AddLast, Arguments(full.Value()));
      if (VerifyGroupMembership(full, seen, found)) return true;
    }
  }
  return false;
}

}  // namespace

MissingGroupMember FindMissingGroupMember(RAMReference group) {
  MissingGroupMember found{nilObject, nilObject};
  if (!IsGroup(group)) return found;
  const RAMReference seen = ObjectList_NewEphemeralList();
  Ask(seen, operation_AddLast, Arguments(group.Value()));
  VerifyGroupMembership(group, seen, &found);
  return found;
}

bool RemoveMissingGroupMember(RAMReference group) {
  const MissingGroupMember found = FindMissingGroupMember(group);
  // The holder decides, since a nil list entry is reported with a nil member.
  if (!Exists(found.holder)) return false;
  const RAMReference members = AskObject(found.holder, operation_MemberList);
  const uint32_t at = Ask(members, operation_Search, Arguments(found.member.Value()));
  if (at == 0) return false;
  Ask(members, operation_RemoveAt, Arguments(at));
  if (Exists(found.member)) Object_Destroy(found.member);
  return true;
}
