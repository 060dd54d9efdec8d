/*
 * Settings dialog that shows, edits and stores the program options kept in the settings ini and
 * the FTP ini. The constructor runs buildControls, then connectRules, then Form_Load: the widgets
 * must exist before signals are wired, and the handlers must be wired before loading so that
 * setChecked calls during the load already drive the enable rules. Tick boxes that sit in a frame
 * caption are listed in m_captionTicks, and eventFilter keeps them placed on the frame border. OK
 * writes every value back and updates Global flags and the upload timer. Some values (the COM
 * ports, the SMS switch, Asprint) are written as soon as they are clicked.
 */
#include "settings/frmSetteings.h"

#include "data/ConfigFiles.h"
#include "data/Crypt.h"
#include "data/Global.h"
#include "data/Helpers.h"
#include "data/IniFile.h"
#include "data/ProgramFolder.h"
#include "data/Regional.h"
#include "masterdata/DialogKit.h"
#include "publishing/LiveList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// Allowed characters for the numeric boxes.
const QString Digits = QStringLiteral("0123456789");
// The online account becomes a file name, a table prefix and a command-line word.
const QString AccountChars =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-");

// Every settings read and write in this file goes through this accessor.
IniFile &Settings()
{
    return SettingsIni();
}

// FTP_Dir.ini at the path the dialog sets before it reads or writes it; it holds the upload
// password, so it is readable by its owner only.
IniFile &FtpSettings()
{
    // The file path is set again on every call, so each read and write follows what ProgramFile
    // returns at that moment.
    FtpSettingsIni().setFile(ProgramFile(QString::fromLatin1(FtpSettingsFileName)));
    return FtpSettingsIni();
}

// A missing key reads as an empty string, which the load code treats as "not set".
QString Text(const IniFile &ini, const char *section, const char *key)
{
    return ini.GetStringValue(QString::fromLatin1(section), QString::fromLatin1(key), QString());
}

// A missing key reads as 0.
qint32 Number(const IniFile &ini, const char *section, const char *key)
{
    return ini.GetLongValue(QString::fromLatin1(section), QString::fromLatin1(key), 0);
}

void SetText(const IniFile &ini, const char *section, const char *key, const QString &value)
{
    ini.SetStringValue(QString::fromLatin1(section), QString::fromLatin1(key), value);
}

void SetNumber(const IniFile &ini, const char *section, const char *key, qint32 value)
{
    ini.SetLongValue(QString::fromLatin1(section), QString::fromLatin1(key), value);
}

// The number a box of digits holds (0 for an empty box).
qint32 BoxNumber(const QLineEdit *box)
{
    // Any text that ToLong yields no value for also counts as 0, so callers compare with 0 to mean
    // "empty or unset".
    return Regional::ToLong(Regional::Val(box->text())).value_or(0);
}

// What is typed or pasted into `box` keeps only the characters of `allowed`; a text the dialog
// puts there (a stored value) is shown as it stands.
void FilterTypedChars(QLineEdit *box, const QString &allowed)
{
    // Shared by both lambdas and kept alive by their captures; it holds the last text the box had.
    auto before = std::make_shared<QString>();
    // textChanged also fires for setText, so `before` follows values the dialog puts in; those
    // values are never filtered because setText emits no textEdited.
    QObject::connect(box, &QLineEdit::textChanged, box, [box, before] { *before = box->text(); });
    // Sent ahead of textChanged: `before` still holds the text as it was before the edit.
    QObject::connect(box, &QLineEdit::textEdited, box, [box, before, allowed](const QString &text) {
        // The edit is found as the span between the longest common head and tail of the old and
        // new text. Example: before "abc", pasted "a$%bc": head 1, tail 2, edited 2, inserted "$%"
        // filters to "", and the box is set back to "abc" with the cursor at 1.
        const qsizetype common = std::min(text.size(), before->size());
        qsizetype head = 0;
        while (head < common && text[head] == before->at(head))
            ++head;
        qsizetype tail = 0;
        // The tail is limited to what the head left over, so head + tail never exceeds the shorter
        // text and `edited` is never negative; a pure deletion gives edited 0.
        while (tail < common - head && text[text.size() - 1 - tail] == before->at(before->size() - 1 - tail))
            ++tail;
        const qsizetype edited = text.size() - head - tail;
        QString inserted = text.mid(head, edited);
        inserted.removeIf([&allowed](QChar c) { return !allowed.contains(c); });
        // Nothing was removed, so the edit stands as typed; this also covers deletions.
        if (inserted.size() == edited)
            return;
        // This setText emits only textChanged, which updates `before`, and not textEdited, so the
        // handler does not run again.
        box->setText(text.left(head) + inserted + text.right(tail));
        box->setCursorPosition(int(head + inserted.size()));
    });
}

QString TickText(const QCheckBox *box)
{
    return FlagText(box->isChecked());
}

// An empty or unparsable stored time shows as 00:00:00.
QTime StoredTime(const QString &text)
{
    const std::optional<QDateTime> value = Regional::ParseDateTime(text);
    return value ? value->time() : QTime(0, 0);
}

QGroupBox *Frame(QWidget *parent, const QString &name, const QString &caption)
{
    auto *frame = NamedControl<QGroupBox>(parent, name, caption);
    return frame;
}

// With a length limit, the width fits maxLength + 2 digit widths plus 12 px; for maxLength 5 that
// is seven "0" widths plus 12.
QLineEdit *Box(QWidget *parent, const char *name, int maxLength = 0)
{
    auto *box = NamedControl<QLineEdit>(parent, QString::fromLatin1(name));
    if (maxLength > 0) {
        box->setMaxLength(maxLength);
        box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (maxLength + 2) + 12);
    }
    return box;
}

} // namespace

frmSetteings::frmSetteings(const SettingsDialogContext &context, QWidget *parent) : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("frmSetteings"));
    setWindowTitle(QStringLiteral("Einstellungen"));
    buildControls();
    connectRules();
    Form_Load();
}

