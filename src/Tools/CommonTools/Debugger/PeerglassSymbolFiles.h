// The symbol files of one target: the system's entry, which always exists
// (empty until a system file is loaded), and the packages' entries in load
// order; and the name queries over them. A class, operation or other
// number belongs to the first entry whose range holds it, the system first.
#pragma once

#include <memory>
#include <vector>

#include "Tools/CommonTools/Debugger/Peerglass.h"
#include "Tools/CommonTools/Debugger/PeerglassSymbolFile.h"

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
};
