/*
 * Picks one flight of the race plan and edits the prize base and pigeons per basket stored with
 * it. The caller fills the list through ClearFlights and AddFlight, shows the dialog and reads
 * HighlightedFlightID or HighlightedLabel afterwards. Highlighting a row reloads the [Preistauben]
 * settings and then lays the flight's FlAspunkte and TBproKorb over them. OK writes a prize base
 * such as "P25" or "T10" and the basket count to that Reiseplan row, then stores the fields as the
 * new settings. Abbrechen clears the highlight, so the caller reads -1.
 */
#include "evaluation/frmAuswahl.h"

#include "data/BoundSql.h"
#include "data/ConfigFiles.h"
#include "masterdata/DialogKit.h"
#include "data/Global.h"
#include "data/Helpers.h"
#include "data/IniFile.h"
#include "data/MainWindowLink.h"
#include "data/Regional.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Every setting this dialog reads or writes lives in the [Preistauben] section.
const QString Section = QStringLiteral("Preistauben");
// These are the only characters the prize and basket fields accept.
const QString Digits = QStringLiteral("1234567890");

QString Setting(const char *key)
{
    return SettingsIni().GetStringValue(Section, QString::fromLatin1(key), QString());
}

void WriteSetting(const char *key, const QString &value)
{
    SettingsIni().SetStringValue(Section, QString::fromLatin1(key), value);
}

// The flight list. Entering it makes the first flight current without highlighting it; the first
// arrow key then highlights that flight instead of moving past it.
class FlightList : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const bool arrow = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
        // This applies only while nothing is highlighted. The arrow then selects the current row,
        // or row 0 when currentRow is -1, and the key is consumed.
        if (arrow && selectedItems().isEmpty() && count() > 0) {
            setCurrentRow(std::max(currentRow(), 0));
            return;
        }
        QListWidget::keyPressEvent(event);
    }
};

// The leading whole number of a field ("" and "abc" are 0, "007" is 7).
qint32 FieldValue(const QLineEdit *box)
{
    // Val reads only the leading number of the text, and the result is cut to a 32-bit whole
    // number.
    return qint32(Regional::Val(box->text()));
}
} // namespace

frmAuswahl::frmAuswahl(MainWindowLink &main, QWidget *parent) : QDialog(parent), m_main(main)
{
    setObjectName(QStringLiteral("frmAuswahl"));
    Liste = NamedControl<FlightList>(this, QStringLiteral("Liste"));
    Liste->setSelectionMode(QAbstractItemView::SingleSelection);
    fra = NamedControl<QGroupBox>(this, QStringLiteral("fra"));
    chkPreise = NamedControl<QCheckBox>(fra, QStringLiteral("chkPreise"), QStringLiteral("Aktiv"));
    optProzent = NamedControl<QRadioButton>(fra, QStringLiteral("optProzent"));
    txtProzent = InputField(fra, QStringLiteral("txtProzent"), 3, false);
    lbl6 = NamedControl<QLabel>(fra, ControlArrayName(QStringLiteral("lbl"), 6), QStringLiteral("%"));
    optStueck = NamedControl<QRadioButton>(fra, QStringLiteral("optStueck"));
    txtStueck = InputField(fra, QStringLiteral("txtStueck"), 5, false);
    lbl7 = NamedControl<QLabel>(fra, ControlArrayName(QStringLiteral("lbl"), 7), Translate(QStringLiteral("Tauben")));
    chkasprint = NamedControl<QCheckBox>(fra, QStringLiteral("chkasprint"), Translate(QStringLiteral("Druck mit Aspunkte")));
    frmtbprkrb = NamedControl<QGroupBox>(this, QStringLiteral("frmtbprkrb"), QStringLiteral("Tauben pro Korb"));
    txttbprokrb = InputField(frmtbprkrb, QStringLiteral("txttbprokrb"), 2, false);
    cmdok = NamedControl<QPushButton>(this, QStringLiteral("cmdok"), QStringLiteral("OK"));
    cmdAbbrechen = NamedControl<QPushButton>(this, QStringLiteral("cmdAbbrechen"), Translate(QStringLiteral("Abbrechen")));
    cmdok->setDefault(true);
    setWindowTitle(Translate(QStringLiteral("Flug auswaehlen")));
    // The caption starts with blanks so that the check box placed over its start does not hide the
    // words.
    fra->setTitle(QStringLiteral("       ") + Translate(QStringLiteral("       Anzahl Preistauben")));

    // Only the box of chkPreise shows, over the start of the frame's caption.
    const int box = style()->pixelMetric(QStyle::PM_IndicatorWidth) + 2;
    chkPreise->setFixedSize(box, box);
    // Placed by hand at the frame's top edge outside the grid, and raised so the frame does not
    // draw over it.
    chkPreise->move(10, 0);
    chkPreise->raise();

    auto *prizes = new QGridLayout(fra);
    prizes->addWidget(optProzent, 0, 0);
    prizes->addWidget(txtProzent, 0, 1);
    prizes->addWidget(lbl6, 0, 2);
    prizes->addWidget(optStueck, 1, 0);
    prizes->addWidget(txtStueck, 1, 1);
    prizes->addWidget(lbl7, 1, 2);
    prizes->addWidget(chkasprint, 2, 0, 1, 3);
    auto *basket = new QHBoxLayout(frmtbprkrb);
    basket->addWidget(txttbprokrb);
    basket->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Liste);
    layout->addWidget(fra);
    layout->addLayout(ButtonRow({cmdok, cmdAbbrechen}));
    // The basket frame sits below the buttons; showEvent decides whether it is visible.
    layout->addWidget(frmtbprkrb);

    InstallCharFilter(txtProzent, Digits);
    InstallCharFilter(txtStueck, Digits);
    // The basket field takes digits only, like the two prize fields, but through the key filter.
    InstallKeyFilter(txttbprokrb, Digits, false);
    connect(cmdok, &QPushButton::clicked, this, &frmAuswahl::cmdok_Click);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &frmAuswahl::reject);
    connect(chkPreise, &QCheckBox::toggled, this, &frmAuswahl::EnablePrizeFrame);
    connect(chkasprint, &QCheckBox::toggled, this, &frmAuswahl::chkasprint_Click);
    // Reacting to a selection change rather than a click means keyboard highlighting also loads
    // the flight's values.
    connect(Liste, &QListWidget::itemSelectionChanged, this, &frmAuswahl::LoadFlightPrizeBase);
    connect(Liste, &QListWidget::itemDoubleClicked, this, &frmAuswahl::Liste_DblClick);

    // The basket count starts at "0" until a highlighted flight brings its own TBproKorb.
    txttbprokrb->setText(QStringLiteral("0"));
    LoadPrizeSettings();
}

