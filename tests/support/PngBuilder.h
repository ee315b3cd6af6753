#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QtEndian>
#include <cstdint>

namespace glimra::test {

// A 4 x 2 picture with alpha: opaque red on the left half, transparent on
// the right, and blue at half coverage in the bottom-right corner.
inline QImage AlphaPicture() {
  QImage picture(4, 2, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) picture.setPixel(x, y, qRgba(255, 0, 0, 255));
  picture.setPixel(3, 1, qRgba(0, 0, 255, 128));
  return picture;
}

inline QByteArray Encoded(const QImage& picture, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, format);
  return bytes;
}

inline std::uint32_t Crc32(const char* data, int size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (int i = 0; i < size; ++i) {
    crc ^= static_cast<std::uint8_t>(data[i]);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A valid PNG whose header states Width x Height (with a correct checksum),
// followed by the pixels of a 1 x 1 picture: only decoding would find out.
inline QByteArray PngClaiming(std::uint32_t Width, std::uint32_t Height) {
  QImage dot(1, 1, QImage::Format_RGB32);
  dot.fill(Qt::black);
  QByteArray bytes = Encoded(dot, "PNG");
  // The signature (8), then IHDR: length (4), type (4), width, height.
  qToBigEndian(Width, bytes.data() + 16);
  qToBigEndian(Height, bytes.data() + 20);
  qToBigEndian(Crc32(bytes.constData() + 12, 4 + 13), bytes.data() + 29);
  return bytes;
}

inline bool WriteBytes(const QString& Path, const QByteArray& Bytes) {
  QFile file(Path);
  return file.open(QIODevice::WriteOnly) && file.write(Bytes) == Bytes.size();
}

}  // namespace glimra::test
