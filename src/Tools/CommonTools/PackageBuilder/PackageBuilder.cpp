/*
 * Reads up to two packages from one file, joins native code to the first and writes them all to
 * the output in the order they were read. The embedded MIPS target goes through the ELF builder,
 * while the other targets take the shared library's bytes as they are. The build steps return
 * nothing: failure travels through toolRun().errorReported, which is tested before the output is
 * opened.
 */
#include "Tools/CommonTools/PackageBuilder/PackageBuilder.h"

#include <cstdio>

#include "Platform/Host/HostFiles.h"
#include "Platform/Host/HostPath.h"
#include "Tools/CommonTools/PackageBuilder/EmbeddedMipsBuilder.h"
#include "Tools/CommonTools/PackageBuilder/PackageBuilderOptions.h"
#include "Tools/CommonTools/Shared/FrozenPackage.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/OutputFiles.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

void progress(const char* line) {
  if (toolRun().progressEnabled) std::fputs(line, progressStream());
}

// One or two packages back to back; false when the file could not be read
// or a package was refused (reported).
bool readPackages(const PackageBuilderSettings& settings, FrozenPackage packages[2], int& count) {
  std::unique_ptr<char[]> contents;
  uint32_t length = 0;
  if (!readInputFile(settings.packageFile, contents, length)) return false;
  const uint8_t* start = reinterpret_cast<const uint8_t*>(contents.get());
  const uint8_t* cursor = start;
  static const char* const kReading[2] = {"reading package 1\n", "reading package 2\n"};
  static const char* const kDone[2] = {"done reading package 1\n", "done reading package 2\n"};
  // The loop relies on Read moving the cursor past the package it parsed: if the first takes 600
  // of 1000 bytes, the second is offered the remaining 400. count goes up only after a successful
  // read, so it never includes a refused package.
  for (count = 0; count < 2 && cursor < start + length;) {
    progress(kReading[count]);
    uint32_t remaining = static_cast<uint32_t>(start + length - cursor);
    if (!packages[count].Read(cursor, remaining, nullptr, nullptr, nullptr)) return false;
    progress(kDone[count]);
    ++count;
  }
  if (cursor < start + length)
    reportWarning("%u bytes after the second package of %s are left out", static_cast<unsigned>(start + length - cursor),
                  settings.packageFile);
  return !toolRun().errorReported;
}

void buildEmbeddedMipsCode(const PackageBuilderSettings& settings, FrozenPackage& package) {
  std::unique_ptr<char[]> contents;
  uint32_t length = 0;
  if (!readInputFile(settings.nativeCodeFile, contents, length)) return;
  // contents is declared before the builder and so destroyed after it, which the builder needs
  // because its symbol names point into that buffer.
  EmbeddedMipsBuilder builder(package, settings.nativeCodeFile, reinterpret_cast<uint8_t*>(contents.get()), length);
  builder.build(settings.debugSystem);
}

void writePackages(const PackageBuilderSettings& settings, FrozenPackage packages[2], int count) {
  const char* path = settings.outputFile;
  std::FILE* output = nullptr;
  if (!openOutputFile(path, "wb", &output)) return;
  static const char* const kWriting[2] = {"writing package 1\n", "writing package 2\n"};
  static const char* const kDone[2] = {"done writing package 1\n", "done writing package 2\n"};
  for (int i = 0; i < count; ++i) {
    progress(kWriting[i]);
    packages[i].Write(output);
    progress(kDone[i]);
  }
  closeOutputFile(path, output);
}

}  // namespace

bool readInputFile(const char* name, std::unique_ptr<char[]>& data, uint32_t& length) {
  // Cleared first, so a file that cannot be opened leaves a length of 0.
  length = 0;
  if (!openInputFile(name, true, false, false, true, false)) return false;
  char* bytes = nullptr;
  bool read = readInputFileContents(&bytes, &length, true, 0, UINT32_MAX);
  // Ownership is taken before the result is looked at, so a buffer handed back by a failed read is
  // freed too.
  data.reset(bytes);
  return read && !toolRun().errorReported;
}

bool readWholeFile(const char* path, std::vector<uint8_t>& data) {
  data.clear();
  Host::Result<std::FILE*> opened = Host::OpenFile(path, "rb");
  if (!opened) {
    reportError("could not open file %s for reading", path);
    return false;
  }
  std::FILE* file = opened.value();
  // No output may replace the library while it is read.
  noteInputFile(Host::HostPath(path).c_str(), displayPath(path).c_str());
  // Stays -1 when the first seek fails, so one test below covers a failed seek, a failed ftell and
  // a file above 0x7fffffff bytes.
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  if (size < 0 || size > 0x7fffffff || std::fseek(file, 0, SEEK_SET) != 0) {
    std::fclose(file);
    reportError("could not get size of file %s", path);
    return false;
  }
  data.resize(static_cast<size_t>(size));
  // An empty file counts as read: 0 bytes are asked for and 0 are returned, leaving an empty
  // vector.
  bool read = std::fread(data.data(), 1, data.size(), file) == data.size();
  std::fclose(file);
  if (!read) {
    // Drops a partly filled buffer, so that no caller can take it for the whole file.
    data.clear();
    reportError("could not read from file %s", path);
  }
  return read;
}

void buildSharedLibraryCode(const PackageBuilderSettings& settings, FrozenPackage& package) {
  std::vector<uint8_t> library;
  // With a separate library the vector stays empty and the package gets code of length 0, but its
  // code type and entry are still set. When the read fails the package is left untouched.
  if (!settings.separateLibrary) {
    progress("reading shared library\n");
    if (!readWholeFile(settings.nativeCodeFile, library)) return;
  }
  CodeAttribute& code = package.code;
  code.setCode(library.data(), static_cast<uint32_t>(library.size()));
  code.entry = 0;
  // Every target other than the Power Mac is marked kIx86 here; embedded MIPS never arrives, since
  // RunPackageBuilder sends it to the other builder.
  code.codeType = settings.target == kTargetPowerMac ? kPowerPC : kIx86;
  if (settings.debugSystem) code.debugSystem = true;
  progress("done reading shared library\n");
}

void RunPackageBuilder(const PackageBuilderSettings& settings) {
  FrozenPackage packages[2];
  int count = 0;
  // Only the first package receives native code; a second one is written without any being added
  // here.
  if (readPackages(settings, packages, count) && count > 0) {
    if (settings.target == kTargetEmbeddedMIPS)
      buildEmbeddedMipsCode(settings, packages[0]);
    else
      buildSharedLibraryCode(settings, packages[0]);
  }
  // Returning here keeps a failed run from opening the output file at all.
  if (toolRun().errorReported) return;
  writePackages(settings, packages, count);
}
