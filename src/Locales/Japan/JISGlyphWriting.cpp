/*
 * Turns bitmap fonts into the written object definitions of Japanese glyph data. A BDF or PCF font
 * is read into cells keyed by code, may be reduced in size, and is laid out as a plain set in
 * glyph number order. JISGlyphDataDefinitions then builds one decode table from the compressed
 * sets, compresses them against it and writes the objects as text. The table must come first,
 * because the codes are read back from its bytes through JISDecodeTreeStep. Failures answer false
 * with a reason in the caller's error string.
 */
#include "Locales/Japan/JISGlyphWriting.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <queue>
#include <sstream>
#include <tuple>

#include "BuildingBlocks/Text/Transcoding/WrittenObjectDefinitions.h"
#include "Locales/Japan/JISBitmapGlyphData.h"
#include "Locales/Japan/JISCodeTable.h"

namespace {

// The table's first 512 bytes hold the root offsets of contexts 1 to 255 as big-endian words at 2
// * (context - 1), and the nodes follow. Context 0 has no word, since its tree lies at offset 0 of
// the node area.
constexpr uint32_t kNodeArea = 512;
constexpr uint32_t kContexts = 256;

// The context of a byte: the byte above it in its column, 0 for none.
template <typename Visit>
void ForEachByteInOrder(const PlainGlyphSet& set, uint32_t glyph, Visit visit) {
  // The bytes lie row by row but are visited column by column: with 2 row bytes and a height of 3
  // the offsets run 0, 2, 4, 1, 3, 5. Counting and compressing both come through here, so they
  // agree on the context of a byte.
  const uint8_t* g = set.bytes.data() + size_t(glyph) * set.rowBytes * set.height;
  for (uint32_t column = 0; column < set.rowBytes; ++column)
    for (uint32_t row = 0; row < set.height; ++row)
      visit(row == 0 ? uint8_t(0) : g[(row - 1) * set.rowBytes + column], g[row * set.rowBytes + column]);
}

// A Huffman tree of one context: leaves hold a byte, inner nodes two
// children.
struct Node {
  uint64_t weight = 0;
  int symbol = -1;  // a leaf's byte
  int child[2] = {-1, -1};
  // Set by Lay and read by Emit. A leaf keeps 0, because its byte is stored inside its parent's
  // node.
  uint32_t size = 0;  // bytes of the laid-out subtree (inner nodes)
};

// Children are indices into nodes, so they stay good when the vector grows. A root of -1 means
// that the context had no counts.
struct Tree {
  std::vector<Node> nodes;
  int root = -1;
  bool IsLeaf(int n) const { return nodes[size_t(n)].symbol >= 0; }
};

// Joins the two lightest entries until one is left as the root. Counts of 5, 2 and 1 first join 1
// and 2 into 3, then 3 and 5 into 8, so the byte counted 5 times gets a code of one bit.
Tree HuffmanTree(const std::array<uint64_t, 256>& counts) {
  Tree tree;
  // (weight, order) ascending, so that equal weights combine in a fixed
  // order and the table is the same at every run.
  using Entry = std::tuple<uint64_t, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
  // Leaves are numbered in ascending byte order, so of equal counts the lower byte is taken first,
  // and a leaf goes before an inner node of the same weight.
  for (int b = 0; b < 256; ++b) {
    if (counts[size_t(b)] == 0) continue;
    tree.nodes.push_back({.weight = counts[size_t(b)], .symbol = b});
    queue.emplace(counts[size_t(b)], int(tree.nodes.size() - 1));
  }
  if (queue.empty()) return tree;
  if (queue.size() == 1) {
    // One byte only: an inner node whose two ways both give it (a code
    // takes at least one bit).
    int leaf = std::get<1>(queue.top());
    tree.nodes.push_back({.weight = tree.nodes[size_t(leaf)].weight, .child = {leaf, leaf}});
    tree.root = int(tree.nodes.size() - 1);
    return tree;
  }
  while (queue.size() > 1) {
    auto [wa, a] = queue.top();
    queue.pop();
    auto [wb, b] = queue.top();
    queue.pop();
    tree.nodes.push_back({.weight = wa + wb, .child = {a, b}});
    queue.emplace(wa + wb, int(tree.nodes.size() - 1));
  }
  tree.root = std::get<1>(queue.top());
  return tree;
}

// Sizes the subtrees bottom-up and orders each node's children so that
// both fit a node form: an inner child goes first (on bit 0), and of two
// inner children the smaller. False when a move is too long for any form.
bool Lay(Tree& tree, int n, std::string& error) {
  // These references survive the recursion because Lay adds no nodes.
  Node& node = tree.nodes[size_t(n)];
  int& c0 = node.child[0];
  int& c1 = node.child[1];
  bool inner0 = !tree.IsLeaf(c0), inner1 = !tree.IsLeaf(c1);
  if (inner0 && !Lay(tree, c0, error)) return false;
  if (inner1 && !Lay(tree, c1, error)) return false;
  if (!inner0 && !inner1) {
    node.size = 3;  // F0 a b
  } else if (inner0 != inner1) {
    // The 0x80 form moves on bit 0 and outputs on bit 1, so the leaf has to be the second child.
    if (!inner0) std::swap(c0, c1);
    node.size = 2 + tree.nodes[size_t(c0)].size;  // 80+move, output
  } else {
    // The second child's move has to jump over the first subtree, so putting the smaller one first
    // keeps that move short.
    if (tree.nodes[size_t(c0)].size > tree.nodes[size_t(c1)].size) std::swap(c0, c1);
    uint32_t first = tree.nodes[size_t(c0)].size;
    // Moves count from the node's own first byte, so its length is part of them. A first subtree
    // of 6 bytes gives 1 + 6 = 7 and a one-byte node; 7 to 253 bytes take the two-byte form, and
    // more take three.
    uint32_t own = 1 + first <= 7 ? 1 : 2 + first <= 255 ? 2 : 3;
    // The three-byte form has ten bits for the second move, so the first subtree may take at most
    // 1020 bytes.
    if (own == 3 && 3 + first > 1023) {
      error = "a decode tree's subtree is too large for its node's move";
      return false;
    }
    node.size = own + first + tree.nodes[size_t(c1)].size;
  }
  return true;
}

// Writes a subtree as its node, then the first child, then the second. Lay must have run before:
// the moves come from its sizes, and the forms chosen here must take as many bytes as Lay counted.
void Emit(const Tree& tree, int n, std::vector<uint8_t>& out) {
  const Node& node = tree.nodes[size_t(n)];
  int c0 = node.child[0], c1 = node.child[1];
  bool inner0 = !tree.IsLeaf(c0), inner1 = !tree.IsLeaf(c1);
  if (!inner0 && !inner1) {
    out.insert(out.end(), {0xF0, uint8_t(tree.nodes[size_t(c0)].symbol), uint8_t(tree.nodes[size_t(c1)].symbol)});
    return;
  }
  if (!inner1) {
    // On bit 0 this moves by 2, just past the node's own two bytes, to the inner child emitted
    // next.
    out.insert(out.end(), {uint8_t(0x80 | 2), uint8_t(tree.nodes[size_t(c1)].symbol)});
    Emit(tree, c0, out);
    return;
  }
  uint32_t first = tree.nodes[size_t(c0)].size;
  if (1 + first <= 7) {
    // A first subtree of 3 bytes gives 0x0C: move 1 on bit 0, move 4 on bit 1.
    out.push_back(uint8_t((1 << 3) | (1 + first)));
  } else if (2 + first <= 255) {
    out.insert(out.end(), {uint8_t(0x40 | 2), uint8_t(2 + first)});
  } else {
    uint32_t second = 3 + first;
    // With a first subtree of 300 bytes the second move is 303, or 0x12F, and the node is E0 0D
    // 2F: 0x0D / 4 gives the move 3, and (0x0D & 3) * 256 + 0x2F gives 303.
    out.insert(out.end(), {uint8_t(0xE0), uint8_t((3 << 2) | (second >> 8)), uint8_t(second & 0xFF)});
  }
  Emit(tree, c0, out);
  Emit(tree, c1, out);
}

using Code = std::vector<uint8_t>;  // bits, first first

// The codes of the bytes the tree at `root` gives, found by following the
// node forms as the drawing does (the first, shortest path of a byte
// wins). False for a node outside the table, an invalid node or a move of
// 0.
bool TreeCodes(std::span<const uint8_t> area, uint32_t root, std::array<Code, 256>& codes,
               std::array<bool, 256>& known, std::string& error) {
  struct Step {
    uint32_t at;
    Code code;
  };
  // Breadth first, each node once: the first path to a node is its
  // shortest, and a move back to a node already seen adds nothing.
  std::vector<Step> pending{{root, {}}};
  std::vector<bool> seen(area.size() + 1, false);
  for (size_t next = 0; next < pending.size(); ++next) {
    // An offset beyond the area is not looked up in seen; the read of its node byte below fails
    // and reports it.
    if (pending[next].at < seen.size()) {
      if (seen[pending[next].at]) continue;
      seen[pending[next].at] = true;
    }
    uint32_t at = pending[next].at;
    // The code is copied because adding to pending below may move its storage.
    Code code = pending[next].code;
    auto byte = [&](uint32_t k, bool& ok) -> uint32_t {
      // Clears ok and answers 0 past the end, so a step built from that 0 must be dropped; the
      // test of ok after the step does this.
      if (at + k >= area.size()) return ok = false, 0;
      return area[at + k];
    };
    bool ok = true;
    uint32_t node = byte(0, ok);
    for (uint32_t bit = 0; bit < 2 && ok; ++bit) {
      JISTreeStep step = JISDecodeTreeStep(node, bit, [&](uint32_t k) { return byte(k, ok); });
      if (!step.valid) ok = false;
      if (!ok) break;
      Code longer = code;
      longer.push_back(uint8_t(bit));
      if (step.output) {
        // In a one-byte tree, F0 b b, bit 0 is tried first, so the byte's code is the single bit 0
        // and the second way is ignored.
        if (!known[step.value]) known[step.value] = true, codes[step.value] = longer;
      } else if (step.value == 0) {
        // A move of 0 would stay on the same node for ever, as a node byte of 0x00 does on both
        // bits.
        ok = false;
      } else {
        pending.push_back({at + step.value, longer});
      }
    }
    if (!ok) {
      error = "a decode tree leads outside its table or nowhere";
      return false;
    }
  }
  return true;
}

// Appends bits to a byte vector from the most significant bit down. A byte is opened when its
// first bit arrives, so a new writer starts on a fresh byte and the unused low bits of the last
// one stay 0. The codes 1, 01 and 001 come out as 0xA4.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  void Put(const Code& code) {
    for (uint8_t bit : code) {
      if (used_ == 0) out_.push_back(0);
      if (bit) out_.back() = uint8_t(out_.back() | (0x80 >> used_));
      used_ = (used_ + 1) % 8;
    }
  }

 private:
  std::vector<uint8_t>& out_;
  uint32_t used_ = 0;
};

}  // namespace

