/*
 * Generates class definition source whose size follows from a count: a series of uniform classes,
 * groups of varied classes, or such groups followed by faulty classes. The varied and faulty texts
 * share a prologue and the group writers, and a prefix for each group keeps names apart. The
 * prologue must come first, because the roots inherit from its Object, and within a group each
 * level inherits from the one written before it. The same count gives the same text.
 */
#include "GeneratedDefinitions.h"

#include <sstream>

namespace {

// Levels run from 1 to 7, with 7 / 2 + 1 = 4 as the abstract one. Below 3 the last level would be
// the abstract one, with none after it to implement its operations.
constexpr int kChainLength = 7;
constexpr int kRunOperations = 6;
constexpr int kPrintOperations = 3;
constexpr int kLevelOperations = 3;

// The names of one group, all beginning with its prefix.
struct Group {
  std::string prefix;  // "G12"
  std::string lower;   // "g12"
  std::string level(int k) const { return prefix + "Level" + std::to_string(k); }
  std::string run(int i) const { return prefix + "Run" + std::to_string(i); }
  std::string print(int i) const { return prefix + "Print" + std::to_string(i); }
  // For group 12, level 2 and operation 1 this is G12Level2Op1.
  std::string levelOperation(int k, int i) const { return level(k) + "Op" + std::to_string(i); }
};

// The interface stands before the classes and operations it lists, so its names refer forward.
// They must match what the later writers declare: the operation of level 2, for example, comes
// from writeLevel.
void writeInterface(std::ostream& out, const Group& g) {
  out << "\ndefine interface " << g.prefix << "Api;\n"
      << "  class " << g.prefix << "Root;\n  class " << g.level(1) << ";\n  class " << g.level(kChainLength) << ";\n"
      << "  operation " << g.run(1) << ";\n  operation " << g.prefix << "Count;\n  operation Set" << g.prefix
      << "Count;\n  operation " << g.levelOperation(2, 1) << ";\nend interface;\n";
}

// The abstract root declares what the chain implements, two operations
// among them that concrete classes must have methods for; the mixin
// requires the root.
void writeRootAndMixin(std::ostream& out, const Group& g) {
  out << "\ndefine class " << g.prefix << "Root;\n  inherits from Object;\n  abstract;\n"
      << "  field " << g.lower << "Flag: Boolean;\n  field " << g.lower << "Weight: Signed;\n"
      << "  operation " << g.prefix << "Count(): Unsigned;\n"
      << "  operation Set" << g.prefix << "Count(value: Unsigned);\n"
      << "  operation " << g.prefix << "Label(): Text;\n"
      << "  operation " << g.prefix << "Reset(), noMethod;\n  operation " << g.prefix << "Size(): Unsigned, noMethod;\n";
  for (int i = 1; i <= kRunOperations; ++i)
    out << "  operation " << g.run(i) << "(value: Unsigned; var box: Box): Signed;\n";
  out << "  class operation " << g.prefix << "Make(var bounds: Box): " << g.prefix << "Root;\n"
      << "end class;\n";
  out << "\ndefine class " << g.prefix << "Mix;\n  mixes in with " << g.prefix << "Root;\n";
  for (int i = 1; i <= kPrintOperations; ++i) out << "  operation " << g.print(i) << "();\n";
  out << "end class;\n";
}

// The first level mixes the mixin in, implements the root's operations by
// overrides and automatic accessors, and has an attribute of its own.
void writeFirstLevel(std::ostream& out, const Group& g) {
  // The accessors of g12Count and g12Label answer the root's G12Count, SetG12Count and G12Label,
  // so these are not among the overrides. Reset and Size, declared noMethod in the root, have no
  // such field and are listed.
  out << "\ndefine class " << g.level(1) << ";\n  inherits from " << g.prefix << "Root, " << g.prefix << "Mix;\n"
      << "  field " << g.lower << "Count: Unsigned, getter, setter;\n"
      << "  field " << g.lower << "Label: Text, getter;\n"
      << "  field " << g.lower << "Color: Unsigned, getter, setter;\n"
      << "  attribute " << g.prefix << "Color: Unsigned;\n  overrides " << g.prefix << "Reset, " << g.prefix
      << "Size, ";
  for (int i = 1; i <= kRunOperations; ++i) out << g.run(i) << ", ";
  // The last print operation closes the whole overrides list with a semicolon, so there must be at
  // least one.
  for (int i = 1; i <= kPrintOperations; ++i) out << g.print(i) << (i < kPrintOperations ? ", " : ";\n");
  for (int i = 1; i <= kLevelOperations; ++i)
    out << "  operation " << g.levelOperation(1, i) << "(value: Unsigned): Signed;\n";
  out << "end class;\n";
}

// Each further level overrides operations from near and far ancestors;
// the middle one is abstract and the one after it implements it.
void writeLevel(std::ostream& out, const Group& g, int k) {
  // Needs k of 2 or more, as it names level k - 1; the first level has its own writer.
  out << "\ndefine class " << g.level(k) << ";\n  inherits from " << g.level(k - 1) << ";\n";
  bool abstract = k == kChainLength / 2 + 1;
  if (abstract) out << "  abstract;\n";
  out << "  field " << g.lower << "Level" << k << "Size: UnsignedShort;\n"
      << "  field " << g.lower << "Level" << k << "Place: Dot;\n";
  // Picks a run operation of the root in rotation, Run3 at level 2, Run6 at level 5 and Run1 at
  // level 6, together with the first operation of the level just above.
  out << "  overrides " << g.run(k % kRunOperations + 1) << ", " << g.levelOperation(k - 1, 1);
  // True for level 5, which follows the abstract level 4. It overrides Op2 and Op3 of that level
  // as well, Op1 being listed already.
  if (k - 1 == kChainLength / 2 + 1)
    for (int i = 2; i <= kLevelOperations; ++i) out << ", " << g.levelOperation(k - 1, i);
  out << ";\n";
  for (int i = 1; i <= kLevelOperations; ++i)
    out << "  operation " << g.levelOperation(k, i) << "(value: Unsigned): Signed;\n";
  out << "end class;\n";
}

void writeGroup(std::ostream& out, int number) {
  // GCC 12 at -O3 takes a literal + string here for an overlapping copy
  // inside the standard library (-Wrestrict), which it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
  Group g{"G" + std::to_string(number), "g" + std::to_string(number)};
#pragma GCC diagnostic pop
  writeInterface(out, g);
  writeRootAndMixin(out, g);
  writeFirstLevel(out, g);
  for (int k = 2; k <= kChainLength; ++k) writeLevel(out, g, k);
}

void writePrologue(std::ostream& out) {
  out << "predefined types;\n\ndefine class Object;\n  field flags: Flags;\n  operation Close();\n"
         "  operation Fail(reason: Signed);\nend class;\n";
}

}  // namespace

