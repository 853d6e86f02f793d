#include "Underpinnings/Packages/CodeHandler.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/Packages/PackagesCodeWords.h"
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
#include "Underpinnings/Packages/EmbeddedCode.h"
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

namespace {

CodeHandler* MakeEmbeddedCode(RAMReference package) { return new EmbeddedCode(package); }

// Set once by the program: the simulator names its own handler class.
constinit ClassNumber gHandlerClass = kEmbeddedCodeClass;
constinit CodeHandlerMaker gHandlerMaker = &MakeEmbeddedCode;

// The host halves of this boot's handler objects. A handler lives until
// the next restart, which forgets them all (the system never unlocks a
// package's code). The table itself is host memory that outlives the
// restart; a system global, cleared by the restart, says whether it holds
// this boot's halves, so the first use after a restart gives the previous
// boot's halves back instead of losing them.
using HostHandlers = std::vector<std::pair<uint32_t, std::unique_ptr<CodeHandler>>>;
TAVEL_SYSTEM_GLOBAL constinit bool gHostHandlersOfThisBoot = false;

HostHandlers& HandlersOfThisBoot() {
  static HostHandlers halves;
  if (!gHostHandlersOfThisBoot) {
    halves.clear();
    gHostHandlersOfThisBoot = true;
  }
  return halves;
}

CodeHandler& RequireHost(RAMReference handler) {
  CodeHandler* host = HostCodeHandler(handler);
  if (host == nullptr) Fail(iCannotActivate);
  return *host;
}

void CodeHandler_Init(RAMReference self, const CodeHandlerParameters* parameters) {
  RAMReference package(parameters->codePackage);
  auto host = std::unique_ptr<CodeHandler>(gHandlerMaker(package));
  WriteReferenceField(self, kCodeHandlerCodePackageOffset, package);
  WriteReferenceField(package, F::codeHandlerOffset, self);
  HandlersOfThisBoot().emplace_back(self.Value(), std::move(host));
  InheritedObjectMethod(kCodeHandlerClass, self.Value(), kInitOperation, Arguments(HostWord(parameters)));
}

}  // namespace

void SetCodeHandlerKind(ClassNumber handlerClass, CodeHandlerMaker maker) {
  gHandlerClass = handlerClass;
  gHandlerMaker = maker;
}

RAMReference CreateCodeHandler(RAMReference codePackage) {
  if (ReadReferenceField(codePackage, F::codeBufferOffset).IsNil()) return nilObject;
  CodeHandlerParameters parameters{codePackage.Value()};
  return Object_NewTransient(gHandlerClass, HostWord(&parameters));
}

CodeHandler* HostCodeHandler(RAMReference handler) {
  if (!gHostHandlersOfThisBoot || handler.IsNil()) return nullptr;
  for (auto& [reference, host] : HandlersOfThisBoot())
    if (reference == handler.Value()) return host.get();
  return nullptr;
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {kCodeHandler_Init,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       CodeHandler_Init(Ref(s), P<const CodeHandlerParameters>(a.words[0]));
       return 0;
     }},
    {kCodeHandler_LockCode,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       RequireHost(Ref(s)).LockCode();
       return 0;
     }},
    {kCodeHandler_UnlockCode,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       RequireHost(Ref(s)).UnlockCode();
       return 0;
     }},
    {kCodeHandler_InitializeCodeGlobals,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       RequireHost(Ref(s)).InitializeCodeGlobals();
       return 0;
     }},
    {kCodeHandler_EachPotentialObjectInCodeGlobals,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const CodeHandler* host = HostCodeHandler(Ref(s));
       return host == nullptr ? 0
                              : host->EachPotentialObjectInCodeGlobals(
                                    reinterpret_cast<PotentialObjectScanFunction>(a.words[0]),
                                    reinterpret_cast<void*>(a.words[1]));
     }},
};

const RoutineName kRoutineNames[] = {
    {"CodeHandler_Init", kCodeHandler_Init},
    {"CodeHandler_LockCode", kCodeHandler_LockCode},
    {"CodeHandler_UnlockCode", kCodeHandler_UnlockCode},
    {"CodeHandler_InitializeCodeGlobals", kCodeHandler_InitializeCodeGlobals},
    {"CodeHandler_EachPotentialObjectInCodeGlobals", kCodeHandler_EachPotentialObjectInCodeGlobals},
};

}  // namespace

void InstallCodeHandlerRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
