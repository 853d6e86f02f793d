/*
 * Appends token texts to the current run's fixed buffer, going back to its beginning when the next
 * one does not fit.
 */
#include "Tools/CommonTools/ClassCompiler/TokenTextPool.h"

#include <cstring>

#include "Tools/CommonTools/ClassCompiler/ClassCompilerRun.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

const char* copyTokenText(const char* text, size_t length) {
  TokenTextPool& state = ClassCompilerRun::current().tokenTexts;
  char* pool = state.text.get();
  size_t& used = state.used;
  if (length > kTokenTextPoolSize - 1) {
    reportError("token longer than %d characters", static_cast<int>(kTokenTextPoolSize - 1));
    length = kTokenTextPoolSize - 1;
  }
  // The terminator counts too: at 8190 used, one character still fits exactly, while two start
  // again at 0.
  if (used + length + 1 > kTokenTextPoolSize) used = 0;
  char* copy = pool + used;
  std::memcpy(copy, text, length);
  copy[length] = 0;
  used += length + 1;
  return copy;
}
