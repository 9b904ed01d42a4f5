/*
 * Runs a window in which the user picks a scoring group, its two limits and a set of filters, and
 * then starts the assignment. Activation refills the group box, and LoadGroupLimits copies the
 * chosen group's stored texts into the fields and its limits into ThisVonBereich and
 * ThisBisBereich. Typing in a limit field goes straight into the race file, so the button's
 * handler loads the limits again before it packs the settings for RunAutoAssign and shows the
 * returned log. LoadGroupLimits has to run before UpdateAssignControls, which decides by the
 * scoring type just loaded. Deactivating or closing the window flushes the race file.
 */
#include "entries/zrg_gruppenautozuord.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/keynames.h"
#include "core/meldeliste.h"
#include "core/racefile.h"
#include "entries/autoassign.h"
#include "gui/activationwatch.h"
#include "gui/windowhelpers.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// A QPointer turns null by itself when the window is destroyed, so it never dangles.
QPointer<TZRGGruppenAutoZuord> ZRGGruppenAutoZuord;

namespace {
const QString kGrenzeLo = QStringLiteral("grenzeLo");
const QString kGrenzeHi = QStringLiteral("grenzeHi");
const QString kSearchLabel = QStringLiteral("Übereinstimmung  mit Suchtext");
} // namespace

TZRGGruppenAutoZuord::TZRGGruppenAutoZuord(TData_RaceFile& raceFile, QWidget* parent)
    : QWidget(parent, Qt::Window), m_rf(raceFile),
      m_activation(new TActivationWatch(this, raceFile))
{
    // Back from its own message box the window keeps the group and the limits as typed.
    m_activation->OnActivation([this] { FormActivate(); }, TActivationWatch::RefreshWhen::FileChanged,
                               TActivationWatch::Keep::Nothing);
    // Limits reach m_rf with each keystroke; the flush waits until the user leaves the window.
    m_activation->OnDeactivation([this] { FlushFile(); });
    setObjectName(QStringLiteral("ZRGGruppenAutoZuord"));
    setWindowTitle(AutoZuordTexte::Caption);
    setMinimumSize(587, 313);
    CreateControls();
    // Starts without a group, as the box is still empty. An ID set from outside before the first
    // activation is picked up by FormActivate.
    ComboBoxClass->setCurrentIndex(-1);
    actualClassID.clear();
    RestoreFormPlacement(this);
}

TZRGGruppenAutoZuord::~TZRGGruppenAutoZuord() = default;

// Builds a titled box of radio buttons and hands the button group back through `group`. `items`
// must not be empty, because button 0 is checked at the end. The box owns both the buttons and the
// group.
QGroupBox* TZRGGruppenAutoZuord::RadioGroup(const QString& caption, const QStringList& items, QButtonGroup*& group)
{
    auto* box = new QGroupBox(caption, this);
    auto* layout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], box);
        // The ID is the item's index. ButtonGoClick casts checkedId() straight to the settings'
        // enums, so reordering the captions changes what a choice means. Without an explicit ID,
        // Qt would hand out negative ones.
        group->addButton(button, i);
        layout->addWidget(button);
    }
    // One button is checked from the start, so checkedId() does not return -1 for "none".
    group->button(0)->setChecked(true);
    return box;
}

