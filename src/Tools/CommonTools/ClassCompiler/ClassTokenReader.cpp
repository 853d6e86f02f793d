#include "Tools/CommonTools/ClassCompiler/ClassTokenReader.h"

#include "Tools/CommonTools/ClassCompiler/InputNesting.h"

int readClassTokens(ClassTokenCallback each) {
  for (int token; (token = scanClassToken()) != endOfClassInput;) {
    if (each) each(token, classTokenValue);
    if (token != INCLUDE) continue;
    token = scanClassToken();
    if (token == endOfClassInput) break;
    if (each) each(token, classTokenValue);
    if (token == STRING) includeFile(classTokenValue.text);
  }
  return 0;
}
