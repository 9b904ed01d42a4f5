// Every writer of the program on a full disk and on a sound one: a write that fails is told with its
// reason and leaves the file that was there, and nothing of it, beside; a write that succeeds is read
// back by the program's own reader as it was written.
#include "core/clublists.h"
#include "core/errors.h"
#include "core/inidocument.h"
#include "core/safefile.h"
#include "core/zrg_tools.h"
#include "core/zrgsettings.h"
#include "entries/receipts.h"
#include "imports/yardsticktable.h"
#include "online/oesvcalendar.h"
#include "online/oesvresultsxml.h"
#include "races/gpscoursefile.h"
#include "races/raceresultcsv.h"
#include "support/fullfilesystem.h"
#include "support/ordinaryuser.h"
#include "support/testsupport.h"
#include "view/generatedlist.h"
#include "view/listgenerator.h"
#include "view/pagefile.h"
#include "view/raceoffice.h"
#include "view/zrg_viewfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The comparison after each write is byte for byte, so these 22 bytes show both a file that was
// replaced and one that was cut short or emptied.
const QByteArray kOld = "[ALT]\r\nWert=vorher\r\n\r\n";

// Text enough that it needs room of its own on any file system, with a letter beyond ASCII.
QStringList NewLines()
{
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("Zeile %1;Kiel;Förde;%2").arg(i).arg(QString(20, u'x'));
    return lines;
}

