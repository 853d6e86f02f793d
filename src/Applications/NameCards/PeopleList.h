// The group walks of the people lists: before a group addresses a message,
// its members are checked, depth first through the groups it holds, for a
// member whose contact is gone. A list of the groups seen makes groups that
// hold each other walked once.
#pragma once

#include "Underpinnings/ObjectFramework/References.h"

struct MissingGroupMember {
  RAMReference member;  // nil: every member has its contact
  RAMReference holder;  // the group, possibly a nested one, that holds it
};

MissingGroupMember FindMissingGroupMember(RAMReference group);
// Takes the missing member found out of the group that holds it and
// destroys it; false when there is none.
bool RemoveMissingGroupMember(RAMReference group);