// --- Building ------------------------------------------------------------------------------------

void frmSetteings::buildControls()
{
    auto *columns = new QHBoxLayout;
    columns->addWidget(buildLanguageAndUpload(), 1);
    columns->addWidget(buildPrizesAndOptions(), 1);

    cmdok = NamedControl<QPushButton>(this, QStringLiteral("cmdok"), QStringLiteral("OK"));
    cmdcancel = NamedControl<QPushButton>(this, QStringLiteral("cmdcancel"), QStringLiteral("Abbrechen"));
    // Enter presses no button; Esc closes as Cancel does.
    for (QPushButton *button : {cmdok, cmdcancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setMinimumWidth(100);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdok);
    buttons->addWidget(cmdcancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
}

QWidget *frmSetteings::buildLanguageAndUpload()
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    // All four fra frames and all nine lbl labels are made here; fra[3], lbl[6] and lbl[7] are
    // moved into the right column by buildPrizesAndOptions, which therefore must run after this.
    for (int i = 0; i < 4; ++i)
        fra << Frame(column, ControlArrayName(QStringLiteral("fra"), i), QString());
    for (int i = 0; i < 9; ++i)
        lbl << NamedControl<QLabel>(column, ControlArrayName(QStringLiteral("lbl"), i));

    cmbLanguage = NamedControl<QComboBox>(fra[0], QStringLiteral("cmbLanguage"));
    (new QVBoxLayout(fra[0]))->addWidget(cmbLanguage);
    layout->addWidget(fra[0]);

    // Parented to the column rather than to fra[1], so it is placed in the column's coordinates,
    // as the frame is.
    chkAktiv = NamedControl<QCheckBox>(column, QStringLiteral("chkAktiv"), QStringLiteral("Aktiv"));
    m_captionTicks.append({fra[1], chkAktiv});
    txtFTPAdress = Box(fra[1], "txtFTPAdress");
    txtFTPStart = Box(fra[1], "txtFTPStart");
    txtFTPUser = Box(fra[1], "txtFTPUser");
    txtFTPPassword = Box(fra[1], "txtFTPPassword");
    txtFTPPassword->setEchoMode(QLineEdit::Password);
    txtFTPIntervall = Box(fra[1], "txtFTPIntervall", 5);
    // Index 0 stands for stored "m" and index 1 for stored "km".
    for (int i = 0; i < 2; ++i)
        Opgesch << NamedControl<QRadioButton>(fra[1], ControlArrayName(QStringLiteral("Opgesch"), i),
                                              i == 0 ? QStringLiteral("m/yds") : QStringLiteral("Km/Mls"));
    chkNoPrice = NamedControl<QCheckBox>(fra[1], QStringLiteral("chkNoPrice"),
                                         QStringLiteral("Tauben ohne Preise nicht in die HTM Datei schreiben"));
    chkAutoUpdate = NamedControl<QCheckBox>(fra[1], QStringLiteral("chkAutoUpdate"),
                                            QStringLiteral("Internetpreisliste automatisch aktualisieren lassen"));
    chkHangUp = NamedControl<QCheckBox>(fra[1], QStringLiteral("chkHangUp"), QStringLiteral("Verbindung nach Upload trennen"));
    // Kept hidden, but its value is still loaded and saved.
    chksFTP = NamedControl<QCheckBox>(fra[1], QStringLiteral("chksFTP"), QStringLiteral("sFTP"));
    chksFTP->hide();
    auto *upload = new QGridLayout(fra[1]);
    const QList<QPair<int, QLineEdit *>> rows = {
        {0, txtFTPAdress}, {1, txtFTPStart}, {2, txtFTPUser}, {3, txtFTPPassword}};
    // Each label index equals its grid row.
    for (const auto &[index, box] : rows) {
        lbl[index]->setParent(fra[1]);
        upload->addWidget(lbl[index], index, 0);
        upload->addWidget(box, index, 1, 1, 3);
    }
    lbl[4]->setParent(fra[1]);
    lbl[5]->setParent(fra[1]);
    upload->addWidget(lbl[4], 4, 0);
    upload->addWidget(txtFTPIntervall, 4, 1);
    upload->addWidget(lbl[5], 4, 2);
    lbl[8]->setParent(fra[1]);
    upload->addWidget(lbl[8], 5, 0);
    upload->addWidget(Opgesch[0], 5, 1);
    upload->addWidget(Opgesch[1], 5, 2);
    upload->addWidget(chkNoPrice, 6, 0, 1, 4);
    upload->addWidget(chkAutoUpdate, 7, 0, 1, 4);
    upload->addWidget(chkHangUp, 8, 0, 1, 4);
    upload->setColumnStretch(3, 1);
    layout->addWidget(fra[1]);

    cmbExcel = NamedControl<QComboBox>(fra[2], QStringLiteral("cmbExcel"));
    (new QVBoxLayout(fra[2]))->addWidget(cmbExcel);
    // Hidden, but still filled in Form_Load, and its index is still saved on OK.
    fra[2]->hide();
    layout->addWidget(fra[2]);

    frmOB = Frame(column, QStringLiteral("frmOB"), QStringLiteral("Online Bericht"));
    lblobuser = NamedControl<QLabel>(frmOB, QStringLiteral("lblobuser"), QStringLiteral("Benutzer"));
    txtOBuser = Box(frmOB, "txtOBuser");
    chkOnlineLiveListe = NamedControl<QCheckBox>(frmOB, QStringLiteral("chkOnlineLiveListe"), QStringLiteral("Live Liste"));
    chkLiveApp = NamedControl<QCheckBox>(frmOB, QStringLiteral("chkLiveApp"), QStringLiteral("App Übertragung"));
    auto *online = new QGridLayout(frmOB);
    online->addWidget(lblobuser, 0, 0);
    online->addWidget(txtOBuser, 0, 1, 1, 2);
    online->addWidget(chkOnlineLiveListe, 1, 1);
    online->addWidget(chkLiveApp, 1, 2);
    layout->addWidget(frmOB);

    frmSMS = Frame(column, QStringLiteral("frmSMS"), QStringLiteral("     SMS"));
    // Hidden and not laid out; its toggled handler is the only code that enables the SMS frame,
    // which starts disabled and hidden.
    chkSMS = NamedControl<QCheckBox>(column, QStringLiteral("chkSMS"));
    chkSMS->hide();
    auto *sms = new QGridLayout(frmSMS);
    sms->addWidget(NamedControl<QLabel>(frmSMS, QStringLiteral("lblsmscom"), QStringLiteral("COM-Anschluss")), 0, 0);
    for (int i = 1; i <= 4; ++i) {
        // Button i-1 stands for COM i, and its click stores i.
        optSMScom << NamedControl<QRadioButton>(frmSMS, QStringLiteral("optSMScom%1").arg(i), QStringLiteral("Com %1").arg(i));
        sms->addWidget(optSMScom.last(), 0, i);
    }
    txtsms = Box(frmSMS, "txtsms", 2);
    txtpin = Box(frmSMS, "txtpin", 4);
    txtpin->setEchoMode(QLineEdit::Password);
    sms->addWidget(NamedControl<QLabel>(frmSMS, QStringLiteral("lblanzahlsms"), QStringLiteral("Anzahl SMS/Züchter:")), 1, 0);
    sms->addWidget(txtsms, 1, 1);
    sms->addWidget(NamedControl<QLabel>(frmSMS, QStringLiteral("lblsmspin"), QStringLiteral("Sim Pin:")), 2, 0);
    sms->addWidget(txtpin, 2, 1);
    frmSMS->setEnabled(false);
    frmSMS->hide();
    layout->addWidget(frmSMS);
    layout->addStretch();
    return column;
}

QWidget *frmSetteings::buildPrizesAndOptions()
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);

    // fra[3] exists only because buildLanguageAndUpload ran first.
    fra[3]->setParent(column);
    chkPreise = NamedControl<QCheckBox>(column, QStringLiteral("chkPreise"), QStringLiteral("Aktiv"));
    m_captionTicks.append({fra[3], chkPreise});
    optProzent = NamedControl<QRadioButton>(fra[3], QStringLiteral("optProzent"));
    txtProzent = Box(fra[3], "txtProzent", 3);
    optStueck = NamedControl<QRadioButton>(fra[3], QStringLiteral("optStueck"));
    txtStueck = Box(fra[3], "txtStueck", 5);
    chkasprint = NamedControl<QCheckBox>(fra[3], QStringLiteral("chkasprint"), QStringLiteral("Druck mit Aspunkte"));
    lbl[6]->setParent(fra[3]);
    lbl[6]->setText(QStringLiteral("%"));
    lbl[7]->setParent(fra[3]);
    auto *prizes = new QGridLayout(fra[3]);
    prizes->addWidget(optProzent, 0, 0);
    prizes->addWidget(txtProzent, 0, 1);
    prizes->addWidget(lbl[6], 0, 2);
    prizes->addWidget(optStueck, 1, 0);
    prizes->addWidget(txtStueck, 1, 1);
    prizes->addWidget(lbl[7], 1, 2);
    prizes->addWidget(chkasprint, 2, 0, 1, 4);
    prizes->setColumnStretch(3, 1);
    layout->addWidget(fra[3]);

    frmlstb = Frame(column, QStringLiteral("frmlstb"), QStringLiteral("Listenberechnung"));
    const QStringList listCaptions = {QStringLiteral("Aspunkte"), QStringLiteral("Preise"), QStringLiteral("Preise/Zeit")};
    auto *lists = new QGridLayout(frmlstb);
    for (int i = 0; i < 3; ++i) {
        optaspunktlist << NamedControl<QRadioButton>(frmlstb, ControlArrayName(QStringLiteral("optaspunktlist"), i),
                                                     listCaptions[i]);
        lists->addWidget(optaspunktlist[i], 0, i * 2, 1, 2);
    }
    chkPktKm = NamedControl<QCheckBox>(frmlstb, QStringLiteral("chkPktKm"));
    txtPktKm = Box(frmlstb, "txtPktKm", 2);
    // Placeholder until loadListCalculation writes the stored value.
    txtPktKm->setText(QStringLiteral("0"));
    lblppkm = NamedControl<QLabel>(frmlstb, QStringLiteral("lblppkm"));
    txtKmPkt = Box(frmlstb, "txtKmPkt", 3);
    txtKmPkt->setText(QStringLiteral("0"));
    auto *points = new QHBoxLayout;
    points->addWidget(chkPktKm);
    points->addWidget(txtPktKm);
    points->addWidget(lblppkm);
    points->addWidget(txtKmPkt);
    points->addWidget(NamedControl<QLabel>(frmlstb, QStringLiteral("lblkm"), QStringLiteral("km")));
    points->addStretch();
    lists->addLayout(points, 1, 0, 1, 6);
    layout->addWidget(frmlstb);

    frmcom = Frame(column, QStringLiteral("frmcom"), QStringLiteral("COM-Anschluss"));
    auto *com = new QHBoxLayout(frmcom);
    for (int i = 1; i <= 4; ++i) {
        optcom << NamedControl<QRadioButton>(frmcom, QStringLiteral("optcom%1").arg(i), QStringLiteral("Com %1").arg(i));
        com->addWidget(optcom.last());
    }
    layout->addWidget(frmcom);

    frmNeutraleZeit = Frame(column, QStringLiteral("frmNeutraleZeit"), QString());
    // The frame has an empty title, so eventFilter places this box at the caption's left edge with
    // no gap.
    chkNeutraleZeit = NamedControl<QCheckBox>(column, QStringLiteral("chkNeutraleZeit"));
    m_captionTicks.append({frmNeutraleZeit, chkNeutraleZeit});
    dtNeutralvon = NamedControl<QTimeEdit>(frmNeutraleZeit, QStringLiteral("dtNeutralvon"));
    dtNeutralbis = NamedControl<QTimeEdit>(frmNeutraleZeit, QStringLiteral("dtNeutralbis"));
    for (QTimeEdit *picker : {dtNeutralvon, dtNeutralbis})
        picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    lblNTbis = NamedControl<QLabel>(frmNeutraleZeit, QStringLiteral("lblNTbis"));
    auto *neutral = new QHBoxLayout(frmNeutraleZeit);
    neutral->addWidget(dtNeutralvon);
    neutral->addWidget(lblNTbis);
    neutral->addWidget(dtNeutralbis);
    neutral->addStretch();
    layout->addWidget(frmNeutraleZeit);

    auto *unitsAndSystem = new QHBoxLayout;
    frmMetrisch = Frame(column, QStringLiteral("frmMetrisch"), QStringLiteral("Metrisch"));
    optmeter = NamedControl<QRadioButton>(frmMetrisch, QStringLiteral("optmeter"), QStringLiteral("meter"));
    optyds = NamedControl<QRadioButton>(frmMetrisch, QStringLiteral("optyds"), QStringLiteral("yds"));
    auto *units = new QVBoxLayout(frmMetrisch);
    units->addWidget(optmeter);
    units->addWidget(optyds);
    unitsAndSystem->addWidget(frmMetrisch);

    frSystem = Frame(column, QStringLiteral("frSystem"), QStringLiteral(" System "));
    optMC = NamedControl<QRadioButton>(frSystem, QStringLiteral("optMC"), QStringLiteral("QX4400"));
    optLG = NamedControl<QRadioButton>(frSystem, QStringLiteral("optLG"));
    chkESAEinsetzen = NamedControl<QCheckBox>(frSystem, QStringLiteral("chkESAEinsetzen"));
    chkEinsatzbezahlt = NamedControl<QCheckBox>(frSystem, QStringLiteral("chkEinsatzbezahlt"));
    auto *system = new QGridLayout(frSystem);
    system->addWidget(optMC, 0, 0);
    system->addWidget(optLG, 0, 1);
    system->addWidget(chkESAEinsetzen, 1, 0, 1, 3);
    system->addWidget(chkEinsatzbezahlt, 2, 0, 1, 3);
    system->setColumnStretch(2, 1);
    unitsAndSystem->addWidget(frSystem, 1);
    layout->addLayout(unitsAndSystem);
    layout->addStretch();

    // The frame's moves and resizes reach eventFilter, which places the tick. The filled
    // background covers the border line under the box, and raise keeps the box above the frame
    // drawn beside it.
    for (const auto &[frame, tick] : std::as_const(m_captionTicks)) {
        frame->installEventFilter(this);
        tick->setAutoFillBackground(true);
        tick->raise();
    }
    return column;
}

