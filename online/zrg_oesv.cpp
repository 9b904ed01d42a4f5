/*
 * Runs the window in which a regatta is taken over from the federation's calendar, a result file
 * is sent and the entries are compared with the federation's member data. Network work is a chain
 * of callbacks: connection test, login check, then the request. A fetched calendar goes into a
 * cache file, and the table is filled from that file alone, so it also works offline. `m_busy`
 * counts the steps still waiting, and `m_transfer` is the call that the progress bar and the
 * cancel button belong to. Closing deletes the window, so late answers test a QPointer before they
 * touch it.
 */
#include "online/zrg_oesv.h"

#include "core/keynames.h"
#include "core/programclock.h"
#include "core/coreui.h"
#include "core/racefile.h"
#include "core/textlistfile.h"
#include "core/textfilerules.h"
#include "core/zrgsettings.h"
#include "online/connectiontest.h"
#include "gui/activationwatch.h"
#include "gui/transferprogress.h"
#include "gui/windowhelpers.h"
#include "gui/keyboardcommands.h"
#include "online/oesvcalendar.h"
#include "online/oesvconnector.h"
#include "online/oesvparticipants.h"
#include "online/oesvsending.h"
#include "online/transferwatch.h"
#include "online/zrg_oesvsuchemitglied.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The service answers with every regatta from this day on.
const QDate kCalendarFrom(2024, 1, 1);
const QString kNoInternet = QStringLiteral("Keine Internetverbindung! Abgleich nicht möglich");

QString ReadTextFile(const QString& path, bool& ok)
{
    // `ok` is false both for a file that cannot be opened and for one whose characters are
    // refused. The text is empty in both cases, so a caller that needs the difference from an
    // empty file must look at `ok`.
    QFile file(path);
    ok = file.open(QIODevice::ReadOnly);
    if (!ok)
        return {};
    IniDocument::Encoding encoding;
    QString text = DecodeTextWithBom(file.readAll(), encoding);
    QString notText;
    ok = CheckTextFileCharacters(text, notText);
    return ok ? text : QString();
}

// QPointer becomes null by itself when the window is destroyed, so a closed window leaves no
// dangling pointer here.
QPointer<TZRGOeSV> ZRGOeSV;

} // namespace

TZRGOeSV* FindOrCreateOeSVWindow(TData_RaceFile& raceFile)
{
    return FindOrCreateForm(ZRGOeSV, raceFile);
}

