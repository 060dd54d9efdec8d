// Building the main window: its controls with their design names, places and texts.
#include "mainwindow/frmMain.h"

#include "masterdata/DialogKit.h"
#include "mainwindow/Lamp.h"
#include "mainwindow/ListColumns.h"
#include "mainwindow/MainLayout.h"
#include "mainwindow/MainMenus.h"
#include "mainwindow/MainToolBar.h"
#include "mainwindow/PanelStatusBar.h"
#include "mainwindow/Pictures.h"
#include "platform/FlatList.h"
#include "platform/SerialControl.h"
#include "timing/KavroCom.h"
#include "timing/ReceiveView.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {
// Places a control at a design position given in twips.
void place(QWidget *control, double left, double top, double width, double height)
{
    // The dpi is read from the control itself, so all four design values are converted at one
    // resolution; width and height are converted on their own rather than as differences of
    // converted edges.
    const double dpi = DpiOf(control);
    control->setGeometry(TwipsToPixels(left, dpi), TwipsToPixels(top, dpi), TwipsToPixels(width, dpi),
                         TwipsToPixels(height, dpi));
}

// Caption labels get no object name and the same 330-twip height as valueLabel, so a caption and
// its value on one row share top and height.
QLabel *captionLabel(QWidget *parent, const QString &text, double left, double top, double width)
{
    auto *label = new QLabel(text, parent);
    place(label, left, top, width, 330);
    return label;
}

// Value labels are named and use a bold copy of their own font, which sets them apart from the
// plain caption beside them.
QLabel *valueLabel(QWidget *parent, const QString &name, double left, double top, double width)
{
    auto *label = NamedControl<QLabel>(parent, name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    place(label, left, top, width, 330);
    return label;
}
} // namespace

// A null item gives an empty tag, so callers can pass a list's current item without checking it
// first.
QString ItemTag(const QTreeWidgetItem *item)
{
    return item ? item->data(0, TagRole).toString() : QString();
}

// The item must not be null; the tag is stored in column 0 under TagRole, where ItemTag reads it.
void SetItemTag(QTreeWidgetItem *item, const QString &tag)
{
    item->setData(0, TagRole, tag);
}

// Order matters here: buildControls must come before attachCommands, because AddMenuCommand and
// AddToolbarCommand reach through Menus and ToolBar, which buildControls creates. ShowStartBoard
// runs only once every control exists. The filter goes on the application last, so eventFilter
// sees events for every object of the program from then on.
frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("KAVRO Corvana"));
    buildControls();
    buildTimers();
    attachCommands();
    ShowStartBoard();
    qApp->installEventFilter(this);
}

// Comm is parented to the window, not to m_client, so placeDesignGeometry never finds it.
// placeDesignGeometry runs only after every build step, because it looks controls up by name under
// m_client.
void frmMain::buildControls()
{
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("Client"));
    setCentralWidget(m_client);
    Menus = new MainMenus(menuBar(), this);
    Comm = new SerialControl(this);
    Comm->setObjectName(QStringLiteral("Comm"));

    ToolBar = NamedControl<MainToolBar>(m_client, QStringLiteral("ToolBar"));
    buildStartBoard(m_client);
    buildHeading(m_client);
    buildMasterData(m_client);
    buildBasketingAndClocking(m_client);
    buildOtherLists(m_client);
    buildClockUnitPanel(m_client);
    StatusBar = NamedControl<PanelStatusBar>(m_client, QStringLiteral("StatusBar"));
    placeDesignGeometry();
    resize(1024, 768);
}

