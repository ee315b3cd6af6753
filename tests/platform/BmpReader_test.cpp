/*
 * Feeds DecodeWindowsBitmap with BMP files built in memory and compares the decoded pixels or
 * expects the one bitmap error. A single table of valid files serves three purposes: it is decoded
 * as it stands, cut at every length, and damaged at random. Separate tables hold headers that
 * contradict the data and run-length codes that leave the picture or the data. The rule throughout
 * is that input yields either an RGB32 picture or EInvalidGraphic.
 */
#include "glimra/platform/BmpReader.h"

#include <gtest/gtest.h>

#include <random>

#include "glimra/platform/PictureBudget.h"
#include "glimra/platform/SysUtils.h"
#include "support/BmpBuilder.h"

namespace glimra {
namespace {

using test::BmpFile;

const QRgb R = qRgb(255, 0, 0);
const QRgb G = qRgb(0, 255, 0);
const QRgb B = qRgb(0, 0, 255);
const QRgb W = qRgb(255, 255, 255);
const QRgb K = qRgb(0, 0, 0);

QImage Decode(const BmpFile& file) {
  const std::vector<std::uint8_t> bytes = file.Bytes();
  return DecodeWindowsBitmap(bytes);
}

// Pixels top row first.
std::vector<QRgb> Pixels(const QImage& image) {
  std::vector<QRgb> out;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) out.push_back(image.pixel(x, y));
  return out;
}

// The name appears in failure traces. The file is kept as a builder, not as bytes, so each test
// can produce a fresh copy to cut or damage.
struct ValidCase {
  const char* name;
  BmpFile file;
  std::vector<QRgb> expected;  // top row first
};

// Takes the builder by value and returns the changed copy. Fields not given here keep the
// builder's defaults, including the 2 x 2 size that most of the small cases rely on.
BmpFile With(BmpFile f, std::uint32_t header, std::uint16_t bits, std::uint32_t compression,
             std::vector<std::uint8_t> pixels) {
  f.headerSize = header;
  f.bitCount = bits;
  f.compression = compression;
  f.pixels = std::move(pixels);
  return f;
}

std::vector<ValidCase> ValidCases() {
  std::vector<ValidCase> cases;
  cases.push_back({"24 bit bottom-up with row padding",
                   test::SampleBmp24(),
                   {R, G, B, W, K, qRgb(128, 128, 128)}});
  {
    BmpFile f = test::SampleBmp24();
    // A negative height means that the first stored row is the top one, so the same bytes come out
    // with the rows exchanged.
    f.height = -2;
    cases.push_back({"24 bit top-down", f, {W, K, qRgb(128, 128, 128), R, G, B}});
  }
  {
    BmpFile f;
    f.headerSize = 12;
    // Pixels are stored blue, green, red, with the bottom row first. Each row holds 6 bytes and is
    // padded to 8: FF 0 0, 0 FF 0 is blue and green below, and the second group of 8 is red and
    // white above.
    f.pixels = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
    cases.push_back({"core header, 24 bit", f, {R, W, B, G}});
  }
  cases.push_back(
      {"32 bit, alpha byte ignored",
       With({}, 40, 32, 0,
            {0xFF, 0, 0, 0x00, 0, 0xFF, 0, 0x7F, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x10}),
       {R, W, B, G}});
  // The words are little endian: E0 03 is 0x03E0, the five green bits. A full 5-bit channel of 31
  // must widen to 255, or the colours would not compare equal.
  cases.push_back({"16 bit 5-5-5",
                   With({}, 40, 16, 0, {0x1F, 0x00, 0xE0, 0x03, 0x00, 0x7C, 0xFF, 0x7F}),
                   {R, W, B, G}});
  {
    BmpFile f = With({}, 40, 16, 3, {0x1F, 0x00, 0xE0, 0x07, 0x00, 0xF8, 0xFF, 0xFF});
    // Green has six bits here, so its full value is 63 and not 31, and it too must reach 255.
    f.masks = {0xF800, 0x07E0, 0x001F};
    cases.push_back({"16 bit 5-6-5 bit fields", f, {R, W, B, G}});
  }
  for (std::uint32_t header : {108u, 124u}) {
    BmpFile f = With({}, header, 32, 3,
                     {0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00,
                      0x00, 0x00, 0xFF});
    // Red in the lowest byte, blue in the third: the masks decide.
    f.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
    cases.push_back(
        {header == 108 ? "V4 header, 32 bit bit fields" : "V5 header, 32 bit bit fields",
         f,
         {R, K, B, G}});
  }
  {
    // Rows of two indices are padded to four bytes. The bottom row is 2, 0 (blue, red) and the top
    // row 0, 1 (red, green).
    BmpFile f = With({}, 40, 8, 0, {2, 0, 0, 0, 0, 1, 0, 0});
    f.palette = {R, G, B};
    f.colorsUsed = 3;
    cases.push_back({"8 bit with a short palette", f, {R, G, B, R}});
  }
  {
    // Index 7 lies beyond the three palette entries.
    BmpFile f = With({}, 40, 4, 0, {0x17, 0, 0, 0, 0x20, 0, 0, 0});
    // The high half of a byte is the left pixel, so 0x17 is index 1, green, then index 7. An index
    // without an entry is drawn black and is not an error.
    f.palette = {R, G, B};
    f.colorsUsed = 3;
    cases.push_back({"4 bit, index beyond the palette", f, {B, R, G, K}});
  }
  {
    // The highest bit is the leftmost pixel: 0x40 is 0 then 1, white and black.
    BmpFile f = With({}, 40, 1, 0, {0x40, 0, 0, 0, 0x80, 0, 0, 0});
    f.palette = {W, K};
    cases.push_back({"1 bit", f, {K, W, W, K}});
  }
  {
    BmpFile f = With({}, 12, 8, 0, {1, 1, 0, 0, 0, 1, 0, 0});
    // A core header has no field for the number of colours, so 8 bits imply a palette of all 256
    // entries.
    f.palette.assign(256, K);
    f.palette[1] = G;
    cases.push_back({"core header, 8 bit, three-byte palette", f, {K, G, G, G}});
  }
  {
    // 4 x 3: bottom row a padded literal of three and a run of one, end of
    // line, a jump over the middle row, one pixel, end of picture.
    BmpFile f = With({}, 40, 8, 1, {0, 3, 1, 2, 3, 0, 1, 1, 0, 0, 0, 2, 1, 1, 1, 1, 0, 1});
    f.width = 4;
    f.height = 3;
    f.palette = {W, R, G, B};
    f.colorsUsed = 4;
    cases.push_back({"RLE8 with runs, literal, delta", f, {W, R, W, W, W, W, W, W, R, G, B, R}});
  }
  {
    // 3 x 2: bottom row an alternating run of three, end of line; top row a
    // literal of three (two bytes, padded), end of picture.
    BmpFile f = With({}, 40, 4, 2, {3, 0x12, 0, 0, 0, 3, 0x32, 0x10, 0, 1});
    f.width = 3;
    f.height = 2;
    f.palette = {W, R, G, B};
    f.colorsUsed = 4;
    cases.push_back({"RLE4 runs and literal", f, {B, G, R, R, G, R}});
  }
  return cases;
}

TEST(DecodeWindowsBitmap, DecodesDepthsCompressionsAndHeaders) {
  for (const ValidCase& c : ValidCases()) {
    SCOPED_TRACE(c.name);
    QImage image;
    ASSERT_NO_THROW(image = Decode(c.file));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.width(), c.file.width);
    // The height in the header is negative for top-down files, while the picture's is positive.
    EXPECT_EQ(image.height(), std::abs(c.file.height));
    EXPECT_EQ(Pixels(image), c.expected);
  }
}