TZRGOeSV::TZRGOeSV(TData_RaceFile& raceFile, QWidget* parent) : QWidget(parent, Qt::Window), Meldeliste(raceFile), m_rf(raceFile)
{
    setObjectName(QStringLiteral("ZRGOeSV"));
    setWindowTitle(QStringLiteral("Ostrel RS OeSV "));
    // Closing destroys the object, not just hides it. A callback that can arrive later must
    // therefore hold a guard or be called through a method that does.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    MemoInfo = new QPlainTextEdit(this);
    MemoInfo->setReadOnly(true);
    MemoInfo->setFixedHeight(89);
    {
        QPalette info = MemoInfo->palette();
        info.setColor(QPalette::Base, info.color(QPalette::ToolTipBase));
        info.setColor(QPalette::Text, info.color(QPalette::ToolTipText));
        MemoInfo->setPalette(info);
    }
    layout->addWidget(MemoInfo);

    auto* middle = new QHBoxLayout;
    auto* status = new QVBoxLayout;
    LabelInternet = new QLabel(QStringLiteral("Internet"), this);
    LabelInternet->setToolTip(QStringLiteral("Anzeige ob eine  Internetverbindung besteht"));
    LabelAccount = new QLabel(QStringLiteral("OeSVAccount"), this);
    LabelAccount->setToolTip(QStringLiteral("ANzeige ob der OeSV Account noch gültig ist. "));
    status->addWidget(LabelInternet);
    status->addWidget(LabelAccount);
    status->addStretch();
    middle->addLayout(status);
    PageControl = new QTabWidget(this);
    SwitchPagesByKeyboard(this);
    middle->addWidget(PageControl, 1);
    layout->addLayout(middle, 1);

    // The pages are created without a parent because addTab takes them over. All three are built
    // here; the OnShow methods only choose which one is seen.
    TabSenden = new QWidget;
    auto* send = new QVBoxLayout(TabSenden);
    PanelSendTop = new QLabel(TabSenden);
    send->addWidget(PanelSendTop);
    auto* sendRow = new QHBoxLayout;
    sendRow->addWidget(new QLabel(QStringLiteral("Account:"), TabSenden));
    BitBtnsenden = new QPushButton(QStringLiteral("Ergebnis zum OeSV senden"), TabSenden);
    sendRow->addWidget(BitBtnsenden);
    sendRow->addStretch();
    send->addLayout(sendRow);
    SendView = new QPlainTextEdit(TabSenden);
    SendView->setReadOnly(true);
    send->addWidget(SendView, 1);
    PageControl->addTab(TabSenden, QStringLiteral("&XML an OeSV senden"));

    TabKalender = new QWidget;
    auto* cal = new QVBoxLayout(TabKalender);
    auto* bar = new QHBoxLayout;
    SpeedButtonOeSVKalender = new QPushButton(QStringLiteral("Kalender Aktualisieren"), TabKalender);
    bar->addWidget(SpeedButtonOeSVKalender);
    bar->addWidget(new QLabel(QStringLiteral("Sortierung:"), TabKalender));
    auto* sort = new QComboBox(TabKalender);
    sort->setToolTip(QStringLiteral("Kalender sortieren"));
    sort->addItems({QStringLiteral("OeSV Nummer"), QStringLiteral("Bezeichnung"), QStringLiteral("OeSV Club"),
                    QStringLiteral("Bootsklasse"), QStringLiteral("Datum (von)")});
    bar->addWidget(sort);
    bar->addWidget(new QLabel(QStringLiteral("Suchen"), TabKalender));
    EditSuchen = new QLineEdit(TabKalender);
    EditSuchen->setToolTip(QStringLiteral("Suchen in allen Feldern"));
    bar->addWidget(EditSuchen, 1);
    SpeedButtonSuchen = new QPushButton(QStringLiteral("Suchen"), TabKalender);
    bar->addWidget(SpeedButtonSuchen);
    cal->addLayout(bar);
    StringGridKal = new QTableWidget(TabKalender);
    StringGridKal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGridKal->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGridKal->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGridKal->verticalHeader()->hide();
    // Columns 0 to 7 show the fields of a calendar line. Column 8 is hidden below and keeps the
    // whole line, which the takeover uses to see whether the row carries data.
    StringGridKal->setColumnCount(9);
    StringGridKal->setHorizontalHeaderLabels({QStringLiteral("OeSV No"), QStringLiteral("Regatta"),
                                              QStringLiteral("Club"), QStringLiteral("Datum (von)"),
                                              QStringLiteral("Datum (Bis)"), QStringLiteral("Klasse"),
                                              QStringLiteral("Type"), QStringLiteral("MS"), QString()});
    // One width for each visible column; the loop bound must match the array.
    const int widths[] = {70, 240, 120, 110, 110, 120, 60, 60};
    for (int c = 0; c < 8; ++c)
        StringGridKal->setColumnWidth(c, widths[c]);
    StringGridKal->setColumnHidden(8, true);
    cal->addWidget(StringGridKal, 1);
    LabelKeinKalender = new QLabel(QStringLiteral("Der OeSV Kalender steht nicht zur Verfügung"), TabKalender);
    cal->addWidget(LabelKeinKalender);
    PageControl->addTab(TabKalender, QStringLiteral("OeSV &Kalender"));

    // Page 2: its tab is never shown; the entry list makes it the active page.
    TabUpdate = new QWidget;
    auto* update = new QVBoxLayout(TabUpdate);
    SpeedButtonStart = new QPushButton(QStringLiteral("Start Update"), TabUpdate);
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(SpeedButtonStart);
    startRow->addStretch();
    update->addLayout(startRow);
    auto* updateRow = new QHBoxLayout;
    auto* listBox = new QGroupBox(QStringLiteral("Liste Teilnehmer"), TabUpdate);
    MemoTeilnehmer = new QPlainTextEdit(listBox);
    MemoTeilnehmer->setReadOnly(true);
    (new QVBoxLayout(listBox))->addWidget(MemoTeilnehmer);
    updateRow->addWidget(listBox, 1);
    PanelUpdate = new QFrame(TabUpdate);
    PanelUpdate->setFrameShape(QFrame::StyledPanel);
    auto* panel = new QVBoxLayout(PanelUpdate);
    PanelUpdateTop = new QLabel(PanelUpdate);
    panel->addWidget(PanelUpdateTop);
    StringGridUpdate = new QTableWidget(PanelUpdate);
    StringGridUpdate->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGridUpdate->horizontalHeader()->hide();
    StringGridUpdate->verticalHeader()->hide();
    panel->addWidget(StringGridUpdate, 1);
    updateRow->addWidget(PanelUpdate, 2);
    update->addLayout(updateRow, 1);
    PageControl->addTab(TabUpdate, QStringLiteral("&Update Teilnehmer"));
    PageControl->setTabVisible(PageControl->indexOf(TabUpdate), false);

    auto* buttons = new QHBoxLayout;
    // The bar and the cancel button stay hidden until Follow has a call to show.
    ProgressBarTransfer = new QProgressBar(this);
    ProgressBarTransfer->hide();
    BitBtnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    BitBtnAbbrechen->setToolTip(QStringLiteral("Die laufende Abfrage beim OeSV abbrechen"));
    BitBtnAbbrechen->hide();
    buttons->addWidget(ProgressBarTransfer, 1);
    buttons->addWidget(BitBtnAbbrechen);
    buttons->addStretch();
    SpeedButtonRegattaUebernehmen = new QPushButton(QStringLiteral("übernehmen"), this);
    BitBtnclose = new QPushButton(QStringLiteral("schliessen"), this);
    buttons->addWidget(SpeedButtonRegattaUebernehmen);
    buttons->addWidget(BitBtnclose);
    layout->addLayout(buttons);

    connect(SpeedButtonOeSVKalender, &QPushButton::clicked, this, &TZRGOeSV::SpeedButtonOeSVKalenderClick);
    connect(SpeedButtonSuchen, &QPushButton::clicked, this, &TZRGOeSV::ActionKalExecute);
    connect(EditSuchen, &QLineEdit::returnPressed, this, &TZRGOeSV::ActionKalExecute);
    // The slot takes neither row nor column: the click has already made its row the current one,
    // and the slot reads that.
    connect(StringGridKal, &QTableWidget::cellDoubleClicked, this, &TZRGOeSV::SpeedButtonRegattaUebernehmenClick);
    connect(SpeedButtonRegattaUebernehmen, &QPushButton::clicked, this, &TZRGOeSV::SpeedButtonRegattaUebernehmenClick);
    connect(BitBtnclose, &QPushButton::clicked, this, &QWidget::close);
    CloseOnEscape(this);
    connect(BitBtnAbbrechen, &QPushButton::clicked, this, &TZRGOeSV::BitBtnAbbrechenClick);
    connect(BitBtnsenden, &QPushButton::clicked, this, &TZRGOeSV::BitBtnsendenClick);
    connect(SpeedButtonStart, &QPushButton::clicked, this, &TZRGOeSV::SpeedButtonStartClick);
    // What the calendar shows comes from the federation, not from the race file: every return from another
    // window of the program fetches it again, a return from the window's own message boxes never does.
    m_activation = new TActivationWatch(this);
    RestoreFormPlacement(this);
}

