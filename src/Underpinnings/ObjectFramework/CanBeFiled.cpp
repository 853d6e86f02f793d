/*
 * Files objects into the system and keeps package install entries in step as objects are copied
 * and destroyed. The methods reach each other mostly by dispatch through Send, so a class that
 * overrides one step changes the whole path. Copying leads to SetUpInstallEntryForCopy, which
 * looks up the package contents on both sides; Finalize undoes that work. The tables at the end
 * bind the methods and the three filing indexicals to the system image by name.
 */
#include "Underpinnings/ObjectFramework/CanBeFiled.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/Packages/PackageContents.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iFiledOriginals;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFiledCopiesToReinstall;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFiledCopyOfCurrentCard;

namespace {

template <class... Values>
uint32_t Send(RAMReference object, OperationNumber operation, Values... values) {
  // Keeps 32 bits of the answer; callers read it as a reference, an entry number or a Boolean,
  // with zero for nil, none or false.
  return uint32_t(ObjectMethod(object.Value(), operation, Arguments(values...)));
}

}  // namespace

RAMReference PackageContentsOf(RAMReference object) {
  RAMReference cluster = Object_ShallowCluster(object);
  if (cluster.IsNil() || !Object_Implements(cluster, kPackageClusterClass)) return nilObject;
  return RAMReference(Send(cluster, kPackageContentsOperation));
}

bool CanBeFiled_FileIntoSystem(RAMReference self, bool destroySource) {
  // self is listed and sent another operation below, so it must still answer after this call, even
  // when destroySource is set.
  RAMReference copy(Send(self, kCopyIntoSystemOperation, uint32_t(destroySource)));
  if (copy.IsNil()) return false;
  Send(iFiledOriginals, kAddLastOperation, self.Value());
  // The routine bound by default answers zero, which leaves the indexical as it was. When several
  // filed objects answer nonzero, the last one filed stays.
  if (Send(self, kGoToAfterFilingOperation) != 0) Object_SetIndexical(iFiledCopyOfCurrentCard, copy);
  Send(iFiledCopiesToReinstall, kAddLastOperation, copy.Value());
  return true;
}

bool CanBeFiled_NeedsInstallEntry(RAMReference self) { return Object_NearPackage(self); }

void CanBeFiled_SetUpInstallEntryForCopy(RAMReference self, RAMReference source) {
  if (Send(self, kNeedsInstallEntryOperation) == 0) return;
  RAMReference contents = PackageContentsOf(self);
  // An entry already there ends the work, so a repeated call adds no second one.
  if (contents.IsNil() || Send(contents, kSearchForInstalleeOperation, self.Value()) != 0) return;
  // The source's own entry is taken over when it has one.
  if (Object_Implements(source, kCanBeFiledClass) && Send(source, kNeedsInstallEntryOperation) != 0) {
    RAMReference sourceContents = PackageContentsOf(source);
    // Zero means no entry, also when the source has no package contents, so sourceContents is not
    // nil inside the branch below. If the search answers 3, entry 3 is copied for self; if it
    // answers 0, self gets a reinstall entry.
    uint32_t entry = sourceContents.IsNil() ? 0 : Send(sourceContents, kSearchForInstalleeOperation, source.Value());
    if (entry != 0) {
      Send(contents, kCopyInstallReceiverFromOtherPackageOperation, sourceContents.Value(), self.Value(), entry);
      return;
    }
  }
  Send(contents, kSetUpReinstallEntryOperation, self.Value(), source.Value());
}

void CanBeFiled_Finalize(RAMReference self) {
  // Does not ask NeedsInstallEntry, so entries go even if self would no longer need one. The
  // lookup goes through self's cluster, hence before the inherited Finalize.
  if (!Object_NearBuiltIn(self))
    if (RAMReference contents = PackageContentsOf(self); !contents.IsNil())
      Send(contents, kRemoveInstallEntriesForOperation, self.Value());
  InheritedObjectMethod(kCanBeFiledClass, self.Value(), kObjectFinalizeOperation);
}

void CanBeFiled_Copying(RAMReference self, RAMReference source) {
  // Sent rather than called, so a subclass's own set-up runs.
  Send(self, kSetUpInstallEntryForCopyOperation, source.Value());
  InheritedObjectMethod(kCanBeFiledClass, self.Value(), kCopyingOperationOfObject, Arguments(source.Value()));
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {kCanBeFiled_SetUpInstallEntryForCopy,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       CanBeFiled_SetUpInstallEntryForCopy(Ref(self), Ref(a.words[0]));
       return 0;
     }},
    {kCanBeFiled_NeedsInstallEntry,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return CanBeFiled_NeedsInstallEntry(Ref(self)); }},
    {kCanBeFiled_FileIntoSystem,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       // Any nonzero argument word counts as true.
       return CanBeFiled_FileIntoSystem(Ref(self), W(a.words[0]) != 0);
     }},
    {kCanBeFiled_Finalize,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       CanBeFiled_Finalize(Ref(self));
       return 0;
     }},
    {kCanBeFiled_Copying,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       CanBeFiled_Copying(Ref(self), Ref(a.words[0]));
       return 0;
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"CanBeFiled_SetUpInstallEntryForCopy", kCanBeFiled_SetUpInstallEntryForCopy},
    {"CanBeFiled_NeedsInstallEntry", kCanBeFiled_NeedsInstallEntry},
    {"CanBeFiled_FileIntoSystem", kCanBeFiled_FileIntoSystem},
    {"CanBeFiled_DefaultInstallLocation", kObject_AnswerZero},
    {"CanBeFiled_GoToAfterFiling", kObject_AnswerZero},
    {"CanBeFiled_Finalize", kCanBeFiled_Finalize},
    {"CanBeFiled_Copying", kCanBeFiled_Copying},
};

// The filing indexicals are objects of the system image.
const ImageIndexical kIndexicals[] = {
    {"iFiledOriginals", &iFiledOriginals},
    {"iFiledCopiesToReinstall", &iFiledCopiesToReinstall},
    {"iFiledCopyOfCurrentCard", &iFiledCopyOfCurrentCard},
};

}  // namespace

void InstallCanBeFiledRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
