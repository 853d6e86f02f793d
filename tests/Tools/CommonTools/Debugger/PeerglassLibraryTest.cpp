// The deliverable shared library as a host loads it: only its C entries
// are visible, and they drive a target.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "Tools/CommonTools/Debugger/Peerglass.h"
#include "Tools/CommonTools/Debugger/PeerglassTestHost.h"

namespace {

std::string RunCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[512];
  size_t count;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
  pclose(pipe);
  return output;
}

// The entries the interface's header declares, in the order it gives them.
std::set<std::string> DeclaredEntries() {
  std::ifstream header(PEERGLASS_HEADER);
  std::string text((std::istreambuf_iterator<char>(header)), {});
  std::set<std::string> names;
  std::regex declaration("PEERGLASS_EXPORT[^;(]*?\\b(Peerglass[A-Za-z]+)\\(");
  for (std::sregex_iterator each(text.begin(), text.end(), declaration), end; each != end; ++each)
    names.insert((*each)[1]);
  return names;
}

// The library defines every entry its header declares and nothing else.
TEST(PeerglassLibraryTest, DefinesOnlyPeerglassEntries) {
  std::string listing = RunCommand(std::string(TAVEL_NM) + " -D --defined-only '" + PEERGLASS_LIBRARY + "'");
  std::istringstream lines(listing);
  std::set<std::string> names;
  std::string line;
  while (std::getline(lines, line)) {
    std::string name = line.substr(line.find_last_of(' ') + 1);
    EXPECT_EQ(name.rfind("Peerglass", 0), 0u) << "not a Peerglass entry: " << line;
    names.insert(name);
  }
  std::set<std::string> declared = DeclaredEntries();
  EXPECT_GT(declared.size(), 30u);
  EXPECT_EQ(names, declared);
  for (const char* entry : {"PeerglassTargetConstruct", "PeerglassTargetLoadSystemXFile", "PeerglassClassImplements",
                            "PeerglassInstanceFormatFlags", "PeerglassFieldSetUnisignedIntegerValue"})
    EXPECT_TRUE(names.count(entry)) << entry;
}

class LoadedLibrary {
 public:
  LoadedLibrary() : handle(dlopen(PEERGLASS_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {}
  ~LoadedLibrary() {
    if (handle) dlclose(handle);
  }
  template <class F>
  F entry(const char* name) {
    return reinterpret_cast<F>(dlsym(handle, name));
  }
  void* handle;
};

TEST(PeerglassLibraryTest, EntriesDriveATargetThroughTheHostsCallbacks) {
  LoadedLibrary library;
  ASSERT_NE(library.handle, nullptr) << dlerror();
  auto construct = library.entry<decltype(&PeerglassTargetConstruct)>("PeerglassTargetConstruct");
  auto destroy = library.entry<decltype(&PeerglassTargetDelete)>("PeerglassTargetDelete");
  auto setPrint = library.entry<decltype(&PeerglassTargetSetPrintMethod)>("PeerglassTargetSetPrintMethod");
  auto setError = library.entry<decltype(&PeerglassTargetSetErrorMethod)>("PeerglassTargetSetErrorMethod");
  auto skip = library.entry<decltype(&PeerglassTargetSkipDispatcher)>("PeerglassTargetSkipDispatcher");
  ASSERT_TRUE(construct && destroy && setPrint && setError && skip);

  PeerglassTestHost host;
  host.symbols["__DispatchClassMethod"] = 0x130;
  host.symbols["__DoDispatchClassBpSite"] = 0x180;
  host.registers[2] = 0x7000;
  PeerglassCallbacks c = host.callbacks();
  auto make = [&](int kind) {
    return construct(kind, c.symbolAddress, c.symbolName, c.evaluate, c.readMemory, c.writeMemory,
                     c.readRegister, c.reserved, c.printMethod, c.errorMethod, c.stopPoll);
  };
  EXPECT_EQ(make(3), nullptr);
  PeerglassTarget* target = make(0);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(skip(target, 0x130), 0x180u);
  EXPECT_EQ(skip(target, 0x5000), 8u);
  EXPECT_EQ(skip(target, 0x180), 0x7000u);
  EXPECT_EQ(skip(target, 0x5000), 0u);
  EXPECT_EQ(setPrint(target, nullptr), c.printMethod);
  EXPECT_EQ(setPrint(target, c.printMethod), nullptr);
  EXPECT_EQ(setError(target, nullptr), c.errorMethod);
  destroy(target);
  destroy(nullptr);
}

// A host that is no C++ program hands back what the library made for it
// through the library's own entries: resolved locators and heap walkers.
TEST(PeerglassLibraryTest, TheHostDeletesItsLocatorsAndHeapsThroughTheEntries) {
  LoadedLibrary library;
  ASSERT_NE(library.handle, nullptr) << dlerror();
  auto construct = library.entry<decltype(&PeerglassTargetConstruct)>("PeerglassTargetConstruct");
  auto destroy = library.entry<decltype(&PeerglassTargetDelete)>("PeerglassTargetDelete");
  auto resolve = library.entry<decltype(&PeerglassReferenceResolve)>("PeerglassReferenceResolve");
  auto locatorAddress = library.entry<decltype(&PeerglassLocatorAddress)>("PeerglassLocatorAddress");
  auto deleteLocator = library.entry<decltype(&PeerglassLocatorDelete)>("PeerglassLocatorDelete");
  auto heapConstruct = library.entry<decltype(&PeerglassHeapConstruct)>("PeerglassHeapConstruct");
  auto deleteHeap = library.entry<decltype(&PeerglassHeapDelete)>("PeerglassHeapDelete");
  ASSERT_TRUE(construct && destroy && resolve && locatorAddress && deleteLocator && heapConstruct && deleteHeap);

  PeerglassTestHost host;
  host.addWindow(0x1000, std::vector<uint8_t>(256));
  PeerglassCallbacks c = host.callbacks();
  PeerglassTarget* target = construct(0, c.symbolAddress, c.symbolName, c.evaluate, c.readMemory, c.writeMemory,
                                      c.readRegister, c.reserved, c.printMethod, c.errorMethod, c.stopPoll);
  ASSERT_NE(target, nullptr);
  for (PeerglassUint32 reference : {0x1004u, 0x1014u}) {
    PeerglassLocator* locator = resolve(reference, target);
    ASSERT_NE(locator, nullptr);
    EXPECT_EQ(locatorAddress(locator), reference - 4);
    deleteLocator(locator);
  }
  deleteLocator(nullptr);
  for (PeerglassAddress address : {0u, 0x1000u}) {
    PeerglassHeap* heap = heapConstruct(target, address);
    ASSERT_NE(heap, nullptr);
    deleteHeap(heap);
  }
  deleteHeap(nullptr);
  destroy(target);
}

}  // namespace
