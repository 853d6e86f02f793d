/*
 * Gives the debugger one view of a target through host callbacks: reads of memory, globals and
 * structure fields, the walks from global rosters to heaps, symbol file loading, and recognition
 * of the dispatcher's code. Field reads build on one another: the host evaluates an offset, the
 * offset is cached, then the bytes are read and put in the host's order. Failures come back as -1
 * from status methods and as 0 from methods that return an address. The current label cache may
 * point into a package's symbol file, so loading and removal clear it before it can go stale, and
 * SelectLabelCache chooses again by address.
 */
#include "Tools/CommonTools/Debugger/PeerglassTarget.h"

#include <cstring>
#include <memory>
#include <new>

#include "Tools/CommonTools/Debugger/PeerglassContext.h"
#include "Tools/CommonTools/Debugger/PeerglassDereference.h"
#include "Tools/CommonTools/Debugger/PeerglassDeviceTarget.h"
#include "Tools/CommonTools/Debugger/PeerglassPlainTarget.h"
#include "Tools/CommonTools/Debugger/PeerglassSimulatorTarget.h"
#include "Underpinnings/DataStructures/Assertion.h"

namespace {

// Stands in for a print or error callback the host did not give, so callers can call the result of
// PrintMethod or ErrorMethod without a null test.
int NoOutput(const char*, ...) { return 0; }

// Bytes of a target value, most significant first for big-endian order.
PeerglassUint32 AssembleUnsigned(const unsigned char* bytes, PeerglassUint32 length, bool littleEndian) {
  PeerglassUint32 value = 0;
  for (PeerglassUint32 i = 0; i < length; ++i) {
    // Bytes 12 34 (hex) give 0x1234 in big-endian order and 0x3412 in little-endian order. Length
    // 0 gives 0.
    PeerglassUint32 byte = littleEndian ? bytes[length - 1 - i] : bytes[i];
    value = (value << 8) | byte;
  }
  return value;
}

// Widens a value of 1 to 3 bytes: 0xFE with length 1 has sign bit 0x80 set, gets 0xFFFFFF00 added
// and becomes -2, while 0x7E stays 126. A length of 4 already fills the word, and excluding 0 and
// 4 keeps the shifts within 32 bits.
PeerglassInt32 SignExtend(PeerglassUint32 value, PeerglassUint32 length) {
  if (length == 0 || length >= 4) return static_cast<PeerglassInt32>(value);
  PeerglassUint32 signBit = 1u << (8 * length - 1);
  if (value & signBit) value |= ~((signBit << 1) - 1);
  return static_cast<PeerglassInt32>(value);
}

}  // namespace

// The caller owns the result. Null means either an unknown kind or no memory, since the allocation
// does not throw.
PeerglassTarget* PeerglassTarget::construct(int kind, const PeerglassCallbacks& callbacks) {
  switch (kind) {
    case 0: return new (std::nothrow) PeerglassDeviceTarget(callbacks);
    case 1: return new (std::nothrow) PeerglassPlainTarget(callbacks);
    case 2: return new (std::nothrow) PeerglassSimulatorTarget(callbacks);
    default: return nullptr;
  }
}

PeerglassTarget::PeerglassTarget(bool littleEndian, const PeerglassCallbacks& callbacks)
    : isLittleEndian(littleEndian), host(callbacks) {}

// The cache is made on the first FieldOffset call, so it may still be null here, which delete
// accepts.
PeerglassTarget::~PeerglassTarget() { delete offsetCache; }

// Reports through the error method and answers 0; a working answer needs the CPU-specific
// implementation, which LeaveDispatcher relies on.
PeerglassAddress PeerglassTarget::DispatchedMethodAddress(PeerglassAddress) {
  ErrorMethod()("The implementation of DispatchedMethodAddress is CPU-specific this call is invalid\n");
  return 0;
}

// LabelAddress comes here while the current cache is unfilled. This version leaves it unfilled, so
// each further request reports the error again.
PeerglassAddress PeerglassTarget::FillDispatcherLabelCache(int) {
  ErrorMethod()("The implementation of FillDispatcherLabelCache is CPU-specific this call is invalid\n");
  return 0;
}

// ---- memory and byte order

int PeerglassTarget::ReadMemory(PeerglassAddress address, void* buffer, PeerglassUint32 length) const {
  // A missing callback and any nonzero host result both become -1, so callers need to test only
  // one failure value.
  if (!host.readMemory) return -1;
  return host.readMemory(address, buffer, length) == 0 ? 0 : -1;
}

