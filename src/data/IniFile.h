#pragma once
#include <QString>
#include <QtGlobal>

// The longest value a read gives back; the platform reads into a buffer of 255 characters, one of
// them the terminating zero.
inline constexpr int IniValueMaxLength = 254;

// One settings file in the Windows settings-file format ("[Section]" lines and "Key=Value" lines,
// Windows-1252). Every read sees the file as it stands: a write through any object at once, a
// change made on disk by another program at the next read. The parsed file is shared by all
// objects and read again only when the file changed.
class IniFile
{
public:
    IniFile() = default;
    explicit IniFile(const QString &file) : m_file(file) {}

    QString File() const { return m_file; }
    void setFile(const QString &file) { m_file = file; }

    // The stored text read as the runtime's Val and rounded half to even. Default for a missing
    // or empty value, for a stored 0, for a text that is no number, and for a number that does
    // not fit 32 bits. Never throws.
    qint32 GetLongValue(const QString &section, const QString &key, qint32 defaultValue) const;
    void SetLongValue(const QString &section, const QString &key, qint32 value) const;
    // The stored text, at most IniValueMaxLength characters; the default when it is missing or empty.
    QString GetStringValue(const QString &section, const QString &key, const QString &defaultValue) const;
    void SetStringValue(const QString &section, const QString &key, const QString &value) const;
    // Removes the section with all its keys.
    void ClearSection(const QString &section) const;
    // Nothing is held between calls: every write is on disk when it returns.
    void Flush() const;

private:
    QString m_file;
};

// While one lives on a thread, a settings file read on that thread is checked on disk at its first
// read only: a long run of reads (the restart of clocking reads values for every stored arrival)
// then costs no file check each. Writes are seen at once as always.
class SettingsReadBatch
{
public:
    SettingsReadBatch();
    ~SettingsReadBatch();
    SettingsReadBatch(const SettingsReadBatch &) = delete;
    SettingsReadBatch &operator=(const SettingsReadBatch &) = delete;
};

// The upload program's variant: no defaults; a missing key, a stored 0, a text that is no
// number and a number beyond 32 bits read as 0; a missing or empty text as "".
class TarnellIniFile
{
public:
    TarnellIniFile() = default;
    explicit TarnellIniFile(const QString &file) : m_file(file) {}

    QString File() const { return m_file; }
    void setFile(const QString &file) { m_file = file; }

    qint32 LongValue(const QString &section, const QString &key) const;
    void setLongValue(const QString &section, const QString &key, qint32 value) const;
    QString StringValue(const QString &section, const QString &key) const;
    void setStringValue(const QString &section, const QString &key, const QString &value) const;
    void ClearSection(const QString &section) const;
    void Flush() const;

private:
    QString m_file;
};
