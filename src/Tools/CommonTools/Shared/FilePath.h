// One absolute path in the tools' form ('\' separators), owned.
#pragma once

class FilePath {
 public:
  // A name relative to the working directory (an absolute one stays as it is).
  explicit FilePath(const char* name);
  // A name relative to a base directory.
  FilePath(const char* name, const FilePath& base);
  FilePath(const FilePath& other);
  FilePath& operator=(const FilePath& other);
  ~FilePath();

  const char* getName() const { return path; }

  // The path before the last '\'; reported, and a copy of this path, when
  // there is no directory part.
  FilePath enclosingDirectory() const;

  // The working directory without a trailing '\'.
  static FilePath currentDirectory();

 private:
  struct Adopt {};
  FilePath(Adopt, char* owned) : path(owned) {}
  char* path;
};