// Counts how often each byte occurs below each other byte over all the sets, then gives every
// context seen a Huffman tree of its own. A set to be compressed with the table must be among
// those counted, since a pair that did not occur may have no code.
bool BuildJISDecodeTable(std::span<const PlainGlyphSet* const> sets, std::vector<uint8_t>& table,
                         std::string& error) {
  std::vector<std::array<uint64_t, 256>> counts(kContexts);
  for (auto& c : counts) c.fill(0);
  for (const PlainGlyphSet* set : sets)
    for (uint32_t g = 0; g < set->Count(); ++g)
      ForEachByteInOrder(*set, g, [&](uint8_t above, uint8_t byte) { ++counts[above][byte]; });
  // The tree of no byte above must exist, at offset 0.
  if (std::all_of(counts[0].begin(), counts[0].end(), [](uint64_t n) { return n == 0; })) counts[0][0] = 1;

  table.assign(kNodeArea, 0);
  std::vector<uint8_t> area;
  for (uint32_t context = 0; context < kContexts; ++context) {
    Tree tree = HuffmanTree(counts[context]);
    // A context that was not seen keeps the offset word 0 and adds no nodes.
    if (tree.root < 0) continue;
    if (!Lay(tree, tree.root, error)) return false;
    if (context != 0) {
      if (area.size() > 0xFFFF) {
        error = "the decode trees outgrow the table's 16-bit root offsets";
        return false;
      }
      // The offset counts from the node area, not from the table's start, and must be taken before
      // Emit appends the tree. A tree at 0x0123 for context 5 puts 01 in byte 8 and 23 in byte 9.
      table[2 * (context - 1)] = uint8_t(area.size() >> 8);
      table[2 * (context - 1) + 1] = uint8_t(area.size());
    }
    Emit(tree, tree.root, area);
  }
  table.insert(table.end(), area.begin(), area.end());
  return true;
}