QString TZRGOeSV::CalendarFolder() const
{
    // Nothing is put between the two parts, so the program path has to end with its separator.
    return m_rf.ProgramPath() + QStringLiteral("oesv");
}

void TZRGOeSV::Message(const QString& text, bool error)
{
    if (error)
        m_rf.ui().ErrorBox(text);
    else
        m_rf.ui().InfoBox(text);
}

void TZRGOeSV::OnShowRegattaKalender()
{
    // The wanted tab is shown and made current before the other one is hidden. Hiding the current
    // tab first would let Qt choose the next page itself.
    PageControl->setTabVisible(PageControl->indexOf(TabKalender), true);
    PageControl->setCurrentWidget(TabKalender);
    PageControl->setTabVisible(PageControl->indexOf(TabSenden), false);
}

void TZRGOeSV::OnShowSendenErgebnis()
{
    PageControl->setTabVisible(PageControl->indexOf(TabSenden), true);
    PageControl->setCurrentWidget(TabSenden);
    PageControl->setTabVisible(PageControl->indexOf(TabKalender), false);
    SpeedButtonRegattaUebernehmen->hide();
    // Sending stays locked until the connection test answers. This test is not counted in
    // `m_busy`, so it does not hold back a calendar fetch on activation.
    BitBtnsenden->setEnabled(false);
    QPointer<TZRGOeSV> guard(this);
    IsInternetConnectedAsync(ConnectionTestTarget(OeSVBaseUrl()), this, [guard](bool online) {
        if (guard)
            guard->BitBtnsenden->setEnabled(online);
    });
}

