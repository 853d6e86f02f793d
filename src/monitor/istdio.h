// The monitor's character input and output: single characters, the line
// editor, output with tab expansion and newline translation, and its own
// formatting routine with the "%v" conversion (a value in the radix chosen
// with "rad"). The operating system calls printf and sprintf too.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>  // first, so that its macros are gone before ours are declared

namespace Monitor {

inline constexpr int32_t kLineBufferSize = 128;
inline constexpr int32_t kLineLimit = 125;
inline constexpr char kControlP = 0x10;

// The output column of the console, for tab expansion.
extern int32_t column;

int getchar();
int getcnow();
int getc(int32_t fd);
// The line editor on an empty line: the buffer, or null when Control-P
// ended the line (the buffer then holds Control-P alone).
char* gets(char* buffer);
// Shows the buffer's text and goes on editing at its end.
char* edit_line(char* buffer);
char* get_a_str(char* buffer, int32_t position);

void put_char(int32_t fd, int c);
void putchar(int c);
void putc(int c, int32_t fd);
void puts(const char* text);
void showchar(int c);

// The output routine of one formatting call and its first argument.
using FormatSink = void (*)(int c, void* argument);
int _printf(FormatSink sink, void* argument, const char* format, va_list arguments);
int printf(const char* format, ...);
// The same routine under the name the monitor's start-up uses.
inline constexpr int (*sim_printf)(const char* format, ...) = printf;
int sprintf(char* buffer, const char* format, ...);
// A negative radix is signed (its magnitude is the radix); zero-padded to
// the width; answers the position behind the last character written.
char* sprintn(uint32_t value, int32_t radix, int32_t width, char* destination);

}  // namespace Monitor
