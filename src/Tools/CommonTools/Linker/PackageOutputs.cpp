/*
 * Chooses the object file writer for the link's format and writes a package as a frozen byte
 * stream, as link-time globals in a native object file, or as a list of exported names. The frozen
 * package is built whole in memory and reaches its stream only if no error has been reported by
 * then. While the package or its globals are being emitted, the segment points at the web or the
 * object writer in use; each pointer is cleared afterwards because the target dies with the
 * function.
 */
#include "Tools/CommonTools/Linker/PackageOutputs.h"

#include <memory>

#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkTimeGlobalSymbols.h"
#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Linker/Locators.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Linker/PackageAttributes.h"
#include "Tools/CommonTools/Linker/LinkClock.h"
#include "Tools/CommonTools/ObjectFiles/EcoffMipsObjectFile.h"
#include "Tools/CommonTools/ObjectFiles/EcoffX86ObjectFile.h"
#include "Tools/CommonTools/ObjectFiles/Elf32MipsObjectFile.h"
#include "Tools/CommonTools/ObjectFiles/MetrowerksObjectFile.h"
#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

constexpr uint32_t kStreamSignature = 0x0053414C;
constexpr uint32_t kPackageKind = 0x54434F44;  // 'TCOD'
constexpr uint32_t kFrozenVersion = 152;

// An unknown name and a descriptor that is no linked package end alike, in one reported error and
// null. A null name is printed as empty text, since %s must not be given null.
LinkedPackage* packageNamed(LinkerSegment& segment, const char* name) {
  PackageDescriptor* found = segment.packageNamed(name);
  LinkedPackage* package = found ? found->asLinkedPackage() : nullptr;
  if (!package) reportError("No package with name %s found in the set of input files", name ? name : "");
  return package;
}

}  // namespace

// The caller owns the writer, and must expect null after the reported error.
NativeObjectFile* makeObjectFile(std::FILE* stream, const char* name) {
  int32_t format = linkSettings().objectFileFormat;
  if (format == kElfFormat) return new Elf32MipsObjectFile(stream, name);
  // The other formats carry the time of the link, from the link's clock.
  auto stamp = static_cast<uint32_t>(linkClockSeconds());
  if (format == kEcoffFormat) return new EcoffMipsObjectFile(stream, name, stamp);
  if (isMetrowerksFormat(format)) return new MetrowerksObjectFile(stream, name, metrowerksProcessor(format), stamp);
  if (format == kWindowsEcoffFormat) return new EcoffX86ObjectFile(stream, name, stamp);
  reportError("%s: writing native object files of this -output-XXX format is not supported", name);
  return nullptr;
}

void emitStreamableMulticode(LinkerSegment& segment, const char* packageName, std::FILE* objectStream,
                             std::FILE* packageStream) {
  auto web = std::make_unique<ByteWeb>(1);
  LinkedPackage* package = packageNamed(segment, packageName);
  if (!package) return;
  // Each frozen package numbers its locators from its own first.
  resetLocatorCounter();
  segment.currentWeb = web.get();
  web->emitWord(kStreamSignature);
  web->emitWord(kPackageKind);
  web->emitWord(kFrozenVersion);
  if (toolRun().progressEnabled) std::printf("Emitting segment as Streamable Multicode\n");
  emitPackageAttributes(*package, segment, *web);
  segment.currentWeb = nullptr;
  // The error flag belongs to the whole run, so an error reported before this call also holds the
  // package back.
  if (!toolRun().errorReported) {
    uint32_t written = web->writeTo(packageStream);
    if (toolRun().progressEnabled) std::printf(" %d bytes... done\n", static_cast<int>(written));
  }
  if (!objectStream) return;

  std::unique_ptr<NativeObjectFile> output(makeObjectFile(objectStream, linkSettings().objectOutputFile));
  if (!output) return;
  segment.objectOutput = output.get();
  // The calls nest: the globals' bytes must be handed over between beginGlobals and endGlobals,
  // and those two lie between beginWriting and endWriting.
  output->beginWriting();
  output->beginGlobals();
  ByteWeb globals(linkSettings().objectFileFormat == kWindowsEcoffFormat ? 0 : 1);
  ByteWebPosition start;
  // Marked while the web is still empty, so start stands for the first byte of the globals.
  globals.markPosition(start);
  emitGlobals(segment, globals, start);
  uint32_t handed = handOver(globals, [&](const uint8_t* bytes, uint32_t count) { output->writeGlobals(bytes, count); });
  if (toolRun().progressEnabled) std::printf(" %i data generation... done\n", static_cast<int>(handed));
  output->endGlobals();
  output->endWriting();
  segment.objectOutput = nullptr;
}

void emitExportsList(LinkerSegment& segment, const char* packageName, std::FILE* stream) {
  LinkedPackage* package = packageNamed(segment, packageName);
  if (!package) return;
  // These names are printed without asking whether the package defines them.
  for (const char* fixed : {"_specialGlobals_", "?pDispatcher@@3PAUDispatcherParameters@@A",
                            "?firstInitializedGlobal@@3UEightBytes@@A", "?firstUninitializedGlobal@@3UEightBytes@@A",
                            "?lastInitializedGlobal@@3UEightBytes@@A", "?lastUninitializedGlobal@@3UEightBytes@@A"})
    std::fprintf(stream, "%s\n", fixed);
  // The two left-out names are compared whole, so a longer name that merely contains one of them
  // is still listed.
  for (const std::string& name : package->externalFunctionNames)
    if (name != "_Constructors_" && name != "_Destructors_") std::fprintf(stream, "%s\n", name.c_str());
}
