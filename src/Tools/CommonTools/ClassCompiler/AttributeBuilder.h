// An attribute member in progress; destroying the builder makes the
// attribute's getter and setter operations and their method records.
#pragma once

#include "Tools/CommonTools/ClassCompiler/MemberBuilder.h"

class OperationDescriptor;
class TypeDescriptor;

class AttributeBuilder : public MemberBuilder {
 public:
  AttributeBuilder(ClassBuilder* owner, const char* name, const char* typeName);
  ~AttributeBuilder() override;

  void setFlag(const char* name) override;

  char* name;
  TypeDescriptor* type;
  bool readOnly = false;
  bool noGetter = false;
  bool noSetter = false;

 private:
  void makeAccessors();
};
