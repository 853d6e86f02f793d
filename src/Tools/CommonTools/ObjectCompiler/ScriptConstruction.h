// Assembles one script into a ScriptedMethod instance: each code byte is a
// value of the instance ("instruction<n>" for an opcode, "byte<n>" for an
// operand), given through the ordinary instance construction. Constants
// are gathered by name and numbered by kind (objects, integers,
// operations, intrinsics, classes) when the script ends; branches and
// constant operands are written as placeholders and rewritten then. The
// constants become the script's ConstantPool instance, and prototypes that
// are not predefined become ByteList signatures.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Tools/CommonTools/ObjectCompiler/ObjectConstruction.h"

class ScriptConstruction : public ObjectConstruction {
 public:
  enum class ConstantKind { object, integer, operation, intrinsic, classNumber };
  // What a return returns: none yet, nothing, an integer, an object.
  enum : int { kNoReturn = 0, kVoidReturn = 1, kIntegerReturn = 2, kObjectReturn = 3 };

  ScriptConstruction(ObjectCompiler* compilation, DefinedClassDescriptor* scriptClass, const char* tag);
  ~ScriptConstruction() override;

  ScriptConstruction* asScriptConstruction() override { return this; }

  void beginScript();
  // types: the parameter types, then the return type.
  void setPrototype(const std::string& key, const std::vector<std::string>& types);
  void emitInstruction(const char* name);
  void emitByte(uint32_t value);
  void emitConstantReference(const std::string& name, ConstantKind kind);
  void pushInteger(int32_t value);
  void pushNamedConstant(const std::string& name);
  void loadVariable(int32_t number);
  void storeVariable(int32_t number);
  void callOperation(const char* name, const std::string& key, const std::vector<std::string>& types);
  // False on a redeclaration (reported).
  bool declareLabel(const char* name, bool defining);
  void emitLabelReference(const char* name);
  void recordReturnKind(int kind);
  void finishReturn();
  void resolve();
  void emitConstantPool();

  int32_t parameterCount() const { return parameters; }
  const std::string& returnType() const { return returned; }
  void noteInstruction(bool isReturn) { lastWasReturn = isReturn; }
  bool lastInstructionWasReturn() const { return lastWasReturn; }

 private:
  struct Constant {
    std::string name;
    ConstantKind kind;
    uint32_t creationIndex;
    uint32_t finalIndex = 0;
    std::vector<StoredPlace> uses;
  };
  struct BranchUse {
    StoredPlace high;
    StoredPlace low;
    uint32_t branchPosition;
  };
  struct Label {
    std::string name;
    uint32_t position = 0;
    std::vector<BranchUse> uses;
  };

  Constant& findOrAddConstant(const std::string& name, ConstantKind kind);
  std::string makeTypeSignature(const std::vector<std::string>& types);
  // The field name of the next code byte.
  std::string codeField(const char* prefix) const;
  StoredPlace storeCodeByte(const char* prefix, uint32_t value);
  bool variableSlot(int32_t number, int32_t* slot);
  Label& labelNamed(const char* name);
  void numberConstants();
  void resolveLabels();
  void renamePairConstants();
  void writeConstant(ObjectConstruction* pool, const Constant& constant);

  std::string scriptTag;
  int32_t parameters = 0;
  std::string returned;
  int32_t highestVariable = 0;
  bool lastWasReturn = false;
  // By creation index, from 1; the kinds' lists in creation order.
  std::vector<std::unique_ptr<Constant>> constants;
  std::vector<Constant*> byKind[5];
  std::map<std::string, Constant*> constantsByName;
  std::vector<std::unique_ptr<Label>> labels;
  std::map<std::string, Label*> labelsByName;
  uint32_t codePosition = 1;
  StoredPlace variableCountPlace;
  int returnKind = kNoReturn;
  uint32_t generatedSignatures = 0;
};
