/*
 * Drives the number field by key events, clipboard and setters, then checks the text it shows, the
 * number it reads back and the signals it sends. Tests whose result depends on the decimal mark
 * hold a LocaleGuard for their scope, so the machine's own settings do not matter. Reading and
 * formatting run from tables of cases, and a dialog fixture covers focus, Enter and Escape.
 */
#include "gui/enhedit.h"

#include "core/localesettings.h"
#include "support/localeguard.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Replaces the content by key events instead of setText(), so the text passes through the field's
// own key handling. For an empty text only the Backspace is sent, which leaves the field empty.
void TypeInto(TEnhancedEdit& edit, const QString& text)
{
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, text);
}

// One typed text with both readings expected of it. The whole number is cut towards zero, not
// rounded: 12.5 gives 12 and -3.9 gives -3.
struct TypedCase {
    char separator;
    const char* typed;
    double value;
    int valueInt;
};

class TypedTextTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedTextTest, ReadsValueAndWholeNumberAndKeepsTheText)
{
    const TypedCase& c = GetParam();
    const LocaleGuard scope{QChar(c.separator)};
    TEnhancedEdit edit;
    // Starts from another number, so an expected 0 must come from the typed text and not from a
    // field that was empty all along.
    edit.setText(QStringLiteral("99"));
    TypeInto(edit, QString::fromUtf8(c.typed));
    EXPECT_DOUBLE_EQ(edit.Value(), c.value);
    EXPECT_EQ(edit.ValueInt(), c.valueInt);
    EXPECT_EQ(edit.text(), QString::fromUtf8(c.typed));
}

// A single comma or dot is the decimal mark under either locale. With both present the locale
// decides: "1.234,5" is 1234.5 where the dot groups digits, but 0 where the comma does. Text that
// is no number reads as 0, and so does a number beyond the int range, such as 3000000000, even
// through Value(); 2147483647 still passes.
INSTANTIATE_TEST_SUITE_P(
    UnderBothSeparators, TypedTextTest,
    ::testing::Values(TypedCase{',', "12,5", 12.5, 12}, TypedCase{'.', "12,5", 12.5, 12},
                      TypedCase{',', "12.5", 12.5, 12}, TypedCase{'.', "12.5", 12.5, 12},
                      TypedCase{',', "-3,9", -3.9, -3}, TypedCase{'.', "-3,9", -3.9, -3},
                      TypedCase{',', "", 0, 0}, TypedCase{'.', "   ", 0, 0}, TypedCase{',', "abc", 0, 0},
                      TypedCase{',', "1.234,5", 1234.5, 1234}, TypedCase{'.', "1.234,5", 0, 0},
                      TypedCase{',', "3000000000", 0, 0}, TypedCase{'.', "-3000000000", 0, 0},
                      TypedCase{'.', "2147483647", 2147483647.0, 2147483647}, TypedCase{',', " 7 ", 7, 7},
                      TypedCase{'.', "1e3", 1000, 1000}));

// A desktop that groups digits with neither "," nor ".": French with a narrow no-break space and ",",
// Swiss with "'" and ".". A number typed with both marks reads with the last one as the decimal mark;
// one mark alone is the decimal mark as everywhere; the field shows the desktop's own group mark.
TEST(EnhancedEdit, ADesktopGroupingWithAnotherMarkReadsNumbersTypedWithBoth)
{
    // Each row sets the locale's two marks and the text typed under them. "1.234.567,25" loses
    // both dots and reads as 1234567.25, "1.234" stays 1.234 and not 1234, and "1,2.3,4", where
    // the comma returns after a dot, gives 0.
    const struct {
        char16_t decimal;
        char16_t group;
        const char* typed;
        double value;
    } cases[] = {
        {u',', u'\u202F', "1.234,5", 1234.5},     {u',', u'\u202F', "1.234.567,25", 1234567.25},
        {u',', u'\u202F', "1,234.5", 1234.5},     {u',', u'\u202F', "1.234", 1.234},
        {u',', u'\u202F', "12,5", 12.5},          {u',', u'\u202F', "1,2.3,4", 0},
        {u'.', u'\'', "1,234.5", 1234.5},
        {u'.', u'\'', "1.234,5", 1234.5},         {u'.', u'\'', "1'234.5", 1234.5},
    };
    for (const auto& c : cases) {
        // Adds the typed text to a failure message, which would otherwise not tell which row of
        // the table failed.
        SCOPED_TRACE(c.typed);
        const LocaleGuard scope{QChar(c.decimal), QChar(c.group)};
        TEnhancedEdit edit;
        TypeInto(edit, QString::fromUtf8(c.typed));
        EXPECT_DOUBLE_EQ(edit.Value(), c.value);
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.typed));
    }
    // The field has to read back its own output, so the narrow space it puts between the groups
    // must be accepted on reading too.
    const LocaleGuard french{QChar(u','), QChar(u'\u202F')};
    EXPECT_EQ(FormatFloatText(1234.5, TFloatFormat::ffNumber, 8, 2), QString::fromUtf8("1\u202F234,50"));
    TEnhancedEdit edit;
    edit.SetFormat(TFloatFormat::ffNumber);
    edit.SetValue(1234.5);
    EXPECT_EQ(edit.text(), QString::fromUtf8("1\u202F234,50"));
    EXPECT_DOUBLE_EQ(edit.Value(), 1234.5);
}

