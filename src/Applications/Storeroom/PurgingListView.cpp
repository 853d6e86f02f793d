/*
 * Keeps the check marks of a package's row and of its items consistent. Both entry points first
 * let the inherited view change the row itself, then find the package behind it and run through
 * the list, changing related rows by the inherited routine. Which rows are related depends on the
 * package, on the kind of proxy and on whether an item is pristine.
 */
#include "Applications/Storeroom/PurgingListView.h"

#include "Applications/Storeroom/LowMemoryCodeWords.h"
#include "Applications/Storeroom/PurgeableContents.h"
#include "Applications/Storeroom/PurgeableItemsProxy.h"
#include "Applications/Storeroom/PurgeablePackageProxy.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"

using namespace low_memory_code_words;

namespace {

uint32_t Ask(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}
bool Exists(RAMReference object) { return Object_HasObject(object.Value()); }
bool Yes(uint32_t answer) { return (answer & 0xFF) != 0; }

// Starts above this class; sending the operation to self instead would run these same rules again
// for each tied row.
void InheritedRow(RAMReference self, OperationNumber operation, uint32_t row) {
  InheritedObjectMethod(kPurgingListViewClass, self.Value(), operation, Arguments(row));
}

// Calls `visit` with each element of the list and its row, until it answers
// false.
template <class Visit>
void EachRow(RAMReference self, Visit&& visit) {
  const RAMReference list(Ask(self, operation_List));
  if (!Exists(list)) return;
  // Rows count from 1, so three elements give rows 1 to 3. The count is asked again at each step,
  // so the loop follows a list that changes length, and an empty one gives no rows.
  for (uint32_t row = 1; row <= Ask(list, operation_Count); ++row)
    if (!visit(RAMReference(Ask(list, operation_At, Arguments(row))), row)) return;
}

RAMReference ElementAt(RAMReference self, uint32_t row) {
  const RAMReference list(Ask(self, operation_List));
  return Exists(list) ? RAMReference(Ask(list, operation_At, Arguments(row))) : nilObject;
}

bool IsProxy(RAMReference element) {
  return Exists(element) && Object_Implements(element, kPurgeableItemsProxyClass);
}
bool IsWholePackageProxy(RAMReference element) {
  return Exists(element) && Object_Implements(element, kPurgeablePackageProxyClass);
}
RAMReference ProxyPackage(RAMReference proxy) { return RAMReference(Ask(proxy, operation_PurgeablePackage)); }

}  // namespace

void PurgingListView_CheckRow(RAMReference self, uint32_t row) {
  InheritedRow(self, operation_CheckRow, row);
  const RAMReference item = ElementAt(self, row);
  if (!Exists(item) || !Object_Implements(item, kAbstractPurgeablePackageProxyClass)) return;
  const RAMReference package = ProxyPackage(item);
  const bool whole = IsWholePackageProxy(item);
  // Say rows 1 to 4 hold a package's whole proxy, its changes proxy, a pristine item and an edited
  // item. Checking row 1 also checks 3 and 4; checking row 2 also checks 4 but not 3.
  EachRow(self, [&](RAMReference element, uint32_t at) {
    if (!Exists(element)) return true;
    bool tied;
    if (IsProxy(element)) {
      // A proxy names its package itself. A whole-package proxy is left out, so checking the
      // changes cannot check the whole package.
      tied = RAMReference(Ask(element, operation_BelongsToPackage)) == package && !IsWholePackageProxy(element) &&
             (whole || !Yes(Ask(element, operation_PristineOnly)));
    } else {
      // An ordinary object belongs to the package that is its cluster.
      tied = Object_Cluster(element) == package && (whole || !IsPristineObject(element));
    }
    if (tied) InheritedRow(self, operation_CheckRow, at);
    return true;
  });
}

void PurgingListView_UncheckRow(RAMReference self, uint32_t row) {
  InheritedRow(self, operation_UncheckRow, row);
  const RAMReference item = ElementAt(self, row);
  if (!Exists(item) || IsWholePackageProxy(item)) return;
  RAMReference package;
  bool wholeOnly = false;
  if (Object_Implements(item, kPurgeablePackageChangesProxyClass)) {
    package = ProxyPackage(item);
  } else if (IsProxy(item)) {
    package = RAMReference(Ask(item, operation_BelongsToPackage));
    wholeOnly = Yes(Ask(item, operation_PristineOnly));
  } else {
    package = Object_Cluster(item);
    wholeOnly = IsPristineObject(item);
  }
  // Without this test an item of no package would match a package proxy that holds nil.
  if (package.IsNil()) return;
  // With the same four rows, unchecking row 3 also clears row 1, while unchecking row 4 clears
  // rows 1 and 2.
  EachRow(self, [&](RAMReference element, uint32_t at) {
    if (!Exists(element) || !Object_Implements(element, kAbstractPurgeablePackageProxyClass) ||
        ProxyPackage(element) != package)
      return true;
    if (wholeOnly) {
      // A pristine item affects only the whole-package row, so the walk passes over the changes
      // row and ends at the first whole-package row of this package.
      if (!IsWholePackageProxy(element)) return true;
      InheritedRow(self, operation_UncheckRow, at);
      return false;
    }
    InheritedRow(self, operation_UncheckRow, at);
    return true;
  });
}

namespace {

using namespace native_routine_table;

ArgumentWord Done() { return 0; }

const NamedMethod kMethods[] = {
    {operation_CheckRow.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return PurgingListView_CheckRow(Ref(s), W(a.words[0])), Done(); },
     "PurgingListView_CheckRow"},
    {operation_UncheckRow.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PurgingListView_UncheckRow(Ref(s), W(a.words[0])), Done();
     },
     "PurgingListView_UncheckRow"},
};
constexpr auto kEntries = MethodEntries(kMethods, kPurgingListViewFirst);

}  // namespace

std::span<const SystemMethod> PurgingListViewOperations() { return kEntries; }
void InstallPurgingListViewRoutines() { InstallMethods(kMethods, kPurgingListViewFirst); }
