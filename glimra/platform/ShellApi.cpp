#include "glimra/platform/ShellApi.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QPainter>
#include <QStandardPaths>
#include <QUrl>
#include <array>
#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "glimra/platform/CodePage.h"
#include "glimra/platform/GuiThread.h"
#include "glimra/platform/PainterState.h"
#include "glimra/platform/PictureBudget.h"
#include "glimra/platform/SysUtils.h"

namespace glimra {

namespace {

// Each icon once, in the order it was first asked for; index 0 is the
// generic document. The lists grow only by names the theme knows, so their
// size is bounded by the theme, not by what callers ask.
class IconRegistry {
 public:
  static IconRegistry& Instance() {
    static IconRegistry registry;
    return registry;
  }

  int IndexOf(const std::vector<QString>& candidates) {
    for (const QString& name : candidates) {
      if (name.isEmpty()) continue;
      if (auto it = indices_.find(name); it != indices_.end()) return it->second;
      QIcon icon = Lookup(name);
      if (icon.isNull()) continue;
      return Add(name, std::move(icon));
    }
    return 0;
  }

  int Count() const { return static_cast<int>(entries_.size()); }

  std::string NameAt(int index) const {
    if (index < 0 || index >= Count()) return {};
    return QStringToAnsi(entries_[static_cast<std::size_t>(index)].name);
  }

  // The icon at its list's size and the device's pixel ratio, made on first
  // use; null outside the list.
  const QImage* Picture(int index, int size, qreal ratio) {
    if (index < 0 || index >= Count()) return nullptr;
    Entry& entry = entries_[static_cast<std::size_t>(index)];
    QImage& picture = ratio == 1.0 ? (size <= 16 ? entry.small : entry.large)
                                   : entry.scaled[{size <= 16 ? 16 : 32, ratio}];
    if (picture.isNull()) picture = Render(entry.icon, size, ratio);
    return &picture;
  }

  void SetLookup(TIconThemeLookup lookup) { lookup_ = std::move(lookup); }

  QIcon Lookup(const QString& name) {
    if (lookup_) return lookup_(name);
    EnsureTheme();
    return QIcon::fromTheme(name);
  }

 private:
  struct Entry {
    QString name;
    QIcon icon;
    QImage small;
    QImage large;
    // Pictures for screens with more device pixels, by size and ratio.
    std::map<std::pair<int, qreal>, QImage> scaled;
  };

  IconRegistry() {
    // Index 0 exists even when no theme answers, so that every list has it.
    const int index =
        IndexOf({QStringLiteral("text-x-generic"), QStringLiteral("application-octet-stream"),
                 QStringLiteral("application-x-generic")});
    if (index == 0 && entries_.empty()) Add(QStringLiteral("text-x-generic"), QIcon());
  }

  int Add(const QString& name, QIcon icon) {
    entries_.push_back({name, std::move(icon), {}, {}, {}});
    const int index = Count() - 1;
    indices_.emplace(name, index);
    return index;
  }

  static void EnsureTheme() {
    static bool done = false;
    if (done) return;
    done = true;
    // Without a desktop session (as on the offscreen platform) no theme is
    // configured; the desktop's default theme is the one users see.
    const QString configured = QIcon::themeName();
    if (configured.isEmpty() || configured == QLatin1String("hicolor"))
      QIcon::setThemeName(QStringLiteral("Adwaita"));
    if (QIcon::fallbackThemeName().isEmpty())
      QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
    // Platforms without a desktop theme plug-in search only the resources;
    // the freedesktop locations are the data directories' "icons" folders.
    QStringList themes = QIcon::themeSearchPaths();
    QStringList pixmaps = QIcon::fallbackSearchPaths();
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
      if (!themes.contains(data + QLatin1String("/icons")))
        themes.append(data + QLatin1String("/icons"));
      if (!pixmaps.contains(data + QLatin1String("/pixmaps")))
        pixmaps.append(data + QLatin1String("/pixmaps"));
    }
    QIcon::setThemeSearchPaths(themes);
    QIcon::setFallbackSearchPaths(pixmaps);
  }

