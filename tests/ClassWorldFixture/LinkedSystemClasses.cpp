#include "ClassWorldFixture/LinkedSystemClasses.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>

#include "Hardware/Basics/CardSlotStandIn.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/RebootHarness.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Host/SystemImageBinding.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/TryStack.h"
#include "Underpinnings/ObjectFramework/UnlinkedClass.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Volumes/BringupStage.h"

std::vector<MixinFieldsOffset> MixinFieldsOffsetsOf(const ClassObject& view) {
  std::vector<MixinFieldsOffset> offsets;
  const uint32_t offset = view.MixinFieldStartsOffset();
  if (offset == 0 || (offset & 3) != 0 || uint64_t(offset) + 4 > view.Size()) return offsets;
  const uint32_t count = Board::Load16(view.Data() + offset);
  if (uint64_t(offset) + 4 + 4 * uint64_t(count) > view.Size()) return offsets;
  for (uint32_t i = 0; i < count; ++i) {
    const Address entry = view.Data() + offset + 4 + 4 * i;
    offsets.push_back({ClassNumber(Board::Load16(entry)), Board::Load16(entry + 2)});
  }
  return offsets;
}

namespace {

// In the child's binding, the name of a routine this program has not entered
// is written as a word of its own from here up (a word past every package's
// range, which runs the fallback if the boot calls it), so that the parent
// can tell the name of each such method.
constexpr uint32_t kLateNameTag = 0x0F000000;

std::string ImagePath() { return std::string(TAVEL_CLASS_WORLD_SYSTEM_DEFINITIONS_DIR) + "/System.o"; }

// The words a child hands its parent: a count, then that many words, for
// each part in turn.
class Words {
 public:
  void Put(uint32_t word) { words_.push_back(word); }
  void PutList(const std::vector<uint32_t>& list) {
    Put(uint32_t(list.size()));
    words_.insert(words_.end(), list.begin(), list.end());
  }
  void PutEntries(const std::vector<MethodEntry>& entries) {
    Put(uint32_t(entries.size()));
    for (const MethodEntry& entry : entries) {
      Put(entry.word0);
      Put(entry.codeAddress);
    }
  }
  void PutText(const std::string& text) {
    Put(uint32_t(text.size()));
    for (size_t i = 0; i < text.size(); i += 4) {
      uint32_t word = 0;
      for (size_t k = 0; k < 4 && i + k < text.size(); ++k) word |= uint32_t(uint8_t(text[i + k])) << (8 * k);
      Put(word);
    }
  }
  const std::vector<uint32_t>& All() const { return words_; }

 private:
  std::vector<uint32_t> words_;
};

class Reader {
 public:
  explicit Reader(const std::vector<uint32_t>& words) : words_(words) {}
  uint32_t Get() {
    if (next_ >= words_.size()) throw std::runtime_error("the linked classes' record ends early");
    return words_[next_++];
  }
  std::vector<uint32_t> GetList() {
    std::vector<uint32_t> list(Get());
    for (uint32_t& word : list) word = Get();
    return list;
  }
  std::string GetText() {
    std::string text(Get(), '\0');
    for (size_t i = 0; i < text.size(); i += 4) {
      const uint32_t word = Get();
      for (size_t k = 0; k < 4 && i + k < text.size(); ++k) text[i + k] = char(word >> (8 * k));
    }
    return text;
  }
  std::vector<MethodEntry> GetEntries() {
    std::vector<MethodEntry> entries(Get());
    for (MethodEntry& entry : entries) {
      entry.word0 = Get();
      entry.codeAddress = Get();
    }
    return entries;
  }

