#include "Underpinnings/Packages/PackageImports.h"

#include <cstring>
#include <string>

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/Kernel/UserActor.h"  // IntrinsicIfEntered
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectEnumeration.h"
#include "Underpinnings/ObjectFramework/RequiredComponents.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Packages/CodePackageCluster.h"
#include "Underpinnings/Packages/PackageCluster.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageDataFields.h"
#include "Underpinnings/Packages/UndefinedComponentMap.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"
#include "Underpinnings/Volumes/VolumeImportTable.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iUnknownPackageText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMissingUnknownHardImportText;

namespace {

using Lines = std::vector<std::u16string>;

// The lines of the characters, empty ones left out.
Lines SplitLines(const std::u16string& characters) {
  Lines lines;
  std::u16string line;
  for (char16_t c : characters + u'\n') {
    if (c != u'\n' && c != u'\r') {
      line.push_back(c);
    } else if (!line.empty()) {
      lines.push_back(line);
      line.clear();
    }
  }
  return lines;
}

std::u16string CharactersOfName(const uint8_t* name) {
  std::u16string characters;
  for (uint32_t i = 0; i < name[0]; ++i) characters.push_back(char16_t(name[1 + i]));
  return characters;
}

void AppendLine(RAMReference text, const std::u16string& line) {
  if (TextHasCharacters(text)) ObjectMethod(text.Value(), kAppendCharacterOperation, Arguments(uint32_t(u'\n')));
  const RAMReference more = NewTextOfCharacters(line);
  ObjectMethod(text.Value(), kAppendTextOperation, Arguments(more.Value()));
  if (!more.IsNil()) Object_Destroy(more);
}

RAMReference BoundText(RAMReference indexical, PackageImportText text) {
  return BoundTextOr(indexical, PackageImportCharacters(text));
}

// Finding the cliques ---------------------------------------------------------------------------

struct ImportSearch {
  UndefinedComponentMap* map;
  RAMReference hard, soft;
  bool flag = false;
};

void CheckComponent(ImportSearch& search, DynamicInterchangeKind kind, uint32_t component, bool flag) {
  if (component == 0) return;
  IntrinsicIfEntered(kDriveBusyCursorIntrinsic);
  UndefinedComponentMap::Name clique;
  if (search.map->CheckDefined(kind, component, &clique, nullptr)) return;
  AppendLine(flag ? search.hard : search.soft, CharactersOfName(clique.data()));
}

uint32_t CheckObjectComponent(WordFormat, DynamicInterchangeKind kind, uint32_t* component, void* parameters) {
  auto* search = static_cast<ImportSearch*>(parameters);
  CheckComponent(*search, kind, *component, search->flag);
  return 0;
}

uint32_t CheckLocator(RAMReference reference, void* parameters) {
  auto* search = static_cast<ImportSearch*>(parameters);
  const Locator locator = Locator::Of(reference);
  const uint32_t flags = locator.FlagsAndClass();
  switch (Locator::KindOf(flags)) {
    case Locator::kIndirect:
    case Locator::kIndirectSlow:
      CheckComponent(*search, dkLocator, locator.Data(), false);
      return 0;
    case Locator::kFastDispatchedRAM: {
      const int32_t selector = Locator::ClassSelectorOf(flags);
      if (selector <= 0) return 0;
      const ClassNumber classNumber{uint32_t(selector)};
      CheckComponent(*search, dkClass, classNumber.Value(), true);
      search->flag = TreatComponentsAsHard(classNumber);
      Object_EachComponent(reference, false, &CheckObjectComponent, search);
      return 0;
    }
    default:
      return 0;
  }
}

// The declared cliques ----------------------------------------------------------------------------

// The cliques the package names as indispensable, each with its message.
struct DeclaredCliques {
  Lines names;
  RAMReference messages;

  explicit DeclaredCliques(RAMReference package) {
    const RAMReference data(ReadWordField(package, PackageClusterFields::packageDataOffset));
    if (data.IsNil()) return;
    names = SplitLines(TextCharacters(ReadReferenceField(data, PackageDataFields::missingCliqueNamesOffset)));
    messages = ReadReferenceField(data, PackageDataFields::missingCliqueMessageIndexicalsOffset);
  }
  // The message of a declared clique (nil when it has none); false for a
  // clique the package does not declare.
  bool Find(const std::u16string& name, RAMReference& message) const {
    for (uint32_t i = 0; i < names.size(); ++i) {
      if (names[i] != name) continue;
      message = i < list_calls::Count(messages) ? list_calls::At(messages, i + 1) : nilObject;
      return true;
    }
    return false;
  }
};

void AddMessage(RAMReference list, RAMReference message) {
  if (!message.IsNil()) ObjectMethod(list.Value(), kAddUniqueOperation, Arguments(message.Value()));
}

RAMReference NewEmptyText() { return NewTextOfCharacters(u""); }

// Package names -----------------------------------------------------------------------------------

struct NameSearch {
  std::vector<uint8_t> clique;
  std::vector<uint8_t> name;  // the supplier's, as the import table holds it
  std::u16string package;
  bool found = false;
};

uint32_t MatchImport(uint8_t, const uint8_t* cliqueName, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                     const uint8_t* packageName, void* parameters) {
  auto* search = static_cast<NameSearch*>(parameters);
  const std::vector<uint8_t>& wanted = search->clique;
  if (cliqueName == nullptr || cliqueName[0] != wanted[0] ||
      std::memcmp(cliqueName + 1, wanted.data() + 1, wanted[0]) != 0)
    return 1;
  if (packageName == nullptr || packageName[0] == 0) return 1;
  search->name.assign(packageName, packageName + 1 + packageName[0]);
  search->package = PascalStringToPackageNameCharacters(packageName);
  search->found = true;
  return 0;
}

uint32_t SearchVolume(RAMReference volumeCluster, void* parameters) {
  const RAMReference table = ReadReferenceField(volumeCluster, StorageVolumeClusterFields::volumeImportTableOffset);
  if (table.IsNil()) return 0;
  VolumeImportTable_EachVolumeImport(table, &MatchImport, parameters);
  return static_cast<NameSearch*>(parameters)->found ? 1 : 0;
}

// The supplier's name, or the unknown package's.
std::u16string SupplierName(const std::vector<uint8_t>& clique) {
  NameSearch search{clique, {}, {}};
  EachRAMStorageVolumeCluster(&SearchVolume, &search);
  if (search.found) return search.package;
  if (!iUnknownPackageText.IsNil()) return TextCharacters(iUnknownPackageText);
  return std::u16string(PackageImportCharacters(PackageImportText::kUnknownPackage));
}

}  // namespace

