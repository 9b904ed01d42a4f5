/*
 * Lets the user split one scoring group of the open race file off into a new file. Each time the
 * window is shown it reloads the groups and the file names; the test run then only counts entries,
 * while the split button does the work. Before splitting, the other windows are closed and unsaved
 * changes are offered for saving, in that order. SplitRaceFile does the split itself, and the two
 * callbacks set from outside connect this window to the rest of the program.
 */
#include "app/zrg_filesplit.h"

#include "app/filesplit.h"
#include "core/coreui.h"
#include "core/errors.h"
#include "core/keynames.h"
#include "core/meldeliste.h"
#include "core/racefile.h"
#include "gui/windowhelpers.h"
#include "gui/keyboardcommands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The window deletes itself on close, and this pointer then becomes null by itself, so it never
// points to a deleted window.
QPointer<TZRGFileSplit> ZRGFileSplit;

TZRGFileSplit::TZRGFileSplit(TData_RaceFile& raceFile, QWidget* parent)
    : QWidget(parent, Qt::Window), Gruppenliste(std::make_unique<TData_Wertungsgruppenliste>(raceFile)),
      Meldeliste(std::make_unique<TData_Meldeliste>(raceFile)), m_rf(raceFile)
{
    setObjectName(QStringLiteral("ZRGFileSplit"));
    setWindowTitle(FileSplitTexte::Caption);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Aktuelle Datei: "), this), 0, 0);
    EditAktuelleDatei = new QLineEdit(this);
    EditAktuelleDatei->setReadOnly(true);
    layout->addWidget(EditAktuelleDatei, 0, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("neue Datei:"), this), 1, 0);
    EditNeueDatei = new QLineEdit(this);
    layout->addWidget(EditNeueDatei, 1, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Datei split nach"), this), 2, 0);
    layout->addWidget(new QLabel(QStringLiteral("Gruppe: "), this), 3, 0);
    ComboBoxGruppe = new QComboBox(this);
    layout->addWidget(ComboBoxGruppe, 3, 1);
    LabelKeineGruppen = new QLabel(QStringLiteral("keine Gruppen!"), this);
    LabelKeineGruppen->setStyleSheet(QStringLiteral("color: red;"));
    layout->addWidget(LabelKeineGruppen, 3, 2);
    CheckBoxOeffnen = new QCheckBox(QStringLiteral("Neue Datei nach Split öffnen"), this);
    layout->addWidget(CheckBoxOeffnen, 4, 1);
    ButtonTestlauf = new QPushButton(QStringLiteral("Testlauf"), this);
    ButtonSplit = new QPushButton(QStringLiteral("Start Split"), this);
    layout->addWidget(ButtonTestlauf, 5, 1);
    layout->addWidget(ButtonSplit, 5, 2);
    LabelGesamt = new QLabel(this);
    LabelAnzahl = new QLabel(this);
    layout->addWidget(LabelGesamt, 6, 1, 1, 2);
    layout->addWidget(LabelAnzahl, 7, 1, 1, 2);
    BitBtnClose = new QPushButton(QStringLiteral("Schließen"), this);
    layout->addWidget(BitBtnClose, 8, 2);
    connect(ButtonTestlauf, &QPushButton::clicked, this, [this] { ButtonTestlaufClick(); });
    connect(ButtonSplit, &QPushButton::clicked, this, [this] { ButtonSplitClick(); });
    connect(BitBtnClose, &QPushButton::clicked, this, &QWidget::close);
    CloseOnEscape(this);
    RestoreFormPlacement(this);
}

TZRGFileSplit::~TZRGFileSplit() = default;

