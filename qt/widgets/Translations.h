#pragma once

#include <QLocale>
#include <QTranslator>

// The window's words in the language of a locale, Qt's own dialogs' words included, for as long
// as it lives; where there is no translation, the English texts stay.
class Translations {
public:
    explicit Translations(const QLocale& locale = QLocale());
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    // Whether the window's own words are translated.
    bool Ours() const { return ours_; }

private:
    QTranslator window_;
    QTranslator qt_;
    bool ours_ = false;
    bool qtLoaded_ = false;
};
