/*
 * Lays out a linked segment as one volume image in a ByteWeb and writes it to a native object
 * file. emitNativeObjectFile drives the run: ImageWriter emits header and heap, the symbols and
 * globals follow, and then the bytes are handed to the output. Sizes and offsets are known only
 * once later parts are written, so the writer reserves words, keeps their positions in its fields
 * and patches them afterwards. The segment points at the web and the output during the run only,
 * and a volume cluster made for the image sits in its package list until the end.
 */
#include "Tools/CommonTools/Linker/SystemImageWriter.h"

#include <memory>
#include <vector>

#include "Tools/CommonTools/Linker/DebugPackage.h"
#include "Tools/CommonTools/Linker/ImageSymbols.h"
#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkTimeGlobalSymbols.h"
#include "Tools/CommonTools/Linker/LinkTimeGlobalValues.h"
#include "Tools/CommonTools/Linker/LinkedPatch.h"
#include "Tools/CommonTools/Linker/LinkedVolumeCluster.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Linker/Locators.h"
#include "Tools/CommonTools/Linker/ObjectListObject.h"
#include "Tools/CommonTools/Linker/PackageClusterLayout.h"
#include "Tools/CommonTools/Linker/PackageOutputs.h"
#include "Tools/CommonTools/Linker/PageDirectoryObject.h"
#include "Tools/CommonTools/ObjectFiles/NativeObjectFile.h"
#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

enum : uint16_t { kVersionTag = 1, kHeapInfoTag = 16, kVolumeRootsTag = 17, kROMLinkageTag = 18 };
constexpr uint32_t kHeapKind = 2;
constexpr uint32_t kCompactionWords = 13;
constexpr uint32_t kROMLinkageCounts = 8;
constexpr uint32_t kOptimizedDomesticComponents = 30;

// A snapshot in list order, without packages that have no linked record; later changes to the
// segment's list do not show in it.
std::vector<LinkedPackage*> packageRecords(LinkerSegment& segment) {
  std::vector<LinkedPackage*> records;
  forEachItem(segment.packages, [&](PackageDescriptor* item) {
    if (LinkedPackage* package = item->asLinkedPackage()) records.push_back(package);
  });
  return records;
}

// One run of the image writer over the segment and its web.
class ImageWriter {
 public:
  ImageWriter(LinkerSegment& segment, ByteWeb& web) : segment(segment), web(web) {}

  void emitVolumeImage();
  void defineImageSymbols();
  void definePreassignedLocators();
  // The storage volume cluster leaves the package list, whose positions
  // the compiled-file writer gives the items, and stays with the segment.
  void releaseVolumeCluster() {
    List<PackageDescriptor*> rest;
    forEachItem(segment.packages, [&](PackageDescriptor* item) {
      if (item != volumeCluster) rest.append(item);
    });
    segment.packages.removeAll();
    forEachItem(rest, [&](PackageDescriptor* item) { segment.packages.append(item); });
    // Taken over only after the list is rebuilt without the cluster, so that the segment does not
    // hold it in two places.
    segment.storageVolumeCluster.reset(volumeCluster);
  }
  // volumeEnd is marked before the globals are emitted, so what is written behind it does not
  // count.
  void patchVolumeSize() {
    web.patchWord(volumeSizeField, static_cast<uint32_t>(web.offsetOf(volumeStart, volumeEnd)));
  }

 private:
  void buildImageHeap();
  void emitHeapInfo();
  // A count word, a reserved word for each field, then the words after
  // them; the count counts them all.
  template <size_t N>
  void emitCountedWords(ByteWebPosition (&fields)[N], uint32_t after) {
    // The count word does not count itself: three fields with nothing after them give 3, eight
    // fields and one further word give 9.
    ByteWebPosition countField;
    web.reserveWord(countField);
    for (ByteWebPosition& field : fields) web.reserveWord(field);
    if (after) web.emitWord(after);
    web.patchWord(countField, static_cast<uint32_t>(N) + (after ? 1 : 0));
  }
  int32_t distance(const ByteWebPosition& from, const ByteWebPosition& to) const { return web.offsetOf(from, to); }
  void defineSymbol(const char* name, int32_t offset, uint32_t size, bool mustBePositive) {
    // Checked while the offset is still signed; the cast below would turn a negative one into a
    // large positive number.
    if (mustBePositive && offset <= 0) fatalError("internal error: %s", "offset>0");
    segment.objectOutput->defineSymbol(name, static_cast<uint32_t>(offset), size, STB_GLOBAL);
  }

