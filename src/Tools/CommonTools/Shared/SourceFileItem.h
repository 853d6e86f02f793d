// A compiled file that items came from, by its absolute path.
#pragma once

#include "Tools/CommonTools/Shared/FilePath.h"
#include "Tools/CommonTools/Shared/Item.h"

class SourceFileItem : public Entity {
 public:
  SourceFileItem(uint32_t index, const FilePath& path) : Entity(index), path(path) {}

  // The path relative to the directory of the file being written.
  void emit(ByteWeb& web, const FilePath& outputPath) const;

  FilePath path;
  bool loaded = false;
};
