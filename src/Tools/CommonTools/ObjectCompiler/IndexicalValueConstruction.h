// The value of an indexical initialised in an object definition file
// ("indexical iX = (Circle c1);"): an object or another indexical, checked
// against the indexical's declared type. Making the receiver defines the
// indexical in the output segment.
#pragma once

#include "Tools/CommonTools/ObjectCompiler/ValueConstruction.h"

class DefinedIndexicalDescriptor;

class IndexicalValueConstruction : public ValueConstruction {
 public:
  IndexicalValueConstruction(ObjectCompiler* compilation, IndexicalDescriptor* declared);

  void setObject(ObjectDescriptor* object) override { setObjectRef(object); }
  void setObjectRef(ObjectDescriptor* object) override;
  void setIndexical(IndexicalDescriptor* indexical) override { setIndexicalRef(indexical); }
  void setIndexicalRef(IndexicalDescriptor* value) override;
  void reportTypeMismatch(const char* kindText) override;

  DefinedIndexicalDescriptor* const indexical;
};
