// Sends that the kernel's own C++ code may skip: a list edit is often a chain
// of sends to the list (RemoveAt forwarding to ReplaceElementsAt, and so on),
// and while every send of the chain reaches the list's own routine for the
// receiver's class, the routine that does the work can run directly.
//
// A table of {operation, the code word of the routine it must reach} is
// checked against what dispatch finds, once per dispatch epoch and receiver
// class, as a call site's cache is believed (ObjectCallSite.h): an override
// in a subclass, a patch or a routine entered anew moves the epoch or the
// class, and the sends are taken again. So does the run-soon hook, and a
// receiver that is an indexical.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/DispatchEpoch.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/References.h"

struct KnownSend {
  OperationNumber operation;
  CodeWord code;
  ClassNumber inheritedFrom{0};  // nonzero: the inherited send from this class on
};

class KnownSends {
 public:
  constexpr explicit KnownSends(std::span<const KnownSend> sends) : sends_(sends) {}

  // Whether every send of the table reaches its routine for the receiver.
  bool Hold(RAMReference receiver) {
    if (gDispatchVectorBlock[kDispatchObjectMethodSlot] != DispatcherCode::kDispatchObjectMethod ||
        gDispatchVectorBlock[kDispatchInheritedObjectMethodSlot] != DispatcherCode::kDispatchInheritedObjectMethod ||
        !IsUsableReference(receiver))
      return false;
    const uint32_t classNumber =
        Board::Load32(Address(receiver.Value()), -int32_t(kLocatorReferenceOffset)) & kClassNumberMask;
    if (classNumber == 0) return false;  // an indexical: the sends follow it
    if ((DispatchEpoch() | classNumber) != checkedKey_) Check(receiver, classNumber);
    return known_;
  }

 private:
  static constexpr uint32_t kClassNumberMask = 0x001FFFFF;
  void Check(RAMReference receiver, uint32_t classNumber);

  std::span<const KnownSend> sends_;
  uint64_t checkedKey_ = 0;  // the dispatch epoch and class last checked; 0 for none
  bool known_ = false;
};
