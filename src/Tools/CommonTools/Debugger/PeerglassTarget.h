// A debugger host's target as the library sees it: the host's callbacks,
// the byte order of the target's memory, and the typed reads, layout
// lookups and output channels built on the callbacks. Target memory is only
// ever reached through the read and write callbacks, as bytes converted
// with the target's order; no host record is laid over target bytes.
//
// Three kinds: 0 a device (big-endian), 1 another big-endian build (the
// project's simulator and images saved from it, whose memory is big-endian
// in every build), 2 a little-endian simulator build.
#pragma once

#include <deque>
#include <string>

#include "Tools/CommonTools/Debugger/Peerglass.h"
#include "Tools/CommonTools/Debugger/PeerglassCallbacks.h"
#include "Tools/CommonTools/Debugger/PeerglassLabelCache.h"
#include "Tools/CommonTools/Debugger/PeerglassObjectNames.h"
#include "Tools/CommonTools/Debugger/PeerglassSymbolFiles.h"
#include "Tools/CommonTools/Shared/NameDictionary.h"

class PeerglassTarget {
 public:
  // Null for a kind other than 0, 1 and 2, or when memory is exhausted.
  static PeerglassTarget* construct(int kind, const PeerglassCallbacks& callbacks);

  virtual ~PeerglassTarget();
  PeerglassTarget(const PeerglassTarget&) = delete;
  PeerglassTarget& operator=(const PeerglassTarget&) = delete;

  // Where the host should run to after stepping into a call at the address.
  // 0 outside the dispatcher; at a dispatcher entry the address of the
  // dispatch site it will reach; at a site the method the dispatcher found.
  // Elsewhere, while an entry is pending, the pending site's index (7, 8 or
  // 9) rather than an address: hosts tell it apart by its size.
  virtual PeerglassAddress SkipDispatcher(PeerglassAddress address);
  // The method a dispatcher at its site is about to jump to; CPU-specific.
  virtual PeerglassAddress DispatchedMethodAddress(PeerglassAddress address);
  // Asks the host for the kind's ten label addresses, stores them in the
  // current cache and answers entry index; CPU-specific.
  virtual PeerglassAddress FillDispatcherLabelCache(int index);

  bool littleEndian() const { return isLittleEndian; }

  int ReadMemory(PeerglassAddress address, void* buffer, PeerglassUint32 length) const;
  int WriteMemory(PeerglassAddress address, const void* buffer, PeerglassUint32 length) const;
  // Reads length bytes (at most 4) in target order, sign- or zero-extended.
  int ReadSigned(PeerglassAddress address, PeerglassUint32 length, PeerglassInt32* out) const;
  int ReadUnsigned(PeerglassAddress address, PeerglassUint32 length, PeerglassUint32* out) const;
  // Big-endian whatever the target's order.
  int ReadUnsignedBigEndian(PeerglassAddress address, PeerglassUint32 length, PeerglassUint32* out) const;
  PeerglassInt32 ConvertSigned(const unsigned char* bytes, PeerglassUint32 length) const;
  // Inline: a page walk converts two words for every locator.
  PeerglassUint32 ConvertUnsigned(const unsigned char* bytes, PeerglassUint32 length) const {
    if (length == 4)
      return isLittleEndian ? PeerglassUint32(bytes[3]) << 24 | PeerglassUint32(bytes[2]) << 16 |
                                  PeerglassUint32(bytes[1]) << 8 | bytes[0]
                            : PeerglassUint32(bytes[0]) << 24 | PeerglassUint32(bytes[1]) << 16 |
                                  PeerglassUint32(bytes[2]) << 8 | bytes[3];
    PeerglassUint32 value = 0;
    for (PeerglassUint32 i = 0; i < length; ++i) value = (value << 8) | (isLittleEndian ? bytes[length - 1 - i] : bytes[i]);
    return value;
  }
  double ConvertDouble(const unsigned char* bytes) const;

