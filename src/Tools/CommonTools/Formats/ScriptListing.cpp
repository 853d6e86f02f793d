#include "Tools/CommonTools/Formats/ScriptListing.h"

#include <string>

#include "Tools/CommonTools/Shared/DataInitScript.h"

namespace {

// The name length bytes as the dumper reads them.
constexpr uint32_t kLengthInNextByte = 0x40;
constexpr uint32_t kShortLengthBase = 0xC0;

constexpr const char* kCorrupted = "The DIS is corrupted and can't be read\n";

constexpr const char* kSpecialNames[11] = {
    "End",     "Reset",       "TargetGlobals (target=PkgGlobals)", "TargetCode (target=PkgCode)",
    "Nop",     "EndImports",  "EndSpecials",
    "StartReplaces", "EndReplaces", "StartAugments", "EndAugments",
};

// Reads the opcodes and operands of one record; every read is checked.
class ScriptLister {
 public:
  ScriptLister(std::FILE* stream, const uint8_t* begin, const uint8_t* end)
      : out(stream), first(begin), point(begin), end(end) {}

  void run() {
    while (point < end) {
      std::fprintf(out, "%08lx  ", static_cast<unsigned long>(point - first));
      if (!opcode()) {
        std::fputs("\n", out);
        std::fputs(kCorrupted, out);
        return;
      }
      std::fputs("\n", out);
    }
  }

 private:
  bool byte(uint32_t& value) {
    if (point >= end) return false;
    value = *point++;
    return true;
  }
  bool bigEndian(uint32_t count, uint32_t& value) {
    value = 0;
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t b;
      if (!byte(b)) return false;
      value = value << 8 | b;
    }
    return true;
  }

  bool count(uint32_t code, uint32_t& value) {
    if (code == CountCodeByte) return bigEndian(1, value);
    if (code == CountCodeHalfword) return bigEndian(2, value);
    if (code == CountCodeWord) return bigEndian(4, value);
    value = DataInitScript::countOfCode(static_cast<uint8_t>(code));
    return true;
  }

  bool opcode() {
    uint32_t op = 0;
    byte(op);
    uint32_t code = op >> 4;
    uint32_t operation = op & 0xF;
    if (code == 0) {
      std::fputs(operation <= 10 ? kSpecialNames[operation] : "------> Unknow Special Opcode", out);
      return true;
    }
    uint32_t n;
    if (!count(code, n)) return false;
    long printed = static_cast<long>(n);
    switch (operation) {
      case OpCodeCopyByte:
        std::fprintf(out, "CopyByte (%ld)", printed);
        for (uint32_t i = 0; i < n; ++i) {
          uint32_t b;
          if (!byte(b)) return false;
          std::fprintf(out, " %02x", b);
        }
        return true;
      case OpCodeAdvance:
        std::fprintf(out, "Advance (%ld)", printed);
        return true;
      case OpCodeSetByte:
        return operandLine("SetByte (%ld)", printed, 1, " %02x");
      case OpCodeSetHalfword:
        return operandLine("SetHalfword (%ld)", printed, 2, " %04x");
      case OpCodeSetWord:
        return operandLine("SetWord (%ld)", printed, 4, " %04x");
      case OpCodeRelocateGlobal:
        return bnums("RelocateGlobal (%ld)", printed, n);
      case OpCodeRelocateCode:
        return bnums("RelocateCode (%ld)", printed, n);
      case OpCodeRelocateAddendGlobal:
        return bnums("RelocateAddendGlobal (%ld)", printed, n);
      case OpCodeRelocate:
        std::fputs("Relocate", out);
        return relocation();
      case OpCodeRelocate2:
        std::fputs("Relocate2", out);
        return relocation() && relocation();
      default:
        return true;
    }
  }

  bool operandLine(const char* format, long printed, uint32_t size, const char* operandFormat) {
    std::fprintf(out, format, printed);
    uint32_t value;
    if (!bigEndian(size, value)) return false;
    std::fprintf(out, operandFormat, value);
    return true;
  }

  bool bnums(const char* format, long printed, uint32_t n) {
    std::fprintf(out, format, printed);
    for (uint32_t i = 0; i < n; ++i)
      if (!bnum()) return false;
    return true;
  }

