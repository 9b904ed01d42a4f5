#include "races/editmasks.h"

#include "support/testsupport.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

struct MaskCase {
    const char* formMask;
    const char* qtMask;
};

// The masks of the race windows' forms.
const MaskCase kMasks[] = {
    {"!90:00:00;1;_", "09:99:99;_"},             // time of the protocol tab
    {"!99/99/0000;1;_", "00.00.9999;_"},         // date of the protocol tab, "/" the date separator
    {"00.00.0000 00:00:00;1;_", "99.99.9999 99:99:99;_"},
    {"!99.99.9999;1;_", "00.00.0000;_"},         // race definition date
    {"!9999-99-99;1;_", "0000-00-00;_"},
    {"!99\\:99\\:99;1;_", "00:00:00;_"},         // escaped colons stay colons
    {"!0.00;1;0", "9.99;0"},                     // race weighting, blank shown as "0"
    {"!99.99.0000;1;_", "00.00.9999;_"},         // correction dialog date
    {"L 00°00.000';1;_", "A 99°99.999';_"},      // latitude
    {"L 000°00.000';1;_", "A 999°99.999';_"},    // longitude
    {"Nr. 00", "\\Nr. 99"},                      // a literal Qt would read as a placeholder is escaped
    {">LL<ll", ">AA<aa"},
    {"<>CC", "!XX"},
};

} // namespace

TEST(FormMaskToQtMask, TranslatesEveryPlaceholder)
{
    for (const MaskCase& c : kMasks)
        EXPECT_EQ(FormMaskToQtMask(QString::fromUtf8(c.formMask)), QString::fromUtf8(c.qtMask)) << c.formMask;
}

TEST(FormMaskToQtMask, TheTranslatedTimeMaskAcceptsWhatTheFormAccepted)
{
    QLineEdit edit;
    edit.setInputMask(FormMaskToQtMask("!90:00:00;1;_"));
    edit.setText("12:34:56");
    EXPECT_EQ(edit.text(), "12:34:56");
    EXPECT_TRUE(edit.hasAcceptableInput());
    edit.setText("12:3");
    EXPECT_FALSE(edit.hasAcceptableInput()); // minutes and seconds are required digits
}