// Replaces data with the directory and the glyphs' streams. The set and the table are read while
// data grows, so data must not share their storage. On failure it may hold part of the result.
bool CompressJISGlyphs(const PlainGlyphSet& set, std::span<const uint8_t> table, std::vector<uint8_t>& data,
                       std::string& error) {
  if (table.size() <= kNodeArea) {
    error = "the decode table has no nodes";
    return false;
  }
  std::span<const uint8_t> area = table.subspan(kNodeArea);
  // The codes of every context the set uses, read back from the table.
  std::vector<std::unique_ptr<std::array<Code, 256>>> codes(kContexts);
  std::vector<std::array<bool, 256>> known(kContexts);
  // Works out a context's codes at its first use and keeps them for the rest of the set. The
  // pointer handed back stays good because the array is not replaced afterwards.
  auto codeOf = [&](uint8_t above, uint8_t byte, const Code*& code) {
    if (!codes[above]) {
      codes[above] = std::make_unique<std::array<Code, 256>>();
      known[above].fill(false);
      uint32_t root = above == 0 ? 0 : uint32_t(table[2 * (above - 1)]) << 8 | table[2 * (above - 1) + 1];
      if (!TreeCodes(area, root, *codes[above], known[above], error)) return false;
    }
    if (!known[above][byte]) {
      error = "the decode table has no code for a byte of the glyphs";
      return false;
    }
    code = &(*codes[above])[byte];
    return true;
  };

  const uint32_t count = set.Count();
  const uint32_t directory = 2 * count;
  // Word 0 holds the directory's size in bytes, which is where glyph 0's stream starts. So 32767
  // glyphs, or 65534 bytes, still fit 16 bits, and one more does not.
  if (count == 0 || directory > 0xFFFF) {
    error = "a compressed set holds 1 to 32767 glyphs";
    return false;
  }
  data.assign(directory, 0);
  data[0] = uint8_t(directory >> 8);
  data[1] = uint8_t(directory);
  for (uint32_t g = 0; g < count; ++g) {
    if (g != 0) {
      // Each stream after the first starts on a word of four bytes.
      while ((data.size() - directory) % 4 != 0) data.push_back(0);
      // Taken after the padding, so the division is exact: streams ending at byte 5 are padded to
      // 8 and the next glyph gets the word 2. The last start that fits is 65535 * 4 = 262140.
      uint32_t word = uint32_t(data.size() - directory) / 4;
      if (word > 0xFFFF) {
        error = "the glyphs' streams outgrow the directory's offsets";
        return false;
      }
      data[2 * g] = uint8_t(word >> 8);
      data[2 * g + 1] = uint8_t(word);
    }
    BitWriter bits(data);
    bool ok = true;
    ForEachByteInOrder(set, g, [&](uint8_t above, uint8_t byte) {
      const Code* code = nullptr;
      // After the first failure ok stops the remaining visits from writing bits or replacing the
      // error.
      if (ok && (ok = codeOf(above, byte, code))) bits.Put(*code);
    });
    if (!ok) return false;
  }
  return true;
}

