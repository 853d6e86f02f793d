/*
 * Turns the recorded texts of link-time globals into values, script entries and export entries.
 * generateGlobals builds a GlobalsGenerator, whose run takes the kinds one after another. The
 * generators hand an item's text to parseItem, which finds the package and lets parseItemPart
 * split off the first part; the generator then looks that part up in the package's dictionaries or
 * in an interface's lists. Values go into the shared linkTimeGlobals() table whichever package the
 * item names, while script and export entries go to the package being linked. A failed lookup is
 * reported and the walk goes on with the next item.
 */
#include "Tools/CommonTools/Linker/LinkTimeGlobalValues.h"

#include <cctype>
#include <cstring>
#include <map>

#include "Tools/CommonTools/Linker/ExportTableObject.h"
#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkTimeGlobalNames.h"
#include "Tools/CommonTools/Linker/LinkedIndexical.h"
#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/DataInitScript.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/InterfaceDescriptor.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageEntry.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

constexpr uint32_t kWordWidth = ActionStoreWord;
constexpr uint32_t kVectorWidth = ActionStoreTransitionVector;
constexpr const char* kNoTransitionVectors =
    "Class compiler generated references to transition vectors. The target platform does not use transition "
    "vectors.";

// What one generator says when a lookup fails; %s and %u as in the
// messages' order (name or position, interface, package).
struct Messages {
  const char* packageMissing;
  const char* interfaceMissing;
  // Takes its arguments in the order position, interface, package, and callers pass the 0-based
  // position plus one.
  const char* elementMissing;  // none: not reported
  const char* nameMissing;
};

// An item split into its package record and first part; false (reported)
// when it cannot be read or its package is unknown.
struct ParsedItem {
  std::string text;
  std::string packageName;
  // After parseItem succeeds this stands behind the first part, which is where patchGlobals goes
  // on to read the operation part.
  size_t cursor = 0;
  ItemPart part;
  LinkedPackage* package = nullptr;
};

void reportMalformed(int kind, const std::string& text, const char* why) {
  reportError("The link-time global %s%s_ cannot be read: %s", linkTimeGlobalPrefix(kind), text.c_str(), why);
}

// Splits the text at its first underscore. For "Pkg_Shapes_3" the underscore is at 3, so the
// package name is "Pkg", the cursor becomes 4 and the part is position 3 of interface "Shapes".
bool parseItem(LinkerSegment& segment, int kind, const char* item, const Messages& messages, ParsedItem& parsed) {
  parsed.text = item;
  size_t underscore = parsed.text.find('_');
  parsed.packageName = parsed.text.substr(0, underscore);
  if (underscore == std::string::npos) {
    reportMalformed(kind, parsed.text, "it names no item after its package");
    return false;
  }
  // An empty package name, from a text that starts with an underscore, is not looked up but still
  // ends in the missing-package report. A package that is found but is not a linked one is
  // reported the same way.
  PackageDescriptor* found = parsed.packageName.empty() ? nullptr : segment.packageNamed(parsed.packageName.c_str());
  parsed.package = found ? found->asLinkedPackage() : nullptr;
  if (!parsed.package) {
    reportError(messages.packageMissing, parsed.packageName.c_str());
    return false;
  }
  parsed.cursor = underscore + 1;
  if (!parseItemPart(parsed.text, parsed.cursor, parsed.part)) {
    reportMalformed(kind, parsed.text, "its part is missing or its position is not a number");
    return false;
  }
  return true;
}

// Null when the package's interface dictionary has no such name; findInterface is the caller that
// reports it.
PackageEntry* interfaceLink(LinkedPackage& package, const std::string& name) {
  return package.interfaceDictionary.lookup(name.c_str());
}

// The interface's message text is preferred as its identifier in the script; the link's own name
// stands in when there is no interface or no text.
const char* identifierOf(PackageEntry& link) {
  return link.interface && link.interface->messageText ? link.interface->messageText : link.interfaceName();
}

bool isWeak(const PackageEntry& link) { return link.kind == kImportsInterfaceWeakly; }

// Bridges the 0-based positions of item texts and the 1-based at() of the lists. With 5 elements,
// position 4 reads at(5) and position 5 gives null, which callers report as a missing element.
template <class T>
T* elementAt(List<T*>& list, uint32_t position) {
  return position < list.count() ? list.at(position + 1) : nullptr;
}