  // The picture has size x size logical pixels; at a ratio above 1 the theme
  // gives its larger picture instead of one drawn bigger.
  static QImage Render(const QIcon& icon, int size, qreal ratio) {
    const int pixels = qRound(size * ratio);
    QImage picture(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    if (icon.isNull()) return picture;
    const QPixmap pixmap = icon.pixmap(QSize(size, size), ratio);
    QPainter painter(&picture);
    const QSize actual = pixmap.deviceIndependentSize().toSize().boundedTo(QSize(size, size));
    // A theme without this size gives a smaller picture; it sits centred.
    painter.drawPixmap(
        QRect(QPoint((size - actual.width()) / 2, (size - actual.height()) / 2), actual), pixmap);
    return picture;
  }

  std::vector<Entry> entries_;
  std::map<QString, int> indices_;
  TIconThemeLookup lookup_;
};

std::vector<QString> MimeIconNames(const QMimeType& type) {
  return {type.iconName(), type.genericIconName()};
}

const std::vector<QString>& FolderIconNames() {
  static const std::vector<QString> names = {QStringLiteral("folder"),
                                             QStringLiteral("inode-directory")};
  return names;
}

bool AsFolder(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int IndexByName(const QString& name, DWORD attributes) {
  IconRegistry& registry = IconRegistry::Instance();
  if (AsFolder(attributes)) return registry.IndexOf(FolderIconNames());
  return registry.IndexOf(
      MimeIconNames(QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension)));
}

int IndexOnDisk(const QString& name, const QFileInfo& info) {
  IconRegistry& registry = IconRegistry::Instance();
  if (info.isDir()) return registry.IndexOf(FolderIconNames());
  // Only plain files are read for their content: a pipe or a device might
  // block or never end.
  const QMimeDatabase::MatchMode mode =
      info.isFile() ? QMimeDatabase::MatchDefault : QMimeDatabase::MatchExtension;
  return registry.IndexOf(MimeIconNames(QMimeDatabase().mimeTypeForFile(name, mode)));
}

// What an item on disk looked like when its type was found: a file that is
// written, replaced, or turned into a folder since has a different stamp.
struct FileStamp {
  bool folder = false;
  bool plain = false;
  qint64 size = 0;
  qint64 modified = 0;
  qint64 changed = 0;

  explicit FileStamp(const QFileInfo& info)
      : folder(info.isDir()),
        plain(info.isFile()),
        size(info.size()),
        modified(info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch()),
        changed(info.fileTime(QFileDevice::FileMetadataChangeTime).toMSecsSinceEpoch()) {}
  bool operator==(const FileStamp&) const = default;
};

// Answers of icon look-ups, so that a panel that shows a file's icon does not
// read the MIME database and the file at every paint. A look-up by name
// depends only on the name and whether it is a folder; one on disk is
// answered again only while the item's stamp is unchanged, which costs one
// status query of the file instead of reading it. At most kCapacity answers
// are kept, the least recently used going first. Used on the GUI thread
// only; other threads look up afresh.
class IconIndexCache {
 public:
  static constexpr std::size_t kCapacity = 256;

  static IconIndexCache& Instance() {
    static IconIndexCache cache;
    return cache;
  }

  int ByName(const std::string& path, DWORD attributes) {
    std::string key = AsFolder(attributes) ? "n/" : "n.";
    key += path;
    if (const Entry* hit = Find(key, std::nullopt)) return hit->index;
    const int index = IndexByName(AnsiToQString(path), attributes);
    Store(std::move(key), std::nullopt, index);
    return index;
  }

