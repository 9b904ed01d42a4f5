#include "races/resultcorrection.h"

#include "core/keynames.h"
#include "core/localesettings.h"
#include "core/meldeliste.h"
#include "core/racefile.h"
#include "support/testsupport.h"
#include "support/localeguard.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Seven entries in one race: M 1 to M 6 at places 1 to 6, M 7 without a place.
class ResultCorrectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList(), ui);
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "2");
        for (int i = 1; i <= 7; ++i) {
            const QString id = "M " + QString::number(i);
            rf->Setkey(id, "Segelnr", 0, 0, QString::number(100 + i));
            if (i <= 6)
                rf->Setkey(id, "Zielplatz", 1, 0, QString::number(i));
        }
        liste = std::make_unique<TData_Meldeliste>(*rf);
        liste->GetMeldeliste(QString(), "1", QString(), QString(), false, QString(), 0, 0);
    }
    void TearDown() override
    {
        EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    }
    TResultCorrection For(const QString& id, int wf = 1)
    {
        TResultCorrection c(*rf, liste.get());
        c.ID = id;
        c.wf = wf;
        return c;
    }
    QString Places()
    {
        QStringList places;
        for (int i = 1; i <= 7; ++i)
            places << rf->Getkey("M " + QString::number(i), "Zielplatz", 1, 0);
        return places.join(u' ');
    }
    QString Key(const QString& id, const char* key, int race = 1) { return rf->Getkey(id, key, race, 0); }

    LocaleGuard locale;
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    std::unique_ptr<TData_Meldeliste> liste;
};

struct PlaceCase {
    const char* id;
    const char* newPlace;
    bool deadHeat;
    const char* places; // M 1 .. M 7 afterwards
};

} // namespace

TEST_F(ResultCorrectionTest, APlaceMoveRenumbersTheOtherEntries)
{
    const PlaceCase cases[] = {
        {"M 3", "5", false, "1 2 5 3 4 6 "},  // moving back closes the gap behind
        {"M 5", "3", false, "1 2 4 5 3 6 "},  // moving forward opens a gap
        {"M 7", "2", false, "1 3 4 5 6 7 2"}, // an entry without a place joins at place 2
        {"M 4", "0", false, "1 2 3  4 5 "},   // clearing a place closes the gap
        {"M 4", "", false, "1 2 3  4 5 "},    // an empty place is no place
        {"M 5", "4", true, "1 2 3 4 4 6 "},   // a dead heat shares the place
        {"M 2", "2", false, "1 2 3 4 5 6 "},  // the same place changes nothing
    };
    rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Klasse");
    for (const PlaceCase& c : cases) {
        for (int i = 1; i <= 7; ++i)
            rf->Setkey("M " + QString::number(i), "Zielplatz", 1, 0, i <= 6 ? QString::number(i) : QString());
        TResultCorrection correction = For(c.id);
        TKorrekturWerte werte = correction.Lesen(QString());
        ASSERT_TRUE(werte.platzModus);
        werte.neuerPlatz = c.newPlace;
        werte.totesRennen = c.deadHeat;
        correction.Uebernehmen(werte, correction.maxPlatz(werte));
        EXPECT_EQ(Places(), c.places) << c.id << " to " << c.newPlace;
    }
}

// An entry that shares the old place in a dead heat keeps its order against the others: moved back, the
// one it shared the place with leaves no gap, so it keeps the place; moved forward, one more entry is
// ahead of it, so it goes one place down with the others in between.
TEST_F(ResultCorrectionTest, AnEntryTiedAtTheOldPlaceKeepsItsOrderWhenTheOtherMoves)
{
    struct TiedCase {
        const char* before; // M 1 .. M 7
        const char* id;
        const char* newPlace;
        const char* places; // afterwards
    };
    const TiedCase cases[] = {
        {"1 2 3 4 4 6 ", "M 4", "6", "1 2 3 6 4 5 "},  // back to the end
        {"1 2 3 4 4 6 ", "M 5", "5", "1 2 3 4 5 6 "},  // back by one
        {"1 1 3 4 5 6 ", "M 1", "3", "3 1 2 4 5 6 "},  // the tie at the first place keeps its place
        {"1 1 3 4 5 6 ", "M 2", "0", "1  2 3 4 5 "},   // cleared
        {"1 2 3 4 4 6 ", "M 5", "2", "1 3 4 5 2 6 "},  // forward
        {"1 2 2 4 5 6 ", "M 3", "1", "2 3 1 4 5 6 "},  // forward to the first place
        {"1 2 3 4 5 6 ", "M 3", "5", "1 2 5 3 4 6 "},  // without a tie as ever
        {"1 2 3 4 5 6 ", "M 5", "3", "1 2 4 5 3 6 "},
    };
    rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Klasse");
    for (const TiedCase& c : cases) {
        const QStringList before = QString::fromLatin1(c.before).split(u' ');
        for (int i = 1; i <= 7; ++i)
            rf->Setkey("M " + QString::number(i), "Zielplatz", 1, 0, before.value(i - 1));
        TResultCorrection correction = For(c.id);
        TKorrekturWerte werte = correction.Lesen(QString());
        ASSERT_TRUE(werte.platzModus);
        werte.neuerPlatz = c.newPlace;
        correction.Uebernehmen(werte, correction.maxPlatz(werte));
        EXPECT_EQ(Places(), c.places) << c.before << ": " << c.id << " to " << c.newPlace;
    }
}

