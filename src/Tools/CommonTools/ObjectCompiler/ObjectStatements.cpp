#include "Tools/CommonTools/ObjectCompiler/ObjectStatements.h"

#include <string>
#include <vector>

#include "Tools/CommonTools/ClassCompiler/InputNesting.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectCompiler.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerRun.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerSettings.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectConstruction.h"
#include "Tools/CommonTools/ObjectCompiler/PhraseTable.h"
#include "Tools/CommonTools/ObjectCompiler/ScriptConstruction.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

constexpr const char* kInitialTagScope = "Main";
using StatementState = ObjectStatementState;
constexpr size_t kTagRingSize = StatementState::kTagRingSize;

StatementState& statements() { return ObjectCompilerRun::current().statements; }
ObjectCompiler* compilation() { return statements().compilation; }
ValueConstruction* valueReceiver() { return statements().currentValueReceiver; }
ScriptConstruction* script() { return statements().currentScript; }

const char* keepTag(std::string tag) {
  StatementState& state = statements();
  std::string& slot = state.tagRing[state.tagTurn];
  state.tagTurn = (state.tagTurn + 1) % kTagRingSize;
  slot = std::move(tag);
  return slot.c_str();
}

void endInstance(bool abandoned) {
  StatementState& state = statements();
  if (state.currentInstance && abandoned) state.currentInstance->abandon();
  delete state.currentInstance;
  state.currentInstance = nullptr;
  state.currentScript = nullptr;
  if (state.currentValueReceiver != state.currentIndexicalValue) state.currentValueReceiver = nullptr;
}

void endIndexical() {
  StatementState& state = statements();
  if (state.currentValueReceiver == state.currentIndexicalValue) state.currentValueReceiver = nullptr;
  delete state.currentIndexicalValue;
  state.currentIndexicalValue = nullptr;
}

}  // namespace

ObjectStatementState::~ObjectStatementState() {
  delete currentInstance;
  delete currentIndexicalValue;
}

void setObjectCompilation(ObjectCompiler* compilation) { statements().compilation = compilation; }

void resetObjectStatements() {
  abandonStatement();
  statements().compilation = nullptr;
  statements().currentTagScope = kInitialTagScope;
}

void abandonStatement() {
  endInstance(true);
  endIndexical();
  statements().currentValueReceiver = nullptr;
  statements().currentPhrase = nullptr;
}

const char* underscoreName(const char* text) {
  reportError("cannot give an identifier name with an underscore as in \"%s\"", text);
  return text;
}

const char* keptName(const char* text) { return keepTag(text); }

const char* objectTag(const char* word) { return keepTag(statements().currentTagScope + "." + word); }

const char* objectTag(const char* scope, const char* word) { return keepTag(std::string(scope) + "." + word); }

const char* scriptTag(const char* name) { return compilation() ? objectTag(name) : keepTag(name); }

void includeStatement(const char* fileName) { includeFile(fileName); }

void readStatement(const char* fileName) {
  if (!compilation()) {
    reportError("Can't read compiled class definitions in a phrase file");
    return;
  }
  compilation()->readCompiledFile(fileName);
}

void namespaceStatement(const char* name) { statements().currentTagScope = name; }

void requirePhrasesStatement(bool required) { objectCompilerSettings().phrasesRequired = required; }

void beginInstanceStatement(const char* className, const char* tag, const char* name) {
  if (!compilation()) {
    reportError("Can't create object instances in a phrase file");
    return;
  }
  StatementState& state = statements();
  state.currentInstance = compilation()->beginObject(className, tag, name ? name : "", false);
  state.currentValueReceiver = state.currentInstance;
}

void endInstanceStatement() { endInstance(false); }

ObjectDescriptor* scriptReference(const char* tag) {
  if (!compilation()) return nullptr;
  return compilation()->referenceObject(tag, "ScriptedMethod");
}

void overrideStatement(const char* operationName, ObjectDescriptor* script) {
  if (ObjectConstruction* instance = statements().currentInstance) instance->overrideMethod(operationName, script);
}

void objectFlagStatement(const char* flag) {
  if (ObjectConstruction* instance = statements().currentInstance) instance->setObjectFlag(flag);
}

void beginIndexicalStatement(const char* name) {
  if (!compilation()) {
    reportError("Can't initialize indexicals in a phrase file");
    return;
  }
  StatementState& state = statements();
  state.currentIndexicalValue = compilation()->beginIndexicalValue(name);
  state.currentValueReceiver = state.currentIndexicalValue;
}

// The value is handed over before the receiver goes: a string or data
// value that the indexical does not take is reported, not dropped.
void endIndexicalStatement() {
  if (ValueConstruction* value = statements().currentIndexicalValue) value->finish();
  endIndexical();
}

void beginScriptStatement(const char* tag) {
  if (!compilation()) {
    reportError("Can't create scripts in a phrase file");
    return;
  }
  StatementState& state = statements();
  state.currentInstance = compilation()->beginObject("ScriptedMethod", tag, "", true);
  state.currentValueReceiver = state.currentInstance;
  state.currentScript = state.currentInstance ? state.currentInstance->asScriptConstruction() : nullptr;
  if (state.currentScript) state.currentScript->beginScript();
}