TEST(EnhancedEdit, UserDecimalSeparatorIsReadAsTheLocaleOne)
{
    const LocaleGuard scope{QChar(u',')};
    TEnhancedEdit edit;
    // The apostrophe is not the decimal mark of the guard's locale, so 4.25 can only come from
    // this setting.
    edit.SetDecSeparator(u'\'');
    TypeInto(edit, QStringLiteral("4'25"));
    EXPECT_DOUBLE_EQ(edit.Value(), 4.25);
}

// In the ffNumber and ffFixed cases precision limits the significant digits and digits sets the
// places after the decimal mark. In the ffExponent case digits goes to the exponent instead: 1500
// with 4 and 2 shows four significant digits and a two-digit exponent, "1.500E+03".
struct FormatCase {
    char separator;
    double value;
    TFloatFormat format;
    int precision;
    int digits;
    const char* shown;
};

class FormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, FormatsAsTheFieldShowsIt)
{
    const FormatCase& c = GetParam();
    const LocaleGuard scope{QChar(c.separator)};
    EXPECT_EQ(FormatFloatText(c.value, c.format, c.precision, c.digits), QString::fromUtf8(c.shown));
}

// Precision is applied before the decimal places: -1234567.25 at 8 significant digits becomes
// -1234567.3 and then shows as ",30". Halves round away from zero, so 0.125 gives "0,13" and
// 1234.5 without places gives "1235". A value that rounds to zero loses its minus sign.
// 123456789.5 has nine digits before the mark, more than the precision of 8, so it changes to the
// exponent form.
INSTANTIATE_TEST_SUITE_P(
    Formats, FormatTest,
    ::testing::Values(FormatCase{',', 1234.5, TFloatFormat::ffNumber, 8, 2, "1.234,50"},
                      FormatCase{'.', 1234.5, TFloatFormat::ffNumber, 8, 2, "1,234.50"},
                      FormatCase{',', -1234567.25, TFloatFormat::ffNumber, 8, 2, "-1.234.567,30"},
                      FormatCase{',', 0.125, TFloatFormat::ffFixed, 8, 2, "0,13"},
                      FormatCase{',', -0.001, TFloatFormat::ffFixed, 8, 2, "0,00"},
                      FormatCase{',', 1234.5, TFloatFormat::ffFixed, 8, 0, "1235"},
                      FormatCase{',', 123456789.5, TFloatFormat::ffNumber, 8, 2, "1,2345679E8"},
                      FormatCase{'.', 0.5, TFloatFormat::ffGeneral, 15, 0, "0.5"},
                      FormatCase{'.', 1500, TFloatFormat::ffExponent, 4, 2, "1.500E+03"}));

TEST(EnhancedEdit, SettingValuesFormatsTheTextAndReadsItBack)
{
    for (const QChar separator : {QChar(u','), QChar(u'.')}) {
        const LocaleGuard scope{separator};
        TEnhancedEdit edit;
        // The text shown for 1234.5 depends on the locale, but reading it back must give the same
        // number under both marks.
        edit.SetValue(1234.5);
        EXPECT_DOUBLE_EQ(edit.Value(), 1234.5) << edit.text().toStdString();
        EXPECT_EQ(edit.ValueInt(), 1234);

        // A whole number is padded with zeros up to the digit count. That count is 2 unless set,
        // so 5 shows as "05"; after SetDigits(3), 7 shows as "007". Reading back ignores the
        // zeros.
        edit.SetValueInt(5);
        EXPECT_EQ(edit.text(), u"05");
        edit.SetDigits(3);
        edit.SetValueInt(7);
        EXPECT_EQ(edit.text(), u"007");
        EXPECT_EQ(edit.ValueInt(), 7);
    }
}

TEST(EnhancedEdit, ChangingDigitsReformatsFromTheValue)
{
    const LocaleGuard scope{QChar(u',')};
    TEnhancedEdit edit;
    edit.SetValue(2.5);
    EXPECT_EQ(edit.text(), u"2,50");
    // Both setters redraw the text at once from the number: 2.5 goes from "2,50" to "2,500", and
    // the general format then drops the trailing zeros.
    edit.SetDigits(3);
    EXPECT_EQ(edit.text(), u"2,500");
    edit.SetFormat(TFloatFormat::ffGeneral);
    EXPECT_EQ(edit.text(), u"2,5");
}