 private:
  const std::vector<uint32_t>& words_;
  size_t next_ = 0;
};

// The boot's main RAM: from its start rounded up to 256 bytes.
Address MainRAM() { return Address((Board::kMainRAM.base.Value() + 255) & ~255u); }
uint32_t MainRAMSize() { return (Board::AddressSpace::MainRAMSize() - (MainRAM() - Board::kMainRAM.base)) & ~7u; }

void BootOnce() {
  BringupStage::SetSystemStage(SystemBringupStage::kInitial);
  InitExceptions(Board::kBootTryStackAddress, Board::kBootTryStackSize);
  uint8_t warmBoot = 0;
  InitObjectRuntime(MainRAM(), MainRAMSize(), &warmBoot);
}

// A list's offset is even; a script class's object keeps other things in
// the offsets it has no list for.
std::vector<uint32_t> ListAt(const ClassObject& view, uint32_t offset) {
  std::vector<uint32_t> numbers;
  if (offset == 0 || (offset & 1) != 0) return numbers;
  for (uint32_t i = 0, n = view.SuperclassCount(offset); i < n; ++i) numbers.push_back(view.SuperclassAt(offset, i).Value());
  return numbers;
}

std::vector<MethodEntry> EntriesAt(const ClassObject& view, uint32_t offset) {
  std::vector<MethodEntry> entries;
  if (offset == 0 || (offset & 3) != 0) return entries;
  Address list = view.MethodListAt(offset);
  if (list.IsNil()) return entries;
  // The test worlds hold no scripts: a scripted entry would name one.
  MethodData data(list);
  for (uint32_t i = 0; i < data.NumMethods(); ++i) {
    const MethodEntry entry = MethodEntry::Load(data.Entry(i));
    if (entry.CodeKind() != kScriptedMethodKind) entries.push_back(entry);
  }
  return entries;
}

// Each mixin's class number and the offset its fields start at.
std::vector<uint32_t> MixinOffsetsAt(const ClassObject& view) {
  std::vector<uint32_t> pairs;
  for (const MixinFieldsOffset& each : MixinFieldsOffsetsOf(view)) {
    pairs.push_back(each.mixinClass.Value());
    pairs.push_back(each.offset);
  }
  return pairs;
}

std::vector<uint32_t> NumbersOf(const ImmediateSuperclassList& list) {
  std::vector<uint32_t> numbers;
  for (uint32_t i = 0; i < list.numClasses; ++i) numbers.push_back(list.classes[i].Value());
  return numbers;
}

std::vector<uint32_t> FormatsOf(const ObjectFixedFormat& format) {
  std::vector<uint32_t> formats;
  for (int32_t i = 0; i < format.numWords; ++i) formats.push_back(uint32_t(format.wordFormats[i]));
  return formats;
}

// The intrinsic entries an unlinked class's fields point at, as stored.
std::vector<MethodEntry> IntrinsicEntries(RAMReference unlinked) {
  std::vector<MethodEntry> entries;
  const Address fields = PeekFlavor(unlinked);
  const uint32_t size = Object_ObjectSize(unlinked);
  const uint32_t offset = Board::Load16(fields + UnlinkedClassFields::intrinsicsOffset);
  if (offset == 0 || uint64_t(offset) + 4 > size) return entries;
  MethodData stored(fields + offset);
  if (!MethodListIsSound(offset, size, stored)) return entries;
  for (uint32_t i = 0; i < stored.NumMethods(); ++i) entries.push_back(MethodEntry::Load(stored.Entry(i)));
  return entries;
}

// The class's unlinked class, as the boot finds it: the system package's
// compiled locators begin with one per class (nil for a number without one).
RAMReference UnlinkedClassOf(ClassNumber number) {
  if (systemCluster.IsNil() || number.Value() == 0 || number.Value() > systemClassCount) return nilObject;
  const RAMReference first(ReadWordField(systemCluster, PackageClusterFields::firstCompiledLocatorOffset));
  const Locator locator(LocatorAddressOf(first) + Locator::size * (number.Value() - 1));
  if (locator.Kind() != Locator::kFastDispatchedRAM && locator.Kind() != Locator::kFastDispatchedROM) return nilObject;
  return locator.Reference();
}

// What the class's unlinked class lists: the immediate superclasses, the
// extra interfaces, the own field formats (lists of words) and the
// intrinsic entries (all empty when the class has none); then the formats
// of its instances' fixed words.
void PutUnlinkedParts(Words& words, ClassNumber number) {
  std::vector<uint32_t> immediate, extra, formats;
  std::vector<MethodEntry> intrinsics;
  const RAMReference unlinked = UnlinkedClassOf(number);
  if (!unlinked.IsNil()) {
    ImmediateSuperclassList list;
    UnlinkedClassWithMethods_ImplementationSuperclasses(unlinked, list);
    immediate = NumbersOf(list);
    if (Object_ObjectSize(unlinked) >= UnlinkedClassFields::withInstancesSize) {
      UnlinkedClassWithInstances_ExtraInterfaceSuperclasses(unlinked, list);
      extra = NumbersOf(list);
      ObjectFixedFormat own;
      UnlinkedClassWithInstances_FieldsFormat(unlinked, own);
      formats = FormatsOf(own);
      intrinsics = IntrinsicEntries(unlinked);
    }
  }
  words.PutList(immediate);
  words.PutList(extra);
  words.PutList(formats);
  words.PutEntries(intrinsics);
  ObjectFixedFormat fixed;
  Object_FixedFormat(number, fixed);
  words.PutList(FormatsOf(fixed));
}

// In the child: boots the image on the child's own board and records its
// classes and intrinsics.
Words ReadBootedImage() {
  std::ifstream in(ImagePath(), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + ImagePath());
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Board::PowerOnBoard();
  Board::AddressSpace::Clear(Board::kROMImage);
  const std::map<std::string, CodeWord>& entered = NativeCodeTable::RoutineNames();
  std::map<std::string, uint32_t> routines(entered.begin(), entered.end());
  const Host::SystemImageBinding first = Host::BindSystemImageWithAbsentRoutines(file, routines, kLinkedRoutineAbsent);
  if (!first.error.empty()) throw std::runtime_error("the linked system image: " + first.error);
  std::vector<std::string> lateNames;
  for (const std::string& name : first.unregisteredNames)
    if (routines.emplace(name, kLateNameTag + uint32_t(lateNames.size())).second) lateNames.push_back(name);
  Host::SystemImageBinding bound = Host::BindSystemImage(file, routines);
  std::string error = bound.error;
  if (error.empty()) PlaceSystemImageSegment(bound.segment, bound.symbols, error);
  if (!error.empty()) throw std::runtime_error("the linked system image: " + error);
  ResetCardSlotStandIn();
  Board::RebootHarness harness{&BootOnce};
  harness.PowerOn();

  Words words;
  words.Put(uint32_t(lateNames.size()));
  for (const std::string& name : lateNames) words.PutText(name);
  std::vector<uint32_t> numbers;
  for (uint32_t n = 1; n <= systemClassCount; ++n)
    if (!ClassListEntry(ClassNumber(n)).IsNil()) numbers.push_back(n);
  words.Put(uint32_t(numbers.size()));
  for (uint32_t n : numbers) {
    const ClassNumber number(n);
    const ClassObject view = ClassPointerFromClassList(number);
    words.Put(n);
    words.Put(Object_ClassNumberOfObject(ClassListEntry(number)).Value());
    words.PutList(ListAt(view, view.ImplementationSuperOffset()));
    words.PutList(view.InterfaceSuperOffset() == view.ImplementationSuperOffset() ||
                          Object_ClassNumberOfObject(ClassListEntry(number)) == kScriptClassClass
                      ? std::vector<uint32_t>{}
                      : ListAt(view, view.InterfaceSuperOffset()));
    words.PutEntries(EntriesAt(view, view.ObjectMethodOffset()));
    words.PutEntries(EntriesAt(view, view.ClassMethodOffset()));
    words.PutList(Object_ClassNumberOfObject(ClassListEntry(number)) == kScriptClassClass ? std::vector<uint32_t>{}
                                                                                          : MixinOffsetsAt(view));
    PutUnlinkedParts(words, number);
  }
  const IntrinsicTable table = IntrinsicList();
  words.Put(table.Count());
  std::vector<uint32_t> intrinsics;
  for (uint32_t n = 1; n <= table.Count(); ++n) {
    const CodeWord code = table.Entry(n).code;
    if (code == DispatcherCode::kMethodNotFound) continue;
    intrinsics.push_back(n);
    intrinsics.push_back(code);
  }
  words.PutList(intrinsics);
  return words;
}

bool WriteAll(int fd, const void* data, size_t length) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (length > 0) {
    ssize_t written = write(fd, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    length -= size_t(written);
  }
  return true;
}

// Runs the read in a child; answers its words, or an error.
std::vector<uint32_t> WordsFromAChild(std::string& error) {
  std::vector<uint32_t> none;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    error = "no pipe for the linked image's reader";
    return none;
  }
  const pid_t child = fork();
  if (child < 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    error = "cannot start the linked image's reader";
    return none;
  }
  if (child == 0) {
    close(pipeEnds[0]);
    // The boot's own reports (the methods this program has no routine
    // for) are not the test's: a failure comes back through the pipe.
    if (int quiet = open("/dev/null", O_WRONLY); quiet >= 0) {
      dup2(quiet, 2);
      close(quiet);
    }
    int status = 0;
    std::string message;
    std::vector<uint32_t> words;
    try {
      words = ReadBootedImage().All();
    } catch (const std::exception& failure) {
      message = failure.what();
    } catch (...) {
      message = "the boot of the linked image stopped";
    }
    // A record: 0 then the words, or 1 then the message.
    const uint32_t kind = message.empty() ? 0 : 1;
    bool sent = WriteAll(pipeEnds[1], &kind, 4);
    if (kind == 0)
      sent = sent && WriteAll(pipeEnds[1], words.data(), words.size() * 4);
    else
      sent = sent && WriteAll(pipeEnds[1], message.data(), message.size());
    if (!sent) status = 2;
    close(pipeEnds[1]);
    _exit(status);
  }
  close(pipeEnds[1]);
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  for (;;) {
    ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  close(pipeEnds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (bytes.size() < 4 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "the linked image's reader stopped without an answer";
    return none;
  }
  uint32_t kind = 0;
  std::copy_n(bytes.begin(), 4, reinterpret_cast<uint8_t*>(&kind));
  if (kind != 0) {
    error = std::string(bytes.begin() + 4, bytes.end());
    return none;
  }
  std::vector<uint32_t> words((bytes.size() - 4) / 4);
  std::copy(bytes.begin() + 4, bytes.begin() + 4 + 4 * words.size(), reinterpret_cast<uint8_t*>(words.data()));
  return words;
}

// What the child's words say, bound to the routines entered by now.
LinkedSystemClasses FromWords(const std::vector<uint32_t>& words) {
  LinkedSystemClasses result;
  Reader reader(words);
  std::vector<std::string> lateNames(reader.Get());
  for (std::string& name : lateNames) name = reader.GetText();
  // A tagged word becomes the routine entered under its name by now, or
  // kLinkedRoutineAbsent and a late routine.
  const std::map<std::string, CodeWord>& entered = NativeCodeTable::RoutineNames();
  const auto untag = [&](uint32_t number, CodeWord& code, std::vector<LinkedLateRoutine>& late) {
    if (code < kLateNameTag || code - kLateNameTag >= lateNames.size()) return;
    const std::string& name = lateNames[code - kLateNameTag];
    auto found = entered.find(name);
    if (found != entered.end()) {
      code = found->second;
    } else {
      code = kLinkedRoutineAbsent;
      late.push_back({number, name});
    }
  };
  result.classes.resize(reader.Get());
  for (LinkedSystemClass& linked : result.classes) {
    linked.number = ClassNumber(reader.Get());
    linked.classOfClassObject = ClassNumber(reader.Get());
    linked.implementation = reader.GetList();
    linked.interfaces = reader.GetList();
    linked.operations = reader.GetEntries();
    linked.classOperations = reader.GetEntries();
    const std::vector<uint32_t> mixins = reader.GetList();
    for (size_t i = 0; i + 1 < mixins.size(); i += 2) linked.mixinOffsets.push_back({ClassNumber(mixins[i]), mixins[i + 1]});
    linked.immediate = reader.GetList();
    linked.extraInterfaces = reader.GetList();
    for (uint32_t format : reader.GetList()) linked.fieldFormats.push_back(uint8_t(format));
    linked.intrinsics = reader.GetEntries();
    for (uint32_t format : reader.GetList()) linked.fixedFormat.push_back(uint8_t(format));
    for (MethodEntry& entry : linked.operations) untag(entry.Number(), entry.codeAddress, linked.lateOperations);
    for (MethodEntry& entry : linked.classOperations)
      untag(entry.Number(), entry.codeAddress, linked.lateClassOperations);
    // The table's late intrinsics name these too.
    std::vector<LinkedLateRoutine> listedInTheTable;
    for (MethodEntry& entry : linked.intrinsics) untag(entry.Number(), entry.codeAddress, listedInTheTable);
  }
  result.intrinsicCount = reader.Get();
  const std::vector<uint32_t> pairs = reader.GetList();
  for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
    CodeWord code = pairs[i + 1];
    untag(pairs[i], code, result.lateIntrinsics);
    result.intrinsics.push_back({pairs[i], code});
  }
  return result;
}

// The child's words are the same for the same image and the same routines
// entered: they are kept in a file named by both, so that the next test
// program reads them instead of booting the image again. A file that
// cannot be read or written only costs that boot.
uint64_t Mixed(uint64_t hash, uint64_t value) { return (hash ^ value) * 0x100000001b3ull; }

// The form of the record the child writes: a kept file of an older form is
// not taken.
constexpr uint64_t kRecordForm = 3;

// Named by the record's form, the image's length and time of writing, and
// the routines.
std::string CacheFileName(uint64_t imageSize, uint64_t imageTime) {
  uint64_t hash = Mixed(Mixed(Mixed(0xcbf29ce484222325ull, kRecordForm), imageSize), imageTime);
  for (const auto& [name, code] : NativeCodeTable::RoutineNames()) {
    for (char c : name) hash = Mixed(hash, uint8_t(c));
    hash = Mixed(hash, code);
  }
  char text[32];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(TAVEL_CLASS_WORLD_CACHE_DIR) + "/" + text + ".words";
}

std::vector<uint32_t> CachedWords(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 8 || bytes.size() % 4 != 0) return {};
  std::vector<uint32_t> words(bytes.size() / 4);
  std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(words.data()));
  // The last word is the count of those before it, so a cut file is not taken.
  if (words.back() != words.size() - 1) return {};
  words.pop_back();
  return words;
}

