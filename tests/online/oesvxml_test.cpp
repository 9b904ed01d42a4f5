/*
 * Checks how XML answers of the federation service become values and item lists, and how the data
 * objects start out. The conversion tests hand single values to the XMLVarTo functions, where a
 * missing or unreadable value ends as an empty string, 0 or a null date. The document tests send
 * whole answers through the reader functions, look at ok and error first, and read the items'
 * fields with the same conversions. The last test needs no XML and covers default values, Clear
 * and the order of a member list.
 */
#include "online/oesvdataobjects.h"
#include "online/oesvxml.h"

#include <gtest/gtest.h>

namespace {

TEST(OesvXml, ConversionsOfValues)
{
    EXPECT_EQ(XMLVarToStr(QVariant()), "");
    EXPECT_EQ(XMLVarToStr(QVariant(QString("Wien"))), "Wien");
    // Blanks around a number are dropped, but one stray character spoils all of it: " 7 " gives 7,
    // "12a" gives 0 and not 12. The last row lies above 2147483647, so a result cut to 32 bits
    // would fail.
    const struct {
        const char* text;
        qint64 number;
    } ints[] = {{"12", 12}, {" 7 ", 7}, {"-3", -3}, {"12a", 0}, {"", 0}, {"1.5", 0}, {"123456789012", 123456789012}};
    for (const auto& c : ints)
        EXPECT_EQ(XMLVarToInt(QVariant(QString(c.text))), c.number) << c.text;
    EXPECT_EQ(XMLVarToInt(QVariant()), 0);
    EXPECT_EQ(DateToXMLDate(QDate(2024, 3, 5)), "2024-03-05");
    // The year is padded to four digits, which keeps the text at ten characters.
    EXPECT_EQ(DateToXMLDate(QDate(987, 12, 31)), "0987-12-31");
}

TEST(OesvXml, DatesReadTheirFirstTenCharactersOrGiveANullDate)
{
    const struct {
        const char* text;
        QDate date;
    } cases[] = {{"2024-03-05", QDate(2024, 3, 5)},
                 {"2024-03-05T10:00", QDate(2024, 3, 5)},
                 {"2024/03/05", QDate(2024, 3, 5)}, // the separators are not looked at
                 {"05.03.2024", QDate()},
                 {"2024-02-30", QDate()},
                 {"2024-3-5", QDate()},
                 {"", QDate()},
                 {"abcd-ef-gh", QDate()}};
    for (const auto& c : cases) {
        EXPECT_EQ(XMLDateToDate(c.text), c.date) << c.text;
        EXPECT_EQ(XMLVarToDate(QVariant(QString(c.text))), c.date) << c.text;
    }
    // Never the day zero of old: a missing value is no date at all.
    EXPECT_TRUE(XMLVarToDate(QVariant()).isNull());
}

TEST(OesvXml, RegattaAnswerGivesItsItemsInOrder)
{
    const QString answer = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Regatten>\n"
                           "<Regatta><RH_No>4711</RH_No><RH_Bezeichnung>Frühjahrsregatta; Wien</RH_Bezeichnung>"
                           "<RH_Datvon>2024-05-01</RH_Datvon><RH_Type>YST</RH_Type><RH_Freigabeno>1</RH_Freigabeno>"
                           "</Regatta>\n<Regatta><RH_No>12a</RH_No><RH_Bezeichnung>A &amp; B</RH_Bezeichnung></Regatta>"
                           "</Regatten>";
    const TXMLAnswerDocument document = GetRegatten(answer);
    ASSERT_TRUE(document.ok) << document.error.toStdString();
    // Asserted before any item is indexed, as items[1] on a shorter list would read out of range.
    ASSERT_EQ(document.items.size(), 2u);
    const TXMLItem& first = document.items[0];
    EXPECT_EQ(XMLVarToInt(first.value("RH_No")), 4711);
    EXPECT_EQ(XMLVarToStr(first.value("RH_Bezeichnung")), "Frühjahrsregatta; Wien");
    EXPECT_EQ(XMLVarToDate(first.value("RH_Datvon")), QDate(2024, 5, 1));
    // The answer has no RH_Datbis, so the item gives a null QVariant, and the date conversion must
    // pass that on as a null date.
    EXPECT_TRUE(first.value("RH_Datbis").isNull());
    EXPECT_TRUE(XMLVarToDate(first.value("RH_Datbis")).isNull());
    // An unreadable number does not cost the item: "12a" reads as 0 and the name beside it is
    // kept.
    EXPECT_EQ(XMLVarToInt(document.items[1].value("RH_No")), 0);
    EXPECT_EQ(XMLVarToStr(document.items[1].value("RH_Bezeichnung")), "A & B");

    // A root without items is a good answer; the empty text in the next test is an error.
    const TXMLAnswerDocument empty = GetRegatten("<Regatten/>");
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.items.empty());
}

