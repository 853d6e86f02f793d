/*
 * Resolves names for a compilation across what it defines, what it has read and what it merely
 * refers to, and loads compiled files into the read segment. The find functions share two searches
 * that walk the packages in a fixed order, so an own item hides a read one of the same name.
 * Reading a file extends the read segment and may replace readPackage, which changes what later
 * lookups see. After the named file, further files are loaded for the classes it depends on until
 * a pass finds nothing more to load. Paths that were tried are remembered for the life of the
 * context.
 */
#include "Tools/CommonTools/ClassCompiler/CompilerContext.h"

#include <cstring>

#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/Segment.h"
#include "Tools/CommonTools/Shared/SourceFileItem.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Underpinnings/DataStructures/StringUtilities.h"

uint32_t operationLookupKind(uint32_t operationKind) {
  // The number space is tested first, so an intrinsic is classed as such whatever its exact kind.
  if (numberSpaceOf(operationKind) == OperationNumberSpace::intrinsic) return kLookupIntrinsic;
  if (operationKind == kClassOperation) return kLookupClassOperation;
  return kLookupOperation;
}

const char* operationLookupKindName(uint32_t code) {
  if (code == kLookupIntrinsic) return "intrinsic";
  if (code == kLookupClassOperation) return "class operation";
  return "operation";
}

namespace {

PackageDescriptor* newPackageIn(Segment* segment, const char* name) {
  auto* package = new PackageDescriptor(name);
  segment->appendPackage(package);  // the segment's list owns it
  return package;
}

std::unique_ptr<Segment> orNew(std::unique_ptr<Segment> segment) {
  return segment ? std::move(segment) : std::make_unique<Segment>();
}

// The name with the extension of its last path element replaced; a name
// whose file part has no "." gets the extension appended.
char* withCompiledExtension(const char* name) {
  // The search for the dot starts after the last slash, so a dot in a folder name is not taken for
  // an extension: "a.b/c" becomes "a.b/c.cx" and "src/Foo.x" becomes "src/Foo.cx".
  const char* slash = std::strrchr(name, '/');
  const char* fileName = slash ? slash + 1 : name;
  const char* dot = std::strrchr(fileName, '.');
  size_t stem = dot ? static_cast<size_t>(dot - name) : std::strlen(name);
  // Four more bytes hold the three characters of ".cx" and the terminating zero, which the second
  // memcpy brings along.
  char* result = new char[stem + 4];
  std::memcpy(result, name, stem);
  std::memcpy(result + stem, ".cx", 4);
  return result;
}

}  // namespace

// The owning pointers are declared before the plain ones in the class, so they are initialised
// first and get() already yields the final segment. A null package name becomes the empty name,
// which fallbackPackage takes as no package.
CompilerContext::CompilerContext(const char* packageName, bool builtin, std::unique_ptr<Segment> read,
                                 std::unique_ptr<Segment> own, std::unique_ptr<Segment> reference)
    : builtin(builtin),
      readSegmentOwned(orNew(std::move(read))),
      ownSegmentOwned(orNew(std::move(own))),
      referenceSegmentOwned(orNew(std::move(reference))),
      readSegment(readSegmentOwned.get()),
      ownSegment(ownSegmentOwned.get()),
      referenceSegment(referenceSegmentOwned.get()) {
  const char* name = packageName ? packageName : "";
  readPackage = newPackageIn(readSegment, name);
  ownPackage = newPackageIn(ownSegment, name);
  referencePackage = newPackageIn(referenceSegment, name);
}

CompilerContext::~CompilerContext() {
  // Each text serves as both key and value in attemptedPaths, so it is freed once, through the
  // list.
  ListIterator<char*> each(attemptedPathTexts);
  while (char* text = each.next()) delete[] text;
}

// A separate package sees the system through "Wildcard"; the system's own
// definitions, as the build installs them, are the package "System", which
// stands in for it when no "Wildcard" was read. A compilation for no
// package at all sees neither.
PackageDescriptor* CompilerContext::fallbackPackage(Segment* segment) const {
  if (builtin) return segment->packageNamed("System");
  if (PackageDescriptor* wildcard = segment->packageNamed("Wildcard")) return wildcard;
  const char* name = ownPackage ? ownPackage->getName() : "";
  return name && *name ? segment->packageNamed("System") : nullptr;
}