QByteArray ReadAll(const QString& path)
{
    // A file that cannot be opened gives the same empty array as an empty file. Compared with
    // kOld, either one fails the check.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TCourseDefinition SampleCourse()
{
    // Every mark and leg gets its own text, so a reader that shifts by one row gives a different
    // course.
    TCourseDefinition course;
    course.SetLegCount(40);
    // The loop runs to 40 inclusive, because 40 legs lie between 41 marks. The minutes go from
    // 10.000 to 50.000 and so stay two digits wide and below 60.
    for (int i = 0; i <= 40; ++i)
        course.marks[i] = {QStringLiteral("N 54°%1.000'").arg(10 + i), QStringLiteral("E 010°%1.500'").arg(10 + i)};
    for (int i = 0; i < 40; ++i)
        course.legs[i].laenge = QStringLiteral("1.%1").arg(i);
    return course;
}

// One writer: where it writes in `folder`, how it writes the new text there (the failure it tells the
// officer, empty where it tells success) and whether the program reads back what it wrote.
struct Writer {
    // Shown in the failure trace, and also the key by which the two link tests pick out the CSV
    // export, the race result CSV and the page saved as html. Renaming one of these entries needs
    // the same change in both tests.
    const char* name;
    // The full name of the file that `write` will make. The tests put an old file or a link there
    // first, so it must match the name the writer uses.
    std::function<QString(const QString& folder)> path;
    // Brings the writers' different ways of reporting (exception, bool with error text, result
    // struct) to one form, so that the tests can treat them alike.
    std::function<QString(const QString& folder)> write;
    std::function<bool(const QString& folder)> readsBack;
};

QString Told(const std::function<void()>& write)
{
    // Only EZrgError becomes text; any other exception passes through and fails the test. An
    // EZrgError with an empty message would look like success here.
    try {
        write();
    } catch (const EZrgError& e) {
        return e.message();
    }
    return QString();
}

// A fixed moment, because the federation XML's file name is formed from it three times, in `path`,
// `write` and `readsBack`, and must come out the same each time.
const QDateTime kNow(QDate(2026, 6, 1), QTime(10, 0));

// Both `sourceFolder` and the folder given to the lambdas must end in a slash, since file names
// are appended to them directly.
std::vector<Writer> Writers(const QString& sourceFolder)
{
    // The logo lambdas capture this by value, because they outlive this function inside the
    // returned vector. The inner [&] lambdas run at once within Told, so their references stay
    // valid.
    const QString logo = sourceFolder + QStringLiteral("logo.jpg");
    return {
        {"race file and zrg.ini", [](const QString& f) { return f + QStringLiteral("zrg.ini"); },
         [](const QString& f) {
             return Told([&] {
                 // The object is made inside Told, so that an EZrgError from opening the file is
                 // told as well as one from writing it.
                 ZrgSettings settings(f + QStringLiteral("zrg.ini"));
                 // The lines are joined with spaces because an INI value takes up a single line.
                 settings.WriteString(QStringLiteral("Vereinsdaten"), QStringLiteral("Name"), NewLines().join(u' '));
                 settings.UpdateFile();
             });
         },
         [](const QString& f) {
             // Reads through a new settings object instead of the one that wrote.
             return ZrgSettings(f + QStringLiteral("zrg.ini")).ReadString(QStringLiteral("Vereinsdaten"), QStringLiteral("Name"))
                    == NewLines().join(u' ');
         }},
        {"yardstick table", [](const QString& f) { return YardstickTableFileName(f); },
         [](const QString& f) {
             TYardstickTable table;
             table.Append(NewLines());
             return Told([&] { table.Save(YardstickTableFileName(f)); });
         },
         [](const QString& f) {
             // Starts from an empty table, so the lines compared can only come from Load.
             TYardstickTable table;
             return table.Load(YardstickTableFileName(f)) && table.lines() == NewLines();
         }},
        {"own club list", [](const QString& f) { return ClubListPath(f, TClubList::IndividualFile); },
         [](const QString& f) {
             QList<QStringList> rows;
             // Row 7 becomes 1007, YCK7, Yachtclub Förde, the row that the read-back picks as its
             // sample beside the count of 200.
             for (int i = 0; i < 200; ++i)
                 rows.append({QString::number(1000 + i), QStringLiteral("YCK%1").arg(i), QStringLiteral("Yachtclub Förde")});
             QString error;
             // The error text is passed on only when the call returns false; on success the answer
             // is empty whatever `error` holds.
             return SaveIndividualClubList(f, rows, error) ? QString() : error;
         },
         [](const QString& f) {
             QList<QStringList> rows;
             QString error;
             return LoadIndividualClubList(f, rows, error) && rows.size() == 200
                    && rows[7] == QStringList{QStringLiteral("1007"), QStringLiteral("YCK7"), QStringLiteral("Yachtclub Förde")};
         }},
        {"logo copy", [](const QString& f) { return f + QStringLiteral("logo.jpg"); },
         [logo](const QString& f) { return CopyFileThroughSaveFile(logo, f + QStringLiteral("logo.jpg")); },
         [logo](const QString& f) { return ReadAll(f + QStringLiteral("logo.jpg")) == ReadAll(logo); }},
        {"federation XML", [](const QString& f) { return f + OeSVResultsFileName(QStringLiteral("/r/cup.~zrg"), kNow); },
         [](const QString& f) {
             // The writer is given the folder, not the file name, so `path` has to form the name
             // from the same race file and the same moment.
             return Told([&] { WriteOeSVResultsXml(f, QStringLiteral("/r/cup.~zrg"), kNow, NewLines()); });
         },
         [](const QString& f) {
             // The bytes on disk are held against the encoder's output for the same lines; the XML
             // is not parsed here.
             return ReadAll(f + OeSVResultsFileName(QStringLiteral("/r/cup.~zrg"), kNow)) == EncodeOeSVResultsXml(NewLines());
         }},
        {"calendar", [](const QString& f) { return OeSVCalendarPath(f); },
         [](const QString& f) {
             QString failure;
             return WriteCalendarCache(f, NewLines(), &failure) ? QString() : failure;
         },
         [](const QString& f) {
             // Starts as false, so the check passes only if the reader sets it. The && makes sure
             // that the call has run before the flag is looked at.
             bool readable = false;
             return ReadCalendarCache(f, &readable) == NewLines() && readable;
         }},
        {"receipt", [](const QString& f) { return f + QStringLiteral("ZRG_Quittung.html"); },
         [](const QString& f) {
             QString error;
             return WriteFilledFile(f + QStringLiteral("ZRG_Quittung.html"), NewLines(), false, error) ? QString() : error;
         },
         [](const QString& f) {
             QStringList lines;
             // Starts as true and must come back false, which shows that the reader decided it
             // from the file and did not leave the variable alone.
             bool unicode = true;
             QString error;
             return ReadTemplate(f + QStringLiteral("ZRG_Quittung.html"), lines, unicode, error) && lines == NewLines()
                    && !unicode;
         }},
        {"GPS course file", [](const QString& f) { return f + QStringLiteral("gps_coursedata.csv"); },
         [](const QString& f) {
             return Told([&] { WriteCourseFile(f + QStringLiteral("gps_coursedata.csv"), SampleCourse(), TLegLayout::GpsWindow); });
         },
         [](const QString& f) {
             TCourseDefinition course;
             ReadCourseFile(f + QStringLiteral("gps_coursedata.csv"), TLegLayout::GpsWindow, course);
             // The courses are compared through the text they produce in the same layout, which
             // spares a comparison field by field. The leg count is checked separately.
             return course.legCount() == 40
                    && CourseFileText(course, TLegLayout::GpsWindow) == CourseFileText(SampleCourse(), TLegLayout::GpsWindow);
         }},
        {"race result CSV", [](const QString& f) { return f + QStringLiteral("race.csv"); },
         [](const QString& f) {
             TCsvText text;
             text.lines = NewLines();
             return Told([&] { WriteCsvFile(f + QStringLiteral("race.csv"), text); });
         },
         [](const QString& f) {
             // The parser reports trouble in `error` instead of throwing, so both the error and
             // the lines have to be checked.
             const TCsvText read = ReadCsvText(ReadAll(f + QStringLiteral("race.csv")));
             return read.error.isEmpty() && read.lines == NewLines();
         }},
        {"CSV export", [](const QString& f) { return f + QStringLiteral("liste.csv"); },
         [](const QString& f) {
             GeneratedList list;
             // Only the CSV lines are filled in; the rest of the list keeps its defaults.
             list.csvLines = NewLines();
             return Told([&] { SaveCsvFile(list, f + QStringLiteral("liste.csv")); });
         },
         [](const QString& f) {
             const TCsvText read = ReadCsvText(ReadAll(f + QStringLiteral("liste.csv")));
             return read.error.isEmpty() && read.lines == NewLines();
         }},
        {"page file", [](const QString& f) { return f + QStringLiteral("tempE.html"); },
         [](const QString& f) {
             return Told([&] { WritePageFile(f + QStringLiteral("tempE.html"), NewLines().join(u'\n').toUtf8()); });
         },
         [](const QString& f) { return ReadAll(f + QStringLiteral("tempE.html")) == NewLines().join(u'\n').toUtf8(); }},
        {"page saved as html", [](const QString& f) { return f + QStringLiteral("ergebnis.html"); },
         [](const QString& f) {
             const SaveAsHtmlResult result = SavePageAs(NewLines().join(u'\n').toUtf8(), f + QStringLiteral("ergebnis.html"),
                                                        LogoChoice{}, f + QStringLiteral("zrg.ini"));
             // An empty list of failures joins to an empty string, which the tests take as
             // success.
             return result.failures.join(u'\r');
         },
         [](const QString& f) { return ReadAll(f + QStringLiteral("ergebnis.html")) == NewLines().join(u'\n').toUtf8(); }},
        {"RaceOffice file", [](const QString& f) { return f + QStringLiteral("RaceOffice/cup.rof"); },
         [](const QString& f) {
             // This writer is given a subfolder. The test on the sound disk creates only the
             // folder above it, so the write must make RaceOffice itself to succeed there. The
             // read-back looks at the start of the file alone, which must be the first line in
             // Latin-1.
             const TRaceOfficeFile file = WriteRaceOfficeFile(f + QStringLiteral("RaceOffice"), QStringLiteral("cup.rof"),
                                                              NewLines(), NewLines().join(u'\n').toUtf8(), [](const QString&) {});
             return file.written ? QString() : file.error;
         },
         [](const QString& f) { return ReadAll(f + QStringLiteral("RaceOffice/cup.rof")).startsWith(NewLines()[0].toLatin1()); }},
    };
}

class FileWritersTest : public ::testing::Test {
protected:
    TempProgramDir dir;
    // The source of the logo copy lies in the program folder, outside the folders the tests fill,
    // link and remove, so it can still be read when the target disk is full.
    void SetUp() override { dir.write(QStringLiteral("logo.jpg"), QByteArray(9000, '\xd8')); }
};

TEST_F(FileWritersTest, OnAFullDiskEveryWriterTellsTheReasonAndKeepsTheOldFile)
{
    for (const Writer& writer : Writers(dir.path())) {
        SCOPED_TRACE(writer.name);
        const QString folder = dir.file(QStringLiteral("voll/"));
        ASSERT_TRUE(QDir().mkpath(folder));
        // Declared outside the block, because they are filled while the full file system exists
        // and checked after it has gone.
        QString told;
        QByteArray kept;
        QStringList beside, besideBefore;
        const QString path = writer.path(folder);
        {
            // The lambda puts the old file in place, with its subfolder for the RaceOffice entry.
            // An ASSERT inside it leaves only the lambda, not the test.
            FullFileSystem full(folder, [&] {
                QDir().mkpath(QFileInfo(path).absolutePath());
                QFile old(path);
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                old.write(kOld);
            });
            // Taken before the write, so that whatever already stands in the folder cancels out in
            // the comparison. Hidden files count too, since a temporary file may have a name
            // beginning with a dot.
            besideBefore = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden);
            told = writer.write(folder);
            // Contents and listing have to be read before the block ends, as that destroys `full`.
            kept = ReadAll(path);
            beside = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden);
            // With a mounted file system the write runs out of space and the German text is
            // expected. Otherwise the expected reason is the system's own text for EFBIG, a file
            // grown too large, which arrives in the local encoding.
            const QString reason = full.mounted() ? QStringLiteral("kein Platz mehr frei")
                                                  : QString::fromLocal8Bit(std::strerror(EFBIG));
            EXPECT_TRUE(told.contains(reason)) << "told: " << told.toStdString();
        }
        EXPECT_EQ(kept, kOld);
        EXPECT_EQ(beside, besideBefore) << "left beside the file: " << beside.join(u' ').toStdString();
        // Each writer starts with an empty folder, so one writer's remains cannot be counted
        // against the next.
        QDir(folder).removeRecursively();
    }
}

