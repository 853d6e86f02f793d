#include "Tools/CommonTools/ObjectCompiler/ObjectStatements.h"

#include <string>
#include <vector>

#include "Tools/CommonTools/ClassCompiler/InputNesting.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectCompiler.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerSettings.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectConstruction.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

ObjectCompiler* currentCompilation = nullptr;

namespace {

constexpr const char* kInitialTagScope = "Main";
constexpr size_t kTagRingSize = 16;

ObjectConstruction* currentInstance = nullptr;
ValueConstruction* currentValueReceiver = nullptr;
ValueConstruction* currentIndexicalValue = nullptr;
std::string currentTagScope = kInitialTagScope;

// The tags and names kept for the grammar: each lives until this many
// later ones were kept.
std::string tagRing[kTagRingSize];
size_t tagTurn = 0;

const char* keepTag(std::string tag) {
  std::string& slot = tagRing[tagTurn];
  tagTurn = (tagTurn + 1) % kTagRingSize;
  slot = std::move(tag);
  return slot.c_str();
}

void endInstance(bool abandoned) {
  if (currentInstance && abandoned) currentInstance->abandon();
  delete currentInstance;
  currentInstance = nullptr;
  if (currentValueReceiver != currentIndexicalValue) currentValueReceiver = nullptr;
}

void endIndexical() {
  if (currentValueReceiver == currentIndexicalValue) currentValueReceiver = nullptr;
  delete currentIndexicalValue;
  currentIndexicalValue = nullptr;
}

}  // namespace

void resetObjectStatements() {
  abandonStatement();
  currentCompilation = nullptr;
  currentTagScope = kInitialTagScope;
}

void abandonStatement() {
  endInstance(true);
  endIndexical();
  currentValueReceiver = nullptr;
}

const char* underscoreName(const char* text) {
  reportError("cannot give an identifier name with an underscore as in \"%s\"", text);
  return text;
}

const char* keptName(const char* text) { return keepTag(text); }

const char* objectTag(const char* word) { return keepTag(currentTagScope + "." + word); }

const char* objectTag(const char* scope, const char* word) { return keepTag(std::string(scope) + "." + word); }

const char* scriptTag(const char* name) { return currentCompilation ? objectTag(name) : keepTag(name); }

void includeStatement(const char* fileName) { includeFile(fileName); }

void readStatement(const char* fileName) {
  if (!currentCompilation) {
    reportError("Can't read compiled class definitions in a phrase file");
    return;
  }
  currentCompilation->readCompiledFile(fileName);
}

void namespaceStatement(const char* name) { currentTagScope = name; }

void requirePhrasesStatement(bool required) { objectCompilerSettings().phrasesRequired = required; }

void beginInstanceStatement(const char* className, const char* tag, const char* name) {
  if (!currentCompilation) {
    reportError("Can't create object instances in a phrase file");
    return;
  }
  currentInstance = currentCompilation->beginObject(className, tag, name ? name : "", false);
  currentValueReceiver = currentInstance;
}

void endInstanceStatement() { endInstance(false); }

ObjectDescriptor* scriptReference(const char* tag) {
  if (!currentCompilation) return nullptr;
  return currentCompilation->referenceObject(tag, "ScriptedMethod");
}

void overrideStatement(const char* operationName, ObjectDescriptor* script) {
  if (currentInstance) currentInstance->overrideMethod(operationName, script);
}

void objectFlagStatement(const char* flag) {
  if (currentInstance) currentInstance->setObjectFlag(flag);
}

void beginIndexicalStatement(const char* name) {
  if (!currentCompilation) {
    reportError("Can't initialize indexicals in a phrase file");
    return;
  }
  currentIndexicalValue = currentCompilation->beginIndexicalValue(name);
  currentValueReceiver = currentIndexicalValue;
}

// The value is handed over before the receiver goes: a string or data
// value that the indexical does not take is reported, not dropped.
void endIndexicalStatement() {
  if (currentIndexicalValue) currentIndexicalValue->finish();
  endIndexical();
}

void beginScriptStatement(const char* tag) {
  if (!currentCompilation)
    reportError("Can't create scripts in a phrase file");
  else
    reportError("scripts are not built yet: script %s", tag);
}

void endScriptStatement() {}

void beginPhraseStatement(const char* tag, const char* field) {
  reportError("phrases are not built yet: phrase for %s field %s", tag, field);
}

void fieldNameStatement(const char* name) {
  if (currentValueReceiver) currentValueReceiver->setFieldName(name);
}

void fieldValueEnd() {
  if (currentValueReceiver) currentValueReceiver->finish();
}

void fieldValueError() {
  if (currentValueReceiver) currentValueReceiver->abandonValue();
}

void valueNamed(const char* name) {
  if (currentValueReceiver) currentValueReceiver->setNamedValue(name);
}

void valueObject(const char* className, const char* tag) {
  if (!currentCompilation || !currentValueReceiver) return;
  ObjectDescriptor* object = currentCompilation->referenceObject(tag, className);
  // A reference that failed was reported; the place keeps its zero.
  if (object) currentValueReceiver->setObject(object);
}

void valueInteger(uint32_t value) {
  if (currentValueReceiver) currentValueReceiver->setInteger(static_cast<int32_t>(value));
}

void valueUnsigned(uint32_t value) {
  if (currentValueReceiver) currentValueReceiver->setUnsigned(value);
}

void valueShort(uint32_t value) {
  if (currentValueReceiver) currentValueReceiver->setShort(static_cast<uint16_t>(value));
}

void valueByte(uint32_t value) {
  if (currentValueReceiver) currentValueReceiver->setByte(static_cast<uint8_t>(value));
}

void valueFixed(uint32_t value) {
  if (currentValueReceiver) currentValueReceiver->setFixed(value);
}

void valueWords(const uint32_t* words, uint32_t count) {
  if (!currentValueReceiver) return;
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < count; ++i)
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(words[i] >> shift));
  currentValueReceiver->setData(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

void valueHalfwords(const uint32_t* numbers, uint32_t count) {
  if (!currentValueReceiver) return;
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < count; ++i) {
    bytes.push_back(static_cast<uint8_t>(numbers[i] >> 8));
    bytes.push_back(static_cast<uint8_t>(numbers[i]));
  }
  currentValueReceiver->setData(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

void valueFromFile(const char* fileName, uint32_t startOffset, uint32_t endOffset) {
  if (currentValueReceiver) currentValueReceiver->setDataFromFile(fileName, startOffset, endOffset);
}

void valueText(const char* piece) {
  if (currentValueReceiver) currentValueReceiver->appendString(piece);
}

void valueHexData(HexBytes piece) {
  if (currentValueReceiver) currentValueReceiver->appendData(piece.bytes, piece.count);
}
