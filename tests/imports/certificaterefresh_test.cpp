#include "imports/certificaterefresh.h"

#include "core/ansicodepage.h"
#include "core/certificates.h"
#include "core/racefile.h"
#include "imports/rmsfixture.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

namespace {

RmsFixtureLine Issue(const char* nat, const char* fileID, const char* certnr, const char* date, const char* gph)
{
    RmsFixtureLine l;
    l.nat = nat;
    l.fileID = fileID;
    l.certnr = certnr;
    l.sailnumb = QString::fromLatin1(nat) + " 1";
    l.name = "Yacht";
    l.date = date;
    l.gph = gph;
    return l;
}

class CertificateRefreshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    }
    // An entry holding the certificate of `line`.
    QString Entry(const RmsFixtureLine& line)
    {
        RMSdatatype rms;
        ParseRMSLine(line.Text(), rms);
        const QString id = rf->NewMeldungID();
        rf->SetRMSDataToID(rms, id);
        return id;
    }
    QString File(const char* name, const QList<RmsFixtureLine>& lines)
    {
        QString text = QStringLiteral("header\r\n");
        for (const RmsFixtureLine& line : lines)
            text += line.Text() + QStringLiteral("\r\n");
        dir.write(name, ToAnsi(text));
        return dir.file(name);
    }
    QString Gp(const QString& id) { return rf->Getkey(id, "Imsbrief_gp", 0, 0); }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
};

// A certificate file saved in UTF-8, with its mark or without, refreshes as the DOS file does: its
// columns are its letters, so the date after a name and an owner with umlauts is read where it stands.
TEST_F(CertificateRefreshTest, AFileInUtf8RefreshesByItsLetters)
{
    RmsFixtureLine issued = Issue("GER", "F9", "000009", "01.03.2024", "600.0");
    RmsFixtureLine newer = Issue("GER", "F9", "000009", "01.04.2024", "610.0");
    newer.name = QStringLiteral("Käptön");
    newer.owner = QStringLiteral("Groß Müller");
    const QByteArray text = ("header\r\n" + newer.Text() + "\r\n").toUtf8();
    for (const QByteArray& bytes : {"\xEF\xBB\xBF" + text, text}) {
        const QString id = Entry(issued);
        dir.write("utf8.rms", bytes);
        const TCertificateRefreshResult result = RefreshCertificates(*rf, {dir.file("utf8.rms")}, false);
        EXPECT_EQ(result.updated, 1) << result.log.join('\n').toStdString();
        EXPECT_EQ(Gp(id), "610.0");
        EXPECT_EQ(rf->Getkey(id, "Imsbrief_datum", 0, 0), "2024-04-01 10:20:30");
        EXPECT_FALSE(result.log.join('\n').contains("due error")) << result.log.join('\n').toStdString();
    }
}

TEST_F(CertificateRefreshTest, NewerIssueWinsInEitherFileOrderAndUpdateAllTakesTheLastOne)
{
    const QString id = Entry(Issue("AUT", "F1", "", "01.03.2024", "600.0"));
    const QString older = File("older.rms", {Issue("AUT", "F1", "", "01.02.2024", "590.0")});
    const QString newer = File("newer.rms", {Issue("aut", "f1", "", "01.04.2024", "610.0")});
    struct Case {
        QStringList files;
        bool updateAll;
        const char* gp;
        int updated;
    } cases[] = {
        {{older, newer}, false, "610.0", 1},
        {{newer, older}, false, "610.0", 1},
        {{newer, older}, true, "590.0", 2},
    };
    for (const Case& c : cases) {
        rf->SetRMSDataToID([] { RMSdatatype r; ParseRMSLine(Issue("AUT", "F1", "", "01.03.2024", "600.0").Text(), r); return r; }(), id);
        const TCertificateRefreshResult result = RefreshCertificates(*rf, c.files, c.updateAll);
        EXPECT_EQ(Gp(id), c.gp);
        EXPECT_EQ(result.updated, c.updated);
        EXPECT_EQ(result.read, 2);
        EXPECT_EQ(result.matched, 2);
    }
}

