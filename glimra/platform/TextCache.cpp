/*
 * Keeps laid-out texts and font metrics so that repeated measuring and drawing can reuse them. A
 * font's facts carry the hash that seeds a text probe; the probe is looked up, and on a miss the
 * caller hands in its own layout and may later charge the glyphs made for it. Texts over the
 * length limit bypass that cache, and only the extent of the latest one is remembered. The caches
 * sit in one object created on first use, while the work counts and the epoch stand beside it.
 * Clearing empties all of them and raises the epoch.
 */
#include "glimra/platform/TextCache.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHashFunctions>
#include <QObject>
#include <QPaintDevice>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "glimra/platform/GuiThread.h"
#include "glimra/platform/LruCache.h"

namespace glimra {

namespace {

// The result depends on the order of mixing, so a key and a probe must combine the same parts in
// the same order to meet.
std::size_t Mix(std::size_t seed, std::size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

std::size_t HashScale(const TDeviceScale& scale) {
  std::size_t h = std::hash<int>{}(scale.DpiX);
  h = Mix(h, std::hash<int>{}(scale.DpiY));
  return Mix(h, std::hash<double>{}(scale.Ratio));
}

// The stored counterpart of TTextProbe. It owns its font and bytes, because a probe only refers to
// the caller's.
struct TTextKey {
  QFont Font;
  TDeviceScale Scale;
  std::uint32_t Format;
  std::string Bytes;
  std::size_t Hash;
};

struct TTextTraits {
  using Probe = TTextProbe;
  template <typename A>
  static bool Same(const A& a, const TTextKey& b) {
    // Cheap comparisons come first. isCopyOf settles fonts that share their data without comparing
    // every attribute.
    return a.Format == b.Format && a.Scale == b.Scale && std::string_view(a.Bytes) == b.Bytes &&
           (a.Font.isCopyOf(b.Font) || a.Font == b.Font);
  }
};

struct TFontKey {
  QFont Font;
  TDeviceScale Scale;
  std::size_t Hash;
};

struct TFontProbe {
  const QFont& Font;
  TDeviceScale Scale;
  std::size_t Hash;
};

struct TFontTraits {
  using Probe = TFontProbe;
  template <typename A>
  static bool Same(const A& a, const TFontKey& b) {
    return a.Scale == b.Scale && (a.Font.isCopyOf(b.Font) || a.Font == b.Font);
  }
};

// Each font's entry counts as one byte, so the cap counts fonts.
using TTextLru = TLruCache<TTextKey, std::shared_ptr<const TShapedText>, TTextTraits>;
using TFontLru = TLruCache<TFontKey, std::shared_ptr<const TFontFacts>, TFontTraits>;

struct TCaches;
void AttachListener(TCaches& caches);

struct TCaches {
  TTextLru Texts{kTextCacheCapBytes};
  TFontLru Fonts{kFontFactsCap};
  // A single slot: each long text measured replaces the one before. LongExtent has meaning only
  // while this key is set.
  std::optional<TTextKey> LongKey;
  TTextExtent LongExtent;
  // Becomes null when the listener is destroyed along with its parent, the application, so the
  // next use attaches a new one.
  QPointer<QObject> Listener;
};

// Starts at 1, so a holder that begins with 0 sees its values as stale.
std::uint64_t epoch = 1;

struct TTextWork {
  std::uint64_t Measured = 0;
  std::uint64_t Shaped = 0;
  std::size_t Longest = 0;
};
TTextWork work;

TCaches& Caches() {
  static TCaches caches;
  Q_ASSERT_X(!QCoreApplication::instance() || OnGuiThread(), "glimra text caches",
             "text is measured and drawn on the GUI thread only");
  // Text may be measured before the application object exists, so attaching is tried again on each
  // call until it succeeds.
  if (!caches.Listener && qGuiApp) AttachListener(caches);
  return caches;
}

// Drops the caches when the application's font changes; font database
// changes arrive as a signal.
class TFontChangeListener : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == qGuiApp && event->type() == QEvent::ApplicationFontChange) ClearTextCaches();
    // Returning false lets the event travel on to its receiver.
    return false;
  }
};

