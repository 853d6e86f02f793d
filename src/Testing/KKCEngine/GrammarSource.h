// Compiles the grammar source, the text the package's grammatical tables are
// written from, over the shared rows of the constant tables. One statement a
// line, `#` to the end of a line is a comment, numbers in decimal or 0x hex,
// readings as hiragana (and ー) in UTF-8:
//
//   flags C V            class flags of class C
//   right C V            right class of class C (0: it conjugates)
//   prefix K C...        prefix kind K (1 お, 2 ご) admits the classes
//   clauserow R V...     clause connection row R (0 to 6), 45 values
//   numberrow R V...     number-class connection row R (0 to 4), 31 values
//   bitmap NAME L...     a connection bitmap of the left classes L (1 to 224)
//   uses NAME C...       the classes C connect through bitmap NAME
//   endings C... : [marks] E=K ...
//                        the conjugation endings of the classes: ending E
//                        (`-` for none) gives class K; `marks` lets ー follow
//                        the stem
//   rule R L K [S] [open]
//                        an ancillary word R after left class L gives class
//                        K, of strength S; `open` marks the rule's flag
//   okurigana X C        a stem whose reading carries the letter X is of
//                        class C (read by the word-list reader)
//   role C TEXT          class C is one the core's algorithms assume
//
// Values the shared rows give (the sample flags, right classes and
// connection rows) may be repeated but not changed. Classes given a role
// must have flags, a right class or a bitmap; the compiler reports each one
// that has none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kkc {

struct CompiledGrammar {
  std::vector<uint8_t> tables;  // the whole constant tables
  uint8_t okuriganaClass[26] = {};  // by letter a to z; 0 none
  std::vector<std::string> warnings;  // classes with a role and nothing else
  std::string error;  // "line N: reason"; empty when compiled
};

CompiledGrammar CompileGrammar(std::string_view source);

}  // namespace kkc
