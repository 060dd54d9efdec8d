#pragma once
#include <QStringList>

// Runs the upload program on the program folder already chosen, with its arguments
// (without the program name and the folder switch). Returns the exit status (TarnellExit).
int RunTarnell(const QStringList &arguments);