void TZRGOeSV::OnShowUpdateTeilnehmer(const TData_Meldeliste& list)
{
    PageControl->setTabVisible(PageControl->indexOf(TabUpdate), false);
    OnShowRegattaKalender();
    // A copy: the entry list may close while the comparison still runs.
    Meldeliste = list;
    // The comparison panel stays hidden until PrepareComparisonGrid has filled in its headings and
    // labels.
    PanelUpdate->hide();
    PanelUpdateTop->setText(QString::number(Meldeliste.anzahl()));
    // This has to follow OnShowRegattaKalender, which makes the calendar the current page.
    PageControl->setCurrentWidget(TabUpdate);
}

void TZRGOeSV::SetSendFile(const QString& path, bool withoutNumber)
{
    // Only the path is kept for sending. BitBtnsendenClick reads the file again, so what is sent
    // is its content at that moment, not the preview shown here. An empty path clears the preview.
    senddatei = path;
    RH_NULL = withoutNumber;
    PanelSendTop->setText(path);
    bool ok = false;
    SendView->setPlainText(path.isEmpty() ? QString() : ReadTextFile(path, ok));
}

void TZRGOeSV::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Filters the cached calendar again without contacting the service. With an empty search text
    // the table is left as it is.
    if (!EditSuchen->text().isEmpty())
        ActionKalExecute();
}

void TZRGOeSV::ShowAgainAfterActivation()
{
    // The search runs at once only when the window is active and nothing is pending. Otherwise the
    // wish is noted, and the end of FormActivate carries it out once the calendar is up to date.
    if (isActiveWindow() && m_busy == 0) {
        if (!EditSuchen->text().isEmpty())
            ActionKalExecute();
    } else {
        m_showAgain = true;
    }
}

void TZRGOeSV::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Qt reports the change both when the window becomes active and when it stops being so; only
    // the first goes on.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    // A fetch still waiting for its answer is not started a second time.
    if (!m_activation->ReturnFromOwnDialog() && m_busy == 0 && !QApplication::activeModalWidget())
        FormActivate();
}

void TZRGOeSV::closeEvent(QCloseEvent* event)
{
    SaveFormPlacement(this, m_rf.ui());
    // Closing goes on even when the race file cannot be written: the user sees the error and the
    // event is accepted below. The exception is caught here because it must not pass through Qt's
    // event handling.
    try {
        m_rf.flushfile();
    } catch (const std::exception& e) {
        m_rf.ui().ErrorBox(QString::fromUtf8(e.what()));
    }
    event->accept();
}

void TZRGOeSV::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // Only the bare background, not a label that passed the click on.
    if (!childAt(event->position().toPoint()))
        ActionKalExecute();
}

void TZRGOeSV::FormActivate()
{
    bool ok = false;
    const QString info = ReadTextFile(ShippedFilePath(m_rf.ProgramPath(), QStringLiteral("oesv/OeSVInfo.txt")), ok);
    MemoInfo->setPlainText(ok ? info : QStringLiteral("Leider fehlt der Infotext!"));
    SpeedButtonOeSVKalender->setEnabled(true);
    // The window's own cursor, so that a window closed meanwhile leaves no hourglass behind.
    setCursor(Qt::WaitCursor);
    QPointer<TZRGOeSV> guard(this);
    // The common last step of an activation, run whether the fetch succeeded, failed or was
    // cancelled, or the window was offline. It is copied into the callbacks and therefore carries
    // its own guard. Any new path through the activation must call it too, or the wait cursor
    // stays.
    auto finish = [guard] {
        if (!guard)
            return;
        guard->unsetCursor();
        const QFileInfo cache(OeSVCalendarPath(guard->CalendarFolder()));
        if (cache.exists()) {
            guard->MemoInfo->appendPlainText(
                QStringLiteral("OeSV Kalender ist offline verfügbar (..\\oesv\\OeSVKalender.csv).[Datum der Datei:") +
                GermanShortDate(cache.lastModified().date()) + u']');
            guard->ActionKalExecute();
        } else {
            guard->MemoInfo->appendPlainText(
                QStringLiteral("OeSV Kalender ist nicht verfügbar und muss aktualisiert werden."));
        }
        // The search text is set after the table was filled, so it takes effect with the next
        // ActionKalExecute. A wish noted by ShowAgainAfterActivation runs that right below.
        guard->EditSuchen->setText(guard->m_rf.Getkey(kStammdaten, QStringLiteral("Zentral_VerbandID"), 0, 0));
        if (guard->m_showAgain) {
            // Cleared before the search runs, so one noted wish leads to one search.
            guard->m_showAgain = false;
            if (!guard->EditSuchen->text().isEmpty())
                guard->ActionKalExecute();
        }
    };
    // `this` can be used plainly here because WhenConnectionKnown calls the function only while
    // the window exists.
    WhenConnectionKnown([this, finish](bool online) {
        LabelInternet->setEnabled(online);
        SpeedButtonOeSVKalender->setEnabled(online);
        if (online)
            Fetch(finish);
        else
            finish();
    });
}