// A tick box in a frame's caption line sits on the frame's border right after its caption: it
// is not inside the frame, so disabling the frame never disables the box that switches it.
bool frmSetteings::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // These events mark the moments when the frame's position or caption area may have changed.
    if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::LayoutRequest) {
        for (const auto &[frame, tick] : std::as_const(m_captionTicks)) {
            if (frame != watched)
                continue;
            QStyleOptionGroupBox option;
            option.initFrom(frame);
            option.text = frame->title();
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            // The caption rectangle comes from the style, so the tick follows the platform's
            // caption placement.
            const QRect label = frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
            // The width of the trimmed title, so the tick lands in the trailing blanks that
            // TranslateSettingsCaptions adds; an 8 px gap follows any text, and none follows an
            // empty title.
            const int textWidth = frame->fontMetrics().horizontalAdvance(frame->title().trimmed());
            const QSize size = tick->sizeHint();
            // Frame and tick share the column as parent, so the frame's position plus the caption
            // offset gives the tick's place, centred vertically on the caption.
            tick->setGeometry(frame->x() + label.left() + textWidth + (textWidth ? 8 : 0),
                              frame->y() + label.center().y() - size.height() / 2, size.width(), size.height());
            tick->raise();
        }
    }
    // The event is never consumed; the boxes registered by connectRules pass through the loop
    // unmatched.
    return QDialog::eventFilter(watched, event);
}