TEST_F(FileWritersTest, WhatEveryWriterWritesItsReaderReadsBackAsItWasWritten)
{
    for (const Writer& writer : Writers(dir.path())) {
        SCOPED_TRACE(writer.name);
        const QString folder = dir.file(QStringLiteral("frei/"));
        ASSERT_TRUE(QDir().mkpath(folder));
        // A null and an empty QString compare equal, so either passes as success. The write must
        // come first, as the read-back needs its file.
        EXPECT_EQ(writer.write(folder), QString());
        EXPECT_TRUE(writer.readsBack(folder));
        QDir(folder).removeRecursively();
    }
}

// The files the program names itself are made anew at their name: a link left there by someone else,
// whether it leads to a file or nowhere, is replaced, and what it led to is never written.
TEST_F(FileWritersTest, NoWriterWritesThroughALinkAtTheNameItMakesItself)
{
    const QString target = dir.file(QStringLiteral("fremd/autostart.desktop"));
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("fremd"))));
    for (const bool dangling : {true, false}) {
        for (const Writer& writer : Writers(dir.path())) {
            SCOPED_TRACE(std::string(writer.name) + (dangling ? ", link to nowhere" : ", link to a file"));
            // The same three names are selected, not skipped, in the test of another user's link,
            // so the two conditions must be kept in step.
            if (std::strcmp(writer.name, "CSV export") == 0 || std::strcmp(writer.name, "race result CSV") == 0
                || std::strcmp(writer.name, "page saved as html") == 0)
                continue; // a name the officer chose: a link to his file there is followed (below)
            // Clears what the round before left. Without this a target from an earlier writer
            // would make the link to nowhere lead to a file.
            QFile::remove(target);
            if (!dangling)
                dir.write(QStringLiteral("fremd/autostart.desktop"), kOld);
            const QString folder = dir.file(QStringLiteral("links/"));
            const QString path = writer.path(folder);
            // The link needs its folder to exist, which for the RaceOffice file is one level
            // deeper than `folder`.
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
            ASSERT_TRUE(QFile::link(target, path));
            EXPECT_EQ(writer.write(folder), QString());
            // isSymLink looks at the name itself and not at what it leads to, so this shows that
            // the link has given way to a plain file.
            EXPECT_FALSE(QFileInfo(path).isSymLink());
            EXPECT_TRUE(writer.readsBack(folder));
            // A writer that followed the dangling link would have created the target; one that
            // followed the other link would have changed its old bytes.
            if (dangling)
                EXPECT_FALSE(QFileInfo::exists(target));
            else
                EXPECT_EQ(ReadAll(target), kOld);
            QDir(folder).removeRecursively();
        }
    }
    // A CSV file the officer chose, kept as a link to his file elsewhere, is written there.
    dir.write(QStringLiteral("fremd/meine.csv"), kOld);
    ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("fremd/meine.csv")), dir.file(QStringLiteral("meine.csv"))));
    TCsvText text;
    text.lines = NewLines();
    // Called without Told: an EZrgError here would leave the test and fail it.
    WriteCsvFile(dir.file(QStringLiteral("meine.csv")), text);
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("meine.csv"))).isSymLink());
    // Read under the target's own name, so that the text is known to have arrived there and not
    // merely behind the link.
    EXPECT_EQ(ReadCsvText(ReadAll(dir.file(QStringLiteral("fremd/meine.csv")))).lines, NewLines());
}

