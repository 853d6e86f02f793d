/*
 * Answers number and name queries by walking the system entry and then the package entries, and
 * caches what class records worked out per class number. Loads set the number ranges after the
 * file is read, and the queries trust those ranges to choose an entry before they ask its segment.
 * Every path that loads, replaces or removes a file first goes through ForgetFacts, because the
 * cached facts hold descriptor pointers taken from the files. Lookups in an entry's descriptors by
 * number or name run inside a PeerglassToolScope.
 */
#include "Tools/CommonTools/Debugger/PeerglassSymbolFiles.h"

#include <cstring>

#include "Tools/CommonTools/Debugger/PeerglassText.h"
#include "Tools/CommonTools/Debugger/PeerglassToolScope.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/Segment.h"

namespace {

const char* KindText(OperationNumberSpace space) {
  switch (space) {
    case OperationNumberSpace::classOperation: return "class operation";
    case OperationNumberSpace::intrinsic: return "intrinsic";
    default: return "operation";
  }
}

bool IsEmpty(const char* name) { return !name || !*name; }

}  // namespace

// The flag decides later how ClassNumberFromName converts a file's own numbering into the
// target's.
PeerglassSymbolFiles::PeerglassSymbolFiles() { systemFile.isSystem = true; }

// The visit's answer only ends the walk; results leave through variables the lambda captures. An
// entry that returns true without a result therefore still hides the entries after it.
template <class Visit>
bool PeerglassSymbolFiles::anyEntry(Visit visit) const {
  if (visit(systemFile)) return true;
  for (const auto& entry : packageFiles)
    if (visit(*entry)) return true;
  return false;
}

// Below the index's size the index alone decides: a null there means nothing is kept, since
// KeepFacts writes map and index together. Larger numbers, including those never indexed, fall
// through to the map.
PeerglassClassFacts* PeerglassSymbolFiles::KnownFacts(PeerglassUint32 number) {
  if (number < factsByNumber.size()) return factsByNumber[number];
  auto found = facts.find(number);
  return found == facts.end() ? nullptr : &found->second;
}

PeerglassClassFacts& PeerglassSymbolFiles::KeepFacts(PeerglassUint32 number, PeerglassClassFacts kept) {
  // Keeping facts twice for a number overwrites the element in place, so a pointer handed out
  // earlier sees the new facts.
  PeerglassClassFacts& place = facts[number] = std::move(kept);
  if (number < kIndexedClassNumbers) {
    // Grows only as far as the number needs: keeping 300 in an empty index makes 301 places, with
    // 0 to 299 null.
    if (number >= factsByNumber.size()) factsByNumber.resize(number + 1);
    factsByNumber[number] = &place;
  }
  return place;
}

void PeerglassSymbolFiles::ForgetFacts() {
  facts.clear();
  // The index points into the map's elements, so it has to be emptied along with the map.
  factsByNumber.clear();
  ++factsGeneration;
}

void PeerglassSymbolFiles::NewSystemSymbolFile() {
  ForgetFacts();
  packageFiles.clear();
  systemFile.Clear();
}

int PeerglassSymbolFiles::LoadSystemFile(const char* path) {
  ForgetFacts();
  // A system class range starting at 0 means no numbered system file is in place; packages loaded
  // in that state are dropped before the new system file comes in.
  if (systemFile.classes.first == 0 && !packageFiles.empty()) NewSystemSymbolFile();
  if (systemFile.Load(path) != 0) return -1;
  PeerglassUint32 count = systemFile.classCount();
  // A file of 120 classes gets 1 to 120. With no classes the range stays at first 0, which the
  // class queries treat as unusable.
  systemFile.classes = count ? PeerglassNumberRange{1, count} : PeerglassNumberRange{};
  // Ranges include both ends, so a count of 40 gives 0 to 40 and number 40 still belongs to the
  // system file.
  for (auto kind : {PeerglassSymbolFile::kOperation, PeerglassSymbolFile::kClassOperation,
                    PeerglassSymbolFile::kIntrinsic})
    systemFile.range(kind) = PeerglassNumberRange{0, systemFile.operationCount(kind)};
  systemFile.packageReference = 0xFFFFFFFF;
  return 0;
}

