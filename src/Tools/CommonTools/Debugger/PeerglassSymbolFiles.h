// The symbol files of one target: the system's entry, which always exists
// (empty until a system file is loaded), and the packages' entries in load
// order; and the name queries over them. A class, operation or other
// number belongs to the first entry whose range holds it, the system first.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Tools/CommonTools/Debugger/Peerglass.h"
#include "Tools/CommonTools/Debugger/PeerglassSymbolFile.h"

class DefinedClassDescriptor;

// What a class record works out from the files for a class number; working
// it out walks the class's ancestry, so a listing of a thousand objects of a
// few dozen classes does it once a class.
struct PeerglassClassFacts {
  // The number's own descriptor and its flags when the facts were worked
  // out (a linker-made class is described by the class it inherits).
  DefinedClassDescriptor* source = nullptr;
  uint8_t sourceFlags = 0;
  DefinedClassDescriptor* descriptor = nullptr;
  DefinedClassDescriptor* scriptedDescriptor = nullptr;
  const char* scriptedName = nullptr;
  PeerglassInt32 fixedLength = -1;
  std::map<std::string, bool, std::less<>> implements;  // answers given, by class name
};

class PeerglassSymbolFiles {
 public:
  PeerglassSymbolFiles();

  // Drops every package entry and empties the system entry.
  void NewSystemSymbolFile();
  // Loads the system file and numbers its classes from 1 and its
  // operations of each kind from 0 to its counts.
  int LoadSystemFile(const char* path);
  // Loads (or reloads, for a path loaded before) a package's file with the
  // class range the package's cluster gives; first 0 leaves it unusable.
  PeerglassSymbolFile* LoadPackageFile(const char* path, PeerglassNumberRange classRange,
                                       PeerglassUint32 packageReference);
  void RemovePackageFile(PeerglassUint32 packageReference);

  PeerglassSymbolFile& system() { return systemFile; }
  const std::vector<std::unique_ptr<PeerglassSymbolFile>>& packages() const { return packageFiles; }
  // The first package entry whose code range holds the address, else null.
  PeerglassSymbolFile* PackageOfCode(PeerglassAddress address) const;
  PeerglassSymbolFile* PackageOfReference(PeerglassUint32 packageReference) const;

  // The facts kept for a class number (null when none are kept yet), and a
  // place to keep them; every load or removal of a file forgets them all.
  PeerglassClassFacts* KnownFacts(PeerglassUint32 number);
  PeerglassClassFacts& KeepFacts(PeerglassUint32 number, PeerglassClassFacts facts);
  // Counts the times the kept facts were forgotten: a record holding facts
  // of an earlier count no longer uses them.
  uint32_t FactsGeneration() const { return factsGeneration; }

  // The class of a number, null for 0 and for numbers no entry covers.
  DefinedClassDescriptor* ClassOfNumber(PeerglassUint32 number) const;
  // Queries of the Target family; names go to bounded buffers (either may
  // be null).
  int ClassNameFromNumber(PeerglassUint32 number, char* name, char* package) const;
  PeerglassUint32 ClassNumberFromName(const char* name, char* package) const;
  int OperationFromNumber(PeerglassUint32 number, int kind, char* name, char* kindText, char* package) const;
  PeerglassUint32 NumberFromOperation(const char* name, char* kindText, char* package) const;
  int EachClassInPackage(PeerglassUint32 packageReference, PeerglassEachClassMethod callback, void* userData) const;
  int EachObjectInPackage(PeerglassUint32 packageReference, PeerglassEachObjectMethod callback,
                          void* userData) const;

 private:
  // The system entry, then each package entry, until the visit answers true.
  template <class Visit>
  bool anyEntry(Visit visit) const;

  PeerglassSymbolFile systemFile;
  std::vector<std::unique_ptr<PeerglassSymbolFile>> packageFiles;
  void ForgetFacts();
  // The facts, and where those of the lower numbers are, indexed by number
  // (a listing asks for them once a row). The map keeps its elements in
  // place as it grows.
  static constexpr PeerglassUint32 kIndexedClassNumbers = 1u << 16;
  std::unordered_map<PeerglassUint32, PeerglassClassFacts> facts;
  std::vector<PeerglassClassFacts*> factsByNumber;
  uint32_t factsGeneration = 0;
};