void frmSetteings::connectRules()
{
    // The account box uses the diff filter, so pasted text loses only its invalid characters.
    FilterTypedChars(txtOBuser, AccountChars);
    InstallCharFilter(txtFTPIntervall, Digits);
    InstallCharFilter(txtProzent, Digits);
    InstallCharFilter(txtStueck, Digits);
    for (QLineEdit *box : {txtPktKm, txtKmPkt, txtsms})
        InstallKeyFilter(box, Digits);
    for (QLineEdit *box : {txtFTPIntervall, txtPktKm})
        box->installEventFilter(this);
    connect(txtFTPIntervall, &QLineEdit::editingFinished, this, [this] {
        // An empty or small value becomes the minimum; "7" or "" turns into "10" when editing
        // ends.
        if (BoxNumber(txtFTPIntervall) < 10)
            txtFTPIntervall->setText(QStringLiteral("10"));
    });
    connect(txtPktKm, &QLineEdit::editingFinished, this, [this] {
        // An emptied points box shows "0" again, which BoxNumber also reads as 0.
        if (txtPktKm->text().trimmed().isEmpty())
            txtPktKm->setText(QStringLiteral("0"));
    });

    // Connected before Form_Load fills the list, so adding and selecting items already
    // retranslates the captions.
    connect(cmbLanguage, &QComboBox::currentIndexChanged, this, [this] { TranslateSettingsCaptions(); });
    connect(chkAktiv, &QCheckBox::toggled, this, [this] { EnableFtpFields(); });
    connect(chkPreise, &QCheckBox::toggled, this, [this] { EnablePrizeFields(); });
    connect(chkNeutraleZeit, &QCheckBox::toggled, this, [this](bool on) {
        for (QWidget *w : std::initializer_list<QWidget *>{dtNeutralvon, dtNeutralbis, frmNeutraleZeit})
            w->setEnabled(on);
    });
    // The app box is usable only while the live list is ticked.
    connect(chkOnlineLiveListe, &QCheckBox::toggled, chkLiveApp, &QWidget::setEnabled);
    // clicked fires only on user clicks, not on the setChecked in loadListCalculation.
    connect(chkPktKm, &QCheckBox::clicked, this, [this](bool on) {
        txtPktKm->setEnabled(on);
        txtKmPkt->setEnabled(on);
    });

    // Written at the click: Cancel does not undo them.
    for (int i = 0; i < 4; ++i) {
        // Stores the 1-based port number, which loadOnlineAccount reads back.
        connect(optcom[i], &QRadioButton::clicked, this, [i] { SetNumber(Settings(), "Options", "COM", i + 1); });
        connect(optSMScom[i], &QRadioButton::clicked, this, [i] { SetNumber(Settings(), "SMS", "COM", i + 1); });
    }
    connect(chkSMS, &QCheckBox::toggled, this, [this](bool on) {
        // Stored at once, before OK.
        SetNumber(Settings(), "SMS", "aktiv", on ? 1 : 0);
        frmSMS->setEnabled(on);
        for (QWidget *w : optSMScom)
            w->setEnabled(on);
        txtsms->setEnabled(on);
        txtpin->setEnabled(on);
    });
    // clicked, so the load's setChecked stores nothing.
    connect(chkasprint, &QCheckBox::clicked, this, [](bool on) { SetText(Settings(), "Preistauben", "Asprint", FlagText(on)); });

    connect(cmdok, &QPushButton::clicked, this, &frmSetteings::cmdok_Click);
    connect(cmdcancel, &QPushButton::clicked, this, &QDialog::reject);
}

