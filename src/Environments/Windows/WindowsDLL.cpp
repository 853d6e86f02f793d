#include "Environments/Windows/WindowsDLL.h"

#include <cstddef>
#include <cstdio>
#include <type_traits>
#include <vector>

#include "Environments/Windows/IdeLink.h"
#include "Environments/Windows/PackageAssociations.h"
#include "Environments/Windows/PackageFiles.h"
#include "Environments/Windows/PackageLibrary.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Host/HostFile.h"
#include "Platform/Host/HostMessageBox.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/Packages/CodeGlobals.h"
#include "Underpinnings/Packages/CodePackageCluster.h"
#include "Underpinnings/Packages/PackageCluster.h"

namespace {

constexpr uint32_t kLongestSymbol = 255;  // with its zero byte
// Extra data of a code buffer: the zero word, then the image when it is
// longer than this.
constexpr uint32_t kImageStart = 4;
constexpr uint32_t kLargestNoImage = 4;
constexpr const char* kCannotOpenLibrary = "Can not open the code package. It seems missing the necessary .dll file.";

// The library's argument words are handed on in place: both records are ten
// host words, and the library's routines are entered with the simulator's
// record in the same way.
static_assert(std::is_same_v<decltype(PackageArgumentWords::words), decltype(ArgumentWords::words)> &&
              alignof(PackageArgumentWords) == alignof(ArgumentWords) &&
              sizeof(PackageArgumentWords) == sizeof(ArgumentWords));
// A library built against an earlier form of the record finds its entries
// where they were: later ones only ever come after.
static_assert(offsetof(PackageLibraryRecord, storeWord) == 3 * sizeof(void*) &&
              offsetof(PackageLibraryRecord, parameters) == 4 * sizeof(void*) &&
              offsetof(PackageLibraryRecord, objectMethodDispatcher) == 5 * sizeof(void*) &&
              offsetof(PackageLibraryRecord, callStoredCode) == 6 * sizeof(void*));
static_assert(sizeof(PackageDispatcherParameters) == sizeof(DispatcherParameters) &&
              offsetof(PackageDispatcherParameters, startingClass) == offsetof(DispatcherParameters, startingClass));

// Any code word but the object entry's, run as the system runs it.
[[gnu::noinline]] uintptr_t CallOtherCode(uint32_t code, uintptr_t receiver, const ArgumentWords& words) {
  return NativeCodeTable::Call(code, receiver, words, CachedRegisterForCodeMethod(code));
}

// Nearly every call a library makes is a send through the object entry of
// the dispatch vector, whose word is a system routine's: it is run through
// the code table like any code word, one jump to whatever the table holds
// for it. The usual routine tests slot 9 itself and is laid out to a fetch
// line; measured, the jump to it is faster than a copy of it inline here
// behind a test of the table's entry.
[[gnu::always_inline]] inline uintptr_t SendThroughObjectEntry(uintptr_t receiver, const ArgumentWords& words) {
  return NativeCodeTable::Call(DispatcherCode::kDispatchObjectMethodVector, receiver, words, gSystemGlobalPointer);
}
[[gnu::always_inline]] inline uintptr_t RunCode(CodeWord code, uintptr_t receiver, const ArgumentWords& words) {
  if (code == DispatcherCode::kDispatchObjectMethodVector) [[likely]]
    return SendThroughObjectEntry(receiver, words);
  return CallOtherCode(code, receiver, words);
}
uintptr_t CallCode(uint32_t code, uintptr_t receiver, const PackageArgumentWords* arguments) {
  return RunCode(code, receiver, *reinterpret_cast<const ArgumentWords*>(arguments));
}
// The word is read here, through the memory API, as LoadWord reads it.
uintptr_t CallStoredCode(uintptr_t receiver, const PackageArgumentWords* arguments, uint32_t address) {
  return RunCode(Board::Load32(Address(address)), receiver, *reinterpret_cast<const ArgumentWords*>(arguments));
}
// The record's object dispatcher: the same send, with no code word to
// compare.
uintptr_t ObjectMethodDispatcher(uintptr_t receiver, const PackageArgumentWords* arguments) {
  return SendThroughObjectEntry(receiver, *reinterpret_cast<const ArgumentWords*>(arguments));
}
uint32_t LoadWord(uint32_t address) { return Board::Load32(Address(address)); }
void StoreWord(uint32_t address, uint32_t value) { Board::Store32(Address(address), value); }

PackageDispatcherParameters* Dispatcher() {
  return reinterpret_cast<PackageDispatcherParameters*>(&DispatcherRecord());
}
const PackageLibraryRecord kLibraryRecord{&Dispatcher, &CallCode, &LoadWord, &StoreWord, Dispatcher(),
                                          &ObjectMethodDispatcher, &CallStoredCode};

[[noreturn]] void CannotActivate(const std::string& complaint) {
  ReportComplaint(__FILE__, __LINE__, "%s", complaint.c_str());
  Fail(iCannotActivate);
}

// The method information's symbols, read under its read bracket.
class SymbolTable {
 public:
  explicit SymbolTable(RAMReference information) : information_(information) {
    start_ = Object_BeginReadExtra(information_);
    size_ = Object_ExtraSize(information_);
    count_ = size_ >= 4 ? Board::Load32(start_) : 0;
  }
  ~SymbolTable() { Object_EndReadExtra(information_); }