void TZRGOeSV::SpeedButtonOeSVKalenderClick()
{
    // The empty function passed to Fetch means that nothing follows the fetch; Fetch tests for it
    // before calling.
    WhenConnectionKnown([this](bool online) {
        if (online)
            Fetch({});
        else
            Message(OfflineMessage());
    });
}

void TZRGOeSV::WhenConnectionKnown(std::function<void(bool online)> then)
{
    ++m_busy;
    QPointer<TZRGOeSV> guard(this);
    // The service's own host: no other server is ever contacted.
    IsInternetConnectedAsync(ConnectionTestTarget(OeSVBaseUrl()), this, [guard, then = std::move(then)](bool online) {
        if (!guard)
            return;
        // Lowered before `then` runs, since `then` may start the next request, which counts
        // itself: the counter goes 1, 0, 1 within one callback and ends at 0 after the last
        // answer. When the window is gone, the counter is gone with it and `then` is dropped.
        --guard->m_busy;
        then(online);
    });
}

QString TZRGOeSV::OfflineMessage() const
{
    // When the service address itself is invalid, the text OeSVBaseUrl supplied is shown, because
    // the message about a missing internet connection would name the wrong reason.
    QString noServer;
    return OeSVBaseUrl(&noServer).isValid() ? kNoInternet : noServer;
}

void TZRGOeSV::WhenCredentialsChecked(std::function<void(int code, const QString& errorText)> then)
{
    // Read from the race file at every check, so a changed account counts from the next action on.
    // The two members are what the callers later hand to setOeSVCredentials, so this check has to
    // come before any request.
    OeSVUser = m_rf.Getkey(kStammdaten, QStringLiteral("OeSV_Account"), 0, 0);
    OeSVPW = OeSVStoredPassword(m_rf.Getkey(kStammdaten, QStringLiteral("OeSV_PW"), 0, 0));
    ++m_busy;
    QPointer<TZRGOeSV> guard(this);
    Follow(std::make_shared<COeSVConnector>(OeSVUser, OeSVPW)
               ->checkUserCredentials(OeSVUser, OeSVPW,
                                      [guard, then = std::move(then)](int code, const QString& errorText) {
                                          if (!guard)
                                              return;
                                          --guard->m_busy;
                                          then(code, errorText);
                                      }));
}

void TZRGOeSV::CheckLogin(std::function<void(bool valid)> then)
{
    // Four outcomes are told apart: done, cancelled, a failure with a text of its own, and
    // whatever remains, which counts as a refused login. The user is told here about all but the
    // first, so callers need no message of their own.
    WhenCredentialsChecked([this, then](int code, const QString& errorText) {
        LabelAccount->setEnabled(code == OeSVDone);
        const QString failure = OeSVFailureMessage(code, errorText);
        if (code == OeSVCancelled)
            NoteCancelled();
        else if (!failure.isEmpty())
            // Not reached or not understood: nothing is known about the login.
            Message(failure, true);
        else if (code != OeSVDone)
            Message(QStringLiteral("OeSV Account ungültig. Bitte melde dich bei ") + OeSVSupportContact() +
                    QStringLiteral("!\n") + OeSVUser);
        // Called for every outcome, with false for all but a confirmed login, so that a caller can
        // tidy up after a failure.
        then(code == OeSVDone);
    });
}

void TZRGOeSV::Follow(const TSoapCallHandle& call)
{
    // Replaced even by an empty handle, so the cancel button cannot reach an earlier call.
    m_transfer = call;
    if (!call)
        return;
    // A range from 0 to 0 makes Qt show a moving busy bar, which suits the time before the first
    // progress report.
    ProgressBarTransfer->setRange(0, 0);
    ProgressBarTransfer->show();
    BitBtnAbbrechen->show();
    BitBtnAbbrechen->setEnabled(true);
    connect(call, &TSoapCall::progress, ProgressBarTransfer,
            [bar = ProgressBarTransfer](qint64 done, qint64 total) { ShowTransferProgress(bar, done, total); });
    // Its answer was handled; the next request of a chain may have taken its place already.
    connect(call, &TSoapCall::ended, this, [this, ended = call.data()] {
        // In a chain the callback of the login check already starts the calendar request, and
        // Follow stores that one. When the login call then reports its end, the bar and the button
        // belong to the newer call and must stay.
        if (m_transfer != ended)
            return;
        ProgressBarTransfer->hide();
        BitBtnAbbrechen->hide();
    });
}

