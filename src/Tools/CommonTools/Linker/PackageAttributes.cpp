/*
 * Writes a package's frozen attributes one after another into a byte web. emitPackageAttributes
 * first settles the external function names and the globals, then emits the attributes; each is
 * framed by an Attribute, whose header gets its length on closing. The object addressing table is
 * written before the heap it refers to, so it leaves placeholder words and hands their positions
 * to emitHeap in an AddressingTable. Laying out the locators also writes records at the segment's
 * start, and the attributes are then written over them from that same position.
 */
#include "Tools/CommonTools/Linker/PackageAttributes.h"

#include <cstring>
#include <string>

#include "Tools/CommonTools/Linker/ClassWordFormats.h"
#include "Tools/CommonTools/Linker/ImageReferences.h"
#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkTimeGlobalNames.h"
#include "Tools/CommonTools/Linker/LinkTimeGlobalValues.h"
#include "Tools/CommonTools/Linker/LinkedClass.h"
#include "Tools/CommonTools/Linker/LinkedMethod.h"
#include "Tools/CommonTools/Linker/LinkedObject.h"
#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Linker/MethodListWriter.h"
#include "Tools/CommonTools/Linker/PackageClusterLayout.h"
#include "Tools/CommonTools/Linker/RequiredClasses.h"
#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/FrozenFormat.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/InterfaceDescriptor.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageEntry.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

constexpr uint32_t kLocatorsPerRun = 10000;
constexpr uint32_t kAddressingFlags = kPackageFrozenHeap << 1 | kAddressingRangeKind;

// An attribute whose header word is reserved at its start and patched with
// the length of what follows it once it is written.
class Attribute {
 public:
  // The start is marked after the header word, so the length that close computes leaves the header
  // out.
  explicit Attribute(ByteWeb& web) : web(web) {
    web.reserveWord(header);
    web.markPosition(start);
  }
  // Must be called once the last word of the attribute is written. No destructor does it, so
  // without this call the header would stay a reserved word.
  void close(uint32_t tag, uint32_t flags) {
    ByteWebPosition end;
    web.markPosition(end);
    auto length = static_cast<uint32_t>(web.offsetOf(start, end));
    web.patchWord(header, FrozenAttributeHeader::Make(tag, flags, length).Word());
  }

 private:
  ByteWeb& web;
  ByteWebPosition header;
  ByteWebPosition start;
};

// The interface's message text takes precedence over its name. The link must have an interface.
const char* identifierOf(PackageEntry& link) {
  return link.interface->messageText ? link.interface->messageText : link.interfaceName();
}

// Empty slots at the front are passed over; a list with no items gives 0.
template <class T>
uint32_t firstNumber(List<T*>& list) {
  for (uint32_t i = 1; i <= list.count(); ++i)
    if (list.at(i)) return list.at(i)->getNumber();
  return 0;
}

void emitImportEntry(ByteWeb& web, const char* identifier, uint32_t kind, uint32_t first, uint32_t count) {
  web.emitWord(kind);
  // The identifier is stored as a length byte, its characters and a zero byte, padded to a word.
  // The length must fit its byte, hence the limit of 255. From a word boundary, a 3-character
  // identifier takes 1 + 3 + 1 = 5 bytes and 3 of padding.
  size_t length = std::strlen(identifier);
  if (length > 255) fatalError("internal error: interface identifier %s is longer than 255 characters", identifier);
  web.emitByte(static_cast<uint8_t>(length));
  web.emitBytes(identifier, static_cast<uint32_t>(length));
  web.emitByte(0);
  web.alignWord();
  web.emitWord(first);
  web.emitWord(0);
  web.emitWord(count);
}