TEST(OesvXml, WrongShapesAreErrorsKeepingWhatWasReadBefore)
{
    // In the row "second item wrong" the Klasse is read, then the Person ends the reading: ok is
    // false, yet one item stays. A caller must therefore go by ok and not by the number of items.
    const struct {
        const char* what;
        TXMLAnswerDocument (*get)(const QString&);
        const char* text;
        std::size_t itemsBefore;
    } cases[] = {
        {"not XML", GetPersonen, "LOGIN ERROR ", 0},
        {"empty", GetPersonen, "", 0},
        {"wrong root", GetRegatten, "<Klassen><Klasse/></Klassen>", 0},
        {"yardstick items named Klasse", GetYSKlassen, "<Klassen><Klasse><YS_Klasse>470</YS_Klasse></Klasse></Klassen>", 0},
        {"second item wrong", GetKlassen, "<Klassen><Klasse><KL_KLKBez>OK</KL_KLKBez></Klasse><Person/></Klassen>", 1},
        {"broken after an item", GetYSKlassen, "<Klassen><Yardstick><YS_Klasse>Pirat</YS_Klasse></Yardstick><Yard", 1},
        {"DTD", GetPersonen,
         "<?xml version=\"1.0\"?><!DOCTYPE Personen [<!ENTITY x \"boom\">]><Personen><Person><AD_Nachname>&x;"
         "</AD_Nachname></Person></Personen>",
         0},
    };
    for (const auto& c : cases) {
        const TXMLAnswerDocument document = c.get(c.text);
        EXPECT_FALSE(document.ok) << c.what;
        EXPECT_FALSE(document.error.isEmpty()) << c.what;
        EXPECT_EQ(document.items.size(), c.itemsBefore) << c.what;
    }
}

TEST(OesvDataObjects, FreshObjectsAndListOrder)
{
    const Coesv_KlasseDO klasse;
    EXPECT_EQ(klasse.KL_Oly, 99);
    EXPECT_EQ(klasse.KL_LKader + klasse.KL_Crew + klasse.KL_Jugend, 0);
    Coesv_KlasseDO changed;
    changed.KL_Oly = 1;
    changed.KL_Bez = "Laser";
    // Clear has to bring back 99 for KL_Oly, not 0.
    changed.Clear();
    EXPECT_EQ(changed.KL_Oly, 99);
    EXPECT_EQ(changed.KL_Bez, "");
    EXPECT_TRUE(Coesv_MitgliedDO().AD_Geburtsd.isNull());
    EXPECT_TRUE(Coesv_RegattaDO().RH_DatVon.isNull());

    Coesv_MitgliedListe list;
    EXPECT_EQ(list.first(), nullptr);
    for (const char* name : {"Anna", "Berta", "Clara"}) {
        Coesv_MitgliedDO member;
        member.AD_Vorname = name;
        list.add(member);
    }
    QStringList names;
    for (const Coesv_MitgliedDO& member : list)
        names.append(member.AD_Vorname);
    EXPECT_EQ(names, (QStringList{"Anna", "Berta", "Clara"}));
    list.clear();
    EXPECT_TRUE(list.isEmpty());
    // A cleared list must be usable again, with first giving the new member and not Anna.
    Coesv_MitgliedDO last;
    last.AD_Vorname = "Dora";
    list.add(last);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first()->AD_Vorname, "Dora");
}

} // namespace
