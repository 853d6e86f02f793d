// One import declaration in progress; destroying it records the import.
#pragma once

#include <cstdint>

class ClassCompiler;
class IndexicalDescriptor;
class InterfaceDescriptor;

class ImportBuilder {
 public:
  ImportBuilder(ClassCompiler* context, InterfaceDescriptor* interface) : context(context), interface(interface) {}
  ~ImportBuilder();
  ImportBuilder(const ImportBuilder&) = delete;
  ImportBuilder& operator=(const ImportBuilder&) = delete;

  void setFlag(const char* name);
  void setMessageIndexical(const char* name);

  ClassCompiler* context;
  InterfaceDescriptor* interface;
  IndexicalDescriptor* messageIndexical = nullptr;
  bool weak = false;
  bool hasMessage = false;
  // Set for a declaration abandoned by a syntax error: nothing is recorded.
  bool abandoned = false;
};
