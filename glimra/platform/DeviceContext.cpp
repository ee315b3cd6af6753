/*
 * Keeps the drawing state beside a QPainter and brings the two together when someone draws.
 * Callers change state_ through Current() or Restore; Painter() begins a painter if none exists
 * and sets the clip, so it has to be called again after a clip change. A context either owns its
 * painter, which Flush ends, or borrows one and restores it on destruction. VisibleArea and
 * Reaches tell what drawing can show, and FontFacts keeps the metrics of recent fonts.
 */
#include "glimra/platform/DeviceContext.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTransform>
#include <algorithm>

namespace glimra {

QRect DeviceRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
  static constexpr std::int64_t kLimit = std::int64_t{1} << 26;
  const auto bound = [](std::int64_t v) {
    return static_cast<int>(std::clamp(v, -kLimit, kLimit));
  };
  const int l = bound(left), t = bound(top), r = bound(right), b = bound(bottom);
  // Compared after clamping, so a rectangle wholly past the limit is empty too: edges 100,000,000
  // and 200,000,000 both become 67,108,864.
  if (r <= l || b <= t) return QRect();
  return QRect(l, t, r - l, b - t);
}

qreal PainterPixelRatio(const QPainter& painter) {
  if (const QPaintEngine* engine = painter.paintEngine(); engine && engine->paintDevice())
    return engine->paintDevice()->devicePixelRatioF();
  return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

TDeviceContext::TDeviceContext(QPaintDevice& device) : device_(&device) {}

TDeviceContext::TDeviceContext(QPainter& painter)
    : device_(painter.device()), painter_(&painter), borrowed_(true) {
  // Paired with the restore() in the destructor, so the painter must outlive this context and
  // still be active then.
  painter.save();
  if (painter.hasClipping()) baseClip_ = painter.clipRegion();
}

TDeviceContext::~TDeviceContext() {
  if (borrowed_)
    painter_->restore();
  else
    Flush();
}

void TDeviceContext::Begin() {
  ownPainter_ = std::make_unique<QPainter>();
  const bool hasPixels = device_ && device_->width() > 0 && device_->height() > 0;
  if (!hasPixels || !ownPainter_->begin(device_)) {
    if (scratch_.isNull()) scratch_ = QImage(1, 1, QImage::Format_RGB32);
    ownPainter_->begin(&scratch_);
  }
  painter_ = ownPainter_.get();
  clipApplied_ = false;
}

QPainter& TDeviceContext::Painter() {
  if (!painter_) Begin();
  ApplyClip();
  return *painter_;
}

void TDeviceContext::ApplyClip() {
  // clipApplied_ is needed beside the comparison, since an empty appliedClip_ also stands for "no
  // clip".
  if (clipApplied_ && appliedClip_ == state_.clip) return;
  std::optional<QRegion> effective = state_.clip;
  if (baseClip_) effective = state_.clip ? (*state_.clip & *baseClip_) : *baseClip_;
  if (effective)
    painter_->setClipRegion(*effective);
  else
    painter_->setClipping(false);
  appliedClip_ = state_.clip;
  clipApplied_ = true;
}

QRect TDeviceContext::VisibleArea() {
  if (!device_ || device_->width() <= 0 || device_->height() <= 0) return QRect();
  bool invertible = false;
  // The device transform holds the offset of a painting redirected into a
  // picture (a render of part of a parent); the combined one does not.
  const QTransform toLogical = Painter().deviceTransform().inverted(&invertible);
  if (!invertible) return QRect();
  // A widget's painting redirected into a picture (a grab, a render at
  // another pixel ratio) reaches the picture's pixels, which the transform
  // maps; the widget's own size would cut the area short.
  const QPaintEngine* engine = Painter().paintEngine();
  const QPaintDevice* target = engine && engine->paintDevice() ? engine->paintDevice() : device_;
  QRect area = toLogical.mapRect(QRectF(0, 0, target->width(), target->height())).toAlignedRect();
  if (baseClip_) area &= baseClip_->boundingRect();
  if (state_.clip) area &= state_.clip->boundingRect();
  return area;
}

bool TDeviceContext::Reaches(const QRect& rect) {
  if (!rect.intersects(VisibleArea())) return false;
  if (state_.clip && !state_.clip->intersects(rect)) return false;
  if (!paintRegion_) return true;
  // The region is in the window's coordinates; a render at another pixel
  // ratio scales the painter, which must not move the rectangle off it.
  const QTransform toWindow = Painter().combinedTransform() * windowFromDevice_;
  const QRect inWindow = toWindow.mapRect(QRectF(rect)).toAlignedRect();
  return paintRegion_->intersects(inWindow);
}

void TDeviceContext::SetPaintRegion(QRegion region) {
  paintRegion_ = std::move(region);
  // Taken now, so this call has to come before the painter is moved for the parts.
  windowFromDevice_ = Painter().combinedTransform().inverted();
}

const TFontFacts& TDeviceContext::FontFacts() {
  if (factsEpoch_ != FontEpoch()) {
    knownFonts_ = {};
    scale_ = ScaleOf(device_);
    factsEpoch_ = FontEpoch();
  }
  // isCopyOf asks whether the two fonts share their data, which is cheaper than comparing them; an
  // equal font built separately counts as a miss.
  if (knownFonts_[0].Facts && knownFonts_[0].Font.isCopyOf(state_.font))
    return *knownFonts_[0].Facts;
  auto known =
      std::find_if(knownFonts_.begin() + 1, knownFonts_.end(),
                   [this](const TKnownFont& k) { return k.Facts && k.Font.isCopyOf(state_.font); });
  if (known == knownFonts_.end()) {
    known = knownFonts_.end() - 1;
    scale_ = ScaleOf(device_);
    *known = {state_.font, FindFontFacts(state_.font, device_, scale_)};
  }
  // Moves the entry in use to the front and shifts the newer ones back: A B C D with a hit on C
  // becomes C A B D. A miss has overwritten the last, oldest entry.
  std::rotate(knownFonts_.begin(), known, known + 1);
  return *knownFonts_[0].Facts;
}

void TDeviceContext::Flush() {
  if (borrowed_ || !ownPainter_) return;
  ownPainter_->end();
  ownPainter_.reset();
  painter_ = nullptr;
}

int TDeviceContext::Save() {
  saved_.push_back(state_);
  return static_cast<int>(saved_.size());
}

bool TDeviceContext::Restore(int level) {
  const auto count = static_cast<std::int64_t>(saved_.size());
  const std::int64_t index = level < 0 ? count + level : std::int64_t{level} - 1;
  // With three states saved, level 2 and level -2 both give index 1: that state returns and one
  // stays saved.
  if (level == 0 || index < 0 || index >= count) return false;
  state_ = std::move(saved_[static_cast<std::size_t>(index)]);
  saved_.resize(static_cast<std::size_t>(index));
  return true;
}

}  // namespace glimra