template <class Accept>
ClassDescriptor* CompilerContext::searchClasses(const char* name, Accept accept) {
  // Only the read segment's fallback package is searched for classes, whereas lookupEverywhere
  // tries the fallback of all three segments.
  PackageDescriptor* places[] = {ownPackage, readPackage, referencePackage, fallbackPackage(readSegment)};
  HashedName key(name);
  for (PackageDescriptor* package : places) {
    if (!package) continue;
    ClassDescriptor* found = package->classDictionary.lookup(key);
    // A rejected item does not end the search, so a later package can still supply one that is
    // accepted.
    if (found && accept(found)) return found;
  }
  return nullptr;
}

ClassDescriptor* CompilerContext::findClass(const char* name, bool report) {
  // The first item wins even if it is only a reference. With Foo merely named in ownPackage and
  // defined in readPackage, this returns the reference, while findDefinedClass goes on to the
  // definition.
  ClassDescriptor* found = searchClasses(name, [](ClassDescriptor*) { return true; });
  if (!found && report) reportError("could not find class %s", name);
  return found;
}

DefinedClassDescriptor* CompilerContext::findDefinedClass(const char* name, bool report) {
  ClassDescriptor* found =
      searchClasses(name, [](ClassDescriptor* item) { return item->asDefinedClassDescriptor() != nullptr; });
  if (!found && report) reportError("could not find class %s", name);
  return found ? found->asDefinedClassDescriptor() : nullptr;
}

template <class T, class Dictionary>
T CompilerContext::lookupEverywhere(const char* name, Dictionary dictionary, Segment** foundSegment,
                                    PackageDescriptor** foundPackage) {
  // The package of each place in turn, the fallback packages looked for
  // only when the search gets to them.
  HashedName key(name);
  // The dictionary argument must return a reference, as the callers' "auto&" does, so that the
  // lookup runs on the package's own dictionary and not on a copy. The two output pointers are
  // written only on a hit, so a caller that reads them after a miss must have set them beforehand.
  auto search = [&](PackageDescriptor* package, Segment* segment) -> T {
    if (!package) return nullptr;
    T found = dictionary(package).lookup(key);
    if (found) {
      if (foundSegment) *foundSegment = segment;
      if (foundPackage) *foundPackage = package;
    }
    return found;
  };
  if (T found = search(ownPackage, ownSegment)) return found;
  if (T found = search(readPackage, readSegment)) return found;
  if (T found = search(referencePackage, referenceSegment)) return found;
  // Fallbacks come after all three main packages, so an item in referencePackage is preferred to a
  // fallback item, even one in ownSegment.
  for (Segment* segment : {ownSegment, readSegment, referenceSegment})
    if (T found = search(fallbackPackage(segment), segment)) return found;
  return nullptr;
}

IndexicalDescriptor* CompilerContext::findIndexical(const char* name, bool report) {
  auto* found = lookupEverywhere<IndexicalDescriptor*>(
      name, [](PackageDescriptor* p) -> auto& { return p->indexicalDictionary; }, nullptr, nullptr);
  if (!found && report) reportError("could not find indexical %s", name);
  return found;
}

TypeDescriptor* CompilerContext::findType(const char* name, bool report) {
  auto* found = lookupEverywhere<TypeDescriptor*>(
      name, [](PackageDescriptor* p) -> auto& { return p->typeDictionary; }, nullptr, nullptr);
  if (!found && report) reportError("could not find type %s", name);
  return found;
}

PatchDescriptor* CompilerContext::findPatch(const char* name, bool report) {
  auto* found = lookupEverywhere<PatchDescriptor*>(
      name, [](PackageDescriptor* p) -> auto& { return p->patchDictionary; }, nullptr, nullptr);
  if (!found && report) reportError("could not find patch %s", name);
  return found;
}