void emitImportEntries(ByteWeb& web, PackageEntry& link) {
  // One interface can give up to five records, all with the same identifier: kinds 2 to 5 for
  // classes, operations, class operations and intrinsics, then kind 1 for indexicals, whose first
  // number goes through romReference. An empty list gives no record.
  InterfaceDescriptor& interface = *link.interface;
  const char* identifier = identifierOf(link);
  if (interface.classes.count()) emitImportEntry(web, identifier, 2, firstNumber(interface.classes), interface.classes.count());
  if (interface.operations.count())
    emitImportEntry(web, identifier, 3, firstNumber(interface.operations), interface.operations.count());
  if (interface.classOperations.count())
    emitImportEntry(web, identifier, 4, firstNumber(interface.classOperations), interface.classOperations.count());
  if (interface.intrinsics.count())
    emitImportEntry(web, identifier, 5, firstNumber(interface.intrinsics), interface.intrinsics.count());
  if (interface.indexicals.count())
    emitImportEntry(web, identifier, 1, romReference(firstNumber(interface.indexicals)), interface.indexicals.count());
}

void emitImportTable(LinkedPackage& package, LinkerSegment& segment, ByteWeb& web) {
  Attribute attribute(web);
  auto importsOf = [&](PackageDescriptor* owner) {
    if (!owner) return;
    forEachItem(owner->entries, [&](PackageEntry* link) {
      if (link->imports() && link->interface) emitImportEntries(web, *link);
    });
  };
  // The Wildcard package's imports come before the package's own. When the package is Wildcard
  // itself, they are written once, by the second call.
  PackageDescriptor* wildcard = segment.packageNamed("Wildcard");
  if (wildcard != &package) importsOf(wildcard);
  importsOf(&package);
  // The records start with a kind from 1 to 5, so a 0 in that place marks the end of the list.
  web.emitWord(0);
  attribute.close(kImportTableAttribute, 0);
}

void emitDefinedComponentTable(LinkedPackage& package, ByteWeb& web) {
  Attribute attribute(web);
  // The ranges stand in the order of kinds 2 to 5, which is why kind - 2 is the index. An
  // operation range of 20 to 23 becomes the words 3, 20 and 4.
  const NumberRange* ranges[] = {&package.classRange, &package.operationRange, &package.classOperationRange,
                                 &package.intrinsicRange};
  for (uint32_t kind = 2; kind <= 5; ++kind) {
    const NumberRange& range = *ranges[kind - 2];
    // A first number of 0 marks a range that took nothing in, and the kind is left out.
    if (range.first == 0) continue;
    web.emitWord(kind);
    web.emitWord(range.first);
    web.emitWord(range.count());
  }
  web.emitWord(0);
  attribute.close(kDefinedComponentTableAttribute, 0);
}

// Where the addressing table's references go once the locators are known.
struct AddressingTable {
  ByteWebPosition clusterReference;
  ByteWebPosition firstRun;
  uint32_t runs = 0;
  uint32_t locatorBytes = 0;  // what the locator records took
};

void emitObjectAddressingTable(LinkedPackage& package, LinkerSegment& segment, ByteWeb& web, AddressingTable& table) {
  // The locators are laid out for their indexes and count, which the runs below need. Their
  // records land at the segment's start, and the seek goes back there so that the attributes
  // replace them; locatorBytes is kept for the length check at the end of emitPackageAttributes.
  web.markPosition(segment.segmentStart);
  uint32_t before = web.bytesWritten();
  allocatePackageLocators(package, segment, web);
  table.locatorBytes = web.bytesWritten() - before;
  web.seek(segment.segmentStart);
  Attribute attribute(web);
  // The cluster has an entry of its own, a reference and a count of 1, and is therefore not part
  // of the runs.
  web.reserveWord(table.clusterReference);
  web.emitWord(1);
  // Each run takes two words, a placeholder for its reference and its count. Run n's placeholder
  // is therefore 8 * n bytes after this position, as emitHeap relies on.
  web.markPosition(table.firstRun);
  for (const AddressingRun& run : addressingRuns(package.locatorCount)) {
    web.emitWord(0);
    web.emitWord(run.count);
    ++table.runs;
  }
  web.emitWord(0);
  attribute.close(kObjectAddressingTableAttribute, kAddressingFlags);
}

// A missing definition, or one that is not a linked class, is passed over.
void markClass(DefinedClassDescriptor* definition) {
  if (LinkedClass* linked = definition ? definition->asLinkedClass() : nullptr) linked->needsAbbreviatedEntry = true;
}

