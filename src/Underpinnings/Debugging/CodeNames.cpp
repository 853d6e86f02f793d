#include "Underpinnings/Debugging/CodeNames.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::string HexName(const void* code) {
  char text[32];
  std::snprintf(text, sizeof text, "code at %p", code);
  return text;
}

std::string Demangled(const char* symbol) {
  int status = 0;
  char* name = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
  if (status != 0 || name == nullptr) return symbol;
  std::string result = name;
  std::free(name);
  return result;
}

// A read-only mapping of a whole file, unmapped when it ends.
class MappedFile {
 public:
  explicit MappedFile(const char* path) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info{};
    if (fstat(fd, &info) == 0 && info.st_size > 0) {
      void* bytes = mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (bytes != MAP_FAILED) {
        bytes_ = static_cast<const uint8_t*>(bytes);
        size_ = size_t(info.st_size);
      }
    }
    close(fd);
  }
  ~MappedFile() {
    if (bytes_ != nullptr) munmap(const_cast<uint8_t*>(bytes_), size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // The record of type T at the offset, or null when the file is too short.
  template <class T>
  const T* At(uint64_t offset, uint64_t count = 1) const {
    if (bytes_ == nullptr || offset > size_ || count > (size_ - offset) / sizeof(T)) return nullptr;
    return reinterpret_cast<const T*>(bytes_ + offset);
  }

 private:
  const uint8_t* bytes_ = nullptr;
  size_t size_ = 0;
};

// The function symbol of the object file's own symbol table (which holds
// the functions local to a file too) that contains the value.
std::string SymbolContaining(const char* path, uint64_t value) {
  MappedFile file(path);
  const auto* header = file.At<Elf64_Ehdr>(0);
  if (header == nullptr || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 ||
      header->e_ident[EI_CLASS] != ELFCLASS64 || header->e_shentsize != sizeof(Elf64_Shdr))
    return {};
  const auto* sections = file.At<Elf64_Shdr>(header->e_shoff, header->e_shnum);
  if (sections == nullptr) return {};
  for (uint32_t i = 0; i < header->e_shnum; ++i) {
    const Elf64_Shdr& table = sections[i];
    if (table.sh_type != SHT_SYMTAB || table.sh_link >= header->e_shnum) continue;
    const Elf64_Shdr& names = sections[table.sh_link];
    const auto* symbols = file.At<Elf64_Sym>(table.sh_offset, table.sh_size / sizeof(Elf64_Sym));
    const auto* strings = file.At<char>(names.sh_offset, names.sh_size);
    if (symbols == nullptr || strings == nullptr) return {};
    for (uint64_t s = 0; s < table.sh_size / sizeof(Elf64_Sym); ++s) {
      const Elf64_Sym& symbol = symbols[s];
      if (ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_name >= names.sh_size) continue;
      if (value < symbol.st_value || value - symbol.st_value >= (symbol.st_size == 0 ? 1 : symbol.st_size))
        continue;
      const char* name = strings + symbol.st_name;
      if (strnlen(name, names.sh_size - symbol.st_name) == names.sh_size - symbol.st_name) return {};
      return Demangled(name);
    }
  }
  return {};
}

}  // namespace

std::string NameOfCode(const void* code) {
  Dl_info info{};
  if (code == nullptr || dladdr(code, &info) == 0) return HexName(code);
  if (info.dli_sname != nullptr && info.dli_saddr == code) return Demangled(info.dli_sname);
  // The loader names the main program as it was started (possibly relative
  // to a folder left since); the kernel's link to it holds anywhere.
  Dl_info program{};
  bool inProgram = dladdr(reinterpret_cast<const void*>(getauxval(AT_PHDR)), &program) != 0 &&
                   program.dli_fbase == info.dli_fbase;
  const char* path = inProgram ? "/proc/self/exe" : info.dli_fname;
  if (path == nullptr || *path == 0) return HexName(code);
  // Position-independent objects give symbol values from their load address.
  const auto* header = static_cast<const Elf64_Ehdr*>(info.dli_fbase);
  uint64_t value = reinterpret_cast<uintptr_t>(code);
  if (header != nullptr && header->e_type == ET_DYN) value -= reinterpret_cast<uintptr_t>(info.dli_fbase);
  std::string name = SymbolContaining(path, value);
  return name.empty() ? HexName(code) : name;
}