// The interface of an interface-form part, reported when missing.
PackageEntry* findInterface(const ParsedItem& parsed, const ItemPart& part, const Messages& messages) {
  // A link without an interface behind it counts as missing too, so callers may use
  // link->interface without a test once the result is not null.
  PackageEntry* link = interfaceLink(*parsed.package, part.interface);
  if (!link || !link->interface)
    reportError(messages.interfaceMissing, part.interface.c_str(), parsed.packageName.c_str());
  return link && link->interface ? link : nullptr;
}

class GlobalsGenerator {
 public:
  GlobalsGenerator(LinkerSegment& segment, LinkedPackage& package)
      : segment(segment), package(package), system(linkSettings().buildingSystem) {}

  void run();

 private:
  DataInitScript& script() { return package.initializationScript; }
  // An item of another package still gets its value, but its entries are left to the run for that
  // package. In the system image this is false for every item.
  bool writesEntries(const ParsedItem& parsed) const { return !system && parsed.package == &package; }
  // Does nothing when the package has no special objects, and so no export table to add to.
  void exportEntry(uint8_t kind, const std::string& name, uint32_t number) {
    if (package.specialObjects) package.specialObjects->exportTable->addGlobalExportEntry(kind, name.c_str(), 1, number);
  }
  // Keyed by the whole item text, package name included, within the table of its kind.
  void setValue(int kind, const char* item, uint32_t value) { linkTimeGlobals().kind(kind).values.set(item, value); }

  void classGlobals(int kind, const Messages& messages);
  void numberGlobals(int kind, OperationNumberSpace space, const Messages& messages);
  void indexicalGlobals();
  void functionGlobals(int kind, const Messages& messages);
  void patchGlobals(bool replaces, uint32_t operationKind, int form);

  LinkerSegment& segment;
  LinkedPackage& package;
  bool system;
  // The classes named by name, for their export entries.
  std::map<std::string, uint32_t> classesByName;
};

const Messages kDynamicOffsetMessages = {
    "Unable to find package \"%s\" while generating flexible class offset globals",
    "Unable to find interface \"%s\" within package \"%s\" while generating flexible class offset globals",
    "Unable to find class %u in interface \"%s\" within package \"%s\" while generating flexible class offset globals",
    "Unable to find class \"%s\" within package \"%s\" while generating flexible class offset globals"};
const Messages kClassNumberMessages = {
    "Unable to find package \"%s\" while generating class number globals",
    "Unable to find interface \"%s\" within package \"%s\" while generating class number globals",
    "Unable to find class %u in interface \"%s\" within package \"%s\" while generating class number globals",
    "Unable to find class \"%s\" within package \"%s\" while generating class number globals"};
const Messages kOperationNumberMessages = {
    "Unable to find package \"%s\" while generating operation number globals",
    "Unable to find interface \"%s\" within package \"%s\" while generating operation number globals",
    "Unable to find operation %u in interface \"%s\" within package \"%s\" while generating operation number globals",
    "Unable to find operation \"%s\" within package \"%s\" while generating operation number globals"};
const Messages kClassOperationNumberMessages = {
    "Unable to find package \"%s\" while generating operation number globals",
    "Unable to find interface \"%s\" within package \"%s\" while generating class operation number globals",
    "Unable to find class operation %u in interface \"%s\" within package \"%s\" while generating class operation "
    "number globals",
    "Unable to find operation \"%s\" within package \"%s\" while generating class operation number globals"};
const Messages kIntrinsicNumberMessages = {
    "Unable to find package \"%s\" while generating operation number globals",
    "Unable to find interface \"%s\" within package \"%s\" while generating intrinsic number globals",
    "Unable to find intrinsic %u in interface \"%s\" within package \"%s\" while generating intrinsic number globals",
    "Unable to find intrinsic \"%s\" within package \"%s\" while generating intrinsic number globals"};
// The element message is null because indexicalGlobals uses the position of an interface-form item
// without looking the indexical up.
const Messages kIndexicalMessages = {
    "Unable to find package \"%s\" while generating indexical globals",
    "Unable to find interface \"%s\" within package \"%s\" while generating indexical number globals", nullptr,
    "Unable to find indexical \"%s\" within package \"%s\" while generating indexical globals"};
const Messages kFunctionPointerMessages = {
    "Unable to find package \"%s\" while generating function pointer globals",
    "Unable to find interface \"%s\" within package \"%s\" while generating function pointer globals",
    "Unable to find intrinsic %u in interface \"%s\" within package \"%s\" while generating function pointer globals",
    "Unable to find operation \"%s\" within package \"%s\" while generating function pointer globals"};
