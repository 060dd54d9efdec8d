#pragma once
#include <QString>

#include <stdexcept>

// A failure that the original runtime raised as a numbered error and that reaches the caller's
// own handler, which shows its description and number.
class RuntimeError : public std::runtime_error
{
public:
    RuntimeError(int number, const QString &description)
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
    {
    }
    int number() const { return m_number; }
    QString description() const { return m_description; }

    // The runtime's own errors, with their German descriptions.
    static RuntimeError invalidCall() { return {5, QStringLiteral("Ungültiger Prozeduraufruf oder ungültiges Argument")}; }
    static RuntimeError overflow() { return {6, QStringLiteral("Überlauf")}; }
    static RuntimeError typeMismatch() { return {13, QStringLiteral("Typen unverträglich")}; }
    static RuntimeError fileNotFound() { return {53, QStringLiteral("Datei nicht gefunden")}; }
    static RuntimeError fileAccess() { return {75, QStringLiteral("Fehler beim Zugriff auf Pfad/Datei")}; }
    static RuntimeError noCurrentRecord() { return {3021, QStringLiteral("Kein aktueller Datensatz.")}; }

private:
    int m_number;
    QString m_description;
};
