// What the statements of object definition and phrase files do: the
// parser's state (the compilation of the file, the instance and the value
// receiver under way, the tag scope) and one operation per grammar action.
// Without a compilation the file is a phrase file, which may not make
// instances, indexicals or scripts, nor read compiled class definitions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Tools/CommonTools/ObjectCompiler/ObjectTokens.h"

class ObjectCompiler;
class ObjectConstruction;
class ObjectDescriptor;
class Phrase;
class ScriptConstruction;
class ValueConstruction;

// What the statements of one run (ObjectCompilerRun) have under way; a run
// that ends in the middle of one (a fatal error) drops it with the run.
struct ObjectStatementState {
  static constexpr size_t kTagRingSize = 16;
  ObjectStatementState() = default;
  ~ObjectStatementState();
  ObjectStatementState(const ObjectStatementState&) = delete;
  ObjectStatementState& operator=(const ObjectStatementState&) = delete;
  // The compilation of the file being read; null for a phrase file.
  ObjectCompiler* compilation = nullptr;
  ObjectConstruction* currentInstance = nullptr;
  ValueConstruction* currentValueReceiver = nullptr;
  ValueConstruction* currentIndexicalValue = nullptr;
  ScriptConstruction* currentScript = nullptr;
  Phrase* currentPhrase = nullptr;
  // The prototype being read: its parameter types, then its return type.
  std::vector<std::string> prototypeTypeList;
  std::string currentTagScope = "Main";
  // The tags and names kept for the grammar: each lives until this many
  // later ones were kept.
  std::string tagRing[kTagRingSize];
  size_t tagTurn = 0;
};

// The compilation the statements of the file being read go into; null for
// a phrase file.
void setObjectCompilation(ObjectCompiler* compilation);
// The state as a run starts: nothing under way, the tag scope "Main".
void resetObjectStatements();
// Ends whatever a parse left under way, without finishing it.
void abandonStatement();

// Names and tags. The texts answered stay valid for the next few tags.
const char* underscoreName(const char* text);
const char* keptName(const char* text);
const char* objectTag(const char* word);
const char* objectTag(const char* scope, const char* word);
const char* scriptTag(const char* name);

void includeStatement(const char* fileName);
void readStatement(const char* fileName);
void namespaceStatement(const char* name);
void requirePhrasesStatement(bool required);

void beginInstanceStatement(const char* className, const char* tag, const char* name);
void endInstanceStatement();
ObjectDescriptor* scriptReference(const char* tag);
void overrideStatement(const char* operationName, ObjectDescriptor* script);
void objectFlagStatement(const char* flag);

void beginIndexicalStatement(const char* name);
void endIndexicalStatement();

void beginScriptStatement(const char* tag);
void endScriptStatement();

// Scripts: the prototype (its parameter types one by one, then the return
// type, which gives the key), the labels and the instructions.
void prototypeTypeStatement(const char* typeName);
const char* prototypeKeyStatement(const char* returnType);
void prototypeClauseStatement(const char* key);
void scriptLabelStatement(const char* name);
void scriptInstructionStatement(const char* instruction);
void scriptPushLongStatement(uint32_t value);
void scriptPushIntegerStatement(uint32_t value);
void scriptPushArgumentStatement(uint32_t number);
void scriptPushVariableStatement(uint32_t number);
void scriptPushConstantStatement(const char* name);
void scriptPushObjectStatement(const char* className, const char* tag);
void scriptPopIntoStatement(uint32_t number);
void scriptCopyIntoStatement(uint32_t number);
void scriptCallStatement(const char* name, const char* key);
void scriptLabelReferenceStatement(const char* name);
// kind: 1 "return", 2 "return integer", 3 "return object".
void scriptReturnStatement(int kind);
// The "if" conditions that compare with a number take 0 only.
void scriptZeroConditionStatement(uint32_t value);
void beginPhraseStatement(const char* tag, const char* field);
void phraseOriginalStatement();
void phraseReplacementStatement();
// The script a script reference names, after the phrases of the current
// instance's "script" field; false when such a phrase is ambiguous, not a
// string or does not match (reported): the file's parse then ends.
bool scriptPhraseStatement(const char** tag);

// Phrase values, sent to the phrase being read.
void phraseNamed(const char* name);
void phraseObject(const char* className, const char* tag);
void phraseInteger(uint32_t value, bool isSigned);
void phraseShort(uint32_t value);
void phraseByte(uint32_t value);
void phraseFixed(uint32_t value);
// kind: the phrase value kind of the words (double, dot, box) or of the
// halfwords (pixel dot, pixel box).
void phraseWords(uint32_t kind, const uint32_t* words, uint32_t count);
void phraseHalfwords(uint32_t kind, const uint32_t* numbers, uint32_t count);
void phraseText(const char* piece);
void phraseHexData(HexBytes piece);

// Field values, sent to the value receiver under way (dropped without one).
void fieldNameStatement(const char* name);
void fieldValueEnd();
void fieldValueError();
void valueNamed(const char* name);
void valueObject(const char* className, const char* tag);
void valueInteger(uint32_t value);
void valueUnsigned(uint32_t value);
void valueShort(uint32_t value);
void valueByte(uint32_t value);
void valueFixed(uint32_t value);
// Words as big-endian data (a double's two, a dot's two, a box's four).
void valueWords(const uint32_t* words, uint32_t count);
// The low 16 bits of each number, big-endian (pixel dots and boxes).
void valueHalfwords(const uint32_t* numbers, uint32_t count);
void valueFromFile(const char* fileName, uint32_t startOffset, uint32_t endOffset);
void valueText(const char* piece);
void valueHexData(HexBytes piece);