  std::optional<int> OnDisk(const std::string& path) {
    const QString name = AnsiToQString(path);
    const QFileInfo info(name);
    if (!info.exists()) return std::nullopt;
    const FileStamp stamp(info);
    std::string key = "d" + path;
    if (const Entry* hit = Find(key, stamp)) return hit->index;
    const int index = IndexOnDisk(name, info);
    Store(std::move(key), stamp, index);
    return index;
  }

  // The registry's answers change with the theme that fills it.
  void Clear() {
    order_.clear();
    entries_.clear();
  }

 private:
  struct Entry {
    std::string key;
    std::optional<FileStamp> stamp;
    int index = 0;
  };
  using Order = std::list<Entry>;

  const Entry* Find(const std::string& key, const std::optional<FileStamp>& stamp) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    if (it->second->stamp != stamp) {
      order_.erase(it->second);
      entries_.erase(it);
      return nullptr;
    }
    order_.splice(order_.begin(), order_, it->second);
    return &*it->second;
  }

  void Store(std::string key, std::optional<FileStamp> stamp, int index) {
    if (order_.size() >= kCapacity) {
      entries_.erase(order_.back().key);
      order_.pop_back();
    }
    order_.push_front(Entry{key, stamp, index});
    entries_.emplace(std::move(key), order_.begin());
  }

  Order order_;
  std::unordered_map<std::string, Order::iterator> entries_;
};

// The index of path's icon, or nothing when path names nothing on disk and
// the caller wanted the disk asked.
std::optional<int> IconIndex(const std::string& path, DWORD attributes, UINT flags) {
  if (path.empty()) return 0;
  const bool byName = (flags & SHGFI_USEFILEATTRIBUTES) != 0;
  if (OnGuiThread()) {
    IconIndexCache& cache = IconIndexCache::Instance();
    return byName ? cache.ByName(path, attributes) : cache.OnDisk(path);
  }
  const QString name = AnsiToQString(path);
  if (byName) return IndexByName(name, attributes);
  const QFileInfo info(name);
  if (!info.exists()) return std::nullopt;
  return IndexOnDisk(name, info);
}

}  // namespace

class TSystemImageList {
 public:
  explicit TSystemImageList(int size) : size_(size) {}
  int Size() const { return size_; }
  COLORREF BkColor() const { return bkColor_; }
  void SetBkColor(COLORREF color) { bkColor_ = color; }

 private:
  int size_;
  COLORREF bkColor_ = CLR_NONE;
};

namespace {

TSystemImageList& SmallList() {
  static TSystemImageList list(16);
  return list;
}

TSystemImageList& LargeList() {
  static TSystemImageList list(32);
  return list;
}

// Only the two lists are handles; anything else is refused, never followed.
TSystemImageList* Known(HIMAGELIST list) {
  if (list == &SmallList() || list == &LargeList()) return list;
  return nullptr;
}

TShellOpenHandler& OpenHandler() {
  static TShellOpenHandler handler;
  return handler;
}

bool OpenWithDesktop(const TShellOpenRequest& request) {
  const QString file = AnsiToQString(request.File);
  QUrl url;
  if (file.contains(QLatin1String("://")) ||
      file.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) {
    url = QUrl(file, QUrl::StrictMode);
  } else {
    const QDir base(request.Directory.empty() ? QDir::currentPath()
                                              : AnsiToQString(request.Directory));
    url = QUrl::fromLocalFile(base.absoluteFilePath(file));
  }
  return url.isValid() && QDesktopServices::openUrl(url);
}

}  // namespace

DWORD_PTR SHGetFileInfoA(const char* path, DWORD attributes, SHFILEINFOA* info, UINT size,
                         UINT flags) {
  if (info == nullptr || size < sizeof(SHFILEINFOA) || !(flags & SHGFI_SYSICONINDEX)) return 0;
  const std::optional<int> index = IconIndex(path ? path : "", attributes, flags);
  if (!index) return 0;
  info->iIcon = *index;
  TSystemImageList& list = (flags & SHGFI_SMALLICON) ? SmallList() : LargeList();
  return reinterpret_cast<DWORD_PTR>(&list);
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  const TSystemImageList* known = Known(list);
  if (!known || !cx || !cy) return false;
  *cx = known->Size();
  *cy = known->Size();
  return true;
}

