// The linker's view of one object of the image: a locator
// (HeapLocatorDescriptor) and, for everything but an indexical, a block
// with its header (HeapDescriptor). The linker's item records take one of
// the two as their second base; the answers below tell the header writers
// what to put in the header.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Linker/BlockHeaders.h"
#include "Tools/CommonTools/Shared/ByteWeb.h"

class LinkedPackage;
class LinkerSegment;
struct ItemReference;

// What a block writer needs beside the segment and the web.
struct BlockContext {
  LinkedPackage* package = nullptr;  // the package being written
};

class HeapLocatorDescriptor {
 public:
  HeapLocatorDescriptor() = default;
  virtual ~HeapLocatorDescriptor() = default;
  HeapLocatorDescriptor(const HeapLocatorDescriptor&) = delete;
  HeapLocatorDescriptor& operator=(const HeapLocatorDescriptor&) = delete;

  // Whether the block may hold object references.
  virtual bool hasReferences() const { return true; }
  virtual bool prohibitsWrites() const { return false; }
  // Whether the block's extra data is a list with a list header word.
  virtual bool extraIsList() const { return false; }
  // 0 modifiable, 1 shared, 2 owned by a shared object.
  virtual uint32_t sharingState() const { return 0; }
  virtual bool isTracked() const { return false; }
  // Writes the item's locator record and takes its index.
  virtual void allocateLocator(ByteWeb& web) = 0;
  // Adds the item's entry to its package's debug package, when it has one.
  virtual void addToDebugPackage() {}

  bool hasLocator() const { return locatorPosition.pointer != nullptr; }
  // The distance from a base position to the locator record.
  int32_t locatorOffset(const ByteWeb& web, const ByteWebPosition& base) const;

  ByteWebPosition locatorPosition;  // unset until the record is written
  uint32_t locatorIndex = 0;
};

class HeapDescriptor : public HeapLocatorDescriptor {
 public:
  // The logical length of the block's contents in bytes.
  virtual uint32_t blockLength() const = 0;
  // The class number written into the locator and the header.
  virtual uint32_t classNumber() const { return 0; }
  // The block's name (a UTF-16 text with a 0 unit), or none.
  virtual const uint16_t* blockName() const { return nullptr; }
  // Fills in the reference words once every locator has its index.
  virtual void patchReferences(LinkerSegment& segment);
  // Writes the block's header and contents; answers the logical length.
  virtual uint32_t emitBlock(LinkerSegment& segment, ByteWeb& web, BlockContext& context);

  void allocateLocator(ByteWeb& web) override;

  // The header of the link's form (system image or package), announcing
  // blockLength; in the system image the back-reference word is reserved
  // after it. Answers the length.
  uint32_t emitBlockHeader(LinkerSegment& segment, ByteWeb& web, BlockContext& context);
  // A name whose first unit is not 0.
  bool isNamed() const;
  BlockFlags blockFlags() const;
  // The distance from a base position to the block's first content byte.
  int32_t blockOffset(const ByteWeb& web, const ByteWebPosition& base) const;

  ByteWebPosition backReferencePosition;  // system image: unset until the header is written
};

// The descriptor of what a value names: an object, an indexical, a package
// or a patch. None for nil, for a missing value and (reported) for a value
// of a kind without a locator.
HeapLocatorDescriptor* asHeapLocatorDescriptor(const ItemReference* value);

// System image: points the locator's block pointer at the contents after
// the back-reference word, and the back reference at the locator.
void patchBlockLocator(LinkerSegment& segment, const ByteWebPosition& locator, uint32_t locatorIndex,
                       const ByteWebPosition& backReference);

// Compares what was written since start with the length the block
// announced; a difference is reported with the kind of block.
bool checkWrittenLength(ByteWeb& web, const ByteWebPosition& start, uint32_t announced, const char* kind);