RAMReference BoundTextOr(RAMReference indexical, std::u16string_view characters) {
  return indexical.IsNil() ? NewTextOfCharacters(std::u16string(characters)) : indexical;
}

std::u16string_view PackageImportCharacters(PackageImportText text) {
  if (text == PackageImportText::kUnknownPackage) return u"unknown";
  return u"It contains information that depends on other packages. These packages need to be present and "
         u"unpacked in your communicator.";
}

std::vector<uint8_t> CliqueNameOfText(RAMReference text) {
  const std::u16string characters = TextCharacters(text);
  std::vector<uint8_t> name{0};
  for (char16_t c : characters) {
    if (name.size() == 256) break;
    name.push_back(c >= 1 && c <= 127 ? uint8_t(c) : uint8_t('?'));
  }
  name[0] = uint8_t(name.size() - 1);
  return name;
}

RAMReference TextOfCliqueName(const uint8_t* name) { return NewTextOfCharacters(CharactersOfName(name)); }

void PackageCluster_UnsatisfiedImportCliqueNames(RAMReference package, RAMReference code, RAMReference hard,
                                                 RAMReference soft) {
  if (Object_Implements(package, kCodePackageClusterClass)) CodePackageCluster_UnsatisfiedImportCliqueNames(package, code);
  UndefinedComponentMap map(package);
  if (map.VolumeImportTable().IsNil()) return;
  ImportSearch search{&map, hard, soft, false};
  DirectoryOf(RAMHeap(map.Roster().GetHeap().GetAddress())).EachLocatorInCluster(&CheckLocator, package, &search);
}

RAMReference PackageCluster_CheckForUnsatisfiedImports(RAMReference package, RAMReference* missingPackageNames) {
  const RAMReference code = NewEmptyText(), hard = NewEmptyText(), soft = NewEmptyText();
  PackageCluster_UnsatisfiedImportCliqueNames(package, code, hard, soft);
  const Lines codeLines = SplitLines(TextCharacters(code));
  const Lines hardLines = SplitLines(TextCharacters(hard));
  const Lines softLines = SplitLines(TextCharacters(soft));
  for (RAMReference text : {code, hard, soft}) Object_Destroy(text);

  const DeclaredCliques declared(package);
  const RAMReference result = ObjectList_NewNonOwningList();
  RAMReference message;
  // Native code cannot run without its imports: each keeps the package
  // closed, with its own message when the package gives one.
  RAMReference unknown;
  for (const std::u16string& name : codeLines) {
    if (!declared.Find(name, message)) {
      if (unknown.IsNil()) unknown = BoundText(iMissingUnknownHardImportText, PackageImportText::kMissingUnknownHardImport);
      message = unknown;
    }
    AddMessage(result, message);
  }
  // References the objects can do without matter only when declared.
  for (const std::u16string& name : softLines)
    if (declared.Find(name, message)) AddMessage(result, message);

  Lines packages;
  for (const std::u16string& name : hardLines) {
    if (declared.Find(name, message)) {
      AddMessage(result, message);
    } else if (missingPackageNames != nullptr) {
      std::vector<uint8_t> clique{uint8_t(name.size())};
      for (char16_t c : name) clique.push_back(uint8_t(c));
      const std::u16string supplier = SupplierName(clique);
      bool listed = false;
      for (const std::u16string& p : packages) listed |= p == supplier;
      if (!listed) packages.push_back(supplier);
    }
  }
  if (missingPackageNames != nullptr) {
    *missingPackageNames = nilObject;
    if (!packages.empty()) {
      std::u16string lines;
      for (const std::u16string& p : packages) lines += (lines.empty() ? u"" : u"\n") + p;
      *missingPackageNames = NewTextOfCharacters(lines);
    }
  }
  if (list_calls::Count(result) != 0) return result;
  Object_Destroy(result);
  return nilObject;
}

bool FindStoredPackageNameOfClique(const uint8_t* cliqueName, uint8_t* packageName) {
  NameSearch search{std::vector<uint8_t>(cliqueName, cliqueName + 1 + cliqueName[0]), {}, {}};
  EachRAMStorageVolumeCluster(&SearchVolume, &search);
  if (!search.found) return false;
  std::memcpy(packageName, search.name.data(), search.name.size());
  return true;
}

RAMReference FindPackageName(RAMReference cliqueName) {
  NameSearch search{CliqueNameOfText(cliqueName), {}, {}};
  EachRAMStorageVolumeCluster(&SearchVolume, &search);
  if (search.found) return PascalStringToPackageName(search.name.data());
  return BoundText(iUnknownPackageText, PackageImportText::kUnknownPackage);
}