void TZRGGruppenAutoZuord::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Wertungsgruppe"), this), 0, 0);
    ComboBoxClass = new QComboBox(this);
    ComboBoxClass->setObjectName(QStringLiteral("ComboBoxClass"));
    top->addWidget(ComboBoxClass, 1, 0);
    top->addWidget(new QLabel(QStringLiteral("Wertungsart"), this), 0, 1);
    EditScoringType = new QLineEdit(this);
    EditScoringType->setReadOnly(true);
    top->addWidget(EditScoringType, 1, 1);
    // The item order matters: ID 1 is CDL, which the handicap label and `useCdl` both test for.
    GPHorCDLBox = RadioGroup(QStringLiteral("GPH / CDL"), {QStringLiteral("GPH"), QStringLiteral("CDL")}, GPHorCDL);
    top->addWidget(GPHorCDLBox, 0, 2, 2, 1);
    LabelVon = new QLabel(QStringLiteral("von"), this);
    EditVonBereich = new QLineEdit(this);
    EditVonBereich->setObjectName(QStringLiteral("EditVonBereich"));
    LabelBis = new QLabel(QStringLiteral("bis"), this);
    EditBisBereich = new QLineEdit(this);
    EditBisBereich->setObjectName(QStringLiteral("EditBisBereich"));
    LabelHandicap = new QLabel(this);
    top->addWidget(LabelVon, 0, 3);
    top->addWidget(EditVonBereich, 1, 3);
    top->addWidget(LabelBis, 0, 4);
    top->addWidget(EditBisBereich, 1, 4);
    top->addWidget(LabelHandicap, 1, 5);
    ButtonGo = new QPushButton(QStringLiteral("Jetzt Ausführen!"), this);
    top->addWidget(ButtonGo, 1, 6);
    layout->addLayout(top);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    RadioGroupAssignmentBox = RadioGroup(QStringLiteral("Zuordnen"),
                                         {QStringLiteral("Alle Zutreffenden"),
                                          QStringLiteral("Nur Yachten die in keiner anderen Gruppe sind"),
                                          QStringLiteral("Keine Zuordnen")},
                                         RadioGroupAssignment);
    RadioGroupUnassignmentsBox = RadioGroup(
        QStringLiteral("Aufheben"),
        {QStringLiteral("Alle Nicht-Zutreffenden"), QStringLiteral("Keine Zuordnung aufheben")},
        RadioGroupUnassignments);
    // Like RadioGroup, returns the box for the layout and sets the member for the field through
    // the reference.
    const auto searchBox = [this](const QString& caption, QLineEdit*& edit) {
        auto* box = new QGroupBox(caption, this);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->addWidget(new QLabel(kSearchLabel, box));
        edit = new QLineEdit(box);
        boxLayout->addWidget(edit);
        return box;
    };
    BoatTypeBox = searchBox(QStringLiteral("Bestimmter Bootstyp"), EditBoatType);
    ClubBox = searchBox(QStringLiteral("Bestimmter Club"), EditClub);
    // The casts give the list one element type; a braced list of different pointer types would not
    // compile in this loop.
    for (QWidget* w : {static_cast<QWidget*>(RadioGroupAssignmentBox), static_cast<QWidget*>(RadioGroupUnassignmentsBox),
                       static_cast<QWidget*>(BoatTypeBox), static_cast<QWidget*>(ClubBox)})
        left->addWidget(w);
    left->addStretch(1);
    middle->addLayout(left);

    Memo = new QPlainTextEdit(this);
    Memo->setReadOnly(true);
    Memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    middle->addWidget(Memo, 1);

    auto* right = new QVBoxLayout;
    RadioGroupIMSORCBox = RadioGroup(QStringLiteral("ORCint / ORC Club Yachten"),
                                     {QStringLiteral("Yachten beider Arten von Zertifikaten zugeordnen"),
                                      QStringLiteral("Nur Yachten mit ORCint Zertifikaten"),
                                      QStringLiteral("Nur Yachten mit ORC Club Zertifikaten")},
                                     RadioGroupIMSORC);
    RadioGroupIMSRCBox = RadioGroup(QStringLiteral("ORCint Racer/Cruiser"),
                                    {QStringLiteral("Cruiser und Racer sollen zugeordnet werden"),
                                     QStringLiteral("Nur Cruiser"), QStringLiteral("Nur Racer")},
                                    RadioGroupIMSRC);
    right->addWidget(RadioGroupIMSORCBox);
    right->addWidget(RadioGroupIMSRCBox);
    right->addStretch(1);
    middle->addLayout(right);
    layout->addLayout(middle, 1);

    // `activated` comes only from a choice by the user, so refilling the box in FormActivate does
    // not run this handler.
    connect(ComboBoxClass, &QComboBox::activated, this, [this] { ComboBoxClassChange(); });
    connect(RadioGroupIMSORC, &QButtonGroup::idClicked, this, [this] { UpdateAssignControls(); });
    // Switching between GPH and CDL only rewrites the label; the stored limits stay as they are.
    connect(GPHorCDL, &QButtonGroup::idClicked, this, [this] {
        LabelHandicap->setText(
            HandicapLabel(EditScoringType->text(), ThisVonBereich, ThisBisBereich, GPHorCDL->checkedId() == 1));
    });
    // `textEdited` is not sent for setText(), so loading a group does not come back through here;
    // LoadGroupLimits calls GlobalChange itself.
    connect(EditVonBereich, &QLineEdit::textEdited, this, [this] { GlobalChange(EditVonBereich); });
    connect(EditBisBereich, &QLineEdit::textEdited, this, [this] { GlobalChange(EditBisBereich); });
    connect(ButtonGo, &QPushButton::clicked, this, [this] { ButtonGoClick(); });
}

