#pragma once
#include <QString>

// What OpenDB and CloseDB show of the database state in the main window:
// the status bar's own text, the text of its first panel, and the DatabaseOpen field.
class DatabaseView
{
public:
    virtual ~DatabaseView() = default;
    virtual void SetStatusText(const QString &text) = 0;
    virtual void SetFirstPanelText(const QString &text) = 0;
    virtual void SetDatabaseOpen(bool open) = 0;
};
