#include "PackageFiles.h"

#include <fstream>
#include <iterator>

#include "TestSupport/OutputCapture.h"
#include "Tools/CommonTools/PackageBuilder/PackageBuilderDriver.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace packagefiles {

void fill(FrozenPackage& package, const LinkedPackage& linked) {
  package.version = 152;
  package.code.setCode(nullptr, 0);
  package.externalFunctionNames.present = true;
  package.externalFunctionNames.names = linked.names;
  package.globalDataInitialization.present = true;
  package.globalDataInitialization.globalsSize = linked.specialGlobalsSize;
  package.globalDataInitialization.script.emitSpecialOpCode(SpecialOpCodeTargetGlobals);
  package.heap.present = true;
  package.heap.entities.push_back(std::make_unique<IndirectEntity>(nullptr, kFrozenIndirectKind << 30, linked.refID));
}

Bytes encode(FrozenPackage& package) {
  ByteWeb web(1);
  package.encode(web);
  return webContents(web);
}

Bytes linkedPackage(const LinkedPackage& linked) {
  FrozenPackage package;
  fill(package, linked);
  return encode(package);
}

Bytes fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::unique_ptr<FrozenPackage>> readPackages(const std::filesystem::path& path) {
  Bytes bytes = fileBytes(path);
  std::vector<std::unique_ptr<FrozenPackage>> packages;
  const uint8_t* cursor = bytes.data();
  while (cursor < bytes.data() + bytes.size()) {
    auto package = std::make_unique<FrozenPackage>();
    uint32_t remaining = static_cast<uint32_t>(bytes.data() + bytes.size() - cursor);
    if (package->read(cursor, remaining, nullptr, nullptr, nullptr) != FrozenReadStatus::kRead) return {};
    packages.push_back(std::move(package));
  }
  return packages;
}

Bytes scriptOpcodes(const FrozenPackage& package) {
  Bytes record = package.globalDataInitialization.scriptRecord();
  uint32_t length = uint32_t{record[0]} << 24 | record[1] << 16 | record[2] << 8 | record[3];
  return Bytes(record.begin() + 4, record.begin() + 4 + length - 1);
}

std::string executable(const char* name) { return (std::filesystem::path(TAVEL_PACKAGE_FIXTURES) / name).string(); }

RunOutcome parcelwright(std::vector<std::string> args) {
  args.insert(args.begin(), "Parcelwright");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // Each run as a new process would start it, also within one test.
  ToolRun run;
  testsupport::OutputCapture err(stderr);
  testsupport::OutputCapture out(stdout);
  int status = buildFrozenPackage(static_cast<int>(args.size()), argv.data());
  std::fflush(stdout);
  std::fflush(stderr);
  return {status, out.text(), err.text()};
}

}  // namespace packagefiles