void TZRGGruppenAutoZuord::closeEvent(QCloseEvent* e)
{
    // Closing hides the window; the chosen group stays for the next opening.
    SaveFormPlacement(this, m_rf.ui());
    // A failed flush is reported inside FlushFile, so the window closes all the same.
    FlushFile();
    QWidget::closeEvent(e);
}

void TZRGGruppenAutoZuord::FlushFile()
{
    // Runs from event handlers, and an exception must not travel through Qt's event loop, so the
    // error ends here as a message.
    try {
        m_rf.flushfile();
    } catch (const EZrgError& error) {
        m_rf.ui().ErrorBox(error.message());
    }
}

void TZRGGruppenAutoZuord::FormActivate()
{
    // If the ID was emptied while a row is still selected, that row supplies it. This must come
    // before the refill, since the row number only fits the old list.
    const int row = ComboBoxClass->currentIndex();
    if (actualClassID.isEmpty() && row >= 0 && row < ActualGruppenliste.size())
        actualClassID = ActualGruppenliste[row];
    TData_Wertungsgruppenliste groups(m_rf);
    groups.GetWertungsgruppenListe(QString(), QString(), false, QString(), 0, 0);
    // The ID list and the box are filled in step, so that row i of one belongs to row i of the
    // other.
    ActualGruppenliste.clear();
    {
        // Clearing the box and adding the first item both move the current index; the blocker
        // keeps these passing states from being signalled.
        const QSignalBlocker blocker(ComboBoxClass);
        ComboBoxClass->clear();
        for (int i = 0; i < groups.anzahl(); ++i) {
            ActualGruppenliste.append(groups.id(i));
            ComboBoxClass->addItem(m_rf.Getkey(groups.id(i), kName, 0, 0));
        }
        // Selects by ID, not by the old row: if a group was inserted above the chosen one at row
        // 1, row 2 is selected now. An ID no longer in the list gives -1, which selects nothing.
        ComboBoxClass->setCurrentIndex(int(ActualGruppenliste.indexOf(actualClassID)));
    }
    // Drops the ID of a group that is gone, so LoadGroupLimits empties the fields and GlobalChange
    // writes nothing under it.
    if (ComboBoxClass->currentIndex() < 0)
        actualClassID.clear();
    LoadGroupLimits();
    UpdateAssignControls();
}

void TZRGGruppenAutoZuord::ComboBoxClassChange()
{
    const int row = ComboBoxClass->currentIndex();
    if (row < 0 || row >= ActualGruppenliste.size())
        return;
    actualClassID = ActualGruppenliste[row];
    LoadGroupLimits();
    UpdateAssignControls();
}

// Brings the fields, both limit numbers and the handicap label in line with the stored group.
// Without a group the fields are emptied and the limits return to -1, their initial value.
void TZRGGruppenAutoZuord::LoadGroupLimits()
{
    if (actualClassID.trimmed().isEmpty()) {
        EditScoringType->clear();
        EditVonBereich->clear();
        EditBisBereich->clear();
        LabelHandicap->clear();
        ThisVonBereich = ThisBisBereich = -1;
        return;
    }
    const QString type = m_rf.Getkey(actualClassID, kWertungsart, 0, 0);
    EditScoringType->setText(type);
    const auto load = [this](QLineEdit* edit, const QString& key, float& limit) {
        edit->setText(AutoAssignLimitText(m_rf.Getkey(actualClassID, key, 0, 0), limit));
        // A limit that was empty or unreadable is stored as "<all>", so the race file says what was used.
        GlobalChange(edit);
    };
    load(EditVonBereich, kGrenzeLo, ThisVonBereich);
    load(EditBisBereich, kGrenzeHi, ThisBisBereich);
    // Comes last because the label is made from both limits.
    LabelHandicap->setText(HandicapLabel(type, ThisVonBereich, ThisBisBereich, GPHorCDL->checkedId() == 1));
}

// Stores the text of one limit field under the current group; without a group there is nowhere to
// store it. Any field other than EditVonBereich counts as the upper limit.
void TZRGGruppenAutoZuord::GlobalChange(QLineEdit* edit)
{
    if (actualClassID.trimmed().isEmpty())
        return;
    const QString& key = edit == EditVonBereich ? kGrenzeLo : kGrenzeHi;
    // Compares first, so that loading a group whose texts are already in order writes nothing.
    if (m_rf.Getkey(actualClassID, key, 0, 0) != edit->text())
        m_rf.Setkey(actualClassID, key, 0, 0, edit->text());
}