  uint32_t Count() const { return count_; }
  // Symbol i's stored word (its function index, or its code word).
  uint32_t Stored(uint32_t i) const { return Word(8 * i - 4); }
  // The symbol whose stored word is `word`; 0 for none.
  uint32_t SymbolFor(uint32_t word) const {
    for (uint32_t i = 1; i <= count_; ++i)
      if (Stored(i) == word) return i;
    return 0;
  }
  std::string Name(uint32_t i) const {
    if (i == 0 || i > count_) CannotActivate("cannot find symbol " + Hex(i) + " in table");
    const uint64_t names = 4 + 8ull * count_;
    const uint64_t start = names + Word(8 * i);
    std::string name;
    for (uint64_t at = start;; ++at) {
      if (at >= size_) Fail(iCannotActivate);  // a name outside the table
      const char c = char(Board::Load8(start_ + uint32_t(at)));
      if (c == 0) break;
      if (name.size() + 2 > kLongestSymbol) CannotActivate("cannot handle symbols with more than 255 characters");
      name.push_back(c);
    }
    return name;
  }
  static std::string Hex(uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
  }

 private:
  uint32_t Word(uint64_t offset) const {
    if (offset + 4 > size_) Fail(iCannotActivate);
    return Board::Load32(start_ + uint32_t(offset));
  }

  RAMReference information_;
  Address start_;
  uint32_t size_ = 0;
  uint32_t count_ = 0;
};

struct Translation {
  const SymbolTable* symbols;
  void* instance;
  CodeWord first;
  std::vector<CodeWord>* words;  // per symbol: its new code word, 0 before it is resolved
};

CodeWord Resolve(Translation& t, uint32_t i) {
  CodeWord& word = (*t.words)[i - 1];
  if (word != 0) return word;
  const std::string name = t.symbols->Name(i);
  if (name == "_Constructors_" || name == "_Destructors_") return 0;  // the host loader runs them
  const Host::Result<void*> routine = Host::HostProcAddress(t.instance, name.c_str());
  if (!routine) CannotActivate("could not find symbol in dll");
  word = t.first + (i - 1);
  NativeCodeTable::RegisterPackageRoutine(word, reinterpret_cast<NativeRoutine>(routine.value()));
  return word;
}

// A slot holds its symbol's stored word: the function index before the
// first translation, the code word of the last one since.
uint32_t LookUpCodeAddress(uint32_t* slot, void* parameters) {
  auto& t = *static_cast<Translation*>(parameters);
  Intrinsic(kDriveBusyCursorIntrinsic);
  if (*slot == 0) return 0;
  const uint32_t i = t.symbols->SymbolFor(*slot);
  if (i == 0) CannotActivate("cannot find symbol " + SymbolTable::Hex(*slot) + " in table");
  *slot = Resolve(t, i);
  return 0;
}

}  // namespace

WindowsDLL::~WindowsDLL() { ForgetTemporaryFile(); }

std::string WindowsDLL::HostName(bool* exact) const { return PackageHostName(CodePackage(), kPackageAssociationNameLength, exact); }

bool WindowsDLL::CarriesImage() const { return Object_ExtraSize(CodeBuffer()) > kImageStart + kLargestNoImage; }

