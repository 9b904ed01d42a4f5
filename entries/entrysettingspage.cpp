/*
 * Builds the settings tab and carries its state to and from TEntryDialogSettings. Boxes for switch
 * slots are registered in a hash by slot number, and filling, reading and enabling them all go
 * through that hash. Their values wait in the widgets until a caller collects them, whereas a
 * click on a central switch goes straight to the race file and is then announced. Filling the page
 * is silent, so only user clicks lead to the page's own signals. The race file is held by
 * reference and must outlive the page.
 */
#include "entries/entrysettingspage.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "gui/windowhelpers.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QLabel* BoldHeading(const QString& text)
{
    auto* label = new QLabel(text);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}
} // namespace

TEntrySettingsPage::TEntrySettingsPage(TData_RaceFile& raceFile, QWidget* parent) : QWidget(parent), m_rf(raceFile)
{
    setObjectName(QStringLiteral("TabSheetEinstellungen"));
    auto* outer = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    CheckBoxdoppelteSegelnr = new QCheckBox(QStringLiteral("Prüfen doppelte Segelnummer"));
    CheckBoxdoppelteSegelnr->setObjectName(QStringLiteral("CheckBoxdoppelteSegelnr"));
    top->addWidget(CheckBoxdoppelteSegelnr);
    top->addWidget(new QLabel(QStringLiteral("Vorbelegung Nation")));
    EditVorBelNation = new QLineEdit;
    EditVorBelNation->setObjectName(QStringLiteral("EditVorBelNation"));
    EditVorBelNation->setMaxLength(3);
    // Four wide letters plus 8 pixels leave some room beyond the three characters the field
    // accepts.
    EditVorBelNation->setFixedWidth(EditVorBelNation->fontMetrics().horizontalAdvance(QStringLiteral("WWWW")) + 8);
    top->addWidget(EditVorBelNation);
    auto* crewLabel = new QLabel(QStringLiteral("Crew (minimum)"));
    EditVorschoterMinimun = new QSpinBox;
    EditVorschoterMinimun->setObjectName(QStringLiteral("EditVorschoterMinimun"));
    // The same range as TEntryDialogSettings::Load enforces, so a loaded value is shown unchanged.
    EditVorschoterMinimun->setRange(0, 5);
    top->addWidget(crewLabel);
    top->addWidget(EditVorschoterMinimun);
    // Label and spin box are hidden but stay in use: SetSettings fills the spin box and Settings
    // reads it, so the stored crew minimum is not lost on saving.
    crewLabel->hide();
    EditVorschoterMinimun->hide();
    top->addStretch(1);
    outer->addLayout(top);

    auto* columns = new QHBoxLayout;
    auto* scroll = NewFieldScrollArea();
    scroll->setObjectName(QStringLiteral("ScrollBoxLeftNeu"));
    auto* content = new QWidget;
    auto* left = new QVBoxLayout(content);
    namespace S = EntrySettingsSlot;
    left->addWidget(BoldHeading(QStringLiteral("Adresse")));
    // The order of these calls sets the order on the page; the slot number alone links a box to
    // its setting, so boxes can be moved without changing stored data.
    AddBox(left, S::Startnr, "CheckBoxStartnrM", QStringLiteral("Startnr"));
    AddBox(left, S::Meldedatum, "CheckBoxMeldedatumM", QStringLiteral("Meldedatum"));
    AddBox(left, S::ClubKz, "CheckBoxClubKzM", QStringLiteral("Club Abk."));
    AddBox(left, S::ClubNr, "CheckBoxClubNrM", QStringLiteral("Club-Nr."));
    AddBox(left, S::ClubLang, "CheckBoxClubLangM", QStringLiteral("Clubname (lang)"));
    AddBox(left, S::Verbandsid, "CheckBoxKV", QStringLiteral("VerbandsID"));
    AddBox(left, S::Adresse, "CheckBoxAdresseM", QStringLiteral("Adresse (Tel, Handy, Str. Ort)"));
    AddBox(left, S::Heimat, "CheckBoxHeimatM", QStringLiteral("Heimat"));
    AddBox(left, S::Akkreditierung, "CheckBoxAkkreditierung", QStringLiteral("Akkreditierung/ISAF"));
    AddBox(left, S::Rangliste, "CheckBoxRngM", QStringLiteral("Ranglistenplatz"));
    AddBox(left, S::Geschlecht, "CheckBoxGeschlecht", QStringLiteral("Geschlecht/Sex"));
    left->addWidget(BoldHeading(QStringLiteral("Meldung")));
    // The fee box, like "Bootdaten" below, is created by hand because its value is a field of its
    // own and not an entry of the switch array. Registered under Meldedatum, it would push that
    // slot's box out of the hash.
    CheckBoxMeldegeld = new QCheckBox(QStringLiteral("Meldegeld"));
    CheckBoxMeldegeld->setObjectName(QStringLiteral("CheckBoxMeldegeld"));
    left->addWidget(CheckBoxMeldegeld);
    AddBox(left, S::Memo, "CheckBoxMemoM", QStringLiteral("Memo "));
    CheckBoxBootdatenAll = new QCheckBox(QStringLiteral("Bootdaten"));
    CheckBoxBootdatenAll->setObjectName(QStringLiteral("CheckBoxBootdatenAll"));
    left->addWidget(CheckBoxBootdatenAll);
    // The eight boxes from here to UKW are the ones in BootdatenBoxes. EnableBootdatenBoxes
    // expects each of them to be registered, so removing one here means removing it there too.
    AddBox(left, S::Bootsklasse, "CheckBoxBootsklasseM", QStringLiteral("Bootsklasse"));
    AddBox(left, S::Bootsname, "CheckBoxBootsnameM", QStringLiteral("Bootsname"));
    AddBox(left, S::Eigner, "CheckBoxEignerM", QStringLiteral("Eigner"));
    AddBox(left, S::AmtlKz, "CheckBoxamtlKz", QStringLiteral("amtl. Kennzeichen"));
    AddBox(left, S::Mmsi, "CheckBoxMMSI", QStringLiteral("MMSI"));
    AddBox(left, S::LoA, "CheckBoxLoA", QStringLiteral("LoA"));
    AddBox(left, S::Schiffsfarbe, "CheckBoxSchiffsfarbe", QStringLiteral("Schiffsfarbe"));
    AddBox(left, S::Ukw, "CheckBoxUKW", QStringLiteral("UKW"));
    left->addWidget(BoldHeading(QStringLiteral("Zentrale Schalter:")));
    // The four key names appear again in ShowCentralSwitches; both places must agree, or a box
    // would show a different key from the one it writes.
    CheckBoxGruppen = AddSwitch(left, "CheckBoxGruppen", QStringLiteral("Gruppen / Klassen"), "Zentral_Gruppen");
    CheckBoxCrew = AddSwitch(left, "CheckBoxCrew", QStringLiteral("Vorschoter/Crew"), "Zentral_Vorschoter");
    CheckBoxJahrgang = AddSwitch(left, "CheckBoxJahrgang", QStringLiteral("Jahrgang"), "Zentral_Jahrgang");
    CheckBoxTeam = AddSwitch(left, "CheckBoxTeam", QStringLiteral("Teamwertung"), "Zentral_Mannschaften");
    left->addStretch(1);
    // The scroll area takes ownership of the content here, once its layout is complete.
    scroll->setWidget(content);
    columns->addWidget(scroll, 1);
    // Left empty for the owner of the page to fill; the equal stretch factors share the width
    // between both columns.
    RightColumn = new QVBoxLayout;
    columns->addLayout(RightColumn, 1);
    outer->addLayout(columns, 1);

    // Qt emits clicked for user actions but not for setChecked, so filling the page cannot start
    // the "Bootdaten" rule and overwrite loaded choices. The fee box changes no other box and
    // passes its click straight on, while "Bootdaten" first has to update its dependants.
    connect(CheckBoxBootdatenAll, &QCheckBox::clicked, this, &TEntrySettingsPage::CheckBoxBootdatenAllClick);
    connect(CheckBoxMeldegeld, &QCheckBox::clicked, this, &TEntrySettingsPage::layoutSettingChanged);
}

