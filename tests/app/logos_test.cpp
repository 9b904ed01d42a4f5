/*
 * Checks how a JPEG's size is read from its bytes, how a file size becomes text, and how the logos
 * dialog carries pictures, sizes and zooms between its fields and zrg.ini. The dialog tests
 * replace the program folder, the file dialogs and the dialog runner with test ones, so no user is
 * needed. A test first writes its pictures and zrg.ini, then acts inside Run, and reads the stored
 * keys once Run has returned.
 */
#include "app/dialogrunner.h"
#include "app/logofiles.h"
#include "app/shellwindows.h"
#include "app/zrg_logos.h"

#include "core/ansicodepage.h"
#include "gui/enhedit.h"
#include "core/zrgsettings.h"
#include "support/scriptedfiledialogs.h"
#include "support/testsupport.h"

#include <QBuffer>
#include <QDialog>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Encodes in memory, so the expected size is known from the arguments. A failed write is reported
// but does not stop the test.
QByteArray Jpeg(int width, int height, bool progressive = false)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return buffer.data();
}

// Takes ints because a value such as 0xFF in a braced list of char would be a narrowing error
// where char is signed.
QByteArray Bytes(std::initializer_list<int> bytes)
{
    QByteArray data;
    for (int b : bytes)
        data.append(char(b));
    return data;
}

// For a case with found false, width and height are not compared; the test expects untouched
// outputs instead.
struct JpegCase {
    const char* what;
    QByteArray data;
    bool found;
    int width, height;
};

} // namespace

TEST(GetJpegSize, ReadsTheFrameHeaderAndStopsSafelyOnBrokenData)
{
    const QByteArray baseline = Jpeg(640, 480);
    // A hand-made header: fill bytes, a restart code and a comment segment before a C1 frame of 3 x 2.
    const QByteArray handMade =
        Bytes({0xFF, 0xD8, 0xFF, 0xFF, 0xFF, 0xD3, 0xFF, 0xFE, 0x00, 0x04, 'h', 'i', 0xFF, 0xC1, 0x00, 0x0B, 0x08,
               0x00, 0x02, 0x00, 0x03});
    // A JPEG frame stores its height before its width, so 00 02 00 03 reads as 3 wide and 2 high.
    // The hand-made data ends with the low byte of the width, so dropping one byte already makes
    // it unreadable. A segment length counts its own two bytes, which makes 1 impossible and 2 an
    // empty segment.
    const JpegCase cases[] = {
        {"baseline", baseline, true, 640, 480},
        {"hand-made", handMade, true, 3, 2},
        {"progressive", Jpeg(64, 32, true), false, 0, 0},
        {"truncated in the frame header", handMade.left(handMade.size() - 1), false, 0, 0},
        {"truncated after the start", baseline.left(2), false, 0, 0},
        {"segment length below 2", Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01, 0xFF, 0xC0}), false, 0, 0},
        {"segment longer than the file", Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x7F, 0xFF, 0x00}), false, 0, 0},
        {"no marker after a segment", Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 0x12, 0xFF, 0xC0}), false, 0, 0},
        {"no JPEG", QByteArray("GIF89a......"), false, 0, 0},
        {"empty", QByteArray(), false, 0, 0},
        {"endless fill bytes", QByteArray(1000, char(0xFF)).prepend(Bytes({0xFF, 0xD8})), false, 0, 0},
    };
    for (const JpegCase& c : cases) {
        // The start value -7 cannot come from a picture, so it shows that a failed call leaves
        // both outputs alone.
        int width = -7, height = -7;
        EXPECT_EQ(GetJpegSize(c.data, width, height), c.found) << c.what;
        EXPECT_EQ(width, c.found ? c.width : -7) << c.what;
        EXPECT_EQ(height, c.found ? c.height : -7) << c.what;
    }
}

TEST(GetLogoFileSize, KilobytesRoundHalvesToEven)
{
    // Kilobytes are thousands of bytes. A half goes to the even neighbour: 2500 gives 2 and 3500
    // gives 4, while 2501 is past the half and gives 3. Zero bytes still show as 1.
    const std::pair<qint64, const char*> cases[] = {{0, "1"},       {999, "1"},    {1000, "1"},  {1499, "1"},
                                                    {1500, "2"},    {2500, "2"},   {3500, "4"},  {2501, "3"},
                                                    {123456, "123"}};
    for (const auto& [bytes, kb] : cases)
        EXPECT_EQ(LogoSizeText(bytes, true), kb) << bytes;
    EXPECT_EQ(LogoSizeText(2500, false), "2500");
}

namespace {

class LogosDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        SetFileDialogs(&files);
        SetDialogUi(&ui);
    }
    // The settings made in SetUp outlive a single test, so they are taken back before the members
    // they point to are destroyed.
    void TearDown() override
    {
        SetDialogRunner({});
        SetFileDialogs(nullptr);
        SetDialogUi(nullptr);
        SetProgramFolder(QString());
    }
    // Opens the dialog as its opener does; `user` acts in it, then it is closed with the close box.
    void Run(const std::function<void(TzrgLogos&)>& user)
    {
        // The runner stands in for the modal loop, so RunLogosDialog returns as soon as `user` is
        // done. The cast relies on RunLogosDialog passing a TzrgLogos.
        SetDialogRunner([&](QDialog& dialog) {
            dialog.show();
            user(static_cast<TzrgLogos&>(dialog));
            dialog.close();
            return 0;
        });
        RunLogosDialog();
    }
    QString Ini(const char* key) { return ZrgSettings().ReadString("Logos", key, "<none>"); }
    QString WriteJpeg(const QString& name, int width, int height)
    {
        dir.write(name, Jpeg(width, height));
        return dir.file(name);
    }

    TempProgramDir dir;
    ScriptedFileDialogs files;
    RecordingUi ui;
};

} // namespace

