// The tools' paths: 8-bit texts with '\' separators and an optional drive
// prefix "X:". A name is absolute when its second character is ':' or its
// first is '\'. Every routine that answers a text answers a new string,
// freed with delete[].
#pragma once

class FilePath;

bool isRelativePath(const char* name);
bool endsWithBackslash(const char* path);
char* withTrailingBackslash(const char* path);
// The part after the last '\' (the whole path when there is none).
char* fileNameOfPath(const char* path);
// The part before the last '\' ("" when there is none).
char* enclosingDirectoryName(const char* path);
// The directory with a trailing '\', then the file name of the file path.
char* replaceFileName(const char* directoryPath, const char* filePath);
char* toSlashes(const char* path);
char* toBackslashes(const char* path);

// The absolute path of name taken relative to base. A name without '\' is
// combined with '/' separators and the result turned back to '\'.
char* resolvePath(const char* name, const FilePath& base);

// target written relative to the directory from: up repeated for each level
// of from below the shared part, dot when the two are the same.
char* relativePath(const char* target, const char* from, char separator, const char* dot,
                   const char* up, bool keepSeparator);
char* relativeBackslashPath(const FilePath& target, const FilePath& from);

// How a compiled file names its source: "" for the same file, else the path
// relative to the output's directory with '/' separators.
char* sourceFileText(const FilePath& path, const FilePath& output);
char* pathFromSourceFileText(const char* text, const FilePath& compiledFile);