const Messages kFunctionVectorMessages = {
    "Unable to find package \"%s\" while generating function pointer globals",
    "Unable to find interface \"%s\" within package \"%s\" while generating function vector globals",
    "Unable to find intrinsic %u in interface \"%s\" within package \"%s\" while generating function vector globals",
    "Unable to find operation \"%s\" within package \"%s\" while generating function vector globals"};
const Messages kFunctionAddressMessages = {
    "Unable to find package \"%s\" while generating function pointer globals",
    "Unable to find interface \"%s\" within package \"%s\" while generating function address globals",
    "Unable to find intrinsic %u in interface \"%s\" within package \"%s\" while generating function address globals",
    "Unable to find operation \"%s\" within package \"%s\" while generating function address globals"};

// Pointers, vectors, addresses of the patch generators.
struct PatchMessages {
  const char* packageMissing;
  const char* interfaceMissing;
  const char* classMissing;
  const char* operationMissing;
};
// Indexed by PatchForm, so the rows must stay in the order pointer, vector, address.
const PatchMessages kPatchMessages[3] = {
    {"Unable to find package \"%s\" while generating patched function pointer globals",
     "Unable to find interface \"%s\" within package \"%s\" while generating patched function pointer globals",
     "Unable to find class \"%s\" within package \"%s\" while generating patched function pointer globals",
     "Unable to find operation \"%s\" within package \"%s\" while generating patched function pointer globals"},
    {"Unable to find package \"%s\" while generating function vector globals",
     "Unable to find interface \"%s\" within package \"%s\" while generating patched function vector globals",
     "Unable to find class \"%s\" within package \"%s\" while generating patched function vector globals",
     "Unable to find operation \"%s\" within package \"%s\" while generating patched function vector globals"},
    {"Unable to find package \"%s\" while generating function address globals",
     "Unable to find interface \"%s\" within package \"%s\" while generating patched function address globals",
     "Unable to find class \"%s\" within package \"%s\" while generating patched function address globals",
     "Unable to find operation \"%s\" within package \"%s\" while generating patched function address globals"}};

// The numbers matter: they select the row of kPatchMessages and are added into the kind number by
// patchKind.
enum PatchForm { kPointerForm = 0, kVectorForm = 1, kAddressForm = 2 };

// The kind number of a patch list: replacing before augmenting, operation,
// intrinsic, class operation, each as pointer, vector, address.
int patchKind(bool replaces, uint32_t operationKind, int form) {
  // The kinds run from 10 to 27. Replacing an operation by pointer gives 10 + 0 + 0 + 0 = 10, and
  // augmenting a class operation by address gives 10 + 9 + 6 + 2 = 27.
  int space = operationKind == BaseKindOperation ? 0 : operationKind == BaseKindIntrinsic ? 1 : 2;
  return 10 + (replaces ? 0 : 9) + 3 * space + form;
}

template <class Visit>
void forEachItemText(int kind, Visit visit) {
  ListIterator<char*> walk(linkTimeGlobals().kind(kind).items);
  while (!walk.atEnd()) visit(walk.next());
}

