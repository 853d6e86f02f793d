// The class compiler's compilation context: the declarations outside class
// bodies (types, classes, interfaces, imports, indexicals, patches) and the
// references that declarations make to what they only name. Definitions go
// into the own package and segment; what is only referred to and cannot be
// found is made in the reference package and listed in the own segment.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/ClassCompiler/CompilerContext.h"

class ClassBuilder;
class ImportBuilder;
class IndexicalBuilder;
class InterfaceBuilder;
class OperationDescriptor;

class ClassCompiler : public CompilerContext {
 public:
  ClassCompiler(const char* packageName, bool builtin, bool allowIntrinsicExport);
  ~ClassCompiler() override;

  void definePredefinedTypes();
  void defineType(const char* name, uint32_t kind);

  ClassDescriptor* findOrCreateClass(const char* name);
  OperationDescriptor* findOrCreateOperation(const char* name, uint32_t operationKind);
  IndexicalDescriptor* findOrCreateIndexical(const char* name);
  // An unknown type name is taken to be the name of a class.
  TypeDescriptor* findOrCreateType(const char* name);

  ClassBuilder* beginClass(const char* name);
  ImportBuilder* beginImport(const char* interfaceName);
  IndexicalBuilder* defineIndexical(const char* name, const char* typeName);
  InterfaceBuilder* beginInterface(const char* name, const char* messageText);
  // kind: 0 augments, 1 replaces.
  void definePatch(uint32_t kind, const char* operationName, const char* className);

  // Keeps an operation that no list took (a refused declaration) until the
  // compilation ends.
  void keepRefusedOperation(OperationDescriptor* operation);

  bool allowIntrinsicExport;

 private:
  // The two messages of a second definition or import of an interface.
  void checkInterfaceEntry(const char* interfaceName);

  List<OperationDescriptor*> refusedOperations;
};

