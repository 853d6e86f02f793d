// The class definition grammar: an LALR(1) parser whose actions call the
// declaration operations of the current compiler. The current-declaration
// registers live here, null outside their declaration.
#pragma once

class AttributeBuilder;
class ClassBuilder;
class FieldBuilder;
class ImportBuilder;
class IndexicalBuilder;
class InterfaceBuilder;
class MemberBuilder;
class OperationBuilder;

extern ImportBuilder* currentImport;
extern InterfaceBuilder* currentInterface;
extern IndexicalBuilder* currentIndexical;
extern ClassBuilder* currentClass;
extern FieldBuilder* currentField;
extern OperationBuilder* currentOperation;
extern MemberBuilder* flagTarget;

// Parses the whole token stream into currentCompiler; 0 when the input was
// accepted, 1 when the parse was abandoned.
int parseClassDefinitions();

// Reclaims the builders of declarations abandoned by a syntax error without
// completing them.
void abandonCurrentDeclarations();