// --- Loading -------------------------------------------------------------------------------------

void frmSetteings::Form_Load()
{
    // The size is fixed before centring, so the centring uses the final size.
    adjustSize();
    CenterForm(this);

    for (const QString &name : LanguageNames()) {
        cmbLanguage->addItem(name.trimmed());
        if (name.trimmed() == Global::UiLanguage)
            cmbLanguage->setCurrentIndex(cmbLanguage->count() - 1);
    }
    // When no entry equals the stored language, the box shows no selection, and OK then stores an
    // empty language.
    if (cmbLanguage->currentText() != Global::UiLanguage)
        cmbLanguage->setCurrentIndex(-1);
    for (const QString &name : ExcelFormatNames())
        cmbExcel->addItem(Translate(name.trimmed()));
    // A stored format within range is kept, anything else gives 0: format 1 with two items stays
    // 1, format 5 gives 0, and an empty list gives index -1.
    const int excel = Global::ExcelFormat != 0 && Global::ExcelFormat < cmbExcel->count() ? Global::ExcelFormat : 0;
    cmbExcel->setCurrentIndex(cmbExcel->count() ? excel : -1);

    loadPrizeBase();
    // A change of tick runs EnablePrizeFields through toggled; the explicit call below covers the
    // case where the tick stays unchanged.
    chkPreise->setChecked(FlagSetIgnoringCase(Text(Settings(), "Preistauben", "Aktiv")));
    EnablePrizeFields();
    // Runs before loadListCalculation, which translates its own captions in place.
    TranslateSettingsCaptions();
    loadUploadSettings();
    loadOptions();
    loadOnlineAccount();
    loadListCalculation();
    // Runs after loadUploadSettings has set the Tag, so a blocked auto-update box stays disabled;
    // it is called directly because toggled does not fire when the tick is unchanged.
    EnableFtpFields();
}

void frmSetteings::loadPrizeBase()
{
    txtProzent->setText(Text(Settings(), "Preistauben", "Prozent"));
    txtStueck->setText(Text(Settings(), "Preistauben", "Stueck"));
    // Count mode needs both the flag and a non-zero count. Flag set with count 0 shows count "0"
    // and percent mode; stored percent 0 or empty shows "25".
    const bool byCount = FlagSetIgnoringCase(Text(Settings(), "Preistauben", "WerteStueck"));
    if (byCount && BoxNumber(txtStueck) != 0) {
        optStueck->setChecked(true);
        return;
    }
    if (byCount)
        txtStueck->setText(QStringLiteral("0"));
    optProzent->setChecked(true);
    if (BoxNumber(txtProzent) == 0)
        txtProzent->setText(QStringLiteral("25"));
}