  LinkerSegment& segment;
  ByteWeb& web;
  ByteWebPosition volumeStart, heapStart, systemLocators, locatorsEnd, blocksStart, heapEnd, volumeEnd;
  ByteWebPosition volumeSizeField, heapStartField, locatorsSizeField, blocksOffsetField, heapSizeField;
  ByteWebPosition rootFields[3];
  ByteWebPosition linkageCounts[kROMLinkageCounts];
  LinkedVolumeCluster* volumeCluster = nullptr;
  PageDirectoryObject* pageDirectory = nullptr;
  ObjectListObject* clusterList = nullptr;
};

void ImageWriter::emitVolumeImage() {
  if (toolRun().progressEnabled) std::printf("Emitting segment as native object file\n");
  web.markPosition(volumeStart);
  segment.segmentStart = volumeStart;
  // The count and the four tags take ten bytes, which alignWord pads to twelve when the volume
  // starts on a word boundary. The table of offsets follows.
  ByteWebPosition countField;
  web.reserveHalfword(countField);
  uint16_t tags = 0;
  for (uint16_t tag : {kVersionTag, kHeapInfoTag, kVolumeRootsTag, kROMLinkageTag}) {
    web.emitHalfword(tag);
    ++tags;
  }
  web.patchHalfword(countField, tags);
  web.alignWord();
  // One offset for each tag, in the order of the tags; the index given to begin has to follow that
  // order.
  ByteWebPosition offsets[4];
  for (ByteWebPosition& offset : offsets) web.reserveWord(offset);

  auto begin = [&](int attribute) {
    web.alignWord();
    ByteWebPosition here;
    web.markPosition(here);
    web.patchWord(offsets[attribute], static_cast<uint32_t>(distance(volumeStart, here)));
  };
  begin(0);
  web.emitHalfword(kVolumeFormatVersion);
  web.emitHalfword(kVolumeFormatVersion);

  begin(1);
  emitHeapInfo();

  begin(2);
  // Only reserved here, because the objects these roots name are made in buildImageHeap.
  emitCountedWords(rootFields, 0);

  begin(3);
  emitCountedWords(linkageCounts, kOptimizedDomesticComponents);

  buildImageHeap();
  web.markPosition(volumeEnd);

  // These patches have to wait for buildImageHeap, which marks the heap's positions, places the
  // locators and makes the three root objects. It has also set the web back to big-endian, the
  // order the words before the heap were emitted in.
  for (const ByteWebPosition& count : linkageCounts) web.patchWord(count, 0);
  segment.writeHeapReference(rootFields[0], pageDirectory, 0, 0);
  segment.writeHeapReference(rootFields[1], volumeCluster, 0, 0);
  segment.writeHeapReference(rootFields[2], clusterList, 0, 0);
  web.patchWord(heapSizeField, static_cast<uint32_t>(distance(heapStart, heapEnd)));
  web.patchWord(blocksOffsetField, static_cast<uint32_t>(distance(heapStart, blocksStart)));
  web.patchWord(locatorsSizeField, static_cast<uint32_t>(distance(heapStart, locatorsEnd)));
  web.patchWord(heapStartField, static_cast<uint32_t>(distance(volumeStart, heapStart)));
}

