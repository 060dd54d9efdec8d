#include "data/IniFile.h"

#include "data/Regional.h"
#include "data/Win1252.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <optional>

// Our own reader and writer of the Windows settings-file format. Every call reads the file as it
// stands; every write replaces it in one step (QSaveFile), so a failed write leaves it unchanged
// and another program reading it at the same time never sees half a file.
namespace {

// The platform reads into a buffer of 255 characters, one of them the terminating zero.
constexpr int MaxValueLength = 254;

QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return Win1252::decodeLines(bytes);
}

void writeLines(const QString &path, const QStringList &lines)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(Win1252::encodeLines(lines));
    file.commit();
}

// Blanks and tabs removed at both ends, as the platform trims names and values.
QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [&text](qsizetype i) { return text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'); };
    while (begin < end && blank(begin))
        ++begin;
    while (end > begin && blank(end - 1))
        --end;
    return text.mid(begin, end - begin);
}

// The section name of a "[name]" line.
std::optional<QString> sectionOf(const QString &line)
{
    const QString t = trimBlanks(line);
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return trimBlanks(t.mid(1, close - 1));
}

QString keyOf(const QString &line)
{
    const int eq = line.indexOf(QLatin1Char('='));
    return trimBlanks(eq < 0 ? line : line.left(eq));
}

// The value of a "key=value" line as the platform gives it: blanks around it and one pair of
// enclosing quotes removed.
QString valueOf(const QString &line)
{
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return QString();
    QString value = trimBlanks(line.mid(eq + 1));
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    return value;
}

// The value as it is written into its line: values are single lines, so line breaks become
// blanks; a value that the reader would change (blanks at an end, enclosing quotes) is quoted.
QString storedForm(QString value)
{
    const int nul = value.indexOf(QChar(0));
    if (nul >= 0)
        value.truncate(nul);
    value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (value.isEmpty())
        return value;
    const bool blankAtEnd = trimBlanks(value).size() != value.size();
    const bool quoted = value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'));
    if (blankAtEnd || quoted)
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(trimBlanks(b), Qt::CaseInsensitive) == 0;
}

// Lines [begin, end) of the first section of that name; begin is the header line. -1 if none.
struct SectionRange
{
    int begin = -1;
    int end = -1;
};

SectionRange findSection(const QStringList &lines, const QString &section, int from = 0)
{
    SectionRange range;
    for (int i = from; i < lines.size(); ++i) {
        const auto name = sectionOf(lines.at(i));
        if (!name)
            continue;
        if (range.begin >= 0) {
            range.end = i;
            return range;
        }
        if (sameName(*name, section))
            range.begin = i;
    }
    if (range.begin >= 0)
        range.end = int(lines.size());
    return range;
}

int findKey(const QStringList &lines, const SectionRange &range, const QString &key)
{
    for (int i = range.begin + 1; i < range.end; ++i) {
        const QString &line = lines.at(i);
        if (!trimBlanks(line).isEmpty() && sameName(keyOf(line), key))
            return i;
    }
    return -1;
}

// The stored value; "" when the file, the section or the key is missing.
QString readText(const QString &path, const QString &section, const QString &key)
{
    if (path.isEmpty())
        return QString();
    const QStringList lines = readLines(path);
    const SectionRange range = findSection(lines, section);
    if (range.begin < 0)
        return QString();
    const int at = findKey(lines, range, key);
    if (at < 0)
        return QString();
    return valueOf(lines.at(at)).left(MaxValueLength);
}

void writeValue(const QString &path, const QString &section, const QString &key, const QString &value)
{
    if (path.isEmpty())
        return;
    QStringList lines = readLines(path);
    const QString line = trimBlanks(key) + QLatin1Char('=') + storedForm(value);
    const SectionRange range = findSection(lines, section);
    if (range.begin < 0) {
        if (!lines.isEmpty() && !trimBlanks(lines.last()).isEmpty())
            lines << QString();
        lines << QLatin1Char('[') + trimBlanks(section) + QLatin1Char(']') << line;
    } else if (const int at = findKey(lines, range, key); at >= 0) {
        lines[at] = line;
    } else {
        int insertAt = range.end;
        while (insertAt - 1 > range.begin && trimBlanks(lines.at(insertAt - 1)).isEmpty())
            --insertAt;
        lines.insert(insertAt, line);
    }
    writeLines(path, lines);
}

void removeSection(const QString &path, const QString &section)
{
    if (path.isEmpty() || !QFile::exists(path))
        return;
    QStringList lines = readLines(path);
    bool changed = false;
    for (SectionRange range = findSection(lines, section); range.begin >= 0;
         range = findSection(lines, section, range.begin)) {
        lines.erase(lines.begin() + range.begin, lines.begin() + range.end);
        changed = true;
    }
    if (changed)
        writeLines(path, lines);
}

// The stored text as a whole number (Val, rounded half to even); 0 for no number, for 0 and
// for a number beyond 32 bits.
qint32 longOf(const QString &text)
{
    return Regional::ToLong(Regional::Val(text)).value_or(0);
}

} // namespace

qint32 IniFile::GetLongValue(const QString &section, const QString &key, qint32 defaultValue) const
{
    const qint32 value = longOf(readText(m_file, section, key));
    return value == 0 ? defaultValue : value;
}

void IniFile::SetLongValue(const QString &section, const QString &key, qint32 value) const
{
    writeValue(m_file, section, key, QString::number(value));
}

QString IniFile::GetStringValue(const QString &section, const QString &key, const QString &defaultValue) const
{
    const QString value = readText(m_file, section, key);
    return value.isEmpty() ? defaultValue : value;
}

void IniFile::SetStringValue(const QString &section, const QString &key, const QString &value) const
{
    writeValue(m_file, section, key, value);
}

void IniFile::ClearSection(const QString &section) const
{
    removeSection(m_file, section);
}

void IniFile::Flush() const {}

qint32 TarnellIniFile::LongValue(const QString &section, const QString &key) const
{
    return longOf(readText(m_file, section, key));
}

void TarnellIniFile::setLongValue(const QString &section, const QString &key, qint32 value) const
{
    writeValue(m_file, section, key, QString::number(value));
}

QString TarnellIniFile::StringValue(const QString &section, const QString &key) const
{
    return readText(m_file, section, key);
}

void TarnellIniFile::setStringValue(const QString &section, const QString &key, const QString &value) const
{
    writeValue(m_file, section, key, value);
}

void TarnellIniFile::ClearSection(const QString &section) const
{
    removeSection(m_file, section);
}

void TarnellIniFile::Flush() const {}