namespace {

// Carriage returns count as space, so lines ending in CR LF read the same as others. The words are
// views into the line's text and must not outlive it.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// Accepts a word only when the whole of it is a number: an empty word and "12a" fail, a leading
// minus is fine. After a failure value may have changed.
bool Number(std::string_view word, int32_t& value, int base = 10) {
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  return ec == std::errc() && end == word.data() + word.size();
}

// Sets the pixel (x, y) of a cell (rows from its top), when it lies in it.
void SetCellPixel(std::vector<uint8_t>& cell, uint32_t width, uint32_t height, int32_t x, int32_t y) {
  // Ink outside the cell is dropped without an error, so a glyph that overhangs is clipped.
  if (x < 0 || y < 0 || x >= int32_t(width) || y >= int32_t(height)) return;
  // A width of 12 takes 2 bytes a row, so the pixel (9, 1) sets 0x40 in byte 3.
  cell[size_t(y) * ((width + 7) / 8) + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
}

}  // namespace

// Goes through the text line by line: STARTCHAR opens a glyph, BBX gives its box, BITMAP clears a
// cell and sets how many rows follow, ENDCHAR stores the cell. Other keywords are passed over. The
// font is emptied first, and a failure may leave the glyphs read up to then.
bool ReadBDFGlyphs(std::string_view text, uint32_t width, uint32_t height, uint32_t ascent, BitmapFontGlyphs& font,
                   std::string& error) {
  font = {.width = width, .height = height, .glyphs = {}};
  const uint32_t rowBytes = (width + 7) / 8;
  uint32_t lineNumber = 0;
  auto fail = [&](const char* why) {
    error = "line " + std::to_string(lineNumber) + ": " + why;
    return false;
  };
  int32_t encoding = -1, w = 0, h = 0, xoff = 0, yoff = 0;
  bool inChar = false, haveBox = false, ended = false;
  int32_t bitmapRows = -1;  // rows still to read, -1 outside BITMAP
  std::vector<uint8_t> cell;
  size_t at = 0;
  while (at < text.size() && !ended) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++lineNumber;
    std::vector<std::string_view> words = Words(line);
    if (lineNumber == 1 && (words.empty() || words[0] != "STARTFONT")) return fail("not a BDF font");
    // A blank line is skipped even among bitmap rows and does not count as one.
    if (words.empty()) continue;
    if (bitmapRows > 0) {
      // One row of the glyph in hexadecimal, its first pixel in the first
      // byte's most significant bit.
      std::string_view hex = words[0];
      int32_t row = h - bitmapRows;
      // Digits beyond the box's width are allowed and ignored; a width of 12 needs at least four.
      if (hex.size() % 2 != 0 || hex.size() < size_t((w + 7) / 8) * 2) return fail("a short bitmap row");
      for (int32_t x = 0; x < w; ++x) {
        int32_t byte = 0;
        if (!Number(hex.substr(size_t(x / 8) * 2, 2), byte, 16)) return fail("a bitmap row that is not hexadecimal");
        // The box's top row lies yoff + h rows above the baseline. With ascent 14, yoff -2 and h
        // 16, row 0 lands on the cell's row 14 - 14 + 0 = 0.
        if ((byte >> (7 - x % 8)) & 1) SetCellPixel(cell, width, height, xoff + x, int32_t(ascent) - (yoff + h) + row);
      }
      --bitmapRows;
      continue;
    }
    std::string_view key = words[0];
    if (key == "STARTCHAR") {
      if (inChar) return fail("STARTCHAR inside a glyph");
      inChar = true, haveBox = false, encoding = -1;
    } else if (key == "ENCODING" && inChar) {
      if (words.size() < 2 || !Number(words[1], encoding)) return fail("a bad ENCODING");
    } else if (key == "BBX" && inChar) {
      if (words.size() < 5 || !Number(words[1], w) || !Number(words[2], h) || !Number(words[3], xoff) ||
          !Number(words[4], yoff) || w < 0 || h < 0 || w > 1024 || h > 1024)
        return fail("a bad BBX");
      haveBox = true;
    } else if (key == "BITMAP" && inChar) {
      if (!haveBox) return fail("BITMAP before BBX");
      cell.assign(size_t(rowBytes) * height, 0);
      bitmapRows = h;
    } else if (key == "ENDCHAR") {
      // Here -1 shows that BITMAP never came. Missing rows fail sooner: ENDCHAR is then taken for
      // a bitmap row and refused for its odd number of letters.
      if (!inChar || bitmapRows != 0) return fail("ENDCHAR without a whole bitmap");
      // A glyph whose encoding is negative is read but not kept, and a repeated encoding replaces
      // the earlier glyph.
      if (encoding >= 0) font.glyphs[uint32_t(encoding)] = cell;
      inChar = false, bitmapRows = -1;
    } else if (key == "ENDFONT") {
      ended = true;
    }
  }
  // An open glyph is an error at ENDFONT as well as at the end of the text.
  if (bitmapRows > 0 || inChar) return fail("the font ends inside a glyph");
  if (!ended) return fail("no ENDFONT");
  return true;
}