// A name the officer chose is written through a link only where the link is his own: one another user
// put there (in a folder others may write) is replaced by the file, and the officer's file it leads to
// stays as it was.
TEST_F(FileWritersTest, ANameTheOfficerChoseIsWrittenThroughOnlyALinkOfHisOwn)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only the super-user can make a link of another user";
    const QString target = dir.file(QStringLiteral("home/precious.txt"));
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("home"))));
    for (const bool othersLink : {true, false}) {
        for (const Writer& writer : Writers(dir.path())) {
            if (std::strcmp(writer.name, "CSV export") != 0 && std::strcmp(writer.name, "race result CSV") != 0
                && std::strcmp(writer.name, "page saved as html") != 0)
                continue;
            SCOPED_TRACE(std::string(writer.name) + (othersLink ? ", another user's link" : ", the officer's link"));
            // Written anew for each writer, because a write through the officer's own link changes
            // it.
            dir.write(QStringLiteral("home/precious.txt"), kOld);
            const QString folder = dir.file(QStringLiteral("shared/"));
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString path = writer.path(folder);
            ASSERT_TRUE(QFile::link(target, path));
            if (othersLink) {
                // lchown changes the owner of the link itself, where chown would follow it and
                // change the owner of the target. In the other round the link keeps the owner it
                // was made with, the user running the test.
                ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), OrdinaryUserId, OrdinaryUserId), 0);
            }
            EXPECT_EQ(writer.write(folder), QString());
            // Another user's link must be gone and the officer's own must remain, so the expected
            // value is the opposite of `othersLink`.
            EXPECT_EQ(QFileInfo(path).isSymLink(), !othersLink);
            // Holds in both rounds, since `path` leads to the new text either as a plain file or
            // through the link that was kept.
            EXPECT_TRUE(writer.readsBack(folder));
            if (othersLink) {
                EXPECT_EQ(ReadAll(target), kOld);
            } else {
                EXPECT_NE(ReadAll(target), kOld);
            }
            QDir(folder).removeRecursively();
        }
    }
}

} // namespace
