// The compilation context of the kit's compilers: three segments with one
// package each (what the source reads in, what it defines, what it only
// refers to) and the name lookups over them, with the "read" declaration
// that loads earlier compiled definition files.
#pragma once

#include <cstdint>
#include <memory>

#include "Tools/CommonTools/Shared/List.h"
#include "Tools/CommonTools/Shared/NameDictionary.h"

class ClassDescriptor;
class DefinedClassDescriptor;
class IndexicalDescriptor;
class OperationDescriptor;
class PackageDescriptor;
class PatchDescriptor;
class Segment;
class TypeDescriptor;

// Kind codes of the operation lookup.
enum : uint32_t { kLookupOperation = 3, kLookupClassOperation = 19, kLookupIntrinsic = 20 };

// The lookup code of an operation kind, and the code's name.
uint32_t operationLookupKind(uint32_t operationKind);
const char* operationLookupKindName(uint32_t code);

class CompilerContext {
 public:
  // A null segment is made new; the context owns all three.
  CompilerContext(const char* packageName, bool builtin, std::unique_ptr<Segment> readSegment,
                  std::unique_ptr<Segment> ownSegment, std::unique_ptr<Segment> referenceSegment);
  virtual ~CompilerContext();
  CompilerContext(const CompilerContext&) = delete;
  CompilerContext& operator=(const CompilerContext&) = delete;

  ClassDescriptor* findClass(const char* name, bool report);
  // A class that is only a reference does not count.
  DefinedClassDescriptor* findDefinedClass(const char* name, bool report);
  IndexicalDescriptor* findIndexical(const char* name, bool report);
  TypeDescriptor* findType(const char* name, bool report);
  PatchDescriptor* findPatch(const char* name, bool report);
  OperationDescriptor* findOperation(const char* name, bool report, bool checkKind, uint32_t kind,
                                     Segment** foundSegment = nullptr, PackageDescriptor** foundPackage = nullptr);

  // The "read" declaration.
  void readCompiledFile(const char* name);

  // "System" for the built-in package, else "Wildcard"; null when absent.
  PackageDescriptor* fallbackPackage(Segment* segment) const;

  bool builtin;

 private:
  std::unique_ptr<Segment> readSegmentOwned;
  std::unique_ptr<Segment> ownSegmentOwned;
  std::unique_ptr<Segment> referenceSegmentOwned;

 public:
  // The three segments, for as long as the context lives.
  Segment* const readSegment;
  Segment* const ownSegment;
  Segment* const referenceSegment;
  PackageDescriptor* readPackage;
  PackageDescriptor* ownPackage;
  PackageDescriptor* referencePackage;

 private:
  template <class T, class Dictionary>
  T lookupEverywhere(const char* name, Dictionary dictionary, Segment** foundSegment,
                     PackageDescriptor** foundPackage);
  template <class Accept>
  ClassDescriptor* searchClasses(const char* name, Accept accept);
  // Opens and loads one compiled file unless its path was tried before.
  void loadFile(const char* name, bool tryBesideAndIncludes, bool quiet, bool* opened);
  bool loadDependentFiles();
  bool attempted(const char* path);

  NameDictionary<char*> attemptedPaths;  // keys owned by attemptedPathTexts
  List<char*> attemptedPathTexts;
};
