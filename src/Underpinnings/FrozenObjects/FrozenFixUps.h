// The fix-ups of a decoded object list once all its objects are in: the
// script classes it carried are installed, renumbering-sensitive objects
// refresh what they cache, and the objects sent as shared become shared in
// the receiving cluster (an equal shared object there is used instead).
#pragma once

#include <utility>
#include <vector>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

// Installs class i of the classes list under class number i of the number
// list (the numbers are the receiver's by now) in the classes list's
// cluster, and notes each class installed in `installed`. Nothing when
// either list is missing or the cluster keeps no script classes (a plain
// block cluster): its instances stay without operations.
void InstallFrozenScriptClasses(RAMReference classNumbers, RAMReference classes, std::vector<ClassNumber>& installed);
// Takes the classes installed above out of the cluster again, last first.
void UninstallFrozenScriptClasses(RAMReference cluster, const std::vector<ClassNumber>& installed);

// FinishRenumbering of each attached object that is renumbering-sensitive.
void FinishFrozenRenumbering(const std::vector<RAMReference>& objects);

// What the shared-object fix-up changed outside the decoded objects, so
// that a read failing after it leaves the cluster's sharing tables as
// they were.
struct FrozenSharingUndo {
  // Decoded objects the cluster's tables now remember.
  std::vector<RAMReference> remembered;
  // Shared objects that were there already, with their counts before.
  std::vector<std::pair<RAMReference, uint32_t>> counts;
  // Decoded objects that an equal object took the place of: they are gone,
  // and their locators may serve others.
  std::vector<RAMReference> replaced;
};

// True when the cluster keeps sharing tables (an object cluster made with
// them); in any other cluster objects sent as shared stay modifiable.
bool FrozenClusterKeepsSharedObjects(RAMReference cluster);

// Makes each object of `shared` (in order) shared in its cluster: a
// package's in place (ConvertToShared), an object list's through
// MakeShared, which may answer an equal shared object already there and
// destroy the decoded one. Every reference to a replaced object in the
// modifiable decoded `objects` and in `objectsList` is rewritten to the
// object answered, and each strong one is a sharing reference
// (CopySharedNear): the count ends as the number of strong references the
// decoded objects hold, plus what an object already there had.
void FixUpFrozenSharedObjects(const std::vector<RAMReference>& shared, const std::vector<RAMReference>& objects,
                              RAMReference objectsList, bool inPlace, FrozenSharingUndo& undo);
// Forgets what the fix-up entered in `cluster`'s tables.
void UndoFrozenSharing(RAMReference cluster, const FrozenSharingUndo& undo);