QCheckBox* TEntrySettingsPage::AddBox(QVBoxLayout* column, int slot, const char* name, const QString& caption)
{
    auto* box = new QCheckBox(caption);
    box->setObjectName(QString::fromLatin1(name));
    column->addWidget(box);
    // The hash keeps one box per slot: a second call with the same slot would replace the first
    // box, which would stay visible but no longer be filled or read.
    m_boxes.insert(slot, box);
    return box;
}

QCheckBox* TEntrySettingsPage::AddSwitch(QVBoxLayout* column, const char* name, const QString& caption, const char* key)
{
    auto* box = new QCheckBox(caption);
    box->setObjectName(QString::fromLatin1(name));
    column->addWidget(box);
    // The key is copied into a QString that the lambda captures by value, as the click comes long
    // after this function has returned.
    const QString stammKey = QString::fromLatin1(key);
    connect(box, &QCheckBox::clicked, this, [this, box, stammKey] {
        // The write comes before the signal, so a receiver that reads the race file already finds
        // the new value.
        m_rf.Setkey(kStammdaten, stammKey, 0, 0, box->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
        Q_EMIT centralSwitchChanged();
    });
    return box;
}

void TEntrySettingsPage::SetSettings(const TEntryDialogSettings& settings)
{
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        // The blocker also silences toggled and stateChanged for outside listeners; it is released
        // at the end of each pass.
        const QSignalBlocker blocker(it.value());
        it.value()->setChecked(settings.on[it.key()]);
    }
    {
        const QSignalBlocker a(CheckBoxMeldegeld), b(CheckBoxBootdatenAll), c(EditVorBelNation), d(EditVorschoterMinimun);
        CheckBoxMeldegeld->setChecked(settings.meldegeld);
        CheckBoxBootdatenAll->setChecked(settings.bootdaten);
        EditVorBelNation->setText(settings.nation);
        EditVorschoterMinimun->setValue(settings.crewMinimum);
    }
    // Follows the loaded "Bootdaten" value and changes only whether the boxes can be used. Their
    // ticks stay as loaded, even where they differ from what a click would have set.
    EnableBootdatenBoxes(settings.bootdaten);
}