TEST(EnhancedEdit, OnlyUserChangesAreReportedAsEdits)
{
    TEnhancedEdit edit;
    // Change tells of every new text in this test, Edited only of what the user typed. A handler
    // that writes back into the field can therefore listen to Edited without being called by its
    // own write.
    QSignalSpy changes(&edit, &TEnhancedEdit::Change);
    QSignalSpy edits(&edit, &TEnhancedEdit::Edited);
    edit.SetValueInt(3);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(edits.count(), 0);
    // Starts at a value the field never has here, so a handler that did not run is noticed.
    double seen = -1;
    QObject::connect(&edit, &TEnhancedEdit::Edited, [&] { seen = edit.Value(); });
    // The field shows "03" with the caret at the end, so the key makes "034", which reads as 34.
    QTest::keyClicks(&edit, QStringLiteral("4"));
    EXPECT_EQ(edits.count(), 1);
    EXPECT_DOUBLE_EQ(seen, 34); // the handler already sees the new value
}

// A dialog with two fields and a default button: the keys Enter and Escape belong to the field.
class EnterEscapeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&dialog);
        first = new TEnhancedEdit(&dialog);
        second = new TEnhancedEdit(&dialog);
        auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
        // In a QDialog, Enter in a line edit normally presses the default button. This one accepts
        // the dialog, so an Enter key that leaked out of the field would close it.
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(ok);
        dialog.show();
        // Focus counts only in an active window, so the window is shown and activated before the
        // field gets the focus, and the events are processed before a test looks at it.
        dialog.activateWindow();
        first->setFocus();
        QApplication::processEvents();
    }
    QDialog dialog;
    // Both fields are children of the dialog, which deletes them; the pointers are only for
    // access.
    TEnhancedEdit* first = nullptr;
    TEnhancedEdit* second = nullptr;
};

TEST_F(EnterEscapeTest, EnterMovesToTheNextFieldWithoutALineOrTheDefaultButton)
{
    ASSERT_TRUE(first->hasFocus());
    QTest::keyClicks(first, QStringLiteral("12"));
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_EQ(first->text(), u"12");
    EXPECT_TRUE(dialog.isVisible());
    // accept() would have set the result to QDialog::Accepted, which is 1.
    EXPECT_EQ(dialog.result(), 0);
}

TEST_F(EnterEscapeTest, EnterWithoutExitStaysInTheField)
{
    // With the move switched off the field must still swallow the key. Here it is the keypad's
    // Enter, a different key code from Key_Return.
    first->SetExitOnEnterKey(false);
    QTest::keyClick(first, Qt::Key_Enter);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(EnterEscapeTest, EscapeRestoresTheTextFromEnteringTheFieldAndIsAnEdit)
{
    // The text is set before the field gets the focus, because Escape goes back to what stood
    // there when the focus came.
    second->setText(QStringLiteral("8,5"));
    second->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(second, QStringLiteral("99"));
    // Created after the typing, so the one edit counted is the one Escape makes.
    QSignalSpy edits(second, &TEnhancedEdit::Edited);
    QTest::keyClick(second, Qt::Key_Escape);
    EXPECT_EQ(second->text(), u"8,5");
    EXPECT_EQ(edits.count(), 1);
    // Escape would normally reject the dialog and hide it; the field has to keep the key to
    // itself.
    EXPECT_TRUE(dialog.isVisible());
}

TEST(EnhancedEdit, PasteStopsAtTheFirstControlCharacter)
{
    TEnhancedEdit edit;
    edit.setText(QStringLiteral("1x"));
    // Selects the "x", which the paste replaces: "1" and the "23" before the carriage return make
    // "123".
    edit.setSelection(1, 1);
    QApplication::clipboard()->setText(QStringLiteral("23\r\n45"));
    QSignalSpy edits(&edit, &TEnhancedEdit::Edited);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), u"123");
    EXPECT_EQ(edit.ValueInt(), 123);
    // Removing the selection and inserting the text count together as one edit.
    EXPECT_EQ(edits.count(), 1);

    QApplication::clipboard()->clear();
    edit.selectAll();
    edit.PasteClipboardText();
    EXPECT_EQ(edit.text(), QString()); // no text on the clipboard: the selection goes
}

TEST(EnhancedEdit, DisabledFieldWithoutGreyingKeepsTheNormalTextColour)
{
    TEnhancedEdit edit;
    edit.SetAlignment(TAlignment::taRightJustify);
    edit.setEnabled(false);
    // Called while the field is already disabled, so the setting has to act on the current palette
    // and not only at the next change of state.
    edit.SetGrayDisabled(false);
    const QPalette pal = edit.palette();
    EXPECT_EQ(pal.color(QPalette::Disabled, QPalette::Text), pal.color(QPalette::Active, QPalette::Text));
    EXPECT_TRUE(edit.alignment() & Qt::AlignRight);
    // Switching back must remove the colour override, so the disabled text is again that of the
    // application's palette.
    edit.SetGrayDisabled(true);
    EXPECT_EQ(edit.palette().color(QPalette::Disabled, QPalette::Text),
              QApplication::palette(&edit).color(QPalette::Disabled, QPalette::Text));
}

} // namespace
