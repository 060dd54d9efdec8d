#pragma once
#include "data/BoundSql.h"
#include "data/RuntimeError.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <utility>

class QHBoxLayout;
class QLineEdit;

// Helpers shared by the record dialogs.

// A child widget of `parent` carrying the control name `name`.
template <class W, class... Args>
W *NamedControl(QWidget *parent, const QString &name, Args &&...args)
{
    W *w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(name);
    return w;
}

// Element `index` of a control array ("Label_0", "Label_1", ...).
QString ControlArrayName(const QString &name, int index);

// A line edit in which the operator types at most `maxLength` characters, whose whole text is
// selected on entering it.
QLineEdit *InputField(QWidget *parent, const QString &name, int maxLength, bool selectAllOnFocus = true);

// Puts a stored value into an input field whole: the field's length limit holds for what the
// operator types, never for what was stored. A longer stored text can be shortened or replaced,
// not lengthened; once the operator brings it within the limit, the limit holds again.
void ShowStoredText(QLineEdit *box, const QString &text);

// Key-press filter of a text field: a typed character passes only when it is among `allowed`;
// Backspace passes when `backspaceAllowed`. Other keys (Tab, Enter, arrows, Delete) are not
// characters and always pass.
void InstallKeyFilter(QLineEdit *box, const QString &allowed, bool backspaceAllowed = true);

// The whole text of `box` is selected and it gets the focus.
void FocusAndSelectAll(QLineEdit *box);

// Text colour of a label or button (the hint colours of the dialogs).
void SetTextColour(QWidget *control, const QColor &colour);

// The forms of a dialog's run-time error message:
// Translate("Laufzeitfehler"), afterWord, the number, beforeDescription, the description.
struct RuntimeErrorForm
{
    const char *afterWord;
    const char *beforeDescription;
};
inline constexpr RuntimeErrorForm ColonAndLineBreak{": ", "\n"}; // breeder dialog, search, hand-over
inline constexpr RuntimeErrorForm ColonJoined{": ", ""};          // pigeon dialog
inline constexpr RuntimeErrorForm BlankAndLineBreak{" ", "\n"};  // flight dialog, flight choice

// Shows the message with the exclamation icon.
void ShowRuntimeError(QWidget *parent, RuntimeErrorForm form, int number, const QString &description);

// Runs `work`; a failed statement or a run-time error is shown in `form`. True when it succeeded.
template <class Work>
bool RunReported(QWidget *parent, RuntimeErrorForm form, Work &&work)
{
    try {
        work();
        return true;
    } catch (const SqlFailure &failure) {
        ShowRuntimeError(parent, form, failure.number(), failure.description());
    } catch (const RuntimeError &error) {
        ShowRuntimeError(parent, form, error.number(), error.description());
    }
    return false;
}

// The row of buttons at the foot of a dialog, right-aligned.
QHBoxLayout *ButtonRow(std::initializer_list<QWidget *> buttons);

// The hourglass pointer while it lives.
class HourGlass
{
public:
    HourGlass();
    ~HourGlass();
    HourGlass(const HourGlass &) = delete;
    HourGlass &operator=(const HourGlass &) = delete;
};

// The font of a list from its settings section (FontName, FontSize, FontBold, FontItalic of
// Corvana.ini); a value the font cannot take is skipped.
void ApplyListFont(QWidget *list, const QString &section);
