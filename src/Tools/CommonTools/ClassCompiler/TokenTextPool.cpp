#include "Tools/CommonTools/ClassCompiler/TokenTextPool.h"

#include <cstring>

#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

char* pool = nullptr;
size_t used = 0;

}  // namespace

const char* copyTokenText(const char* text, size_t length) {
  if (!pool) pool = new char[kTokenTextPoolSize];
  if (length > kTokenTextPoolSize - 1) {
    reportError("token longer than %d characters", static_cast<int>(kTokenTextPoolSize - 1));
    length = kTokenTextPoolSize - 1;
  }
  if (used + length + 1 > kTokenTextPoolSize) used = 0;
  char* copy = pool + used;
  std::memcpy(copy, text, length);
  copy[length] = 0;
  used += length + 1;
  return copy;
}
