#include "Translations.h"

#include "behaviour/Words.h"

#include <QCoreApplication>
#include <QLibraryInfo>

Translations::Translations(const QLocale& locale)
{
    ours_ = window_.load(locale, QStringLiteral("artidx-compare"), QStringLiteral("_"), QStringLiteral(":/i18n"));
    if (ours_) {
        QCoreApplication::installTranslator(&window_);
        // The behaviour layer's words go through the same catalogue.
        artidx::SetTranslator([](const char* context, const char* text) {
            return QCoreApplication::translate(context, text).toStdString();
        });
        qtLoaded_ = qt_.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        if (qtLoaded_)
            QCoreApplication::installTranslator(&qt_);
    }
}

Translations::~Translations()
{
    if (ours_) {
        artidx::SetTranslator({});
        QCoreApplication::removeTranslator(&window_);
    }
    if (qtLoaded_)
        QCoreApplication::removeTranslator(&qt_);
}