TEST_F(CertificateRefreshTest, IdentificationDateAndSkipRules)
{
    const QString german = Entry(Issue("GER", "", "1234", "01.03.2024", "600.0"));
    const QString foreign = Entry(Issue("ITA", "", "1234", "01.03.2024", "600.0"));
    const QString same = Entry(Issue("SUI", "S1", "", "01.03.2024", "600.0"));
    const QString undated = Entry(Issue("FRA", "X1", "", "01.03.2024", "600.0"));
    rf->Setkey(undated, "Imsbrief_datum", 0, 0, "");
    const QString file = File("all.rms", {Issue("GER", "OTHER", "1234", "01.04.2024", "611.0"),
                                          Issue("SUI", "S1", "", "01.03.2024", "612.0"),
                                          Issue("FRA", "X1", "", "01.01.2024", "613.0"),
                                          Issue("FRA", "X1", "", "01.01.1999", "614.0")});
    const TCertificateRefreshResult result = RefreshCertificates(*rf, {file, dir.file("gone.rms")}, false);
    EXPECT_EQ(Gp(german), "611.0");  // by nation and certificate number
    EXPECT_EQ(Gp(foreign), "600.0"); // no file ID outside Germany: skipped
    EXPECT_EQ(Gp(same), "600.0");    // the same date: only with "Update all"
    EXPECT_EQ(Gp(undated), "613.0"); // an unreadable stored date is the oldest
    EXPECT_EQ(result.read, 3);       // the line before 2002 is not counted
    const QString yacht = rf->Getkey(foreign, "Nat+Segelnr", 0, 0);
    EXPECT_TRUE(result.log.contains("  Skipping ORCint certificate of yacht " + yacht + ": Invalid Nat/FileID/Certno."));
    EXPECT_TRUE(result.log.contains("There are 3 valid certificates (ORCint + ORC Club) in OstrelNG to be checked for updates."));
    EXPECT_TRUE(result.log.contains("  Ignoring RMS-File certificate: \"FRAX1\" due error in certificate's date"));
    EXPECT_TRUE(result.log.contains("RMS-File not found: " + dir.file("gone.rms") + ". Skipped."));
    EXPECT_TRUE(result.log.contains("  Invalid date of ORCint certificate of yacht " + rf->Getkey(undated, "Nat+Segelnr", 0, 0)
                                    + " is considered to be old."));
    EXPECT_EQ(result.log.mid(result.log.size() - 7),
              (QStringList{"SUMMARY: ", "3 certificates in RMS-files read.",
                           "3 certificates in RMS-files match to certificates in OstrelNG.",
                           "2 certificates in OSTRELng were updated.", "", "Global certificate refresh completed.", ""}));
}

TEST_F(CertificateRefreshTest, ALineWithADateThatDoesNotExistIsIgnored)
{
    struct Case {
        const char* date;
        const char* time;
        bool renews;
    } cases[] = {
        {"31.02.2024", "10:00:00", false}, // no 31 February
        {"29.02.2023", "10:00:00", false}, // not a leap year
        {"01.04.2024", "25:61:00", false},
        {"01.04.2024", "10:00:60", false},
        {"29.02.2024", "23:59:59", true},
        {"01.04.2051", "10:00:00", false}, // beyond the years a date is counted in
        {"1.4.2024", "9:00:00", true},     // not in the file's own form: read as typed input is
        {"1.4.2024", "24:00:00", false},
    };
    for (const Case& c : cases) {
        const QString id = Entry(Issue("AUT", "F1", "", "01.01.2024", "600.0"));
        RmsFixtureLine line = Issue("AUT", "F1", "", c.date, "610.0");
        line.time = c.time;
        const TCertificateRefreshResult result = RefreshCertificates(*rf, {File("one.rms", {line})}, false);
        EXPECT_EQ(Gp(id), c.renews ? "610.0" : "600.0") << c.date << ' ' << c.time;
        EXPECT_EQ(result.read, c.renews ? 1 : 0) << c.date << ' ' << c.time;
        EXPECT_EQ(result.log.contains("  Ignoring RMS-File certificate: \"AUTF1\" due error in certificate's date"),
                  !c.renews)
            << c.date << ' ' << c.time;
        rf->DeleteID(id);
    }
}