// The order of this list decides the glyph numbers: the code at index i becomes glyph i + 1. Rows
// 0x29 to 0x2F are left out with or without kanji.
std::vector<uint16_t> JISGlyphCodes(bool withKanji) {
  std::vector<uint16_t> codes;
  for (const JISCode& c : CommittedJISCodes())
    if (c.row <= 0x28 || (withKanji && c.row >= 0x30 && c.row <= 0x74)) codes.push_back(uint16_t(c.row << 8 | c.cell));
  return codes;
}

namespace {

// One {key, glyph number} entry of a glyph number table, big-endian.
void PutGlyphNumberEntry(std::vector<uint8_t>& entries, uint32_t key, uint32_t glyph) {
  entries.insert(entries.end(), {uint8_t(key >> 8), uint8_t(key), uint8_t(glyph >> 8), uint8_t(glyph)});
}

}  // namespace

// Writes an entry at the start of each run of consecutive codes and one with glyph 0 just past its
// end. The codes 0x2121, 0x2122 and 0x2124 give the pairs (0x2121, 1), (0x2123, 0), (0x2124, 3)
// and (0x2125, 0). The codes must ascend, or the keys would not.
std::vector<uint8_t> JISGlyphNumberEntries(std::span<const uint16_t> codes) {
  std::vector<uint8_t> entries;
  auto put = [&](uint32_t code, uint32_t glyph) { PutGlyphNumberEntry(entries, code, glyph); };
  for (size_t i = 0; i < codes.size(); ++i) {
    if (i == 0 || codes[i] != codes[i - 1] + 1) {
      if (i != 0) put(codes[i - 1] + 1u, 0);
      put(codes[i], uint32_t(i + 1));
    }
  }
  // The last run has no successor to close it. An empty list gives no entries.
  if (!codes.empty()) put(codes.back() + 1u, 0);
  return entries;
}

// Lays the cells out in the order of codes behind a blank glyph 0, the number that stands for no
// glyph. A code the font lacks, or holds with a different cell size, stays blank and is reported
// in missing, so the later glyphs keep their numbers.
PlainGlyphSet JISPlainGlyphSet(const BitmapFontGlyphs& font, std::span<const uint16_t> codes,
                               std::vector<uint16_t>& missing) {
  const uint32_t glyphBytes = (font.width + 7) / 8 * font.height;
  PlainGlyphSet set{.rowBytes = (font.width + 7) / 8, .height = font.height, .bytes = {}};
  set.bytes.assign(size_t(glyphBytes) * (codes.size() + 1), 0);
  missing.clear();
  for (size_t i = 0; i < codes.size(); ++i) {
    auto glyph = font.glyphs.find(codes[i]);
    if (glyph == font.glyphs.end() || glyph->second.size() != glyphBytes) {
      missing.push_back(codes[i]);
      continue;
    }
    // At 16 by 16 pixels a glyph takes 32 bytes, so codes[2] is copied to byte 96.
    std::copy(glyph->second.begin(), glyph->second.end(), set.bytes.begin() + ptrdiff_t((i + 1) * glyphBytes));
  }
  return set;
}

// Gives 95 codes from 0x20 and then 63 from 0xA1, so 0x20 becomes glyph 1 and 0xA1 glyph 96.
// JISHalfWidthGlyphNumberEntries has these positions built in, and the two must change together.
std::vector<uint16_t> JISHalfWidthCodes() {
  std::vector<uint16_t> codes;
  for (uint16_t c = 0x20; c <= 0x7E; ++c) codes.push_back(c);
  for (uint16_t c = 0xA1; c <= 0xDF; ++c) codes.push_back(c);
  return codes;
}

std::vector<uint8_t> JISHalfWidthGlyphNumberEntries() {
  std::vector<uint8_t> entries;
  auto put = [&](uint32_t character, uint32_t glyph) { PutGlyphNumberEntry(entries, character, glyph); };
  const uint32_t katakana = 0x7F - 0x20 + 1;  // glyph of 0xA1
  put(0x20, 1);
  put(0x7F, 0);
  // The yen sign U+00A5 shares the glyph of code 0x5C, number 61, and below the overline U+203E
  // shares that of 0x7E, number 95.
  put(0xA5, 0x5C - 0x20 + 1);
  put(0xA6, 0);
  put(0x203E, 0x7E - 0x20 + 1);
  put(0x203F, 0);
  // The keys are Unicode characters here: U+FF61 to U+FF9F are as many as the codes 0xA1 to 0xDF.
  put(0xFF61, katakana);
  put(0xFFA0, 0);
  return entries;
}

