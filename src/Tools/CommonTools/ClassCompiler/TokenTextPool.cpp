#include "Tools/CommonTools/ClassCompiler/TokenTextPool.h"

#include <cstring>
#include <memory>

#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/ToolRun.h"

namespace {

// The run's own pool, so that no token text outlives its run.
struct TokenTextPool {
  std::unique_ptr<char[]> text{new char[kTokenTextPoolSize]};
  size_t used = 0;
};

}  // namespace

const char* copyTokenText(const char* text, size_t length) {
  TokenTextPool& state = toolRun().state<TokenTextPool>();
  char* pool = state.text.get();
  size_t& used = state.used;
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
