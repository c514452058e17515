#include "cli/png_bytes.h"

#include <png.h>

#include <csetjmp>
#include <cstddef>

namespace vantexer::cli {
namespace {

void Append(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}

void Flush(png_structp) {}

// libpng reports its errors by longjmp to the setjmp below: nothing that needs a destructor may
// live between the two, so the rows are written here, with the string created by the caller.
bool Encode(const UvPicture& picture, std::string& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, Append, Flush);
  const auto side = static_cast<png_uint_32>(picture.size);
  png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::size_t row_bytes = static_cast<std::size_t>(picture.size) * 4;
  for (std::size_t y = 0; y < side; ++y) {
    png_write_row(png, picture.rgba.data() + y * row_bytes);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string PngBytes(const UvPicture& picture) {
  std::string out;
  if (!Encode(picture, out)) out.clear();
  return out;
}

}  // namespace vantexer::cli
