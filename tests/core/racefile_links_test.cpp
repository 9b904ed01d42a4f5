// A race file is saved where its name led when the officer opened it: kept as a link to his file
// elsewhere, the save goes there; a link or another file put at its name since (by someone who may
// write the folder) is never written through nor written over, and the save says why.
#include "core/racefile.h"

#include "core/errors.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QByteArray kUpgradedSection = "[FormatConversions]\r\nClassAndParticipationAssignments=DONE\r\n"
                                    "CertificatesIMSORCunificationV2=DONE\r\n\r\n";
const QByteArray kRegatta = "[STAMMDATEN]\r\nOrt=Kiel\r\n\r\n" + kUpgradedSection;
// Another file of the officer's, his alone, which nobody's link may make the program write.
const QByteArray kPrivate = "meine Zugangsdaten\n";

class RaceFileLinksTest : public ::testing::Test {
protected:
    // The officer's files as they are before each case.
    void WriteTheFiles() const
    {
        for (const char* name : {"r.zrg", "neu.zrg", "mine/real.zrg", "mine/secret.txt", "other.zrg"})
            QFile::remove(dir.file(name));
        ASSERT_TRUE(QDir().mkpath(dir.file("mine")));
        dir.write("mine/real.zrg", kRegatta);
        dir.write("mine/secret.txt", kPrivate);
        QFile::setPermissions(dir.file("mine/secret.txt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        dir.write("other.zrg", "[STAMMDATEN]\r\nOrt=Fremd\r\n\r\n" + kUpgradedSection);
    }
    // `r.zrg` made anew as a link to `target`.
    void LinkRaceFileTo(const QString& target) const
    {
        QFile::remove(dir.file("r.zrg"));
        ASSERT_TRUE(QFile::link(dir.file(target), dir.file("r.zrg")));
    }

    TempProgramDir dir;
    RecordingUi ui;
};

} // namespace

TEST_F(RaceFileLinksTest, ASaveGoesWhereTheNameLedAtTheOpeningAndNeverThroughALinkPutThereSince)
{
    struct Case {
        const char* name;
        bool openedAsLink;                            // r.zrg a link to mine/real.zrg when opened
        std::function<void()> swap; // what another user does while it is open
        bool refused;
    };
    const Case cases[] = {
        {"a link kept as it was", true, [] {}, false},
        {"a file kept as it was", false, [] {}, false},
        {"a file swapped for a link to a private file", false,
         [this] { LinkRaceFileTo("mine/secret.txt"); }, true},
        {"a link turned to a private file", true, [this] { LinkRaceFileTo("mine/secret.txt"); },
         true},
        {"the file a link led to swapped for a link", true,
         [this] {
             QFile::remove(dir.file("mine/real.zrg"));
             ASSERT_TRUE(QFile::link(dir.file("mine/secret.txt"), dir.file("mine/real.zrg")));
         },
         true},
        {"a file swapped for another file", false,
         [this] {
             ASSERT_TRUE(QFile::copy(dir.file("other.zrg"), dir.file("other copy.zrg")));
             ASSERT_TRUE(QFile::remove(dir.file("r.zrg")));
             ASSERT_TRUE(QFile::rename(dir.file("other copy.zrg"), dir.file("r.zrg")));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTheFiles();
        if (c.openedAsLink)
            LinkRaceFileTo("mine/real.zrg");
        else
            dir.write("r.zrg", kRegatta);
        ui.shown.clear();
        auto rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("r.zrg")}, ui);
        ASSERT_TRUE(ui.shown.isEmpty()) << ui.shown.join('|').toStdString();
        rf->Setkey("STAMMDATEN", "Ort", 0, 0, "Laboe");
        c.swap();
        const QByteArray atNameBefore = dir.read("r.zrg");
        const bool wasLink = QFileInfo(dir.file("r.zrg")).isSymLink();

        if (c.refused) {
            try {
                rf->savefile();
                ADD_FAILURE() << "saved";
            } catch (const EFileWriteError& e) {
                EXPECT_TRUE(e.message().contains(dir.file("r.zrg"))) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains("Speichern unter")) << e.message().toStdString();
            }
            EXPECT_TRUE(rf->IsChanged());
            EXPECT_EQ(dir.read("r.zrg"), atNameBefore);
            EXPECT_EQ(QFileInfo(dir.file("r.zrg")).isSymLink(), wasLink);
            // The work is kept in the working copy, and "Speichern unter" saves it.
            EXPECT_TRUE(dir.read("r.~zrg").contains("Ort=Laboe"));
            rf->savefileAs(dir.file("neu.zrg"));
            EXPECT_TRUE(dir.read("neu.zrg").contains("Ort=Laboe"));
        } else {
            rf->savefile();
            EXPECT_FALSE(rf->IsChanged());
            EXPECT_EQ(QFileInfo(dir.file("r.zrg")).isSymLink(), c.openedAsLink);
            EXPECT_TRUE(dir.read("r.zrg").contains("Ort=Laboe"));
            // A second save finds the name as the first left it.
            rf->Setkey("STAMMDATEN", "Ort", 0, 0, "Eckernförde");
            rf->savefile();
            EXPECT_TRUE(dir.read("r.zrg").contains("Ort=Eckernf\xF6rde"));
        }
        EXPECT_EQ(dir.read("mine/secret.txt"), kPrivate);
        EXPECT_TRUE(dir.read("other.zrg").contains("Ort=Fremd"));
        if (c.openedAsLink && !c.refused) {
            EXPECT_TRUE(dir.read("mine/real.zrg").contains("Ort=Eckernf\xF6rde"));
        } else if (!QFileInfo(dir.file("mine/real.zrg")).isSymLink()) {
            EXPECT_EQ(dir.read("mine/real.zrg"), kRegatta);
        }
        rf.reset();
    }
}
