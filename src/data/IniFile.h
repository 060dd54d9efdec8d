#pragma once
#include <QString>
#include <QtGlobal>

// One settings file in the Windows settings-file format ("[Section]" lines and "Key=Value" lines,
// Windows-1252). Holds nothing but the path: every call reads or writes the file as it stands.
class IniFile
{
public:
    IniFile() = default;
    explicit IniFile(const QString &file) : m_file(file) {}

    QString File() const { return m_file; }
    void setFile(const QString &file) { m_file = file; }

    // Default for a missing or empty value, for a stored 0 and for a text that is no number.
    // Throws IniOverflowError when the number does not fit 32 bits (run-time error 6).
    qint32 GetLongValue(const QString &section, const QString &key, qint32 defaultValue) const;
    void SetLongValue(const QString &section, const QString &key, qint32 value) const;
    QString GetStringValue(const QString &section, const QString &key, const QString &defaultValue) const;
    void SetStringValue(const QString &section, const QString &key, const QString &value) const;
    void ClearSection(const QString &section) const;
    void Flush() const;

private:
    QString m_file;
};

// Run-time error 6 ("Überlauf") raised by GetLongValue.
struct IniOverflowError
{
    int number = 6;
};

// The upload program's variant: no defaults; a missing key reads as 0 or "".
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
