#include "data/IniFile.h"

// Placeholder until the settings-file implementation lands.
qint32 IniFile::GetLongValue(const QString &, const QString &, qint32 d) const { return d; }
void IniFile::SetLongValue(const QString &, const QString &, qint32) const {}
QString IniFile::GetStringValue(const QString &, const QString &, const QString &d) const { return d; }
void IniFile::SetStringValue(const QString &, const QString &, const QString &) const {}
void IniFile::ClearSection(const QString &) const {}
void IniFile::Flush() const {}
qint32 TarnellIniFile::LongValue(const QString &, const QString &) const { return 0; }
void TarnellIniFile::setLongValue(const QString &, const QString &, qint32) const {}
QString TarnellIniFile::StringValue(const QString &, const QString &) const { return {}; }
void TarnellIniFile::setStringValue(const QString &, const QString &, const QString &) const {}
void TarnellIniFile::ClearSection(const QString &) const {}
void TarnellIniFile::Flush() const {}
