// Lays linker records into one web the way the image writers will, for
// tests that give the records their numbers and locator indices
// themselves: the segment's start at the web's start, the locators there
// at the indices a test asks for, then the blocks, each handed back as the
// bytes it wrote (header included).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Tools/CommonTools/Linker/HeapDescriptor.h"
#include "Tools/CommonTools/Linker/LinkedClass.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Shared/ByteWeb.h"

class BlockLayoutHarness {
 public:
  using Bytes = std::vector<uint8_t>;

  // The link's form and heap order as the settings give them; the segment
  // writes its references into this web while the harness lives.
  BlockLayoutHarness(LinkerSegment& segment, bool bigEndian);
  ~BlockLayoutHarness();
  BlockLayoutHarness(const BlockLayoutHarness&) = delete;
  BlockLayoutHarness& operator=(const BlockLayoutHarness&) = delete;

  // Empty locators up to the index, so that the next record takes it.
  void skipToLocator(uint32_t index);
  // The record's locator at the index.
  void placeLocator(HeapLocatorDescriptor& record, uint32_t index);

  // The bytes a writer adds at the next doubleword.
  Bytes lay(const std::function<void()>& write);
  Bytes emitBlock(HeapDescriptor& record);
  // The bytes of an earlier block as they stand now, after patching.
  Bytes bytesOf(const ByteWebPosition& from, uint32_t count) const;

  // A class's locators from the index on: the unlinked block's, then in
  // the system image the pre-linked one's and, when asked, the
  // abbreviated one's.
  void placeClass(LinkedClass& linkedClass, uint32_t index, bool abbreviated = false);
  // The class's blocks in the order the image takes them (pre-linked,
  // unlinked, abbreviated), each with its header, as they stand once the
  // class's references are patched and the resolution given has run.
  struct ClassBlocks {
    Bytes preLinked;
    Bytes unlinked;
    Bytes abbreviated;
  };
  ClassBlocks emitClass(LinkedClass& linkedClass, const std::function<void()>& resolve = {});

  LinkerSegment& segment;
  ByteWeb web;
  BlockContext context;

 private:
  // The block at the next doubleword, its start and length kept.
  struct Laid {
    ByteWebPosition start;
    uint32_t length = 0;
  };
  Laid layAt(const std::function<void()>& write);

  ByteWebPosition webStart;
};