  bool bnum() {
    uint32_t b = 0, value = 0, low = 0;
    if (!byte(b)) return false;
    if (b <= 0xEF) {
      std::fprintf(out, "%02x", b);
    } else if (b <= 0xF7) {
      if (!bigEndian(1, value)) return false;
      std::fprintf(out, "%03x", (b & 7) * 256 + value);
    } else if (b == 0xF8) {
      if (!bigEndian(2, value)) return false;
      std::fprintf(out, "%04x", static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(value))));
    } else if (b == 0xF9) {
      if (!bigEndian(3, value)) return false;
      std::fprintf(out, "%06lx", static_cast<unsigned long>(value));
    } else if (b == 0xFA) {
      if (!bigEndian(4, value)) return false;
      std::fprintf(out, "%08lx", static_cast<unsigned long>(value));
    } else if (b == 0xFB) {
      if (!bigEndian(4, value) || !bigEndian(4, low)) return false;
      std::fprintf(out, "%08lx%08lx", static_cast<unsigned long>(value), static_cast<unsigned long>(low));
    } else {
      std::fputs(" Unknown BNum", out);
    }
    return true;
  }

  // The dumper reads a name's length byte in its own way: below 0x40 it is
  // the length; from 0x40 to 0xBF the length is the next byte; from 0xC0 on
  // the length is the byte less 0xC0. (The script writer means 128 and
  // 192 + k otherwise, so a long or prefix-shortened name is listed as the
  // dumper reads it, not as the loader rebuilds it.)
  bool name() {
    uint32_t length;
    if (!byte(length)) return false;
    if (length >= kShortLengthBase) {
      length -= kShortLengthBase;
    } else if (length >= kLengthInNextByte) {
      if (!byte(length)) return false;
    }
    std::string text;
    for (uint32_t i = 0; i < length; ++i) {
      uint32_t ch;
      if (!byte(ch)) return false;
      text += static_cast<char>(ch);
    }
    std::fprintf(out, " N=%s", text.c_str());
    return true;
  }

  bool relocation() {
    uint32_t flags;
    if (!byte(flags)) return false;
    if (flags & RelocationHasBaseKind) {
      uint32_t kind;
      if (!byte(kind)) return false;
      if (const char* text = (kind & 0x1F) < 16 ? dataInitBaseKindName(kind & 0x1F) : nullptr)
        std::fprintf(out, " K=%s", text);
      else
        std::fprintf(out, " K=Unknown %02x", kind);
    }
    if ((flags & RelocationHasName) && !name()) return false;
    if (flags & RelocationHasComponent) {
      std::fputs(" I=", out);
      if (!bnum()) return false;
    }
    if (flags & RelocationHasCount) {
      std::fputs(" Q=", out);
      if (!bnum()) return false;
    }
    if (flags & RelocationHasAction) return action();
    return true;
  }

  bool action() {
    uint32_t value;
    if (!byte(value)) return false;
    switch (value) {
      case ActionStoreByte: std::fputs(" StoreByte", out); break;
      case ActionStoreHalfword: std::fputs(" StoreHalfword", out); break;
      case ActionStoreWord: std::fputs(" StoreWord", out); break;
      case ActionStoreTransitionVector: std::fputs(" StoreTransitionVector", out); break;
      case ActionCheck:
        std::fputs(" Check ", out);
        return bnum();
      default: break;
    }
    return true;
  }

  std::FILE* out;
  const uint8_t* first;
  const uint8_t* point;
  const uint8_t* end;
};

}  // namespace

void listDataInitScript(std::FILE* stream, const uint8_t* record, size_t size) {
  // Too little: no opcode before the End byte. (Scripts of one or two
  // opcodes make records of 6 and 7 bytes; they are listed.)
  if (size < 6) {
    std::fputs("The DIS is too little and can't be read\n", stream);
    return;
  }
  uint32_t length = uint32_t{record[0]} << 24 | uint32_t{record[1]} << 16 | uint32_t{record[2]} << 8 | record[3];
  if (length < size - 4) {
    std::fputs(kCorrupted, stream);
    return;
  }
  std::fprintf(stream, "Length of the script: %lx + %x\n", static_cast<unsigned long>(length), 4u);
  std::fputs("-----------------------------\n", stream);
  ScriptLister(stream, record + 4, record + size).run();
}
