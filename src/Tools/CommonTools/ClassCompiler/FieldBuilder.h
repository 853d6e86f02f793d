// A field member in progress: its type and flags; destroying the builder
// creates the field and has the class place it.
#pragma once

#include "Tools/CommonTools/ClassCompiler/MemberBuilder.h"

class TypeDescriptor;

class FieldBuilder : public MemberBuilder {
 public:
  FieldBuilder(ClassBuilder* owner, const char* name, const char* typeName);
  ~FieldBuilder() override;

  void setFlag(const char* name) override;

  TypeDescriptor* type;
  char* name;
  bool weak = false;
  bool getter = false;
  bool setter = false;
  bool sharedSetter = false;
};