// Serves two kinds: the class numbers, and the dynamic offsets, whose value is the summed length
// of inherited fields. They share the lookup and differ in entry kind, entry count and value.
void GlobalsGenerator::classGlobals(int kind, const Messages& messages) {
  bool offsets = kind == kDynamicOffset;
  uint32_t baseKind = offsets ? BaseKindClassFieldsOffset : BaseKindClass;
  forEachItemText(kind, [&](const char* item) {
    ParsedItem parsed;
    if (!parseItem(segment, kind, item, messages, parsed)) {
      // A class number that cannot be resolved is recorded as 0; an offset that cannot be resolved
      // gets no value set at all.
      if (!offsets) setValue(kind, item, 0);
      return;
    }
    ClassDescriptor* found = nullptr;
    const ItemPart& part = parsed.part;
    if (part.interfaceForm) {
      if (PackageEntry* link = findInterface(parsed, part, messages)) {
        found = elementAt(link->interface->classes, part.position);
        if (!found)
          reportError(messages.elementMissing, part.position + 1, part.interface.c_str(), parsed.packageName.c_str());
        if (writesEntries(parsed)) {
          // An offset entry covers one class. A number entry covers the classes from the position
          // to the end of the interface's list: with 5 classes and position 2 the count is 3.
          uint32_t count = offsets ? 1 : link->interface->classes.count() - part.position;
          script().initializeGlobal(baseKind, isWeak(*link), identifierOf(*link), static_cast<int32_t>(part.position),
                                    static_cast<int32_t>(count), kWordWidth);
        }
      }
    } else {
      found = parsed.package->classDictionary.lookup(part.name.c_str());
      if (!found) reportError(messages.nameMissing, part.name.c_str(), parsed.packageName.c_str());
      if (writesEntries(parsed)) {
        // The entry is written even when the class was not found here. There is no interface link
        // in this form, so the weak flag is plainly false.
        script().initializeGlobalAtName(baseKind, false, part.name.c_str(), 0, 1, kWordWidth);
        // Collected rather than exported at once, because both the offset and the number list may
        // name the same class; the map keeps one export entry per name, which run writes at the
        // end.
        if (found) classesByName[part.name] = found->getNumber();
      }
    }
    if (offsets) {
      // Only a class with a definition has an inheritance list to sum, so without one no offset is
      // set.
      DefinedClassDescriptor* definition = found ? found->asDefinedClassDescriptor() : nullptr;
      if (!definition) return;
      // Adds up the fixed lengths of the classes on the inheritance list, passing over those
      // without a definition. Two ancestors of 8 and 12 give an offset of 20.
      uint32_t inherited = 0;
      forEachItem(definition->inheritsFromList, [&](ClassDescriptor* each) {
        if (DefinedClassDescriptor* ancestor = definitionOf(each)) inherited += ancestor->totalFixedLength;
      });
      setValue(kind, item, inherited);
    } else {
      setValue(kind, item, found ? found->getNumber() : 0);
    }
  });
}

// Gives the entry kind from the operation itself rather than from the list its global was recorded
// in.
uint32_t baseKindOf(OperationDescriptor* operation) {
  switch (numberSpaceOf(operation->operationKind)) {
    case OperationNumberSpace::intrinsic:
      return BaseKindIntrinsic;
    case OperationNumberSpace::classOperation:
      return BaseKindClassOperation;
    default:
      return BaseKindOperation;
  }
}

// Unlike classGlobals, this has a single way out of the visit: whatever fails, the item reaches
// setValue and is recorded as 0.
void GlobalsGenerator::numberGlobals(int kind, OperationNumberSpace space, const Messages& messages) {
  uint32_t baseKind = space == OperationNumberSpace::intrinsic        ? BaseKindIntrinsic
                      : space == OperationNumberSpace::classOperation ? BaseKindClassOperation
                                                                      : BaseKindOperation;
  forEachItemText(kind, [&](const char* item) {
    ParsedItem parsed;
    OperationDescriptor* found = nullptr;
    if (parseItem(segment, kind, item, messages, parsed)) {
      const ItemPart& part = parsed.part;
      if (part.interfaceForm) {
        if (PackageEntry* link = findInterface(parsed, part, messages)) {
          InterfaceDescriptor& interface = *link->interface;
          // The position counts within the list of its own number space, so the same interface and
          // position mean different operations for the three kinds.
          List<OperationDescriptor*>& list = space == OperationNumberSpace::intrinsic        ? interface.intrinsics
                                             : space == OperationNumberSpace::classOperation ? interface.classOperations
                                                                                             : interface.operations;
          found = elementAt(list, part.position);
          if (!found)
            reportError(messages.elementMissing, part.position + 1, part.interface.c_str(), parsed.packageName.c_str());
          if (writesEntries(parsed))
            script().initializeGlobal(baseKind, isWeak(*link), identifierOf(*link), static_cast<int32_t>(part.position),
                                      static_cast<int32_t>(list.count() - part.position), kWordWidth);
        }
      } else {
        // One dictionary holds the named operations of the three number spaces, so a name recorded
        // as an operation may turn out to be an intrinsic or a class operation.
        found = parsed.package->operationDictionary.lookup(part.name.c_str());
        if (!found) reportError(messages.nameMissing, part.name.c_str(), parsed.packageName.c_str());
        if (writesEntries(parsed)) {
          // The found operation's own kind wins for a global recorded as a plain operation number:
          // if the name belongs to an intrinsic, both the script and the export entry say
          // intrinsic. The other two kinds keep the kind of their list, as does a name that was
          // not found.
          uint32_t entryKind = space == OperationNumberSpace::operation && found ? baseKindOf(found) : baseKind;
          script().initializeGlobalAtName(entryKind, false, part.name.c_str(), 0, 1, kWordWidth);
          // Needs the operation itself for its number, so a missing name gets a script entry but
          // no export entry.
          if (found) exportEntry(static_cast<uint8_t>(entryKind), part.name, found->getNumber());
        }
      }
    }
    setValue(kind, item, found ? found->getNumber() : 0);
  });
}