// Shows only the controls that fit the chosen group and its scoring type. It reads the type from
// EditScoringType, so that field must be up to date.
void TZRGGruppenAutoZuord::UpdateAssignControls()
{
    const bool chosen = ComboBoxClass->currentIndex() >= 0;
    const QString type = EditScoringType->text();
    const bool orc = chosen && (type == u"ORC" || type == u"IMS");
    const bool limits = chosen && HasRatingRule(type);
    for (QWidget* w : {static_cast<QWidget*>(RadioGroupAssignmentBox), static_cast<QWidget*>(RadioGroupUnassignmentsBox),
                       static_cast<QWidget*>(ClubBox), static_cast<QWidget*>(Memo)})
        w->setVisible(chosen);
    // Visibility counts beyond the display: ButtonGoClick checks a limit's text only while its
    // field is visible.
    for (QWidget* w : {static_cast<QWidget*>(EditVonBereich), static_cast<QWidget*>(EditBisBereich),
                       static_cast<QWidget*>(LabelVon), static_cast<QWidget*>(LabelBis),
                       static_cast<QWidget*>(LabelHandicap)})
        w->setVisible(limits);
    GPHorCDLBox->setVisible(orc);
    RadioGroupIMSORCBox->setVisible(orc);
    // The racer/cruiser choice also disappears when only ORC Club certificates are selected, which
    // is why a click in that group calls this method again.
    RadioGroupIMSRCBox->setVisible(orc && RadioGroupIMSORC->checkedId() != TAutoAssignSettings::NurORCClub);
    ButtonGo->setEnabled(chosen);
}

void TZRGGruppenAutoZuord::ButtonGoClick()
{
    Memo->clear();
    Memo->appendPlainText(AutoZuordTexte::LogKopf);
    // The cleaned text goes back into the field, so the user sees the filter actually used: " abc
    // " becomes "ABC".
    EditBoatType->setText(EditBoatType->text().trimmed().toUpper());
    EditClub->setText(EditClub->text().trimmed().toUpper());
    // Must run before LoadGroupLimits, which would replace an unreadable text and leave the user
    // nothing to correct. The first refused limit gets the message and the focus, and nothing is
    // assigned.
    for (QLineEdit* limit : {EditVonBereich, EditBisBereich}) {
        if (limit->isVisible() && IsAutoAssignLimitRefused(limit->text())) {
            m_rf.ui().ErrorBox(AutoZuordTexte::GrenzeKeineZahl(limit->text()));
            limit->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Typing updates the race file but not ThisVonBereich and ThisBisBereich; reading the stored
    // texts back brings the numbers up to date for the settings below.
    LoadGroupLimits();
    if (actualClassID.trimmed().isEmpty() || ComboBoxClass->currentIndex() < 0) {
        m_rf.ui().ErrorBox(AutoZuordTexte::KeineGruppe);
        return;
    }
    // The question appears only when the filters would take in every entry; answering no leaves
    // before anything is changed.
    if (AutoAssignTakesEveryEntry(EditBoatType->text(), EditClub->text(), EditScoringType->text())
        && !m_rf.ui().WarningYesNo(AutoZuordTexte::FrageAlle))
        return;
    TAutoAssignSettings settings;
    // These casts rely on the button IDs set in RadioGroup, counted from 0 in caption order.
    settings.assign = TAutoAssignSettings::Assign(RadioGroupAssignment->checkedId());
    settings.unassign = TAutoAssignSettings::Unassign(RadioGroupUnassignments->checkedId());
    settings.certificates = TAutoAssignSettings::Certificates(RadioGroupIMSORC->checkedId());
    settings.racerCruiser = TAutoAssignSettings::RacerCruiser(RadioGroupIMSRC->checkedId());
    settings.useCdl = GPHorCDL->checkedId() == 1;
    settings.boatType = EditBoatType->text();
    settings.club = EditClub->text();
    settings.lo = ThisVonBereich;
    settings.hi = ThisBisBereich;
    try {
        const QStringList log = RunAutoAssign(m_rf, actualClassID, settings);
        // The returned log replaces the heading put in at the start. If the run throws, that
        // heading stays and the error is shown in a message.
        Memo->clear();
        Memo->appendPlainText(log.join(u'\n'));
    } catch (const EZrgError& error) {
        m_rf.ui().ErrorBox(error.message());
    }
}
