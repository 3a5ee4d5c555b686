// Writes MAINICON, as the Qt build draws it, into an icon file for the Windows build's
// resources:   wquillon_icon FILE.ico
// Each size is a 32-bit image with its alpha channel and the mask that older systems use.
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include "window/qt_toolkit.h"

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// The bitmap of one size: its header (twice the height, for the image and the mask), the
// pixels bottom row first, then the mask, a set bit for each transparent pixel.
std::vector<uint8_t> IconImage(const QImage& image) {
  const auto size = static_cast<uint32_t>(image.width());
  const uint32_t maskRow = (size + 31) / 32 * 4;
  std::vector<uint8_t> out;
  Put32(out, 40);
  Put32(out, size);
  Put32(out, size * 2);
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, 0);
  Put32(out, size * size * 4 + maskRow * size);
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  for (int y = image.height() - 1; y >= 0; --y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      out.push_back(static_cast<uint8_t>(qBlue(pixel)));
      out.push_back(static_cast<uint8_t>(qGreen(pixel)));
      out.push_back(static_cast<uint8_t>(qRed(pixel)));
      out.push_back(static_cast<uint8_t>(qAlpha(pixel)));
    }
  }
  for (int y = image.height() - 1; y >= 0; --y) {
    std::vector<uint8_t> row(maskRow, 0);
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) == 0)
        row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication qt(argc, argv);
  if (argc != 2) {
    std::fputs("usage: wquillon_icon FILE.ico\n", stderr);
    return 2;
  }
  const QIcon icon = quillon::MainIcon();
  const int sizes[] = {16, 32, 48, 64};
  std::vector<std::vector<uint8_t>> images;
  for (int size : sizes) {
    images.push_back(
        IconImage(icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32)));
  }
  std::vector<uint8_t> file;
  Put16(file, 0);
  Put16(file, 1);
  Put16(file, static_cast<uint32_t>(images.size()));
  auto offset = static_cast<uint32_t>(6 + 16 * images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    file.push_back(static_cast<uint8_t>(sizes[i]));
    file.push_back(static_cast<uint8_t>(sizes[i]));
    file.push_back(0);
    file.push_back(0);
    Put16(file, 1);
    Put16(file, 32);
    Put32(file, static_cast<uint32_t>(images[i].size()));
    Put32(file, offset);
    offset += static_cast<uint32_t>(images[i].size());
  }
  for (const auto& image : images) file.insert(file.end(), image.begin(), image.end());
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return out ? 0 : 1;
}
