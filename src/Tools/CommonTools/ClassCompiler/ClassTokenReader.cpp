/*
 * Pulls tokens until the end marker; after an INCLUDE it reads one more and, if that is a STRING,
 * nests the named file.
 */
#include "Tools/CommonTools/ClassCompiler/ClassTokenReader.h"

#include "Tools/CommonTools/ClassCompiler/InputNesting.h"

int readClassTokens(ClassTokenCallback each) {
  ClassTokenValue value;
  for (int token; (token = scanClassToken(value)) != endOfClassInput;) {
    if (each) each(token, value);
    if (token != INCLUDE) continue;
    token = scanClassToken(value);
    if (token == endOfClassInput) break;
    if (each) each(token, value);
    if (token == STRING) includeFile(value.text);
  }
  return 0;
}
