/*
 * Checks the small helpers the tools share: path names, CRC, logarithms, byte swaps and the
 * printers for listings. The path routines return new character arrays, which Take turns into
 * strings and frees, and FilePath completes a name against a base directory. The printers write to
 * a memory stream and many return a count or column, so the tests compare both the text and the
 * returned number. Helpers that report or exit are checked through captured output or in a child
 * process.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "TestSupport/OutputCapture.h"
#include "Tools/CommonTools/Shared/BitsAndBytes.h"
#include "Tools/CommonTools/Shared/CaptureStream.h"
#include "Tools/CommonTools/Shared/Crc32.h"
#include "Tools/CommonTools/Shared/FilePath.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/ListingOutput.h"
#include "Tools/CommonTools/Shared/PathNames.h"

namespace {

// Takes a new string of the path routines.
std::string Take(char* text) {
  // The returned string is built from the text before this owner is destroyed, so the array is
  // freed only after it has been copied.
  std::unique_ptr<char[]> owned(text);
  return text;
}

// A FilePath holding exactly the given absolute path.
FilePath Absolute(const char* path) { return FilePath(path, FilePath("\\")); }

TEST(PathNames, ResolvePath) {
  // Each .. takes one directory off the base, but never the drive: three of them against E:\a
  // still give E:\f. A name with a drive or a leading separator ignores the base, and slashes come
  // out as backslashes.
  struct Case {
    const char* name;
    const char* base;
    const char* result;
  } cases[] = {
      {"..\\b\\c.x", "E:\\a\\d", "E:\\a\\b\\c.x"},
      {"\\x\\y", "E:\\a", "\\x\\y"},
      {"D:\\z", "E:\\a", "D:\\z"},
      {"sub/f.x", "E:\\a", "E:\\a\\sub\\f.x"},
      {"f.x", "E:\\a", "E:\\a\\f.x"},
      {".\\.\\f.x", "E:\\a", "E:\\a\\f.x"},
      {"a\\\\b", "E:\\r", "E:\\r\\a\\b"},
      {"..\\..\\..\\f", "E:\\a", "E:\\f"},
      {"/usr/x", "E:\\a", "\\usr\\x"},
  };
  for (const auto& c : cases) {
    FilePath base = Absolute(c.base);
    // A base changed on the way in would make the result below meaningless, so this stops the
    // test.
    ASSERT_STREQ(base.getName(), c.base);
    EXPECT_EQ(Take(resolvePath(c.name, base)), c.result) << c.name << " against " << c.base;
  }
}

TEST(PathNames, RelativePath) {
  // One ../ is written for each directory of the starting path below the common part: from
  // E:/a/c/d to E:/a/b/x that is two. The keep flag leaves the separator in front when the target
  // lies under the starting directory, and a target on another drive comes back whole.
  struct Case {
    const char* target;
    const char* from;
    bool keep;
    const char* result;
  } cases[] = {
      {"E:/a/b/x.x", "E:/a/c", false, "../b/x.x"},
      {"E:/a/b/x.x", "E:/a", false, "b/x.x"},
      {"E:/a/b/x.x", "E:/a", true, "/b/x.x"},
      {"E:/a/b", "E:/a/b", false, "."},
      {"E:/a/b/x", "E:/a/c/d", false, "../../b/x"},
      {"D:/x", "E:/y", false, "D:/x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Take(relativePath(c.target, c.from, '/', ".", "../", c.keep)), c.result)
        << c.target << " from " << c.from;
  EXPECT_EQ(Take(relativeBackslashPath(Absolute("E:\\a\\b\\x"), Absolute("E:\\a\\c"))), "..\\b\\x");
}

TEST(PathNames, SourceFileTexts) {
  // The text is the source's path as seen from the directory of the output file, E:\obj, and the
  // second function reverses it with the same output file. A file that is its own source gives an
  // empty text, which leads back to the output file.
  FilePath source = Absolute("E:\\src\\a.cdef");
  FilePath output = Absolute("E:\\obj\\a.cdef.x");
  EXPECT_EQ(Take(sourceFileText(source, output)), "../src/a.cdef");
  EXPECT_EQ(Take(sourceFileText(output, output)), "");
  EXPECT_EQ(Take(pathFromSourceFileText("../src/a.cdef", output)), "E:\\src\\a.cdef");
  EXPECT_EQ(Take(pathFromSourceFileText("", output)), "E:\\obj\\a.cdef.x");
}

TEST(PathNames, Parts) {
  // A drive letter alone makes a path count as not relative, even without a separator after it.
  EXPECT_FALSE(isRelativePath("C:x"));
  EXPECT_FALSE(isRelativePath("\\x"));
  EXPECT_TRUE(isRelativePath("x\\y"));
  EXPECT_EQ(Take(withTrailingBackslash("a")), "a\\");
  EXPECT_EQ(Take(withTrailingBackslash("a\\")), "a\\");
  EXPECT_EQ(Take(fileNameOfPath("a\\b\\c.x")), "c.x");
  EXPECT_EQ(Take(fileNameOfPath("c.x")), "c.x");
  EXPECT_EQ(Take(enclosingDirectoryName("a\\b\\c.x")), "a\\b");
  EXPECT_EQ(Take(enclosingDirectoryName("c.x")), "");
  EXPECT_EQ(Take(replaceFileName("D:\\out", "E:\\in\\f.x")), "D:\\out\\f.x");
  EXPECT_EQ(Take(toSlashes("a\\b")), "a/b");
  EXPECT_EQ(Take(toBackslashes("a/b")), "a\\b");
  EXPECT_TRUE(endsWithBackslash("x\\"));
  EXPECT_EQ(Take(replaceExtension("dir.old\\file", "x")), "dir.x");
  // A null extension takes off the last extension only, and a name without a dot, as in the next
  // line, gets one added.
  EXPECT_EQ(Take(replaceExtension("a.b.c", nullptr)), "a.b");
  EXPECT_EQ(Take(replaceExtension("abc", "h")), "abc.h");
}

TEST(FilePath, CopiesAndDirectories) {
  FilePath path = Absolute("E:\\a\\b.x");
  FilePath copy = path;
  // Assigning an object to itself must not release the name it is about to copy.
  copy = copy;
  FilePath other = Absolute("F:\\z");
  other = path;
  EXPECT_STREQ(other.getName(), "E:\\a\\b.x");
  EXPECT_STREQ(path.enclosingDirectory().getName(), "E:\\a");
  EXPECT_STREQ(FilePath("rel.x", Absolute("E:\\w")).getName(), "E:\\w\\rel.x");
  std::string cwd = FilePath::currentDirectory().getName();
  EXPECT_FALSE(cwd.empty() ? false : cwd.back() == '\\');
  // A FilePath made from a name alone is completed with the current directory.
  EXPECT_EQ(std::string(FilePath("n.x").getName()), cwd + "\\n.x");
}

TEST(FilePath, NoEnclosingDirectory) {
  testsupport::OutputCapture capture;
  // With nothing above it, the path reports an error and gives itself back as its directory.
  FilePath root = Absolute("\\top");
  EXPECT_STREQ(root.enclosingDirectory().getName(), "\\top");
  EXPECT_EQ(capture.text(), "Error: can't find enclosing directory of \\top\n");
}

TEST(Crc32, KnownValues) {
  EXPECT_EQ(crc32("abc", 3), 0xCADBBE3Du);
  // No bytes leave the starting value as it is, which shows that the function does not do the
  // final inversion.
  EXPECT_EQ(crc32("", 0), 0xFFFFFFFFu);
  EXPECT_EQ(~crc32("123456789", 9), 0xCBF43926u) << "the usual check value after the final inversion";
  // Without that inversion a result can serve as the start for further bytes, so data may be fed
  // in pieces.
  EXPECT_EQ(updateCrc32("c", 1, crc32("ab", 2)), crc32("abc", 3));
}

TEST(BitsAndBytes, Logarithms) {
  // The logarithms round up and give -1 for 0, which has none. The large values test the edge of
  // 32 bits: 1000000001 needs 10 although 10 to the 10th no longer fits, and 0x10000001 is just
  // above 16 to the 7th, so it gives 8.
  EXPECT_EQ(ceilLog2(0), -1);
  EXPECT_EQ(ceilLog2(1), 0);
  EXPECT_EQ(ceilLog2(2), 1);
  EXPECT_EQ(ceilLog2(3), 2);
  EXPECT_EQ(ceilLog2(0x80000000u), 31);
  EXPECT_EQ(ceilLog2(0x80000001u), 32);
  EXPECT_EQ(ceilLog10(0), -1);
  EXPECT_EQ(ceilLog10(1), 0);
  EXPECT_EQ(ceilLog10(100), 2);
  EXPECT_EQ(ceilLog10(101), 3);
  EXPECT_EQ(ceilLog10(1000000001u), 10);
  EXPECT_EQ(ceilLog16(0), -1);
  EXPECT_EQ(ceilLog16(17), 2);
  EXPECT_EQ(ceilLog16(0x10000001u), 8);
  EXPECT_FALSE(isPowerOfTwo(0));
  EXPECT_TRUE(isPowerOfTwo(64));
  EXPECT_FALSE(isPowerOfTwo(96));
  EXPECT_TRUE(isPowerOfTwo(0x80000000u));
  EXPECT_FALSE(isPowerOfTwo(0xFFFFFFFFu));
}

TEST(BitsAndBytes, Swaps) {
  unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  swapHalfwordBytes(bytes);
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[1], 1);
  // The swaps work in place on 2, 4 or 8 bytes from the given address; here 5, 6, 7, 8 become 8,
  // 7, 6, 5.
  swapWordBytes(bytes + 4);
  EXPECT_EQ(bytes[4], 8);
  EXPECT_EQ(bytes[7], 5);
  unsigned char more[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  swapDoublewordBytes(more);
  EXPECT_EQ(more[0], 8);
  EXPECT_EQ(more[7], 1);
  EXPECT_EXIT(checkAllocation(nullptr), ::testing::ExitedWithCode(3),
              "^Insufficient memory to complete operation.\n$");
}

// The length goes along with the bytes, so zeros inside them are printed too. A quote of 0 prints
// no quotes around the text.
std::string Escaped(const std::string& bytes, int quote) {
  MemoryStream stream;
  printQuoted(stream.get(), bytes.data(), bytes.size(), quote);
  return stream.text();
}

TEST(ListingOutput, EscapedCharacters) {
  // What follows an escape may need escaping itself, or a reader would take it as part of that
  // escape. After \0 the octal digit 7 becomes \x37, and after that hex escape the 8, also a hex
  // digit, becomes \x38.
  EXPECT_EQ(Escaped(std::string("\0\5", 2), 0), "\\0\\x05");
  EXPECT_EQ(Escaped("\x07" "A", 0), "\\x07\\x41");
  EXPECT_EQ(Escaped(std::string("\0" "7" "8", 3), 0), "\\0\\x37\\x38");
  EXPECT_EQ(Escaped("a\\b", '"'), "\"a\\\\b\"");
  EXPECT_EQ(Escaped("say \"hi\"\n", '"'), "\"say \\\"hi\\\"\\n\"");
  EXPECT_EQ(Escaped("it's", '\''), "'it\\'s'");
  EXPECT_EQ(Escaped("\x08\x09\x0B\x0C\x0D\xFF", 0), "\\b\\t\\v\\f\\r\\xFF");
  MemoryStream stream;
  // The state passes from call to call and tells the next one which escape came just before. The z
  // is no hex digit, so it is printed plainly after \x01 and clears the state.
  EscapeState state = kNothingPending;
  EXPECT_EQ(printEscapedChar(stream.get(), 0, 0, state), 2);
  EXPECT_EQ(state, kAfterNulEscape);
  EXPECT_EQ(printEscapedChar(stream.get(), 1, 0, state), 4);
  EXPECT_EQ(printEscapedChar(stream.get(), 'z', 0, state), 1);
  EXPECT_EQ(state, kNothingPending);
  // The count includes both quotes.
  EXPECT_EQ(printQuoted(stream.get(), "ab", 2, '"'), 4);
}

TEST(ListingOutput, Columns) {
  // The target is column plus width, or the minimum if that is greater: 0 + 2 is raised to 20.
  // Tabs lead to multiples of 8 and spaces fill the rest, so going from 9 to 29 takes tabs to 16
  // and 24, then five spaces.
  struct Case {
    int column, minimum, width;
    const char* text;
    int result;
  } cases[] = {
      {0, 0, 3, "   ", 3},      {7, 0, 2, "  ", 9},        {6, 0, 4, "\t  ", 10},
      {0, 20, 2, "\t\t    ", 20}, {3, 0, 0, "", 3},        {9, 0, 20, "\t\t     ", 29},
  };
  for (const auto& c : cases) {
    MemoryStream stream;
    EXPECT_EQ(padToColumn(stream.get(), c.column, c.minimum, c.width), c.result);
    EXPECT_EQ(stream.text(), c.text) << c.column << "," << c.minimum << "," << c.width;
  }
  // The calls share one stream, so the text at the end is all their output in order.
  MemoryStream stream;
  EXPECT_EQ(printIndent(stream.get(), 19), 19);
  EXPECT_EQ(printBinary(stream.get(), 5, 4), 4);
  EXPECT_EQ(printBinary(stream.get(), 5, 0), 0);
  printPrintableChar(stream.get(), 'x');
  // A character that can't be printed appears as a dot.
  printPrintableChar(stream.get(), 7);
  printRightAligned(stream.get(), "ab", 4);
  // A width smaller than the text adds no padding and cuts nothing off.
  printRightAligned(stream.get(), "cd", 0);
  printRepeated(stream.get(), '-', 2);
  EXPECT_EQ(stream.text(), "\t\t   0101x.  abcd--");
}

}  // namespace
