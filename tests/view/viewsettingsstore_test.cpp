#include "view/viewsettings.h"

#include "core/inidocument.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class ViewSettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("view.zrg")}, ui);
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "3");
    }
    void Unchanged() { rf->savefile(); }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
};

// The discards field shows the file's "NumDiscards" (0 when the file has none), bounded by the races,
// whatever the window's kept copy (DialogDataWerte element 2) says. A load never writes.
TEST_F(ViewSettingsStoreTest, LoadShowsTheFilesNumDiscardsAndChangesNothing)
{
    struct Case {
        const char* numDiscards; // nullptr: no such line
        const char* kept;        // nullptr: no view settings stored
        int shown;
    };
    const Case cases[] = {{"2", nullptr, 2}, {"1", "3", 1}, {"7", nullptr, 3}, {nullptr, "2", 0},
                          {"-1", "2", 0}, {"x", nullptr, 0}, {nullptr, nullptr, 0}, {"2", "0", 2}};
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        const QString what = QStringLiteral("NumDiscards %1, kept %2").arg(c.numDiscards ? c.numDiscards : "-", c.kept ? c.kept : "-");
        rf.reset();
        // A file of its own for each case: a name that does not exist opens "noname.zrg", which the
        // case before saved.
        dir.write(QStringLiteral("view%1.zrg").arg(n), QByteArray());
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file(QStringLiteral("view%1.zrg").arg(n))}, ui);
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "3");
        if (c.numDiscards)
            rf->Setkey(kStammdaten, "NumDiscards", 0, 0, c.numDiscards);
        if (c.kept)
            rf->Setkey(kStammdaten, "DialogDataWerte", 2, 0, c.kept);
        const QString before = rf->Getkey(kStammdaten, "NumDiscards", 0, 0);
        Unchanged();
        ViewOptions options;
        ViewSettingsStore(*rf).Load(options);
        EXPECT_EQ(options.discards, c.shown) << what.toStdString();
        EXPECT_EQ(rf->Getkey(kStammdaten, "NumDiscards", 0, 0), before) << what.toStdString();
        EXPECT_FALSE(rf->IsChanged()) << what.toStdString();
        EXPECT_FALSE(rf->IsChangedSinceLastFlush()) << what.toStdString();
    }
    // The user's own change of the field is kept; the same value again changes nothing.
    ViewSettingsStore(*rf).StoreDiscards(2);
    EXPECT_FALSE(rf->IsChanged());
    ViewSettingsStore(*rf).StoreDiscards(1);
    EXPECT_TRUE(rf->IsChanged());
    EXPECT_EQ(rf->Getkey(kStammdaten, "NumDiscards", 0, 0), "1");
}

TEST_F(ViewSettingsStoreTest, ParticipationIsUntickedUnlessUserDefined)
{
    IniDocument ini(rf->SettingsFileName());
    ini.WriteString("Default", "VTeilnahme", "1");
    ini.UpdateFile();
    for (const char* rule : {"Y", "N"}) {
        rf->Setkey(kStammdaten, "keine teilnahmen Beschraenkung", 0, 0, rule);
        ViewOptions options;
        ViewSettingsStore(*rf).Load(options);
        EXPECT_EQ(options.teilnahmen, QString(rule) == "Y") << rule;
    }
}

TEST_F(ViewSettingsStoreTest, SelectedClassesAreStoredCleanAndOnlyWhenChanged)
{
    ViewSettingsStore store(*rf);
    store.StoreSelectedClasses("G 1;;G 3;;;");
    EXPECT_EQ(store.SelectedClasses(), "G 1;G 3;");
    Unchanged();
    store.StoreSelectedClasses("G 1;;G 3;");
    EXPECT_FALSE(rf->IsChanged());
}

TEST_F(ViewSettingsStoreTest, SortChoiceAndLanguagePresetOfTheInstallation)
{
    IniDocument ini(rf->SettingsFileName());
    ini.WriteString("Default3", "VSort", "2");
    ini.WriteString("Default", "VSort", "-1");
    ini.WriteString("Language", "ViewNeu", "2");
    ini.UpdateFile();
    ViewSettingsStore store(*rf);
    EXPECT_EQ(store.ProfileSortIndex(3), 2);
    EXPECT_EQ(store.ProfileSortIndex(0), 0); // none chosen counts as the first
    EXPECT_EQ(store.ProfileSortIndex(2), 0); // no profile yet
    EXPECT_EQ(store.ListLanguageIndex(), 1);
    store.StoreListLanguageIndex(0);
    EXPECT_EQ(IniDocument(rf->SettingsFileName()).ReadString("Language", "ViewNeu", ""), "1");
    EXPECT_EQ(store.ListLanguageIndex(), 0);
}

} // namespace