// Records no values: an indexical gets script and export entries only, and setValue is never
// called here.
void GlobalsGenerator::indexicalGlobals() {
  forEachItemText(kIndexical, [&](const char* item) {
    ParsedItem parsed;
    if (!parseItem(segment, kIndexical, item, kIndexicalMessages, parsed)) return;
    const ItemPart& part = parsed.part;
    if (part.interfaceForm) {
      PackageEntry* link = findInterface(parsed, part, kIndexicalMessages);
      if (link && writesEntries(parsed)) {
        // A position at or past the end gives a count of 0 instead of wrapping around. With 3
        // indexicals, position 1 gives 2 and position 5 gives 0; neither is reported.
        uint32_t count = link->interface->indexicals.count();
        script().initializeGlobal(BaseKindLocator, isWeak(*link), identifierOf(*link),
                                  static_cast<int32_t>(part.position),
                                  static_cast<int32_t>(count > part.position ? count - part.position : 0), kWordWidth);
      }
      return;
    }
    IndexicalDescriptor* found = parsed.package->indexicalDictionary.lookup(part.name.c_str());
    // Reported before the package test below, so a missing name shows up even when the item
    // belongs to another package.
    if (!found) reportError(kIndexicalMessages.nameMissing, part.name.c_str(), parsed.packageName.c_str());
    // Indexicals named by name have their entries in the system image too.
    if (parsed.package != &package) return;
    script().initializeGlobalAtName(BaseKindLocator, false, part.name.c_str(), 0, 1, kWordWidth);
    // The export table takes a reference to the indexical's own record here, where classes and
    // operations are exported by number.
    if (found && package.specialObjects)
      package.specialObjects->exportTable->addGlobalExportReference(part.name.c_str(), 1, found->asLinkedIndexical());
  });
}

// Covers pointers, vectors and addresses. Whether the platform uses transition vectors decides the
// width of an entry, whether it needs relocation, and whether the vector kind is allowed at all.
void GlobalsGenerator::functionGlobals(int kind, const Messages& messages) {
  bool vectors = kind == kFunctionVector;
  bool transitionVectors = linkSettings().transitionVectors;
  if (vectors && !transitionVectors) {
    // One report stands for the whole list, and an empty list passes silently.
    if (linkTimeGlobals().kind(kind).items.count() != 0) reportError("%s", kNoTransitionVectors);
    return;
  }
  // An address is one word on either sort of platform. Pointers and vectors take the vector width
  // where transition vectors are used; a pointer falls back to one word elsewhere.
  uint32_t width = kind == kFunctionAddress ? kWordWidth : transitionVectors ? kVectorWidth : kWordWidth;
  bool relocates = transitionVectors && kind == kFunctionPointer;
  forEachItemText(kind, [&](const char* item) {
    ParsedItem parsed;
    OperationDescriptor* found = nullptr;
    if (parseItem(segment, kind, item, messages, parsed)) {
      const ItemPart& part = parsed.part;
      bool entries = writesEntries(parsed);
      // Must come before the initialize entry of the same item, since the place to relocate is
      // counted from the script's target offset as it stands now. At offset 16 the relocated place
      // is 20.
      if (entries && relocates) script().emitRelocateGlobal(static_cast<int32_t>(script().targetOffset() + 4));
      // This interface is handled without a lookup: the count runs up to a fixed 7, so position 2
      // covers 5 entries. Nothing is found for it, and the value recorded below is 0.
      if (part.interfaceForm && kind == kFunctionAddress && parsed.packageName == "System" &&
          part.interface == "Dispatchers") {
        if (entries)
          script().initializeGlobal(BaseKindTransitionVector, false, "Dispatchers", static_cast<int32_t>(part.position),
                                    7 - static_cast<int32_t>(part.position), width);
      } else if (part.interfaceForm) {
        if (PackageEntry* link = findInterface(parsed, part, messages)) {
          // Interface-form function globals are positions in the intrinsics list; the operations
          // and class operations of the interface are not consulted.
          found = elementAt(link->interface->intrinsics, part.position);
          if (!found)
            reportError(messages.elementMissing, part.position + 1, part.interface.c_str(), parsed.packageName.c_str());
          if (entries)
            script().initializeGlobal(BaseKindTransitionVector, isWeak(*link), identifierOf(*link),
                                      static_cast<int32_t>(part.position),
                                      static_cast<int32_t>(link->interface->intrinsics.count() - part.position),
                                      width);
        }
      } else {
        found = parsed.package->operationDictionary.lookup(part.name.c_str());
        if (!found) reportError(messages.nameMissing, part.name.c_str(), parsed.packageName.c_str());
        if (entries) {
          script().initializeGlobalAtName(BaseKindTransitionVector, false, part.name.c_str(), 0, 1, width);
          // Exported under the intrinsic kind whatever number space the operation is in, unlike
          // numberGlobals, which may ask baseKindOf.
          if (found) exportEntry(BaseKindIntrinsic, part.name, found->getNumber());
        }
      }
    }
    setValue(kind, item, found ? found->getNumber() : 0);
  });
}

