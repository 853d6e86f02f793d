/*
 * Answers with the database's text when it can be asked and has one, and otherwise with the
 * family's fixed text. The family number picks both the fixed text and the operation to send.
 */
#include "Underpinnings/Debugging/DebugLiterals.h"

#include "Underpinnings/Debugging/DebugLog.h"

namespace {

DebugNamesSource gSource;

// Must keep the order of the DebugLiteral families, which index it.
constexpr const char* kNotAvailable[kDebugLiteralCount] = {
    "<debug names not available>", "<debug coordinates not available>", "<debug dots not available>",
    "<debug boxes not available>",  "<debug fixed numbers not available>", "<debug dates not available>",
    "<debug times not available>",  "<debug text not available>"};

constexpr const char* kComponentKinds[] = {"<none>",          "locator", "class number", "operation number",
                                           "class operation number", "intrinsic number"};

}  // namespace

void UseDebugNamesSource(const DebugNamesSource& source) { gSource = source; }

const char* DebugLiteralText(DebugLiteral family, uint32_t value) {
  const uint32_t index = uint32_t(family);
  if (index >= kDebugLiteralCount) return "<unknown>";
  // Checks that fail inside the source must not report while a text is being fetched.
  DebugChecksHeldOff held;
  const char* text = nullptr;
  // For kBox, family 3, the operation sent is 4287 + 3 = 4290. A null answer falls back to the
  // fixed text.
  if (gSource.bringupStage != nullptr && gSource.send != nullptr &&
      gSource.bringupStage() >= kDebugNamesStage)
    text = gSource.send(kFirstDebugLiteralOperation + index, value);
  return text != nullptr ? text : kNotAvailable[index];
}

const char* DebugComponentKindName(uint32_t kind) {
  DebugChecksHeldOff held;
  return kind < sizeof kComponentKinds / sizeof kComponentKinds[0] ? kComponentKinds[kind] : "<unknown>";
}