void KeepWords(const std::string& file, std::vector<uint32_t> words) {
  std::error_code ignored;
  std::filesystem::create_directories(TAVEL_CLASS_WORLD_CACHE_DIR, ignored);
  words.push_back(uint32_t(words.size()));
  const std::string partial = file + "." + std::to_string(getpid());
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(words.data()), std::streamsize(words.size() * 4));
    if (!out) {
      std::filesystem::remove(partial, ignored);
      return;
    }
  }
  std::filesystem::rename(partial, file, ignored);
  if (ignored) std::filesystem::remove(partial, ignored);
}

LinkedSystemClasses ReadLinkedClasses() {
  std::error_code failure;
  const uint64_t size = std::filesystem::file_size(ImagePath(), failure);
  const auto written = std::filesystem::last_write_time(ImagePath(), failure);
  if (failure) {
    LinkedSystemClasses failed;
    failed.error = "cannot read " + ImagePath();
    return failed;
  }
  const std::string file = CacheFileName(size, uint64_t(written.time_since_epoch().count()));
  std::vector<uint32_t> words = CachedWords(file);
  if (words.empty()) {
    std::string error;
    words = WordsFromAChild(error);
    if (!error.empty()) {
      LinkedSystemClasses failed;
      failed.error = error;
      return failed;
    }
    KeepWords(file, words);
  }
  return FromWords(words);
}

}  // namespace

const LinkedSystemClasses& TheLinkedSystemClasses() {
  // The binding depends on the routines entered: read again when more are.
  static std::unique_ptr<LinkedSystemClasses> read;
  static size_t readWithRoutines = 0;
  const size_t routines = NativeCodeTable::RoutineNames().size();
  if (!read || readWithRoutines != routines) {
    read = std::make_unique<LinkedSystemClasses>(ReadLinkedClasses());
    readWithRoutines = routines;
  }
  if (!read->error.empty()) throw std::runtime_error("the system's linked classes: " + read->error);
  return *read;
}

const LinkedSystemClass* FindLinkedSystemClass(ClassNumber number) {
  const std::vector<LinkedSystemClass>& classes = TheLinkedSystemClasses().classes;
  auto found = std::lower_bound(classes.begin(), classes.end(), number.Value(),
                                [](const LinkedSystemClass& c, uint32_t n) { return c.number.Value() < n; });
  return found != classes.end() && found->number == number ? &*found : nullptr;
}
