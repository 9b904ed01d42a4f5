// The entry detail editor writing its fields: a control's text into the entry's key, the club completion, the
// registration date, the address choice and the club database.

#include "entries/meldungdetail.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/racefile.h"
#include "core/texthelpers.h"
#include "core/zrg_datetime.h"
#include "core/meldegeld.h"
#include "gui/enhedit.h"
#include "core/clublists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace {
// The refused text the user was told about: leaving the field again says nothing new.
const char* const kRefusalSaid = "zrgRefusalSaid";
} // namespace

// Gives a control's value in the form that WriteField receives. A check box becomes "Y" or "N",
// and a control of another kind yields an empty string.
QString TMeldungDetailEditor::ControlText(QObject* control) const
{
    if (auto* box = qobject_cast<QCheckBox*>(control))
        return box->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    if (auto* box = qobject_cast<QComboBox*>(control))
        return box->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    return QString();
}

// Counterpart of ControlText for showing a value without writing it. A check box is ticked only by
// exactly "Y", so an empty value unticks it. A combo box must be editable for its text to change.
void TMeldungDetailEditor::SetControlText(QObject* control, const QString& text)
{
    const QSignalBlocker blocker(control);
    if (auto* box = qobject_cast<QCheckBox*>(control))
        box->setChecked(text == u"Y");
    else if (auto* box = qobject_cast<QComboBox*>(control))
        box->setEditText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    // The mark and the remembered value belong to the text being replaced. If they stayed, a later
    // refused text could restore the value of a different entry.
    MarkRefused(control, false);
    m_valueBeforeEdit.remove(control);
    // A value shown anew (another entry, a refresh) is what Esc goes back to.
    if (auto* widget = qobject_cast<QWidget*>(control); widget && widget->hasFocus())
        m_textAtEntry.insert(control, text);
    else
        m_textAtEntry.remove(control);
}

void TMeldungDetailEditor::MarkRefused(QObject* control, bool refused)
{
    auto* widget = qobject_cast<QWidget*>(control);
    // A property that was not set yet reads as false, so a control without a refusal returns here.
    // The style sheet is touched only when the state changes, not on each keystroke.
    if (!widget || widget->property("zrgRefused").toBool() == refused)
        return;
    widget->setProperty("zrgRefused", refused);
    ShowMarks(widget);
}

void TMeldungDetailEditor::ShowMarks(QWidget* widget)
{
    // A refused text stays visible, light red, until it is a value again; the key keeps the value from
    // before the edit.
    const bool marked = widget->property("zrgRefused").toBool();
    widget->setStyleSheet(marked ? QStringLiteral("background-color: rgb(255,187,187);") : QString());
}

// Receives the changes of the controls and passes them on: the group list has its own handler, a
// bound control is written to its key, and any other sender is ignored.
void TMeldungDetailEditor::GlobalChange(QObject* sender)
{
    if (rechteMeldeID.isEmpty()) {
        PanelTlnDaten->hide();
        return;
    }
    // With SaveChange off a changed control has no effect on the entry.
    if (!SaveChange)
        return;
    CHANGE = false;
    if (sender == CheckListBoxGruppenZuordnung)
        CheckListBoxGruppenZuordnungClickCheck();
    else if (m_bindings.value(sender))
        WriteBoundControl(sender);
    CHANGE = false;
}

