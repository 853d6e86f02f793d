/*
 * Reads a compiled file's bytes into typed item lists and later answers references into those
 * lists by position. The constructor checks the version, then ReadSections walks the section
 * directory and hands each known section to readSection, which has the segment create the items.
 * Two flags carry failure: cursorDamage is set while reading, and damaged is what callers see. The
 * constructor turns the first into the second once reading ends. The resolve methods work on the
 * finished lists and can still mark the file damaged, so dropItemsIfDamaged has to follow a
 * resolve pass.
 */
#include "Tools/CommonTools/Shared/MulticodeFile.h"

#include <memory>

#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/Data.h"
#include "Tools/CommonTools/Shared/FieldDescriptor.h"
#include "Tools/CommonTools/Shared/FunctionRecord.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/InterfaceDescriptor.h"
#include "Tools/CommonTools/Shared/ItemFactory.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/PatchDescriptor.h"
#include "Tools/CommonTools/Shared/RecordCursor.h"
#include "Tools/CommonTools/Shared/ReferenceList.h"
#include "Tools/CommonTools/Shared/SourceFileItem.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"

namespace {

// Positions count from 1. Position 0 stands for no reference and gives null without any report,
// while one past the end gives null and marks the file damaged: in a list of three items, 3 is the
// last valid position and 4 is damage.
template <class T>
T* itemAt(MulticodeFile& file, List<T*>& list, uint32_t position) {
  if (position == 0 || !file.checkPosition(position, list.count())) return nullptr;
  return list.at(position);
}

void noteNumber(uint32_t number, uint32_t& highest) {
  if (number > highest) highest = number;
}

}  // namespace

MulticodeFile::MulticodeFile(ItemFactory& factory, const uint8_t* contents, uint32_t length, const FilePath& filePath)
    : segment(factory), path(filePath), begin(contents), end(contents + length) {
  // The cursor gets the address of cursorDamage, so the code tests that one flag after reading
  // instead of checking the result of every read.
  RecordCursor cursor(begin, end, &cursorDamage);
  uint32_t version = cursor.readWord();
  if (cursorDamage) {
    reportDamage();
    return;
  }
  // Another version is not damage: isDamaged stays false and only isRejected tells. No item has
  // been read yet, so there is nothing to drop.
  if (version != kMulticodeVersion) {
    reportError("Multicode file %s's version number %d does not match the expected version number %d",
                displayPath(path.getName()).c_str(), static_cast<int>(version), static_cast<int>(kMulticodeVersion));
    wrongVersion = true;
    return;
  }
  ReadSections(cursor.position(), path);
  // readFunctionNames may already have reported the file through checkPosition; reportDamage then
  // stays silent, so the user sees one message per file.
  if (cursorDamage) reportDamage();
  dropItemsIfDamaged();
}

void MulticodeFile::reportDamage() {
  if (!damaged) reportError("Multicode file %s is damaged", displayPath(path.getName()).c_str());
  damaged = true;
}

bool MulticodeFile::checkPosition(uint32_t position, uint32_t count) {
  if (position <= count) return true;
  // This only marks the file. The items stay until dropItemsIfDamaged, so a resolve pass that is
  // still walking the lists does not lose them underway.
  reportDamage();
  return false;
}

void MulticodeFile::dropItemsIfDamaged() {
  if (damaged) destroyItems();
}

void MulticodeFile::ReadSections(const uint8_t* sectionBase, const FilePath&) {
  // Section and record offsets are all counted from this base, just behind the version word, and
  // not from the start of the file or of a section.
  base = sectionBase;
  RecordCursor header(begin, end, &cursorDamage);
  header.seek(base);
  uint16_t count = header.readHalfword();
  const uint8_t* tags = header.position();
  // The offset words start at the next multiple of 4 after the count and the tags. Three tags end
  // at byte 8 and the table starts there; four tags end at byte 10 and the table starts at 12.
  RecordCursor table = header.atOffset(base, (2u * count + 4u) & ~3u);
  RecordCursor tagCursor = header.atOffset(tags, 0);
  for (uint16_t i = 0; i < count && !cursorDamage && !damaged; ++i) {
    uint16_t tag = tagCursor.readHalfword();
    // The offset is read for every tag, even one whose section is then skipped, because tags and
    // offsets run in parallel and must stay in step.
    RecordCursor section = table.atOffset(base, table.readWord());
    if (cursorDamage) return;
    if (tag == 1) {
      section.readHalfword();
      section.readHalfword();
    } else if (tag == 5 || tag == 6 || tag == 9 || tag == 11) {
      // reserved sections
    } else if (tag == 2 || tag == 3 || tag == 8 || tag == 12 || tag == 13 || tag == 14 || tag == 15 || tag == 16 ||
               tag == 17 || tag == 19 || tag == 21 || tag == 22) {
      readSection(tag, section);
    } else {
      reportError("Bad Tag number - file %s may be corrupt", displayPath(path.getName()).c_str());
      return;
    }
  }
}