void* WindowsDLL::FindDLLSymbol(const char* name) const {
  const Host::Result<void*> symbol = Host::HostProcAddress(instance_, name);
  if (!symbol) {
    ReportComplaint(__FILE__, __LINE__, "could not find symbol %s in dll", name);
    return nullptr;
  }
  return symbol.value();
}

void WindowsDLL::ActivateCode() {
  const RAMReference buffer = CodeBuffer();
  const Address extra = Object_PeekExtra(buffer);
  const uint32_t size = Object_ExtraSize(buffer);
  if (size < kImageStart || Board::Load32(extra) != 0)
    ReportFailedCheck(__FILE__, __LINE__, "*(Unsigned *)dllBufferStart == 0");
  const std::string name = HostName();
  ForgetTemporaryFile();
  libraryPath_.clear();
  if (CarriesImage())
    LoadOwnImage(name, extra + kImageStart, size - kImageStart);
  else
    LoadQueuedLibrary(name);
  globals_ = NewCodeGlobals(CodePackage());
  NotifyPackageLoad(name, dllName_ ? std::string(dllName_) : libraryPath_, CodePackage().Value());
}

// The image goes to a temporary file of this handler's, which is loaded;
// the host's table keeps only the modules of the files beside package files.
void WindowsDLL::LoadOwnImage(const std::string& name, Address image, uint32_t size) {
  std::vector<uint8_t> bytes(size);
  Board::ReadBytes(image, bytes.data(), size);
  // The host takes the first three characters of the name for the file's.
  std::string prefix = name.substr(0, 3);
  for (char& c : prefix)
    if (c == '/') c = '?';
  const Host::Result<char*> file = Host::WriteTempFile(prefix.c_str(), bytes.data(), size);
  if (!file) CannotActivate("could not create temp dll for package");
  dllName_ = file.value();
  const Host::Result<void*> loaded = Host::LoadHostLibrary(dllName_);
  if (!loaded) {
    ForgetTemporaryFile();
    CannotOpenLibrary();
  }
  instance_ = loaded.value();
}

// Without an image the library is the one beside the package file the host
// installed the package from: the module the host keeps for the name when
// it is loaded already, else the file it names, loaded now.
void WindowsDLL::LoadQueuedLibrary(const std::string& name) {
  if (void* module = FindPackageModule(name)) {
    instance_ = module;
    return;
  }
  const std::string* path = FindPackageLibraryPath(name);
  if (path == nullptr) CannotActivate("could not activate dll");
  const std::string library = *path;
  instance_ = LoadPackageLibrary(library, name);
  if (instance_ == nullptr) CannotOpenLibrary();
  libraryPath_ = library;
}

void WindowsDLL::CannotOpenLibrary() {
  Host::ShowMessageBox(kCannotOpenLibrary, "Tavelsim", Host::kStopIconBox);
  Fail(iCannotActivate);
}

void WindowsDLL::DeactivateCode() {
  if (instance_ == nullptr) {
    const std::string name = InternalPackageNameBytes(CodePackage());
    ReportComplaint(__FILE__, __LINE__, "tried to deactivate code of %s when it is not active", name.c_str());
  }
  ReleaseCodeRange();
  // The host must not hand the unloaded module to the next activation.
  if (instance_ != nullptr) ForgetLoadedModule(instance_);
  Host::FreeHostLibrary(instance_);
  instance_ = nullptr;
  ForgetTemporaryFile();
  libraryPath_.clear();
  DisposeCodeGlobals(globals_);
  globals_ = kNilAddress;
}

void WindowsDLL::ResetDLL() {
  instance_ = nullptr;
  // A cut or changed name may stand for another package's entry.
  bool exact = false;
  const std::string name = HostName(&exact);
  if (exact) ForgetPackageModule(name);
}

void WindowsDLL::ForgetTemporaryFile() {
  if (dllName_ == nullptr) return;
  // A file the host cannot remove stays in its temporary folder; the
  // handler forgets it either way, as it can do nothing more about it.
  if (!Host::DeleteHostFile(dllName_))
    ReportComplaint(__FILE__, __LINE__, "could not delete the temporary dll %s", dllName_);
  Host::FreeHostBlock(dllName_);
  dllName_ = nullptr;
}

