// Debug literals: readable texts of objects and values for debug messages,
// taken from the debug names database once the system's packages are
// reinitialised, and fixed "not available" texts before that (or in a
// system without the database). The texts are used at once by the caller.
#pragma once

#include <cstdint>

// The families, in the order of the database's operations (the operation
// number is kFirstDebugLiteralOperation plus the family).
enum class DebugLiteral : uint32_t { kName, kMicron, kDot, kBox, kFixed, kDate, kTime, kText };
inline constexpr uint32_t kFirstDebugLiteralOperation = 4287;
inline constexpr uint32_t kDebugLiteralCount = 8;

// What the system hands the literals: its bring-up stage, and a sender of
// the family's operation to the database (nullptr when there is no
// database). Neither: the fixed texts.
struct DebugNamesSource {
  uint32_t (*bringupStage)() = nullptr;
  const char* (*send)(uint32_t operation, uint32_t value) = nullptr;
};
void UseDebugNamesSource(const DebugNamesSource& source);

// The stage from which the database is asked (packages reinitialised).
inline constexpr uint32_t kDebugNamesStage = 13;

const char* DebugLiteralText(DebugLiteral family, uint32_t value);
inline const char* DebugNameLiteral(uint32_t object) { return DebugLiteralText(DebugLiteral::kName, object); }
inline const char* DebugMicronLiteral(uint32_t micron) { return DebugLiteralText(DebugLiteral::kMicron, micron); }
inline const char* DebugDotLiteral(uint32_t dot) { return DebugLiteralText(DebugLiteral::kDot, dot); }
inline const char* DebugBoxLiteral(uint32_t box) { return DebugLiteralText(DebugLiteral::kBox, box); }
inline const char* DebugFixedLiteral(uint32_t fixed) { return DebugLiteralText(DebugLiteral::kFixed, fixed); }
inline const char* DebugDateLiteral(uint32_t date) { return DebugLiteralText(DebugLiteral::kDate, date); }
inline const char* DebugTimeLiteral(uint32_t time) { return DebugLiteralText(DebugLiteral::kTime, time); }
inline const char* DebugTextLiteral(uint32_t text) { return DebugLiteralText(DebugLiteral::kText, text); }

// The name of a kind of component of a frozen object: "<none>", "locator",
// "class number", "operation number", "class operation number", "intrinsic
// number"; "<unknown>" for any other kind.
const char* DebugComponentKindName(uint32_t kind);
