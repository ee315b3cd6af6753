#include "glimra/Translation.h"

#include <QTranslator>
#include <mutex>

#ifdef GLIMRA_HAVE_TRANSLATIONS
// Resources compiled into a static library are only linked in when
// something refers to their initialiser; this function, outside every
// namespace as the macro requires, is that reference.
static void InitGlimraTranslationResources() {
  Q_INIT_RESOURCE(glimra_translations);
}
#endif

namespace glimra {

bool loadTranslation(QTranslator& translator, const QLocale& locale) {
#ifdef GLIMRA_HAVE_TRANSLATIONS
  static std::once_flag once;
  std::call_once(once, InitGlimraTranslationResources);
#endif
  return translator.load(locale, QStringLiteral("glimra"), QStringLiteral("_"),
                         QStringLiteral(":/glimra/translations"));
}

}  // namespace glimra