PeerglassSymbolFile* PeerglassSymbolFiles::LoadPackageFile(const char* path, PeerglassNumberRange classRange,
                                                           PeerglassUint32 packageReference) {
  if (!path) return nullptr;
  ForgetFacts();
  PeerglassSymbolFile* entry = nullptr;
  // Paths are compared as text, so the same file under another spelling becomes a second entry.
  for (const auto& each : packageFiles)
    if (each->getPath() == path) entry = each.get();
  if (entry) {
    // A failed reload answers null but leaves the entry in the list without a segment.
    if (entry->Load(path) != 0) return nullptr;
  } else {
    auto made = std::make_unique<PeerglassSymbolFile>();
    // A new entry joins the list only after its file was read, so a failed first load leaves the
    // list as it was.
    if (made->Load(path) != 0) return nullptr;
    // The pointer stays good as the vector grows, because the vector owns entries through
    // unique_ptr and moves only those.
    entry = made.get();
    packageFiles.push_back(std::move(made));
  }
  // Only classes and reference are set here; the operation ranges and the labels are left to the
  // caller.
  entry->classes = classRange;
  entry->packageReference = packageReference;
  return entry;
}

void PeerglassSymbolFiles::RemovePackageFile(PeerglassUint32 packageReference) {
  ForgetFacts();
  for (auto each = packageFiles.begin(); each != packageFiles.end(); ++each)
    if ((*each)->packageReference == packageReference) {
      // Erasing invalidates the iterator, so the walk ends here and only the first entry with the
      // reference goes.
      packageFiles.erase(each);
      return;
    }
}

PeerglassSymbolFile* PeerglassSymbolFiles::PackageOfCode(PeerglassAddress address) const {
  for (const auto& each : packageFiles)
    if (each->labels.covers(address)) return each.get();
  return nullptr;
}

PeerglassSymbolFile* PeerglassSymbolFiles::PackageOfReference(PeerglassUint32 packageReference) const {
  for (const auto& each : packageFiles)
    if (each->packageReference == packageReference) return each.get();
  return nullptr;
}

DefinedClassDescriptor* PeerglassSymbolFiles::ClassOfNumber(PeerglassUint32 number) const {
  if (number == 0) return nullptr;
  DefinedClassDescriptor* found = nullptr;
  anyEntry([&](const PeerglassSymbolFile& entry) {
    // The first entry whose range holds the number settles the answer, even when its own lookup
    // gives null.
    if (entry.classes.first == 0 || !entry.classes.holds(number)) return false;
    PeerglassToolScope scope;
    scope.run([&] { found = entry.ClassOfNumber(number); });
    return true;
  });
  return found;
}

int PeerglassSymbolFiles::ClassNameFromNumber(PeerglassUint32 number, char* name, char* package) const {
  DefinedClassDescriptor* item = ClassOfNumber(number);
  if (!item) return -1;
  PeerglassCopyText(name, item->getName());
  // A class without a package gives an empty package name, not a failure. When no class is found,
  // neither buffer is written.
  PeerglassCopyText(package, item->package ? item->package->getName() : "");
  return 0;
}

PeerglassUint32 PeerglassSymbolFiles::ClassNumberFromName(const char* name, char* package) const {
  if (IsEmpty(name)) return 0;
  PeerglassUint32 number = 0;
  const char* packageName = nullptr;
  anyEntry([&](const PeerglassSymbolFile& entry) {
    if (!entry.hasSegment() || entry.classes.first == 0) return false;
    PeerglassToolScope scope;
    PeerglassUint32 found = 0;
    scope.run([&] { found = entry.ClassNumberOfName(name, &packageName); });
    // Zero means the name is unknown here, and the next entry is asked. Otherwise the file's
    // number is shifted into the target's range: with a package range starting at 300, file number
    // 2 becomes 300 and 5 becomes 303.
    if (found == 0) return false;
    // The system file numbers from 1; a package file's numbering puts its
    // first own class at 2.
    number = entry.isSystem ? found + entry.classes.first - 1 : found + entry.classes.first - 2;
    return true;
  });
  if (number) PeerglassCopyText(package, packageName);
  return number;
}