// Only the bitmap error is caught, so any other exception thrown by the decoder fails the test.
void ExpectInvalid(const std::vector<std::uint8_t>& bytes) {
  try {
    DecodeWindowsBitmap(bytes);
    ADD_FAILURE() << "decoded";
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), "Bitmap image is not valid");
  }
}

TEST(DecodeWindowsBitmap, EveryTruncationIsInvalid) {
  for (const ValidCase& c : ValidCases()) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> bytes = c.file.Bytes();
    // The last cuts remove only row padding or the end-of-picture code, and even these must be
    // refused.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      SCOPED_TRACE(n);
      std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
      // The header's own file size would betray the cut; make it agree.
      if (n >= 6) {
        // The file size is stored little endian in bytes 2 to 5, which exist only from length 6
        // on. A cut at 300, or 0x012C, is written as 2C 01 00 00.
        const auto size = static_cast<std::uint32_t>(n);
        for (int i = 0; i < 4; ++i) cut[2 + static_cast<std::size_t>(i)] = (size >> (8 * i)) & 0xFF;
      }
      ExpectInvalid(cut);
    }
  }
}

TEST(DecodeWindowsBitmap, LyingHeadersAreInvalid) {
  struct Case {
    const char* name;
    BmpFile file;
  };
  std::vector<Case> cases;
  // Each case starts from the same valid file and bends one property, so a failure points at that
  // property.
  auto add = [&cases](const char* name, auto change) {
    BmpFile f = test::SampleBmp24();
    change(f);
    cases.push_back({name, f});
  };
  add("file size beyond the file", [](BmpFile& f) { f.fileSize = 1000; });
  add("pixel offset beyond the file", [](BmpFile& f) { f.pixelOffset = 4000; });
  // The file header takes 14 bytes and the info header follows, so offset 20 falls inside the
  // latter.
  add("pixel offset inside the header", [](BmpFile& f) { f.pixelOffset = 20; });
  add("image size beyond the file", [](BmpFile& f) { f.imageSize = 100000; });
  add("unknown header size", [](BmpFile& f) { f.headerSize = 20; });
  add("zero width", [](BmpFile& f) { f.width = 0; });
  add("negative width", [](BmpFile& f) { f.width = -3; });
  add("zero height", [](BmpFile& f) { f.height = 0; });
  add("width beyond the limit", [](BmpFile& f) { f.width = 40000; });
  add("height beyond the limit", [](BmpFile& f) { f.height = -40000; });
  // This height has no positive counterpart in 32 bits, so negating it as an int would overflow.
  add("most negative height", [](BmpFile& f) { f.height = INT32_MIN; });
  // 20000 x 20000 is 400 million pixels, or 1.6 GB at four bytes each.
  add("too many pixels", [](BmpFile& f) {
    f.width = 20000;
    f.height = 20000;
  });
  add("two planes", [](BmpFile& f) { f.planes = 2; });
  add("depth 7", [](BmpFile& f) { f.bitCount = 7; });
  add("depth 0 (embedded JPEG or PNG)", [](BmpFile& f) { f.bitCount = 0; });
  add("unknown compression", [](BmpFile& f) { f.compression = 4; });
  add("RLE8 at 24 bits", [](BmpFile& f) { f.compression = 1; });
  add("bit fields at 24 bits", [](BmpFile& f) {
    f.compression = 3;
    f.masks = {0xFF0000, 0xFF00, 0xFF};
  });
  // At four bytes an entry, 200 colours need 800 bytes.
  add("palette beyond the file", [](BmpFile& f) {
    f.bitCount = 8;
    f.colorsUsed = 200;
  });
  add("more colours than the depth allows", [](BmpFile& f) {
    f.bitCount = 1;
    f.colorsUsed = 3;
    // The three entries are really present, so the count agrees with the data and only the depth,
    // which allows two colours, contradicts it.
    f.palette = {K, W, R};
  });
  add("gapped bit-field mask", [](BmpFile& f) {
    f.bitCount = 32;
    f.compression = 3;
    // The red mask has a hole at bits 16 to 19, so its bits do not form one channel value.
    f.masks = {0xF0F000, 0xFF00, 0xFF};
  });
  add("16-bit mask wider than the pixel", [](BmpFile& f) {
    f.bitCount = 16;
    f.compression = 3;
    // The red mask covers bits 16 to 20, which a 16-bit pixel does not have.
    f.masks = {0x1F0000, 0x7E0, 0x1F};
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectInvalid(c.file.Bytes());
  }
  std::vector<std::uint8_t> notBm = test::SampleBmp24().Bytes();
  notBm[1] = 'A';
  ExpectInvalid(notBm);
  ExpectInvalid({});
}

// Codes come in pairs: a count and a value, or 0 followed by 0 for end of line, 1 for end of
// picture, 2 for a jump, and 3 or more for a literal of that length. The default picture is 4 x 2,
// so a count of 5 overruns a row and a jump of 3 rows overruns the top.
TEST(DecodeWindowsBitmap, RunLengthDataMustStayInsidePictureAndData) {
  struct Case {
    const char* name;
    std::uint32_t compression;
    std::vector<std::uint8_t> data;
    std::int32_t width = 4;
    std::int32_t height = 2;
  };
  std::vector<Case> cases = {
      {"run past the row end", 1, {5, 1, 0, 1}},
      {"literal past the row end", 1, {0, 5, 1, 1, 1, 1, 1, 0, 0, 1}},
      {"literal past the data", 1, {0, 4, 1, 1}},
      {"delta past the right edge", 1, {0, 2, 5, 0, 0, 1}},
      {"delta past the top", 1, {0, 2, 0, 3, 0, 1}},
      {"delta cut short", 1, {0, 2, 1}},
      {"pixels above the picture", 1, {0, 0, 0, 0, 1, 1, 0, 1}},
      {"no end of picture", 1, {4, 1, 0, 0, 2, 1}},
      {"4-bit run past the row end", 2, {5, 0x11, 0, 1}},
      {"huge picture from a few bytes", 1, {0, 1}, 8000, 8000},
  };
  // 66 KB of run-length data could claim 256 MB: more than the budget.
  std::vector<std::uint8_t> endOfLines(66 * 1024, 0);
  // The zeros are end-of-line pairs; changing the last byte makes the final pair 0, 1, a proper
  // end of picture.
  endOfLines.back() = 1;
  cases.push_back({"beyond the budget with data in proportion", 1, endOfLines, 8192, 8192});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpFile f;
    f.width = c.width;
    f.height = c.height;
    // Compression 1 goes with 8-bit indices and 2 with 4-bit ones; a mismatch would be refused
    // before the codes were read.
    f.bitCount = c.compression == 1 ? 8 : 4;
    f.compression = c.compression;
    f.palette = {W, R};
    f.colorsUsed = 2;
    f.pixels = c.data;
    ExpectInvalid(f.Bytes());
  }
  BmpFile topDown;
  topDown.bitCount = 8;
  topDown.compression = 1;
  // Run-length pictures are stored bottom-up only, so a negative height is refused whatever the
  // codes say.
  topDown.height = -2;
  topDown.palette = {W};
  topDown.colorsUsed = 1;
  topDown.pixels = {0, 1};
  ExpectInvalid(topDown.Bytes());
}

