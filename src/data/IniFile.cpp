#include "data/IniFile.h"

#include "data/Regional.h"
#include "data/Win1252.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStringList>

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <mutex>
#include <optional>

// Our own reader and writer of the Windows settings-file format. Every write replaces the file in
// one step (QSaveFile), so a failed write leaves it unchanged and another program reading it at
// the same time never sees half a file. Reads are served from a parsed copy of the file that is
// kept while the file on disk is unchanged (see SettingsFileCache below).
namespace {

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QStringList linesOf(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return Win1252::decodeLines(bytes);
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

// What tells one state of a file on disk from another. A program that replaces the file (as the
// writes here do) gives it a new inode; one that rewrites it in place changes its times.
struct FileStamp
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    bool operator==(const FileStamp &) const = default;
};

qint64 nanosecondsOf(const timespec &time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileStamp stampOf(const QString &path)
{
    struct stat info = {};
    FileStamp stamp;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modifiedNs = nanosecondsOf(info.st_mtim);
    stamp.changedNs = nanosecondsOf(info.st_ctim);
    return stamp;
}

// File times move in steps of the kernel's coarse clock (milliseconds; seconds on some file
// systems): a second change within the step of the first leaves the times as they were. A copy
// taken that close to the file's last change is compared with the bytes on disk at each read
// until the step has surely passed.
constexpr qint64 UnsettledNs = 2'000'000'000;

bool changedJustNow(const FileStamp &stamp)
{
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    return nanosecondsOf(now) - std::max(stamp.modifiedNs, stamp.changedNs) < UnsettledNs;
}

// One settings file as it was read: its lines (for writes) and its values by case-folded section
// and key, the first section and the first key of a name counting, as the platform reads them.
struct ParsedFile
{
    FileStamp stamp;
    bool unsettled = false;
    QByteArray bytes;
    QStringList lines;
    QHash<QString, QHash<QString, QString>> values;
};

ParsedFile parse(const FileStamp &stamp, const QByteArray &bytes)
{
    ParsedFile file;
    file.stamp = stamp;
    file.unsettled = changedJustNow(stamp);
    file.bytes = bytes;
    file.lines = linesOf(bytes);
    QHash<QString, QString> *section = nullptr;
    for (const QString &line : std::as_const(file.lines)) {
        if (const auto name = sectionOf(line)) {
            const QString folded = name->toCaseFolded();
            section = file.values.contains(folded) ? nullptr : &file.values[folded];
        } else if (section && !trimBlanks(line).isEmpty()) {
            const QString key = keyOf(line).toCaseFolded();
            if (!section->contains(key))
                section->insert(key, valueOf(line).left(IniValueMaxLength)); // the first one counts
        }
    }
    return file;
}

// The parsed copies of every settings file in use, shared by all objects, so that a write through
// one object is seen at once by every other. Before each use the file's stamp is checked, so a
// file changed on disk by another program is read again.
thread_local int t_batchDepth = 0;
thread_local QSet<QString> t_checkedInBatch;

class SettingsFileCache
{
public:
    static SettingsFileCache &instance()
    {
        static SettingsFileCache cache;
        return cache;
    }

    // The file as it stands on disk now (empty when it is missing); in a batch of reads, as it
    // stood at the batch's first read. The caller holds lock().
    const ParsedFile &current(const QString &path)
    {
        if (t_batchDepth > 0) {
            if (t_checkedInBatch.contains(path))
                return m_files[path];
            t_checkedInBatch.insert(path);
        }
        return onDisk(path);
    }

    // The file as it stands on disk now, also in a batch: a write starts from it.
    const ParsedFile &onDisk(const QString &path)
    {
        ParsedFile &file = m_files[path];
        const FileStamp stamp = stampOf(path);
        if (!stamp.exists) {
            file = ParsedFile();
        } else if (file.stamp != stamp || file.unsettled) {
            // Stamp first, then bytes: a change between the two is seen by the next read's stamp.
            const QByteArray bytes = readBytes(path);
            if (file.stamp == stamp && file.bytes == bytes)
                file.unsettled = changedJustNow(stamp);
            else
                file = parse(stamp, bytes);
        }
        return file;
    }

    // Replaces the file by `lines` in one step; the copy follows when the write succeeded.
    void write(const QString &path, const QStringList &lines)
    {
        const QByteArray bytes = Win1252::encodeLines(lines);
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(bytes);
        if (file.commit())
            m_files[path] = parse(stampOf(path), bytes);
    }

    std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(m_mutex); }

private:
    std::mutex m_mutex;
    QHash<QString, ParsedFile> m_files;
};

// The stored value; "" when the file, the section or the key is missing.
QString readText(const QString &path, const QString &section, const QString &key)
{
    if (path.isEmpty())
        return QString();
    SettingsFileCache &cache = SettingsFileCache::instance();
    const auto lock = cache.lock();
    const ParsedFile &file = cache.current(path);
    const auto values = file.values.constFind(section.toCaseFolded());
    return values == file.values.cend() ? QString() : values->value(key.toCaseFolded());
}

void writeValue(const QString &path, const QString &section, const QString &key, const QString &value)
{
    if (path.isEmpty())
        return;
    SettingsFileCache &cache = SettingsFileCache::instance();
    const auto lock = cache.lock();
    QStringList lines = cache.onDisk(path).lines;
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
    cache.write(path, lines);
}

void removeSection(const QString &path, const QString &section)
{
    if (path.isEmpty())
        return;
    SettingsFileCache &cache = SettingsFileCache::instance();
    const auto lock = cache.lock();
    const ParsedFile &file = cache.onDisk(path);
    if (!file.stamp.exists)
        return;
    QStringList lines = file.lines;
    bool changed = false;
    for (SectionRange range = findSection(lines, section); range.begin >= 0;
         range = findSection(lines, section, range.begin)) {
        lines.erase(lines.begin() + range.begin, lines.begin() + range.end);
        changed = true;
    }
    if (changed)
        cache.write(path, lines);
}

// The stored text as a whole number (Val, rounded half to even); 0 for no number, for 0 and
// for a number beyond 32 bits.
qint32 longOf(const QString &text)
{
    return Regional::ToLong(Regional::Val(text)).value_or(0);
}

} // namespace

SettingsReadBatch::SettingsReadBatch()
{
    ++t_batchDepth;
}

SettingsReadBatch::~SettingsReadBatch()
{
    if (--t_batchDepth == 0)
        t_checkedInBatch.clear();
}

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
