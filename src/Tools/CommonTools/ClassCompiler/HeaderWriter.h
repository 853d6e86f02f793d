// One generated header file being written: its frame (the notice and the
// include guard) and the line discipline that ends every section with
// exactly one empty line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class HeaderWriter {
 public:
  HeaderWriter() = default;
  ~HeaderWriter();
  HeaderWriter(const HeaderWriter&) = delete;
  HeaderWriter& operator=(const HeaderWriter&) = delete;

  // The file directory/baseName.extension. False, and nothing written,
  // when it cannot be opened.
  bool open(const char* directory, const char* baseName, int32_t style, bool builtIn, const char* extension,
            const char* packageName);
  void close();
  void newline();
  void sectionComment(const char* text);
  void includeHeader(const char* name, const char* extension);
  void write(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void writeText(const char* text);

  bool isOpen() const { return file != nullptr; }
  int32_t getStyle() const { return style; }
  bool isGnu() const { return style == 5 || style == 6; }
  bool isBuiltIn() const { return builtIn; }
  const char* getPackageName() const { return packageName; }
  const char* getBaseName() const { return baseName; }
  // "extern" and, in the Microsoft style, the C linkage.
  const char* externLinkage() const { return style == 4 ? " \"C\"" : ""; }

  // The name of the include guard of header name.extension: an identifier
  // whatever the file is named (every character that cannot be in one
  // becomes "_"), the same as the name for names that already are.
  static std::string guardName(const char* name, const char* extension);

 private:
  std::FILE* file = nullptr;
  bool lineEnded = false;
  char* path = nullptr;
  const char* baseName = nullptr;
  const char* extension = nullptr;
  int32_t style = 4;
  bool builtIn = false;
  const char* packageName = nullptr;
};
