#include "monitor/istdio.h"

#include <cstring>

#include "Platform/Board/ProcessorMode.h"
#include "monitor/OstraConsole.h"
#include "monitor/icli.h"
#include "monitor/idtio.h"

namespace Monitor {

int32_t column = 0;

namespace {

const char kLowerDigits[] = "0123456789abcdef";
const char kUpperDigits[] = "0123456789ABCDEF";

bool Printable(int c) { return c >= 0x20 && c < 0x7F; }

// The digits of a value, most significant first, at the end of `out`
// (at least 34 bytes); answers where they start.
char* Digits(uint32_t value, uint32_t radix, const char* table, char* end) {
  *end = '\0';
  do {
    *--end = table[value % radix];
    value /= radix;
  } while (value != 0);
  return end;
}

// One conversion's settings.
struct Field {
  bool left = false;
  char pad = ' ';
  int32_t width = 0;
  int32_t precision = 0;
  bool hasPrecision = false;
};

// The width of a "%v" field, given in hexadecimal digits, in the default
// radix.
int32_t RadixWidth(int32_t width, uint32_t radix) {
  if (radix == 8) return (4 * width) / 3 + 1;
  if (radix == 10) return (56 * width) / 45 + 1;
  return width;
}

class Formatter {
 public:
  Formatter(FormatSink sink, void* argument, va_list arguments) : sink_(sink), argument_(argument) {
    va_copy(arguments_, arguments);
  }
  ~Formatter() { va_end(arguments_); }
  Formatter(const Formatter&) = delete;
  Formatter& operator=(const Formatter&) = delete;

  int Run(const char* format) {
    for (const char* __fmt = format; *__fmt != '\0'; ++__fmt) {
      if (*__fmt != '%') {
        Put(*__fmt);
        continue;
      }
      __fmt = Conversion(__fmt + 1);
      if (*__fmt == '\0') break;
    }
    return produced_;
  }

 private:
  void Put(char c) {
    sink_(uint8_t(c), argument_);
    ++produced_;
  }

  // Parses the flags and letter behind "%" and prints the field; answers
  // the position of the letter.
  const char* Conversion(const char* p) {
    Field field;
    if (*p == '-') field.left = true, ++p;
    if (*p == '0') field.pad = '0', ++p;
    while (*p >= '0' && *p <= '9') field.width = field.width * 10 + (*p++ - '0');
    if (*p == '.') {
      field.hasPrecision = true;
      ++p;
      while (*p >= '0' && *p <= '9') field.precision = field.precision * 10 + (*p++ - '0');
    }
    if (*p == 'l' || *p == 'L') ++p;
    char _ptrbf[64];
    char* text = _ptrbf;
    switch (*p) {
      case 'd':
      case 'D': text = Signed(va_arg(arguments_, uint32_t), _ptrbf, field); break;
      case 'u':
      case 'U': text = Number(va_arg(arguments_, uint32_t), 10, kLowerDigits, _ptrbf, field); break;
      case 'o':
      case 'O': text = Number(va_arg(arguments_, uint32_t), 8, kLowerDigits, _ptrbf, field); break;
      case 'x': text = Number(va_arg(arguments_, uint32_t), 16, kLowerDigits, _ptrbf, field); break;
      case 'X': text = Number(va_arg(arguments_, uint32_t), 16, kUpperDigits, _ptrbf, field); break;
      case 'v': {
        if (default_base == 0) default_base = 16;
        if (field.width == 0) field.width = field.precision;
        field.width = RadixWidth(field.width, default_base);
        text = Number(va_arg(arguments_, uint32_t), default_base, kLowerDigits, _ptrbf, field);
        break;
      }
      case 'c':
      case 'C':
        _ptrbf[0] = char(va_arg(arguments_, int));
        _ptrbf[1] = '\0';
        Pad(_ptrbf, 1, field);
        return p;
      case 's':
      case 'S': {
        const char* s = va_arg(arguments_, const char*);
        if (s == nullptr) s = "<NULL>";
        int32_t length = int32_t(std::strlen(s));
        if (field.hasPrecision && field.precision < length) length = field.precision;
        Pad(s, length, field);
        return p;
      }
      case 'e':
      case 'E':
      case 'f':
      case 'g':
      case 'G': {
        Float(va_arg(arguments_, double), *p, field, _ptrbf, sizeof _ptrbf);
        return p;
      }
      case '\0': return p;
      default: Put(*p); return p;
    }
    Pad(text, int32_t(std::strlen(text)), field);
    return p;
  }

  static char* Number(uint32_t value, uint32_t radix, const char* table, char* buffer, const Field& field) {
    return KeepLast(Digits(value, radix, table, buffer + 40), field);
  }

  static char* Signed(uint32_t value, char* buffer, const Field& field) {
    if (!(value & 0x80000000)) return Number(value, 10, kLowerDigits, buffer, field);
    char* text = Digits(0u - value, 10, kLowerDigits, buffer + 40);
    *--text = '-';
    return KeepLast(text, field);
  }

  // A precision shorter than the number keeps its last characters only.
  static char* KeepLast(char* text, const Field& field) {
    const int32_t length = int32_t(std::strlen(text));
    if (field.precision > 0 && field.precision < length) text += length - field.precision;
    return text;
  }

  void Float(double value, char letter, const Field& field, char* buffer, size_t size) {
    const int32_t width = field.width == 0 ? 9 : field.width;
    const int32_t precision = field.hasPrecision ? field.precision : 3;
    char conversion[8] = "%";
    if (field.left) std::strcat(conversion, "-");
    if (field.pad == '0') std::strcat(conversion, "0");
    const char tail[] = {'*', '.', '*', letter, '\0'};
    std::strcat(conversion, tail);
    std::snprintf(buffer, size, conversion, width, precision, value);
    for (const char* c = buffer; *c != '\0'; ++c) Put(*c);
  }