std::string uniformClassDefinitions(int classes) {
  std::ostringstream out;
  out << "predefined types;\n\ndefine class Object;\nend class;\n";
  for (int c = 1; c <= classes; ++c) {
    // Every tenth class starts again from Object, which bounds the depth: Class2 to Class9 follow
    // the class before them, Class10 inherits from Object and Class11 from Class10.
    out << "\ndefine class Class" << c << ";\n  inherits from "
        << (c > 1 && c % 10 ? "Class" + std::to_string(c - 1) : "Object") << ";\n";
    for (int f = 1; f <= 20; ++f) out << "  field c" << c << "f" << f << ": UnsignedByte;\n";
    for (int o = 1; o <= 20; ++o)
      out << "  operation Class" << c << "Operation" << o << "(value: Unsigned; var box: Box): Signed;\n";
    out << "end class;\n";
  }
  return out.str();
}

std::string variedClassDefinitions(int groups) {
  std::ostringstream out;
  writePrologue(out);
  for (int g = 1; g <= groups; ++g) writeGroup(out, g);
  return out.str();
}

std::string faultyClassDefinitions(int groups) {
  std::ostringstream out;
  writePrologue(out);
  for (int g = 1; g <= groups; ++g) writeGroup(out, g);
  // The prefix Bad cannot meet those of the numbered groups. Just a root and a mixin are written
  // for it, without interface or levels.
  Group g{"Bad", "bad"};
  writeRootAndMixin(out, g);
  // Not abstract, yet it overrides neither BadReset nor BadSize, which the root declares noMethod,
  // and leaves most of the run and print operations alone.
  out << "\ndefine class BadPartial;\n  inherits from BadRoot, BadMix;\n  overrides " << g.run(1) << ", "
      << g.print(2) << ";\nend class;\n";
  // Combines several faults: it overrides Nowhere, which no class declares, gives badCount a
  // getter but no setter, gives badOther a setter for which the root has no operation, and
  // declares BadRun3 again although the root already has it.
  out << "\ndefine class BadMissing;\n  inherits from BadRoot, BadMix;\n  overrides " << g.run(2) << ", Nowhere;\n"
      << "  field badCount: Unsigned, getter;\n  field badOther: Unsigned, setter;\n"
      << "  operation " << g.run(3) << "(value: Unsigned; var box: Box): Signed;\nend class;\n";
  return out.str();
}
