// Writing a segment as one compiled definition file: every item numbered by
// its place, everything the items refer to included (what the segment does
// not hold is appended for the writing and written as a reference), the
// sections written, and the lists and the items' states put back as they
// were before.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Tools/CommonTools/Shared/EmitContext.h"

class ByteWeb;
class FilePath;
class Segment;

class SegmentWriter {
 public:
  SegmentWriter(Segment& segment, const FilePath& outputPath);

  // The bytes of the file.
  std::unique_ptr<ByteWeb> build();

 private:
  void renumber();
  void includeDependencies();
  void writeSections(ByteWeb& out);
  // Takes what including appended out of the lists and dictionaries again.
  void restoreLists();

  Segment& segment;
  EmitContext context;
  // Each list's length before the writing, in the order of ItemLists.
  std::array<uint32_t, 11> lengthsBefore{};
};