// Without autoFillBackground the Window colour set in the palette would not be painted.
void frmMain::buildStartBoard(QWidget *client)
{
    PicHintergrund = NamedControl<QWidget>(client, QStringLiteral("PicHintergrund"));
    PicHintergrund->setAutoFillBackground(true);
    QPalette background = PicHintergrund->palette();
    background.setColor(QPalette::Window, QColor(0x1F, 0x3A, 0x5F));
    background.setColor(QPalette::WindowText, Qt::white);
    PicHintergrund->setPalette(background);

    picLogo = NamedControl<QWidget>(PicHintergrund, QStringLiteral("picLogo"));
    picBoard = NamedControl<QWidget>(picLogo, QStringLiteral("picBoard"));
    place(picBoard, 0, 0, 4035, 5535);
    auto *imgKavroLogo = NamedControl<QLabel>(picBoard, QStringLiteral("imgKavroLogo"));
    imgKavroLogo->setPixmap(LogoPicture(QSize(260, 120)));
    place(imgKavroLogo, 0, 300, 4035, 1800);
    auto *imgTaube = NamedControl<QLabel>(picBoard, QStringLiteral("imgTaube"));
    imgTaube->setPixmap(PigeonPicture(QSize(160, 120)));
    imgTaube->setAlignment(Qt::AlignCenter);
    place(imgTaube, 0, 2200, 4035, 1800);
    // Only indexes 1 and 3 of the LogoLabel array are created, so LogoLabel holds just those two
    // keys; LogoLabel.value(2) would give null.
    for (int index : {1, 3}) {
        auto *label = NamedControl<QLabel>(picBoard, ControlArrayName(QStringLiteral("LogoLabel"), index));
        label->setAlignment(Qt::AlignCenter);
        place(label, 0, index == 1 ? 4200 : 4600, 4035, 330);
        LogoLabel.insert(index, label);
    }

    // The three statistics labels share one bold Arial 12 font, so their lines match in height.
    Label1 = NamedControl<QLabel>(PicHintergrund, QStringLiteral("Label1"), QStringLiteral("Statistik:"));
    lblZEPoverview = NamedControl<QLabel>(PicHintergrund, QStringLiteral("lblZEPoverview"));
    lblanz = NamedControl<QLabel>(PicHintergrund, QStringLiteral("lblanz"));
    QFont statistics(QStringLiteral("Arial"), 12);
    statistics.setBold(true);
    for (QLabel *label : {Label1, lblZEPoverview, lblanz}) {
        label->setFont(statistics);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    // The numbers keep the names' font, so that each line of numbers has the height of the line of
    // names beside it; right-aligned, their digits (of one width) still line up.
    lblanz->setAlignment(Qt::AlignRight | Qt::AlignTop);
}

// The heading bar is painted in its own blue with white text, like the start board.
void frmMain::buildHeading(QWidget *client)
{
    picUeberschrift = NamedControl<QWidget>(client, QStringLiteral("picUeberschrift"));
    picUeberschrift->setAutoFillBackground(true);
    QPalette heading = picUeberschrift->palette();
    heading.setColor(QPalette::Window, QColor(0x2E, 0x55, 0x8A));
    heading.setColor(QPalette::WindowText, Qt::white);
    picUeberschrift->setPalette(heading);
    Ueberschrift = NamedControl<QLabel>(picUeberschrift, QStringLiteral("Ueberschrift"));
    QFont font = Ueberschrift->font();
    font.setPointSize(12);
    font.setBold(true);
    Ueberschrift->setFont(font);
    Ueberschrift->setIndent(40);
    // Each pair holds the address of a member pointer, so the loop below fills ImgStammdaten
    // through ImgFlugListe directly.
    const QList<QPair<QLabel **, QString>> images = {
        {&ImgStammdaten, QStringLiteral("ImgStammdaten")},
        {&ImgKonstatieren, QStringLiteral("ImgKonstatieren")},
        {&ImgEinsetzen, QStringLiteral("ImgEinsetzen")},
        {&ImgFlugListe, QStringLiteral("ImgFlugListe")},
    };
    for (const auto &[member, name] : images) {
        *member = NamedControl<QLabel>(picUeberschrift, name);
        (*member)->setPixmap(ModePicture(name, QSize(24, 24)));
        // All four images share one spot and start hidden, so the heading shows no image until one
        // of them is shown.
        place(*member, 60, 30, 375, 375);
        (*member)->hide();
    }
}

// A minimum section size of 0 lets a column be narrowed to nothing. Columns are fitted only after
// the headers are set, so the header texts count toward their widths.
QTreeWidget *frmMain::newList(QWidget *parent, const QString &name, const QStringList &headers, const QString &font)
{
    auto *list = NamedControl<QTreeWidget>(parent, name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setHeaderLabels(headers);
    list->header()->setMinimumSectionSize(0);
    list->setFont(QFont(font, 10));
    FitColumnsToContents(list);
    return list;
}

// Always uses Times New Roman at 10 pt. The zero minimum section size is what lets
// buildBasketingAndClocking shrink column 0 of Top5Liste and Konstatierliste to width 0.
FlatList *frmMain::newFlatList(QWidget *parent, const QString &name, const QStringList &headers)
{
    auto *list = NamedControl<FlatList>(parent, name);
    list->setHeaderLabels(headers);
    list->horizontalHeader()->setMinimumSectionSize(0);
    list->setFont(QFont(QStringLiteral("Times New Roman"), 10));
    FitColumnsToContents(list);
    return list;
}

void frmMain::buildMasterData(QWidget *client)
{
    KavroDisp = NamedControl<QWidget>(client, QStringLiteral("KavroDisp"));
    auto *device = NamedControl<QLabel>(KavroDisp, QStringLiteral("imgKavroDisp"));
    device->setPixmap(DevicePicture(QSize(130, 170)));
    device->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    place(device, 0, 120, 2235, 2700);
    ERing = NamedControl<QLabel>(KavroDisp, QStringLiteral("ERing"));
    ERing->setAlignment(Qt::AlignCenter);
    ERing->setFont(QFont(QStringLiteral("Monospace"), 11, QFont::Bold));
    place(ERing, 60, 2900, 2115, 400);

    picStammdaten = NamedControl<QWidget>(client, QStringLiteral("picStammdaten"));
    ZListe = newList(picStammdaten, QStringLiteral("ZListe"),
                     {QStringLiteral("Name"), QStringLiteral("Adresse"), QStringLiteral("Land"),
                      QStringLiteral("bezahlt"), QStringLiteral("Mobil")},
                     QStringLiteral("Times New Roman"));
    // Sorting is off, so the breeders stay in the order in which they are filled in.
    ZListe->setSortingEnabled(false);
    TListeUeberschrift = NamedControl<QLabel>(picStammdaten, QStringLiteral("TListeUeberschrift"));
    QFont bold = TListeUeberschrift->font();
    bold.setBold(true);
    TListeUeberschrift->setFont(bold);
    TListe = newList(picStammdaten, QStringLiteral("TListe"),
                     {QStringLiteral("Nummer"), QStringLiteral("Name"), QStringLiteral("El.Ring"),
                      QStringLiteral("Abstammung"), QStringLiteral("Farbe"), QStringLiteral("Gruppe")},
                     QStringLiteral("MS Sans Serif"));
    // Extended selection lets several pigeons be selected at once.
    TListe->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Key and other events of these two lists also pass through frmMain::eventFilter.
    for (QTreeWidget *list : {ZListe, TListe})
        list->installEventFilter(this);
    // The guard stops refilling the list from acting as a click; a null item arrives when the list
    // loses its current row, for example when it is cleared.
    connect(ZListe, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!m_fillingLists && item)
            ZListe_ItemClick(item);
    });
    // A double click runs the same command as the toolbar key "Eigenschaften", in both lists.
    connect(ZListe, &QTreeWidget::itemDoubleClicked, this, [this] { ToolBar->click(QStringLiteral("Eigenschaften")); });
    connect(TListe, &QTreeWidget::itemDoubleClicked, this, [this] { ToolBar->click(QStringLiteral("Eigenschaften")); });
}

