// Pictures of what a test drew, for a person to look at: a raster of ink
// values (0 white, 255 black, one byte a pixel, rows from the top) written
// as a grey PNG. Only when TAVEL_TEST_PICTURES names a folder is anything
// written, into that folder (made when missing), under a temporary name
// that is renamed into place once the file is whole. Tests never read the
// pictures back: their assertions are on the pixels themselves.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace testsupport {

// Whether pictures are asked for.
bool PicturesWanted();
// Writes name.png; false when not asked for or when writing failed.
bool WritePicturePng(const std::string& name, uint32_t width, uint32_t height, std::span<const uint8_t> ink);

}  // namespace testsupport