int PeerglassTarget::WriteMemory(PeerglassAddress address, const void* buffer, PeerglassUint32 length) const {
  if (!host.writeMemory) return -1;
  return host.writeMemory(address, buffer, length) == 0 ? 0 : -1;
}

int PeerglassTarget::ReadWordBytes(PeerglassAddress address, PeerglassUint32 length, unsigned char* bytes,
                                   const char* lengthCheck) const {
  // The callers' buffers hold four bytes, so the length must be checked before the host writes
  // into them. The text passed in names the caller's own condition.
  if (!DATA_STRUCTURE_CHECK(length <= 4, lengthCheck)) return -1;
  return ReadMemory(address, bytes, length);
}

int PeerglassTarget::ReadSigned(PeerglassAddress address, PeerglassUint32 length, PeerglassInt32* out) const {
  // The caller's out value is written only after the read succeeded, so it keeps its old content
  // on failure.
  unsigned char bytes[sizeof(PeerglassInt32)];
  if (ReadWordBytes(address, length, bytes, "length <= sizeof(PeerglassInt32)") != 0) return -1;
  *out = ConvertSigned(bytes, length);
  return 0;
}

int PeerglassTarget::ReadUnsigned(PeerglassAddress address, PeerglassUint32 length, PeerglassUint32* out) const {
  unsigned char bytes[sizeof(PeerglassUint32)];
  if (ReadWordBytes(address, length, bytes, "length <= sizeof(PeerglassUint32)") != 0) return -1;
  *out = ConvertUnsigned(bytes, length);
  return 0;
}

int PeerglassTarget::ReadUnsignedBigEndian(PeerglassAddress address, PeerglassUint32 length,
                                           PeerglassUint32* out) const {
  // Ignores the target's byte order, for values that are big-endian on every target.
  unsigned char bytes[sizeof(PeerglassUint32)];
  if (ReadWordBytes(address, length, bytes, "length <= sizeof(PeerglassUint32)") != 0) return -1;
  *out = AssembleUnsigned(bytes, length, false);
  return 0;
}

PeerglassInt32 PeerglassTarget::ConvertSigned(const unsigned char* bytes, PeerglassUint32 length) const {
  // Byte order is settled first and the sign after it, because the sign bit lies in the most
  // significant byte.
  return SignExtend(ConvertUnsigned(bytes, length), length);
}