// A line cut off inside its data holds part of a certificate: stored, it would replace the entry's
// certificate with what it holds (a GPH "610." and nothing after the date). It is refused, named by its
// line, and the entry keeps what it had. A line that ends at the end of a value (its later columns
// dropped as blanks by an editor, or the published width itself) renews it. Cut at every column of a
// published line, with and without a line end after it.
TEST_F(CertificateRefreshTest, ALineCutInsideItsDataChangesNothing)
{
    const QString id = Entry(Issue("AUT", "F1", "", "01.01.2024", "600.0"));
    RmsFixtureLine renewed = Issue("AUT", "F1", "", "01.04.2024", "610.0");
    renewed.referenceno = "REF-2024";
    const QString whole = renewed.Published();
    ASSERT_EQ(whole.size(), RmsPublishedWidth);
    QList<bool> valueEnds(whole.size() + 1, false);
    for (const RmsFixtureLine::Slot& slot : RmsFixtureLine::PublishedNumberSlots())
        valueEnds[slot.start + slot.width - 1] = true;
    valueEnds[346] = true; // the GPH, the head's last value
    for (int c = 1294; c < 1294 + 12; ++c) // the reference number, a text to the left of its columns
        valueEnds[c] = true;
    for (qsizetype cut = 1; cut <= whole.size(); ++cut) {
        const qsizetype last = WithoutTrailingBlanks(whole.left(cut)).size();
        const bool isCut = cut < whole.size() && (last < 346 || !valueEnds[last]);
        for (const char* end : {"", "\r\n"}) {
            dir.write("cut.rms", ToAnsi("header\r\n" + whole.left(cut) + QString::fromLatin1(end)));
            const QByteArray before = rf->MemIniFile.ToBytes();
            const TCertificateRefreshResult result = RefreshCertificates(*rf, {dir.file("cut.rms")}, true);
            if (!isCut) {
                EXPECT_EQ(result.updated, 1) << cut;
                EXPECT_EQ(Gp(id), "610.0") << cut;
                continue;
            }
            ASSERT_EQ(result.updated, 0) << cut;
            EXPECT_EQ(result.read, 0) << cut;
            EXPECT_EQ(rf->MemIniFile.ToBytes(), before) << cut;
            const QString logged = "line 2 ends in column " + QString::number(last) + ", ";
            EXPECT_TRUE(std::any_of(result.log.cbegin(), result.log.cend(),
                                    [&](const QString& line) {
                                        return line.startsWith("  Ignoring RMS-File certificate: ")
                                            && line.contains(logged) && line.endsWith(dir.file("cut.rms"));
                                    }))
                << cut << ": " << result.log.join('\n').toStdString();
        }
    }
    EXPECT_EQ(rf->Getkey(id, "Imsbrief_referenceNo", 0, 0), "REF-2024");
    // The published line and the same without its double-handed values and the blanks after the last
    // value: each renews the certificate, with every value it holds.
    for (const QString& line : {whole, WithoutTrailingBlanks(renewed.Published(RmsFixtureLine::PublishedNumberSlots().size() - 4))}) {
        rf->SetRMSDataToID([] { RMSdatatype r; ParseRMSLine(Issue("AUT", "F1", "", "01.01.2024", "600.0").Text(), r); return r; }(), id);
        dir.write("whole.rms", ToAnsi("header\r\n" + line + "\r\n"));
        const TCertificateRefreshResult result = RefreshCertificates(*rf, {dir.file("whole.rms")}, false);
        EXPECT_EQ(result.updated, 1) << line.size();
        EXPECT_EQ(Gp(id), "610.0");
        // the non-spinnaker time on time, the last value before them
        EXPECT_TRUE(rf->Getkey(id, "Imsbrief_HandicapNonSpi", 2, 0).startsWith("114.9")) << line.size();
    }
}

} // namespace