  void Pad(const char* text, int32_t length, const Field& field) {
    const int32_t padding = field.width - length;
    if (!field.left)
      for (int32_t i = 0; i < padding; ++i) Put(field.pad);
    for (int32_t i = 0; i < length; ++i) Put(text[i]);
    if (field.left)
      for (int32_t i = 0; i < padding; ++i) Put(field.pad);
  }

  FormatSink sink_;
  void* argument_;
  va_list arguments_;
  int produced_ = 0;
};

void ToStdout(int c, void*) { put_char(stdout, c); }

void IntoText(int c, void* argument) {
  char*& _ptrst = *static_cast<char**>(argument);
  *_ptrst++ = char(c);
}

void Echo(int c) { putchar(c); }

void Bell() { putchar(7); }

}  // namespace

int getchar() {
  uint8_t c = 0;
  read(stdin, &c, 1);
  return c & 0x7F;
}

int getcnow() {
  uint8_t c = 0;
  ioctl(0, kIoctlNonBlocking, 1);
  const int32_t n = read(0, &c, 1);
  ioctl(0, kIoctlNonBlocking, 0);
  return n == 1 ? c & 0x7F : 0;
}

int getc(int32_t fd) {
  uint8_t c = 0;
  read(fd, &c, 1);
  return c;
}

char* get_a_str(char* buffer, int32_t position) {
  for (;;) {
    const int c = getchar();
    if (c == '\r' || c == '\n') {
      Echo('\n');
      buffer[position] = '\0';
      return buffer;
    }
    if (c == '\b' || c == 0x7F) {
      if (position > 0) {
        --position;
        Echo('\b');
        Echo(' ');
        Echo('\b');
      }
    } else if (c == 0x15) {
      if (position > 0) {
        printf("^U\n%s", "? ");
        position = 0;
      }
    } else if (c == kControlP) {
      buffer[0] = kControlP;
      buffer[1] = '\0';
      return nullptr;
    } else if (c == 0x16) {
      const int quoted = getchar();
      if (position < kLineLimit) {
        buffer[position++] = char(quoted);
        showchar(quoted);
      } else {
        Bell();
      }
    } else {
      const int stored = c == '\t' ? ' ' : c;
      if (Printable(stored) && position < kLineLimit) {
        buffer[position++] = char(stored);
        Echo(stored);
      } else {
        Bell();
      }
    }
  }
}

char* gets(char* buffer) { return get_a_str(buffer, 0); }

char* edit_line(char* buffer) {
  // Shows the text and continues at its end (get_push_str).
  const int32_t length = int32_t(std::strlen(buffer));
  for (int32_t i = 0; i < length; ++i) putchar(buffer[i]);
  return get_a_str(buffer, length);
}

void put_char(int32_t fd, int c) {
  if (c == '\t') {
    do putchar(' ');
    while (column % 8 != 0);
    return;
  }
  if (c == '\n') {
    if (check_nl_cr(fd)) put_char(fd, '\r');
    column = 0;
  } else if (Printable(c)) {
    ++column;
  }
  const uint8_t byte = uint8_t(c);
  if (write(fd, &byte, 1) != 1) errputc(byte);
}

void putchar(int c) { put_char(stdout, c); }

void putc(int c, int32_t fd) {
  const uint8_t byte = uint8_t(c);
  write(fd, &byte, 1);
}

void puts(const char* text) {
  if (text == nullptr) text = "<NULL>";
  for (; *text != '\0'; ++text) putchar(*text);
}

void showchar(int c) {
  const char* named = nullptr;
  switch (c) {
    case '\b': named = "\\b"; break;
    case '\t': named = "\\t"; break;
    case '\n': named = "\\n"; break;
    case '\f': named = "\\f"; break;
    case '\r': named = "\\r"; break;
    default: break;
  }
  if (named != nullptr) {
    puts(named);
  } else if (Printable(c)) {
    putchar(c);
  } else {
    char octal[5] = {'\\', char('0' + ((c >> 6) & 3)), char('0' + ((c >> 3) & 7)), char('0' + (c & 7)), '\0'};
    puts(octal);
  }
}

int _printf(FormatSink sink, void* argument, const char* format, va_list arguments) {
  // Formatting leaves the caller's interrupt state as it found it.
  const ProcessorModeBits saved = SetSupervisorMode();
  int produced = 0;
  try {
    produced = Formatter(sink, argument, arguments).Run(format);
  } catch (...) {
    RestoreMode(saved);
    throw;
  }
  RestoreMode(saved);
  return produced;
}

int printf(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int produced = _printf(ToStdout, nullptr, format, arguments);
  va_end(arguments);
  return produced;
}

int sprintf(char* buffer, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  char* _ptrst = buffer;
  const int produced = _printf(IntoText, &_ptrst, format, arguments);
  va_end(arguments);
  *_ptrst = '\0';
  return produced;
}

char* sprintn(uint32_t value, int32_t radix, int32_t width, char* destination) {
  const bool isSigned = radix < 0;
  const uint32_t base = uint32_t(isSigned ? -radix : radix);
  const bool negative = isSigned && (value & 0x80000000) != 0;
  char buffer[40];
  const char* digits = Digits(negative ? 0u - value : value, base, kLowerDigits, buffer + 39);
  int32_t length = int32_t(std::strlen(digits)) + (negative ? 1 : 0);
  if (negative) *destination++ = '-';
  for (; length < width; ++length) *destination++ = '0';
  while (*digits != '\0') *destination++ = *digits++;
  return destination;
}

}  // namespace Monitor