TEST_F(ResultCorrectionTest, TheHighestPlaceCountsTheListsWholeNumbersOnly)
{
    TResultCorrection c = For("M 1");
    EXPECT_EQ(c.berechne_max_platz(), 7);
    rf->Setkey("M 6", "Zielplatz", 1, 0, "6a");
    EXPECT_EQ(c.berechne_max_platz(), 6);
    c.max_platz_calc = false;
    EXPECT_EQ(c.berechne_max_platz(), 0);

    TData_Meldeliste empty(*rf);
    TResultCorrection none(*rf, &empty);
    none.wf = 1;
    EXPECT_EQ(none.berechne_max_platz(), 1);
    TResultCorrection race2 = For("M 1", 2); // entries, but no place in race 2
    EXPECT_EQ(race2.berechne_max_platz(), 2);

    EXPECT_EQ(TResultCorrection::MaxPlatzMeldung(8, 6), "MaxPlatz überschritten ! (max:6)");
    EXPECT_EQ(TResultCorrection::MaxPlatzMeldung(7, 6), "");
    EXPECT_EQ(TResultCorrection::MaxPlatzMeldung(50, 0), "");
}

TEST(Zeitkorrektur, StoredTextToTheDialogAndBack)
{
    struct Case {
        const char* stored;
        bool aktiv;
        ZeitstrafenArt art;
        const char* wert;
        int ys;
    };
    const Case cases[] = {
        {"105%", true, ZeitstrafenArt::Prozent, "105", 0},
        {"-30", true, ZeitstrafenArt::Sekunden, "-30", 0},
        {"-3Y", true, ZeitstrafenArt::YSPunkte, "", -3},
        {"0Y", true, ZeitstrafenArt::YSPunkte, "", 0},
        {"", false, ZeitstrafenArt::Keine, "", 0},
    };
    for (const Case& c : cases) {
        const TZeitkorrektur k = ZeitkorrAusText(c.stored);
        EXPECT_EQ(k.aktiv, c.aktiv) << c.stored;
        EXPECT_EQ(k.art, c.art) << c.stored;
        EXPECT_EQ(k.wert, c.wert) << c.stored;
        EXPECT_EQ(k.ysPunkte, c.ys) << c.stored;
        bool schreiben = false;
        EXPECT_EQ(ZeitkorrText(k, schreiben), c.stored) << c.stored;
        EXPECT_TRUE(schreiben) << c.stored;
    }
    // Ticked without a choice writes nothing; a percentage without value clears the key.
    bool schreiben = true;
    ZeitkorrText({true, ZeitstrafenArt::Keine, "5", 0}, schreiben);
    EXPECT_FALSE(schreiben);
    EXPECT_EQ(ZeitkorrText({true, ZeitstrafenArt::Prozent, "", 0}, schreiben), "");
    EXPECT_TRUE(schreiben);
}