// Reads items of two parts, a class and an operation. "Pkg_Shapes_2_Draw_5" gives position 2 in
// "Shapes" from parseItem, which leaves the cursor at 13, and position 5 in "Draw" from the second
// call. No value is recorded for these kinds, only script entries.
void GlobalsGenerator::patchGlobals(bool replaces, uint32_t operationKind, int form) {
  int kind = patchKind(replaces, operationKind, form);
  const PatchMessages& messages = kPatchMessages[form];
  bool transitionVectors = linkSettings().transitionVectors;
  if (form == kVectorForm && !transitionVectors) {
    if (linkTimeGlobals().kind(kind).items.count() != 0) reportError("%s", kNoTransitionVectors);
    return;
  }
  // parseItem and findInterface use just the package and interface messages, so the other two can
  // stay null; the class and operation messages are used directly below.
  Messages common{messages.packageMissing, messages.interfaceMissing, nullptr, nullptr};
  forEachItemText(kind, [&](const char* item) {
    ParsedItem parsed;
    if (!parseItem(segment, kind, item, common, parsed)) return;
    ItemPart operationPart;
    if (!parseItemPart(parsed.text, parsed.cursor, operationPart)) {
      reportMalformed(kind, parsed.text, "it lacks its operation part or its position is not a number");
      return;
    }
    const ItemPart& classPart = parsed.part;
    // A class given by name can never be patched, so this branch always reports. The dictionary
    // only decides whether the report says "not exported" or "not found".
    if (!classPart.interfaceForm) {
      if (parsed.package->classDictionary.lookup(classPart.name.c_str()))
        reportError("can't patch class \"%s\" from package \"%s\" because it is not exported", classPart.name.c_str(),
                    parsed.packageName.c_str());
      else
        reportError(messages.classMissing, classPart.name.c_str(), parsed.packageName.c_str());
      return;
    }
    // The same rule holds for the operation: both parts must be an interface with a position.
    if (!operationPart.interfaceForm) {
      if (parsed.package->operationDictionary.lookup(operationPart.name.c_str()))
        reportError("can't patch operation \"%s\" from package \"%s\" because it is not exported",
                    operationPart.name.c_str(), parsed.packageName.c_str());
      else
        reportError(messages.operationMissing, operationPart.name.c_str(), parsed.packageName.c_str());
      return;
    }
    PackageEntry* classLink = findInterface(parsed, classPart, common);
    if (!classLink) return;
    PackageEntry* operationLink = findInterface(parsed, operationPart, common);
    // Tested last, so that missing interfaces are reported for items of other packages and in the
    // system image as well.
    if (!operationLink || !writesEntries(parsed)) return;
    uint32_t entryKind = operationKind;
    uint32_t width = kWordWidth;
    if (transitionVectors) {
      // With transition vectors the entry kind is shifted by 10 for all three forms, while the
      // width grows for pointers and vectors only.
      entryKind = operationKind + 10;
      if (form != kAddressForm) width = kVectorWidth;
      // Pointers and addresses both need relocation here, whereas functionGlobals relocates
      // pointers alone. As there, the offset is read before the entry itself is emitted.
      if (form != kVectorForm) script().emitRelocateGlobal(static_cast<int32_t>(script().targetOffset() + 4));
    }
    // Both counts are 1: a patch entry joins exactly one class with one operation and never covers
    // the rest of a list.
    script().initializeGlobal(BaseKindClass, identifierOf(*classLink), static_cast<int32_t>(classPart.position), 1,
                              entryKind, identifierOf(*operationLink), static_cast<int32_t>(operationPart.position), 1,
                              width);
  });
}

