/*
 * Turns the bytes of a Windows bitmap into a 32-bit QImage, or throws. DecodeWindowsBitmap wraps
 * the bytes in a Reader, and ReadHeader then fills a Header whose sizes and offsets have been
 * checked against the data and the picture budget. ReadPalette and the pixel decoders depend on
 * those checks, so it has to run first. Run-length data goes through RleDecoder, which keeps a
 * write position between codes, and the other formats through DecodeUncompressed, which computes
 * where each row starts. Malformed input ends in Invalid, while a failed image allocation raises
 * EOutOfResources.
 */
#include "glimra/platform/BmpReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <vector>

#include "glimra/platform/PictureBudget.h"
#include "glimra/platform/SysUtils.h"

namespace glimra {

namespace {

// At 32768 pixels of 32 bits a row takes 131072 bytes and the whole picture 2^32, so the size
// arithmetic stays well inside 64 bits and both sides fit QImage's int.
constexpr std::int64_t kMaxSide = 32768;
// A compressed picture may cover far more pixels than it has bytes, but not
// without limit: small pictures may skip freely, larger ones need data in
// proportion, so that a few bytes cannot claim a huge allocation.
constexpr std::int64_t kFreeRlePixels = std::int64_t{1024} * 1024;
// A two-byte run paints at most 255 pixels, so only pictures that skip much of their area come
// near this ratio.
constexpr std::int64_t kRlePixelsPerByte = 1024;

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;

enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3 };

[[noreturn]] void Invalid() {
  throw EInvalidGraphic("Bitmap image is not valid");
}

// Little-endian reads that refuse to leave the bytes they were given.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Size() const { return bytes_.size(); }
  // Compares the length with what is left after offset, because offset + length could wrap around
  // and pass. With 100 bytes, offset 98 and length 4 fail since 4 > 2.
  bool Fits(std::uint64_t offset, std::uint64_t length) const {
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }
  std::uint8_t U8(std::size_t offset) const {
    if (!Fits(offset, 1)) Invalid();
    return bytes_[offset];
  }
  std::uint16_t U16(std::size_t offset) const {
    if (!Fits(offset, 2)) Invalid();
    return static_cast<std::uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
  }
  std::uint32_t U32(std::size_t offset) const {
    if (!Fits(offset, 4)) Invalid();
    return static_cast<std::uint32_t>(bytes_[offset]) |
           (static_cast<std::uint32_t>(bytes_[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes_[offset + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes_[offset + 3]) << 24);
  }
  std::int32_t I32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }
  std::span<const std::uint8_t> Slice(std::size_t offset, std::size_t length) const {
    if (!Fits(offset, length)) Invalid();
    return bytes_.subspan(offset, length);
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// One colour channel of a 16- or 32-bit pixel, widened to eight bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  // For 0x7C00 the shift is 10 and the width 5, and 0x7C00 >> 10 equals 0x1F, five ones. A zero
  // mask has to return first with bits at 0, since the check below would otherwise shift a 32-bit
  // value by 32, which is undefined.
  static Channel FromMask(std::uint32_t mask) {
    Channel c;
    if (mask == 0) return c;
    c.mask = mask;
    c.shift = std::countr_zero(mask);
    c.bits = std::popcount(mask);
    // Only a contiguous run of bits makes a channel.
    if ((mask >> c.shift) != (std::uint32_t{0xFFFFFFFFu} >> (32 - c.bits))) Invalid();
    return c;
  }
  std::uint32_t Extract(std::uint32_t pixel) const {
    if (bits == 0) return 0;
    const std::uint32_t value = (pixel & mask) >> shift;
    // Wide channels keep their top eight bits: 1023 of a 10-bit channel becomes 255.
    if (bits >= 8) return value >> (bits - 8);
    // Narrow channels are scaled with rounding so that the largest value reaches 255. With five
    // bits, 16 gives (4080 + 15) / 31 = 132 and 31 gives 255.
    const std::uint32_t max = (std::uint32_t{1} << bits) - 1;
    return (value * 255 + max / 2) / max;
  }
};

// Once ReadHeader has returned it, both sides are 1 to 32768, the palette lies inside the file and
// the pixels start behind it. An imageSize of 0 means the file states none, and paletteEntries
// stays 0 above 8 bits a pixel.
struct Header {
  std::uint32_t headerSize = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // always positive; topDown tells the row order
  bool topDown = false;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t imageSize = 0;
  std::uint32_t colorsUsed = 0;
  std::array<std::uint32_t, 3> masks{};  // red, green, blue
  bool hasMasks = false;
  std::uint32_t pixelOffset = 0;
  std::size_t paletteOffset = 0;
  std::size_t paletteEntries = 0;
  std::size_t paletteEntrySize = 4;
};

bool SupportedInfoHeaderSize(std::uint32_t size) {
  // The info header and its later versions (Adobe's 52 and 56 byte forms,
  // V4, V5): each starts with the same 40 bytes.
  return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

void ReadCoreHeader(const Reader& in, Header& h) {
  h.width = in.U16(kFileHeaderSize + 4);
  h.height = in.U16(kFileHeaderSize + 6);
  if (in.U16(kFileHeaderSize + 8) != 1) Invalid();
  h.bitCount = in.U16(kFileHeaderSize + 10);
  if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 24) Invalid();
  h.paletteEntrySize = 3;
  h.paletteOffset = kFileHeaderSize + kCoreHeaderSize;
  if (h.bitCount <= 8) h.paletteEntries = std::size_t{1} << h.bitCount;
}

void ReadInfoHeader(const Reader& in, Header& h) {
  const std::size_t base = kFileHeaderSize;
  h.width = in.I32(base + 4);
  const std::int64_t height = in.I32(base + 8);
  h.topDown = height < 0;
  // Held in 64 bits, so even the lowest 32-bit height can be negated without overflow. A stored -2
  // means two rows, top row first.
  h.height = height < 0 ? -height : height;
  if (in.U16(base + 12) != 1) Invalid();
  h.bitCount = in.U16(base + 14);
  h.compression = in.U32(base + 16);
  h.imageSize = in.U32(base + 20);
  h.colorsUsed = in.U32(base + 32);
  std::size_t afterHeader = base + h.headerSize;

  switch (h.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      Invalid();
  }
  switch (h.compression) {
    case kRgb:
      break;
    case kRle8:
      if (h.bitCount != 8) Invalid();
      break;
    case kRle4:
      if (h.bitCount != 4) Invalid();
      break;
    case kBitfields:
      if (h.bitCount != 16 && h.bitCount != 32) Invalid();
      break;
    default:
      Invalid();
  }
  // Compressed pictures are stored bottom-up only.
  if (h.topDown && (h.compression == kRle8 || h.compression == kRle4)) Invalid();

  if (h.compression == kBitfields) {
    // The 40-byte header keeps its masks right after itself; the longer
    // headers hold them at the same offset inside.
    const std::size_t at = base + 40;
    for (std::size_t i = 0; i < 3; ++i) h.masks[i] = in.U32(at + 4 * i);
    // Here the three masks occupy bytes 54 to 65 of the file, so a palette could start only at 66.
    // The longer headers already count them in headerSize.
    if (h.headerSize == 40) afterHeader += 12;
    h.hasMasks = true;
    if (h.bitCount == 16) {
      for (std::uint32_t m : h.masks)
        if (m > 0xFFFFu) Invalid();
    }
  }

  h.paletteOffset = afterHeader;
  if (h.bitCount <= 8) {
    // A count of 0 stands for the full table, 256 entries at 8 bits. A larger count than the depth
    // can index is refused, which also bounds the palette's allocation.
    const std::size_t depthEntries = std::size_t{1} << h.bitCount;
    if (h.colorsUsed > depthEntries) Invalid();
    h.paletteEntries = h.colorsUsed != 0 ? h.colorsUsed : depthEntries;
  }
}

Header ReadHeader(const Reader& in) {
  if (in.Size() < kFileHeaderSize + 4 || in.U8(0) != 'B' || in.U8(1) != 'M') Invalid();
  Header h;
  const std::uint32_t fileSize = in.U32(2);
  // Only a stated size beyond the bytes at hand is refused, which catches truncated files; a
  // smaller one, even 0, passes.
  if (fileSize > in.Size()) Invalid();
  h.pixelOffset = in.U32(10);
  h.headerSize = in.U32(kFileHeaderSize);
  if (!in.Fits(kFileHeaderSize, h.headerSize)) Invalid();
  if (h.headerSize == kCoreHeaderSize) {
    ReadCoreHeader(in, h);
  } else if (SupportedInfoHeaderSize(h.headerSize)) {
    ReadInfoHeader(in, h);
  } else {
    Invalid();
  }

  // Checks both header forms in one place. A negative width from an info header is caught here,
  // before any size is computed from it.
  if (h.width <= 0 || h.height <= 0 || h.width > kMaxSide || h.height > kMaxSide ||
      !FitsPictureBudget(h.width, h.height))
    Invalid();
  const std::uint64_t paletteEnd =
      h.paletteOffset + std::uint64_t{h.paletteEntries} * h.paletteEntrySize;
  if (!in.Fits(h.paletteOffset, paletteEnd - h.paletteOffset)) Invalid();
  // The pixels never share bytes with the headers or the palette.
  if (h.pixelOffset < paletteEnd || h.pixelOffset >= in.Size()) Invalid();
  // The subtraction cannot wrap because pixelOffset was just found to be below the size.
  if (h.imageSize > in.Size() - h.pixelOffset) Invalid();
  return h;
}

std::vector<QRgb> ReadPalette(const Reader& in, const Header& h) {
  std::vector<QRgb> palette;
  palette.reserve(h.paletteEntries);
  for (std::size_t i = 0; i < h.paletteEntries; ++i) {
    const std::size_t at = h.paletteOffset + i * h.paletteEntrySize;
    // Entries are stored blue, green, red; the fourth byte of a 4-byte entry is skipped.
    palette.push_back(qRgb(in.U8(at + 2), in.U8(at + 1), in.U8(at)));
  }
  return palette;
}

QRgb PaletteColor(const std::vector<QRgb>& palette, std::uint32_t index) {
  // An index beyond the table has no colour of its own; it shows black.
  return index < palette.size() ? palette[index] : qRgb(0, 0, 0);
}

// QImage reports a failed allocation by being null, and otherwise leaves its pixels uninitialised.
// Each decoder must therefore write or fill the whole picture.
QImage NewImage(const Header& h) {
  QImage image(static_cast<int>(h.width), static_cast<int>(h.height), QImage::Format_RGB32);
  if (image.isNull()) throw EOutOfResources("Out of system resources");
  return image;
}

QImage DecodeUncompressed(const Reader& in, const Header& h, const std::vector<QRgb>& palette) {
  // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
  // = 4 units, so 16 bytes for 15 used.
  const std::uint64_t stride = ((static_cast<std::uint64_t>(h.width) * h.bitCount + 31) / 32) * 4;
  const std::uint64_t dataSize = stride * static_cast<std::uint64_t>(h.height);
  // Tested on the 64-bit size and before NewImage, so a header promising more rows than the file
  // holds costs no allocation, and the raw src reads below stay in the slice.
  if (!in.Fits(h.pixelOffset, dataSize)) Invalid();
  const auto data = in.Slice(h.pixelOffset, static_cast<std::size_t>(dataSize));

  // Used by the 16- and 32-bit cases only. Without masks a 16-bit pixel holds five bits per
  // colour, and a 32-bit one a byte per colour with its top byte ignored.
  std::array<Channel, 3> channels;
  if (h.hasMasks) {
    for (std::size_t i = 0; i < 3; ++i) channels[i] = Channel::FromMask(h.masks[i]);
  } else if (h.bitCount == 16) {
    channels = {Channel::FromMask(0x7C00), Channel::FromMask(0x03E0), Channel::FromMask(0x001F)};
  } else {
    channels = {Channel::FromMask(0xFF0000), Channel::FromMask(0x00FF00),
                Channel::FromMask(0x0000FF)};
  }

  QImage image = NewImage(h);
  const int width = image.width();
  for (int row = 0; row < image.height(); ++row) {
    const int y = h.topDown ? row : image.height() - 1 - row;
    const std::uint8_t* src = data.data() + stride * static_cast<std::uint64_t>(row);
    auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      switch (h.bitCount) {
        case 1:
          // The leftmost pixel is in the highest bit: x = 10 reads byte 1 shifted right by 5. In
          // the 4-bit case below, even x takes the high half of the byte.
          dst[x] = PaletteColor(palette, (src[x >> 3] >> (7 - (x & 7))) & 1u);
          break;
        case 4:
          dst[x] = PaletteColor(palette, (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu);
          break;
        case 8:
          dst[x] = PaletteColor(palette, src[x]);
          break;
        case 24:
          dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
          break;
        case 16:
        case 32: {
          std::uint32_t pixel = 0;
          const int bytes = h.bitCount / 8;
          for (int b = 0; b < bytes; ++b)
            pixel |= static_cast<std::uint32_t>(src[bytes * x + b]) << (8 * b);
          dst[x] = qRgb(static_cast<int>(channels[0].Extract(pixel)),
                        static_cast<int>(channels[1].Extract(pixel)),
                        static_cast<int>(channels[2].Extract(pixel)));
          break;
        }
      }
    }
  }
  return image;
}

// Run-length decoding of 8- and 4-bit pictures. Runs that leave the picture
// and data that ends before the end-of-picture code are both invalid.
class RleDecoder {
 public:
  // The decoder keeps a reference to the palette, which must outlive it. The fill gives colour 0
  // to the pixels that moves, short rows or an early end leave out.
  RleDecoder(std::span<const std::uint8_t> data, const Header& h, const std::vector<QRgb>& palette)
      : data_(data), fourBit_(h.compression == kRle4), palette_(palette), image_(NewImage(h)) {
    image_.fill(PaletteColor(palette_, 0));
  }

  QImage Decode() {
    const std::int64_t width = image_.width();
    const std::int64_t height = image_.height();
    // Every pass consumes at least two bytes, so the loop ends with the data at the latest. A
    // first byte above 0 is a run; after a 0 the second byte selects an action, and from 3 up it
    // counts literal pixels.
    while (true) {
      if (pos_ + 2 > data_.size()) {
        // Data may stop right after the last row's end-of-line code.
        if (pos_ == data_.size() && y_ >= height) return image_;
        Invalid();
      }
      const std::uint8_t count = data_[pos_];
      const std::uint8_t value = data_[pos_ + 1];
      pos_ += 2;
      if (count > 0) {
        Run(count, value, width, height);
        continue;
      }
      switch (value) {
        case 0:  // end of line
          x_ = 0;
          ++y_;
          break;
        case 1:  // end of picture
          return image_;
        case 2: {  // move right and up
          if (pos_ + 2 > data_.size()) Invalid();
          const std::int64_t dx = data_[pos_];
          const std::int64_t dy = data_[pos_ + 1];
          pos_ += 2;
          // Landing exactly on the right or top edge is allowed, as nothing is drawn yet;
          // CheckRoom refuses any pixels that follow there.
          if (x_ + dx > width || y_ + dy > height) Invalid();
          x_ += dx;
          y_ += dy;
          break;
        }
        default:
          Literal(value, width, height);
      }
    }
  }

 private:
  // Has no bounds check of its own: the caller must have passed CheckRoom for the whole run.
  void Put(std::uint32_t index) {
    const int row = static_cast<int>(image_.height() - 1 - y_);
    reinterpret_cast<QRgb*>(image_.scanLine(row))[x_] = PaletteColor(palette_, index);
    ++x_;
  }

  // Pixels never wrap into the next row; only an end-of-line code or a move changes y_. Repeated
  // end-of-line codes may push y_ past the top, and drawing is then refused here.
  void CheckRoom(std::int64_t pixels, std::int64_t width, std::int64_t height) const {
    if (y_ >= height || x_ + pixels > width) Invalid();
  }

  // In 4-bit pictures the two halves of the byte alternate, high half first: count 5 with value
  // 0x1F paints 1, F, 1, F, 1.
  void Run(std::uint8_t count, std::uint8_t value, std::int64_t width, std::int64_t height) {
    CheckRoom(count, width, height);
    for (int i = 0; i < count; ++i) {
      if (fourBit_)
        Put((i & 1) ? (value & 0xFu) : (value >> 4));
      else
        Put(value);
    }
  }

  void Literal(std::uint8_t count, std::int64_t width, std::int64_t height) {
    CheckRoom(count, width, height);
    // Literals are padded to an even byte count. Five 4-bit pixels take 3 bytes and advance pos_
    // by 4. As pos_ never exceeds the data size, the subtraction below cannot wrap.
    const std::size_t bytes = fourBit_ ? (count + 1u) / 2u : count;
    const std::size_t padded = (bytes + 1u) & ~std::size_t{1};
    if (padded > data_.size() - pos_) Invalid();
    for (int i = 0; i < count; ++i) {
      if (fourBit_) {
        const std::uint8_t pair = data_[pos_ + static_cast<std::size_t>(i / 2)];
        Put((i & 1) ? (pair & 0xFu) : (pair >> 4));
      } else {
        Put(data_[pos_ + static_cast<std::size_t>(i)]);
      }
    }
    pos_ += padded;
  }

  std::span<const std::uint8_t> data_;
  bool fourBit_;
  const std::vector<QRgb>& palette_;
  QImage image_;
  std::size_t pos_ = 0;
  std::int64_t x_ = 0;
  std::int64_t y_ = 0;  // rows from the bottom
};

QImage DecodeRunLength(const Reader& in, const Header& h, const std::vector<QRgb>& palette) {
  const std::size_t available = in.Size() - h.pixelOffset;
  // Must precede the decoder, whose constructor allocates the image. A 2048 x 2048 picture has
  // 4194304 pixels and so needs at least 4096 bytes of data.
  const std::size_t length = h.imageSize != 0 ? h.imageSize : available;
  if (h.width * h.height >
      std::max(kFreeRlePixels, static_cast<std::int64_t>(length) * kRlePixelsPerByte))
    Invalid();
  return RleDecoder(in.Slice(h.pixelOffset, length), h, palette).Decode();
}

}  // namespace

QImage DecodeWindowsBitmap(std::span<const std::uint8_t> bytes) {
  const Reader in(bytes);
  const Header h = ReadHeader(in);
  const std::vector<QRgb> palette = ReadPalette(in, h);
  if (h.compression == kRle8 || h.compression == kRle4) return DecodeRunLength(in, h, palette);
  return DecodeUncompressed(in, h, palette);
}

}  // namespace glimra