// Scales every glyph by area in whole numbers, so nothing is lost to rounding. Each glyph must
// hold a full cell of the old size, as both font readers store it.
BitmapFontGlyphs ReduceBitmapFont(const BitmapFontGlyphs& font, uint32_t width, uint32_t height) {
  BitmapFontGlyphs reduced{.width = width, .height = height, .glyphs = {}};
  const uint32_t fromRow = (font.width + 7) / 8, toRow = (width + 7) / 8;
  for (const auto& [code, glyph] : font.glyphs) {
    std::vector<uint8_t> cell(size_t(toRow) * height, 0);
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) {
        // The old cell's area under the new pixel, in units of
        // 1 / (width x height) of an old pixel: old pixel (i, j) spans
        // [i * width, (i + 1) * width) against [x * font.width, ...).
        uint64_t ink = 0, area = uint64_t(font.width) * font.height;
        // Runs over the old rows that the new row touches. From 16 rows to 12, new row 1 spans 16
        // to 32 in units where an old row is 12 high: old row 1 adds 8 and old row 2 adds 8.
        for (uint32_t j = y * font.height / height; j < font.height && j * height < (y + 1) * font.height; ++j) {
          uint64_t dy = std::min<uint64_t>((j + 1) * height, (y + 1) * font.height) -
                        std::max<uint64_t>(j * height, y * font.height);
          for (uint32_t i = x * font.width / width; i < font.width && i * width < (x + 1) * font.width; ++i) {
            if (!((glyph[j * fromRow + i / 8] >> (7 - i % 8)) & 1)) continue;
            uint64_t dx = std::min<uint64_t>((i + 1) * width, (x + 1) * font.width) -
                          std::max<uint64_t>(i * width, x * font.width);
            ink += dx * dy;
          }
        }
        // An exact half counts as ink: from 16 by 16 the area is 256, and 128 is enough to set the
        // pixel.
        if (2 * ink >= area) cell[y * toRow + x / 8] |= uint8_t(0x80 >> (x % 8));
      }
    reduced.glyphs[code] = std::move(cell);
  }
  return reduced;
}

// All compressed sets share one decode table, and without such a set no table is written. The text
// is assigned at the very end, so a failure leaves the caller's string as it was.
bool JISGlyphDataDefinitions(std::span<const WrittenGlyphSet> sets, const std::string& decodeTableName,
                             std::string& text, std::string& error) {
  std::vector<const PlainGlyphSet*> compressedSets;
  for (const WrittenGlyphSet& set : sets)
    if (set.compressed) compressedSets.push_back(&set.glyphs);
  std::vector<uint8_t> table;
  if (!compressedSets.empty() && !BuildJISDecodeTable(compressedSets, table, error)) return false;

  std::ostringstream out;
  out << "// Written by the Japanese package's glyph writer from bitmap fonts.\n";
  if (!compressedSets.empty()) {
    out << "\ninstance MappingTable " << decodeTableName << ";\n";
    written_object_definitions::WriteData(out, table);
    out << "end instance;\n";
  }
  for (const WrittenGlyphSet& set : sets) {
    // A plain set is written from this copy; for a compressed one CompressJISGlyphs replaces its
    // contents.
    std::vector<uint8_t> data = set.glyphs.bytes;
    if (set.compressed && !CompressJISGlyphs(set.glyphs, table, data, error)) {
      error = set.name + ": " + error;
      return false;
    }
    out << "\ninstance JISBitmapGlyphData " << set.name << ";\n"
        << "  decodeTable: " << (set.compressed ? "(MappingTable " + decodeTableName + ")" : "nilObject") << ";\n"
        << "  glyphOffset: " << set.glyphs.rowBytes * set.glyphs.height << ";\n"
        << "  glyphWidth: " << set.width << ";\n"
        << "  glyphHeight: " << set.glyphs.height << ";\n"
        << "  glyphRowBytes: " << set.glyphs.rowBytes << ";\n"
        << "  pixelDepth: 1;\n";
    written_object_definitions::WriteData(out, data);
    out << "end instance;\n";
  }
  struct Numbers {
    const char* name;
    const char* className;
    std::vector<uint8_t> entries;
  };
  // These tables are written whatever the sets are. Their numbers fit glyphs laid out by
  // JISPlainGlyphSet from the same code lists in the same order.
  const Numbers numbers[] = {
      {"jisHikanjiTable", "JISGlyphNumberTable", JISGlyphNumberEntries(JISGlyphCodes(false))},
      {"jisLevel12Table", "JISGlyphNumberTable", JISGlyphNumberEntries(JISGlyphCodes(true))},
      {"jisHalfWidthTable", "GlyphNumberTable", JISHalfWidthGlyphNumberEntries()},
  };
  for (const Numbers& n : numbers) {
    out << "\ninstance " << n.className << " " << n.name << ";\n";
    written_object_definitions::WriteData(out, n.entries);
    out << "end instance;\n";
  }
  text = out.str();
  return true;
}