void AttachListener(TCaches& caches) {
  auto* listener = new TFontChangeListener(qGuiApp);
  qGuiApp->installEventFilter(listener);
  // With the listener as context object, the connection ends when the listener does.
  QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, listener,
                   [] { ClearTextCaches(); });
  caches.Listener = listener;
  // Fonts and glyphs must go while the font database still exists.
  qAddPostRoutine([] { ClearTextCaches(); });
}

std::size_t FontHash(const QFont& font, const TDeviceScale& scale) {
  return Mix(qHash(font), HashScale(scale));
}

constexpr std::size_t kStringHeader = 32;
// A list node, a hash node, a shared pointer's block, the key's font, and
// the allocations of the vectors and strings with the allocator's own
// bytes: set so that the estimate matches what the heap grows by
// (BM_DistinctTexts reports both).
constexpr std::size_t kEntryOverhead = 560;

}  // namespace

TDeviceScale ScaleOf(const QPaintDevice* device) {
  // Without a device the scale stays at 0, 0 and 1, which keeps these entries apart from those of
  // devices that report a real DPI.
  if (!device) return {};
  return {device->logicalDpiX(), device->logicalDpiY(), device->devicePixelRatio()};
}

// Metrics must remain the first member declared in the struct: members are initialised in
// declaration order, and the others read from it.
TFontFacts::TFontFacts(const QFont& font, const QPaintDevice* device)
    : Metrics(device ? QFontMetrics(font, device) : QFontMetrics(font)),
      Height(Metrics.height()),
      Ascent(Metrics.ascent()),
      Descent(Metrics.descent()),
      Leading(Metrics.leading()),
      AverageCharWidth(Metrics.averageCharWidth()),
      UnderlinePos(Metrics.underlinePos()),
      LineWidth(Metrics.lineWidth()),
      SpaceWidth(Metrics.horizontalAdvance(QStringLiteral(" "))) {}

std::shared_ptr<const TFontFacts> FindFontFacts(const QFont& font, const QPaintDevice* device,
                                                const TDeviceScale& scale) {
  TCaches& caches = Caches();
  const TFontProbe probe{font, scale, FontHash(font, scale)};
  // The caller gets its own shared pointer, so the facts outlive an eviction of their entry.
  if (const auto* found = caches.Fonts.Find(probe)) return *found;
  auto made = std::make_shared<TFontFacts>(font, device);
  // Set while the object can still be changed; from the next line on it is shared as const.
  made->KeyHash = probe.Hash;
  std::shared_ptr<const TFontFacts> facts = std::move(made);
  caches.Fonts.Insert(TFontKey{font, scale, probe.Hash}, facts, 1);
  return facts;
}

// Font and Bytes refer to the caller's objects, which must outlive the probe.
TTextProbe::TTextProbe(const QFont& font, const TDeviceScale& scale, std::size_t fontHash,
                       std::uint32_t format, std::string_view bytes)
    : Font(font),
      Scale(scale),
      Format(format),
      Bytes(bytes),
      Hash(Mix(Mix(fontHash, format), std::hash<std::string_view>{}(bytes))) {}

std::shared_ptr<const TShapedText> FindShapedText(const TTextProbe& probe) {
  if (!KeepsShapedText(probe)) return nullptr;
  if (const auto* found = Caches().Texts.Find(probe)) return *found;
  return nullptr;
}

std::optional<TTextExtent> FindLongExtent(const TTextProbe& probe) {
  const TCaches& caches = Caches();
  // Comparing hashes first avoids comparing thousands of bytes when the texts differ.
  if (!caches.LongKey || caches.LongKey->Hash != probe.Hash ||
      !TTextTraits::Same(probe, *caches.LongKey))
    return std::nullopt;
  return caches.LongExtent;
}

