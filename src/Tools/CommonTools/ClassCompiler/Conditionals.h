// Conditional compilation ("#ifdef" and its relatives) of the compilers'
// preprocessor. The stack is not tied to files: a conditional opened in an
// included file may be closed in the including one.
//
// Each operation answers whether the branch that now begins is compiled.
#pragma once

#include <cstdint>

constexpr int kConditionalStackSize = 64;

// State bits of one conditional.
enum : uint8_t {
  conditionalActive = 1,    // the current branch is compiled
  conditionalTaken = 2,     // some branch of it was compiled
  conditionalElseSeen = 4,  // its else branch has begun
};

// The open conditionals of one run (ClassCompilerRun).
struct ConditionalStack {
  struct Conditional {
    uint8_t state;
    char* name;
  };
  ConditionalStack() = default;
  ~ConditionalStack();
  ConditionalStack(const ConditionalStack&) = delete;
  ConditionalStack& operator=(const ConditionalStack&) = delete;
  Conditional stack[kConditionalStackSize] = {};
  int depth = 0;
  // Conditionals opened beyond the stack's capacity: reported, and scanned
  // as skipped branches until they are closed again.
  int overflowDepth = 0;
};

bool openConditional(bool condition, const char* name);
bool elseIfConditional(bool condition);
bool elseConditional();
bool endConditional();

// Whether the innermost branch is compiled (true outside every conditional).
bool currentBranchActive();

// Reports and pops every conditional still open.
void reportUnclosedConditionals();

// Closes every conditional without a message, as a compiler finds the
// stack when it starts.
void resetConditionals();

// The number of conditionals open.
int openConditionalCount();
