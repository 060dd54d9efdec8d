/*
 * Shared helpers: display text of stored values by their type, typing restrictions for line edits,
 * the wait cursor, file checks, the pedigree viewing file and small text conversions. Character
 * filtering has two layers on one allowed set. KeyAsciiFilter drops refused keystrokes through
 * FilterKeyAscii, and RestrictTextChars undoes any other change, such as a paste, that brings in a
 * refused character.
 */
#include "data/Helpers.h"

#include "data/Global.h"
#include "data/ProgramFolder.h"
#include "data/Regional.h"
#include "data/RuntimeError.h"
#include "data/Win1252.h"
#include "platform/WindowPlacement.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

// The last accepted text of a filtered field lives with the field.
constexpr char kLastAcceptedText[] = "lastAcceptedText";

// Drops typed characters that FilterKeyAscii refuses.
class KeyAsciiFilter : public QObject
{
public:
    KeyAsciiFilter(const QString &allowed, QObject *parent) : QObject(parent), m_allowed(allowed) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only a single character from 32 up is judged; arrows, function keys and control
        // characters go on to the box.
        if (key->text().size() != 1 || key->text().at(0).unicode() < 32)
            return false; // navigation, editing and control keys pass
        int code = key->text().at(0).unicode();
        FilterKeyAscii(m_allowed, code);
        // Returning true swallows the key, which happens when FilterKeyAscii zeroed its code.
        return code == 0;
    }

private:
    QString m_allowed;
};

} // namespace

QString NullToText(const QVariant &value, bool trim)
{
    if (value.isNull() || !value.isValid())
        return QString();
    QString text;
    // Numbers and dates take the regional forms; every other type uses QVariant's own text.
    switch (value.typeId()) {
    case QMetaType::Double:
        text = Regional::DoubleText(value.toDouble());
        break;
    case QMetaType::Float:
        text = Regional::SingleText(value.toDouble());
        break;
    case QMetaType::QDateTime:
        text = Regional::GeneralDate(value.toDateTime());
        break;
    case QMetaType::QDate:
        text = Regional::ShortDate(value.toDate());
        break;
    case QMetaType::QTime:
        text = Regional::LongTime(value.toTime());
        break;
    default:
        text = value.toString();
    }
    return trim ? text.trimmed() : text;
}

void CenterForm(QWidget *window, bool show)
{
    if (!window)
        return;
    FitOnScreen(window);
    if (show)
        window->show();
}

void FilterKeyAscii(const QString &allowed, int &keyAscii)
{
    // Code 8 (backspace) passes. Zero, negative codes and codes beyond one UTF-16 unit are refused
    // like characters outside `allowed`.
    if (keyAscii == 8)
        return;
    if (keyAscii <= 0 || keyAscii > 0xFFFF || !allowed.contains(QChar(keyAscii)))
        keyAscii = 0;
}

void RestrictTextChars(QLineEdit *box, const QString &allowed)
{
    if (!box || Global::TextFilterBusy)
        return;
    // setText below raises textChanged again and calls back here, so the flag makes that nested
    // call return at once. Being global, it also skips any other box filtered meanwhile.
    Global::TextFilterBusy = true;
    const QString text = box->text();
    for (const QChar c : text) {
        if (!allowed.contains(c)) {
            // The whole text goes back to the last accepted one. A box without that property
            // becomes empty.
            box->setText(box->property(kLastAcceptedText).toString());
            break;
        }
    }
    box->setProperty(kLastAcceptedText, box->text());
    Global::TextFilterBusy = false;
}

void InstallCharFilter(QLineEdit *box, const QString &allowed)
{
    if (!box)
        return;
    box->installEventFilter(new KeyAsciiFilter(allowed, box));
    QObject::connect(box, &QLineEdit::textChanged, box, [box, allowed] { RestrictTextChars(box, allowed); });
}

