// The class definition grammar: an LALR(1) parser whose actions call the
// declaration operations of the current compiler.
#pragma once

class AttributeBuilder;
class ClassBuilder;
class ClassCompiler;
class FieldBuilder;
class ImportBuilder;
class IndexicalBuilder;
class InterfaceBuilder;
class MemberBuilder;
class OperationBuilder;

// The declaration being read and its member: null outside them. One parse
// keeps its own.
struct ClassDeclarations {
  explicit ClassDeclarations(ClassCompiler& into) : compiler(into) {}
  // Whatever way the parse ends, a declaration left open is abandoned.
  ~ClassDeclarations();
  ClassDeclarations(const ClassDeclarations&) = delete;
  ClassDeclarations& operator=(const ClassDeclarations&) = delete;

  ClassCompiler& compiler;
  ImportBuilder* currentImport = nullptr;
  InterfaceBuilder* currentInterface = nullptr;
  IndexicalBuilder* currentIndexical = nullptr;
  ClassBuilder* currentClass = nullptr;
  FieldBuilder* currentField = nullptr;
  OperationBuilder* currentOperation = nullptr;
  MemberBuilder* flagTarget = nullptr;
};

// Parses the whole token stream into the compiler; 0 when the input was
// accepted, 1 when the parse was abandoned.
int parseClassDefinitions(ClassCompiler& compiler);

// Reclaims the builders of declarations abandoned by a syntax error without
// completing them.
void abandonCurrentDeclarations(ClassDeclarations& declarations);