TEST_F(ResultCorrectionTest, EachPenaltyStatusStoresItsDetails)
{
    locale.SetDecimalSeparator(u',');
    rf->Setkey("M 1", "DPI-Points", 1, 0, "7");
    struct Case {
        const char* status;
        RDGArt rdg;
        const char* value; // points or percentage as typed
        QStringList keys;  // key=value afterwards
    };
    const Case cases[] = {
        {"SCP", RDGArt::Keine, "20", {"Status=SCP", "SCP-Count=2", "SCP-PlacesPercentage=20", "DPI-Points=7"}},
        {"ZFP", RDGArt::Keine, "25", {"Status=ZFP", "ZFP-Count=2", "ZFP-PlacesPercentage=25"}},
        {"DPI", RDGArt::Keine, "2,5", {"Status=DPI", "DPI-Points=2.5"}},
        {"RDG", RDGArt::A, "", {"Status=RDG", "RDG-Type=RDGa"}},
        {"RDG", RDGArt::B, "", {"Status=RDG", "RDG-Type=RDGb"}},
        {"RDG", RDGArt::C, "4,5", {"Status=RDG", "RDG-Type=RDGc", "RDGc-Points=4.5"}},
        // Choice c without points leaves the redress as it was.
        {"RDG", RDGArt::C, "", {"Status=RDG", "RDG-Type=RDGc", "RDGc-Points=4.5"}},
        // A plain code keeps the details of the earlier one.
        {"DNF", RDGArt::Keine, "", {"Status=DNF", "DPI-Points=2.5", "RDGc-Points=4.5", "SCP-Count=2"}},
        {"-", RDGArt::Keine, "", {"Status="}},
    };
    for (const Case& c : cases) {
        TResultCorrection correction = For("M 1");
        TKorrekturWerte werte = correction.Lesen(QString());
        werte.status = c.status;
        werte.rdg = c.rdg;
        werte.strafen = 2;
        werte.strafProzent = werte.dpiPunkte = werte.rdgcPunkte = c.value;
        if (QString(c.status) == "DPI")
            rf->Setkey("M 1", "DPI-Points", 1, 0, "7");
        correction.Uebernehmen(werte, 0);
        for (const QString& expected : c.keys) {
            const QString key = expected.section(u'=', 0, 0);
            EXPECT_EQ(Key("M 1", key.toLatin1().constData()), expected.section(u'=', 1)) << c.status << " " << key.toStdString();
        }
        EXPECT_EQ(Key("M 1", "Zielplatz"), "1") << c.status; // time mode never touches the place
    }
    // Opening again shows the stored details with the user's separator.
    rf->Setkey("M 2", "Status", 1, 0, "DPI");
    rf->Setkey("M 2", "DPI-Points", 1, 0, "1.5");
    EXPECT_EQ(For("M 2").Lesen(QString()).dpiPunkte, "1,5");
    rf->Setkey("M 2", "Status", 1, 0, "SCP");
    rf->Setkey("M 2", "SCP-Count", 1, 0, "0");
    rf->Setkey("M 2", "SCP-PlacesPercentage", 1, 0, "30");
    const TKorrekturWerte scp = For("M 2").Lesen("DPI");
    EXPECT_EQ(scp.status, "SCP"); // the stored status wins over the preselection
    EXPECT_EQ(scp.strafen, 1);
    EXPECT_EQ(scp.strafProzent, "30");
}

TEST_F(ResultCorrectionTest, FinishingDayAndTimeOfAMultiDayAndOfAOneDayRace)
{
    rf->Setkey(kStammdaten, "Zentral_EintaegigeWf", 2, 0, "N");
    rf->Setkey("M 1", "Zielzeit", 2, 0, "2024-06-01 14:03:10");
    TResultCorrection multi = For("M 1", 2);
    TKorrekturWerte werte = multi.Lesen(QString());
    EXPECT_FALSE(werte.platzModus);
    EXPECT_TRUE(werte.mehrtaegig);
    EXPECT_EQ(werte.datum, "01.06.2024");
    EXPECT_EQ(werte.zeit, "14:03:10");
    werte.datum = "02.06.2024";
    multi.Uebernehmen(werte, 0);
    EXPECT_EQ(Key("M 1", "Zielzeit", 2), "2024-06-02 14:03:10");
    werte.datum = "..";  // what an emptied date field holds
    EXPECT_EQ(TResultCorrection::Eingabefehler(werte), "Kein gültiges Datum: .."); // a finish needs its day
    multi.Uebernehmen(werte, 0);
    EXPECT_EQ(Key("M 1", "Zielzeit", 2), "2024-06-02 14:03:10");
    werte.zeit = "::";
    multi.Uebernehmen(werte, 0);
    EXPECT_EQ(Key("M 1", "Zielzeit", 2), "");

    TResultCorrection one = For("M 2", 1);
    werte = one.Lesen(QString());
    EXPECT_FALSE(werte.mehrtaegig);
    werte.zeit = "11:22:33";
    werte.zeitkorr = {true, ZeitstrafenArt::YSPunkte, "", 0};
    one.Uebernehmen(werte, 0);
    EXPECT_EQ(Key("M 2", "Zielzeit"), "11:22:33");
    EXPECT_EQ(Key("M 2", "Zeitkorr"), "0Y");
    werte.zeit = "::";
    werte.zeitkorr.aktiv = false;
    one.Uebernehmen(werte, 0);
    EXPECT_EQ(Key("M 2", "Zielzeit"), "");
    EXPECT_EQ(Key("M 2", "Zeitkorr"), "");
}