void frmSetteings::loadUploadSettings()
{
    const IniFile &ftp = FtpSettings();
    txtFTPAdress->setText(Text(ftp, "FTP-Server", "Name"));
    chksFTP->setChecked(Number(ftp, "FTP-Server", "sFTP") != 0);
    txtFTPStart->setText(Text(ftp, "FTP-Startverzeichnis", "Verzeichnis"));
    txtFTPUser->setText(Text(ftp, "FTP-User", "Name"));
    try {
        // Only CryptFormatError is caught here.
        txtFTPPassword->setText(UnscramblePassword(Text(ftp, "FTP-Passwort", "Passwort")));
    } catch (const CryptFormatError &) {
        // A damaged stored password shows as none; OK stores what is typed.
    }
    const qint32 interval = Number(ftp, "FTP-Intervall", "Sekunden");
    // A missing key reads as 0 and so shows "10".
    txtFTPIntervall->setText(interval < 10 ? QStringLiteral("10") : QString::number(interval));
    // Only exact "km" selects the second button; empty or any other text selects "m/yds".
    Opgesch[Text(ftp, "FTP-HTMAnsicht", "Geschwindigkeit") == QLatin1String("km") ? 1 : 0]->setChecked(true);
    chkAktiv->setChecked(FlagSetIgnoringCase(Text(ftp, "FTP-Upload", "Aktiv")));
    chkHangUp->setChecked(FlagSetIgnoringCase(Text(ftp, "FTP-Upload", "Auflegen")));
    chkAutoUpdate->setChecked(FlagSetIgnoringCase(Text(ftp, "FTP-Upload", "AutoPreisliste")));
    // While clocking is running with its list shown, auto-update is disabled and tagged so that
    // EnableFtpFields leaves it disabled.
    const bool clocking = m_context.clockingListShown && m_context.clockingStarted;
    chkAutoUpdate->setProperty("Tag", clocking ? QStringLiteral("Disabled") : QString());
    chkAutoUpdate->setEnabled(!clocking);
    // Without the key the rank page leaves out the birds without a prize: the box shows that.
    const QString onlyPrizes = Text(ftp, "FTP-Upload", "NurPreiseHtm");
    // An empty value counts as ticked; otherwise the value must pass FlagSetExactly.
    chkNoPrice->setChecked(onlyPrizes.isEmpty() || FlagSetExactly(onlyPrizes));
}

void frmSetteings::loadOptions()
{
    // A missing device key shows the device the program runs with (the clock unit, the station
    // antenna), so that OK does not switch devices unasked.
    const QString arrivalDevice = Text(Settings(), "Options", "Over");
    (arrivalDevice.isEmpty() || arrivalDevice == QLatin1String("MC") ? optMC : optLG)->setChecked(true);
    (Text(Settings(), "Options", "Metrisch") == QLatin1String("yds") ? optyds : optmeter)->setChecked(true);
    const QString basketingDevice = Text(Settings(), "Options", "Einsetzen");
    // Empty or exact "ESA" ticks station-antenna basketing.
    chkESAEinsetzen->setChecked(basketingDevice.isEmpty() || basketingDevice == QLatin1String("ESA"));
    chkEinsatzbezahlt->setChecked(Number(Settings(), "Options", "Einsatzbezahlt") != 0);

    const bool neutral = Text(Settings(), "Options", "NeutralZeit") == QLatin1String("1");
    chkNeutraleZeit->setChecked(neutral);
    // Set directly because the box starts unticked, so toggled does not fire when the stored value
    // is also off.
    for (QWidget *w : std::initializer_list<QWidget *>{dtNeutralvon, dtNeutralbis, frmNeutraleZeit})
        w->setEnabled(neutral);
    dtNeutralvon->setTime(StoredTime(Text(Settings(), "Options", "NeutralAnfang")));
    dtNeutralbis->setTime(StoredTime(Text(Settings(), "Options", "NeutralEnde")));
}

void frmSetteings::loadOnlineAccount()
{
    const QString account = Text(Settings(), "Options", "OnlineBerichtUser");
    // Without a stored account, the live-list boxes keep their built state.
    if (!account.isEmpty()) {
        txtOBuser->setText(account);
        chkOnlineLiveListe->setChecked(Number(Settings(), "Options", "OnlineLiveListe") != 0);
        chkLiveApp->setChecked(Number(Settings(), "Options", "OnlineLiveApp") != 0);
        chkLiveApp->setEnabled(chkOnlineLiveListe->isChecked());
    }
    const qint32 port = Number(Settings(), "Options", "COM");
    // A port outside 1..4, including a missing key (0), leaves every COM button unchecked.
    if (port >= 1 && port <= 4)
        optcom[port - 1]->setChecked(true);
    chkasprint->setChecked(FlagSetExactly(Text(Settings(), "Preistauben", "Asprint")));
}

void frmSetteings::loadListCalculation()
{
    const QString byAcePoints = Text(Settings(), "Preistauben", "Aspunktliste");
    // Defaults to Preise/Zeit. A set Aspunktliste flag gives Aspunkte; exact "False" with
    // PreiseZeit not set gives Preise. A missing key reads "" and stays at Preise/Zeit.
    int option = 2;
    if (FlagSetExactly(byAcePoints))
        option = 0;
    else if (byAcePoints == QLatin1String("False") && !FlagSetExactly(Text(Settings(), "Preistauben", "PreiseZeit")))
        option = 1;
    optaspunktlist[option]->setChecked(true);
    // The built captions are translated in place with the current language.
    for (QAbstractButton *control : std::initializer_list<QAbstractButton *>{chkasprint, optaspunktlist[0], optaspunktlist[1], optaspunktlist[2]})
        control->setText(Translate(control->text()));
    frmcom->setTitle(Translate(QStringLiteral("COM-Anschluss")));
    frmlstb->setTitle(Translate(QStringLiteral("Listenberechnung")));
    // The text minus " km", trimmed, plus a blank: untranslated, "Punkt(e) je            km"
    // becomes "Punkt(e) je ", and the lblkm label supplies the unit.
    lblppkm->setText(Translate(QStringLiteral("Punkt(e) je            km")).replace(QStringLiteral(" km"), QString()).trimmed()
                     + QLatin1Char(' '));

    chkPktKm->setChecked(Number(Settings(), "Preistauben", "chkPktKm") != 0);
    const qint32 points = Number(Settings(), "Preistauben", "anzPktKm");
    const qint32 distance = Number(Settings(), "Preistauben", "anzKmPkt");
    txtPktKm->setText(QString::number(points));
    // A distance of 0, the value of a missing key, shows as "1".
    txtKmPkt->setText(distance == 0 ? QStringLiteral("1") : QString::number(distance));
}

