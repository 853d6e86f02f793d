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
// block. (A ROM object is observed through the observers' list, which is
// not kept so far, so none is.)
bool Object_IsObserved(RAMReference object);
// Notices the change of an observed object; nothing for any other.
void Object_NoticeChange(RAMReference object);