TEST(DecodeWindowsBitmap, RunLengthStopsCleanlyAfterTheLastRow) {
  BmpFile f;
  f.bitCount = 8;
  f.compression = 1;
  f.palette = {W, R};
  f.colorsUsed = 2;
  f.pixels = {2, 1, 0, 0, 1, 1, 0, 0};  // no end-of-picture code after the top row
  // The end of line after the top row takes the place of the missing code. The top row has a
  // single red pixel, and the one after it stays white.
  EXPECT_EQ(Pixels(Decode(f)), (std::vector<QRgb>{R, W, R, R}));
}

// Random damage to honest files either decodes to a picture within the
// limits or raises the bitmap error; nothing else may happen.
TEST(DecodeWindowsBitmap, SurvivesRandomDamage) {
  // The seed is fixed and mt19937 is defined exactly by the standard, so a failing round repeats
  // on the next run.
  std::mt19937 random(20240611);
  const std::vector<ValidCase> seeds = ValidCases();
  for (int round = 0; round < 4000; ++round) {
    std::vector<std::uint8_t> bytes =
        seeds[static_cast<std::size_t>(round) % seeds.size()].file.Bytes();
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = random() % bytes.size();
      switch (random() % 3) {
        case 0:
          bytes[at] = static_cast<std::uint8_t>(random());
          break;
        case 1:
          bytes[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
          break;
        default:
          // At least one byte is kept, because a later edit in the same round takes a remainder by
          // the size, which must not be 0.
          bytes.resize(std::max<std::size_t>(at, 1));
          break;
      }
    }
    try {
      const QImage image = DecodeWindowsBitmap(bytes);
      ASSERT_EQ(image.format(), QImage::Format_RGB32);
      // Damage may still leave a decodable file, so the content is not compared; only the format
      // and the size limit must hold.
      ASSERT_TRUE(FitsPictureBudget(image.width(), image.height()));
    } catch (const EInvalidGraphic&) {
    }
  }
}

}  // namespace
}  // namespace glimra