void TZRGOeSV::BitBtnAbbrechenClick()
{
    // Locked after the first click; Follow unlocks it for the next call. The cancelled request
    // still answers through its own callback with OeSVCancelled, and the tidying up happens there.
    BitBtnAbbrechen->setEnabled(false);
    if (m_transfer)
        m_transfer->cancel();
}

void TZRGOeSV::NoteCancelled()
{
    MemoInfo->appendPlainText(MsgTransferCancelled);
}

void TZRGOeSV::Fetch(std::function<void()> then)
{
    // Checks the login, requests the calendar, replaces the cache and refills the table, in that
    // order. `then` may be empty; otherwise it is called once at the end, also after a failure, as
    // long as the window exists.
    QPointer<TZRGOeSV> guard(this);
    CheckLogin([guard, then](bool valid) {
        if (!guard)
            return;
        // The caller's last step is due even without a login: FormActivate resets its cursor there
        // and shows the cached calendar.
        if (!valid) {
            if (then)
                then();
            return;
        }
        // The shared connector needs the account before the request is started. The members were
        // filled by the login check that has just ended.
        setOeSVCredentials(guard->OeSVUser, guard->OeSVPW);
        ++guard->m_busy;
        guard->Follow(getOeSVConnector()->requestRegatten(
            kCalendarFrom, [guard, then](const TOeSVReply<Coesv_RegattaListe>& reply) {
                if (!guard)
                    return;
                --guard->m_busy;
                // The old cache stays as it was unless the calendar came.
                if (reply.code == OeSVCancelled) {
                    guard->NoteCancelled();
                } else if (reply.code != OeSVDone) {
                    const QString failure = OeSVFailureMessage(reply.code, reply.errorText);
                    guard->Message(QStringLiteral("OeSV ZUgriff ist nicht möglich!") +
                                   (failure.isEmpty() ? QString() : u'\n' + failure));
                } else {
                    // All lines are put together before the cache is written, so the file is
                    // touched only once the whole list is there.
                    QStringList lines;
                    for (int i = 0; i < reply.list.size(); ++i)
                        lines << CalendarCacheLine(reply.list.at(i));
                    QString failure;
                    if (WriteCalendarCache(guard->CalendarFolder(), lines, &failure))
                        guard->Message(QStringLiteral("OeSV Kalender ist aktualisiert!"));
                    else
                        guard->Message(QStringLiteral("Der OeSV Kalender konnte nicht gespeichert werden (") +
                                           OeSVCalendarPath(guard->CalendarFolder()) + QStringLiteral("): ") + failure,
                                       true);
                }
                // Runs after a cancelled or failed request too and then shows the cache that was
                // kept. It comes before `then`, which may rely on the refreshed table.
                guard->ActionKalExecute();
                if (then)
                    then();
            }));
    });
}

void TZRGOeSV::ActionKalExecute()
{
    // Refills the table from the cache file alone and never asks the service. Without a cache the
    // table gives way to the label; a cache that exists but cannot be read empties the table and
    // reports an error.
    const QString path = OeSVCalendarPath(CalendarFolder());
    if (!QFileInfo::exists(path)) {
        StringGridKal->hide();
        LabelKeinKalender->show();
        return;
    }
    StringGridKal->show();
    LabelKeinKalender->hide();
    bool readable = false;
    const QStringList lines = ReadCalendarCache(CalendarFolder(), &readable);
    if (!readable) {
        StringGridKal->setRowCount(0);
        Message(QStringLiteral("ERROR: Kalender erzeugen! (ActionKalExecute)\nBitte eine Kopie dieser Meldung an ") +
                OeSVSupportContact() + QStringLiteral(" senden."),
                true);
        return;
    }
    StringGridKal->setRowCount(0);
    const QString search = EditSuchen->text();
    for (const QString& line : lines) {
        // The eight columns below are taken by index, so the cut line has to hold at least eight
        // fields. The search is tested against the fields, not the raw line.
        const QStringList fields = CutCalendarLine(line);
        if (!CalendarLineMatches(search, fields))
            continue;
        const int row = StringGridKal->rowCount();
        StringGridKal->insertRow(row);
        for (int c = 0; c < 8; ++c)
            StringGridKal->setItem(row, c, new QTableWidgetItem(fields[c]));
        // The uncut line goes into the hidden column, where the takeover expects a text that is
        // not empty.
        StringGridKal->setItem(row, 8, new QTableWidgetItem(line));
    }
    // Selecting the first hit also makes it the current row, so the takeover button works without
    // a click in the table.
    if (StringGridKal->rowCount() == 0)
        Message(QStringLiteral("Kein Suchergebnis erhalten!"));
    else
        StringGridKal->selectRow(0);
    // Counts the lines of the whole cache, not the rows shown: 250 lines with 3 hits give 250. A
    // cache of one line or none adds no note.
    if (lines.size() > 1)
        MemoInfo->appendPlainText(QStringLiteral("Kalender wurde aktualisiert: ") + QString::number(lines.size()) +
                                  QStringLiteral(" Events wurden aktualisiert. "));
}

