#include "Tools/CommonTools/ObjectCompiler/ScriptConstruction.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Tools/CommonTools/ClassCompiler/CompilerContext.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectCompiler.h"
#include "Tools/CommonTools/ObjectCompiler/ScriptTables.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// Constant indices and variable slots are single operand bytes, and the
// script machine keeps 16 variables.
constexpr uint32_t kMostConstants = 255;
constexpr int32_t kVariableSlots = 16;
constexpr int kKindCount = 5;

const char* const kConstantFieldPrefix[kKindCount] = {"object", "integer", "operation", "intrinsic", "class"};

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::string pairName(uint32_t first, uint32_t second) {
  char text[32];
  std::snprintf(text, sizeof text, "%u,%u", first, second);
  return text;
}

const char* returnKindText(int kind) {
  switch (kind) {
    case ScriptConstruction::kIntegerReturn: return "integer";
    case ScriptConstruction::kObjectReturn: return "Reference";
    default: return "void";
  }
}

}  // namespace

ScriptConstruction::ScriptConstruction(ObjectCompiler* compilation, DefinedClassDescriptor* scriptClass,
                                       const char* tag)
    : ObjectConstruction(compilation, scriptClass, tag, ""), scriptTag(tag) {}

ScriptConstruction::~ScriptConstruction() = default;

void ScriptConstruction::beginScript() {
  setFieldName("constantPool");
  std::string poolTag = scriptTag + "ConstantPool";
  if (ObjectDescriptor* pool = compilation->referenceObject(poolTag.c_str(), "ConstantPool")) setObjectRef(pool);
  finish();
}

void ScriptConstruction::setPrototype(const std::string& key, const std::vector<std::string>& types) {
  if (!returned.empty()) {
    reportError("repetition of script prototypeFormat");
    return;
  }
  std::string signature;
  if (const ScriptSignature* row = predefinedSignature(key)) {
    signature = row->indexical;
    returned = row->returnType;
    parameters = row->parameterCount;
  } else {
    signature = makeTypeSignature(types);
    returned = types.empty() ? "void" : types.back();
    // Counted as the predefined prototypes count: the receiver left out.
    parameters = static_cast<int32_t>(types.size()) - 2;
  }
  findOrAddConstant(signature, ConstantKind::object);
  setFieldName("typeSignatureIndex");
  setShort(1);
  finish();
  setFieldName("variableCount");
  setShort(0);
  variableCountPlace = lastStored();
  finish();
}

std::string ScriptConstruction::makeTypeSignature(const std::vector<std::string>& types) {
  ++generatedSignatures;
  std::string tag = scriptTag + "|" + std::to_string(generatedSignatures);
  if (ObjectConstruction* list = compilation->beginObject("ByteList", tag.c_str(), "", false)) {
    uint32_t k = 0;
    for (const std::string& type : types) {
      std::string field = "byte" + std::to_string(++k);
      list->setFieldName(field.c_str());
      list->setByte(static_cast<uint8_t>(typeCodeOf(type)));
      list->finish();
    }
    delete list;
  }
  return "(ByteList " + tag + ")";
}

// Code bytes

std::string ScriptConstruction::codeField(const char* prefix) const { return prefix + std::to_string(codePosition); }

ObjectConstruction::StoredPlace ScriptConstruction::storeCodeByte(const char* prefix, uint32_t value) {
  std::string field = codeField(prefix);
  setFieldName(field.c_str());
  setByte(static_cast<uint8_t>(value));
  StoredPlace at = lastStored();
  finish();
  ++codePosition;
  return at;
}

void ScriptConstruction::emitInstruction(const char* name) {
  uint8_t opcode = 0;
  if (!scriptOpcodeOf(name, &opcode)) reportError("no instruction code found for instruction name \"%s\"", name);
  storeCodeByte("instruction", opcode);
}

void ScriptConstruction::emitByte(uint32_t value) {
  if (value > 255) reportError("setByteField called with %d, which is never going to fit into 8 bits", value);
  storeCodeByte("byte", value & 0xFF);
}

void ScriptConstruction::emitConstantReference(const std::string& name, ConstantKind kind) {
  Constant& constant = findOrAddConstant(name, kind);
  constant.uses.push_back(storeCodeByte("byte", constant.creationIndex & 0xFF));
}

ScriptConstruction::Constant& ScriptConstruction::findOrAddConstant(const std::string& name, ConstantKind kind) {
  auto found = constantsByName.find(name);
  if (found != constantsByName.end()) return *found->second;
  auto made = std::make_unique<Constant>();
  made->name = name;
  made->kind = kind;
  made->creationIndex = static_cast<uint32_t>(constants.size()) + 1;
  Constant* constant = made.get();
  constants.push_back(std::move(made));
  byKind[static_cast<int>(kind)].push_back(constant);
  constantsByName.emplace(name, constant);
  return *constant;
}

