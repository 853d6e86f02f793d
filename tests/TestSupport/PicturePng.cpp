/*
 * Turns a raster of ink values into an 8-bit grey PNG through libpng, inside the folder that the
 * environment names. The encoder gets an open file and reports only success or failure. The writer
 * around it owns the file, its temporary name and the cleanup.
 */
#include "TestSupport/PicturePng.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace testsupport {

namespace {

const char* Folder() {
  const char* folder = std::getenv("TAVEL_TEST_PICTURES");
  // A variable set to nothing counts as unset.
  return folder != nullptr && *folder != 0 ? folder : nullptr;
}

bool Encode(std::FILE* file, uint32_t width, uint32_t height, std::span<const uint8_t> ink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // libpng reports a failure in the calls below by jumping back to this setjmp, which then returns
  // non-zero and leads to the cleanup.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(width);
  for (uint32_t y = 0; y < height; ++y) {
    // Ink 0 becomes 255, white in a grey PNG, and ink 255 becomes 0.
    for (uint32_t x = 0; x < width; ++x) row[x] = png_byte(255 - ink[size_t(y) * width + x]);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool PicturesWanted() { return Folder() != nullptr; }

bool WritePicturePng(const std::string& name, uint32_t width, uint32_t height, std::span<const uint8_t> ink) {
  const char* folder = Folder();
  if (folder == nullptr || ink.size() < size_t(width) * height || width == 0 || height == 0) return false;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::filesystem::path target = std::filesystem::path(folder) / (name + ".png");
  std::filesystem::path temporary = std::filesystem::path(folder) / (name + ".png.partial");
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = Encode(file, width, height, ink);
  // fclose comes first so that the file is closed even when encoding failed; it also flushes, so a
  // full disk may show only here.
  written = std::fclose(file) == 0 && written;
  if (written) std::filesystem::rename(temporary, target, error);
  if (!written || error) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

}  // namespace testsupport
