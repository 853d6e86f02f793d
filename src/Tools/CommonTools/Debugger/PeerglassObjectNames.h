// The names of indexicals and named objects of a target, from the symbol
// files, and the references of their locators: a symbol file keeps each
// indexical and named object under the number of its locator.
//
// The system's locator n is the reference S + 8 × n + 4, where S is the
// global "systemRAMLocators" moved by the distance from the system's ROM
// locators to the volume's ("&_systemROMLocators", "&_volumeROMLocators");
// the three are asked once and kept until a new system symbol file. A
// package's locator n is F + 8 × (n - 1), F its cluster's first compiled
// locator; a reference belongs to the package whose cluster owns its
// locator's page, and otherwise to the system's file. Entries are searched
// system first, then the packages in load order.
#pragma once

#include "Tools/CommonTools/Debugger/Peerglass.h"

class PeerglassSymbolFile;
class PeerglassTarget;

class PeerglassObjectNames {
 public:
  explicit PeerglassObjectNames(PeerglassTarget& target) : target(target) {}

  PeerglassUint32 ReferenceOfIndexical(const char* name, char* package);
  int IndexicalName(PeerglassUint32 reference, char* name, char* package);
  PeerglassUint32 ReferenceOfObject(const char* name, char* package);
  int ObjectName(PeerglassUint32 reference, char* name, char* className);
  // The indexical, else the named object, of that name in the package of
  // that name only (a name another file holds first does not hide it); 0
  // for none.
  PeerglassUint32 ReferenceInPackage(const char* packageName, const char* name);
  // Forgets the locator bases read so far.
  void Forget() { baseKnown = false; }

 private:
  // The reference of an entry's locator number, 0 when it cannot be told.
  PeerglassUint32 ReferenceOfLocator(const PeerglassSymbolFile& entry, PeerglassUint32 number);
  // The entry a reference belongs to and its locator number there; null
  // when the reference has no readable locator or no number in the entry.
  PeerglassSymbolFile* EntryOfReference(PeerglassUint32 reference, PeerglassUint32* number);
  bool SystemLocatorBase(PeerglassUint32* base);
  bool PackageLocatorBase(const PeerglassSymbolFile& entry, PeerglassUint32* base);
  template <class Item>
  PeerglassUint32 ReferenceOfItem(const char* name, const char* wanted, char* package, bool objects);

  PeerglassTarget& target;
  bool baseKnown = false;
  PeerglassUint32 systemBase = 0;
};
