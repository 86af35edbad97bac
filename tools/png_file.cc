/*
 * Writes a picture as a PNG through libpng, from row pointers aimed straight into the picture's
 * pixels. writePng owns the file and the row vector, and writeRows makes the libpng calls, so a
 * long jump skips no destructor.
 */
#include "tools/png_file.h"

#include <stdio.h>

#include <png.h>

namespace kestrel {
namespace {

// libpng reports a failure by a long jump back here; nothing with a destructor may
// live between the setjmp and the calls that can fail.
bool writeRows(FILE* file, const Picture& picture, png_bytepp rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 at first and nonzero when a call below fails, so one branch cleans up for both
  // cases. png and info are set before it and so keep their values across the jump.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool writePng(const Picture& picture, const std::string& path) {
  static_assert(sizeof(Rgb) == 3, "a pixel is three bytes in the PNG's row");
  std::vector<png_bytep> rows(picture.height);
  for (unsigned y = 0; y < picture.height; ++y) {
    // The cast drops const only because libpng's row type lacks it. With a width of 640, row 2
    // starts at pixel 1280.
    rows[y] = const_cast<png_bytep>(
        reinterpret_cast<const png_byte*>(picture.pixels.data() + size_t{y} * picture.width));
  }
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = writeRows(file, picture, rows.data());
  // fclose stands first so that the file is closed even after a failed write; closing flushes the
  // last bytes and can fail itself.
  if (fclose(file) == 0 && written) return true;
  remove(path.c_str());
  return false;
}

}  // namespace kestrel
