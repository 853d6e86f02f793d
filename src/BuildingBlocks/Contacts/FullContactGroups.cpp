/*
 * Keeps the members of a group contact in an object list that hangs off the contact as one
 * attachment, and publishes the operations that read and change it. Adding, removing and testing a
 * member go through the same search by correspondent, and a position it returns holds only until
 * the list changes. The attachment list is made by the first store and the member list by the
 * first FullContact_MemberList call on a group. The kMethods table feeds both the operation
 * entries and the installed routines, which keeps the two in step.
 */
#include "BuildingBlocks/Contacts/FullContactGroups.h"

#include "BuildingBlocks/Contacts/ContactsCodeWords.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "BuildingBlocks/Contacts/SimpleContact.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "SystemNumbers.h"

TAVEL_SYSTEM_GLOBAL constinit uint32_t gSelectedMemberIndex = 0;

using namespace contact_code_words;

namespace {

// Position 3 of the attachment list: a group's members.
constexpr uint32_t kMemberListAttachment = 3;

bool Exists(RAMReference object) { return Object_HasObject(object.Value()); }
uint32_t CountOf(RAMReference list) { return uint32_t(ObjectMethod(list.Value(), operation_Count)); }

}  // namespace

RAMReference FullContact_FetchAttachment(RAMReference self, uint32_t n) {
  const RAMReference list = ReadReferenceField(self, kFullContactAttachmentsOffset);
  // Positions start at 1, so 0 is refused outright. The list is tested before its count is asked.
  if (n == 0 || !Exists(list) || n > CountOf(list)) return nilObject;
  return ObjectList_At(list, n);
}

void FullContact_SetAttachment(RAMReference self, uint32_t n, RAMReference value) {
  if (n == 0) return;
  RAMReference list = ReadReferenceField(self, kFullContactAttachmentsOffset);
  if (!Exists(list)) {
    list = Object_NewNear(kObjectListClass, self, 0);
    // Without this store the contact would not refer to the new list, and the next fetch would
    // find no attachments.
    WriteReferenceField(self, kFullContactAttachmentsOffset, list);
  }
  while (CountOf(list) < n) ObjectMethod(list.Value(), operation_AddLast, Arguments(nilObject.Value()));
  // The loop above has padded the list so that position n is there to replace: with one element
  // and n = 3, two nils are added and the second of them is replaced.
  ObjectMethod(list.Value(), operation_ReplaceAt, Arguments(n, value.Value()));
}

uint32_t FullContact_SearchByCorrespondent(RAMReference list, RAMReference contact) {
  if (!Exists(list) || !Exists(contact)) return 0;
  const uint32_t count = CountOf(list);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference element = ObjectList_At(list, i);
    // Nil elements, such as padding, are passed over but still count as positions.
    if (Exists(element) && Contact_IsSameCorrespondent(element, contact)) return i;
  }
  return 0;
}

RAMReference FullContact_MemberList(RAMReference self) {
  // The category is tested before the attachment is touched, so another kind of contact never has
  // its position 3 read or filled as a member list.
  if (FullContact_Category(self) != kCategoryGroup) return nilObject;
  RAMReference members = FullContact_FetchAttachment(self, kMemberListAttachment);
  if (Exists(members)) return members;
  members = Object_NewNear(kObjectListClass, self, 0);
  // Storing through FullContact_SetAttachment also pads positions 1 and 2 when the contact has no
  // attachments there yet.
  FullContact_SetAttachment(self, kMemberListAttachment, members);
  return members;
}

uint32_t FullContact_AddMember(RAMReference self, RAMReference contact) {
  const RAMReference members = FullContact_MemberList(self);
  if (!Exists(members) || !Exists(contact)) return 0;
  // The search comes before the simple contact is made, so adding a correspondent twice makes no
  // second object and leaves the list as it was.
  if (const uint32_t at = FullContact_SearchByCorrespondent(members, contact)) return at;
  const RAMReference member(
      uint32_t(ObjectMethod(contact.Value(), operation_MakeSimpleContactNear, Arguments(self.Value()))));
  if (!Exists(member)) return 0;
  ObjectMethod(members.Value(), operation_AddLast, Arguments(member.Value()));
  // The new member went in last, so the count is its position: a group of two answers 3.
  return CountOf(members);
}

void FullContact_RemoveMember(RAMReference self, RAMReference contact) {
  const RAMReference members = FullContact_MemberList(self);
  const uint32_t at = FullContact_SearchByCorrespondent(members, contact);
  // This also ends the call for a contact that is not a group and for a missing contact, since the
  // search answers 0 for both.
  if (at == 0) return;
  // The member must be read before the removal, because afterwards the position no longer refers
  // to it.
  const RAMReference member = ObjectList_At(members, at);
  ObjectMethod(members.Value(), operation_RemoveAt, Arguments(at));
  // The member is the group's own simple contact, made when it was added.
  if (Exists(member) && member != contact) Object_Destroy(member);
}

bool FullContact_HasCorrespondent(RAMReference self, RAMReference contact) {
  if (FullContact_Category(self) != kCategoryGroup) return false;
  // Fetches the attachment directly instead of calling FullContact_MemberList, so that asking the
  // question never makes a list. A missing list counts as no match.
  return FullContact_SearchByCorrespondent(FullContact_FetchAttachment(self, kMemberListAttachment), contact) != 0;
}

namespace {

using A = const ArgumentWords&;
inline RAMReference Ref(ArgumentWord word) { return RAMReference(uint32_t(word)); }

const ContactMethod kMethods[] = {
    {operation_MemberList.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FullContact_MemberList(Ref(s)).Value(); },
     "FullContact_MemberList"},
    {operation_AddMember.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return FullContact_AddMember(Ref(s), Ref(a.words[0])); },
     "FullContact_AddMember"},
    {operation_RemoveMember.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       FullContact_RemoveMember(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "FullContact_RemoveMember"},
    {operation_HasCorrespondent.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FullContact_HasCorrespondent(Ref(s), Ref(a.words[0]));
     },
     "FullContact_HasCorrespondent"},
    {operation_SelectedMemberIndex.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gSelectedMemberIndex; },
     "FullContact_SelectedMemberIndex"},
    {operation_SetSelectedMemberIndex.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       gSelectedMemberIndex = uint32_t(a.words[0]);
       return 0;
     },
     "FullContact_SetSelectedMemberIndex"},
};
constexpr auto kEntries = MethodEntries(kMethods, kFullContactGroupsFirst);
// Six rows are in use; an eleventh would stop the build.
static_assert(std::size(kMethods) <= 10);

}  // namespace

std::span<const SystemMethod> FullContactGroupOperations() { return kEntries; }

void InstallFullContactGroupRoutines() { InstallMethods(kMethods, kFullContactGroupsFirst); }