// Writes the control's text to its key. A refused text is marked, and the key goes back to the
// value it held before the edit. If the key held A, B was accepted on the way and C is then
// refused, A is restored. Callers that fill a control through SetControlText must call this
// themselves, since its signals are blocked.
void TMeldungDetailEditor::WriteBoundControl(QObject* control)
{
    const TMeldungField* field = m_bindings.value(control);
    if (!field)
        return;
    // EditClubNrExit reads the flag to decide whether the club has to be looked up.
    if (control == EditClubNr)
        ClubNumberChanged = true;
    if (field->listShowsIt)
        CHANGE = true;
    const bool refusable = TMeldungDetailRules::RefusesText(*field);
    // What the key held before the edit began: a refused text leaves it there, never a value typed on
    // the way (the "1.234" of "1.234,50").
    if (refusable && !m_valueBeforeEdit.contains(control))
        m_valueBeforeEdit.insert(control, m_rules.StoredValue(rechteMeldeID, *field));
    // The text has been edited, so a refusal may be reported again, even for the same text as
    // before.
    control->setProperty(kRefusalSaid, QVariant());
    bool written = m_rules.WriteField(rechteMeldeID, *field, ControlText(control));
    MarkRefused(control, !written);
    if (!written && refusable) {
        const QString before = m_valueBeforeEdit.value(control);
        // Restoring counts as a write only if the key had moved away from the earlier value. In
        // the example above B differs from A, so the signals are sent; if the first text is
        // refused and the key still holds A, nothing is announced.
        written = m_rules.StoredValue(rechteMeldeID, *field) != before;
        m_rules.RestoreValue(rechteMeldeID, *field, before);
    }
    if (written) {
        Q_EMIT meldungWritten();
        if (field->listShowsIt)
            Q_EMIT listFieldWritten(QString::fromUtf16(field->key));
        if (field->changesAmountDue)
            EditMeldegeldChange();
    }
    CHANGE = false;
}

// Ends the edit of a field that can refuse its text. The message appears once for a refused text,
// until WriteBoundControl handles the field again.
void TMeldungDetailEditor::BoundControlLeft(QObject* control, Qt::FocusReason reason)
{
    const TMeldungField* field = m_bindings.value(control);
    if (!field || !TMeldungDetailRules::RefusesText(*field))
        return;
    // Another window or the field's own list taking the focus does not leave the field.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    // The text was accepted, so the remembered value is dropped and the next edit starts from what
    // the key holds then.
    if (!control->property("zrgRefused").toBool() || rechteMeldeID.isEmpty()) {
        m_valueBeforeEdit.remove(control);
        return;
    }
    const QString text = ControlText(control);
    if (control->property(kRefusalSaid).toString() == text)
        return;
    control->setProperty(kRefusalSaid, text);
    auto* widget = qobject_cast<QWidget*>(control);
    if (!widget)
        return;
    // Said once the focus has settled, not inside its move; the refused text stays for correction, in
    // the field that takes the focus back.
    const QString message = TMeldungDetailRules::RefusalMessage(*field, text);
    // With the widget as context, the delayed call is dropped if the widget is destroyed first.
    QTimer::singleShot(0, widget, [this, widget, message] {
        m_rf.ui().ErrorBox(message);
        widget->setFocus(Qt::OtherFocusReason);
    });
}

// Computes the amount due from the entry and shows it with signals blocked, so the result is not
// taken for an amount typed by the user.
void TMeldungDetailEditor::EditMeldegeldChange()
{
    if (rechteMeldeID.isEmpty()) {
        PanelTlnDaten->hide();
        return;
    }
    const QSignalBlocker blocker(EditMeldegeld);
    EditMeldegeld->SetValue(MeldegeldAmountDue(m_rf, rechteMeldeID));
}

void TMeldungDetailEditor::EditNationExit()
{
    // Hidden first, so an unknown nation or an image that fails to load leaves no flag of the
    // previous nation behind.
    ImageLand->hide();
    const QString path = TMeldungDetailRules::FlagFileName(m_rf.ProgramPath(), EditNation->text());
    if (path.isEmpty())
        return;
    QPixmap flag;
    if (!flag.load(path))
        return;
    // The flag is 4 pixels lower than the edit's preferred height, but at least 8: a height of 24
    // gives 20, a height of 10 gives 8.
    ImageLand->setPixmap(flag.scaledToHeight(qMax(EditNation->sizeHint().height() - 4, 8), Qt::SmoothTransformation));
    ImageLand->show();
}

// Colours nation and sail number red if the listed entries contain a duplicate. The entry in
// linkeMeldeID is compared, or the one in rechteMeldeID if that is empty. Without both callbacks,
// or with the check off, the red is removed.
void TMeldungDetailEditor::EditSegelnrExit()
{
    bool duplicate = false;
    if (DuplicateCheckOn && DuplicateCheckOn() && ListedMeldungIDs) {
        const QString compared = linkeMeldeID.isEmpty() ? rechteMeldeID : linkeMeldeID;
        duplicate = m_rules.HasDuplicateSailNumber(ListedMeldungIDs(), compared);
    }
    const QString red = duplicate ? QStringLiteral("background-color: red;") : QString();
    EditNation->setStyleSheet(red);
    EditSegelnr->setStyleSheet(red);
}