TEntryDialogSettings TEntrySettingsPage::Settings() const
{
    TEntryDialogSettings settings;
    // Disabled boxes are read like the others, so a tick in a greyed-out box still counts as on.
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        settings.on[it.key()] = it.value()->isChecked();
    settings.meldegeld = CheckBoxMeldegeld->isChecked();
    settings.bootdaten = CheckBoxBootdatenAll->isChecked();
    settings.nation = EditVorBelNation->text();
    settings.crewMinimum = EditVorschoterMinimun->value();
    return settings;
}

void TEntrySettingsPage::ShowCentralSwitches()
{
    const std::pair<QCheckBox*, const char*> switches[] = {{CheckBoxGruppen, "Zentral_Gruppen"},
                                                           {CheckBoxCrew, "Zentral_Vorschoter"},
                                                           {CheckBoxJahrgang, "Zentral_Jahrgang"},
                                                           {CheckBoxTeam, "Zentral_Mannschaften"}};
    for (const auto& [box, key] : switches) {
        const QSignalBlocker blocker(box);
        // Only "Y" ticks the box, so an empty key shows as off. The handler from AddSwitch listens
        // to clicked, which setChecked does not emit, so showing a value never writes it back.
        box->setChecked(m_rf.Getkey(kStammdaten, QString::fromLatin1(key), 0, 0) == u"Y");
    }
}

bool TEntrySettingsPage::DuplicateCheckOn() const
{
    // This box is part of neither SetSettings nor Settings, so its state is not carried by
    // TEntryDialogSettings.
    return CheckBoxdoppelteSegelnr->isChecked();
}

void TEntrySettingsPage::EnableBootdatenBoxes(bool enabled)
{
    for (int slot : TEntryDialogSettings::BootdatenBoxes)
        m_boxes.value(slot)->setEnabled(enabled);
}

void TEntrySettingsPage::CheckBoxBootdatenAllClick()
{
    // The box already has its new state when clicked arrives, so Settings picks it up. The whole
    // page then makes a round trip: with Eigner on and Bootsname off, ticking "Bootdaten" gives
    // Eigner off, Bootsname on and all eight boxes enabled. The sort index is 0 in this copy,
    // which does no harm because SetSettings does not use it.
    TEntryDialogSettings settings = Settings();
    settings.BootdatenClicked(CheckBoxBootdatenAll->isChecked());
    SetSettings(settings);
    // SetSettings is silent, so listeners get this one signal after all boxes have changed, not
    // one for each box in a half-updated state.
    Q_EMIT layoutSettingChanged();
}