void frmAuswahl::ClearFlights()
{
    Liste->clear();
}

void frmAuswahl::AddFlight(const QString &label, qint32 flightId)
{
    auto *entry = new QListWidgetItem(label, Liste);
    entry->setData(Qt::UserRole, flightId);
    // The list grows with its longest flight, so that no place is cut off, up to half a screen.
    const int wanted = Liste->fontMetrics().horizontalAdvance(label) + 2 * Liste->frameWidth()
        + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12;
    // Without a screen the limit is 600 pixels.
    const int limit = screen() ? screen()->availableGeometry().width() / 2 : 600;
    // The minimum width only grows. For example, after a 300-pixel label, a shorter label keeps
    // the width, and on a 1920-pixel screen the width stops at 960.
    Liste->setMinimumWidth(std::min(std::max(Liste->minimumWidth(), wanted), limit));
}

int frmAuswahl::HighlightedIndex() const
{
    const QList<QListWidgetItem *> selected = Liste->selectedItems();
    return selected.isEmpty() ? -1 : Liste->row(selected.first());
}

qint32 frmAuswahl::HighlightedFlightID() const
{
    const int row = HighlightedIndex();
    // Returns 0 when no row is highlighted; otherwise it returns the flight id stored in the row's
    // item data.
    return row < 0 ? 0 : Liste->item(row)->data(Qt::UserRole).toInt();
}

QString frmAuswahl::HighlightedLabel() const
{
    const int row = HighlightedIndex();
    return row < 0 ? QString() : Liste->item(row)->text();
}

void frmAuswahl::showEvent(QShowEvent *event)
{
    // Decided on every show, because one instance serves callers that do and do not choose a
    // basketing flight.
    const bool basketing = m_main.ChoosingBasketingFlight();
    frmtbprkrb->setEnabled(basketing);
    frmtbprkrb->setVisible(basketing);
    QDialog::showEvent(event);
    // adjustSize runs after the base handler so a hidden basket frame no longer takes up space.
    adjustSize();
}

void frmAuswahl::SetDefaultPercentage()
{
    // An empty, zero or non-numeric percentage becomes 25.
    if (FieldValue(txtProzent) == 0)
        txtProzent->setText(QStringLiteral("25"));
}

void frmAuswahl::LoadPrizeSettings()
{
    ShowStoredText(txtProzent, Setting("Prozent"));
    ShowStoredText(txtStueck, Setting("Stueck"));
    const bool byCount = FlagSetIgnoringCase(Setting("WerteStueck"));
    // Counting by pigeons needs a nonzero count. With WerteStueck set but Stueck at 0, the count
    // is written as "0" and the percent option with its default is used instead.
    if (byCount && FieldValue(txtStueck) != 0) {
        optStueck->setChecked(true);
    } else {
        if (byCount)
            txtStueck->setText(QStringLiteral("0"));
        optProzent->setChecked(true);
        SetDefaultPercentage();
    }
    chkPreise->setChecked(FlagSetIgnoringCase(Setting("Aktiv")));
    EnablePrizeFrame();
    chkasprint->setChecked(FlagSetExactly(Setting("Asprint")));
}

