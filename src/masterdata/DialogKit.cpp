/*
 * Implements the dialog helpers: named controls, input fields with a typed-length limit, a key
 * filter, text colours, error messages, button rows, the wait pointer and list fonts from the
 * settings. Behaviour attached to a field comes from event filters and a dynamic property.
 * InputField records its limit in that property, and ShowStoredText reads it back later. Each
 * filter is created as a child of its field, so it is destroyed with the field.
 */
#include "masterdata/DialogKit.h"

#include "data/Global.h"
#include "data/Helpers.h"
#include "data/IniFile.h"
#include "platform/MsgBox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QTimer>

#include <algorithm>

namespace {

// The name of the dynamic property that holds a field's typed-length limit; InputField sets it and
// ShowStoredText reads it.
const char *const TypedLimit = "typedLimit";
constexpr int MaxStoredTextWidth = 640; // pixels

class SelectAllOnFocus : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            // After the mouse press has placed the cursor, so that a click selects all as well.
            auto *box = static_cast<QWidget *>(watched);
            // With the box as context, the queued call is dropped if the box is destroyed first.
            QTimer::singleShot(0, box, [box] { SelectAllText(box); });
        }
        // Returns false, so the focus event still reaches the box.
        return false;
    }
};

class KeyFilter : public QObject
{
public:
    KeyFilter(QObject *parent, const QString &allowed, bool backspaceAllowed)
        : QObject(parent), m_allowed(allowed), m_backspaceAllowed(backspaceAllowed)
    {
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Backspace is decided first: its text is a control character, which the next check would
        // let through.
        if (key->key() == Qt::Key_Backspace)
            return !m_backspaceAllowed;
        const QString text = key->text();
        // A key with no text, with a control character below 0x20 or with DEL is not a typed
        // character and passes.
        if (text.isEmpty() || text.at(0).unicode() < 0x20 || text.at(0) == QChar(0x7f))
            return false;
        // A single character outside `allowed` blocks the whole key press.
        for (QChar c : text) {
            if (!m_allowed.contains(c))
                return true;
        }
        return false;
    }

private:
    QString m_allowed;
    bool m_backspaceAllowed;
};

} // namespace

QString ControlArrayName(const QString &name, int index)
{
    return name + QLatin1Char('_') + QString::number(index);
}

QLineEdit *InputField(QWidget *parent, const QString &name, int maxLength, bool selectAllOnFocus)
{
    auto *box = NamedControl<QLineEdit>(parent, name);
    box->setMaxLength(maxLength);
    box->setProperty(TypedLimit, maxLength);
    // ShowStoredText may raise maxLength above the limit; the first edit that leaves the text at
    // the limit or below restores it. With a limit of 20 and a stored text of 25 characters,
    // maxLength stays 25 until an edit leaves 20 or fewer.
    QObject::connect(box, &QLineEdit::textEdited, box, [box, maxLength](const QString &text) {
        if (text.size() <= maxLength)
            box->setMaxLength(maxLength);
    });
    if (selectAllOnFocus)
        box->installEventFilter(new SelectAllOnFocus(box));
    return box;
}

void ShowStoredText(QLineEdit *box, const QString &text)
{
    const QVariant limit = box->property(TypedLimit);
    // A field without the property, one not made by InputField, uses its current maxLength as the
    // floor.
    box->setMaxLength(std::max(limit.isValid() ? limit.toInt() : box->maxLength(), int(text.size())));
    box->setText(text);
    // Wide enough to show the whole text, its beginning in view.
    const int textWidth = box->fontMetrics().horizontalAdvance(text) + 2 * box->fontMetrics().averageCharWidth() + 8;
    box->setMinimumWidth(std::max(box->minimumWidth(), std::min(textWidth, MaxStoredTextWidth)));
    box->setCursorPosition(0);
}

void InstallKeyFilter(QLineEdit *box, const QString &allowed, bool backspaceAllowed)
{
    box->installEventFilter(new KeyFilter(box, allowed, backspaceAllowed));
}

void FocusAndSelectAll(QLineEdit *box)
{
    box->setFocus();
    box->selectAll();
}

void SetTextColour(QWidget *control, const QColor &colour)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    control->setPalette(palette);
}

void ShowRuntimeError(QWidget *parent, RuntimeErrorForm form, int number, const QString &description)
{
    MsgBox(Translate(QStringLiteral("Laufzeitfehler")) + QString::fromLatin1(form.afterWord) + QString::number(number)
               + QString::fromLatin1(form.beforeDescription) + description,
           QMessageBox::Warning, QMessageBox::Ok, QString(), parent);
}

QHBoxLayout *ButtonRow(std::initializer_list<QWidget *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QWidget *button : buttons)
        row->addWidget(button);
    return row;
}

HourGlass::HourGlass() { SetMousePointer(11); }
HourGlass::~HourGlass() { SetMousePointer(0); }

void ApplyListFont(QWidget *list, const QString &section)
{
    QFont font = list->font();
    const QString name = SettingsIni().GetStringValue(section, QStringLiteral("FontName"), QString());
    if (!name.trimmed().isEmpty())
        font.setFamily(name);
    const qint32 size = SettingsIni().GetLongValue(section, QStringLiteral("FontSize"), 0);
    // A size outside 1 to 2048, and a missing key read as 0, keep the list's current size.
    if (size > 0 && size <= 2048)
        font.setPointSize(size);
    // Bold and italic are always set: a missing key turns them off.
    font.setBold(SettingsIni().GetLongValue(section, QStringLiteral("FontBold"), 0) != 0);
    font.setItalic(SettingsIni().GetLongValue(section, QStringLiteral("FontItalic"), 0) != 0);
    list->setFont(font);
}
