#pragma once

#include <QLocale>

#include "glimra/glimra_export.h"

class QTranslator;

namespace glimra {

// Loads the library's translation for a locale into a translator, from the
// translations built into the library ("glimra_de" for German); installed
// with QCoreApplication::installTranslator, it shows the widget's texts (the
// lock keys, the context menu, what screen readers say) in that language:
//
//   QTranslator translator;
//   if (glimra::loadTranslation(translator, QLocale()))
//     QCoreApplication::installTranslator(&translator);
//
// Gives false, and leaves the translator as it was, when the library has no
// translation for the locale's languages; the texts then stay English.
GLIMRA_EXPORT bool loadTranslation(QTranslator& translator, const QLocale& locale = QLocale());

}  // namespace glimra