OperationDescriptor* CompilerContext::findOperation(const char* name, bool report, bool checkKind, uint32_t kind,
                                                    Segment** foundSegment, PackageDescriptor** foundPackage) {
  auto* found = lookupEverywhere<OperationDescriptor*>(
      name, [](PackageDescriptor* p) -> auto& { return p->operationDictionary; }, foundSegment, foundPackage);
  if (found && checkKind) {
    // Only the first operation found under the name is judged; one of the right kind in a later
    // package is not looked for. A mismatch is reported even when report is false, and the result
    // is null although foundSegment and foundPackage may already be filled. Asking for code 3 and
    // finding an intrinsic gives "could not find operation N, found intrinsic instead".
    uint32_t foundKind = operationLookupKind(found->operationKind);
    if (foundKind != kind) {
      reportError("could not find %s %s, found %s instead", operationLookupKindName(kind), name,
                  operationLookupKindName(foundKind));
      return nullptr;
    }
  }
  if (!found && report) {
    if (checkKind)
      reportError("could not find operation %s", name);
    else
      reportError("could not find %s %s", operationLookupKindName(kind), name);
  }
  return found;
}

// Read

bool CompilerContext::attempted(const char* path) {
  // Tests and records in one step: the first call for a path answers false, later calls answer
  // true. The path is copied because the dictionary keeps the key beyond the caller's string.
  if (attemptedPaths.lookup(path)) return true;
  char* text = copyString(path);
  attemptedPathTexts.append(text);
  attemptedPaths.add(text, text);
  return false;
}

void CompilerContext::loadFile(const char* name, bool tryBesideAndIncludes, bool quiet, bool* opened) {
  // Remembered so that the close further down can never remove the input that was current before
  // this call.
  InputFileEntry* outer = currentInputFile();
  *opened = openInputFile(name, !tryBesideAndIncludes, tryBesideAndIncludes, tryBesideAndIncludes, true, quiet);
  if (!*opened) return;
  InputFileEntry* file = currentInputFile();
  // The path is recorded before loading, while the opened file is still the current input. The
  // answer is ignored, since the file is already open and is loaded in either case.
  if (const char* path = currentInputFileName()) attempted(path);
  readSegment->loadCompiledFile();
  // A file that could not be read stays on the input stack, where it would
  // become the scanner's input and the place of every later message.
  if (currentInputFile() == file && file != outer) closeInputFile();
  // Lookups must see the package that loading filled, so readPackage moves to the one the segment
  // now gives for the own name, and stays as it was if there is none.
  if (PackageDescriptor* package = readSegment->packageNamed(ownPackage->getName())) readPackage = package;
}

void CompilerContext::readCompiledFile(const char* name) {
  char* compiledName = withCompiledExtension(name);
  bool opened = false;
  // For "Foo" this tries "Foo.cx" quietly and then "Foo.x" with messages, so a missing first
  // choice is not reported. The second name is appended to the full original name, so "Foo.x"
  // leads to "Foo.cx" and then "Foo.x.x".
  loadFile(compiledName, true, true, &opened);
  delete[] compiledName;
  if (!opened) {
    char* appended = concatenateStrings(name, ".x");
    loadFile(appended, true, false, &opened);
    delete[] appended;
  }
  if (!opened) return;
  // A loaded file can name classes from yet other files, hence the repetition. It ends because
  // each pass that returns true has used up a path not tried before.
  while (loadDependentFiles()) {
  }
}

// One pass over the classes read so far; true when it loaded a file. A
// file is tried once: one that is missing or fails to load never counts as
// loaded, and trying it again would never end.
bool CompilerContext::loadDependentFiles() {
  ListIterator<ClassDescriptor*> classes(readSegment->classes);
  while (ClassDescriptor* item = classes.next()) {
    DefinedClassDescriptor* definition = item->asDefinedClassDescriptor();
    if (!definition) continue;
    List<ClassDescriptor*>* lists[] = {&definition->mixesInWith, &definition->inheritsFromList,
                                       &definition->inheritsInterfaceFrom};
    // Loading absorbs the file into the lists being walked: the pass
    // starts again after each file.
    for (List<ClassDescriptor*>* list : lists) {
      ListIterator<ClassDescriptor*> each(*list);
      while (ClassDescriptor* other = each.next()) {
        SourceFileItem* source = other->sourceFile;
        // Only a class known by reference, with a source file not yet loaded, gives a reason to
        // load.
        if (other->asDefinedClassDescriptor() || !source || source->loaded) continue;
        // This also marks the path before the load, so a file that fails is passed over from then
        // on.
        if (attempted(source->path.getName())) continue;
        bool opened = false;
        // The string made by displayPath lives until the end of this statement, long enough for
        // the call but not for keeping the pointer.
        loadFile(displayPath(source->path.getName()).c_str(), false, false, &opened);
        if (opened) return true;
      }
    }
  }
  return false;
}