void KeepLongExtent(const TTextProbe& probe, TTextExtent extent) {
  TCaches& caches = Caches();
  // Frees the previous long text before the new one is copied, so the two are not held at once.
  caches.LongKey.reset();
  caches.LongKey.emplace(
      TTextKey{probe.Font, probe.Scale, probe.Format, std::string(probe.Bytes), probe.Hash});
  caches.LongExtent = extent;
}

bool KeepsShapedText(const TTextProbe& probe) {
  return probe.Bytes.size() <= kLongText;
}

std::shared_ptr<const TShapedText> KeepShapedText(const TTextProbe& probe, TShapedText text) {
  auto shared = std::make_shared<const TShapedText>(std::move(text));
  // A long text is still returned, but it lives only as long as the caller's pointer.
  if (!KeepsShapedText(probe)) return shared;
  const std::size_t bytes = ShapedTextBytes(*shared, probe.Bytes.size());
  Caches().Texts.Insert(
      TTextKey{probe.Font, probe.Scale, probe.Format, std::string(probe.Bytes), probe.Hash}, shared,
      bytes);
  return shared;
}

std::size_t ShapedTextBytes(const TShapedText& text, std::size_t keyBytes) {
  // A piece's glyphs count only if they exist already; those shaped later are added through
  // ChargeShapedText.
  std::size_t bytes = kEntryOverhead + sizeof(TTextKey) + sizeof(TShapedText) + keyBytes;
  for (const TShapedLine& line : text.Lines) {
    bytes += sizeof(TShapedLine) + line.Underlines.size() * sizeof(TShapedUnderline);
    for (const TShapedPiece& piece : line.Pieces)
      bytes += sizeof(TShapedPiece) + kStringHeader +
               static_cast<std::size_t>(piece.Text.capacity()) * sizeof(QChar) +
               (piece.Glyphs ? GlyphBytes(*piece.Glyphs) : 0);
  }
  return bytes;
}

std::size_t GlyphBytes(const TPieceGlyphs& glyphs) {
  constexpr std::size_t kRunOverhead = 160;
  // Each glyph counts its index and its position. Where qreal is a double that is 4 + 16 bytes, so
  // a run of 10 glyphs adds 160 + 200 = 360.
  std::size_t bytes = sizeof(TPieceGlyphs);
  for (const QGlyphRun& run : glyphs.Runs)
    bytes += kRunOverhead + static_cast<std::size_t>(run.glyphIndexes().size()) *
                                (sizeof(quint32) + sizeof(QPointF));
  return bytes;
}

void ChargeShapedText(const TTextProbe& probe, std::size_t extraBytes) {
  // Long texts were never inserted, so there is no entry to charge.
  if (!KeepsShapedText(probe)) return;
  Caches().Texts.Charge(probe, extraBytes);
}

TTextCacheStats TextCacheStats() {
  const TCaches& caches = Caches();
  return {
      caches.Texts.Entries(), caches.Texts.Bytes(), caches.Texts.Cap(), caches.Texts.Evictions(),
      caches.Fonts.Entries(), work.Measured,        work.Shaped,        work.Longest};
}

void CountMeasuredUnits(std::size_t units) {
  work.Measured += units;
  work.Longest = std::max(work.Longest, units);
}

void CountShapedUnits(std::size_t units) {
  work.Shaped += units;
  work.Longest = std::max(work.Longest, units);
}

void ClearTextCaches() {
  TCaches& caches = Caches();
  caches.Texts.Clear();
  caches.Fonts.Clear();
  caches.LongKey.reset();
  work = {};
  // Texts and facts already handed out stay valid through their shared pointers but may be
  // outdated; the new epoch tells their holders so.
  ++epoch;
}

// Reads the counter without going through Caches, so asking for the epoch neither creates the
// caches nor attaches the listener.
std::uint64_t FontEpoch() {
  return epoch;
}

void SetTextCacheCap(std::size_t bytes) {
  Caches().Texts.SetCap(bytes);
}

}  // namespace glimra
