#include "Tools/CommonTools/Shared/SegmentWriter.h"

#include <cstdio>
#include <type_traits>
#include <vector>

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/Data.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/MulticodeFile.h"

namespace {

// A section of records reached through a table of offsets, one per record.
template <class T, class EmitItem>
void emitOffsetTable(ByteWeb& web, List<T*>& list, EmitItem emitItem) {
  web.emitWord(list.count());
  // A position per entry: a patch reaches no further than one chunk from
  // its position, and a large section's table is longer than that.
  std::vector<ByteWebPosition> table(list.count());
  for (ByteWebPosition& entry : table) web.reserveWord(entry);
  uint32_t i = 0;
  forEachItem(list, [&](T* item) {
    web.patchWord(table[i++], web.bytesWritten() - 4);
    emitItem(item);
  });
}

// Takes out every element after the first count, handing each to removed.
template <class T, class Removed>
void truncate(List<T*>& list, uint32_t count, Removed removed) {
  uint32_t position = 0;
  filterItems(
      list, [&](T*) { return ++position <= count; }, removed);
}

}  // namespace

SegmentWriter::SegmentWriter(Segment& segment, const FilePath& outputPath) : segment(segment) {
  context.keepSourceFiles = segment.keepSourceFiles;
  context.outputPath = &outputPath;
}

std::unique_ptr<ByteWeb> SegmentWriter::build() {
  size_t kind = 0;
  forEachItemList(segment, [&](auto& list) { lengthsBefore[kind++] = list.count(); });
  auto web = std::make_unique<ByteWeb>(1);
  web->emitWord(kMulticodeVersion);
  renumber();
  if (toolRun().progressEnabled) std::fprintf(progressStream(), "Emitting segment as Multicode\n");
  includeDependencies();
  writeSections(*web);
  forEachItemList(segment, [](auto& list) {
    forEachItem(list, [](Entity* item) {
      item->setIndex(0);
      item->setState(kNotIncluded);
    });
  });
  segment.forgetInclusions();
  restoreLists();
  return web;
}

void SegmentWriter::renumber() {
  forEachItemList(segment, [](auto& list) {
    uint32_t index = 0;
    forEachItem(list, [&](Entity* item) { item->setIndex(++index); });
  });
  forEachItem(segment.classes, [](ClassDescriptor* item) {
    if (DefinedClassDescriptor* definition = item->asDefinedClassDescriptor()) definition->numberMembers();
  });
}

void SegmentWriter::includeDependencies() {
  forEachItemList(segment, [](auto& list) { forEachItem(list, [](Entity* item) { item->setState(kDefined); }); });
  // The items of each list as it stands when its turn comes: those that
  // including appends later included their dependencies on the way in.
  auto includeEach = [&](auto& list) {
    using T = ItemOf<decltype(list)>;
    uint32_t count = list.count();
    ListIterator<T*> each(list);
    for (uint32_t i = 0; i < count && !each.atEnd(); ++i) each.next()->include(segment);
  };
  includeEach(segment.packages);
  includeEach(segment.interfaces);
  includeEach(segment.classes);
  includeEach(segment.objects);
  includeEach(segment.types);
  includeEach(segment.operations);
  includeEach(segment.indexicals);
  includeEach(segment.patches);
}

void SegmentWriter::writeSections(ByteWeb& out) {
  enum Kind {
    versionPair,
    functionRecords,
    functionNames,
    data,
    packageList,
    classList,
    objectList,
    typeList,
    patchList,
    operationList,
    indexicalList,
    sourceFileList,
    interfaceList
  };
  struct Section {
    uint16_t tag;
    Kind kind;
  };
  Section sections[13];
  uint16_t count = 0;
  sections[count++] = {1, versionPair};
  if (segment.functions.count()) {
    sections[count++] = {2, functionRecords};
    sections[count++] = {3, functionNames};
  }
  if (segment.dataItems.count()) sections[count++] = {8, data};
  if (segment.packages.count()) sections[count++] = {12, packageList};
  if (segment.classes.count()) sections[count++] = {13, classList};
  if (segment.objects.count()) sections[count++] = {14, objectList};
  if (segment.types.count()) sections[count++] = {15, typeList};
  if (segment.patches.count()) sections[count++] = {22, patchList};
  if (segment.operations.count()) sections[count++] = {16, operationList};
  if (segment.indexicals.count()) sections[count++] = {17, indexicalList};
  if (segment.sourceFiles.count()) sections[count++] = {19, sourceFileList};
  if (segment.interfaces.count()) sections[count++] = {21, interfaceList};

  ByteWebPosition countPosition, offsets;
  out.reserveHalfword(countPosition);
  for (uint16_t i = 0; i < count; ++i) out.emitHalfword(sections[i].tag);
  out.patchHalfword(countPosition, count);
  out.alignWord();
  out.reserveBytes(offsets, 4u * count);
  auto emitEach = [&](auto* item) { item->emit(context, out); };
  for (uint16_t i = 0; i < count; ++i) {
    out.alignWord();
    out.patchWord(offsets, out.bytesWritten() - 4, 4u * i);
    switch (sections[i].kind) {
      case versionPair:
        out.emitHalfword(kMulticodeVersionPairValue);
        out.emitHalfword(kMulticodeVersionPairValue);
        break;
      case functionRecords:
        emitOffsetTable(out, segment.functions, emitEach);
        break;
      case functionNames:
        out.emitWord(1);
        out.emitWord(segment.functions.count());
        forEachItem(segment.functions, [&](FunctionRecord* item) { emitText(out, item->getName()); });
        out.emitWord(0);
        break;
      case data:
        out.emitWord(segment.dataItems.count());
        forEachItem(segment.dataItems, emitEach);
        break;
      case packageList:
        emitOffsetTable(out, segment.packages, emitEach);
        break;
      case classList:
        emitOffsetTable(out, segment.classes, emitEach);
        break;
      case objectList:
        emitOffsetTable(out, segment.objects, emitEach);
        break;
      case typeList:
        emitOffsetTable(out, segment.types, emitEach);
        break;
      case patchList:
        emitOffsetTable(out, segment.patches, emitEach);
        break;
      case operationList:
        emitOffsetTable(out, segment.operations, emitEach);
        break;
      case indexicalList:
        emitOffsetTable(out, segment.indexicals, emitEach);
        break;
      case sourceFileList:
        out.emitWord(segment.sourceFiles.count());
        forEachItem(segment.sourceFiles, [&](SourceFileItem* item) { item->emit(out, *context.outputPath); });
        break;
      case interfaceList:
        out.emitWord(segment.interfaces.count());
        forEachItem(segment.interfaces, emitEach);
        break;
    }
  }
}

void SegmentWriter::restoreLists() {
  // The packages made to stand for missing ones belong to nobody else:
  // they go once every list is back.
  std::vector<std::unique_ptr<PackageDescriptor>> madePackages;
  size_t kind = 0;
  forEachItemList(segment, [&](auto& list) {
    using T = ItemOf<decltype(list)>;
    truncate(list, lengthsBefore[kind++], [&](T* item) {
      if constexpr (!std::is_same_v<T, Data>) forgetItem(segment, item);
      if constexpr (std::is_same_v<T, PackageDescriptor>)
        if (segment.takeMadePackage(item)) madePackages.emplace_back(item);
    });
  });
}
