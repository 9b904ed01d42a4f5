/*
 * Tests the certificate side of an entry: which search request is built, what a chosen certificate
 * line changes in the race file, and which controls the pages show. The editor reaches the search
 * and the certificate dialog through replaceable functions, so the tests answer in their place and
 * record what was asked. A certificate is passed as one line of fixed columns, which the tests
 * build themselves. The last part covers the handicap fields, first as a plain function of
 * switches and moment, then in the shown editor.
 */
#include "entries/entrycertificates.h"
#include "entries/meldungdetail.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "gui/enhedit.h"
#include "core/zrgsettings.h"
#include "support/testsupport.h"
#include "support/widgetclicks.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// An RMS line built by putting texts at their 1-based columns.
QString RmsLineOf(std::initializer_list<std::pair<int, const char*>> fields)
{
    // Starts empty and grows as needed, so columns without a text stay blank.
    QString line;
    for (const auto& [column, text] : fields) {
        const QString t = QString::fromLatin1(text);
        // Columns count from 1 and string positions from 0. For "000042" at column 4 the line must
        // hold 3 + 6 = 9 characters, and the text then replaces positions 3 to 8.
        if (line.size() < column - 1 + t.size())
            line = line.leftJustified(column - 1 + t.size(), u' ');
        line.replace(column - 1, t.size(), t);
    }
    return line;
}

// An ORC Club certificate of the yacht "Bora".
QString ClubLine()
{
    // The tests below read some of these back: "000042" at column 4 as the certificate number,
    // "Bora" at column 30 as the boat's name, and the "C" at column 257 as the type shown as "ORC
    // Club".
    return RmsLineOf({{1, "AUT"}, {4, "000042"}, {10, "04009999"}, {18, "AUT 12"}, {30, "Bora"}, {54, "Dehler 34"},
                      {257, "C"}, {273, "01.06.2023"}, {284, "18:30:00"}, {293, " 10.40"}, {340, "  650.0"},
                      {347, " 0.9876"}});
}

QString HeaderLine()
{
    // Has titles where a certificate has its values, so it is filled at the same places but must
    // not pass for one.
    return RmsLineOf({{1, "NatCertNoFileId   SailNo      YachtName"}, {257, "C_Type"}, {273, "Date"}, {340, "GPH"}});
}

struct RequestCase {
    const char* name;
    // Whether the certificate's identity may be used at all; false stands for the search of a new
    // entry.
    bool byIdentity;
    const char* nat;
    const char* fileID;
    const char* certno;
    // expected
    const char* segelnr;
    // Also decides the boat's name: when this is empty, the request must carry no name either.
    const char* klasse;
    const char* certificateNo;
};

// Runs the request builder once per RequestCase, without an editor or a race file.
class OrcSearchRequestTest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(OrcSearchRequestTest, IdentityAloneOrYachtData)
{
    const RequestCase& c = GetParam();
    TOrcSearchFields fields;
    // The yacht's data is the same in all cases, so differences in the result come from the
    // identity and the flag.
    fields.nation = "GER";
    fields.segelnr = "7";
    fields.klasse = "X-41";
    fields.bootsname = "Seeadler";
    fields.certificateNat = c.nat;
    fields.certificateFileID = c.fileID;
    fields.certificateNo = c.certno;
    const TOrcSearchRequest r = BuildOrcSearchRequest(fields, c.byIdentity);
    EXPECT_EQ(r.segelnr, QString::fromLatin1(c.segelnr));
    EXPECT_EQ(r.klasse, QString::fromLatin1(c.klasse));
    EXPECT_EQ(r.bootsname, *c.klasse ? u"Seeadler" : u"");
    EXPECT_EQ(r.certno, QString::fromLatin1(c.certificateNo));
}