// Negative numbers go through a constant as large ones do: the machine
// reads the operand of "sipush" unsigned.
void ScriptConstruction::pushInteger(int32_t value) {
  if (value == 0) {
    emitInstruction("iconst_0");
  } else if (value == 1) {
    emitInstruction("iconst_1");
  } else if (value >= 2 && value <= 255) {
    emitInstruction("bipush");
    emitByte(static_cast<uint32_t>(value));
  } else if (value >= 256 && value <= 32767) {
    emitInstruction("sipush");
    emitByte(static_cast<uint32_t>(value) >> 8);
    emitByte(static_cast<uint32_t>(value) & 0xFF);
  } else {
    emitInstruction("idcl1");
    emitConstantReference(std::to_string(value), ConstantKind::integer);
  }
}

void ScriptConstruction::pushNamedConstant(const std::string& name) {
  ConstantKind kind = ConstantKind::object;
  if (startsWith(name, "intrinsic_"))
    kind = ConstantKind::intrinsic;
  else if (startsWith(name, "operation_"))
    kind = ConstantKind::operation;
  else if (!name.empty() && name.back() == '_')
    kind = ConstantKind::classNumber;
  emitInstruction("idcl1");
  emitConstantReference(name, kind);
}

// Variables

bool ScriptConstruction::variableSlot(int32_t number, int32_t* slot) {
  *slot = number + parameters;
  if (*slot >= 0 && *slot < kVariableSlots) {
    if (number > highestVariable) highestVariable = number;
    return true;
  }
  reportError("variable %d of script %s needs slot %d, outside the %d slots of a script", number, scriptTag.c_str(),
              *slot, kVariableSlots);
  return false;
}

void ScriptConstruction::loadVariable(int32_t number) {
  int32_t slot = 0;
  if (!variableSlot(number, &slot)) return;
  if (slot == 0) {
    emitInstruction("aload_0");
    return;
  }
  emitInstruction("aload");
  emitByte(static_cast<uint32_t>(slot));
}

void ScriptConstruction::storeVariable(int32_t number) {
  int32_t slot = 0;
  if (!variableSlot(number, &slot)) return;
  emitInstruction("astore");
  if (slot == 0) {
    reportError("0 cannnot be given as parameter in the store operation");
    return;
  }
  emitByte(static_cast<uint32_t>(slot));
}

// Calls

void ScriptConstruction::callOperation(const char* name, const std::string& key,
                                       const std::vector<std::string>& types) {
  const ScriptSignature* row = predefinedSignature(key);
  std::string signature = row ? std::string(row->indexical) : makeTypeSignature(types);
  uint32_t s = findOrAddConstant(signature, ConstantKind::object).creationIndex;
  bool inherited = std::strncmp(name, "Inherited", 9) == 0;
  const char* operationName = inherited ? name + 9 : name;
  bool intrinsicCall = false;
  uint32_t o = 1;
  if (OperationDescriptor* operation =
          compilation->findOperation(operationName, true, false, kLookupOperation)) {
    uint32_t lookup = operationLookupKind(operation->operationKind);
    if (lookup == kLookupIntrinsic) {
      intrinsicCall = true;
      if (inherited) reportError("can not make inherited call with intrinsic operation %s", operationName);
    } else if (lookup == kLookupClassOperation) {
      reportError("can not call class operation %s from a script", operationName);
    }
    std::string constantName = std::string("operation_") + operationName;
    o = findOrAddConstant(constantName, intrinsicCall ? ConstantKind::intrinsic : ConstantKind::operation)
            .creationIndex;
  }
  uint32_t q = findOrAddConstant(pairName(o, s), ConstantKind::integer).creationIndex;
  std::string call = pairName(0, q);
  emitInstruction(intrinsicCall ? "invokeinterface" : inherited ? "invokenonvirtual" : "invokevirtual");
  emitByte(0);
  emitConstantReference(call, ConstantKind::integer);
  if (intrinsicCall) {
    emitByte(0);
    emitByte(0);
  }
}

// Labels

ScriptConstruction::Label& ScriptConstruction::labelNamed(const char* name) {
  auto found = labelsByName.find(name);
  if (found != labelsByName.end()) return *found->second;
  auto made = std::make_unique<Label>();
  made->name = name;
  Label* label = made.get();
  labels.push_back(std::move(made));
  labelsByName.emplace(name, label);
  return *label;
}