QString AddBackslash(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

void SetMousePointer(int pointer)
{
    // 11 sets the wait cursor, replacing the top override rather than stacking another. Every
    // other value pops all overrides at once.
    if (pointer == 11) {
        if (QApplication::overrideCursor())
            QApplication::changeOverrideCursor(Qt::WaitCursor);
        else
            QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void SelectAllText(QWidget *control)
{
    if (auto *line = qobject_cast<QLineEdit *>(control))
        line->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(control))
        spin->selectAll();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(control))
        plain->selectAll();
    else if (auto *rich = qobject_cast<QTextEdit *>(control))
        rich->selectAll();
}

bool FileExists(const QString &path, bool includeFolders)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
        QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System;
        if (includeFolders)
            filters |= QDir::Dirs | QDir::NoDotAndDotDot;
        return !info.dir().entryList({name}, filters).isEmpty();
    }
    return info.isFile() || (includeFolders && info.isDir());
}

bool ListedFileExists(const QString &path, bool includeFolders)
{
    if (path.isEmpty())
        return false;
    // Always a listing without hidden and system entries, so a hidden file counts as missing here,
    // unlike in FileExists.
    const QFileInfo info(QDir::cleanPath(path));
    QDir::Filters filters = QDir::Files;
    if (includeFolders)
        filters |= QDir::Dirs | QDir::NoDotAndDotDot;
    return !info.dir().entryList({info.fileName()}, filters).isEmpty();
}

bool FolderExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QByteArray ReadFileText(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile())
        throw RuntimeError::fileNotFound();
    if (!file.open(QIODevice::ReadOnly))
        throw RuntimeError::fileAccess();
    return file.readAll();
}

QString WritePedigreeFile(const QString &folder, const QByteArray &content, const QString &suffix)
{
    // The suffix comes from the database: it must not lead out of the viewing file's name.
    const QString safeSuffix = QString(suffix).remove(QLatin1Char('/')).remove(QLatin1Char('\\')).remove(QChar(0));
    const QString target = QDir(folder).filePath(QStringLiteral("Abstammung") + safeSuffix);
    // A file that cannot be removed fails before anything is written. A short write throws as
    // well.
    if (QFileInfo::exists(target) && !QFile::remove(target))
        throw RuntimeError::fileAccess();
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        throw RuntimeError::fileAccess();
    return target;
}

QString ToUsDateTime(const QString &s)
{
    // `position` is 1-based and reads two characters. "25.12.24 13:05:09" gives day 25, month 12,
    // year "24", hour 13, minute 5 and second 9, so the result is "12/25/24 1:5:9 PM" without
    // leading zeros.
    const auto number = [&s](int position) {
        bool ok = false;
        const int v = s.mid(position - 1, 2).trimmed().toInt(&ok);
        if (!ok || v < 0 || v > 255)
            throw RuntimeError::typeMismatch();
        return v;
    };
    const int day = number(1), month = number(4), hour = number(10), minute = number(13), second = number(16);
    const QString year = s.mid(6, 2);
    const QString half = hour >= 12 ? QStringLiteral("PM") : QStringLiteral("AM");
    const int hour12 = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
    return QStringLiteral("%1/%2/%3 %4:%5:%6 %7").arg(month).arg(day).arg(year).arg(hour12).arg(minute).arg(second).arg(half);
}

QString NowStamp14()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

bool MatchesMask(const QString &value, const QString &mask)
{
    if (mask.isEmpty())
        return false;
    // '&' accepts any character, even past the end of `value`, and '#' needs an ASCII digit. Any
    // other character must match exactly. Characters beyond the mask are not checked, so "12a"
    // matches "##".
    for (int i = 0; i < mask.size(); ++i) {
        const QChar m = mask.at(i);
        if (m == QLatin1Char('&'))
            continue;
        if (i >= value.size())
            return false;
        const QChar c = value.at(i);
        if (m == QLatin1Char('#') ? !(c >= QLatin1Char('0') && c <= QLatin1Char('9')) : c != m)
            return false;
    }
    return true;
}