void endScriptStatement() {
  if (ScriptConstruction* current = script()) {
    if (!current->lastInstructionWasReturn()) current->finishReturn();
    current->resolve();
    current->emitConstantPool();
  }
  endInstance(false);
}

void prototypeTypeStatement(const char* typeName) {
  if (valueReceiver()) statements().prototypeTypeList.push_back(typeName);
}

// "i", the parameter types and the return type, each with its first letter
// in upper case, and "Type".
const char* prototypeKeyStatement(const char* returnType) {
  if (!valueReceiver()) return "";
  std::vector<std::string>& types = statements().prototypeTypeList;
  auto capitalised = [](std::string name) {
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
  };
  std::string key = "i";
  for (std::string& type : types) {
    type = capitalised(type);
    key += type;
  }
  key += capitalised(returnType) + "Type";
  types.push_back(returnType);
  return keepTag(key);
}

void prototypeClauseStatement(const char* key) {
  StatementState& state = statements();
  if (ScriptConstruction* current = script()) current->setPrototype(key ? key : "iReferenceVoidType", state.prototypeTypeList);
  state.prototypeTypeList.clear();
}

void scriptLabelStatement(const char* name) {
  if (ScriptConstruction* current = script()) current->declareLabel(name, true);
}

void scriptInstructionStatement(const char* instruction) {
  if (ScriptConstruction* current = script()) {
    current->emitInstruction(instruction);
    current->noteInstruction(false);
  }
}

void scriptPushLongStatement(uint32_t value) {
  if (ScriptConstruction* current = script()) {
    current->emitInstruction("idcl1");
    current->emitConstantReference(std::to_string(static_cast<int32_t>(value)),
                                   ScriptConstruction::ConstantKind::integer);
    current->noteInstruction(false);
  }
}

void scriptPushIntegerStatement(uint32_t value) {
  if (ScriptConstruction* current = script()) {
    current->pushInteger(static_cast<int32_t>(value));
    current->noteInstruction(false);
  }
}

void scriptPushArgumentStatement(uint32_t number) {
  ScriptConstruction* current = script();
  if (!current) return;
  current->noteInstruction(false);
  auto argument = static_cast<int32_t>(number);
  if (argument < 1 || argument > current->parameterCount()) {
    reportError("invalid number given as part of the instruction ARGUMENT INTEGER");
    return;
  }
  current->emitInstruction("aload");
  current->emitByte(number);
}

void scriptPushVariableStatement(uint32_t number) {
  if (ScriptConstruction* current = script()) {
    current->loadVariable(static_cast<int32_t>(number));
    current->noteInstruction(false);
  }
}

void scriptPushConstantStatement(const char* name) {
  if (ScriptConstruction* current = script()) {
    current->pushNamedConstant(name);
    current->noteInstruction(false);
  }
}

void scriptPushObjectStatement(const char* className, const char* tag) {
  if (ScriptConstruction* current = script()) {
    current->pushNamedConstant(std::string("(") + className + " " + tag + ")");
    current->noteInstruction(false);
  }
}

void scriptPopIntoStatement(uint32_t number) {
  if (ScriptConstruction* current = script()) {
    current->storeVariable(static_cast<int32_t>(number));
    current->noteInstruction(false);
  }
}

void scriptCopyIntoStatement(uint32_t number) {
  if (ScriptConstruction* current = script()) {
    current->storeVariable(static_cast<int32_t>(number));
    current->loadVariable(static_cast<int32_t>(number));
    current->noteInstruction(false);
  }
}

void scriptCallStatement(const char* name, const char* key) {
  StatementState& state = statements();
  if (ScriptConstruction* current = script()) {
    current->callOperation(name, key, state.prototypeTypeList);
    current->noteInstruction(false);
  }
  state.prototypeTypeList.clear();
}

void scriptLabelReferenceStatement(const char* name) {
  if (ScriptConstruction* current = script()) {
    current->emitLabelReference(name);
    current->noteInstruction(false);
  }
}

void scriptReturnStatement(int kind) {
  ScriptConstruction* current = script();
  if (!current) return;
  const std::string& type = current->returnType();
  if (kind == ScriptConstruction::kVoidReturn) {
    if (type != "void") reportError("script returns \"void\" rather than \"%s\"", type.c_str());
    current->recordReturnKind(kind);
    current->emitInstruction("return");
  } else if (kind == ScriptConstruction::kIntegerReturn) {
    if (type == "void" || type == "Reference")
      reportError("script returns \"%s\" rather than \"integer\"", type.c_str());
    current->recordReturnKind(kind);
    current->emitInstruction("ireturn");
  } else {
    if (type != "Reference") reportError("script returns \"%s\" rather than \"Reference\"", type.c_str());
    current->recordReturnKind(kind);
    current->emitInstruction("areturn");
  }
  current->noteInstruction(true);
}

