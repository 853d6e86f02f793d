// Noticing changes of observed objects. An object whose block is observed
// has its changes noticed once per write, or once per BeginModifyMultiple /
// EndModifyMultiple bracket. Until observers are kept, a notice is recorded
// here: how many were made and the last object noticed.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kDoNoticeChangeIntrinsic{0x38e};

struct ChangeNoticeRecord {
  uint32_t count = 0;
  RAMReference lastObject;
};
extern ChangeNoticeRecord gChangeNotices;

void Object_DoNoticeChange(RAMReference object);