namespace {

// The tables of a PCF font that the glyphs need.
constexpr uint32_t kPCFAccelerators = 1 << 1, kPCFMetrics = 1 << 2, kPCFBitmaps = 1 << 3;
constexpr uint32_t kPCFEncodings = 1 << 5, kPCFBDFAccelerators = 1 << 8;

// Reads a PCF file's numbers: the table of contents is least significant
// byte first, each table's contents in the byte order its format word
// names (bit 2: most significant first).
class PCFReader {
 public:
  explicit PCFReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  // Subtracting instead of adding keeps a huge size from wrapping round and passing the test.
  bool Fits(size_t at, size_t size) const { return at <= bytes_.size() && size <= bytes_.size() - at; }
  // Does no bounds check, so callers must test the range first. The bytes 34 12 read least
  // significant first give 0x1234.
  uint32_t Unsigned(size_t at, uint32_t size, bool msbFirst) const {
    uint32_t v = 0;
    for (uint32_t i = 0; i < size; ++i) {
      uint32_t b = bytes_[at + (msbFirst ? i : size - 1 - i)];
      v = v << 8 | b;
    }
    return v;
  }
  uint8_t Byte(size_t at) const { return bytes_[at]; }

 private:
  std::span<const uint8_t> bytes_;
};

// The offset counts from the start of the file, while the positions given to the within test count
// from the start of the table.
struct PCFTable {
  uint32_t format = 0, size = 0, offset = 0;
  bool present = false;
};

}  // namespace