template <class Read>
void MulticodeFile::readOffsetTable(RecordCursor& section, Read read) {
  uint32_t count = readCount(section, 4);
  // The index starts at 1 because it is the record's position, the number by which other records
  // refer to the item.
  for (uint32_t i = 1; i <= count && !cursorDamage; ++i) {
    RecordCursor record = section.atOffset(base, section.readWord());
    // A bad offset leaves no usable record, so the callback must not run on it.
    if (cursorDamage) return;
    read(i, record);
  }
}

void MulticodeFile::readSection(uint16_t tag, RecordCursor& section) {
  switch (tag) {
    case 2:
      readOffsetTable(section, [&](uint32_t i, RecordCursor& r) {
        functions.append(segment.functionRecordFromRecord(i, r).release());
      });
      break;
    case 3: readFunctionNames(section); break;
    case 8: {
      // These records follow one another with no offset table, and all are read through the same
      // cursor. Each call must therefore consume exactly its own record, or the next one starts in
      // the wrong place. Sections 19 and 21 work the same way.
      uint32_t count = readCount(section, 4);
      for (uint32_t i = 1; i <= count && !cursorDamage; ++i)
        dataItems.append(segment.dataItemFromRecord(i, section).release());
      break;
    }
    case 12:
      readOffsetTable(section,
                      [&](uint32_t i, RecordCursor& r) { packages.append(segment.packageFromRecord(i, r).release()); });
      break;
    case 13:
      readOffsetTable(section, [&](uint32_t i, RecordCursor& r) {
        uint32_t kind = r.readWord();
        ClassDescriptor* item = nullptr;
        if (kind == 1)
          item = segment.classReferenceFromRecord(i, r).release();
        else if (kind == 2)
          item = segment.classDefinitionFromRecord(i, r).release();
        else if (!cursorDamage)
          reportError("Bad kind of class");
        if (item) noteNumber(item->getNumber(), maxClassNumber);
        // A record of a bad kind still appends its null, which keeps list positions equal to
        // record numbers: after a bad record 2, record 3 is still found at position 3. Users of
        // the list must expect null entries.
        classes.append(item);
      });
      break;
    case 14:
      readOffsetTable(section, [&](uint32_t i, RecordCursor& r) {
        uint32_t kind = r.readWord();
        ObjectDescriptor* item = nullptr;
        if (kind == 1)
          item = segment.objectReferenceFromRecord(i, r).release();
        else if (kind == 2)
          item = segment.objectDefinitionFromRecord(i, r).release();
        else if (!cursorDamage)
          reportError("Bad kind of object");
        // Number 0 is left out of both bounds; otherwise a single such object would pull
        // minObjectNumber down to 0.
        if (item && item->getNumber()) {
          noteNumber(item->getNumber(), maxObjectNumber);
          if (item->getNumber() < minObjectNumber) minObjectNumber = item->getNumber();
        }
        objects.append(item);
      });
      break;
    case 15:
      readOffsetTable(section, [&](uint32_t i, RecordCursor& r) {
        uint32_t kind = r.readWord();
        // The kind word is already consumed here, so it is passed on to the reader of defined
        // types, which could not read it again from the record.
        if (kind == kReferenceType)
          types.append(segment.referenceTypeFromRecord(i, r).release());
        else
          types.append(segment.definedTypeFromRecord(i, r, kind).release());
      });
      break;
    case 16:
      readOffsetTable(section, [&](uint32_t i, RecordCursor& r) {
        uint32_t kind = r.readWord();
        OperationDescriptor* item = kind == 2 ? segment.operationDefinitionFromRecord(i, r).release()
                                              : segment.operationReferenceFromRecord(i, r).release();
        // Each number space has its own highest number, so an intrinsic numbered 90 leaves
        // maxOperationNumber as it was.
        switch (numberSpaceOf(item->operationKind)) {
          case OperationNumberSpace::intrinsic: noteNumber(item->getNumber(), maxIntrinsicNumber); break;
          case OperationNumberSpace::classOperation: noteNumber(item->getNumber(), maxClassOperationNumber); break;
          case OperationNumberSpace::operation: noteNumber(item->getNumber(), maxOperationNumber); break;
        }
        operations.append(item);
      });
      break;
    case 17:
      readOffsetTable(section, [&](uint32_t i, RecordCursor& r) {
        uint32_t kind = r.readWord();
        IndexicalDescriptor* item = nullptr;
        if (kind == 1)
          item = segment.indexicalReferenceFromRecord(i, r).release();
        else if (kind == 2)
          item = segment.indexicalDefinitionFromRecord(i, r).release();
        else if (!cursorDamage)
          reportError("Bad indexical kind");
        indexicals.append(item);
      });
      break;
    case 19: {
      uint32_t count = readCount(section, 4);
      for (uint32_t i = 1; i <= count && !cursorDamage; ++i)
        sourceFiles.append(segment.sourceFileFromRecord(i, section, path).release());
      break;
    }
    case 21: {
      uint32_t count = readCount(section, 4);
      for (uint32_t i = 1; i <= count && !cursorDamage; ++i)
        interfaces.append(segment.interfaceFromRecord(i, section).release());
      break;
    }
    case 22:
      readOffsetTable(section,
                      [&](uint32_t i, RecordCursor& r) { patches.append(segment.patchFromRecord(i, r).release()); });
      break;
    default: break;
  }
}

