#include "entries/zrg_meldegeld_window.h"

#include "core/keynames.h"
#include "gui/detachcontrols.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/meldeliste.h"
#include "core/racefile.h"
#include "gui/firstinput.h"
#include "gui/activationwatch.h"
#include "gui/helpclosebar.h"
#include "gui/windowhelpers.h"
#include "scoring/racelabels.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

QPointer<TZRGMeldegeld> ZRGMeldegeld;

namespace {
const char* const kRowProperty = "feeRow";
const char* const kKeyProperty = "feeKey";
// The rule's value when the focus came into the field: what a refused or abandoned text leaves stored.
const char* const kValueAtEntryProperty = "feeValueAtEntry";
// The refused text the user was told about, so that leaving the field again does not say it twice.
const char* const kRefusalSaidProperty = "feeRefusalSaid";
enum Column { GroupColumn, CategoryColumn, RaceColumn, LengthFromColumn, LengthToColumn, AmountColumn, ChargeColumn };
} // namespace

TZRGMeldegeld::TZRGMeldegeld(TData_RaceFile& raceFile, QWidget* parent)
    : QWidget(parent, Qt::Window), m_rf(raceFile), m_rules(raceFile),
      m_activation(new TActivationWatch(this, raceFile))
{
    // Back from its own message box the window keeps the rows as they are: the file cannot have changed,
    // and a refused text stays in its field for correction.
    m_activation->OnActivation([this] { FormActivate(); }, TActivationWatch::RefreshWhen::FileChanged,
                               TActivationWatch::Keep::Nothing);
    m_activation->OnDeactivation([this] { FlushFile(); });
    setObjectName(QStringLiteral("ZRGMeldegeld"));
    setWindowTitle(MeldegeldTexte::Caption);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(820, 360);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    NewButton = new QPushButton(QStringLiteral("&Neu"), this);
    DeleteButton = new QPushButton(QStringLiteral("&Löschen"), this);
    top->addWidget(NewButton);
    top->addWidget(DeleteButton);
    top->addStretch(1);
    layout->addLayout(top);

    ScrollBox = new QTableWidget(0, 7, this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setHorizontalHeaderLabels({QStringLiteral("Gruppe"), QStringLiteral("Kategorie"),
                                          QStringLiteral("Wettfahrt"), QStringLiteral("Länge von [m]"),
                                          QStringLiteral("Länge bis [m]"), QStringLiteral("Betrag"),
                                          QStringLiteral("Nachmeldegebühr")});
    const int widths[] = {150, 90, 100, 120, 120, 81, 120};
    for (int c = 0; c < 7; ++c)
        ScrollBox->setColumnWidth(c, widths[c]);
    ScrollBox->verticalHeader()->hide();
    ScrollBox->setSelectionMode(QAbstractItemView::NoSelection);
    ScrollBox->setFocusPolicy(Qt::NoFocus);
    // Tab goes from field to field of the rules as through any other form (the rows set its order), so
    // a field reached by Tab has its text selected for typing over and its row counts as entered; the
    // grid's own Tab would only move its current cell and leave the focus reason unknown to the field.
    ScrollBox->setTabKeyNavigation(false);
    layout->addWidget(ScrollBox, 1);

    const HelpCloseBar bottom = AddHelpCloseBar(layout, this);
    BitBtnHelp = bottom.help;
    LabelVideo = new QLabel(QStringLiteral("<u>Link zum Video</u>"), this);
    LabelVideo->setStyleSheet(QStringLiteral("color: palette(link);"));
    bottom.row->insertWidget(1, LabelVideo);
    BitBtnClose = bottom.close;

    connect(NewButton, &QPushButton::clicked, this, [this] { NewButtonClick(); });
    connect(DeleteButton, &QPushButton::clicked, this, [this] { DeleteButtonClick(); });
    ConnectHelpPage(BitBtnHelp, ShowHelpPage, QStringLiteral("settings.htm#registrationfee"));
    connect(BitBtnClose, &QPushButton::clicked, this, &QWidget::close);
    RestoreFormPlacement(this);
}

// A fee field's "editingFinished" as the closing window hides must not reach it.
TZRGMeldegeld::~TZRGMeldegeld()
{
    DetachControls(this);
}

void TZRGMeldegeld::closeEvent(QCloseEvent* e)
{
    SaveFormPlacement(this, m_rf.ui());
    FlushFile();
    QWidget::closeEvent(e);
}

void TZRGMeldegeld::FlushFile()
{
    try {
        m_rf.flushfile();
    } catch (const EZrgError& error) {
        m_rf.ui().ErrorBox(error.message());
    }
}

bool TZRGMeldegeld::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        const QVariant row = watched->property(kRowProperty);
        // A row counts as entered when the officer went into it (click, Tab) or typed in it, not when the
        // window put the focus there as it opened or came back.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        if (row.isValid() && (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason
                              || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason))
            m_enteredRow = row.toInt();
        if (row.isValid() && qobject_cast<QLineEdit*>(watched))
            watched->setProperty(kValueAtEntryProperty,
                                 m_rules.Value(row.toInt(), watched->property(kKeyProperty).toString()));
    } else if (e->type() == QEvent::KeyPress && watched->property(kRowProperty).isValid()
               && static_cast<QKeyEvent*>(e)->key() != Qt::Key_Escape) {
        m_enteredRow = watched->property(kRowProperty).toInt();
    } else if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        // Esc takes the typed text back: the field and the rule show the value from before the edit.
        if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && edit->property(kRowProperty).isValid()) {
            const QString before = edit->property(kValueAtEntryProperty).toString();
            StoreIfChanged(edit->property(kRowProperty).toInt(), edit->property(kKeyProperty).toString(), before);
            const QSignalBlocker blocker(edit);
            edit->setText(before);
            MarkRefused(edit, false);
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

int TZRGMeldegeld::anz() const
{
    return ScrollBox->rowCount();
}

QComboBox* TZRGMeldegeld::ByGroupCombobox(int j) const
{
    return qobject_cast<QComboBox*>(ScrollBox->cellWidget(j, GroupColumn));
}

QComboBox* TZRGMeldegeld::ByRaceCombobox(int j) const
{
    return qobject_cast<QComboBox*>(ScrollBox->cellWidget(j, RaceColumn));
}

QLineEdit* TZRGMeldegeld::RowEdit(int j, int column) const
{
    return qobject_cast<QLineEdit*>(ScrollBox->cellWidget(j, column));
}

void TZRGMeldegeld::FormActivate()
{
    m_enteredRow = -1;
    TData_Wertungsgruppenliste groups(m_rf);
    groups.GetWertungsgruppenListe(QString(), QString(), false, QString(), 0, 0);
    Gruppenliste.clear();
    for (int i = 0; i < groups.anzahl(); ++i)
        Gruppenliste.append(groups.id(i));
    NumRaces = RegattaNumRaces(m_rf);
    // The rows are refreshed in place: the control the user clicked to activate the window stays.
    const int n = m_rules.Count();
    const int counter = m_rules.StoredCounter();
    // Said once: the message box closing activates the window again.
    const bool report = counter > n && counter != m_reportedCounter;
    if (report)
        m_reportedCounter = counter;
    while (ScrollBox->rowCount() > n)
        ScrollBox->removeRow(ScrollBox->rowCount() - 1);
    for (int j = 0; j < n; ++j) {
        if (j >= ScrollBox->rowCount())
            CreateFeeRow(j);
        ReadFeeRow(j);
    }
    // The rows come with the first activation, after the window was shown: the focus goes into the
    // first of them then, not onto "Neu", which a typed blank would press.
    if (!m_rowsShown) {
        m_rowsShown = true;
        FocusFirstInputField(this);
    }
    if (report)
        m_rf.ui().ErrorBox(MeldegeldTexte::ZaehlerBegrenzt(counter, n));
}

void TZRGMeldegeld::CreateFeeRow(int j)
{
    ScrollBox->insertRow(j);
    const auto track = [this, j](QWidget* w, const QString& name) {
        w->setObjectName(name + QStringLiteral("__") + QString::number(j));
        w->setProperty(kRowProperty, j);
        w->setProperty(kKeyProperty, name);
        w->installEventFilter(this);
    };
    auto* group = new QComboBox;
    track(group, MeldegeldKeys::Group);
    connect(group, &QComboBox::activated, this, [this, j] { ComboBoxGroupChange(j); });
    ScrollBox->setCellWidget(j, GroupColumn, group);
    auto* race = new QComboBox;
    track(race, MeldegeldKeys::Race);
    connect(race, &QComboBox::activated, this, [this, j] { ComboBoxRaceChange(j); });
    ScrollBox->setCellWidget(j, RaceColumn, race);
    for (int column : {CategoryColumn, LengthFromColumn, LengthToColumn, AmountColumn, ChargeColumn}) {
        auto* edit = new QLineEdit;
        const QString key = MeldegeldKeys::RuleKeys[column];
        track(edit, key);
        if (IsFeeNumberKey(key)) {
            connect(edit, &QLineEdit::textEdited, this, [this, j, key, edit](const QString& text) {
                NumberEdited(j, key, edit, text);
            });
            connect(edit, &QLineEdit::editingFinished, this, [this, edit] { NumberFinished(edit); });
        } else {
            connect(edit, &QLineEdit::textEdited, this,
                    [this, j, key](const QString& text) { m_rules.SetValue(j, key, text); });
        }
        ScrollBox->setCellWidget(j, column, edit);
    }
    // Reading order: after the buttons above the rules, or after the row before, column by column.
    QWidget* previous = j == 0 ? static_cast<QWidget*>(DeleteButton) : ScrollBox->cellWidget(j - 1, ChargeColumn);
    for (int column = 0; column < ScrollBox->columnCount(); ++column) {
        QWidget* field = ScrollBox->cellWidget(j, column);
        QWidget::setTabOrder(previous, field);
        previous = field;
    }
}

void TZRGMeldegeld::ReadFeeRow(int j)
{
    QComboBox* group = ByGroupCombobox(j);
    {
        const QSignalBlocker blocker(group);
        group->clear();
        group->addItem(MeldegeldTexte::AlleGruppen);
        for (const QString& id : Gruppenliste)
            group->addItem(m_rf.Getkey(id, kName, 0, 0));
        const QString stored = m_rules.Value(j, MeldegeldKeys::Group).trimmed();
        const qsizetype position = Gruppenliste.indexOf(stored);
        if (position >= 0) {
            group->setCurrentIndex(int(position) + 1);
        } else if (!stored.isEmpty()) {
            group->addItem(MeldegeldTexte::GeloeschteGruppe(stored));
            group->setCurrentIndex(group->count() - 1);
        } else {
            group->setCurrentIndex(0);
        }
    }
    QComboBox* race = ByRaceCombobox(j);
    {
        const QSignalBlocker blocker(race);
        race->clear();
        race->addItem(MeldegeldTexte::AlleWettfahrten);
        for (int r = 1; r <= NumRaces; ++r)
            race->addItem(RaceGroupLabel(m_rf, r));
        race->setCurrentIndex(m_rules.Race(j, NumRaces));
    }
    for (int column : {CategoryColumn, LengthFromColumn, LengthToColumn, AmountColumn, ChargeColumn}) {
        QLineEdit* edit = RowEdit(j, column);
        const QSignalBlocker blocker(edit);
        edit->setText(m_rules.Value(j, MeldegeldKeys::RuleKeys[column]));
        MarkRefused(edit, false);
    }
}

void TZRGMeldegeld::NumberEdited(int j, const QString& key, QLineEdit* edit, const QString& text)
{
    // Each number is written as it is typed, so every entry's amount due follows it; a text that is no
    // number (yet) leaves the rule as it was before the edit, never with the number typed on the way.
    edit->setProperty(kRefusalSaidProperty, QVariant());
    const bool accepted = FeeNumberRefusal(text).isEmpty();
    StoreIfChanged(j, key, accepted ? FeeNumberToStore(text) : edit->property(kValueAtEntryProperty).toString());
    MarkRefused(edit, false);
}

void TZRGMeldegeld::NumberFinished(QLineEdit* edit)
{
    const QString text = edit->text();
    const QString refusal = FeeNumberRefusal(text);
    if (refusal.isEmpty() || edit->property(kRefusalSaidProperty).toString() == text)
        return;
    edit->setProperty(kRefusalSaidProperty, text);
    MarkRefused(edit, true);
    // Said once the focus has settled, not inside its move; then the refused text stays for correction
    // in the field, which takes the focus back.
    QTimer::singleShot(0, edit, [this, edit, refusal] {
        m_rf.ui().ErrorBox(refusal);
        edit->setFocus(Qt::OtherFocusReason);
    });
}

void TZRGMeldegeld::StoreIfChanged(int j, const QString& key, const QString& value)
{
    // The value read at entry may be the key's default: putting it back must not mark the file changed.
    if (m_rules.Value(j, key) != value)
        m_rules.SetValue(j, key, value);
}

void TZRGMeldegeld::MarkRefused(QLineEdit* edit, bool refused)
{
    edit->setStyleSheet(refused ? QStringLiteral("background-color: rgb(255,187,187);") : QString());
}

void TZRGMeldegeld::ComboBoxGroupChange(int j)
{
    const int item = ByGroupCombobox(j)->currentIndex();
    if (item == 0)
        m_rules.SetValue(j, MeldegeldKeys::Group, QString());
    else if (item <= Gruppenliste.size())
        m_rules.SetValue(j, MeldegeldKeys::Group, Gruppenliste[item - 1]);
    // The item of a deleted group keeps its stored ID.
}

void TZRGMeldegeld::ComboBoxRaceChange(int j)
{
    const int item = ByRaceCombobox(j)->currentIndex();
    m_rules.SetValue(j, MeldegeldKeys::Race, item <= 0 ? QString() : QString::number(item));
}

void TZRGMeldegeld::NewButtonClick()
{
    const int n = m_rules.Add();
    while (ScrollBox->rowCount() < n) {
        CreateFeeRow(ScrollBox->rowCount());
        ReadFeeRow(ScrollBox->rowCount() - 1);
    }
}

void TZRGMeldegeld::DeleteButtonClick()
{
    // Only a rule the user has put the focus into is deleted, never one chosen by default.
    const int n = anz();
    if (n == 0 || m_enteredRow < 0 || m_enteredRow >= n)
        return;
    const int d = m_enteredRow;
    m_enteredRow = -1;
    m_rules.Remove(d);
    ScrollBox->removeRow(n - 1);
    for (int j = d; j < n - 1; ++j)
        ReadFeeRow(j);
}