void frmSetteings::TranslateSettingsCaptions()
{
    // Without a combo choice, the current program language is used.
    const QString chosen = cmbLanguage->currentIndex() >= 0 ? cmbLanguage->currentText() : Global::UiLanguage;
    const auto tr = [&chosen](const char *text) { return Translate(QString::fromUtf8(text), chosen); };
    setWindowTitle(tr("Einstellungen"));
    // The trailing blanks widen the gap in the frame border where a caption tick box is drawn.
    fra[0]->setTitle(tr("Sprache") + QString(6, QLatin1Char(' ')));
    fra[1]->setTitle(tr("Internetupload") + QString(7, QLatin1Char(' ')));
    fra[2]->setTitle(tr("Excel-Format") + QString(7, QLatin1Char(' ')));
    fra[3]->setTitle(tr("Anzahl Preistauben") + QString(7, QLatin1Char(' ')));
    const char *labels[] = {"FTP-Server   [Adresse / IP]", "FTP-Startverzeichnis", "FTP-Benutzer", "FTP-Passwort",
                            "FTP-Uploadintervall", "Sek."};
    // lbl[0]..lbl[5] label the upload grid; lbl[6] keeps the "%" set at build time.
    for (int i = 0; i < 6; ++i)
        lbl[i]->setText(tr(labels[i]));
    lbl[7]->setText(tr("Tauben"));
    lbl[8]->setText(tr("Geschwindigkeit"));
    optLG->setText(tr("Lesegerät"));
    lblobuser->setText(tr("Benutzer"));
    chkEinsatzbezahlt->setText(tr("Prüfen ob bezahlt beim Einsetzen"));
    cmdok->setText(tr("OK"));
    cmdcancel->setText(tr("Abbrechen"));
    chkAutoUpdate->setText(tr("Internetpreisliste automatisch aktualisieren lassen"));
    chkHangUp->setText(tr("Verbindung nach Upload trennen"));
    chkESAEinsetzen->setText(tr("Einsetzen über Einsatzstellenantenne"));

    // These captions use Translate without a language, so they do not follow the combo choice.
    const auto current = [](const char *text) { return Translate(QString::fromUtf8(text)); };
    chkNoPrice->setText(current("Tauben ohne Preise nicht in die HTM Datei schreiben"));
    frmNeutraleZeit->setTitle(current("Neutrale Zeit") + QString(6, QLatin1Char(' ')));
    lblNTbis->setText(current("bis"));
    lblppkm->setText(current("Punkt(e) je            km").replace(QStringLiteral(" km"), QString()).trimmed() + QLatin1Char(' '));
    chkLiveApp->setText(current("App Übertragung"));
}

void frmSetteings::EnableFtpFields()
{
    const bool on = chkAktiv->isChecked();
    // chkAktiv is not in the list, so it stays usable to switch the fields back on.
    QList<QWidget *> controls = {fra[1], lbl[0], lbl[1], lbl[2], lbl[3], lbl[4], lbl[5], lbl[8], txtFTPAdress, txtFTPStart,
                                 txtFTPUser, txtFTPPassword, txtFTPIntervall, Opgesch[0], Opgesch[1], chkNoPrice, chkHangUp};
    for (QWidget *w : controls)
        w->setEnabled(on);
    // An empty Tag means auto-update is not blocked by clocking.
    if (chkAutoUpdate->property("Tag").toString().trimmed().isEmpty())
        chkAutoUpdate->setEnabled(on);
}

void frmSetteings::EnablePrizeFields()
{
    bool on = chkPreise->isChecked();
    // While the clocking list is shown, the prize frame and its tick are disabled whatever the
    // tick says; chkPreise needs its own call because it is not a child of the frame.
    if (m_context.clockingListShown) {
        fra[3]->setEnabled(false);
        chkPreise->setEnabled(false);
        on = false;
    }
    for (QWidget *w : std::initializer_list<QWidget *>{optProzent, optStueck, txtProzent, txtStueck, lbl[6], lbl[7], chkasprint})
        w->setEnabled(on);
}

// --- OK ------------------------------------------------------------------------------------------

void frmSetteings::cmdok_Click()
{
    // With no selection, an empty language is stored and used.
    Global::UiLanguage = cmbLanguage->currentIndex() >= 0 ? cmbLanguage->currentText() : QString();
    SetText(Settings(), "Language", "CurrentLanguage", Global::UiLanguage);
    const int excel = cmbExcel->currentIndex();
    // Only indexes 0 and 1 are kept; index 2 or -1 becomes 0.
    Global::ExcelFormat = excel < 0 || excel > 1 ? 0 : excel;
    SetNumber(Settings(), "Excel", "Format", Global::ExcelFormat);
    // The file is restricted before the password is written into it.
    MakeSettingsFilePrivate(FtpSettings().File());
    // Writes "m" only when the first button alone is checked, otherwise "km", matching how
    // loadUploadSettings reads it.
    SetText(FtpSettings(), "FTP-HTMAnsicht", "Geschwindigkeit",
            Opgesch[0]->isChecked() && !Opgesch[1]->isChecked() ? QStringLiteral("m") : QStringLiteral("km"));
    savePrizeBase();
    saveUploadSettings();
    saveOptions();
    saveOnlineAccount();
    saveListCalculation();
    accept();
}

void frmSetteings::savePrizeBase()
{
    // Count mode is stored only with a non-zero count. Otherwise percent mode is stored, with an
    // empty or zero percentage raised to 25 first.
    if (optStueck->isChecked() && BoxNumber(txtStueck) != 0) {
        SetText(Settings(), "Preistauben", "WerteStueck", FlagText(true));
    } else {
        if (BoxNumber(txtProzent) == 0)
            txtProzent->setText(QStringLiteral("25"));
        SetText(Settings(), "Preistauben", "WerteStueck", FlagText(false));
    }
    // Stored as parsed numbers, so an empty box is stored as "0".
    SetText(Settings(), "Preistauben", "Prozent", QString::number(BoxNumber(txtProzent)));
    SetText(Settings(), "Preistauben", "Stueck", QString::number(BoxNumber(txtStueck)));
    SetText(Settings(), "Preistauben", "Aktiv", TickText(chkPreise));
}

