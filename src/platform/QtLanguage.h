#pragma once
#include <QLocale>
#include <QString>

// The locale of a language as the settings name it ("Deutsch", "English", "Nederlands", ...; the
// German name serves too). A name it does not know gives German, the language every text of the
// programs falls back to.
QLocale LocaleOfLanguage(const QString &uiLanguage);

// Qt's own texts (message-box buttons, the file and print dialogs, the context menus of text
// fields) and its calendars in that language, from Qt's translations as the system installs them.
// Replaces the language set before.
void UseQtLanguage(const QString &uiLanguage);
