// The call macros of the generated headers: how a call of an operation,
// class operation or intrinsic reaches the dispatcher, a loader-filled
// function pointer or the implementing function, by header style; the
// method prototypes and the patch globals and macros of the private header.
#pragma once

#include <string>

class CompilerContext;
class DefinedClassDescriptor;
class DefinedOperationDescriptor;
class HeaderWriter;
struct HeaderPlanEntry;
struct HeaderPlanPatch;

class OperationMacros {
 public:
  explicit OperationMacros(HeaderWriter& out) : out(out) {}

  void writeOperationMacros(DefinedOperationDescriptor* operation, const HeaderPlanEntry& entry);
  // classParameter and classValue may be null.
  void writeDispatchDefinition(DefinedOperationDescriptor* operation, const char* dispatcher, const char* prefix,
                               const char* classParameter, const char* classValue);
  void writeMethodPrototype(DefinedClassDescriptor* owner, DefinedOperationDescriptor* operation);
  void writePatchGlobal(CompilerContext& context, const HeaderPlanPatch& record);
  void writePatchDefine(const HeaderPlanPatch& record);

  // The lists of an operation's signature, each element after a separator:
  // the first one given, ", " afterwards.
  std::string declarationList(DefinedOperationDescriptor* operation, const char* firstSeparator);
  std::string typeList(DefinedOperationDescriptor* operation, const char* firstSeparator);
  std::string argumentList(DefinedOperationDescriptor* operation, const char* firstSeparator, bool forInline);
  std::string macroParameterList(DefinedOperationDescriptor* operation, const char* firstSeparator);
  std::string macroArgumentList(DefinedOperationDescriptor* operation, const char* firstSeparator);
  // "(RT (*)(types))".
  std::string cast(DefinedOperationDescriptor* operation);
  // The dispatcher prototype, with the extra class argument when two.
  std::string dispatcherPrototype(DefinedOperationDescriptor* operation, bool two);

 private:
  enum class ListKind { declaration, type, argument, macroParameter, macroArgument };
  std::string list(DefinedOperationDescriptor* operation, const char* firstSeparator, ListKind kind, bool forInline);
  void intrinsicMacros(DefinedOperationDescriptor* operation, const HeaderPlanEntry& entry);
  void dispatchingMacros(DefinedOperationDescriptor* operation);
  void macroDefinition(DefinedOperationDescriptor* operation, const char* dispatcher, const char* prefix,
                       const char* classParameter, const char* classValue);
  void inlineDefinition(DefinedOperationDescriptor* operation, const char* dispatcher, const char* prefix,
                        const char* classParameter, const char* classValue);
  std::string functionPointerSymbol(DefinedOperationDescriptor* operation, const HeaderPlanEntry& entry);
  void functionPointerDeclaration(DefinedOperationDescriptor* operation, const HeaderPlanEntry& entry);
  std::string functionPointerCall(DefinedOperationDescriptor* operation, const HeaderPlanEntry& entry);

  HeaderWriter& out;
};

// "void", or the type word of the operation's result.
const char* resultTypeWord(DefinedOperationDescriptor* operation);
// A parameter name kept clear of the words that the headers' compilers reserve.
const char* substitutedParameterName(const char* name);
bool isIntrinsicKind(unsigned kind);
