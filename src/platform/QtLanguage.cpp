/*
 * Maps a language name from the settings to a QLocale and installs Qt's own translation for it,
 * replacing the translator installed by the previous call.
 */
#include "platform/QtLanguage.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>

QLocale LocaleOfLanguage(const QString &uiLanguage)
{
    // Keys are lower case to match the trimmed, lowered lookup below; names are listed both with
    // and without their umlauts and accents.
    static const QHash<QString, QLocale::Language> languages = {
        {QStringLiteral("deutsch"), QLocale::German},      {QStringLiteral("german"), QLocale::German},
        {QStringLiteral("english"), QLocale::English},     {QStringLiteral("englisch"), QLocale::English},
        {QStringLiteral("nederlands"), QLocale::Dutch},    {QStringLiteral("niederlaendisch"), QLocale::Dutch},
        {QStringLiteral("niederländisch"), QLocale::Dutch}, {QStringLiteral("vlaams"), QLocale::Dutch},
        {QStringLiteral("français"), QLocale::French},     {QStringLiteral("francais"), QLocale::French},
        {QStringLiteral("franzoesisch"), QLocale::French}, {QStringLiteral("französisch"), QLocale::French},
        {QStringLiteral("polski"), QLocale::Polish},       {QStringLiteral("polnisch"), QLocale::Polish},
        {QStringLiteral("čeština"), QLocale::Czech},       {QStringLiteral("cesky"), QLocale::Czech},
        {QStringLiteral("tschechisch"), QLocale::Czech},   {QStringLiteral("dansk"), QLocale::Danish},
        {QStringLiteral("daenisch"), QLocale::Danish},     {QStringLiteral("dänisch"), QLocale::Danish},
        {QStringLiteral("magyar"), QLocale::Hungarian},    {QStringLiteral("ungarisch"), QLocale::Hungarian},
        {QStringLiteral("italiano"), QLocale::Italian},    {QStringLiteral("italienisch"), QLocale::Italian},
        {QStringLiteral("español"), QLocale::Spanish},     {QStringLiteral("espanol"), QLocale::Spanish},
        {QStringLiteral("spanisch"), QLocale::Spanish},
    };
    // E.g. " Nederlands" gives Dutch, while "Svenska" is not listed and gives German.
    return QLocale(languages.value(uiLanguage.trimmed().toLower(), QLocale::German));
}

void UseQtLanguage(const QString &uiLanguage)
{
    // The translator this function installed last; it is removed and deleted before a new one is
    // loaded.
    static QTranslator *installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    const QLocale locale = LocaleOfLanguage(uiLanguage);
    // Also makes QLocale objects constructed later without arguments use this language.
    QLocale::setDefault(locale);
    // On the heap because it must outlive this call while installed.
    auto *translator = new QTranslator;
    // English is Qt's own language: there is nothing to load.
    if (translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        installed = translator;
    } else {
        // Without a loaded file no translator stays installed, and Qt shows its English texts.
        delete translator;
    }
}