double PeerglassTarget::ConvertDouble(const unsigned char* bytes) const {
  uint64_t bits = 0;
  // Collects the eight bytes with the most significant first, so the bit pattern is right whatever
  // the host's own byte order: 3F F0 and six zero bytes from a big-endian target give 1.0.
  for (int i = 0; i < 8; ++i) bits = (bits << 8) | (isLittleEndian ? bytes[7 - i] : bytes[i]);
  double value;
  // Copying the bits avoids reading an integer through a double pointer, which the language does
  // not allow.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// ---- symbols, expressions and layouts

int PeerglassTarget::Evaluate(const char* expression, PeerglassUint32* out) const {
  if (!host.evaluate) return -1;
  // The host writes into a local, so a failed evaluation cannot leave a half-made value with the
  // caller.
  PeerglassUint32 value = 0;
  if (host.evaluate(expression, &value) != 0) return -1;
  *out = value;
  return 0;
}

int PeerglassTarget::TypeSize(const char* typeName, PeerglassUint32* out) const {
  // The host's expression evaluator does the work, so the name must be a type it knows; null is
  // not accepted.
  return Evaluate(("sizeof(" + std::string(typeName) + ")").c_str(), out);
}

PeerglassAddress PeerglassTarget::GlobalAddress(const char* name) const {
  return host.symbolAddress ? host.symbolAddress(name) : 0;
}

int PeerglassTarget::ReadGlobal(const char* name, PeerglassUint32 length, PeerglassUint32* out) const {
  PeerglassAddress address = GlobalAddress(name);
  // Address 0 stands for an unknown symbol, so it is never read.
  if (address == 0) return -1;
  return ReadUnsigned(address, length, out);
}

// Returns the offset of a "Type::field" name, 0 to 32767, or -1. Only successes are cached; a
// failed name is evaluated again on the next call.
PeerglassInt32 PeerglassTarget::FieldOffset(const char* layoutName) {
  if (!offsetCache) {
    offsetCache = new (std::nothrow) NameDictionary<PeerglassInt32>;
    if (!offsetCache) return -1;
  }
  if (NameDictionaryNode* node = offsetCache->findNode(layoutName))
    return NameDictionary<PeerglassInt32>::valueOf(node);
  PeerglassUint32 value = 0;
  if (Evaluate(("&" + std::string(layoutName)).c_str(), &value) != 0) return -1;
  // An offset kept in 16 signed bits: a larger one would come back cut to
  // the wrong field, so it fails like an evaluation the host cannot make.
  if (value > 0x7FFF) return -1;
  // The dictionary is given the text of this stored copy, so its entry does not depend on how long
  // the caller's string lives.
  offsetNames.emplace_back(layoutName);
  offsetCache->add(offsetNames.back().c_str(), static_cast<PeerglassInt32>(value));
  return static_cast<PeerglassInt32>(value);
}

int PeerglassTarget::ReadLayoutField(PeerglassAddress base, const char* layoutName, PeerglassUint32 length,
                                     PeerglassUint32* out) {
  PeerglassInt32 offset = FieldOffset(layoutName);
  // Without this test the -1 would be added to the base as 0xFFFFFFFF and the read would go to the
  // byte before it.
  if (offset < 0) return -1;
  return ReadUnsigned(base + static_cast<PeerglassUint32>(offset), length, out);
}

int PeerglassTarget::ReadSignedLayoutField(PeerglassAddress base, const char* layoutName, PeerglassUint32 length,
                                           PeerglassInt32* out) {
  PeerglassInt32 offset = FieldOffset(layoutName);
  if (offset < 0) return -1;
  return ReadSigned(base + static_cast<PeerglassUint32>(offset), length, out);
}

// ---- the roots of the target's memory

int PeerglassTarget::PageIndirectionTable(PeerglassAddress* out) {
  // Zero means not known yet. A table read as 0 counts as a failure and is not kept, so a later
  // call tries again; NewSystemSymbolFile also resets it.
  if (pageIndirectionTable == 0) {
    PeerglassUint32 roster = 0, table = 0;
    if (ReadGlobal("mainROMVolumeRoster", 4, &roster) != 0 ||
        ReadLayoutField(roster, "ROMVolumeRoster::pageIndirectionArray", 4, &table) != 0 || table == 0)
      return -1;
    pageIndirectionTable = table;
  }
  *out = pageIndirectionTable;
  return 0;
}

// Roster chains are walked at most this far: a damaged chain that loops
// ends the walk as if no roster held the address.
static constexpr int kMaxRosters = 256;

// Finds the ROM volume whose heap holds the address and returns its base. A result of 0 covers
// both an address in no ROM heap and a failed read.
PeerglassAddress PeerglassTarget::ROMVolumeBaseOf(PeerglassAddress address) {
  PeerglassUint32 roster = 0;
  if (ReadGlobal("romVolumeRostersHead", 4, &roster) != 0) return 0;
  for (int i = 0; i < kMaxRosters && roster != 0; ++i) {
    PeerglassUint32 begin = 0, end = 0, base = 0;
    if (ReadLayoutField(roster, "ROMVolumeRoster::heapBegin", 4, &begin) != 0 ||
        ReadLayoutField(roster, "ROMVolumeRoster::heapEnd", 4, &end) != 0)
      return 0;
    // Both bounds are inclusive, so an address equal to heapEnd still belongs to this roster.
    if (begin <= address && address <= end)
      return ReadLayoutField(roster, "ROMVolumeRoster::volumeBase", 4, &base) == 0 ? base : 0;
    // The read replaces roster with its successor; a null successor ends the loop.
    if (ReadLayoutField(roster, "ROMVolumeRoster::nextROMRoster", 4, &roster) != 0) return 0;
  }
  return 0;
}

void PeerglassTarget::ROMHeapBoundsOf(PeerglassAddress address, PeerglassAddress* beginOut, PeerglassAddress* endOut) {
  *beginOut = *endOut = 0;
  PeerglassUint32 roster = 0;
  if (ReadGlobal("romVolumeRostersHead", 4, &roster) != 0) return;
  // The same walk as in ROMVolumeBaseOf. Both results were zeroed beforehand, so a failed read or
  // an address in no heap leaves the pair 0, 0.
  for (int i = 0; i < kMaxRosters && roster != 0; ++i) {
    PeerglassUint32 begin = 0, end = 0;
    if (ReadLayoutField(roster, "ROMVolumeRoster::heapBegin", 4, &begin) != 0 ||
        ReadLayoutField(roster, "ROMVolumeRoster::heapEnd", 4, &end) != 0)
      return;
    if (begin <= address && address <= end) {
      *beginOut = begin;
      *endOut = end;
      return;
    }
    if (ReadLayoutField(roster, "ROMVolumeRoster::nextROMRoster", 4, &roster) != 0) return;
  }
}

// Address 0 asks for the first roster's heap without looking at bounds. The roster is handed out
// only together with a heap that was read.
PeerglassAddress PeerglassTarget::RAMHeapOf(PeerglassAddress address, PeerglassAddress* rosterOut) {
  PeerglassUint32 roster = 0, heap = 0;
  if (ReadGlobal("mainRAMVolumeRoster", 4, &roster) != 0) return 0;
  for (int i = 0; i < kMaxRosters && roster != 0; ++i) {
    PeerglassUint32 begin = 0, end = 0;
    if (address != 0) {
      if (ReadLayoutField(roster, "VolumeRoster::heapBegin", 4, &begin) != 0 ||
          ReadLayoutField(roster, "VolumeRoster::heapEnd", 4, &end) != 0)
        return 0;
    }
    if (address == 0 || (begin <= address && address <= end)) {
      if (ReadLayoutField(roster, "VolumeRoster::heap", 4, &heap) != 0) return 0;
      if (rosterOut) *rosterOut = roster;
      return heap;
    }
    if (ReadLayoutField(roster, "VolumeRoster::nextRoster", 4, &roster) != 0) return 0;
  }
  return 0;
}

PeerglassUint32 PeerglassTarget::ClusterOfLocatorPage(PeerglassUint32 reference) {
  // Reference 0 is stopped here because RAMHeapOf would take it as a request for the first heap.
  PeerglassAddress heap = reference ? RAMHeapOf(reference) : 0;
  PeerglassUint32 directory = 0, pageArray = 0, entries = 0, entryArray = 0, entrySize = 0, cluster = 0;
  // The order matters: each read uses the address the one before it produced, and the first
  // failure ends the chain. The comparison with pageArray keeps the subtraction below from
  // wrapping for references under the array.
  if (heap == 0 || ReadLayoutField(heap, "Heap::pageDirectory", 4, &directory) != 0 ||
      ReadLayoutField(directory, "LocatorPageDirectory::locatorPageArray", 4, &pageArray) != 0 ||
      reference - 4 < pageArray ||
      ReadLayoutField(directory, "LocatorPageDirectory::pageDirectoryArray", 4, &entries) != 0 ||
      ReadUnsigned(entries, 4, &entryArray) != 0 || TypeSize("PageDirectoryEntry", &entrySize) != 0)
    return 0;
  // Pages are 256 bytes and the reference points 4 bytes past the place that is measured. With
  // pageArray 0x1000, reference 0x1204 gives 0x200 / 256, page 2, whose entry lies two entry sizes
  // into the array.
  PeerglassUint32 page = (reference - 4 - pageArray) / 256;
  if (ReadUnsigned(entryArray + page * entrySize, 4, &cluster) != 0) return 0;
  return cluster;
}

// ---- output and interruption

PeerglassPrintMethod PeerglassTarget::PrintMethod() const { return host.printMethod ? host.printMethod : NoOutput; }

PeerglassPrintMethod PeerglassTarget::ErrorMethod() const { return host.errorMethod ? host.errorMethod : NoOutput; }

// The previous method is returned as stored, so it may be null; passing it back restores the
// earlier state exactly.
PeerglassPrintMethod PeerglassTarget::SetPrintMethod(PeerglassPrintMethod method) {
  PeerglassPrintMethod previous = host.printMethod;
  host.printMethod = method;
  return previous;
}

PeerglassPrintMethod PeerglassTarget::SetErrorMethod(PeerglassPrintMethod method) {
  PeerglassPrintMethod previous = host.errorMethod;
  host.errorMethod = method;
  return previous;
}

bool PeerglassTarget::UserWantsStop() const { return host.stopPoll && host.stopPoll() != 0; }

PeerglassAddress PeerglassTarget::RegisterValue(int number) const {
  PeerglassUint32 value = 0;
  // A register that cannot be read gives 0, which a caller cannot tell from a register holding 0.
  if (!host.readRegister || host.readRegister(number, &value) != 0) return 0;
  return value;
}

// ---- symbol files

int PeerglassTarget::LoadSystemXFile(const char* path) {
  // Loading may drop the package files, whose labels may be current.
  currentLabels = nullptr;
  // An empty range matches no address, so the next SelectLabelCache call looks the package up
  // afresh.
  currentCodeLow = currentCodeHigh = 0;
  if (symbols.LoadSystemFile(path) != 0) return -1;
  currentLabels = &systemLabels();
  currentCodeLow = currentCodeHigh = 0;
  return 0;
}

void PeerglassTarget::NewSystemSymbolFile() {
  symbols.NewSystemSymbolFile();
  names.Forget();
  // The table's address was read from the target's memory, so it is dropped together with the
  // names and symbols.
  pageIndirectionTable = 0;
  currentLabels = nullptr;
  currentCodeLow = currentCodeHigh = 0;
}

// The package's numbers come from its cluster in the target; without a
// cluster the file is kept with no class range, and the call fails: its
// classes cannot be numbered.
int PeerglassTarget::LoadPackageXFile(const char* path, PeerglassUint32 packageReference) {
  std::unique_ptr<PeerglassInstance> cluster;
  PeerglassNumberRange classes;
  if (packageReference != 0) {
    PeerglassDereference dereference(this, packageReference);
    if (!dereference.Referent()) return -1;
    // The dereference ends with this block, while the cluster's fields are read further down, so a
    // clone is kept.
    cluster.reset(dereference.Referent()->Clone());
    if (!cluster || !cluster->classRecord().Implements("CodePackageCluster")) return 0;
    PeerglassUint32 base = 0, count = 0;
    if (cluster->ReadFieldUnsigned("classBase1", &base) != 0 || cluster->ReadFieldUnsigned("classCount", &count) != 0)
      return -1;
    // Tested before the range is built, because base + count - 1 would end below its start. A base
    // of 300 with 5 classes gives 300 to 304.
    if (count == 0) return 0;
    classes = PeerglassNumberRange{base, base + count - 1};
  }
  PeerglassSymbolFile* entry = symbols.LoadPackageFile(path, classes, packageReference);
  if (!entry) return -1;
  // A reload keeps the same entry, so the current pointer could still match it. Clearing it makes
  // SelectLabelCache take the new code bounds instead of trusting the old ones.
  if (currentLabels == &entry->labels) currentLabels = nullptr;
  entry->labels = PeerglassLabelCache();
  if (cluster) {
    const struct {
      PeerglassSymbolFile::OperationKind kind;
      const char* count;
      const char* base;
    } ranges[] = {{PeerglassSymbolFile::kOperation, "operationCount", "operationBase1"},
                  {PeerglassSymbolFile::kClassOperation, "classOperationCount", "classOperationBase1"},
                  {PeerglassSymbolFile::kIntrinsic, "intrinsicCount", "intrinsicBase1"}};
    for (const auto& range : ranges) {
      PeerglassUint32 base = 0, count = 0;
      if (cluster->ReadFieldUnsigned(range.count, &count) != 0 || cluster->ReadFieldUnsigned(range.base, &base) != 0)
        return -1;
      // Same inclusive form as the class range: base 50 and count 10 give 50 to 59.
      entry->range(range.kind) = count ? PeerglassNumberRange{base, base + count - 1} : PeerglassNumberRange{};
    }
    PeerglassUint32 low = 0, buffer = 0;
    if (cluster->ReadFieldUnsigned("codeBaseAddress1", &low) != 0 ||
        cluster->ReadFieldUnsigned("codeBuffer", &buffer) != 0)
      return -1;
    // A package without native code has no code buffer: its code range is
    // empty, which is no failure to read it.
    PeerglassInt32 length = 0;
    if (buffer != 0) {
      PeerglassDereference code(this, buffer);
      // The code's length is the extra data of the buffer object; -1 marks a buffer that cannot be
      // reached.
      length = code.Referent() ? code.Referent()->ExtraDataLength() : -1;
      if (length < 0) return -1;
    }
    entry->labels.codeLow = low;
    // SelectLabelCache treats this end as exclusive, so low 0x4000 and length 0x100 make 0x40FF
    // the last address it accepts.
    entry->labels.codeHigh = low + static_cast<PeerglassUint32>(length);
  }
  // Success means the first class number really leads to a class. Without a cluster that number is
  // 0, which ClassOfNumber refuses, so the call fails though the file stays loaded.
  return symbols.ClassOfNumber(entry->classes.first) ? 0 : -1;
}

void PeerglassTarget::RemovePackageXFile(PeerglassUint32 packageReference) {
  PeerglassSymbolFile* entry = symbols.PackageOfReference(packageReference);
  // Must happen before the removal, which destroys the entry and the labels inside it.
  if (entry && currentLabels == &entry->labels) currentLabels = nullptr;
  symbols.RemovePackageFile(packageReference);
}

// ---- the dispatcher's labels and stepping past it

PeerglassAddress PeerglassTarget::LabelAddress(int index) {
  // With no cache selected, the system's labels serve. The index must lie below labelCount, as it
  // is not checked here.
  if (!currentLabels) currentLabels = &systemLabels();
  if (currentLabels->filled) return currentLabels->labels[index];
  return FillDispatcherLabelCache(index);
}

PeerglassAddress PeerglassTarget::FillLabels(const char* const names[PeerglassLabelCache::labelCount], int index) {
  if (!currentLabels) currentLabels = &systemLabels();
  for (int i = 0; i < PeerglassLabelCache::labelCount; ++i) currentLabels->labels[i] = GlobalAddress(names[i]);
  // Set even when some labels came back as 0, so the host is asked for these names only once per
  // cache.
  currentLabels->filled = true;
  return currentLabels->labels[index];
}

void PeerglassTarget::SelectLabelCache(PeerglassAddress address) {
  // Stepping mostly stays within one code range, so this spares the search over the packages. It
  // holds only while the bounds belong to currentLabels.
  if (currentLabels && address >= currentCodeLow && address < currentCodeHigh) return;
  // The package symbol files come first, then the system's.
  PeerglassSymbolFile* package = symbols.PackageOfCode(address);
  // An address in no package's code falls to the system's labels.
  currentLabels = package ? &package->labels : &systemLabels();
  currentCodeLow = currentLabels->codeLow;
  currentCodeHigh = currentLabels->codeHigh;
}

// A label the host does not know is 0 and matches no address.
bool PeerglassTarget::IsLabel(PeerglassAddress address, int first, int last) {
  for (int i = first; i <= last; ++i) {
    PeerglassAddress label = LabelAddress(i);
    if (label != 0 && label == address) return true;
  }
  return false;
}

// Counts the entry and answers the address of the label whose index is the site's number.
PeerglassAddress PeerglassTarget::EnterDispatcher(PeerglassUint32 site) {
  PeerglassContext& context = PeerglassContext::process();
  ++context.dispatchNesting;
  // Only the outermost entry sets the site: entering by the object site and then the class site
  // leaves nesting 2 with the object site pending.
  if (context.pendingSite == 0) context.pendingSite = site;
  return LabelAddress(static_cast<int>(site));
}

PeerglassAddress PeerglassTarget::LeaveDispatcher(PeerglassAddress address) {
  PeerglassContext& context = PeerglassContext::process();
  // A site reached without a recorded entry leaves nothing pending.
  if (context.dispatchNesting > 0) --context.dispatchNesting;
  // The site is cleared only when the last nested entry has been left.
  if (context.dispatchNesting == 0) context.pendingSite = 0;
  return DispatchedMethodAddress(address);
}

PeerglassAddress PeerglassTarget::SkipDispatcher(PeerglassAddress address) {
  // Has to come first, since the label tests below read whichever cache is current.
  SelectLabelCache(address);
  // Labels 0 to 2, 3 to 5 and 6 are entries of the three sites, and 7 to 9 are the places where
  // the dispatcher is left for the method. The groups depend on the order of the names given to
  // FillLabels.
  if (IsLabel(address, 0, 2)) return EnterDispatcher(PeerglassLabelCache::objectSite);
  if (IsLabel(address, 3, 5)) return EnterDispatcher(PeerglassLabelCache::classSite);
  if (IsLabel(address, 6, 6)) return EnterDispatcher(PeerglassLabelCache::intrinsicSite);
  if (IsLabel(address, 7, 9)) return LeaveDispatcher(address);
  // Any other address changes no state and answers the site still pending from an earlier entry,
  // or 0 once all entries have been left.
  return PeerglassContext::process().pendingSite;
}