void frmMain::buildBasketingAndClocking(QWidget *client)
{
    EinsatzListe = newFlatList(client, QStringLiteral("EinsatzListe"),
                               {QStringLiteral("Nr."), QStringLiteral("Name"), QStringLiteral("Verbandsnummer"),
                                QStringLiteral("Einsatzzeit")});
    // Frame i gets captions[i]; the third frame, index 2, has no caption.
    const QStringList captions = {QStringLiteral("Zuletzt eingesetzt"), QStringLiteral("Angaben zum Zuechter"), QString()};
    for (int i = 0; i < 3; ++i)
        Frame.append(NamedControl<QGroupBox>(client, ControlArrayName(QStringLiteral("Frame"), i), captions.at(i)));

    // Each value label of the panels beside its caption (twips inside its frame).
    struct CaptionedValue
    {
        int frame;
        const char *caption;
        double captionLeft, captionWidth, top;
        QLabel **value;
        const char *name;
        double valueLeft, valueWidth;
    };
    // Caption and value share each row's top. A value usually starts a little past its caption's
    // end: 150 + 1850 = 2000, and the value sits at 2100. "Datum:" ends at 3900 + 900 = 4800,
    // exactly where its value begins.
    const CaptionedValue panelLabels[] = {
        {0, "Verbandsnummer:", 150, 1850, 300, &Taubennummer, "Taubennummer", 2100, 3000},
        {0, "Uhrzeit:", 150, 1850, 780, &Uhrzeit, "Uhrzeit", 2100, 1500},
        {0, "Datum:", 3900, 900, 780, &Datum, "Datum", 4800, 1800},
        {1, "Name:", 150, 1850, 300, &Zuechtername, "Zuechtername", 2100, 3000},
        {1, "Tauben gesetzt:", 150, 1850, 780, &TaubenGesetzt, "TaubenGesetzt", 2100, 1500},
        {1, "Gesamt Tauben:", 150, 1850, 1230, &TaubenGesamt, "TaubenGesamt", 2100, 1500},
        {2, "Gesamt gesetzt:", 120, 1500, 240, &GesamtGesetzt, "GesamtGesetzt", 1650, 900},
        {2, "Gesamt konstatiert:", 2700, 1800, 240, &GesamtKonstatiert, "GesamtKonstatiert", 4500, 900},
    };
    for (const CaptionedValue &l : panelLabels) {
        // The value pointer is written through the table's member address, so all eight value
        // members are set once the loop ends.
        QLabel *caption = captionLabel(Frame[l.frame], QString::fromUtf8(l.caption), l.captionLeft, l.top, l.captionWidth);
        *l.value = valueLabel(Frame[l.frame], QString::fromLatin1(l.name), l.valueLeft, l.top, l.valueWidth);
        // The captions that the modes show and hide: Label(3) and Label(6).
        if (l.value == &GesamtGesetzt)
            caption->setObjectName(ControlArrayName(QStringLiteral("Label"), 3));
        if (l.value == &GesamtKonstatiert)
            caption->setObjectName(ControlArrayName(QStringLiteral("Label"), 6));
    }
    // lblAntennen starts at 5550, just past GesamtKonstatiert, which ends at 4500 + 900 = 5400; it
    // reaches 9950, before the first lamp at 10100.
    lblAntennen = valueLabel(Frame[2], QStringLiteral("lblAntennen"), 5550, 240, 4400);
    shpeKontroll = NamedControl<Lamp>(Frame[2], QStringLiteral("shpeKontroll"), AliveLamp::Off);
    shpekontroll2 = NamedControl<Lamp>(Frame[2], QStringLiteral("shpekontroll2"), DataLamp::Idle);
    // The lamps are only moved, using Frame[2]'s dpi; their size stays as Lamp sets it.
    shpeKontroll->move(TwipsToPixels(10100, DpiOf(Frame[2])), TwipsToPixels(270, DpiOf(Frame[2])));
    shpekontroll2->move(TwipsToPixels(10500, DpiOf(Frame[2])), TwipsToPixels(270, DpiOf(Frame[2])));

    // Both arrival lists share these headers and differ only in column 2: Top5Liste shows
    // "Verbandsnummer" and Konstatierliste shows "Taubennummer".
    const QStringList arrivals = {QString(), QStringLiteral("Rang"), QString(), QStringLiteral("Zuechter"),
                                  QStringLiteral("Konstatierzeit"), QStringLiteral("Geschwindigkeit"),
                                  QStringLiteral("Antenne")};
    QStringList topHeaders = arrivals;
    topHeaders[2] = QStringLiteral("Verbandsnummer");
    QStringList clockedHeaders = arrivals;
    clockedHeaders[2] = QStringLiteral("Taubennummer");
    Top5Liste = newFlatList(client, QStringLiteral("Top5Liste"), topHeaders);
    Konstatierliste = newFlatList(client, QStringLiteral("Konstatierliste"), clockedHeaders);
    // Column 0 is narrowed to 0 after fitting, so it stays in the model but cannot be seen.
    for (FlatList *list : {Top5Liste, Konstatierliste})
        list->horizontalHeader()->resizeSection(0, 0);
}

