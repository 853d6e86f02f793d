#include "Tools/CommonTools/ClassCompiler/Conditionals.h"

#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Underpinnings/DataStructures/StringUtilities.h"

namespace {

struct Conditional {
  uint8_t state;
  char* name;
};

constexpr uint8_t kCompiledOpening = conditionalActive | conditionalTaken;
constexpr uint8_t kSkippedOpening = 0xF8;
// The state read for a level the stack does not hold.
constexpr uint8_t kOutside = conditionalActive;

Conditional conditionalStack[kConditionalStackSize];
int depth = 0;
// Conditionals opened beyond the stack's capacity: reported, and scanned as
// skipped branches until they are closed again.
int overflowDepth = 0;

uint8_t stateAt(int levelsDown) { return depth > levelsDown ? conditionalStack[depth - 1 - levelsDown].state : kOutside; }

bool isSet(uint8_t state, uint8_t bit) { return (state & bit) != 0; }

uint8_t withActive(uint8_t state, bool active) {
  return active ? static_cast<uint8_t>(state | conditionalActive) : static_cast<uint8_t>(state & ~conditionalActive);
}

void reportElseAfterElse(uint8_t top) {
  if (isSet(top, conditionalElseSeen))
    reportError("no else or else-if clause can be executed after an else clause at the same level");
}

}  // namespace

bool currentBranchActive() { return overflowDepth == 0 && isSet(stateAt(0), conditionalActive); }

bool openConditional(bool condition, const char* name) {
  bool compiled = condition && currentBranchActive();
  if (overflowDepth > 0 || depth == kConditionalStackSize) {
    if (overflowDepth == 0)
      reportError("conditionals nested more than %d deep; the inner ones are skipped", kConditionalStackSize);
    ++overflowDepth;
    return false;
  }
  conditionalStack[depth++] = {compiled ? kCompiledOpening : kSkippedOpening, copyString(name)};
  return compiled;
}

bool elseIfConditional(bool condition) {
  if (overflowDepth > 0) return false;
  uint8_t top = stateAt(0);
  uint8_t parent = stateAt(1);
  bool compiled = condition && !isSet(top, conditionalTaken) && isSet(parent, conditionalActive);
  if (depth == 0) reportError("else-if clause without a preceding if");
  reportElseAfterElse(top);
  if (depth > 0) {
    uint8_t state = top;
    if (condition && !isSet(top, conditionalTaken)) state |= conditionalTaken;
    conditionalStack[depth - 1].state = withActive(state, compiled);
  }
  return compiled;
}

bool elseConditional() {
  if (overflowDepth > 0) return false;
  uint8_t top = stateAt(0);
  uint8_t parent = stateAt(1);
  bool compiled = !isSet(top, conditionalTaken) && isSet(parent, conditionalActive);
  if (depth == 0) reportError("else clause without a preceding if");
  reportElseAfterElse(top);
  if (depth > 0)
    conditionalStack[depth - 1].state =
        withActive(static_cast<uint8_t>(top | conditionalTaken | conditionalElseSeen), compiled);
  return compiled;
}

bool endConditional() {
  if (overflowDepth > 0) {
    --overflowDepth;
    return currentBranchActive();
  }
  if (depth == 0) {
    reportError("end-if without a preceding if");
  } else {
    delete[] conditionalStack[--depth].name;
  }
  return currentBranchActive();
}

void reportUnclosedConditionals() {
  overflowDepth = 0;
  while (depth > 0) {
    Conditional& conditional = conditionalStack[--depth];
    reportError("matching #endif not found for #ifdef variable %s", conditional.name);
    delete[] conditional.name;
  }
}

void resetConditionals() {
  overflowDepth = 0;
  while (depth > 0) delete[] conditionalStack[--depth].name;
}

int openConditionalCount() { return depth + overflowDepth; }
