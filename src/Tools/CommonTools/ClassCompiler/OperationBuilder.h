// An operation member in progress (operation, class operation, intrinsic,
// library function); destroying the builder records the operation in the
// class and gives it a method record unless it is marked noMethod.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/ClassCompiler/MemberBuilder.h"

class DefinedOperationDescriptor;

class OperationBuilder : public MemberBuilder {
 public:
  OperationBuilder(ClassBuilder* owner, const char* name, uint32_t kind);
  ~OperationBuilder() override;

  void addParameter(const char* name, const char* typeName, bool var);
  void setOptionalParameters();
  void setResultType(const char* typeName);
  void setFlag(const char* name) override;

  DefinedOperationDescriptor* operation;
  bool intrinsicGiven = false;
};

// A new operation of the class being built: its number from the operations
// of that name already known, and its shared-name flag.
DefinedOperationDescriptor* newClassOperation(ClassBuilder* owner, const char* name, uint32_t kind);
