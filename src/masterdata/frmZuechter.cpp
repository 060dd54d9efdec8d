/*
 * Edits one row of the Zuechter table. The constructor lays out the controls and calls Form_Load,
 * which translates captions, reads the main window's selected breeder and fills the fields unless
 * a new record is being made. The country is either typed into Land or chosen from cmbland,
 * depending on whether landlist.txt exists in the program folder. m_countryList records which, and
 * EnteredFields reads the matching control. OK needs a name, then inserts or updates the row and
 * refreshes the main window's lists before accepting.
 */
#include "masterdata/frmZuechter.h"

#include "data/BoundSql.h"
#include "masterdata/DialogKit.h"
#include "data/Global.h"
#include "data/ProgramFolder.h"
#include "data/Win1252.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {
const QString Digits = QStringLiteral("0123456789");
// The Payed column holds this text for a paid breeder and an empty string otherwise, and the check
// box maps to and from it.
const QString Paid = QStringLiteral("OK");

// The stored breeder row; empty fields when there is none.
BreederListFields StoredBreeder(qint32 id)
{
    QSqlQuery row = ExecBound(QStringLiteral("SELECT Name, Adresse, Land, Payed, Mobil_Land, Mobil_Nummer "
                                             "FROM Zuechter WHERE ID = ?"),
                              {id});
    // An ID with no matching row gives default-constructed, empty fields.
    if (!row.next())
        return {};
    return {row.value(0).toString(), row.value(1).toString(), row.value(2).toString(),
            row.value(3).toString(), row.value(4).toString(), row.value(5).toString()};
}
} // namespace

QStringList ReadCountryFile(const QString &path)
{
    QFile file(path);
    // A file that can't be opened yields an empty list, so the combo box then offers no entries.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return Win1252::decodeLines(file.readAll());
}

frmZuechter::frmZuechter(MainWindowLink &main, QWidget *parent) : QDialog(parent), m_main(main)
{
    setObjectName(QStringLiteral("frmZuechter"));
    Frame = NamedControl<QGroupBox>(this, QStringLiteral("Frame"), QStringLiteral("Zuechterdaten"));
    ZName = InputField(Frame, QStringLiteral("ZName"), 30);
    Adresse = InputField(Frame, QStringLiteral("Adresse"), 30);
    Land = InputField(Frame, QStringLiteral("Land"), 30);
    cmbland = NamedControl<QComboBox>(Frame, QStringLiteral("cmbland"));
    chkpayed = NamedControl<QCheckBox>(Frame, QStringLiteral("chkpayed"), QStringLiteral("bezahlt"));
    txthandyland = InputField(Frame, QStringLiteral("txthandyland"), 4, false);
    txthandynummer = InputField(Frame, QStringLiteral("txthandynummer"), 20, false);
    // Both mobile fields are given Digits as their key filter.
    InstallKeyFilter(txthandyland, Digits);
    InstallKeyFilter(txthandynummer, Digits);
    const char *labels[4] = {"Name", "Adresse", "Land", "Mobil"};
    for (int i = 0; i < 4; ++i)
        Label[i] = NamedControl<QLabel>(Frame, ControlArrayName(QStringLiteral("Label"), i), QString::fromUtf8(labels[i]));
    cmdok = NamedControl<QPushButton>(this, QStringLiteral("cmdok"), QStringLiteral("OK"));
    cmdAbbrechen = NamedControl<QPushButton>(this, QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbrechen"));
    // As the default button, OK also answers Enter pressed in a field.
    cmdok->setDefault(true);

    auto *mobile = new QHBoxLayout;
    mobile->addWidget(txthandyland, 1);
    mobile->addWidget(txthandynummer, 4);
    auto *country = new QHBoxLayout;
    country->addWidget(Land);
    country->addWidget(cmbland);
    auto *grid = new QGridLayout(Frame);
    grid->addWidget(Label[0], 0, 0);
    grid->addWidget(ZName, 0, 1);
    grid->addWidget(Label[1], 1, 0);
    grid->addWidget(Adresse, 1, 1);
    grid->addWidget(Label[2], 2, 0);
    grid->addLayout(country, 2, 1);
    grid->addWidget(Label[3], 3, 0);
    grid->addLayout(mobile, 3, 1);
    grid->addWidget(chkpayed, 4, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame);
    layout->addLayout(ButtonRow({cmdok, cmdAbbrechen}));

    connect(cmdok, &QPushButton::clicked, this, &frmZuechter::cmdok_Click);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    Form_Load();
}

void frmZuechter::Form_Load()
{
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{chkpayed, cmdok, cmdAbbrechen})
        button->setText(Translate(button->text()));
    Frame->setTitle(Translate(Frame->title()));
    // Only the first three labels get " :" after translation. For example "Name" becomes "Name :"
    // when Translate returns it unchanged, while "Mobil" stays bare.
    for (int i = 0; i < 4; ++i)
        Label[i]->setText(Translate(Label[i]->text()) + (i < 3 ? QStringLiteral(" :") : QString()));

    BreederListFields stored;
    // The breeder is read even for a new record, because Land then starts from the selected
    // breeder's country. A failing read is swallowed here rather than reported.
    try {
        stored = StoredBreeder(m_main.SelectedBreederID());
    } catch (const SqlFailure &) {
        // The fields stay empty, as for a breeder that can't be read.
    }
    if (Global::IsNewRecord) {
        setWindowTitle(Translate(QStringLiteral("Neuer Zuechter")));
    } else {
        setWindowTitle(Translate(QStringLiteral("Zuechterdaten aendern")));
        ShowStoredText(ZName, stored.name);
        ShowStoredText(Adresse, stored.adresse);
        chkpayed->setChecked(stored.payed == Paid);
        ShowStoredText(txthandyland, stored.mobilLand);
        ShowStoredText(txthandynummer, stored.mobilNummer);
    }

    // The existence of landlist.txt decides the mode for every UI language, although
    // FillCountryList reads landlistint.txt for languages other than Deutsch.
    m_countryList = QFile::exists(ProgramFile(QStringLiteral("landlist.txt")));
    cmbland->setVisible(m_countryList);
    Land->setVisible(!m_countryList);
    if (m_countryList)
        FillCountryList(Global::IsNewRecord ? QString() : stored.land);
    else
        ShowStoredText(Land, stored.land); // a new breeder starts with the selected breeder's country
}