void scriptZeroConditionStatement(uint32_t value) {
  if (script() && value != 0)
    reportError("invalid value i.e other than 0 is not permitted as a conditional expression argument");
}

void beginPhraseStatement(const char* tag, const char* field) {
  statements().currentPhrase = phraseTable().add(tag, field);
}

void phraseOriginalStatement() {
  if (Phrase* phrase = statements().currentPhrase) phrase->beginOriginal();
}

void phraseReplacementStatement() {
  if (Phrase* phrase = statements().currentPhrase) phrase->beginReplacement();
}

bool scriptPhraseStatement(const char** tag) {
  ObjectConstruction* instance = statements().currentInstance;
  if (!compilation() || !instance) return true;
  std::string script = *tag;
  bool hadPhrase = false;
  if (!replaceTextByPhrase(instance->object->displayName(), "script", &script, &hadPhrase)) return false;
  if (hadPhrase) *tag = keepTag(script);
  return true;
}

namespace {

Phrase* phrase() { return statements().currentPhrase; }

}  // namespace

void phraseNamed(const char* name) {
  if (Phrase* current = phrase()) current->setNamedValue(name);
}

void phraseObject(const char* className, const char* tag) {
  if (Phrase* current = phrase()) current->setReference(tag, className);
}

void phraseInteger(uint32_t value, bool isSigned) {
  if (Phrase* current = phrase()) current->setInteger(value, isSigned);
}

void phraseShort(uint32_t value) {
  if (Phrase* current = phrase()) current->setShort(value);
}

void phraseByte(uint32_t value) {
  if (Phrase* current = phrase()) current->setByte(value);
}

void phraseFixed(uint32_t value) {
  if (Phrase* current = phrase()) current->setFixed(value);
}

void phraseWords(uint32_t kind, const uint32_t* words, uint32_t count) {
  if (Phrase* current = phrase()) current->setWords(kind, words, count);
}

void phraseHalfwords(uint32_t kind, const uint32_t* numbers, uint32_t count) {
  if (Phrase* current = phrase()) current->setHalfwords(kind, numbers, count);
}

void phraseText(const char* piece) {
  if (Phrase* current = phrase()) current->appendString(piece);
}

void phraseHexData(HexBytes piece) {
  if (Phrase* current = phrase()) current->appendData(piece.bytes, piece.count);
}

void fieldNameStatement(const char* name) {
  if (ValueConstruction* receiver = valueReceiver()) receiver->setFieldName(name);
}

void fieldValueEnd() {
  if (ValueConstruction* receiver = valueReceiver()) receiver->finish();
}

void fieldValueError() {
  if (ValueConstruction* receiver = valueReceiver()) receiver->abandonValue();
}

void valueNamed(const char* name) {
  if (ValueConstruction* receiver = valueReceiver()) receiver->setNamedValue(name);
}

void valueObject(const char* className, const char* tag) {
  if (!compilation() || !valueReceiver()) return;
  ObjectDescriptor* object = compilation()->referenceObject(tag, className);
  // A reference that failed was reported; the place keeps its zero.
  if (object) valueReceiver()->setObject(object);
}

void valueInteger(uint32_t value) {
  if (ValueConstruction* receiver = valueReceiver()) receiver->setInteger(static_cast<int32_t>(value));
}

void valueUnsigned(uint32_t value) {
  if (ValueConstruction* receiver = valueReceiver()) receiver->setUnsigned(value);
}

void valueShort(uint32_t value) {
  if (ValueConstruction* receiver = valueReceiver()) receiver->setShort(static_cast<uint16_t>(value));
}

void valueByte(uint32_t value) {
  if (ValueConstruction* receiver = valueReceiver()) receiver->setByte(static_cast<uint8_t>(value));
}

void valueFixed(uint32_t value) {
  if (ValueConstruction* receiver = valueReceiver()) receiver->setFixed(value);
}

void valueWords(const uint32_t* words, uint32_t count) {
  if (!valueReceiver()) return;
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < count; ++i)
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(words[i] >> shift));
  valueReceiver()->setData(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

void valueHalfwords(const uint32_t* numbers, uint32_t count) {
  if (!valueReceiver()) return;
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < count; ++i) {
    bytes.push_back(static_cast<uint8_t>(numbers[i] >> 8));
    bytes.push_back(static_cast<uint8_t>(numbers[i]));
  }
  valueReceiver()->setData(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

void valueFromFile(const char* fileName, uint32_t startOffset, uint32_t endOffset) {
  if (ValueConstruction* receiver = valueReceiver()) receiver->setDataFromFile(fileName, startOffset, endOffset);
}

void valueText(const char* piece) {
  if (ValueConstruction* receiver = valueReceiver()) receiver->appendString(piece);
}

void valueHexData(HexBytes piece) {
  if (ValueConstruction* receiver = valueReceiver()) receiver->appendData(piece.bytes, piece.count);
}