void WindowsDLL::ReleaseCodeRange() {
  if (codeRange_ == 0) return;
  RemoveGPTableEntry(codeRange_);
  NativeCodeTable::ReleasePackageCodeRange(codeRange_, codeRangeCount_);
  codeRange_ = 0;
  codeRangeCount_ = 0;
}

void WindowsDLL::TranslateMethodInformation(uint32_t) {
  const RAMReference information = MethodInformation();
  if (information.IsNil() || instance_ == nullptr) return;
  const SymbolTable symbols(information);
  // Each activation takes a range of its own: a word per symbol.
  ReleaseCodeRange();
  if (symbols.Count() != 0) {
    codeRange_ = NativeCodeTable::AllocatePackageCodeRange(symbols.Count());
    if (codeRange_ == 0) Fail(iCannotActivate);
    codeRangeCount_ = symbols.Count();
    AddGPTableEntry(codeRange_, globals_.Value());
  }
  std::vector<CodeWord> words(symbols.Count(), 0);
  Translation t{&symbols, instance_, codeRange_, &words};
  CodePackageCluster_EachCodeAddressInPackage(CodePackage(), &LookUpCodeAddress, &t, true, false);
  // The words stored for the symbols lead the next translation from the
  // code words of this one.
  const Address start = Object_BeginModifyExtra(information);
  for (uint32_t i = 1; i <= symbols.Count(); ++i)
    if (words[i - 1] != 0) Board::Store32(start + (8 * i - 4), words[i - 1]);
  Object_EndModifyExtra(information);
}

Address WindowsDLL::SpecialGlobalsBaseAddress() {
  if (FindDLLSymbol("_specialGlobals_") == nullptr) Fail(iCannotActivate);
  return globals_;
}

void WindowsDLL::InitializePlatformSpecificGlobals() {
  if (instance_ == nullptr) {
    const std::string name = InternalPackageNameBytes(CodePackage());
    ReportComplaint(__FILE__, __LINE__, "tried to initialize globals of %s when it is not locked", name.c_str());
  }
  auto* dispatcher = static_cast<const PackageLibraryRecord**>(FindDLLSymbol("pDispatcher"));
  auto* special = static_cast<uint32_t*>(FindDLLSymbol("_specialGlobals_"));
  if (dispatcher == nullptr || special == nullptr) Fail(iCannotActivate);
  *dispatcher = &kLibraryRecord;
  *special = globals_.Value();
}

// The range runs over whatever the library keeps between its markers, the
// padding an instrumented build puts between globals included: it is read
// as raw bytes, as a conservative scan must.
__attribute__((no_sanitize("address"))) uint32_t WindowsDLL::EachPotentialObjectInDLLRange(
    PotentialObjectScanFunction function, void* parameters, const char* first, const char* last) const {
  const auto* from = static_cast<const uint8_t*>(FindDLLSymbol(first));
  const auto* to = static_cast<const uint8_t*>(FindDLLSymbol(last));
  if (from == nullptr || to == nullptr || to < from) return 0;
  // Host data, in host order, at every other byte.
  for (const uint8_t* at = from; at + 4 <= to; at += 2) {
    // Byte by byte into a host word: a library call to copy would be
    // checked all the same.
    uint32_t word;
    auto* bytes = reinterpret_cast<uint8_t*>(&word);
    for (int i = 0; i < 4; ++i) bytes[i] = at[i];
    if (!IsUsableReference(word)) continue;
    if (uint32_t result = function(word, parameters)) return result;
  }
  return 0;
}

uint32_t WindowsDLL::EachPotentialObjectInCodeGlobals(PotentialObjectScanFunction function, void* parameters) const {
  if (instance_ == nullptr) return 0;
  if (uint32_t result =
          EachPotentialObjectInDLLRange(function, parameters, "firstInitializedGlobal", "lastInitializedGlobal"))
    return result;
  if (uint32_t result =
          EachPotentialObjectInDLLRange(function, parameters, "firstUninitializedGlobal", "lastUninitializedGlobal"))
    return result;
  return ::EachPotentialObjectInCodeGlobals(CodePackage(), globals_, function, parameters);
}

namespace {

CodeHandler* MakeWindowsDLL(RAMReference package) { return new WindowsDLL(package); }

}  // namespace

void InstallWindowsDLLHandlers() { SetCodeHandlerKind(kWindowsDLLClass, &MakeWindowsDLL); }
