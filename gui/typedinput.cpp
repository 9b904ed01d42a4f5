#include "gui/typedinput.h"

#include "core/coreui.h"
#include "core/typedinput.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>
#include <utility>

TMaskedEdit::TMaskedEdit(const QString& inputMask, QWidget* parent) : QLineEdit(parent)
{
    if (!inputMask.isEmpty())
        setInputMask(inputMask);
}

void TMaskedEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    m_focusJustArrived = true;
    const bool back = m_leftWithWindow
                      && (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason);
    m_leftWithWindow = false;
    // A click places the caret itself, and coming back from another window keeps it; any other arrival
    // (Tab, a window putting the focus here) selects the whole text, so the first digit typed replaces it.
    if (event->reason() != Qt::MouseFocusReason && !back && !inputMask().isEmpty())
        selectAll();
}

void TMaskedEdit::focusOutEvent(QFocusEvent* event)
{
    m_leftWithWindow = event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    QLineEdit::focusOutEvent(event);
    // Another window in front (a box, a menu) is no leaving: the officer comes back to type on.
    if (m_refusal.isEmpty() || m_leftWithWindow)
        return;
    // Told once the focus has gone where it was going, so the box does not stand in its way; where the
    // window's commit rule kept the focus here, its message about the field stands for this one.
    QTimer::singleShot(0, this, [this, ui = m_refusalUi, message = std::exchange(m_refusal, QString())] {
        if (!hasFocus())
            ui->ErrorBox(message);
    });
}

namespace {

// Whether every place of `mask` takes digits only (no letter places): its fields are times and dates.
bool MaskTakesDigitsOnly(const QString& mask)
{
    const QString places = mask.left(mask.indexOf(u';'));
    for (qsizetype i = 0; i < places.size(); ++i) {
        const QChar c = places[i];
        if (c == u'\\') {
            ++i;
            continue;
        }
        if (QStringView(u"AaNnXxHhBb").contains(c))
            return false;
    }
    return true;
}

} // namespace

void TMaskedEdit::keyPressEvent(QKeyEvent* event)
{
    // A key no place of a digits-only mask takes is refused and leaves the field as it was: Qt would
    // clear the selected text first, so one stray letter over a shown time would wipe it.
    if (!inputMask().isEmpty() && event->text().size() == 1 && event->text().at(0).isPrint()
        && !event->text().at(0).isDigit() && !inputMask().left(inputMask().indexOf(u';')).contains(event->text().at(0))
        && MaskTakesDigitsOnly(inputMask())) {
        event->accept();
        return;
    }
    // Behind the mask's last place a digit goes nowhere; right after the focus came it starts the field.
    if (m_focusJustArrived && !inputMask().isEmpty() && !hasSelectedText()
        && cursorPosition() >= displayText().size() && !event->text().isEmpty() && event->text().at(0).isPrint())
        setCursorPosition(0);
    m_focusJustArrived = false;
    m_textBeforeKey = text();
    m_cursorBeforeKey = cursorPosition();
    m_refusal.clear(); // a refusal of this key is noted again after it
    QLineEdit::keyPressEvent(event);
}

bool TMaskedEdit::RefuseTimeNoClockShows(CoreUi& ui, bool timeOfDay)
{
    // Open places as zeros give the smallest time the field can still become: "12:7_" can only be
    // 12:70 or more.
    const QString mask = inputMask();
    const qsizetype semicolon = mask.lastIndexOf(u';');
    const QChar blank = semicolon >= 0 && semicolon + 1 < mask.size() ? mask.at(semicolon + 1) : QChar(u' ');
    QString smallest = displayText();
    smallest.replace(blank, u'0');
    if (!IsTypedTimeOutOfRange(smallest, timeOfDay))
        return false;
    QString shown = displayText();
    shown.replace(blank, u'_');
    m_refusalUi = &ui;
    m_refusal = OutOfRangeTimeMessage(shown, timeOfDay);
    setText(m_textBeforeKey);
    setCursorPosition(m_cursorBeforeKey);
    return true;
}

namespace {

const QString kKeptNumberText = QStringLiteral("keptNumberText");

bool IsNumberOrOnItsWay(const QString& text)
{
    return IsTypedNumber(text) || IsTypedNumberIncomplete(text);
}

// The text KeepTypedNumber keeps, as a child of its field. Windows fill their fields with signals
// blocked, so the text is also taken when the focus comes and before every key.
class TKeptNumberText : public QObject {
public:
    explicit TKeptNumberText(QLineEdit* edit) : QObject(edit), text(edit->text()), m_edit(edit)
    {
        setObjectName(kKeptNumberText);
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& changed) { Keep(changed); });
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::KeyPress)
            Keep(m_edit->text());
        return QObject::eventFilter(watched, event);
    }

    QString text;

private:
    void Keep(const QString& changed)
    {
        if (IsNumberOrOnItsWay(changed))
            text = changed;
    }

    QLineEdit* m_edit;
};

TKeptNumberText* KeptNumberText(QLineEdit* edit)
{
    return static_cast<TKeptNumberText*>(edit->findChild<QObject*>(kKeptNumberText, Qt::FindDirectChildrenOnly));
}

} // namespace

void KeepTypedNumber(QLineEdit* edit)
{
    if (!KeptNumberText(edit))
        new TKeptNumberText(edit);
}

bool AcceptTypedNumber(QLineEdit* edit, CoreUi& ui)
{
    const QString text = edit->text();
    if (text.trimmed().isEmpty() || IsTypedNumber(text))
        return true;
    if (IsTypedNumberIncomplete(text))
        return false;
    ui.ErrorBox(NotANumberMessage(text));
    const TKeptNumberText* kept = KeptNumberText(edit);
    edit->setText(kept ? kept->text : QString());
    return false;
}