void TZRGOeSV::SpeedButtonRegattaUebernehmenClick()
{
    const int row = StringGridKal->currentRow();
    // Gives an empty text when no row is current or the cell has no item, so the club comparison
    // below can run before the row itself is tested.
    auto cell = [&](int c) {
        const QTableWidgetItem* item = row >= 0 ? StringGridKal->item(row, c) : nullptr;
        return item ? item->text() : QString();
    };
    const QString club = m_rf.Getkey(kStammdaten, QStringLiteral("Zentral_Verbandsclub"), 0, 0);
    // Upper and lower case do not matter, but every other difference does, including an additional
    // blank.
    if (club.toUpper() != cell(2).toUpper()) {
        Message(QStringLiteral("Du kannst nur Deinen Club (") + club + QStringLiteral(") auswählen!"));
        return;
    }
    if (row < 0) {
        Message(QStringLiteral("Keine Regatta ausgewählt!"));
        return;
    }
    if (cell(8).isEmpty()) {
        Message(QStringLiteral("ERROR: Keine Daten vorhanden"));
        return;
    }
    // The visible columns are handed over in table order, so a change to the order of the grid's
    // columns changes what the race file receives.
    QStringList fields;
    for (int c = 0; c < 8; ++c)
        fields << cell(c);
    TakeOverCalendarRow(m_rf, Wospeichern, GrID, fields);
    Message(QStringLiteral("Regatta wurde übernommen"));
    // Closing leads to closeEvent, which flushes the race file.
    close();
}

void TZRGOeSV::BitBtnsendenClick()
{
    // Tested before any network work: without a regatta number no login is tried, and the button
    // disappears instead of offering the same refusal again.
    if (RH_NULL) {
        Message(SendWithoutRegattaNumberMessage());
        BitBtnsenden->hide();
        return;
    }
    QPointer<TZRGOeSV> guard(this);
    CheckLogin([guard](bool valid) {
        // CheckLogin has already told the user why the login failed, so nothing is added here.
        if (!guard || !valid)
            return;
        const QString path = guard->senddatei;
        bool ok = false;
        const QString text = ReadTextFile(path, ok);
        // The file may have changed or vanished since the preview was loaded, so a failed read
        // ends the action before anything is sent.
        if (path.isEmpty() || !ok) {
            guard->Message(SendFileMissingMessage(path));
            return;
        }
        setOeSVCredentials(guard->OeSVUser, guard->OeSVPW);
        ++guard->m_busy;
        // Locked while the file is on its way, so a second click cannot send it twice. The answer
        // unlocks it after a cancel or a failure, so the user can try again, and hides it after a
        // success.
        guard->BitBtnsenden->setEnabled(false);
        guard->Follow(getOeSVConnector()->sendRegatta(text, false, [guard, path](int code, const QString& errorText) {
            if (!guard)
                return;
            --guard->m_busy;
            if (code == OeSVCancelled) {
                guard->BitBtnsenden->setEnabled(true);
                guard->NoteCancelled();
            } else if (code == OeSVDone) {
                guard->Message(SendAnswerMessage(path, code, errorText));
                // A file is sent once per opening.
                guard->BitBtnsenden->hide();
            } else {
                guard->BitBtnsenden->setEnabled(true);
                guard->Message(SendAnswerMessage(path, code, errorText));
            }
        }));
    });
}