void frmZuechter::FillCountryList(const QString &storedCountry)
{
    const QString file = Global::UiLanguage == QLatin1String("Deutsch") ? QStringLiteral("landlist.txt")
                                                                        : QStringLiteral("landlistint.txt");
    const QStringList countries = ReadCountryFile(ProgramFile(file));
    cmbland->addItems(countries);
    int selected = -1;
    if (!storedCountry.isEmpty()) {
        // Lines are compared whole and exactly. For example, stored "Belgien" against a list
        // holding "Belgien" twice selects the second one.
        selected = countries.lastIndexOf(storedCountry); // of several equal lines the last wins
        if (selected < 0) {
            // A stored country that the list does not offer is kept as an entry of its own.
            cmbland->addItem(storedCountry);
            selected = cmbland->count() - 1;
        }
    }
    // With no stored country, selected stays -1: the combo box shows no entry and currentText is
    // empty.
    cmbland->setCurrentIndex(selected);
}

BreederListFields frmZuechter::EnteredFields() const
{
    // The order matches StoredBreeder's SELECT columns: name, address, country, payed, mobile
    // country code, mobile number.
    return {ZName->text(),
            Adresse->text(),
            m_countryList ? cmbland->currentText() : Land->text(),
            chkpayed->isChecked() ? Paid : QString(),
            txthandyland->text(),
            txthandynummer->text()};
}

void frmZuechter::cmdok_Click()
{
    // Only an empty name is refused; a name of spaces passes.
    if (ZName->text().isEmpty()) {
        ZName->setFocus();
        return;
    }
    const BreederListFields fields = EnteredFields();
    // On failure the dialog stays open with the entered values.
    const bool saved = RunReported(this, ColonAndLineBreak, [&] {
        if (Global::IsNewRecord)
            InsertBreeder(fields);
        else
            UpdateBreeder(fields);
    });
    if (saved)
        accept();
}

void frmZuechter::InsertBreeder(const BreederListFields &fields)
{
    QSqlQuery insert = ExecBound(QStringLiteral("INSERT INTO Zuechter (Name, Adresse, Land, Payed, Mobil_Land, Mobil_Nummer) "
                                                "VALUES (?, ?, ?, ?, ?, ?)"),
                                 {fields.name, fields.adresse, fields.land, fields.payed, fields.mobilLand,
                                  fields.mobilNummer});
    // The ID of the new row goes to ZListe_laden.
    m_main.ZListe_laden(insert.lastInsertId().toInt());
}

void frmZuechter::UpdateBreeder(const BreederListFields &fields)
{
    ExecBound(QStringLiteral("UPDATE Zuechter SET Name = ?, Adresse = ?, Land = ?, Payed = ?, Mobil_Land = ?, "
                             "Mobil_Nummer = ? WHERE ID = ?"),
              {fields.name, fields.adresse, fields.land, fields.payed, fields.mobilLand, fields.mobilNummer,
               m_main.SelectedBreederID()});
    // The row's ID is taken again from the main window, so the selected breeder must still be the
    // one Form_Load read.
    m_main.UpdateSelectedBreederItem(fields);
    m_main.TListe_laden();
}

void ShowBreederDialog(MainWindowLink &main, QWidget *parent)
{
    frmZuechter dialog(main, parent);
    // The result is ignored, because saving happens inside the dialog.
    dialog.exec();
}
