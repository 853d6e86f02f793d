/*
 * Dumps the objects of a whole package to the log or a named file. DumpPackage settles which
 * package is meant, closes the current scene, has CollectPackageObjects build the object list and
 * passes it to WritePackageDump, which sets up the output and the dump scope.
 * DumpObjectsByNamespace then writes the list in passes, one namespace at a time. The list, the
 * scene, the scope and the log redirection have to be put back in order, so failures are caught,
 * the clean-up runs, and only then are they raised or answered with false.
 */
#include "Environments/Dumping/PackageDump.h"

#include <algorithm>
#include <cstdio>

#include "Environments/Dumping/DebugNames.h"
#include "Environments/Dumping/DumpScope.h"
#include "Environments/Dumping/ObjectDump.h"
#include "Environments/Dumping/ObjectDumpText.h"
#include "Runtime/System/SystemServices.h"
#include "SystemNumbers.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Debugging/LogRedirect.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectEnumeration.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"

namespace {

// Characters outside ASCII become a question mark, which keeps one output character for each input
// character.
std::string Narrow(const std::u16string& characters) {
  std::string text;
  for (char16_t c : characters) text.push_back(c < 0x80 ? char(c) : '?');
  return text;
}

uint32_t Count(RAMReference list) { return uint32_t(ObjectMethod(list.Value(), operation_Count)); }
RAMReference At(RAMReference list, uint32_t i) {
  return RAMReference(uint32_t(ObjectMethod(list.Value(), operation_At, Arguments(i))));
}
bool Holds(RAMReference list, RAMReference object) {
  return uint32_t(ObjectMethod(list.Value(), operation_Search, Arguments(object.Value()))) != 0;
}
void Append(RAMReference list, RAMReference object) {
  ObjectMethod(list.Value(), kAddLastOperation, Arguments(object.Value()));
}

}  // namespace

// A tag "Shop.Button" belongs to the namespace "Shop"; a tag without a point belongs to "Main".
std::u16string NamespaceOfObject(RAMReference object) {
  const std::u16string tag = DebugNameCharacters(AskInstanceTag(object));
  const size_t point = tag.find(u'.');
  return point == std::u16string::npos ? std::u16string(u"Main") : tag.substr(0, point);
}

// Namespaces come in the order in which their first unwritten object appears. Each pass writes
// everything in its namespace, so some remaining object must have an unused one; the report below
// marks a break of that rule.
std::u16string NextNamespace(const std::vector<RAMReference>& remaining, const std::vector<std::u16string>& used) {
  if (remaining.empty()) return {};
  for (RAMReference object : remaining) {
    std::u16string space = NamespaceOfObject(object);
    if (std::find(used.begin(), used.end(), space) == used.end()) return space;
  }
  ReportFailedCheck(__FILE__, __LINE__, "this code should never be reached");
  return {};
}

// "Main" is written first and without a namespace line. For A.x, y, B.z, A.w the passes write y,
// then A.x and A.w, then B.z.
void DumpObjectsByNamespace(RAMReference list) {
  std::vector<RAMReference> remaining;
  for (uint32_t i = 1, count = Count(list); i <= count; ++i) remaining.push_back(At(list, i));
  const bool names = HaveDebugNamesDatabase();
  std::vector<std::u16string> used;
  std::u16string current = u"Main";
  while (!current.empty()) {
    std::vector<RAMReference> later;
    for (RAMReference object : remaining) {
      TAVEL_CHECK(!object.IsNil());
      if (object.IsNil()) continue;
      // Indexicals, and all objects when there is no names database, go out in the first pass
      // whatever their namespace.
      if (IsIndexicalReference(object) || !names || NamespaceOfObject(object) == current)
        DumpObject(object);
      else
        later.push_back(object);
    }
    remaining.swap(later);
    used.push_back(current);
    current = NextNamespace(remaining, used);
    if (!current.empty()) LogPrintF(" namespace %s;\n\n", Narrow(current).c_str());
    TAVEL_CHECK((remaining.empty() && current.empty()) || (!remaining.empty() && !current.empty()));
    if (current.empty()) break;
  }
}