// An identity is complete with nation, file ID and certificate number, and the yacht's data is
// then left out. With the file ID missing, the request falls back to "GER 7" and the class but
// still carries the number. A new entry sends no number even though the identity is complete.
INSTANTIATE_TEST_SUITE_P(
    Certificates, OrcSearchRequestTest,
    ::testing::Values(RequestCase{"FullIdentity", true, "GER", "04001234", "123456", "", "", "123456"},
                      RequestCase{"IdentityIncomplete", true, "GER", "", "123456", "GER 7", "X-41", "123456"},
                      RequestCase{"NewEntryIgnoresIdentity", false, "GER", "04001234", "123456", "GER 7", "X-41", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Shows an entry with nation, sail number and class in an editor with the ORC functions switched
// on. The editor window itself is not opened here, so tests that need real visibility have to show
// it.
class CertificatePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        rf->Setkey(kStammdaten, "Zentral_ORCFunktionen", 0, 0, "Y");
        entry = rf->NewMeldungID();
        rf->Setkey(entry, "Nation", 0, 0, "AUT");
        rf->Setkey(entry, "Segelnr", 0, 0, "12");
        rf->Setkey(entry, "Bootsklasse", 0, 0, "Dehler 34");
        editor = std::make_unique<TMeldungDetailEditor>(*rf);
        // Stands in for the search window: it records the request and returns `answer` as the
        // chosen line. An empty answer means that nothing was chosen.
        editor->OrcCertificateSearch = [this](const TOrcSearchRequest& request) {
            requests.push_back(request);
            return answer;
        };
        // The systems are applied before the entry is shown, and both after the switches were
        // stored.
        editor->ApplyRegattaSystems();
        editor->SetMeldung(entry);
    }
    void TearDown() override
    {
        // The editor holds a function that captures the fixture and works on its race file, so it
        // is destroyed before the rest.
        editor.reset();
        SetProgramFolder(QString());
    }
    QString Key(const char* key, int idx1 = 0, int idx2 = 0) { return rf->Getkey(entry, key, idx1, idx2); }
    void Click(QToolButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    std::unique_ptr<TMeldungDetailEditor> editor;
    QString entry;
    QString answer;
    std::vector<TOrcSearchRequest> requests;
};

TEST_F(CertificatePageTest, WithoutACertificateOnlySearchAndEditShow)
{
    // The editor is not on screen, so isVisible would be false for every control. isHidden tells
    // whether the button itself was hidden.
    EXPECT_TRUE(editor->SpeedButtonResetIMS->isHidden());
    EXPECT_TRUE(editor->SpeedButtonViewIMS->isHidden());
    EXPECT_FALSE(editor->SpeedButtonMessbriefSuchenIMS->isHidden());
    EXPECT_TRUE(editor->SpeedButtonMessbriefSuchenIMS->isEnabled());
    // The certificate dialog is not there yet.
    EXPECT_FALSE(editor->SpeedButtonEditIMS->isEnabled());
}

TEST_F(CertificatePageTest, SearchTakesTheChosenLineOverAndShowsIt)
{
    answer = ClubLine();
    Click(editor->SpeedButtonMessbriefSuchenIMS);
    ASSERT_EQ(requests.size(), 1u);
    // The nation and the sail number are joined with a space, as a sail carries them.
    EXPECT_EQ(requests[0].segelnr, u"AUT 12");
    EXPECT_EQ(requests[0].klasse, u"Dehler 34");
    // The search also brings the ORC page to the front, where the new values appear.
    EXPECT_EQ(editor->PageControlTlnDaten->currentWidget(), editor->TabSheetORC);

    EXPECT_EQ(Key("Imsbrief_Version"), u"ORC1.1");
    EXPECT_EQ(Key("Imsbrief_certnr"), u"000042");
    EXPECT_EQ(Key("Bootsname"), u"Bora");
    // Compares the field with the stored value and not with "650.0", so the test does not fix how
    // the number is written.
    EXPECT_EQ(editor->EditGPH->text(), Key("Imsbrief_gp"));
    EXPECT_FALSE(editor->EditGPH->text().isEmpty());
    EXPECT_EQ(editor->EditIMSCertno->text(), u"000042");
    EXPECT_EQ(editor->LabelCerticate->text(), u"ORC Club");
    EXPECT_FALSE(editor->SpeedButtonResetIMS->isHidden());
    EXPECT_FALSE(editor->SpeedButtonViewIMS->isHidden());

    // The next search goes by the certificate's identity alone.
    answer.clear();
    Click(editor->SpeedButtonMessbriefSuchenIMS);
    ASSERT_EQ(requests.size(), 2u);
    // The first search stored the nation, file ID and number of the certificate. The identity is
    // complete now, and the yacht's data must stay out of the request.
    EXPECT_TRUE(requests[1].segelnr.isEmpty());
    EXPECT_TRUE(requests[1].klasse.isEmpty());
    EXPECT_EQ(requests[1].certno, u"000042");
    EXPECT_EQ(Key("Imsbrief_certnr"), u"000042"); // no choice changes nothing
}

TEST_F(CertificatePageTest, TitleLineOfACertificateFileIsRefusedAndStoresNothing)
{
    answer = HeaderLine();
    const QByteArray before = rf->MemIniFile.ToBytes();
    Click(editor->SpeedButtonMessbriefSuchenIMS);
    // The line has to be refused before anything is stored; a partial take-over would already
    // change the bytes.
    EXPECT_EQ(rf->MemIniFile.ToBytes(), before);
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_EQ(ui.shown[0], EntryCertificateTexts::KeinMessbrief);
}

TEST_F(CertificatePageTest, DiscardEmptiesTheCertificateAndTheBoatDataBehindTheQuestion)
{
    answer = ClubLine();
    Click(editor->SpeedButtonMessbriefSuchenIMS);
    // These two are set by hand and did not come with the certificate, yet discarding empties them
    // too.
    rf->Setkey(entry, "Bootsfarbe", 0, 0, "weiss");
    rf->Setkey(entry, "Ukw", 0, 0, "72");
    // Makes sure that the certificate line did fill the length; otherwise its absence after
    // discarding would prove nothing.
    ASSERT_FALSE(Key("Bootslaenge").isEmpty());
    // The values above were written past the editor, so the entry is shown again.
    editor->SetMeldung(entry);

    ui.answers = {CoreUi::Answer::No};
    const QByteArray before = rf->MemIniFile.ToBytes();
    Click(editor->SpeedButtonResetIMS);
    EXPECT_EQ(ui.shown.last(), EntryCertificateTexts::FrageVerwerfen);
    // Answering No must leave the whole race file as it was, not just the certificate.
    EXPECT_EQ(rf->MemIniFile.ToBytes(), before);

    ui.answers = {CoreUi::Answer::Yes};
    Click(editor->SpeedButtonResetIMS);
    // Goes through the keys that are really left in the entry, so a certificate value missing from
    // a fixed list would be noticed too.
    for (const QString& key : rf->MemIniFile.ReadSection(entry))
        EXPECT_FALSE(key.startsWith("Imsbrief_")) << key.toStdString();
    // Checks a value stored at an index other than 0, which a deletion of the first element alone
    // would leave behind.
    EXPECT_TRUE(Key("Imsbrief_HandicapWindwardLeeward", 0, 3).isEmpty());
    EXPECT_TRUE(Key("Bootslaenge").isEmpty());
    EXPECT_TRUE(Key("Bootsfarbe").isEmpty());
    EXPECT_TRUE(Key("Ukw").isEmpty());
    EXPECT_EQ(Key("Bootsname"), u"Bora"); // the yacht's identity stays
    EXPECT_TRUE(editor->EditGPH->text().isEmpty());
    EXPECT_TRUE(editor->SpeedButtonResetIMS->isHidden());
    EXPECT_TRUE(editor->SpeedButtonViewIMS->isHidden());
}

TEST_F(CertificatePageTest, IrcValuesAreShownOnTheirPage)
{
    rf->Setkey(kStammdaten, "Zentral_IRCFunktionen", 0, 0, "Y");
    rf->Setkey(entry, "IRCbrief_TCC", 0, 0, "1.023");
    rf->Setkey(entry, "IRCbrief_CertNo", 0, 0, "4711");
    // SetUp applied the systems without IRC, so they are applied again before the entry is shown.
    editor->ApplyRegattaSystems();
    editor->SetMeldung(entry);
    EXPECT_TRUE(editor->PageControlTlnDaten->isTabVisible(editor->PageControlTlnDaten->indexOf(editor->TabSheetIRC)));
    EXPECT_EQ(editor->EditIRCTCC->text(), u"1.023");
    EXPECT_EQ(editor->EditIRCCertNo->text(), u"4711");
}

TEST_F(CertificatePageTest, EditOfAnEntryWithoutCertificateAsksFirst)
{
    // Empty means that the dialog was not opened, which a plain bool could not tell from being
    // opened for editing, where `view` is false.
    std::optional<bool> opened;
    editor->OrcCertificateEditor = [&](const QString& ID, const QString& caption, bool view) {
        EXPECT_EQ(ID, entry);
        EXPECT_EQ(caption, EntryCertificateTexts::CaptionOrcClub);
        opened = view;
    };
    // The edit button is disabled while no certificate editor is set, so the entry is shown again
    // once the function is there.
    editor->SetMeldung(entry);
    ui.answers = {CoreUi::Answer::No};
    Click(editor->SpeedButtonEditIMS);
    EXPECT_FALSE(opened.has_value());
    // The entry has no certificate of this type, so the editor asks before it opens the dialog,
    // and No ends it there.
    EXPECT_EQ(ui.shown.last(), EntryCertificateTexts::FalscherTyp);
    ui.answers = {CoreUi::Answer::Yes};
    Click(editor->SpeedButtonEditIMS);
    ASSERT_TRUE(opened.has_value());
    EXPECT_FALSE(*opened);
}

} // namespace

namespace {

// One combination of switches and moment together with the fields expected for it. The panel has
// three outcomes, shown, hidden and left alone, and is therefore an int.
struct HandicapFieldsCase {
    const char* name;
    THandicapSwitches switches;
    THandicapFieldsMoment moment;
    // expected: panel (-1 stays as it is), yardstick, its search button, federation yardstick, B.A.Z., TCF
    int panel;
    bool yardstick, yardstickSearch, federationYardstick, baz, tcf;
};

// Switches: classOnly, yardstick, federationYardstick, federationLogin, baz, tcf.
constexpr THandicapSwitches kNone{};
// The switches are given by position, so their order must match the list above; the empty braces
// at the end leave the last member at its default.
constexpr THandicapSwitches kBazOnly{false, false, false, false, true, false, {}};
constexpr THandicapSwitches kYardstickTcf{false, true, false, false, false, true, {}};
constexpr THandicapSwitches kFederationNoLogin{false, false, true, false, false, false, {}};
constexpr THandicapSwitches kFederation{false, false, true, true, false, false, {}};
// The class switch comes with yardstick and B.A.Z. also on, to show that it hides the panel
// whatever else is set.
constexpr THandicapSwitches kClassOnly{true, true, false, false, true, false, {}};

using M = THandicapFieldsMoment;

// Runs the rule once per HandicapFieldsCase, without an editor.
class HandicapFieldsTest : public ::testing::TestWithParam<HandicapFieldsCase> {};

TEST_P(HandicapFieldsTest, FieldsFollowTheSwitches)
{
    const HandicapFieldsCase& c = GetParam();
    const THandicapFieldsShown shown = HandicapFieldsShown(c.switches, c.moment);
    // An empty panel value means that the panel keeps its present state; it is mapped to -1 to
    // compare it with the table.
    EXPECT_EQ(shown.panel.has_value() ? int(*shown.panel) : -1, c.panel);
    EXPECT_EQ(shown.yardstick, c.yardstick);
    EXPECT_EQ(shown.yardstickSearch, c.yardstickSearch);
    EXPECT_EQ(shown.federationYardstick, c.federationYardstick);
    EXPECT_EQ(shown.baz, c.baz);
    EXPECT_EQ(shown.tcf, c.tcf);
}

// The search button serves both yardstick and B.A.Z., so B.A.Z. alone shows it without the
// yardstick field. With class only, activation leaves the button out while a page change shows it;
// the panel is hidden both times. Without any system, activation hides the panel and a page change
// shows it. A federation yardstick without a login still shows the panel, but not its field.
INSTANTIATE_TEST_SUITE_P(
    Certificates, HandicapFieldsTest,
    ::testing::Values(HandicapFieldsCase{"BazAloneShowsItsEditAndSearch", kBazOnly, M::Activation, 1, false, true, false, true, false},
                      HandicapFieldsCase{"BazAloneOnPageChange", kBazOnly, M::PageChange, 1, false, true, false, true, false},
                      HandicapFieldsCase{"YardstickAndTcf", kYardstickTcf, M::Activation, 1, true, true, false, false, true},
                      HandicapFieldsCase{"NoSystemHidesThePanel", kNone, M::Activation, 0, false, false, false, false, false},
                      HandicapFieldsCase{"PageChangeShowsThePanelUnlessClass", kNone, M::PageChange, 1, false, false, false, false, false},
                      HandicapFieldsCase{"CertificatePageLeavesThePanel", kBazOnly, M::CertificatePage, -1, false, true, false, true, false},
                      HandicapFieldsCase{"FederationNeedsTheLogin", kFederationNoLogin, M::Activation, 1, false, false, false, false, false},
                      HandicapFieldsCase{"FederationWithLogin", kFederation, M::Activation, 1, false, false, true, false, false},
                      HandicapFieldsCase{"ClassOnlyActivation", kClassOnly, M::Activation, 0, true, false, false, true, false},
                      HandicapFieldsCase{"ClassOnlyPageChange", kClassOnly, M::PageChange, 0, true, true, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CertificatePageTest, BazAloneShowsItsFieldAndAPageChangeShowsThePanel)
{
    rf->Setkey(kStammdaten, "Zentral_YSZFunktionen", 0, 0, "N");
    // The yardstick setting has two parts, at index 0 and 1, and both must be off so that B.A.Z.
    // stands alone.
    rf->Setkey(kStammdaten, "Zentral_YSZFunktionen", 0, 1, "N");
    rf->Setkey(kStammdaten, "Zentral_TCFFunktionen", 0, 0, "N");
    rf->Setkey(kStammdaten, "Zentral_BAZFunktionen", 0, 0, "Y");
    // Makes the crew tab available, which is needed as the target of the second page change below.
    rf->Setkey(kStammdaten, "Zentral_Vorschoter", 0, 0, "Y");
    editor->ApplyRegattaSystems();
    // isVisible is true only when the window is open as well, so the editor has to be shown before
    // the checks.
    editor->show();
    EXPECT_TRUE(editor->EditBAZ->isVisible());
    EXPECT_TRUE(editor->ButtonSuchenYSZ->isVisible());
    EXPECT_FALSE(editor->EditYSZ->isVisible());

    // Without any handicap system the panel goes at activation and comes back with a page change.
    rf->Setkey(kStammdaten, "Zentral_BAZFunktionen", 0, 0, "N");
    editor->ApplyRegattaSystems();
    EXPECT_FALSE(editor->PanelHandicapwerte->isVisible());
    // Changing to the certificate page leaves the panel as it is, so it stays hidden after the
    // activation.
    ClickTab(editor->PageControlTlnDaten, editor->TabSheetORC);
    ASSERT_EQ(editor->PageControlTlnDaten->currentWidget(), editor->TabSheetORC);
    EXPECT_FALSE(editor->PanelHandicapwerte->isVisible());
    ClickTab(editor->PageControlTlnDaten, editor->TabSheetCrew);
    ASSERT_EQ(editor->PageControlTlnDaten->currentWidget(), editor->TabSheetCrew);
    // Any system is still off: the page change brings the panel back, but its B.A.Z. field stays
    // hidden.
    EXPECT_TRUE(editor->PanelHandicapwerte->isVisible());
    EXPECT_FALSE(editor->EditBAZ->isVisible());
}

} // namespace
