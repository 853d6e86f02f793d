#include "Underpinnings/Packages/CodeHandler.h"

#include <string>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/Packages/CodePackageCluster.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/CodeGlobals.h"
#include "Underpinnings/Packages/DataInitializationScript.h"
#include "Underpinnings/Packages/PackageReinitialization.h"  // PackageCluster_Active
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Volumes/MainInterchangeCalls.h"

namespace {

using F = CodePackageClusterFields;

// The code proper follows one reserved word of the buffer's extra data.
inline constexpr uint32_t kCodeBufferReservedBytes = 4;

struct Adjustment {
  uint32_t oldStart;
  uint32_t size;
  uint32_t delta;
};

uint32_t AdjustOne(uint32_t* codeAddress, void* parameters) {
  const auto& adjustment = *static_cast<const Adjustment*>(parameters);
  uint32_t a = *codeAddress;
  if (a != 0 && a >= adjustment.oldStart && uint64_t(a) < uint64_t(adjustment.oldStart) + adjustment.size)
    *codeAddress = a + adjustment.delta;
  Intrinsic(kDriveBusyCursorIntrinsic);
  return 0;
}

}  // namespace

uint32_t LargestMethodIndex() { return kLargestMethodIndex; }

namespace {

inline constexpr char16_t kLineBreak = u'\n';

struct UnresolvedImports {
  RAMReference package;
  bool lookInPackage;
  std::u16string lines;
};

bool Covers(uint32_t count, uint32_t index, uint32_t quantity) { return uint64_t(count) >= uint64_t(index) + quantity; }

// The main table's export, or (for a package not yet open, whose exports
// are not registered) the package's own.
bool ImportIsMet(const UnresolvedImports& walk, uint8_t kind, const uint8_t* name, uint32_t index, uint32_t quantity) {
  uint32_t count = 0, first = 0;
  if (MainFindExport(kind, name, count, first) == dsExport && Covers(count, index, quantity)) return true;
  return walk.lookInPackage && FindPackageOwnExport(walk.package, kind, name, count, first) &&
         Covers(count, index, quantity);
}

bool NoteUnresolvedImport(uint8_t kind, const uint8_t* name, uint32_t index, uint32_t quantity, void* parameters) {
  auto& walk = *static_cast<UnresolvedImports*>(parameters);
  if (ImportIsMet(walk, kind, name, index, quantity)) return true;
  std::u16string line(name + 1, name + 1 + name[0]);
  if (walk.lines.empty()) {
    walk.lines = line;
  } else if (!HasLine(walk.lines, line)) {
    walk.lines.push_back(kLineBreak);
    walk.lines += line;
  }
  return true;
}

std::u16string UnresolvedCodeImportNames(RAMReference package) {
  UnresolvedImports walk{package, !PackageCluster_Active(package), {}};
  // A script the walk cannot read names what it named so far; running it
  // at activation fails on its own.
  EachCodeImport(package, &NoteUnresolvedImport, &walk);
  return walk.lines;
}

}  // namespace

RAMReference FindUnresolvedCodeImports(RAMReference package) {
  std::u16string names = UnresolvedCodeImportNames(package);
  return names.empty() ? nilObject : NewTextOfCharacters(names);
}

uint32_t CalculateSafeTargetAddress(uint32_t oldBase, uint32_t newBase, uint32_t size, bool hasMethodInformation) {
  uint64_t a = oldBase;
  uint64_t b = hasMethodInformation ? uint64_t(kLargestMethodIndex) : uint64_t(oldBase) + size;
  uint64_t c = newBase;
  uint64_t d = uint64_t(newBase) + size;
  return d >= a && b >= c ? kTemporaryCodeBase : newBase;
}

RAMReference CodeHandler::CodeBuffer() const { return ReadReferenceField(codePackage_, F::codeBufferOffset); }

RAMReference CodeHandler::DataInitializationScript() const {
  return ReadReferenceField(codePackage_, F::dataInitializationScriptOffset);
}

RAMReference CodeHandler::MethodInformation() const {
  return ReadReferenceField(codePackage_, F::methodInformationOffset);
}

uint32_t CodeHandler::GlobalDataSize() const { return ::GlobalDataSize(codePackage_); }

void CodeHandler::SetBases(uint32_t first, uint32_t second) const {
  CodePackageCluster_UpdateCodeBaseAddresses(codePackage_, first, second);
}