// The order of the calls is the order of the entries in the script. Patches come first, replacing
// before augmenting, each group between its start and end codes, which are written even when no
// patch was recorded.
void GlobalsGenerator::run() {
  for (bool replaces : {true, false}) {
    script().emitSpecialOpCode(replaces ? SpecialOpCodeStartReplaces : SpecialOpCodeStartAugments);
    for (uint32_t operationKind : {BaseKindOperation, BaseKindIntrinsic, BaseKindClassOperation})
      for (int form : {kPointerForm, kAddressForm, kVectorForm}) patchGlobals(replaces, operationKind, form);
    script().emitSpecialOpCode(replaces ? SpecialOpCodeEndReplaces : SpecialOpCodeEndAugments);
  }
  functionGlobals(kFunctionPointer, kFunctionPointerMessages);
  functionGlobals(kFunctionVector, kFunctionVectorMessages);
  functionGlobals(kFunctionAddress, kFunctionAddressMessages);
  classGlobals(kDynamicOffset, kDynamicOffsetMessages);
  classGlobals(kClassNumber, kClassNumberMessages);
  numberGlobals(kOperationNumber, OperationNumberSpace::operation, kOperationNumberMessages);
  numberGlobals(kClassOperationNumber, OperationNumberSpace::classOperation, kClassOperationNumberMessages);
  numberGlobals(kIntrinsicNumber, OperationNumberSpace::intrinsic, kIntrinsicNumberMessages);
  indexicalGlobals();
  // The named classes can be exported only now, after both classGlobals calls have filled the map;
  // they come out sorted by name.
  if (system) return;
  for (const auto& [name, number] : classesByName) exportEntry(kExportedClasses, name, number);
}

}  // namespace

// A digit right after the next underscore makes the part an interface with a position. From cursor
// 0, "Shapes_12_Draw" gives interface "Shapes", position 12 and cursor 10, while "Shapes_Draw"
// gives the name "Shapes" and cursor 7.
bool parseItemPart(const std::string& text, size_t& cursor, ItemPart& part) {
  part = ItemPart{};
  if (cursor >= text.size()) return false;
  size_t underscore = text.find('_', cursor);
  // The length test must precede the character read, as the underscore may be the last character;
  // such a text is taken as a plain name. The cast keeps isdigit within its defined range for
  // characters above 127.
  if (underscore != std::string::npos && underscore + 1 < text.size() &&
      std::isdigit(static_cast<unsigned char>(text[underscore + 1]))) {
    part.interfaceForm = true;
    part.interface = text.substr(cursor, underscore - cursor);
    size_t end = text.find('_', underscore + 1);
    std::string digits = text.substr(underscore + 1, end == std::string::npos ? std::string::npos : end - underscore - 1);
    uint64_t position = 0;
    for (char c : digits) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      position = position * 10 + static_cast<uint64_t>(c - '0');
      // Checked after each digit, so the 64-bit sum never gets near overflowing however long the
      // text is. 4294967295 is accepted and 4294967296 refused. On a refusal the cursor has not
      // moved, but the part is already partly filled.
      if (position > 0xFFFFFFFFu) return false;
    }
    part.position = static_cast<uint32_t>(position);
    cursor = end == std::string::npos ? text.size() : end + 1;
    return true;
  }
  part.name = text.substr(cursor, underscore == std::string::npos ? std::string::npos : underscore - cursor);
  // The cursor moves even when the name turns out empty and the result is false, so callers must
  // not read on after a failure.
  cursor = underscore == std::string::npos ? text.size() : underscore + 1;
  return !part.name.empty();
}

void generateGlobals(LinkerSegment& segment, LinkedPackage& package) {
  // Leaves before the generator exists, so a debug package does not even get the start and end
  // codes of the patch groups.
  if (package.isDebugPackage()) return;
  // Each call walks the same program-wide lists and sets the values again; what differs from
  // package to package is which items get entries.
  GlobalsGenerator(segment, package).run();
}