void frmAuswahl::EnablePrizeFrame()
{
    const bool on = chkPreise->isChecked();
    for (QWidget *control : std::initializer_list<QWidget *>{optProzent, optStueck, txtProzent, txtStueck, lbl6, lbl7, chkasprint})
        control->setEnabled(on);
}

void frmAuswahl::LoadFlightPrizeBase()
{
    if (HighlightedIndex() < 0)
        return;
    // The settings are reloaded first, so a flight without its own prize base does not inherit the
    // previous flight's values.
    LoadPrizeSettings();
    RunReported(this, BlankAndLineBreak, [this] {
        QSqlQuery row = ExecBound(QStringLiteral("SELECT FlAspunkte, TBproKorb FROM Reiseplan WHERE ID = ?"),
                                  {HighlightedFlightID()});
        if (!row.next())
            return;
        // An empty prize base keeps the settings loaded above.
        const QString prizeBase = row.value(0).toString();
        // A prize base is a letter followed by a number. "P25" means 25 percent, and any other
        // letter, as in "T10", means 10 pigeons; the first character is dropped either way.
        if (prizeBase.startsWith(QLatin1Char('P'))) {
            optProzent->setChecked(true);
            ShowStoredText(txtProzent, prizeBase.mid(1));
        } else if (!prizeBase.isEmpty()) {
            optStueck->setChecked(true);
            ShowStoredText(txtStueck, prizeBase.mid(1));
        }
        const QString perBasket = row.value(1).toString();
        // An empty TBproKorb shows as "0".
        ShowStoredText(txttbprokrb, perBasket.isEmpty() ? QStringLiteral("0") : perBasket);
    });
}

void frmAuswahl::cmdok_Click()
{
    if (HighlightedIndex() < 0)
        return;
    QString prizeBase;
    if (optStueck->isChecked()) {
        // With a zero count, WerteStueck is stored as false and the default percentage is filled
        // in, so the next load starts on percent.
        if (FieldValue(txtStueck) == 0) {
            SetDefaultPercentage();
            WriteSetting("WerteStueck", FlagText(false));
        } else {
            WriteSetting("WerteStueck", FlagText(true));
        }
        // The prize base written for the flight is "T" followed by the pigeon count, e.g. "T12".
        prizeBase = QStringLiteral("T") + QString::number(FieldValue(txtStueck));
    } else {
        SetDefaultPercentage();
        WriteSetting("WerteStueck", FlagText(false));
        // The prize base written for the flight is "P" followed by the percentage, e.g. "P25", or
        // "P25" after an empty field took the default.
        prizeBase = QStringLiteral("P") + QString::number(FieldValue(txtProzent));
    }
    // stored is false when the update failed. Then no setting is written and the dialog stays
    // open.
    const bool stored = RunReported(this, BlankAndLineBreak, [&] {
        ExecBound(QStringLiteral("UPDATE Reiseplan SET FlAspunkte = ?, TBproKorb = ? WHERE ID = ?"),
                  {prizeBase, FieldValue(txttbprokrb), HighlightedFlightID()});
    });
    if (!stored)
        return;
    // The settings are written only after the flight row was updated, so a failed update leaves
    // them as they were.
    WriteSetting("Prozent", QString::number(FieldValue(txtProzent)));
    WriteSetting("Stueck", QString::number(FieldValue(txtStueck)));
    WriteSetting("Aktiv", FlagText(chkPreise->isChecked()));
    // The basket field goes back to "0" so that the next show starts there until a flight is
    // highlighted.
    txttbprokrb->setText(QStringLiteral("0"));
    QDialog::accept();
}

void frmAuswahl::reject()
{
    // Clearing both the selection and the current row makes HighlightedIndex return -1, which the
    // caller reads as no flight chosen.
    Liste->clearSelection();
    Liste->setCurrentRow(-1);
    // The prize fields return to the stored settings, dropping what was typed or loaded from a
    // flight.
    LoadPrizeSettings();
    QDialog::reject();
}

void frmAuswahl::Liste_DblClick()
{
    // A double click accepts the clicked row as it is, without writing its prize base or the
    // settings.
    QDialog::accept();
}

void frmAuswahl::chkasprint_Click()
{
    // Written at once on every toggle, whether the dialog later ends with OK or Abbrechen.
    WriteSetting("Asprint", FlagText(chkasprint->isChecked()));
}