// The list grows in stages: the package's indexicals, its contents, the direct targets of those
// indexicals, then objects found through strong references. The callbacks capture nothing and
// reach the list through their parameter, so they can be passed as plain functions.
RAMReference CollectPackageObjects(RAMReference package, RAMReference contents) {
  const RAMReference list = ObjectList_NewNonOwningList();
  struct Collecting {
    RAMReference list;
  } collecting{list};
  ClusterObjectFunction indexicalsOnly = [](RAMReference object, void* parameter) -> uint32_t {
    if (IsIndexicalReference(object)) Append(static_cast<Collecting*>(parameter)->list, object);
    return 0;
  };
  ObjectMethod(package.Value(), kEachIncludingIndexicalsOperation,
               Arguments(HostWord(indexicalsOnly), HostWord(&collecting)));
  // Taken before anything else is appended, so the loop below resolves just the indexicals
  // although the list grows meanwhile.
  const uint32_t indexicals = Count(list);
  if (!contents.IsNil()) Append(list, contents);
  for (uint32_t i = 1; i <= indexicals; ++i) {
    const RAMReference target = Object_ShallowDirectID(At(list, i));
    if (!target.IsNil() && !IsIndexicalReference(target) && !Holds(list, target)) Append(list, target);
  }
  // The closure: whatever the entries reach that lies near the first.
  for (uint32_t i = 1; i <= Count(list); ++i) {
    Object_EachStrongReference(
        At(list, i),
        [](RAMReference reference, void* parameter) -> uint32_t {
          const RAMReference found = static_cast<Collecting*>(parameter)->list;
          if (!reference.IsNil() && Object_HasObject(reference.Value()) && !IsIndexicalReference(reference) &&
              Object_Near(reference, At(found, 1)) && !Holds(found, reference))
            Append(found, reference);
          return 0;
        },
        &collecting);
  }
  return list;
}

void WritePackageDump(const char* fileName, RAMReference package, const std::string& packageName,
                      RAMReference list) {
  OpenLog();
  FILE* file = nullptr;
  FILE* previous = nullptr;
  // Without a file name, or when the file cannot be opened, the dump goes wherever the log already
  // writes.
  if (fileName != nullptr) {
    file = std::fopen(fileName, "w");
    if (file != nullptr) previous = RedirectLog(file);
  }
  const RAMReference failure = Try([&] {
    SetDumpScope(package, list);
    DumpObjectsByNamespace(list);
  });
  ClearDumpScope();
  if (file != nullptr) {
    // The log has to leave the file before the file is closed, or later log output would go to a
    // closed file.
    RedirectLog(previous);
    std::fclose(file);
  }
  CloseLog();
  DebugNote("end object dump for package %s", packageName.c_str());
  if (!failure.IsNil()) Fail(failure);
}

bool DumpPackage(const char* fileName, RAMReference package, bool verbose) {
  SetVerboseDebugNames(verbose);
  const RAMReference scene = CurrentScene();
  // With no package given, the cluster holding the current scene's object is taken.
  if (package.IsNil() && !scene.IsNil()) package = Object_Cluster(Object_DirectID(scene));
  // An adaptor is replaced by the package it adapts, and the test that follows applies to that
  // package.
  if (!package.IsNil() && Object_Implements(package, StoreroomPackageAdaptor_))
    package = RAMReference(uint32_t(ObjectMethod(package.Value(), operation_AdaptedPackage)));
  if (package.IsNil() || !Object_HasObject(package.Value())) return false;
  const std::string name = DumpLiteral(RAMReference(uint32_t(ObjectMethod(package.Value(), operation_Name))));
  const RAMReference contents(uint32_t(ObjectMethod(package.Value(), operation_PackageContents)));
  if (!scene.IsNil()) ObjectMethod(scene.Value(), operation_CloseScene);
  DebugNote("begin object dump for package %s", name.c_str());
  RAMReference list;
  // A failure while collecting is answered with false, whereas one while writing is raised again.
  // Both ways reopen the scene that was closed above.
  const RAMReference collectingFailure = Try([&] { list = CollectPackageObjects(package, contents); });
  if (!collectingFailure.IsNil()) {
    DebugNote("dumping of package %s aborted", name.c_str());
    if (!list.IsNil()) Object_Destroy(list);
    if (!scene.IsNil()) ObjectMethod(scene.Value(), operation_OpenScene);
    return false;
  }
  // Caught here although WritePackageDump has already restored the log, because the list must
  // still be destroyed and the scene reopened.
  const RAMReference writingFailure = Try([&] { WritePackageDump(fileName, package, name, list); });
  Object_Destroy(list);
  if (!scene.IsNil()) ObjectMethod(scene.Value(), operation_OpenScene);
  if (!writingFailure.IsNil()) Fail(writingFailure);
  return true;
}