void TZRGOeSV::SpeedButtonStartClick()
{
    // Stays locked for the whole chain of requests. Each way out must unlock it: no connection, a
    // cancelled login, a cancelled member request, and the end of the list in CompareFrom.
    SpeedButtonStart->setEnabled(false);
    WhenConnectionKnown([this](bool online) {
        if (!online) {
            SpeedButtonStart->setEnabled(true);
            Message(OfflineMessage());
            return;
        }
        // The login is tried, but its answer decides nothing: each member request answers for itself.
        WhenCredentialsChecked([this](int code, const QString&) {
            if (code == OeSVCancelled) {
                SpeedButtonStart->setEnabled(true);
                NoteCancelled();
                return;
            }
            // The grid has to be set up before CompareFrom writes its first column into it, and
            // the account has to be set before the first member request.
            PrepareComparisonGrid();
            setOeSVCredentials(OeSVUser, OeSVPW);
            CompareFrom(0);
        });
    });
}

void TZRGOeSV::PrepareComparisonGrid()
{
    // Removes the cells of an earlier run, so a second start shows no old results.
    StringGridUpdate->clear();
    // One heading row and five data rows: SetComparisonColumn fills rows 1 to 5.
    StringGridUpdate->setRowCount(6);
    StringGridUpdate->setColumnCount(3);
    // The labels in the middle take 100 pixels and the two data columns share the rest: a width of
    // 700 gives 300 for each.
    const int side = qRound((StringGridUpdate->width() - 100) / 2.0);
    StringGridUpdate->setColumnWidth(0, side);
    StringGridUpdate->setColumnWidth(1, 100);
    StringGridUpdate->setColumnWidth(2, side);
    StringGridUpdate->setItem(0, 0, new QTableWidgetItem(QStringLiteral("alte Daten")));
    StringGridUpdate->setItem(0, 1, new QTableWidgetItem(QString()));
    StringGridUpdate->setItem(0, 2, new QTableWidgetItem(QStringLiteral("neue OeSV Daten")));
    const QStringList labels = ParticipantRowLabels();
    for (int r = 0; r < labels.size(); ++r)
        StringGridUpdate->setItem(r + 1, 1, new QTableWidgetItem(labels[r]));
    PanelUpdate->show();
    MemoTeilnehmer->clear();
}

void TZRGOeSV::SetComparisonColumn(int column, const QStringList& cells)
{
    // value() gives an empty text beyond the end of the list, so an empty list blanks the whole
    // column. setItem deletes the item it replaces.
    for (int r = 0; r < 5; ++r)
        StringGridUpdate->setItem(r + 1, column, new QTableWidgetItem(cells.value(r)));
}

void TZRGOeSV::CompareFrom(int index)
{
    // Handles one entry per call and goes on from the answer, so only one member request runs at a
    // time. The step may pass over entries and bring their lines for the memo. With five entries,
    // a step from 0 that stops at 2 requests entry 2, the answer continues at 3, and a step that
    // reaches 5 ends the run.
    const TComparisonStep step = NextComparisonStep(m_rf, Meldeliste, index);
    if (step.shown) {
        SetComparisonColumn(0, step.shown->Cells());
        // The federation's column always belongs to the entry beside it, never to an earlier one.
        SetComparisonColumn(2, {});
    }
    for (const QString& line : step.passedLines)
        MemoTeilnehmer->appendPlainText(line);
    // From here on `step.shown` is used without a test, so a step that stops inside the list has
    // to carry an entry.
    if (step.index >= Meldeliste.anzahl()) {
        SpeedButtonStart->setEnabled(true);
        return;
    }
    ++m_busy;
    QPointer<TZRGOeSV> guard(this);
    // The callback gets copies of the index and the entry, because `step` is gone by the time the
    // answer comes.
    Follow(getOeSVConnector()->requestPerson(
        step.number, step.shown->Name,
        [guard, index = step.index, entry = *step.shown](const TOeSVReply<Coesv_MitgliedListe>& reply) {
            if (!guard)
                return;
            --guard->m_busy;
            if (reply.code == OeSVCancelled) {
                // The entries after this one stay uncompared.
                guard->SpeedButtonStart->setEnabled(true);
                guard->NoteCancelled();
                return;
            }
            // Only a successful answer with a member fills the right column. After any other
            // answer except a cancel it stays blank, the entry is still listed, and the run goes
            // on, so one failed request does not stop the rest.
            if (reply.code == OeSVDone && reply.list.first())
                guard->SetComparisonColumn(2, MemberParticipantColumn(*reply.list.first()).Cells());
            guard->MemoTeilnehmer->appendPlainText(ParticipantComparedLine(entry));
            guard->CompareFrom(index + 1);
        }));
}