bool ScriptConstruction::declareLabel(const char* name, bool defining) {
  Label& label = labelNamed(name);
  if (!defining) return true;
  if (label.position != 0) {
    reportError("redeclaration of the label \"%s\"", name);
    return false;
  }
  label.position = codePosition;
  return true;
}

// Follows the branch opcode, whose position is the one before.
void ScriptConstruction::emitLabelReference(const char* name) {
  Label& label = labelNamed(name);
  uint32_t branch = codePosition - 1;
  StoredPlace high = storeCodeByte("byte", 0);
  StoredPlace low = storeCodeByte("byte", 0);
  label.uses.push_back({high, low, branch});
}

// Returns

void ScriptConstruction::recordReturnKind(int kind) {
  if (returnKind == kNoReturn) {
    returnKind = kind;
    return;
  }
  if (kind != returnKind)
    reportError("mismatch in return types - should be \"%s\" rather than \"%s\"", returnKindText(returnKind),
                returnKindText(kind));
}

void ScriptConstruction::finishReturn() {
  if (returnKind == kIntegerReturn || returnKind == kObjectReturn) return;
  if (returnKind == kNoReturn && returned != "void") {
    reportWarning("return statement was never given for the script - must return \"%s\"", returned.c_str());
    return;
  }
  emitInstruction("return");
}

// Resolution

void ScriptConstruction::numberConstants() {
  if (constants.size() > kMostConstants) {
    reportError("script %s has %u constants, more than the %u its operands can index", scriptTag.c_str(),
                static_cast<unsigned>(constants.size()), kMostConstants);
    return;
  }
  uint32_t next = 1;
  for (auto& kind : byKind)
    for (Constant* constant : kind) {
      constant->finalIndex = next++;
      for (StoredPlace use : constant->uses) rewrite(use, 1, constant->finalIndex);
    }
}

void ScriptConstruction::resolveLabels() {
  for (auto& label : labels) {
    if (label->position == 0) {
      reportError("Label \"%s\" was referenced but never declared.", label->name.c_str());
      continue;
    }
    for (const BranchUse& use : label->uses) {
      auto offset = static_cast<uint16_t>(static_cast<int32_t>(label->position) - static_cast<int32_t>(use.branchPosition));
      rewrite(use.high, 1, offset >> 8);
      rewrite(use.low, 1, offset & 0xFF);
    }
  }
}

// A pair "a,b" of creation indices becomes the number A * 65536 + B of the
// final indices (A is 0 for a = 0).
void ScriptConstruction::renamePairConstants() {
  auto finalOf = [&](uint32_t creation) -> uint32_t {
    return creation >= 1 && creation <= constants.size() ? constants[creation - 1]->finalIndex : 0;
  };
  for (Constant* constant : byKind[static_cast<int>(ConstantKind::integer)]) {
    unsigned a = 0;
    unsigned b = 0;
    if (constant->name.find(',') == std::string::npos) continue;
    if (std::sscanf(constant->name.c_str(), "%u,%u", &a, &b) != 2) continue;
    constant->name = std::to_string(finalOf(a) * 65536 + finalOf(b));
  }
}

void ScriptConstruction::resolve() {
  rewrite(variableCountPlace, 2, static_cast<uint32_t>(highestVariable));
  numberConstants();
  resolveLabels();
  renamePairConstants();
}

void ScriptConstruction::writeConstant(ObjectConstruction* pool, const Constant& constant) {
  std::string field = kConstantFieldPrefix[static_cast<int>(constant.kind)] + std::to_string(constant.finalIndex);
  pool->setFieldName(field.c_str());
  const std::string& name = constant.name;
  if (constant.kind == ConstantKind::integer) {
    pool->setInteger(static_cast<int32_t>(std::strtoll(name.c_str(), nullptr, 10)));
  } else if (constant.kind == ConstantKind::object && startsWith(name, "(")) {
    size_t blank = name.find(' ');
    size_t close = name.find(')', blank);
    std::string className = name.substr(1, blank - 1);
    std::string tag = blank == std::string::npos ? "" : name.substr(blank + 1, close - blank - 1);
    if (ObjectDescriptor* object = compilation->referenceObject(tag.c_str(), className.c_str()))
      pool->setObjectRef(object);
  } else {
    pool->setNamedValue(name.c_str());
  }
  pool->finish();
}

void ScriptConstruction::emitConstantPool() {
  scriptTag += "ConstantPool";
  ObjectConstruction* pool = compilation->beginObject("ConstantPool", scriptTag.c_str(), "", false);
  if (!pool) return;
  for (auto& kind : byKind)
    for (Constant* constant : kind) writeConstant(pool, *constant);
  delete pool;
}
