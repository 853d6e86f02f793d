// Reading a frozen package: the stream becomes a new package cluster in the
// receiving heap, holding the package's objects and, for code packages, its
// code buffers; the creation is ended (the package joins gAllPackagesList
// and a commit is asked for) and the cluster answered.
//
// The cluster is made when the package heap's addressing table arrives; the
// package cluster's own frozen object is read into a temporary first, and
// the cluster takes its class and fields from it. The code attributes are
// read into pristine Buffers owned by the cluster. After any failure nothing
// of the stream stays: the decoding gives back what it reserved, and the new
// cluster goes with all its objects, blocks and locator pages.
#pragma once

#include "Underpinnings/FrozenObjects/FrozenInput.h"
#include "Underpinnings/FrozenObjects/FrozenObjectReader.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/References.h"

struct FrozenPackageRead {
  bool withHeader = true;
  // What the new cluster's Init makes besides its shadow tables.
  bool createNameDictionary = true;
  bool createSharingTables = true;
};

// Fails with iFlattenerDecodingError for a stream that breaks the format,
// with the stream's error when it ends short, and with iCannotAllocateMemory
// (naming the heap's container) when the heap cannot hold the package.
RAMReference Flattener_ReadFrozenPackage(FrozenInput& input, RAMHeap heap, const FrozenPackageRead& read = {});

// The same, answering the two kinds of failure as the object list's form
// does (FrozenFailAnnouncements): nil when it was announced and not raised.
RAMReference Flattener_ReadFrozenPackageWithFailAnnouncements(FrozenInput& input, RAMHeap heap, const FrozenPackageRead& read,
                                                              const FrozenFailAnnouncements& announcements);

// The forms of the system: a stream object, read through its operations,
// into the heap of the memory device's volume.
RAMReference Flattener_ReadFrozenPackage(RAMReference stream, RAMReference memoryDevice);
RAMReference Flattener_ReadFrozenPackageWithoutHeader(RAMReference stream, RAMReference memoryDevice);
RAMReference Flattener_ReadFrozenPackageWithFailAnnouncements(RAMReference stream, RAMReference memoryDevice,
                                                              const FrozenFailAnnouncements& announcements);
RAMReference Flattener_ReadFrozenPackageWithoutHeaderWithFailAnnouncements(
    RAMReference stream, RAMReference memoryDevice, const FrozenFailAnnouncements& announcements);