TEST_F(LogosDialogTest, FirstStartWritesPathsAndZoomsButNoSizes)
{
    Run([](TzrgLogos& d) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(d.Place(i).path->text(), "");
            EXPECT_EQ(d.Place(i).width->text(), "");
            EXPECT_EQ(d.Place(i).zoom->value(), 100);
        }
    });
    // Line ends and blank lines are dropped, but the order of the keys counts. It differs from the
    // order of the places: 0 is oben, 1 links, 2 rechts and 3 unten.
    const QStringList lines = FromAnsi(dir.read("zrg.ini")).remove(u'\r').split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines, QStringList({"[Logos]", "oben=", "rechts=", "links=", "unten=", "Zoomo=100", "ZoomOl=100",
                                  "ZoomOr=100", "ZoomU=100"}));
}

TEST_F(LogosDialogTest, ChosenPictureFillsItsOwnPlaceOnly)
{
    const QString file = WriteJpeg("sponsor.jpg", 640, 480);
    // The scripted file dialog answers the click on choose with this name; with no names set, it
    // acts as cancelled.
    files.names = {file};
    Run([&](TzrgLogos& d) {
        QTest::mouseClick(d.Place(2).choose, Qt::LeftButton);
        EXPECT_EQ(d.Place(2).path->text(), file);
        EXPECT_EQ(d.Place(2).width->text(), "640");
        EXPECT_EQ(d.Place(2).height->text(), "480");
        EXPECT_EQ(d.Place(2).kilobytes->text(), LogoSizeText(QFileInfo(file).size(), true));
        EXPECT_FALSE(d.Place(2).preview->pixmap().isNull());
        EXPECT_EQ(d.Place(0).width->text(), "");
        d.Place(2).zoom->setFocus();
        // Selecting first lets "50" replace the 100 instead of being typed into it. No Enter
        // follows, so the typed zoom has to reach zrg.ini through closing alone.
        d.Place(2).zoom->selectAll();
        QTest::keyClicks(d.Place(2).zoom, "50");
    });
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_EQ(files.requests[0].folder, dir.path() + "Logos");
    EXPECT_EQ(Ini("rechts"), file);
    EXPECT_EQ(Ini("BreiteLor"), "640");
    EXPECT_EQ(Ini("HoeheLor"), "480");
    EXPECT_EQ(Ini("ZoomOr"), "50");
    // Place 0 has no picture, so its size key is not written at all.
    EXPECT_EQ(Ini("BreiteLo"), "<none>");
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(LogosDialogTest, CancelKeepsThePlacesLogoAndAMissingFileKeepsItsStoredSize)
{
    const QString file = WriteJpeg("club.jpg", 40, 30);
    dir.write("zrg.ini", ToAnsi("[Logos]\r\noben=" + file + "\r\nunten=" + dir.file("gone.jpg")
                          + "\r\nBreiteLu=210\r\nHoeheLu=70\r\n"));
    Run([&](TzrgLogos& d) {
        EXPECT_EQ(d.Place(0).width->text(), "40");
        EXPECT_EQ(d.Place(3).path->palette().color(QPalette::Text), QColor(Qt::red));
        // The stored 210 is not shown while the picture is missing, yet it must still be in
        // zrg.ini after closing.
        EXPECT_EQ(d.Place(3).width->text(), "");
        QTest::mouseClick(d.Place(0).choose, Qt::LeftButton); // cancelled
        EXPECT_EQ(d.Place(0).path->text(), file);
        EXPECT_EQ(d.Place(0).width->text(), "40");
        EXPECT_FALSE(d.Place(0).preview->isHidden());
        EXPECT_FALSE(d.Place(0).preview->pixmap().isNull());
    });
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_EQ(Ini("oben"), file);
    // zrg.ini held no size for this place; the 40 was read from the picture.
    EXPECT_EQ(Ini("BreiteLo"), "40");
    EXPECT_EQ(Ini("unten"), dir.file("gone.jpg"));
    EXPECT_EQ(Ini("BreiteLu"), "210");
    EXPECT_EQ(Ini("HoeheLu"), "70");
}

TEST_F(LogosDialogTest, SizesTakeWholeNumbersOnlyAndRemovingClearsThePlace)
{
    const QString file = WriteJpeg("club.jpg", 40, 30);
    dir.write("zrg.ini", ToAnsi("[Logos]\r\nlinks=" + file + "\r\n"));
    Run([&](TzrgLogos& d) {
        d.Place(1).width->setFocus();
        d.Place(1).width->selectAll();
        // The comma and the x are refused key by key, which leaves 125 and not 12.
        QTest::keyClicks(d.Place(1).width, "12,5x");
        EXPECT_EQ(d.Place(1).width->text(), "125");
        QTest::mouseClick(d.Place(0).remove, Qt::LeftButton);
    });
    EXPECT_EQ(Ini("BreiteLol"), "125");
    // Typing a width does not scale the height, which stays at the picture's 30.
    EXPECT_EQ(Ini("HoeheLol"), "30");
    EXPECT_EQ(Ini("links"), file);
}
