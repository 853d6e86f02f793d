// Test tool: runs the class scanner and preprocessor over one file and
// prints every token as "file:line: kind text", one per line.
//   ClassScannerDump [-Dname[=value]] [-Uname] [-Idirectory] file
#include <cstdio>
#include <cstring>

#include "Tools/CommonTools/ClassCompiler/ClassCompilerRun.h"
#include "Tools/CommonTools/ClassCompiler/ClassTokenReader.h"
#include "Tools/CommonTools/ClassCompiler/CompileTimeSymbols.h"
#include "Tools/CommonTools/ClassCompiler/Conditionals.h"
#include "Tools/CommonTools/ClassCompiler/InputNesting.h"
#include "Tools/CommonTools/ClassCompiler/SymbolOptions.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// The file name is cut to what follows its last backslash; with no current file, or no backslash
// in its name, "-" is printed instead. Keywords are looked up first, and a token that matches no
// named kind is printed as the character whose code it is.
void printToken(int token, const ClassTokenValue& value) {
  const char* file = currentInputFileName();
  const char* name = file ? std::strrchr(file, '\\') : nullptr;
  std::printf("%s:%d: ", name ? name + 1 : "-", currentLineNumber());
  if (const char* keyword = classKeywordText(token))
    std::printf("KEYWORD %s\n", keyword);
  else if (token == NAME)
    std::printf("NAME %s\n", value.text);
  else if (token == UNDERSCORE_NAME)
    std::printf("UNDERSCORE_NAME %s\n", value.text);
  else if (token == STRING)
    std::printf("STRING \"%s\"\n", value.text);
  else if (token == INTEGER)
    std::printf("INTEGER %d\n", value.number);
  else if (token == INCLUDE)
    std::printf("INCLUDE\n");
  else
    std::printf("CHAR %c\n", token);
  // Flushed per token, so that the lines printed so far are not lost if the process ends
  // abnormally later.
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  ClassCompilerRun run;
  startTool(&argc, &argv);
  useClassScannerBuffers();
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    if (std::strncmp(word, "-D", 2) == 0) {
      char name[256];
      const char* equals = std::strchr(word, '=');
      // The length leaves out the two characters of "-D": for "-DSIZE=12" the equals sign is at
      // index 6, so 4 characters, "SIZE", are copied.
      size_t length = equals ? static_cast<size_t>(equals - word - 2) : std::strlen(word + 2);
      std::snprintf(name, sizeof name, "%.*s", static_cast<int>(length), word + 2);
      // A name given without "=" is defined as 1.
      int32_t value = 1;
      if (equals && !readSymbolValue(equals + 1, &value)) return 2;
      defineCompileTimeSymbol(name, value);
    } else if (std::strncmp(word, "-U", 2) == 0) {
      undefineCompileTimeSymbol(word + 2);
    } else if (std::strncmp(word, "-I", 2) == 0) {
      addIncludeDirectory(word + 2);
    } else {
      // Any other word is taken as the file, and the last one wins. It is opened only after the
      // loop, so options may also follow it.
      file = word;
    }
  }
  if (!file) return 2;
  initInputFiles(false);
  if (!openInputFile(file, true, false, false, false, false)) return 1;
  ParseInputFiles([] { return readClassTokens(printToken); });
  closeParsedInputFiles();
  reportUnclosedConditionals();
  // Read last, so that an error recorded while parsing, closing or checking conditionals still
  // gives exit code 1. Code 2 is kept for unusable arguments.
  return toolRun().errorReported ? 1 : 0;
}