  int Evaluate(const char* expression, PeerglassUint32* out) const;
  // The size of a type, asked of the host on every call ("sizeof(Locator)").
  int TypeSize(const char* typeName, PeerglassUint32* out) const;
  PeerglassAddress GlobalAddress(const char* name) const;
  int ReadGlobal(const char* name, PeerglassUint32 length, PeerglassUint32* out) const;
  // The byte offset of a layout name ("RAMHeap::firstBlock"), asked of the
  // host once as "&RAMHeap::firstBlock" and kept; negative on failure, and
  // a failure is asked again at the next use.
  PeerglassInt32 FieldOffset(const char* layoutName);
  int ReadLayoutField(PeerglassAddress base, const char* layoutName, PeerglassUint32 length, PeerglassUint32* out);
  int ReadSignedLayoutField(PeerglassAddress base, const char* layoutName, PeerglassUint32 length,
                            PeerglassInt32* out);

  // The main ROM roster's page indirection table, through which domestic
  // references find their locators: read once and kept until a new
  // system symbol file; a failed read is tried again at the next use.
  int PageIndirectionTable(PeerglassAddress* out);
  // The volume base of the first ROM roster whose heap holds the address,
  // 0 when none does.
  PeerglassAddress ROMVolumeBaseOf(PeerglassAddress address);
  // The heap bounds of the first ROM roster whose heap holds the address;
  // both 0 when none does.
  void ROMHeapBoundsOf(PeerglassAddress address, PeerglassAddress* begin, PeerglassAddress* end);
  // The RAM heap of the first RAM roster whose heap range holds the
  // address (the main one's for address 0), 0 when none does; the roster
  // itself goes to roster when asked.
  PeerglassAddress RAMHeapOf(PeerglassAddress address, PeerglassAddress* roster = nullptr);

  // The reference of the cluster that owns the locator page holding the
  // reference's locator (the first word of the page's directory entry in
  // the RAM heap that holds it); 0 when it cannot be read.
  PeerglassUint32 ClusterOfLocatorPage(PeerglassUint32 reference);

  // The current print and error callbacks, or a no-op answering 0.
  PeerglassPrintMethod PrintMethod() const;
  PeerglassPrintMethod ErrorMethod() const;
  PeerglassPrintMethod SetPrintMethod(PeerglassPrintMethod method);
  PeerglassPrintMethod SetErrorMethod(PeerglassPrintMethod method);
  bool UserWantsStop() const;

  // Entry index of the current label cache, filled from the host when 0.
  PeerglassAddress LabelAddress(int index);
  // The system symbol file's label cache.
  PeerglassLabelCache& systemLabels() { return symbols.system().labels; }

  // The symbol files and the name queries over them.
  PeerglassSymbolFiles& symbolFiles() { return symbols; }
  // The indexicals' and named objects' names and references.
  PeerglassObjectNames& objectNames() { return names; }
  // Loads the system symbol file and makes its labels current.
  int LoadSystemXFile(const char* path);
  // Drops the package files, empties the system entry and forgets what
  // was read of the target's roots.
  void NewSystemSymbolFile();
  int LoadPackageXFile(const char* path, PeerglassUint32 packageReference);
  void RemovePackageXFile(PeerglassUint32 packageReference);

 protected:
  PeerglassTarget(bool littleEndian, const PeerglassCallbacks& callbacks);
  // Fills the current cache from the kind's ten names and answers entry index.
  PeerglassAddress FillLabels(const char* const names[PeerglassLabelCache::labelCount], int index);
  // Register number's value, 0 when the host cannot give it.
  PeerglassAddress RegisterValue(int number) const;

 private:
  // Reads at most four bytes; a longer read is a programming error.
  int ReadWordBytes(PeerglassAddress address, PeerglassUint32 length, unsigned char* bytes,
                    const char* lengthCheck) const;
  void SelectLabelCache(PeerglassAddress address);
  PeerglassAddress EnterDispatcher(PeerglassUint32 site);
  PeerglassAddress LeaveDispatcher(PeerglassAddress address);
  bool IsLabel(PeerglassAddress address, int first, int last);

  bool isLittleEndian;
  PeerglassCallbacks host;
  PeerglassSymbolFiles symbols;
  PeerglassObjectNames names{*this};
  PeerglassLabelCache* currentLabels = nullptr;
  PeerglassAddress currentCodeLow = 0;
  PeerglassAddress currentCodeHigh = 0;
  PeerglassAddress pageIndirectionTable = 0;
  // The offset cache's names: the dictionary points at them.
  std::deque<std::string> offsetNames;
  NameDictionary<PeerglassInt32>* offsetCache = nullptr;  // made on first use
};
