/*
 * Tracks nested conditionals as a stack of state bytes in the current run, and tells the scanner
 * after each directive whether to compile what follows. A level compiles only if its parent does
 * and no earlier branch of it was taken. Levels beyond the fixed stack are merely counted, and
 * openings and closings must pass through here even in skipped text to keep the nesting right.
 */
#include "Tools/CommonTools/ClassCompiler/Conditionals.h"

#include "Tools/CommonTools/ClassCompiler/ClassCompilerRun.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Underpinnings/DataStructures/StringUtilities.h"

namespace {

constexpr uint8_t kCompiledOpening = conditionalActive | conditionalTaken;
// The three state bits are clear here, so a later branch of the level can still be taken.
constexpr uint8_t kSkippedOpening = 0xF8;
// The state read for a level the stack does not hold.
constexpr uint8_t kOutside = conditionalActive;

ConditionalStack& conditionals() { return ClassCompilerRun::current().conditionals; }

uint8_t stateAt(int levelsDown) {
  const ConditionalStack& open = conditionals();
  // With one level open, stateAt(0) reads stack[0] and stateAt(1) gives kOutside, so an outermost
  // conditional has an active parent.
  return open.depth > levelsDown ? open.stack[open.depth - 1 - levelsDown].state : kOutside;
}

bool isSet(uint8_t state, uint8_t bit) { return (state & bit) != 0; }

uint8_t withActive(uint8_t state, bool active) {
  return active ? static_cast<uint8_t>(state | conditionalActive) : static_cast<uint8_t>(state & ~conditionalActive);
}

void reportElseAfterElse(uint8_t top) {
  if (isSet(top, conditionalElseSeen))
    reportError("no else or else-if clause can be executed after an else clause at the same level");
}

}  // namespace

ConditionalStack::~ConditionalStack() {
  while (depth > 0) delete[] stack[--depth].name;
}

bool currentBranchActive() { return conditionals().overflowDepth == 0 && isSet(stateAt(0), conditionalActive); }

bool openConditional(bool condition, const char* name) {
  // Must be worked out before the push, while the top of the stack is still the parent.
  bool compiled = condition && currentBranchActive();
  if (conditionals().overflowDepth > 0 || conditionals().depth == kConditionalStackSize) {
    if (conditionals().overflowDepth == 0)
      reportError("conditionals nested more than %d deep; the inner ones are skipped", kConditionalStackSize);
    // With 64 levels open, the 65th is reported and the 66th only counted; two endings bring the
    // count back to 0 and the stack into use again.
    ++conditionals().overflowDepth;
    return false;
  }
  conditionals().stack[conditionals().depth++] = {compiled ? kCompiledOpening : kSkippedOpening, copyString(name)};
  return compiled;
}

bool elseIfConditional(bool condition) {
  if (conditionals().overflowDepth > 0) return false;
  uint8_t top = stateAt(0);
  uint8_t parent = stateAt(1);
  // For a false if, a true else-if and an else, the else-if is compiled and sets conditionalTaken,
  // which then keeps the else out.
  bool compiled = condition && !isSet(top, conditionalTaken) && isSet(parent, conditionalActive);
  if (conditionals().depth == 0) reportError("else-if clause without a preceding if");
  reportElseAfterElse(top);
  if (conditionals().depth > 0) {
    uint8_t state = top;
    if (condition && !isSet(top, conditionalTaken)) state |= conditionalTaken;
    conditionals().stack[conditionals().depth - 1].state = withActive(state, compiled);
  }
  return compiled;
}

bool elseConditional() {
  if (conditionals().overflowDepth > 0) return false;
  uint8_t top = stateAt(0);
  uint8_t parent = stateAt(1);
  bool compiled = !isSet(top, conditionalTaken) && isSet(parent, conditionalActive);
  if (conditionals().depth == 0) reportError("else clause without a preceding if");
  reportElseAfterElse(top);
  // Setting conditionalTaken here, even when the else is skipped, stops any further clause at this
  // level from being compiled.
  if (conditionals().depth > 0)
    conditionals().stack[conditionals().depth - 1].state =
        withActive(static_cast<uint8_t>(top | conditionalTaken | conditionalElseSeen), compiled);
  return compiled;
}

bool endConditional() {
  if (conditionals().overflowDepth > 0) {
    // Overflowed levels are the innermost, so they are closed before any stack entry is popped.
    --conditionals().overflowDepth;
    return currentBranchActive();
  }
  if (conditionals().depth == 0) {
    reportError("end-if without a preceding if");
  } else {
    delete[] conditionals().stack[--conditionals().depth].name;
  }
  return currentBranchActive();
}

void reportUnclosedConditionals() {
  // Overflowed levels have no stored name to report, so their count is simply dropped.
  conditionals().overflowDepth = 0;
  while (conditionals().depth > 0) {
    ConditionalStack::Conditional& conditional = conditionals().stack[--conditionals().depth];
    reportError("matching #endif not found for #ifdef variable %s", conditional.name);
    delete[] conditional.name;
  }
}

void resetConditionals() {
  conditionals().overflowDepth = 0;
  while (conditionals().depth > 0) delete[] conditionals().stack[--conditionals().depth].name;
}

int openConditionalCount() { return conditionals().depth + conditionals().overflowDepth; }