void ImageWriter::emitHeapInfo() {
  // The count comes to 24: format and kind, four base addresses, three reserved words, thirteen
  // zeros and two more reserved words. The order of the calls is the layout.
  ByteWebPosition countField;
  web.reserveWord(countField);
  uint32_t words = 0;
  auto word = [&](uint32_t value) {
    web.emitWord(value);
    ++words;
  };
  auto reserve = [&](ByteWebPosition& field) {
    web.reserveWord(field);
    ++words;
  };
  word(0);  // format
  word(kHeapKind);
  uint32_t base = static_cast<uint32_t>(linkSettings().absoluteRAMAddress);
  for (int i = 0; i < 4; ++i) word(base);
  // Filled in by patchVolumeSize near the end of the run, unlike the other four reserved fields,
  // which emitVolumeImage patches.
  reserve(volumeSizeField);
  reserve(heapStartField);
  reserve(locatorsSizeField);
  for (uint32_t i = 0; i < kCompactionWords; ++i) word(0);
  reserve(blocksOffsetField);
  reserve(heapSizeField);
  web.patchWord(countField, words);
}

void ImageWriter::buildImageHeap() {
  // The Windows format makes the heap little-endian whatever heap byte order is set. Only the heap
  // is written this way; the web returns to big-endian at the end of this method.
  bool littleEndian =
      linkSettings().heapByteOrder == kLittleEndianHeap || linkSettings().objectFileFormat == kWindowsEcoffFormat;
  web.setBigEndian(littleEndian ? 0 : 1);
  segment.dropNumberIndexes();

  auto cluster = std::make_unique<LinkedVolumeCluster>();
  // Kept because the unique_ptr gives the cluster up to the package list below, while later steps
  // still need to reach it.
  volumeCluster = cluster.get();
  // The segment owns its package records; the volume cluster goes first.
  List<PackageDescriptor*> rest;
  forEachItem(segment.packages, [&](PackageDescriptor* item) { rest.append(item); });
  segment.packages.removeAll();
  segment.packages.append(cluster.release());
  forEachItem(rest, [&](PackageDescriptor* item) { segment.packages.append(item); });

  // Collected with the cluster already in the list, which is why the locator loop below has to
  // pass it over.
  std::vector<LinkedPackage*> records = packageRecords(segment);
  pageDirectory = static_cast<PageDirectoryObject*>(
      volumeCluster->keepFirst(std::make_unique<PageDirectoryObject>(records)));
  // The page directory is constructed from the records alone, so its owner and package are set by
  // hand.
  pageDirectory->owner = volumeCluster;
  pageDirectory->package = volumeCluster;
  clusterList = static_cast<ObjectListObject*>(volumeCluster->keepLast(
      std::make_unique<ObjectListObject>(volumeCluster, RequiredClass::objectList, "ClusterList")));
  for (LinkedPackage* package : records) clusterList->addElement(ItemReference{kPackageTarget, package});

  web.alignTo128();
  web.markPosition(heapStart);
  resetLocatorCounter();
  // All locators are allocated before the first block is emitted, the volume cluster's first. The
  // mark between the two groups lets defineImageSymbols give one symbol for all the locators and
  // another for those after the volume cluster's.
  allocatePackageLocators(*volumeCluster, segment, web);
  web.markPosition(systemLocators);
  for (LinkedPackage* package : records)
    if (package != volumeCluster) allocatePackageLocators(*package, segment, web);
  web.markPosition(locatorsEnd);
  web.markPosition(blocksStart);

  // One context goes through all packages in turn, so it carries over from one package's blocks to
  // the next.
  BlockContext context;
  for (LinkedPackage* package : records) {
    // A debug package completes its tables at its own turn, when every locator is allocated and
    // the packages before it are written, but before its own blocks are.
    if (package->isDebugPackage()) package->completeTables();
    emitPackageBlocks(*package, segment, web, context);
  }
  // A pass of its own, because a reference may lead to a package whose blocks come later.
  for (LinkedPackage* package : records) patchPackageReferences(*package, segment, false);
  web.markPosition(heapEnd);
  web.setBigEndian(1);
}

