/*
 * Finds a target's clusters and packages by following references through its memory. The package
 * list is first read whole into a vector of plain references, and each of these is then
 * dereferenced into a cluster copy that the loop owns for one round. The walk over all clusters
 * carries on past bad entries and reports them in its result, while the lookup by name stops at
 * its first match. A package's globals take two steps: from the package to its code handler, and
 * from there to the address.
 */
#include "Tools/CommonTools/Debugger/PeerglassPackageClusters.h"

#include <cstring>
#include <memory>
#include <vector>

#include "Tools/CommonTools/Debugger/PeerglassCluster.h"
#include "Tools/CommonTools/Debugger/PeerglassDereference.h"
#include "Tools/CommonTools/Debugger/PeerglassTarget.h"

namespace {

constexpr PeerglassUint32 kStrongReferences = 13;
constexpr PeerglassUint32 kWeakReferences = 14;
// The names compared with the one asked.
constexpr std::size_t kPackageNameLength = 70;

// The references of the package list, bounded by the list's extra data.
int PackageList(PeerglassTarget& target, std::vector<PeerglassUint32>& entries) {
  PeerglassUint32 reference = 0;
  if (target.ReadGlobal("gAllPackagesList", 4, &reference) != 0) return -1;
  PeerglassDereference dereference(&target, reference);
  PeerglassInstance* list = dereference.Referent();
  if (!list) return -1;
  PeerglassInt32 extra = list->ExtraDataLength();
  if (extra == 0) return 0;
  PeerglassUint32 count = 0, kind = 0, size = 0;
  if (extra < 4 || list->ExtraListDetails(&count, &kind, &size, nullptr) != 0 ||
      (kind != kStrongReferences && kind != kWeakReferences))
    return -1;
  // The first word of the extra data is not an entry, so 20 bytes leave room for (20 - 4) / 4 = 4
  // references; a larger count is refused before anything is read by it.
  PeerglassUint32 room = (static_cast<PeerglassUint32>(extra) - 4) / 4;
  if (count > room) return -1;
  for (PeerglassUint32 i = 0; i < count; ++i) {
    PeerglassUint32 entry = 0;
    if (target.ReadUnsigned(list->ExtraDataAddress() + 4 + 4 * i, 4, &entry) != 0) return -1;
    entries.push_back(entry);
  }
  return 0;
}

// Null when the reference leads nowhere or to something other than a cluster. The result is a
// clone because the dereference it comes from ends with this function.
std::unique_ptr<PeerglassInstance> ClusterOf(PeerglassTarget& target, PeerglassUint32 reference) {
  PeerglassDereference dereference(&target, reference);
  PeerglassInstance* referent = dereference.Referent();
  if (!referent || !referent->AsCluster()) return nullptr;
  return std::unique_ptr<PeerglassInstance>(referent->Clone());
}

}  // namespace

int EachCluster(PeerglassTarget& target, PeerglassEachClusterMethod callback, void* userData) {
  // The two fixed clusters take the first two slots and PackageList appends behind them, which
  // gives the order of the walk.
  std::vector<PeerglassUint32> clusters(2);
  if (target.ReadGlobal("systemCluster", 4, &clusters[0]) != 0 ||
      target.ReadGlobal("transientCluster", 4, &clusters[1]) != 0)
    return -1;
  // A failed list does not end the walk: the system's and the transient cluster, and any entries
  // gathered before the failure, are still visited, and -1 is returned at the end.
  int result = PackageList(target, clusters);
  for (PeerglassUint32 reference : clusters) {
    // The stop poll is asked only when printing; a callback ends the walk by its own answer.
    if (!callback && target.UserWantsStop()) break;
    std::unique_ptr<PeerglassInstance> cluster = ClusterOf(target, reference);
    if (!cluster) {
      result = -1;
      continue;
    }
    if (callback) {
      if (callback(cluster->AsCluster(), userData) == 0) break;
      continue;
    }
    char name[256];
    if (cluster->Name(name, sizeof name) > 0)
      target.PrintMethod()("0x%08lx    %s\n", static_cast<unsigned long>(reference), name);
  }
  return result;
}

int GetPackageReferences(PeerglassTarget& target, const char* name, PeerglassUint32* reference,
                         PeerglassUint32* codeBase) {
  if (!name || !reference || !codeBase) return -1;
  *reference = *codeBase = 0;
  std::vector<PeerglassUint32> entries;
  if (PackageList(target, entries) != 0) return -1;
  for (PeerglassUint32 entry : entries) {
    std::unique_ptr<PeerglassInstance> cluster = ClusterOf(target, entry);
    PeerglassUint32 handler = 0;
    // A cluster without a code handler is passed over even if its name would match.
    if (!cluster || cluster->ReadFieldUnsigned("codeHandler", &handler) != 0 || handler == 0) continue;
    char clusterName[kPackageNameLength];
    cluster->Name(clusterName, sizeof clusterName);
    if (std::strcmp(clusterName, name) != 0) continue;
    *reference = entry;
    // The first match decides: if its code base cannot be read the answer is -1, and no later
    // cluster of the same name is tried.
    return cluster->ReadFieldUnsigned("codeBaseAddress1", codeBase) == 0 ? 0 : -1;
  }
  return -1;
}

PeerglassAddress PackageGlobalStart(PeerglassTarget& target, PeerglassUint32 packageReference) {
  PeerglassDereference package(&target, packageReference);
  PeerglassUint32 handler = 0, globals = 0;
  if (!package.Referent() || package.Referent()->ReadFieldUnsigned("codeHandler", &handler) != 0 || handler == 0)
    return 0;
  PeerglassDereference code(&target, handler);
  if (!code.Referent() || code.Referent()->ReadFieldUnsigned("globals", &globals) != 0) return 0;
  return globals;
}