int PeerglassSymbolFiles::OperationFromNumber(PeerglassUint32 number, int kind, char* name, char* kindText,
                                              char* package) const {
  // Checked before the cast, so range() is only asked for one of its three kinds.
  if (kind < PeerglassSymbolFile::kOperation || kind > PeerglassSymbolFile::kIntrinsic) return -1;
  auto asked = static_cast<PeerglassSymbolFile::OperationKind>(kind);
  OperationDescriptor* item = nullptr;
  anyEntry([&](const PeerglassSymbolFile& entry) {
    if (!entry.hasSegment() || !entry.range(asked).holds(number)) return false;
    PeerglassToolScope scope;
    scope.run([&] { item = entry.OperationOfNumber(number, asked); });
    return true;
  });
  if (!item) return -1;
  PeerglassCopyText(name, item->getName());
  // The text comes from the descriptor's own kind, not from the kind asked for.
  PeerglassCopyText(kindText, KindText(numberSpaceOf(item->operationKind)));
  PeerglassCopyText(package, item->package ? item->package->getName() : "");
  return 0;
}

PeerglassUint32 PeerglassSymbolFiles::NumberFromOperation(const char* name, char* kindText, char* package) const {
  if (IsEmpty(name)) return 0;
  PeerglassUint32 number = 0;
  anyEntry([&](const PeerglassSymbolFile& entry) {
    if (!entry.hasSegment()) return false;
    // These live only for one visit, so the names are copied out before the lambda returns.
    const char* packageName = nullptr;
    const char* kindName = nullptr;
    PeerglassUint32 found = 0;
    PeerglassToolScope scope;
    scope.run([&] { found = entry.getSegment()->operationNumberOfName(name, &packageName, &kindName); });
    if (found == 0) return false;
    number = found + entry.operations.first;
    PeerglassCopyText(kindText, kindName);
    PeerglassCopyText(package, packageName);
    return true;
  });
  return number;
}

int PeerglassSymbolFiles::EachClassInPackage(PeerglassUint32 packageReference, PeerglassEachClassMethod callback,
                                             void* userData) const {
  PeerglassSymbolFile* entry = PackageOfReference(packageReference);
  // An unknown or empty package counts as having nothing to list; a missing callback is an error
  // only once there is a package to walk.
  if (!entry || !entry->hasSegment()) return 0;
  if (!callback) return -1;
  ListIterator<ClassDescriptor*> each(entry->getSegment()->classes);
  while (!each.atEnd()) {
    ClassDescriptor* item = each.next();
    // Classes of the System package are only taken in by the package.
    const char* owner = item ? item->packageName() : nullptr;
    if (!item || !item->getName() || (owner && std::strcmp(owner, "System") == 0)) continue;
    const char* superclass = nullptr;
    // The inheritance list counts from 1. A class that is not a defined one, or inherits nothing,
    // is reported with a null superclass.
    if (DefinedClassDescriptor* defined = item->asDefinedClassDescriptor())
      if (defined->inheritsFromList.count() != 0 && defined->inheritsFromList.at(1))
        superclass = defined->inheritsFromList.at(1)->getName();
    // The record lives on the stack for one call, so a callback must copy it if it wants to keep
    // it.
    PeerglassClassRecord record{item->getName(), superclass};
    callback(userData, &record);
  }
  return 0;
}

int PeerglassSymbolFiles::EachObjectInPackage(PeerglassUint32 packageReference, PeerglassEachObjectMethod callback,
                                              void* userData) const {
  PeerglassSymbolFile* entry = PackageOfReference(packageReference);
  if (!entry || !entry->hasSegment()) return 0;
  if (!callback) return -1;
  ListIterator<ObjectDescriptor*> each(entry->getSegment()->objects);
  while (!each.atEnd()) {
    ObjectDescriptor* item = each.next();
    if (!item || !item->getName()) continue;
    // Unlike the class listing, objects of every package are reported; a missing class or package
    // is passed as null.
    PeerglassObjectRecord record{item->getName(), item->objectClass ? item->objectClass->getName() : nullptr,
                                 item->package ? item->package->getName() : nullptr};
    callback(userData, &record);
  }
  return 0;
}
