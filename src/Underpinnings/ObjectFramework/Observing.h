// Noticing changes of observed objects. An object whose block is observed
// has its changes noticed once per write, or once per BeginModifyMultiple /
// EndModifyMultiple bracket. Until observers are kept, a notice is recorded
// here: how many were made and the last object noticed.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kNoticeChangeIntrinsic{0x29};
inline constexpr IntrinsicNumber kDoNoticeChangeIntrinsic{0x38e};

struct ChangeNoticeRecord {
  uint32_t count = 0;
  RAMReference lastObject;
};
extern ChangeNoticeRecord gChangeNotices;

void Object_DoNoticeChange(RAMReference object);
// Whether the object's changes are noticed: a write hitch and an observed
// block, or a fast-dispatched ROM object (whose block cannot carry the
// flag) in the observed list.
bool Object_IsObserved(RAMReference object);

// The observed list, as far as it is kept so far: the direct IDs of the
// objects being observed, in a small system-wide table, so that what is
// observed without a block flag (a ROM object) is known. Adding an object
// twice keeps one entry; a full table refuses (false).
inline constexpr uint32_t kObservedListCapacity = 32;
bool InObservedList(RAMReference object);
bool AddToObservedList(RAMReference object);
void RemoveFromObservedList(RAMReference object);
// Notices the change of an observed object; nothing for any other.
void Object_NoticeChange(RAMReference object);