int ImageList_GetImageCount(HIMAGELIST list) {
  return Known(list) ? IconRegistry::Instance().Count() : -1;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
  TSystemImageList* known = Known(list);
  if (!known) return CLR_NONE;
  const COLORREF previous = known->BkColor();
  known->SetBkColor(color);
  return previous;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
  const TSystemImageList* known = Known(list);
  if (!known || dc == nullptr) return false;
  IconRegistry& icons = IconRegistry::Instance();
  if (index < 0 || index >= icons.Count()) return false;
  QPainter& painter = dc->Painter();
  const QImage* picture = icons.Picture(index, known->Size(), PainterPixelRatio(painter));
  const TPainterState state(painter);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (!(style & ILD_TRANSPARENT) && known->BkColor() != CLR_NONE) {
    const COLORREF c = known->BkColor();
    painter.fillRect(QRect(x, y, known->Size(), known->Size()),
                     QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                            static_cast<int>((c >> 16) & 0xFF)));
  }
  painter.drawImage(QPoint(x, y), *picture);
  return true;
}

std::string SystemIconName(int index) {
  return IconRegistry::Instance().NameAt(index);
}

void SetIconThemeLookup(TIconThemeLookup lookup) {
  IconRegistry::Instance().SetLookup(std::move(lookup));
  IconIndexCache::Instance().Clear();
}

QIcon ThemeIcon(const std::string& Name) {
  if (Name.empty()) return {};
  return IconRegistry::Instance().Lookup(AnsiToQString(Name));
}

void DrawThemeIcon(HDC dc, const TRect& Rect, const QIcon& Icon) {
  if (dc == nullptr || Icon.isNull()) return;
  const std::int64_t width = std::int64_t{Rect.Right} - Rect.Left;
  const std::int64_t height = std::int64_t{Rect.Bottom} - Rect.Top;
  if (width <= 0 || height <= 0) return;
  QPainter& painter = dc->Painter();
  const qreal ratio = PainterPixelRatio(painter);
  // The theme renders the icon at the size asked for, so a size no picture
  // may have draws nothing.
  if (!FitsPictureBudget(static_cast<std::int64_t>(std::ceil(width * ratio)),
                         static_cast<std::int64_t>(std::ceil(height * ratio))))
    return;
  const QSize size(static_cast<int>(width), static_cast<int>(height));
  const QPixmap pixmap = Icon.pixmap(size, ratio);
  if (pixmap.isNull()) return;
  const TPainterState state(painter);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // A theme without this size gives a smaller picture; it sits centred.
  const QSize actual = pixmap.deviceIndependentSize().toSize().boundedTo(size);
  const QPoint at(Rect.Left + (size.width() - actual.width()) / 2,
                  Rect.Top + (size.height() - actual.height()) / 2);
  painter.drawPixmap(QRect(at, actual), pixmap);
}

TShellOpenHandler SetShellOpenHandler(TShellOpenHandler handler) {
  TShellOpenHandler previous = std::move(OpenHandler());
  OpenHandler() = std::move(handler);
  return previous;
}

std::intptr_t ShellExecuteA(const void* /*owner*/, const char* operation, const char* file,
                            const char* parameters, const char* directory, int show) {
  if (operation != nullptr && *operation != '\0' && LowerCase(operation) != "open")
    return SE_ERR_NOASSOC;
  if (file == nullptr || *file == '\0') return SE_ERR_FNF;
  const TShellOpenRequest request{file, parameters ? parameters : "", directory ? directory : "",
                                  show};
  const TShellOpenHandler& handler = OpenHandler();
  const bool opened = handler ? handler(request) : OpenWithDesktop(request);
  return opened ? 42 : SE_ERR_NOASSOC;
}

}  // namespace glimra