// The section is a run of blocks, each a first position, a count and that many names, ended by a
// first position of 0. A block with first 5 and count 3 names functions 5, 6 and 7. The functions
// must have been read before, since positions are checked against their count.
void MulticodeFile::readFunctionNames(RecordCursor& section) {
  while (!cursorDamage) {
    uint32_t first = section.readWord();
    if (first == 0) return;
    uint32_t count = readCount(section, 4);
    for (uint32_t j = 0; j < count && !cursorDamage; ++j) {
      uint32_t length = 0;
      // The text is read before the position is judged, because reading is what moves the cursor
      // to the next name.
      std::unique_ptr<char[]> name(section.readText(&length));
      uint32_t position = first + j;
      // The last test catches a sum that wrapped around: first 0xFFFFFFFF with j 1 gives position
      // 0, which checkPosition accepts. The record itself may be null.
      if (name && checkPosition(position, functions.count()) && position >= first)
        if (FunctionRecord* record = functions.at(position)) record->setName(name.get(), length);
    }
  }
}

// The resolvers ignore the item passed in: for items read from this file the position alone
// decides.
PatchDescriptor* MulticodeFile::resolvePatch(PatchDescriptor*, uint32_t at) { return itemAt(*this, patches, at); }
TypeDescriptor* MulticodeFile::resolveType(TypeDescriptor*, uint32_t at) { return itemAt(*this, types, at); }
PackageDescriptor* MulticodeFile::resolvePackage(PackageDescriptor*, uint32_t at) {
  return itemAt(*this, packages, at);
}
DefinedOperationDescriptor* MulticodeFile::resolveDefinedOperation(DefinedOperationDescriptor*, uint32_t at) {
  OperationDescriptor* item = itemAt(*this, operations, at);
  return item ? item->asDefinedOperationDescriptor() : nullptr;
}
OperationDescriptor* MulticodeFile::resolveOperation(OperationDescriptor*, uint32_t at) {
  return itemAt(*this, operations, at);
}
ObjectDescriptor* MulticodeFile::resolveObject(ObjectDescriptor*, uint32_t at) { return itemAt(*this, objects, at); }
InterfaceDescriptor* MulticodeFile::resolveInterface(InterfaceDescriptor*, uint32_t at) {
  return itemAt(*this, interfaces, at);
}
IndexicalDescriptor* MulticodeFile::resolveIndexical(IndexicalDescriptor*, uint32_t at) {
  return itemAt(*this, indexicals, at);
}
DefinedClassDescriptor* MulticodeFile::resolveDefinedClass(DefinedClassDescriptor*, uint32_t at) {
  return definitionOf(itemAt(*this, classes, at));
}
SourceFileItem* MulticodeFile::resolveSourceFile(SourceFileItem*, uint32_t at) {
  return itemAt(*this, sourceFiles, at);
}
FieldDescriptor* MulticodeFile::resolveField(DefinedClassDescriptor* owner, FieldDescriptor*, uint32_t at) {
  // An object whose class is defined in another file has no field table
  // here to name.
  if (at == 0 || !owner) return nullptr;
  // A field position counts within the owner's own table, not across the file, so the same number
  // names different fields for different owners.
  return itemAt(*this, owner->fields, at);
}
ClassDescriptor* MulticodeFile::resolveClass(ClassDescriptor*, uint32_t at) { return itemAt(*this, classes, at); }