void frmSetteings::saveUploadSettings()
{
    const IniFile &ftp = FtpSettings();
    // Values below 5 are stored as 5, while editingFinished lifts typed values below 10 to 10.
    if (BoxNumber(txtFTPIntervall) < 5)
        txtFTPIntervall->setText(QStringLiteral("5"));
    SetText(ftp, "FTP-Server", "sFTP", chksFTP->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // The address is trimmed in the box first, so the stored name, the start folder and the length
    // test all use the trimmed text.
    txtFTPAdress->setText(txtFTPAdress->text().trimmed());
    const QString address = txtFTPAdress->text();
    SetText(ftp, "FTP-Server", "Name", address);
    txtFTPStart->setText(StoredStartFolder(address, txtFTPStart->text()));
    SetText(ftp, "FTP-Startverzeichnis", "Verzeichnis", txtFTPStart->text());
    SetText(ftp, "FTP-User", "Name", txtFTPUser->text());
    SetText(ftp, "FTP-Passwort", "Passwort", ScramblePassword(txtFTPPassword->text()));
    SetText(ftp, "FTP-Intervall", "Sekunden", txtFTPIntervall->text());

    // Upload counts as on only with a password, a user, an address of six or more characters and
    // the tick; "ftp.x" (5 characters) stores off even when ticked.
    const bool uploadOn = !txtFTPPassword->text().isEmpty() && !txtFTPUser->text().isEmpty() && address.size() > 5
                          && chkAktiv->isChecked();
    SetText(ftp, "FTP-Upload", "Aktiv", FlagText(uploadOn));
    Global::FtpUploadActive = uploadOn;
    // The timer is touched only when the caller passed one; it then runs exactly while upload is
    // on.
    if (m_context.uploadTimer) {
        m_context.uploadTimer->setInterval(BoxNumber(txtFTPIntervall));
        if (uploadOn)
            m_context.uploadTimer->start();
        else
            m_context.uploadTimer->stop();
    }
    SetText(ftp, "FTP-Upload", "Auflegen", TickText(chkHangUp));
    Global::FtpHangUp = chkHangUp->isChecked();
    SetText(ftp, "FTP-Upload", "AutoPreisliste", TickText(chkAutoUpdate));
    SetText(ftp, "FTP-Upload", "NurPreiseHtm", TickText(chkNoPrice));
}

void frmSetteings::saveOptions()
{
    // Anything but optLG counts as the master unit.
    Global::ReaderIsMasterUnit = !optLG->isChecked();
    SetText(Settings(), "Options", "Over", Global::ReaderIsMasterUnit ? QStringLiteral("MC") : QStringLiteral("LG"));
    Global::BasketingByStationAntenna = chkESAEinsetzen->isChecked();
    SetText(Settings(), "Options", "Einsetzen", Global::BasketingByStationAntenna ? QStringLiteral("ESA") : QStringLiteral("LG"));
    SetNumber(Settings(), "options", "Einsatzbezahlt", chkEinsatzbezahlt->isChecked() ? 1 : 0);
    Global::MetricUnits = optmeter->isChecked();
    SetText(Settings(), "Options", "Metrisch", Global::MetricUnits ? QStringLiteral("meter") : QStringLiteral("yds"));
    // The neutral times are written only while the feature is ticked; unticking keeps the earlier
    // times in the file.
    if (chkNeutraleZeit->isChecked()) {
        SetText(Settings(), "Options", "NeutralZeit", QStringLiteral("1"));
        SetText(Settings(), "Options", "NeutralAnfang", Regional::LongTime(dtNeutralvon->time()));
        SetText(Settings(), "Options", "NeutralEnde", Regional::LongTime(dtNeutralbis->time()));
    } else {
        SetText(Settings(), "Options", "NeutralZeit", QStringLiteral("0"));
    }
}

void frmSetteings::saveOnlineAccount()
{
    const QString account = txtOBuser->text();
    SetText(Settings(), "Options", "OnlineBerichtUser", account);
    // With an empty account only the empty name is stored; the live-list flags and the organiser
    // info are left as they were.
    if (account.isEmpty())
        return;
    SetNumber(Settings(), "Options", "OnlineLiveListe", chkOnlineLiveListe->isChecked() ? 1 : 0);
    SetNumber(Settings(), "Options", "OnlineLiveApp", chkLiveApp->isChecked() ? 1 : 0);
    if (chkOnlineLiveListe->isChecked())
        SendLiveOrganiserInfo(account, chkLiveApp->isChecked(), chkPktKm->isChecked() ? BoxNumber(txtPktKm) : 0);
}

void frmSetteings::saveListCalculation()
{
    // PreiseZeit is written only when Aspunkte is not chosen, matching loadListCalculation, which
    // reads it only in that case.
    if (optaspunktlist[0]->isChecked()) {
        SetText(Settings(), "Preistauben", "Aspunktliste", FlagText(true));
    } else {
        SetText(Settings(), "Preistauben", "Aspunktliste", FlagText(false));
        SetText(Settings(), "Preistauben", "PreiseZeit", FlagText(optaspunktlist[2]->isChecked()));
    }
    SetNumber(Settings(), "Preistauben", "chkPktKm", chkPktKm->isChecked() ? 1 : 0);
    SetNumber(Settings(), "Preistauben", "anzPktKm", BoxNumber(txtPktKm));
    // A blank or "0" distance is stored as 1; " 0 " trims to "0" and becomes "1".
    if (txtKmPkt->text().trimmed().isEmpty() || txtKmPkt->text().trimmed() == QLatin1String("0"))
        txtKmPkt->setText(QStringLiteral("1"));
    SetNumber(Settings(), "Preistauben", "anzKmPkt", BoxNumber(txtKmPkt));
}