// Finds the font's tables, checks the counts and sizes they declare, then draws each encoded glyph
// into a cell of the given size. A negative ascent asks for the font's own. Glyphs drawn before a
// failure stay in the font.
bool ReadPCFGlyphs(std::span<const uint8_t> bytes, uint32_t width, uint32_t height, int32_t ascent,
                   BitmapFontGlyphs& font, std::string& error) {
  font = {.width = width, .height = height, .glyphs = {}};
  PCFReader r(bytes);
  auto fail = [&](const char* why) {
    error = why;
    return false;
  };
  if (!r.Fits(0, 8) || r.Unsigned(0, 4, true) != 0x01666370) return fail("not a PCF font");
  const uint32_t count = r.Unsigned(4, 4, false);
  if (count > 64 || !r.Fits(8, size_t(count) * 16)) return fail("a PCF table of contents beyond the file");
  PCFTable metrics, bitmaps, encodings, accelerators;
  for (uint32_t t = 0; t < count; ++t) {
    size_t at = 8 + size_t(t) * 16;
    uint32_t type = r.Unsigned(at, 4, false);
    PCFTable table{.format = r.Unsigned(at + 4, 4, false), .size = r.Unsigned(at + 8, 4, false),
                   .offset = r.Unsigned(at + 12, 4, false), .present = true};
    // The installed X fonts' last table declares its padded size, more than
    // the file holds: a table keeps the bytes that are there, and its reads
    // stay within those.
    if (!r.Fits(table.offset, 4) || table.size < 4) return fail("a PCF table beyond the file");
    if (!r.Fits(table.offset, table.size)) table.size = uint32_t(bytes.size() - table.offset);
    if (type == kPCFMetrics) metrics = table;
    if (type == kPCFBitmaps) bitmaps = table;
    if (type == kPCFEncodings) encodings = table;
    // The BDF accelerators win whichever comes first: they replace the plain ones, which are taken
    // only while none has been found.
    if (type == kPCFBDFAccelerators || (type == kPCFAccelerators && !accelerators.present)) accelerators = table;
  }
  if (!metrics.present || !bitmaps.present || !encodings.present) return fail("a PCF font without its glyph tables");
  // Each table repeats its format word first; its numbers may not pass its
  // end.
  auto within = [&](const PCFTable& table, size_t at, size_t size) { return at + size <= table.size; };

  if (ascent < 0) {
    // The font's ascent from its accelerators: eight flag bytes, then the
    // ascent.
    if (!accelerators.present || !within(accelerators, 12, 4)) return fail("a PCF font without its ascent");
    ascent = int32_t(r.Unsigned(accelerators.offset + 12, 4, accelerators.format & 4));
  }

  struct Metric {
    int32_t left, right, ascent, descent;
  };
  std::vector<Metric> metricList;
  {
    const bool msb = metrics.format & 4;
    const size_t base = metrics.offset;
    // Compressed metrics take one byte a number with 0x80 standing for zero, so 0x8E is 14 and
    // 0x7E is -2.
    if (metrics.format & 0x100) {
      if (!within(metrics, 4, 2)) return fail("a short PCF metrics table");
      uint32_t n = r.Unsigned(base + 4, 2, msb);
      if (!within(metrics, 6, size_t(n) * 5)) return fail("a short PCF metrics table");
      for (uint32_t i = 0; i < n; ++i) {
        size_t at = base + 6 + size_t(i) * 5;
        auto v = [&](size_t k) { return int32_t(r.Byte(at + k)) - 0x80; };
        // Number 2, the advance width, is passed over because the cell's width is given.
        metricList.push_back({v(0), v(1), v(3), v(4)});
      }
    } else {
      if (!within(metrics, 4, 4)) return fail("a short PCF metrics table");
      uint32_t n = r.Unsigned(base + 4, 4, msb);
      if (n > 65536 || !within(metrics, 8, size_t(n) * 12)) return fail("a short PCF metrics table");
      for (uint32_t i = 0; i < n; ++i) {
        size_t at = base + 8 + size_t(i) * 12;
        auto v = [&](size_t k) { return int32_t(int16_t(r.Unsigned(at + 2 * k, 2, msb))); };
        metricList.push_back({v(0), v(1), v(3), v(4)});
      }
    }
  }

  const bool bitmapMSB = bitmaps.format & 4, bitMSB = bitmaps.format & 8;
  // Rows are padded to 1, 2, 4 or 8 bytes by the format's low two bits; bits 4 and 5 give the scan
  // unit in the same way.
  const uint32_t pad = 1u << (bitmaps.format & 3), unit = 1u << ((bitmaps.format >> 4) & 3);
  if (!within(bitmaps, 4, 4)) return fail("a short PCF bitmaps table");
  const uint32_t glyphCount = r.Unsigned(bitmaps.offset + 4, 4, bitmapMSB);
  if (glyphCount != metricList.size() || !within(bitmaps, 8, size_t(glyphCount) * 4 + 16))
    return fail("a PCF bitmaps table that does not match its metrics");
  const size_t dataAt = 8 + size_t(glyphCount) * 4 + 16;
  // Four total sizes follow the glyph offsets, one for each row padding, and the format's low bits
  // pick the one that applies.
  const uint32_t dataSize = r.Unsigned(bitmaps.offset + 8 + size_t(glyphCount) * 4 + 4 * (bitmaps.format & 3), 4,
                                       bitmapMSB);
  if (!within(bitmaps, dataAt, dataSize)) return fail("a short PCF bitmaps table");

  const bool encMSB = encodings.format & 4;
  // Ten bytes cover the four bounds and the default character, which is not used.
  if (!within(encodings, 4, 10)) return fail("a short PCF encodings table");
  auto enc = [&](size_t k) { return r.Unsigned(encodings.offset + 4 + 2 * k, 2, encMSB); };
  const uint32_t min2 = enc(0), max2 = enc(1), min1 = enc(2), max1 = enc(3);
  if (max2 < min2 || max1 < min1 || max2 > 0xFF || max1 > 0xFF) return fail("a bad PCF encodings table");
  const uint32_t across = max2 - min2 + 1;
  if (!within(encodings, 14, size_t(across) * (max1 - min1 + 1) * 2)) return fail("a short PCF encodings table");

  for (uint32_t b1 = min1; b1 <= max1; ++b1)
    for (uint32_t b2 = min2; b2 <= max2; ++b2) {
      // The indices form a grid with one row for each first byte. If both bytes start at 0x21 and
      // a row has 94 cells, the code 0x3021 is entry 15 * 94 = 1410, at byte 14 + 2820 of the
      // table.
      uint32_t index = r.Unsigned(encodings.offset + 14 + 2 * (size_t(b1 - min1) * across + (b2 - min2)), 2, encMSB);
      // This index marks a code that has no glyph.
      if (index == 0xFFFF) continue;
      if (index >= glyphCount) return fail("a PCF encoding of a glyph that is not there");
      const Metric& m = metricList[index];
      const int32_t w = m.right - m.left, h = m.ascent + m.descent;
      if (w < 0 || h < 0 || w > 1024 || h > 1024) return fail("a PCF glyph of a bad size");
      // Rounds a row up to whole padding units: with a padding of 4 bytes, 17 pixels take 4 bytes
      // and 33 take 8.
      const uint32_t rowBytes = (uint32_t(w) + 8 * pad - 1) / (8 * pad) * pad;
      const uint32_t offset = r.Unsigned(bitmaps.offset + 8 + size_t(index) * 4, 4, bitmapMSB);
      if (size_t(offset) + size_t(rowBytes) * uint32_t(h) > dataSize) return fail("a PCF glyph beyond its bitmaps");
      std::vector<uint8_t> cell(size_t((width + 7) / 8) * height, 0);
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
          // The byte of the pixel within its scan unit, swapped when the
          // unit's byte order is not its bit order.
          uint32_t inRow = uint32_t(x) / 8;
          // In units of 4 bytes, the bytes 0 1 2 3 are read as 3 2 1 0.
          if (unit > 1 && bitmapMSB != bitMSB) inRow = inRow / unit * unit + (unit - 1 - inRow % unit);
          uint8_t byte = r.Byte(bitmaps.offset + dataAt + offset + size_t(y) * rowBytes + inRow);
          uint32_t bit = bitMSB ? 7 - uint32_t(x) % 8 : uint32_t(x) % 8;
          // With a font ascent of 14 and a glyph ascent of 12, the glyph's top row falls on the
          // cell's row 2.
          if ((byte >> bit) & 1) SetCellPixel(cell, width, height, m.left + x, ascent - m.ascent + y);
        }
      // The key has the same form as a BDF encoding, so bytes 0x30 and 0x21 give 0x3021, and the
      // later steps need not know which format was read.
      font.glyphs[b1 << 8 | b2] = std::move(cell);
    }
  return true;
}