void frmMain::buildOtherLists(QWidget *client)
{
    ReiseplanListe = newList(client, QStringLiteral("ReiseplanListe"),
                             {QStringLiteral("Auflassort"), QStringLiteral("Laenge"), QStringLiteral("Breite"),
                              QStringLiteral("Datum"), QStringLiteral("Uhrzeit"), QStringLiteral("Entfernung (m)"),
                              QStringLiteral("Endzeit"), QStringLiteral("Endgeschwindigkeit"), QStringLiteral("Ges."),
                              QStringLiteral("Konst.")},
                             QStringLiteral("Times New Roman"));
    ReiseplanListe->installEventFilter(this);
    // Unlike the master-data lists, this one triggers the toolbar button by its position (2), not
    // by a key.
    connect(ReiseplanListe, &QTreeWidget::itemDoubleClicked, this, [this] { ToolBar->clickAt(2); });
    lstTrainingsdaten = newList(client, QStringLiteral("lstTrainingsdaten"), {QStringLiteral("Datum"), QStringLiteral("Info")},
                                QStringLiteral("MS Sans Serif"));
}

void frmMain::buildClockUnitPanel(QWidget *client)
{
    // The static_casts below hold because the object was created as a QFrame, even though the
    // member is a plain QWidget pointer.
    picMC = NamedControl<QFrame>(client, QStringLiteral("picMC"));
    static_cast<QFrame *>(picMC)->setFrameShape(QFrame::Panel);
    static_cast<QFrame *>(picMC)->setFrameShadow(QFrame::Raised);
    picMC->setAutoFillBackground(true);
    lblMCINFO = NamedControl<QLabel>(picMC, QStringLiteral("lblMCINFO"),
                                     QStringLiteral("Bitte QX4400 aus und nach 5 Sec wieder einschalten."));
    lblMCINFO->setWordWrap(true);
    lblMCINFO->setAlignment(Qt::AlignCenter);
    place(lblMCINFO, 150, 150, 5700, 900);
    cmdAbbrechen = NamedControl<QPushButton>(picMC, QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbrechen"));
    // Centred in the panel: 2250 + 1500 / 2 = 3000, which is half of the 6000-twip width.
    place(cmdAbbrechen, 2250, 1200, 1500, 420);
    place(picMC, 0, 0, 6000, 1800);
    // The button only sets the shared abort flag; nothing here hides the panel.
    connect(cmdAbbrechen, &QPushButton::clicked, this, [] { KavroCom::AbortRequested = true; });
}

// None of the timers is started here. Timer1 ticks every 900 ms; Timer2, with interval 0, fires on
// every pass of the event loop once started. tmrFTP gets neither an interval nor a connection in
// this method.
void frmMain::buildTimers()
{
    Timer1 = NamedControl<QTimer>(this, QStringLiteral("Timer1"));
    Timer1->setInterval(900);
    connect(Timer1, &QTimer::timeout, this, &frmMain::Timer1_Timer);
    Timer2 = NamedControl<QTimer>(this, QStringLiteral("Timer2"));
    Timer2->setInterval(0);
    connect(Timer2, &QTimer::timeout, this, &frmMain::Timer2_Timer);
    tmrFTP = NamedControl<QTimer>(this, QStringLiteral("tmrFTP"));
}

void frmMain::attachCommands()
{
    // The five program-menu entries are attached before the module attach steps, each of which
    // adds its own commands.
    AddMenuCommand(QStringLiteral("mnuErfassen"), [this] { mnuErfassen_Click(); });
    AddMenuCommand(QStringLiteral("mnuReiseplan"), [this] { mnuReiseplan_Click(); });
    AddMenuCommand(QStringLiteral("mnuOpenTraining"), [this] { mnuOpenTraining_Click(); });
    AddMenuCommand(QStringLiteral("mnuBeenden"), [this] { mnuBeenden_Click(); });
    AddMenuCommand(QStringLiteral("mnuInfo"), [this] { mnuInfo_Click(); });
    attachRecordCommands();
    attachReceiveHandler();
    attachBasketingCommands();
    attachClockingCommands();
    attachTrainingCommands();
    attachExchangeCommands();
    attachMenuCommands();
    attachSeasonPrintCommands();
    attachOnlineCommands();
    attachPrintCommands();
}

// The name is passed straight to MainMenus, which holds the command.
void frmMain::AddMenuCommand(const QString &name, std::function<void()> command)
{
    Menus->setCommand(name, std::move(command));
}

void frmMain::AddToolbarCommand(const QString &key, std::function<void()> command)
{
    // Every toolbar command runs inside the toolbar's error trap.
    ToolBar->setCommand(key, [this, command = std::move(command)] { RunTrapped(command); });
}

// Looks the action up by name in MainMenus.
QAction *frmMain::menuAction(const QString &name) const
{
    return Menus->action(name);
}

// findChild searches every descendant of m_client, and design names with no matching control are
// skipped. For any control the design names, this replaces the place given during building.
void frmMain::placeDesignGeometry()
{
    const QHash<QString, TwipRect> design = DesignGeometry();
    for (auto it = design.begin(); it != design.end(); ++it)
        if (auto *control = m_client->findChild<QWidget *>(it.key()))
            place(control, it->left, it->top, it->width, it->height);
}