void emitAbbreviatedClasses(LinkedPackage& package, LinkerSegment& segment, ByteWeb& web) {
  // The classes needed are those of the cluster and of the package's objects, and a fixed set of
  // metaclasses. Marking them first and then walking the segment's classes gives one record to a
  // class that many objects share, in the segment's order.
  markClass(requiredClass(package.clusterClass()));
  for (LinkedObject* object : package.objects) markClass(definitionOf(object->objectClass));
  for (RequiredClass metaclass :
       {RequiredClass::classWithMethods, RequiredClass::classWithFields, RequiredClass::classWithInstances,
        RequiredClass::scriptClass, RequiredClass::unlinkedScriptClass, RequiredClass::abbreviatedClass,
        RequiredClass::unlinkedClassWithMethods, RequiredClass::unlinkedClassWithInstances})
    markClass(requiredClass(metaclass));
  Attribute attribute(web);
  forEachItem(segment.classes, [&](ClassDescriptor* item) {
    LinkedClass* linked = item->asLinkedClass();
    if (!linked || !linked->needsAbbreviatedEntry) return;
    web.emitWord(linked->getNumber());
    emitAbbreviatedRecord(web, instanceWordFormats(*linked), true);
  });
  web.emitWord(0);
  attribute.close(kAbbreviatedClassesAttribute, 0);
  // The marks live on the segment's classes, which other packages may use too, so they are cleared
  // for the next call.
  forEachItem(segment.classes, [&](ClassDescriptor* item) {
    if (LinkedClass* linked = item->asLinkedClass()) linked->needsAbbreviatedEntry = false;
  });
}

void emitHeap(LinkedPackage& package, LinkerSegment& segment, ByteWeb& web, const AddressingTable& table) {
  bool littleEndian = linkSettings().heapByteOrder == kLittleEndianHeap;
  // The blocks are written in the heap's own byte order; the web goes back to big-endian before
  // the addressing table's references are written and the header is patched.
  web.setBigEndian(littleEndian ? 0 : 1);
  Attribute attribute(web);
  BlockContext context;
  emitPackageBlocks(package, segment, web, context);
  web.emitWord(0);
  // References are patched after all the blocks are written, when the objects they lead to have
  // been placed.
  patchPackageReferences(package, segment, true);
  web.setBigEndian(1);
  // This fills the placeholders of the addressing table: first the cluster's, then one per run,
  // counted from the first compiled locator plus the run's addend.
  segment.writeHeapReference(table.clusterReference, &package, 0, 0);
  std::vector<AddressingRun> runs = addressingRuns(package.locatorCount);
  for (uint32_t run = 0; run < table.runs; ++run)
    segment.writeHeapReference(table.firstRun, package.firstCompiledLocator, 8 * run,
                               static_cast<int32_t>(runs[run].addend));
  attribute.close(kHeapAttribute, littleEndian ? kHeapIsLittleEndianFlag : 0);
}

void emitGlobalDataInitialization(LinkedPackage& package, ByteWeb& web) {
  Attribute attribute(web);
  // The script's target offset comes before its bytes, which are then padded to a word.
  web.emitWord(package.initializationScript.targetOffset());
  package.initializationScript.emit(web);
  web.alignWord();
  web.emitWord(0);
  attribute.close(kGlobalDataInitializationAttribute, 0);
}

void emitExternalFunctionNames(LinkedPackage& package, ByteWeb& web) {
  Attribute attribute(web);
  const std::vector<std::string>& names = package.externalFunctionNames;
  // The count is followed by the index and offset pairs, then by the names as zero-terminated
  // strings in the same order, since the offsets were summed in that order.
  web.emitWord(static_cast<uint32_t>(names.size()));
  for (const auto& [index, offset] : externalNameEntries(names)) {
    web.emitWord(index);
    web.emitWord(offset);
  }
  for (const std::string& name : names) {
    web.emitBytes(name.data(), static_cast<uint32_t>(name.size()));
    web.emitByte(0);
  }
  web.alignWord();
  web.emitWord(0);
  attribute.close(kExternalFunctionNamesAttribute, 0);
}

