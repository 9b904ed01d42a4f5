#pragma once
// The controls and checks of fields whose text the program reads as a time, a date or a number.
//
// A masked field (times, dates) keeps its whole mask as text, so a caret after the last place takes no
// digit at all. Every such field is a TMaskedEdit: whenever it gets the focus the digits typed next land
// in it, from its first place on.

#include <QLineEdit>

class CoreUi;

class TMaskedEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TMaskedEdit(const QString& inputMask = QString(), QWidget* parent = nullptr);

    // For a field holding a time, after a keystroke: when no filling of its open places gives a time a
    // clock shows (minutes or seconds over 59, hours over 23 in a time of day), takes the keystroke back,
    // caret included, and returns true. A field that stores every keystroke so keeps what it stored.
    // The message waits until the field is left: a box opened while the officer types on would take
    // his next keys. A key taken after it (the time typed right) drops it.
    bool RefuseTimeNoClockShows(CoreUi& ui, bool timeOfDay);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Set when the focus arrives, cleared by the first key: a click may have put the caret at the end.
    bool m_focusJustArrived = false;
    // The focus went to another window (a message box, say) and comes back to the caret it left.
    bool m_leftWithWindow = false;
    QString m_textBeforeKey;
    int m_cursorBeforeKey = 0;
    // The message of a keystroke RefuseTimeNoClockShows took back, shown when the field is left.
    CoreUi* m_refusalUi = nullptr;
    QString m_refusal;
};

// Keeps, for a field read as a number, the last text that was a number or on its way to one, so that
// AcceptTypedNumber can take a refused text back. Called once, when the field is made.
void KeepTypedNumber(QLineEdit* edit);
// For such a field, after the user changed it: true when its text is to be stored, a number or empty
// (no value). A text still becoming a number ("-", "1,") is not stored and not refused; any other text
// is refused with a message and the field shows the kept text again.
bool AcceptTypedNumber(QLineEdit* edit, CoreUi& ui);