// Needs the positions and objects that emitVolumeImage leaves in the fields, and the volume
// cluster still in the package list.
void ImageWriter::defineImageSymbols() {
  bool debug = linkSettings().debugInformation != 0;
  defineSymbol("_volumeROMLocators", distance(volumeStart, heapStart), static_cast<uint32_t>(distance(heapStart, locatorsEnd)),
               true);
  defineSymbol("_systemROMLocators", distance(volumeStart, systemLocators),
               static_cast<uint32_t>(distance(systemLocators, locatorsEnd)), true);
  // The page directory and the volume cluster get symbols of their own only with debug
  // information.
  if (debug) {
    defineSymbol("_locator_pageDirectory_", pageDirectory->locatorOffset(web, volumeStart), 8, true);
    defineSymbol("_block_pageDirectory_", pageDirectory->blockOffset(web, volumeStart), 16, true);
    defineSymbol("_locator_storageVolumeCluster_", volumeCluster->locatorOffset(web, volumeStart), 8, true);
    defineSymbol("_block_storageVolumeCluster_", volumeCluster->blockOffset(web, volumeStart), 16, true);
  }
  for (LinkedPackage* package : packageRecords(segment)) definePackageSymbols(*package, segment, web, volumeStart);
}

void ImageWriter::definePreassignedLocators() {
  for (LinkedPackage* package : packageRecords(segment))
    definePreassignedLocatorSymbols(*package, segment, web, volumeStart);
}

}  // namespace

bool checkSystemImageInputs(LinkerSegment& segment) {
  bool fits = true;
  if (PackageDescriptor* found = segment.packageNamed("System"))
    if (LinkedPackage* system = found->asLinkedPackage())
      for (LinkedPatch* patch : system->patches) {
        reportError("The System package cannot hold patches: patch %s is in it", patch->displayName());
        fits = false;
      }
  // checkIndexicalNames stands first so that it runs, and can report, even when a patch has
  // already made the result false. Without a System package the patch check passes.
  return checkIndexicalNames(segment) && fits;
}

void emitNativeObjectFile(LinkerSegment& segment, std::FILE* stream) {
  auto web = std::make_unique<ByteWeb>(1);
  segment.currentWeb = web.get();
  for (LinkedPackage* package : packageRecords(segment)) generateGlobals(segment, *package);
  std::unique_ptr<NativeObjectFile> output(makeObjectFile(stream, linkSettings().objectOutputFile));
  // No volume cluster has been made yet, so the current web is all there is to take back.
  if (!output) {
    segment.currentWeb = nullptr;
    return;
  }
  segment.objectOutput = output.get();
  output->beginWriting();
  output->beginSegment();
  ImageWriter writer(segment, *web);
  writer.emitVolumeImage();
  // The size is what the web holds at this point, before the globals are emitted.
  segment.objectOutput->defineSymbol("_MulticodeSegment_", 0, web->bytesWritten(), STB_GLOBAL);
  writer.defineImageSymbols();
  bool windows = linkSettings().objectFileFormat == kWindowsEcoffFormat;
  // The byte order of the globals follows the object file format and not the heap setting: an ELF
  // file with a little-endian heap still gets big-endian globals.
  web->setBigEndian(windows ? 0 : 1);
  emitGlobals(segment, *web, segment.segmentStart);
  web->setBigEndian(1);
  writer.patchVolumeSize();
  // After an error no segment bytes are handed over, but the calls that begin and end each part
  // still run in order, and the segment is put back as usual.
  if (!toolRun().errorReported) {
    output->setSegmentAlignment(8);
    uint32_t handed = handOver(*web, [&](const uint8_t* bytes, uint32_t count) { output->writeSegment(bytes, count); });
    if (toolRun().progressEnabled) std::printf(" %i bytes... done\n", static_cast<int>(handed));
  }
  output->endSegment();
  output->beginGlobals();
  ByteWeb globals(windows ? 0 : 1);
  uint32_t handed = handOver(globals, [&](const uint8_t* bytes, uint32_t count) { output->writeGlobals(bytes, count); });
  if (toolRun().progressEnabled) std::printf(" %i data generation... done\n", static_cast<int>(handed));
  output->endGlobals();
  if (linkSettings().objectFileFormat == kElfFormat) {
    output->beginPreassignedLocators();
    // Goes through the package list again, so it has to come before releaseVolumeCluster.
    writer.definePreassignedLocators();
    output->endPreassignedLocators();
  }
  output->endWriting();
  // Both pointers lead to objects owned by this function, which are gone once it returns.
  segment.objectOutput = nullptr;
  segment.currentWeb = nullptr;
  writer.releaseVolumeCluster();
}