void TMeldungDetailEditor::SailNumberTakenCheck()
{
    if (!m_sailNumberTyped || rechteMeldeID.isEmpty())
        return;
    // Reset before the lookup, so one typed number leads to at most one message.
    m_sailNumberTyped = false;
    const QStringList others = m_rules.EntriesWithSailNumberOf(rechteMeldeID);
    if (others.isEmpty())
        return;
    m_rf.ui().InfoBox(QStringLiteral("Die Segelnummer %1 hat schon: %2.\nDie Meldung bleibt so gespeichert; bitte "
                                     "prüfen, ob es dieselbe Yacht ist.")
                          .arg(m_rf.Getkey(rechteMeldeID, QStringLiteral("Nat+Segelnr"), 0, 0).simplified(),
                               others.join(QStringLiteral(", "))));
}

void TMeldungDetailEditor::EditClubNrEnter()
{
    ClubNumberChanged = false;
}

// Completes the club from the three shown fields after its number was changed. EditClubNrEnter
// clears the flag, WriteBoundControl sets it, and LooksUp weighs it here together with the fields.
void TMeldungDetailEditor::EditClubNrExit()
{
    TClubFields club{EditClubNr->text(), EditClubKz->text(), EditVereinsname->text()};
    if (!TClubCompletion::LooksUp(ClubNumberChanged, club))
        return;
    // While an entry is being shown the answers are kept, so a broken list is reported once.
    if (!m_clubCompletion.Complete(club, !SaveChange))
        return;
    SetControlText(EditClubKz, club.abbreviation);
    SetControlText(EditVereinsname, club.name);
    if (SaveChange && !rechteMeldeID.isEmpty()) {
        // SetControlText sent no signals, so abbreviation and name have to be written explicitly.
        WriteBoundControl(EditClubKz);
        WriteBoundControl(EditVereinsname);
    }
}

// Takes a date over only if one was chosen in the picker, so just passing through it leaves the
// registration date alone.
void TMeldungDetailEditor::DateTimePickerExit()
{
    if (!m_pickerDateChosen)
        return;
    m_pickerDateChosen = false;
    const QString stored = DateTimePicker->date().toString(QStringLiteral("yyyy-MM-dd"));
    SetControlText(EditMeldedatum, DateTextToDisplay(stored, RegattaDateFormat(m_rf)));
    if (SaveChange && !rechteMeldeID.isEmpty())
        WriteBoundControl(EditMeldedatum);
}

// Shows the date from the entry again, dropping a text typed in between, and writes it back
// through the usual path. EditMeldedatum must be bound, because its field is dereferenced
// unchecked.
void TMeldungDetailEditor::EditMeldedatumClick()
{
    if (rechteMeldeID.isEmpty())
        return;
    const TMeldungField* field = m_bindings.value(EditMeldedatum);
    SetControlText(EditMeldedatum, m_rules.ShownText(rechteMeldeID, *field));
    if (SaveChange)
        WriteBoundControl(EditMeldedatum);
}

void TMeldungDetailEditor::WriteAddress(bool owner)
{
    if (rechteMeldeID.isEmpty() || !SaveChange)
        return;
    m_rf.Setkey(rechteMeldeID, QStringLiteral("ZuordnungAdresse"), 0, 0, owner ? QStringLiteral("1") : QStringLiteral("0"));
    Q_EMIT meldungWritten();
}

// Reports an EZrgError to the user and returns normally, so callers carry on and cannot tell that
// writing failed.
void TMeldungDetailEditor::FlushFile()
{
    try {
        m_rf.flushfile();
    } catch (const EZrgError& e) {
        m_rf.ui().ErrorBox(e.message());
    }
}

void TMeldungDetailEditor::ButtonDB_ClubsClick()
{
    OpenClubDatabase(0);
}

// The file is written out before the club window opens and again after it returns. The entry is
// then shown anew, since the window is given its ID and may have changed it.
void TMeldungDetailEditor::OpenClubDatabase(int person)
{
    if (rechteMeldeID.isEmpty() || person < 0 || !OpenClubWindow)
        return;
    FlushFile();
    OpenClubWindow(rechteMeldeID, person);
    FlushFile();
    ShowEntry();
    Q_EMIT meldungWritten();
}