// A stored code the list does not offer was shown as no status and cleared by the next apply.
TEST_F(ResultCorrectionTest, CodesTheListDoesNotOfferAreShownAndKept)
{
    EXPECT_EQ(KorrekturStatusListe().size(), 14);
    for (const char* code : {"RET", "NSC", "DGM"}) {
        EXPECT_EQ(getKuerzelindex(code), -1) << code;
        EXPECT_EQ(KorrekturStatusListe(code), KorrekturStatusListe() + QStringList{code});
        rf->Setkey("M 3", "Status", 1, 0, code);
        TResultCorrection c = For("M 3");
        TKorrekturWerte werte = c.Lesen(QString("SCP"));
        EXPECT_EQ(werte.status, code);
        // Applied with a new time, the status stays as it was shown.
        werte.zeit = "11:11:11";
        c.Uebernehmen(werte, 0);
        EXPECT_EQ(Key("M 3", "Status"), code);
        EXPECT_EQ(Key("M 3", "Zielzeit"), "11:11:11");
        werte.status = "-";
        c.Uebernehmen(werte, 0);
        EXPECT_EQ(Key("M 3", "Status"), "") << code;
    }
    EXPECT_EQ(KorrekturStatusListe("DNF"), KorrekturStatusListe());
    EXPECT_EQ(getKuerzelindex("RAF"), 7);
    EXPECT_EQ(getKuerzelindex("UFD"), 13);
}

TEST_F(ResultCorrectionTest, MarksDiscardFlagAndAKangarooStartKeepsItsCorrection)
{
    rf->Setkey(kStammdaten, "Zentral_Tonnenwertung", 1, 0, "Y");
    rf->Setkey(kStammdaten, "UserModifiedDiscards", 0, 0, "Y");
    rf->Setkey("M 1", "TonnenBisZumZiel", 1, 0, "3");
    rf->Setkey("M 1", "StreichenErlaubt", 1, 0, "N");
    TResultCorrection c = For("M 1");
    TKorrekturWerte werte = c.Lesen(QString());
    EXPECT_TRUE(werte.tonnenwertung);
    EXPECT_EQ(werte.tonnen, 3);
    EXPECT_TRUE(werte.streichbarZeigen);
    EXPECT_FALSE(werte.streichbar);
    werte.tonnen = 5;
    werte.streichbar = true;
    c.Uebernehmen(werte, 0);
    EXPECT_EQ(Key("M 1", "TonnenBisZumZiel"), "5");
    EXPECT_EQ(Key("M 1", "StreichenErlaubt"), "Y");

    // A kangaroo start is scored by places: applying keeps the time correction it does not show.
    rf->Setkey(kStammdaten, "KanguruhStart", 1, 0, "Y");
    rf->Setkey("M 1", "Zeitkorr", 1, 0, "105%");
    werte = c.Lesen(QString());
    EXPECT_TRUE(werte.platzModus);
    c.Uebernehmen(werte, c.maxPlatz(werte));
    EXPECT_EQ(Key("M 1", "Zeitkorr"), "105%");
    EXPECT_EQ(Key("M 1", "Zielplatz"), "1");

    // A class-only regatta keeps no marks once a result is corrected; a look changes nothing.
    rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Klasse");
    rf->Setkey("M 1", "Zeitkorr", 1, 0, "-30");
    c.Uebernehmen(c.Lesen(QString()), 6);
    EXPECT_EQ(Key("M 1", "TonnenBisZumZiel"), "5");
    werte = c.Lesen(QString());
    werte.neuerPlatz = "2";
    c.Uebernehmen(werte, 6);
    EXPECT_EQ(Key("M 1", "TonnenBisZumZiel"), "0");
    EXPECT_EQ(Key("M 1", "Zeitkorr"), "-30");
}