template <class Visit>
void forEachMethodOfTheRange(LinkedPackage& package, Visit visit) {
  // The cast relies on the methods of a linked class being LinkedMethod objects.
  for (LinkedClass* linked : package.classes)
    forEachItem(linked->methods, [&](MethodDescriptor* method) { visit(*linked, *static_cast<LinkedMethod*>(method)); });
}

}  // namespace

std::vector<AddressingRun> addressingRuns(uint32_t locatorCount) {
  std::vector<AddressingRun> runs;
  // One locator is the cluster's own and is left out; the test keeps a count of 0 from wrapping. A
  // count of 25001 leaves 25000 locators, which gives runs of 10000, 10000 and 5000 with addends
  // 0, 80000 and 160000, at 8 bytes a locator.
  uint32_t left = locatorCount ? locatorCount - 1 : 0;
  uint32_t covered = 0;
  while (left > 0) {
    uint32_t count = left < kLocatorsPerRun ? left : kLocatorsPerRun;
    runs.push_back({count, 8 * covered});
    covered += count;
    left -= count;
  }
  return runs;
}

std::vector<std::pair<uint32_t, uint32_t>> externalNameEntries(const std::vector<std::string>& names) {
  std::vector<std::pair<uint32_t, uint32_t>> entries;
  uint32_t offset = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    // Indexes start at 1, and an offset counts the zero byte after each earlier name.
    // "_Constructors_" has 14 characters and "_Destructors_" 13, so the first three pairs are (1,
    // 0), (2, 15) and (3, 29).
    entries.emplace_back(static_cast<uint32_t>(i + 1), offset);
    offset += static_cast<uint32_t>(names[i].size()) + 1;
  }
  return entries;
}

void emitPackageAttributes(LinkedPackage& package, LinkerSegment& segment, ByteWeb& web) {
  // The two fixed names go to the front of the list, which gives them indexes 1 and 2; the
  // methods' names are added after that.
  bool hasCode = !package.classes.empty() || !package.patches.empty();
  if (hasCode) {
    package.externalFunctionNames.insert(package.externalFunctionNames.begin(), {"_Constructors_", "_Destructors_"});
    forEachMethodOfTheRange(package, [](LinkedClass& linked, LinkedMethod& method) {
      addExternalFunctionName(method, linked);
    });
  }
  // The functions named here count as live from the start. Marking must be finished before
  // classifyLiveReferences runs, and that before the globals are generated.
  if (linkSettings().deadCodeStripping && !package.isDebugPackage()) {
    for (const std::string& name : package.externalFunctionNames)
      if (name != "_Constructors_" && name != "_Destructors_") markLive(name.c_str());
    classifyLiveReferences();
  }
  generateGlobals(segment, package);

  emitImportTable(package, segment, web);
  // A package that declares no numbers of the four kinds has no defined component table.
  if (package.classRange.first || package.operationRange.first || package.classOperationRange.first ||
      package.intrinsicRange.first)
    emitDefinedComponentTable(package, web);
  AddressingTable table;
  // This must come before emitHeap: it sets the locator count and the first compiled locator, and
  // the positions that emitHeap fills in.
  emitObjectAddressingTable(package, segment, web, table);
  emitAbbreviatedClasses(package, segment, web);
  emitHeap(package, segment, web, table);
  if (!package.externalFunctionNames.empty()) {
    emitGlobalDataInitialization(package, web);
    emitExternalFunctionNames(package, web);
  }
  if (hasCode) {
    // Native code is resolved in the heap's byte order, after the attributes are in place, with
    // positions counted from the segment's start.
    web.setBigEndian(linkSettings().heapByteOrder == kLittleEndianHeap ? 0 : 1);
    forEachMethodOfTheRange(package, [&](LinkedClass& linked, LinkedMethod& method) {
      resolveNativeMethodCode(method, segment, linked, web, segment.segmentStart);
    });
    web.setBigEndian(1);
  }
  web.emitWord(0);
  ByteWebPosition end;
  web.markPosition(end);
  // The attributes were written over the locator records. If they were shorter, the tail of those
  // records would be left behind the closing word.
  if (static_cast<uint32_t>(web.offsetOf(segment.segmentStart, end)) < table.locatorBytes)
    fatalError("internal error: the attributes of package %s are shorter than its locator records",
               package.displayName());
}
