#pragma once
#include <QString>
#include <QVariant>

class QLineEdit;
class QWidget;

// Small procedures shared by the windows and modules of both subsystems.

// "" for a null value; otherwise the value as text (numbers and dates in the regional form),
// without blanks at both ends when `trim` is set.
QString NullToText(const QVariant &value, bool trim);

// Places the window in the middle of its owner's window, or of its screen when it has none,
// shrunk where it is larger than the screen's free area (FitOnScreen); shows it when asked.
void CenterForm(QWidget *window, bool show = false);

// Key-press filter: sets `keyAscii` to 0 unless it is 8 (Backspace) or its character is among
// `allowed`.
void FilterKeyAscii(const QString &allowed, int &keyAscii);

// Change filter of a text field: when the text holds a character that is not allowed, it goes
// back to the field's last accepted text; otherwise the text becomes the last accepted text.
// The change it makes itself does nothing (Global::TextFilterBusy).
void RestrictTextChars(QLineEdit *box, const QString &allowed);
// Runs FilterKeyAscii on every typed character and RestrictTextChars on every change of `box`.
void InstallCharFilter(QLineEdit *box, const QString &allowed);

// The path followed by the folder separator "/" unless it already ends with one ("" gives "/").
QString AddBackslash(const QString &path);

// 11 shows the hourglass, 0 the normal pointer.
void SetMousePointer(int pointer);

// Selects the whole text of an input control; other widgets are left alone.
void SelectAllText(QWidget *control);

// True when the path is not empty and names an existing file (wildcards * and ? allowed in the
// file name); with `includeFolders` a folder of that name counts too. False on any error.
bool FileExists(const QString &path, bool includeFolders = false);
bool FolderExists(const QString &path);
// The same test as a directory listing makes it: hidden files and folders (names beginning with
// ".") and special files (sockets, pipes, devices) do not count.
bool ListedFileExists(const QString &path, bool includeFolders = false);

// The whole file, byte for byte (its "ANSI text": one character per byte). Throws RuntimeError
// when the file cannot be read.
QByteArray ReadFileText(const QString &path);
// Writes `content` to "Abstammung" + suffix in `folder`, replacing an existing file, and returns
// its path; folder separators in the suffix are dropped. Throws RuntimeError when it cannot be
// written.
QString WritePedigreeFile(const QString &folder, const QByteArray &content, const QString &suffix);

// "DD.MM.YY HH:NN:SS" at fixed positions into a United-States date literal "M/D/YY H:N:S AM".
// Throws RuntimeError (13) when a position holds no number.
QString ToUsDateTime(const QString &s);

// The current local date and time as yyyyMMddHHmmss.
QString NowStamp14();

// Character mask test: "#" needs a digit, "&" takes any character (also a missing one), every
// other mask character must match exactly. False for an empty mask.
bool MatchesMask(const QString &value, const QString &mask);