// Everything is read again on each show, since groups or the open file may have changed meanwhile.
// Without groups both action buttons are hidden and the red label shows instead.
void TZRGFileSplit::showEvent(QShowEvent* event)
{
    Gruppenliste->GetWertungsgruppenListe(QString(), QString(), false, QString(), 0, 0);
    const bool groups = Gruppenliste->anzahl() > 0;
    LabelKeineGruppen->setVisible(!groups);
    ButtonTestlauf->setVisible(groups);
    ButtonSplit->setVisible(groups);
    ComboBoxGruppe->clear();
    // Rows are added in the order of Gruppenliste, because ChosenGroupID uses the row as the index
    // into that list. Sorting the box or reloading only one of the two would pick the wrong group.
    for (int i = 0; i < Gruppenliste->anzahl(); ++i)
        ComboBoxGruppe->addItem(m_rf.Getkey(Gruppenliste->id(i), kName, 0, 0));
    const QFileInfo current(m_rf.filename());
    NewPath = current.absolutePath() + u'/';
    EditAktuelleDatei->setText(m_rf.filename());
    EditNeueDatei->setText(current.fileName());
    LabelGesamt->hide();
    LabelAnzahl->hide();
    QWidget::showEvent(event);
}

// An empty box has row -1, which gives an empty ID.
QString TZRGFileSplit::ChosenGroupID() const
{
    const int row = ComboBoxGruppe->currentIndex();
    return row >= 0 ? Gruppenliste->id(row) : QString();
}

QString TZRGFileSplit::TargetPath() const
{
    // The new file is a file of the regatta's folder: a typed folder part is not followed.
    return SplitTargetPath(NewPath, QFileInfo(EditNeueDatei->text().trimmed()).fileName());
}

// Writes no file. Without a group the old counts are hidden, so they cannot be taken for the
// result of this run.
void TZRGFileSplit::ButtonTestlaufClick()
{
    const QString group = ChosenGroupID();
    if (group.isEmpty()) {
        m_rf.ui().InfoBox(FileSplitTexte::KeineGruppe);
        LabelGesamt->hide();
        LabelAnzahl->hide();
        return;
    }
    if (QFile::exists(TargetPath())) {
        m_rf.ui().InfoBox(FileSplitTexte::Existiert(TargetPath()));
        return;
    }
    LabelGesamt->setText(QStringLiteral("Gesamt Teilnehmer: %1").arg(RegattaEntryCount(m_rf)));
    LabelAnzahl->setText(QStringLiteral("Anzahl Teilnehmer: %1").arg(GroupEntryCount(m_rf, group)));
    LabelGesamt->show();
    LabelAnzahl->show();
}

void TZRGFileSplit::ButtonSplitClick()
{
    // Fixed before any window closes or question appears, so the path that was checked is the one
    // the split gets.
    const QString target = TargetPath();
    if (QFileInfo(EditNeueDatei->text().trimmed()).fileName().isEmpty())
        return;
    if (QFile::exists(target)) {
        m_rf.ui().InfoBox(FileSplitTexte::Existiert(target));
        return;
    }
    // This has to come before the test for changes: windows write what they hold as they close,
    // and that can be what makes the file changed. If one refuses, nothing is split.
    if (CloseWorkWindows && !CloseWorkWindows())
        return;
    // The split reopens a file from disk: changes not saved yet would be gone from the source, and the
    // results of the other groups would end up in no file at all.
    if (m_rf.IsChanged()) {
        // Cancel ends the split, but the other windows are closed by then. No goes on without
        // saving. After Yes, both a false result and an error from savefile end the split.
        switch (m_rf.ui().QuestionYesNoCancel(FileSplitTexte::FrageSpeichern(m_rf.filename()))) {
        case CoreUi::Answer::Cancel:
            return;
        case CoreUi::Answer::Yes:
            try {
                if (!m_rf.savefile())
                    return; // not saved: the split would lose the changes
            } catch (const EZrgError& e) {
                m_rf.ui().ErrorBox(e.message());
                return;
            }
            break;
        case CoreUi::Answer::No:
            break;
        }
    }
    try {
        const QString message =
            SplitRaceFile(m_rf, EditAktuelleDatei->text(), target, ChosenGroupID(), CheckBoxOeffnen->isChecked());
        m_rf.ui().InfoBox(message);
    } catch (const EZrgError& e) {
        m_rf.ui().ErrorBox(e.message());
    }
    // Also runs after a split that failed, because the error is caught above; the early returns
    // skip it.
    if (RaceFileChanged)
        RaceFileChanged();
}