void CodeHandler::FirstPlacement(uint32_t base, bool keep) {
  TranslateMethodInformation(base);
  SetBases(base, 0);
  if (!keep) DestroyMethodInformation();
}

void CodeHandler::MoveInterrupted(uint32_t old1, uint32_t old2, uint32_t newBase, uint32_t size, bool first,
                                  bool keep) {
  // Finish the step that was cut short, then go on from its target.
  if (first)
    FirstPlacement(old2, keep);
  else
    AdjustCodeAddresses(old2, size, old1);
  SetBases(old2, newBase);
  AdjustCodeAddresses(newBase, size, old2);
  SetBases(newBase, 0);
}

void CodeHandler::Move(uint32_t old1, uint32_t newBase, uint32_t size, bool first, bool keep) {
  // The stored addresses are indexes only before the first placement: a
  // placement cut between recording its base and destroying the method
  // information leaves addresses beside it.
  uint32_t safe = CalculateSafeTargetAddress(old1, newBase, size, first);
  SetBases(old1, safe);
  if (first)
    FirstPlacement(safe, keep);
  else
    AdjustCodeAddresses(safe, size, old1);
  if (safe != newBase) {
    SetBases(safe, newBase);
    AdjustCodeAddresses(newBase, size, safe);
  }
  SetBases(newBase, 0);
}

void CodeHandler::LockCode() {
  bool keep = KeepMethodInformation();
  RAMReference buffer = CodeBuffer();
  uint32_t extraSize = Object_ExtraSize(buffer);
  uint32_t size = extraSize > kCodeBufferReservedBytes ? extraSize - kCodeBufferReservedBytes : 0;
  uint32_t newBase = Object_LockReadExtra(buffer).Value() + kCodeBufferReservedBytes;
  locked_ = true;
  ActivateCode();
  uint32_t old1 = keep ? 0 : ReadWordField(codePackage_, F::codeBaseAddress1Offset);
  uint32_t old2 = keep ? 0 : ReadWordField(codePackage_, F::codeBaseAddress2Offset);
  bool first = old1 == 0;
  if (old2 != 0)
    MoveInterrupted(old1, old2, newBase, size, first, keep);
  else if (newBase != old1)
    Move(old1, newBase, size, first, keep);
  // A placement cut after its translation was recorded but before the
  // method information was destroyed still has it: with the addresses
  // placed it is of no further use.
  if (!keep) DestroyMethodInformation();
  TellDebuggerAboutPackage();
}

void CodeHandler::UnlockCode() {
  TellDebuggerAboutPackage();
  DeactivateCode();
  if (locked_) Object_UnlockReadExtra(CodeBuffer());
  locked_ = false;
}

void CodeHandler::AdjustCodeAddresses(uint32_t newStart, uint32_t size, uint32_t oldStart) {
  Adjustment adjustment{oldStart, size, newStart - oldStart};
  CodePackageCluster_EachCodeAddressInPackage(codePackage_, &AdjustOne, &adjustment, true, !KeepMethodInformation());
}

void CodeHandler::DestroyMethodInformation() {
  if (KeepMethodInformation()) return;
  RAMReference information = MethodInformation();
  if (information.IsNil()) return;
  // Forgotten first: a reset between the two steps loses a block, never
  // leaves the package naming a destroyed one.
  WriteReferenceField(codePackage_, F::methodInformationOffset, nilObject);
  Object_FlatDestroy(information);
}

void CodeHandler::InitializeCodeGlobals() {
  ::InitializeCodeGlobals(codePackage_, SpecialGlobalsBaseAddress());
  InitializePlatformSpecificGlobals();
}

bool CodeHandler::InitializeGlobalsForReplacementPatchPass() {
  return InitializeGlobalsForPatchPass(codePackage_, SpecialGlobalsBaseAddress(), kRegionMaskReplacementPass);
}

bool CodeHandler::InitializeGlobalsForAugmentationPatchPass() {
  return InitializeGlobalsForPatchPass(codePackage_, SpecialGlobalsBaseAddress(), kRegionMaskAugmentationPass);
}

bool CodeHandler::InitializeGlobalsForFinalPatchPass() {
  return InitializeGlobalsForPatchPass(codePackage_, SpecialGlobalsBaseAddress(), kRegionMaskFinalPass);
}
