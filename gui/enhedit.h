#pragma once
// The text edit the windows use for numbers. It keeps the text as the user typed it and, after every
// change, the floating-point and the whole-number value read from it; it formats its text from a value
// the program sets; Enter moves to the next field and Escape undoes the edit (with nothing to undo it is
// the window's Escape). It filters no keystrokes: the window that reads a field decides what it accepts.

#include <QLineEdit>

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// `Value` formatted as the field shows a value set by the program, with the locale's decimal and
// thousand separators; empty when it cannot be formatted (not a finite number).
QString FormatFloatText(double Value, TFloatFormat Format, int Precision, int Digits);

// The values the field reads from `text`; `DecSeparator` is the character the user types as separator.
struct TEditValues {
    double value = 0;
    int valueInt = 0;
};
TEditValues ReadEditValues(const QString& text, QChar DecSeparator);

// The locale's thousand separator, which never equals its decimal separator.
QChar LocaleThousandSeparator();

class TEnhancedEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEnhancedEdit(QWidget* parent = nullptr);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    QChar DecSeparator() const { return FDecSeparator; }
    void SetDecSeparator(QChar value) { FDecSeparator = value; }
    int Digits() const { return FDigits; }
    void SetDigits(int value);
    bool ExitOnEnterKey() const { return FExitOnEnterKey; }
    void SetExitOnEnterKey(bool value) { FExitOnEnterKey = value; }
    TFloatFormat Format() const { return FFormat; }
    void SetFormat(TFloatFormat value);
    bool GrayDisabled() const { return FGrayDisabled; }
    void SetGrayDisabled(bool value);
    int Precision() const { return FPrecision; }
    void SetPrecision(int value);
    double Value() const { return FValue; }
    void SetValue(double value);
    int ValueInt() const { return FValueInt; }
    void SetValueInt(int value);

    // The text when the field last got the focus (what Escape goes back to).
    const QString& OldText() const { return FOldText; }
    // Replaces the selection by the clipboard's text up to its first control character (line break, tab).
    void PasteClipboardText();

Q_SIGNALS:
    // After every change of the text, typed or set by the program; Value and ValueInt are already read.
    void Change();
    // After a change made by the user (typing, pasting, Escape); windows write their key from this one.
    void Edited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void TextChanged();
    void ReformatFromValue();
    void SetProgramText(const QString& text);
    void ApplyDisabledLook();

    TAlignment FAlignment = TAlignment::taLeftJustify;
    QChar FDecSeparator;
    int FDigits = 2;
    bool FExitOnEnterKey = true;
    TFloatFormat FFormat = TFloatFormat::ffNumber;
    bool FGrayDisabled = true;
    int FPrecision = 8;
    QString FOldText;
    double FValue = 0;
    int FValueInt = 0;
    bool m_textFromValue = false;
    bool m_applyingPalette = false;
};
