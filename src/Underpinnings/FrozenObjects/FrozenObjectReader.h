// Reading a frozen object list: the stream's objects become new objects in
// the cluster of a given nearby object, and the caller gets a new list of
// them (the elements the stream announced for its output heap, in order).
//
// Every announced locator is reserved in the receiving cluster's pages
// (unattached, kind reserved, generation uncommitted) before its object
// arrives; sender references and component numbers are mapped onto the
// receiver's world through one translation map; and when anything fails,
// every reserved locator is given back and every block made for the stream
// freed before the failure passes on, so the receiving world holds nothing
// of the stream.
#pragma once

#include <cstdint>

#include "Underpinnings/FrozenObjects/FrozenInput.h"
#include "Underpinnings/ObjectFramework/References.h"

struct FrozenObjectListRead {
  bool withHeader = true;
  // The objects the caller supplies for the stream's out references, or nil.
  RAMReference outList = nilObject;
};

// Answers a new list of the decoded objects (a deleted or skipped one reads
// nil) and, when asked, whether every sender value found its receiver
// value. Fails with iFlattenerDecodingError for a stream that breaks the
// format, with the stream's error when it ends short, and with
// iCannotAllocateMemory when the heap cannot hold what the stream sent.
RAMReference Flattener_ReadFrozenObjectList(FrozenInput& input, RAMReference near, const FrozenObjectListRead& read,
                                            bool* allResolved = nullptr);

// The same from a stream object of the system, read through its operations.
RAMReference Flattener_ReadFrozenObjectList(RAMReference stream, RAMReference near, const FrozenObjectListRead& read,
                                            bool* allResolved = nullptr);

class FrozenPackageSide;

// Decodes a package stream: the package side makes the cluster and takes
// the package's own parts. Answers the new cluster. On any failure the
// decoding undoes its part, the package side undoes the cluster, and the
// failure passes on.
RAMReference Flattener_DecodeFrozenPackage(FrozenInput& input, bool withHeader, FrozenPackageSide& package);

// What the form with fail announcements does on a decoding error or out of
// memory: the first or the second announcement is announced (when not nil);
// the failure is raised again when `raiseAgain` or when that announcement
// is nil, and otherwise the answer is nil (and not all resolved). Every
// other failure, the stream's among them, passes.
struct FrozenFailAnnouncements {
  RAMReference decodingError = nilObject;
  RAMReference otherFailure = nilObject;
  bool raiseAgain = false;
};
RAMReference Flattener_ReadFrozenObjectListWithFailAnnouncements(FrozenInput& input, RAMReference near,
                                                                 const FrozenObjectListRead& read, bool* allResolved,
                                                                 const FrozenFailAnnouncements& announcements);

// The choice above for a failure caught by such a form: answers (the
// caller then answers nil) or raises again.
void Flattener_AnswerFailure(RAMReference failed, const FrozenFailAnnouncements& announcements);
