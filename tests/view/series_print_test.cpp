// A printed list fits its page: the page of a 20-race series goes through the real web engine to a PDF,
// and the PDF's page size and the reach of what is drawn on it are read back.

#include "view/browsercontrol.h"
#include "view/listgenerator.h"
#include "view/resultlists.h"

#include "browsertests.h"
#include "core/racefile.h"
#include "support/testsupport.h"
#include "support/localeguard.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QElapsedTimer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTransform>
#include <cctype>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kRaces = 20;
constexpr int kBoats = 8;

gErgType TwentyRaceSeries(gDataType& header)
{
    header.gesamtzahl = kBoats;
    header.wettfahrtanzahl = kRaces;
    header.anzstreicher = 2;
    for (int race = 1; race <= kRaces; ++race)
        header.wettfahrtnummern.push_back(race);
    gErgType rows;
    for (int boat = 0; boat < kBoats; ++boat) {
        gErgInhType row;
        row.ID = QStringLiteral("M %1").arg(boat + 1);
        row.gPlatz = boat + 1;
        row.gPunkte = float(kRaces * (boat + 1));
        for (int race = 0; race < kRaces; ++race) {
            gErgWfErg slot;
            slot.wPlatz = (boat + race) % kBoats + 1;
            slot.wPunkte = float(slot.wPlatz);
            slot.teilgenommen = true;
            slot.gestrichen = race < 2 ? _ja : _NeinDarf;
            row.wErgs.push_back(slot);
        }
        rows.push_back(row);
    }
    return rows;
}

// The page as the results window writes it.
QString WriteSeriesPage(TData_RaceFile& rf, const QString& programPath, int ausrichtung)
{
    rf.Setkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0, "Klasse");
    for (int boat = 0; boat < kBoats; ++boat) {
        const QString id = QStringLiteral("M %1").arg(boat + 1);
        rf.Setkey(id, "Nation", 0, 0, "GER");
        rf.Setkey(id, "Segelnr", 0, 0, QString::number(1000 + boat));
        rf.Setkey(id, "Bootsname", 0, 0, QStringLiteral("Seeschwalbe %1").arg(boat));
    }
    ViewOptions options;
    options.listType = ListGesamtergebnis;
    options.entryMode = ModeAlleMeldungen;
    options.raceSet = QStringLiteral("1-%1").arg(kRaces);
    options.bootsname = true;
    options.platz = true;
    options.punkte = true;
    options.ausrichtung = ausrichtung;
    ResultListEngine engine;
    engine.series = [](TData_RaceFile&, const QString&, const QString&, const QString&, gErgType& rows,
                       gDataType& header, QString&) { rows = TwentyRaceSeries(header); };
    engine.team = engine.series;
    engine.singleRace = [](TData_RaceFile&, const QString&, const QString&, const QString&, bool, wErgType&,
                           wDataType&, QString&) {};
    const GeneratedList list =
        CreateResultList(options, rf, ListOutput::Html, engine, QDateTime(QDate(2024, 5, 1), QTime(18, 0)));
    return SaveGeneratedPage(list, programPath);
}

// What a PDF file shows of its first page: the page's size and the right-most point of what is drawn
// on it, in points: drawn paths and text where they start and end, pictures by their ink (the first
// non-white pixel from the right) as the page's transformations place them.
struct PdfPageReach {
    QSizeF mediaBox;
    qreal rightmost = 0;
};

QByteArray Inflate(const QByteArray& deflated)
{
    // zlib data, as qUncompress takes it after a four-byte length hint.
    QByteArray hinted(4, '\0');
    const quint32 hint = quint32(std::min<qsizetype>(deflated.size() * 50, 64 * 1024 * 1024));
    hinted[0] = char(hint >> 24);
    hinted[1] = char(hint >> 16);
    hinted[2] = char(hint >> 8);
    hinted[3] = char(hint);
    return qUncompress(hinted + deflated);
}

struct Placed {
    QString name;
    QTransform ctm; // maps the picture's unit square onto the page
};

void Reach(const QByteArray& content, qreal& rightmost, QList<Placed>& pictures)
{
    QList<QTransform> saved;
    QTransform ctm;
    QTransform textLine;
    QList<qreal> operands;
    QString lastName;
    auto note = [&](qreal x, qreal y, const QTransform& m) { rightmost = std::max(rightmost, m.map(QPointF(x, y)).x()); };
    static const QRegularExpression token(QStringLiteral(R"((/[A-Za-z0-9]+)|(-?\d*\.?\d+)|([A-Za-z'"*]+)|(\((?:\\.|[^\\)])*\))|(<[0-9A-Fa-f\s]*>))"));
    auto it = token.globalMatch(QString::fromLatin1(content));
    while (it.hasNext()) {
        const auto match = it.next();
        if (match.capturedLength(1)) {
            lastName = match.captured(1).mid(1);
            continue;
        }
        if (match.capturedLength(2)) {
            operands.push_back(match.captured(2).toDouble());
            continue;
        }
        const QString op = match.captured(3);
        if (op.isEmpty())
            continue;
        const auto n = operands.size();
        if (op == u"q") {
            saved.push_back(ctm);
        } else if (op == u"Q") {
            if (!saved.isEmpty())
                ctm = saved.takeLast();
        } else if (op == u"cm" && n >= 6) {
            ctm = QTransform(operands[n - 6], operands[n - 5], operands[n - 4], operands[n - 3], operands[n - 2],
                             operands[n - 1]) * ctm;
        } else if (op == u"re" && n >= 4) {
            note(operands[n - 4], operands[n - 3], ctm);
            note(operands[n - 4] + operands[n - 2], operands[n - 3] + operands[n - 1], ctm);
        } else if ((op == u"m" || op == u"l") && n >= 2) {
            note(operands[n - 2], operands[n - 1], ctm);
        } else if (op == u"BT") {
            textLine = QTransform();
        } else if (op == u"Tm" && n >= 6) {
            textLine = QTransform(operands[n - 6], operands[n - 5], operands[n - 4], operands[n - 3], operands[n - 2],
                                  operands[n - 1]);
            note(0, 0, textLine * ctm);
        } else if ((op == u"Td" || op == u"TD") && n >= 2) {
            textLine = QTransform::fromTranslate(operands[n - 2], operands[n - 1]) * textLine;
            note(0, 0, textLine * ctm);
        } else if (op == u"Do") {
            pictures.push_back({lastName, ctm});
        }
        operands.clear();
    }
}

// The stream of object `number` and its dictionary.
bool ObjectStream(const QByteArray& pdf, int number, QByteArray& dictionary, QByteArray& data)
{
    const QByteArray head = QByteArray::number(number) + " 0 obj";
    qsizetype at = pdf.indexOf("\n" + head);
    if (at < 0)
        return false;
    const qsizetype streamAt = pdf.indexOf("stream\n", at);
    const qsizetype endObj = pdf.indexOf("endobj", at);
    if (streamAt < 0 || (endObj >= 0 && endObj < streamAt))
        return false;
    dictionary = pdf.mid(at, streamAt - at);
    const qsizetype end = pdf.indexOf("endstream", streamAt);
    data = pdf.mid(streamAt + 7, end - streamAt - 7);
    return true;
}

// The right-most inked column of a JPEG picture, as a share of its width (0 when all is white).
qreal InkedShare(const QByteArray& jpeg, const QSize& size)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    QImageReader reader(&buffer, "jpeg");
    // A page at a high printer resolution is large: read at about 150 dots per inch (an A4 page's
    // 1240 pixels across), it still tells the edge well enough, thin text included.
    const int shrink = std::max(1, size.width() / 1240);
    reader.setScaledSize(size / shrink);
    const QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return -1;

    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 160)
                return qreal(x + 1) / image.width();
    return 0;
}

PdfPageReach ReadFirstPage(const QByteArray& pdf)
{
    PdfPageReach reach;
    static const QRegularExpression mediaBox(QStringLiteral(R"(/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\])"));
    const auto box = mediaBox.match(QString::fromLatin1(pdf));
    if (box.hasMatch())
        reach.mediaBox = QSizeF(box.captured(3).toDouble() - box.captured(1).toDouble(),
                                box.captured(4).toDouble() - box.captured(2).toDouble());
    static const QRegularExpression contents(QStringLiteral(R"(/Contents\s+(\d+) 0 R)"));
    const auto page = contents.match(QString::fromLatin1(pdf));
    QByteArray dictionary, data;
    if (!page.hasMatch() || !ObjectStream(pdf, page.captured(1).toInt(), dictionary, data))
        return reach;
    QList<Placed> pictures;
    Reach(dictionary.contains("/FlateDecode") ? Inflate(data) : data, reach.rightmost, pictures);
    for (const Placed& picture : pictures) {
        const QRegularExpression ref(QStringLiteral(R"(/%1\s+(\d+) 0 R)").arg(picture.name));
        const auto found = ref.match(QString::fromLatin1(pdf));
        QByteArray imageDictionary, image;
        if (!found.hasMatch() || !ObjectStream(pdf, found.captured(1).toInt(), imageDictionary, image) ||
            !imageDictionary.contains("/DCTDecode"))
            continue;
        static const QRegularExpression width(QStringLiteral(R"(/Width\s+(\d+))"));
        static const QRegularExpression height(QStringLiteral(R"(/Height\s+(\d+))"));
        const QString text = QString::fromLatin1(imageDictionary);
        const QSize size(width.match(text).captured(1).toInt(), height.match(text).captured(1).toInt());
        const qreal share = InkedShare(image, size);
        if (share > 0)
            reach.rightmost = std::max(reach.rightmost, picture.ctm.map(QPointF(share, 0.5)).x());
    }
    return reach;
}

TEST(PrintZoom, ScalesOnlyWhatIsWiderThanThePage)
{
    EXPECT_EQ(PrintZoom(500, 700), 1.0);
    EXPECT_EQ(PrintZoom(700, 700), 1.0);
    EXPECT_DOUBLE_EQ(PrintZoom(1400, 700), 0.5);
    EXPECT_EQ(PrintZoom(0, 700), 1.0);
}

struct PageCase {
    const char* what;
    QPageLayout::Orientation orientation;
    int ausrichtung; // the view's "Ausrichtung Drucker"
};

class SeriesPrintTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(SeriesPrintTest, ATwentyRaceSeriesIsPrintedWithinThePageWidth)
{
    if (BrowserTestsLeftOut())
        GTEST_SKIP() << "ZRG_SKIP_WEBENGINE is set";
    TempProgramDir dir;
    RecordingUi ui;
    TData_RaceFile rf(dir.path(), QStringList{dir.file("series.zrg")}, ui);
    QString page;
    {
        const LocaleGuard locale(QLocale(QLocale::German, QLocale::Germany));
        page = WriteSeriesPage(rf, dir.path(), GetParam().ausrichtung);
    }

    QWidget host;
    WebEngineBrowser browser(&host);
    host.resize(1000, 700);
    host.show();
    browser.Navigate(page);
    ASSERT_TRUE(browser.WaitReady(60000)) << "the web engine did not load a local page headless within 60 s";

    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(150); // the pages come as pictures at the printer's resolution
    // As the page set-up dialog leaves it: paper, margins, orientation.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    printer.setPageOrientation(GetParam().orientation);
    printer.setOutputFileName(dir.file("serie.pdf"));
    ASSERT_TRUE(browser.PrintTo(printer, 60000));
    EXPECT_LT(browser.LastPrintZoom(), 1.0) << "20 races are wider than an A4 page";

    QFile pdf(dir.file("serie.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const PdfPageReach reach = ReadFirstPage(pdf.readAll());
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
    const QSizeF expected = GetParam().orientation == QPageLayout::Portrait ? a4 : a4.transposed();
    EXPECT_NEAR(reach.mediaBox.width(), expected.width(), 1.0) << GetParam().what;
    EXPECT_NEAR(reach.mediaBox.height(), expected.height(), 1.0) << GetParam().what;
    ASSERT_GT(reach.rightmost, 0.0) << "nothing drawn found";
    // Within the right margin of 10 mm (28.3 points), less a point for rounding.
    EXPECT_LE(reach.rightmost, expected.width() - 27.0) << GetParam().what;
    // And scaled to the width of the page, landscape too, not shrunk to a corner.
    EXPECT_GE(reach.rightmost, (expected.width() - 28.3) * 0.9) << GetParam().what;

    // A paper printer and the preview get the engine's pages as pictures: every one lies within the
    // printer's margins, in the printer's orientation (here a printer writing a PDF file of them).
    printer.setOutputFileName(dir.file("drucker.pdf"));
    ASSERT_TRUE(browser.PrintTo(printer, 60000, WebEngineBrowser::PrintWay::Printer));
    QFile printed(dir.file("drucker.pdf"));
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const PdfPageReach paper = ReadFirstPage(printed.readAll());
    EXPECT_NEAR(paper.mediaBox.width(), expected.width(), 1.0) << GetParam().what;
    EXPECT_NEAR(paper.mediaBox.height(), expected.height(), 1.0) << GetParam().what;
    ASSERT_GT(paper.rightmost, 0.0) << "nothing drawn found";
    // Within the printer's right margin, as the engine's own PDF, not only on the paper.
    EXPECT_LE(paper.rightmost, expected.width() - 27.0) << GetParam().what << ": ink in the margin";
    EXPECT_GE(paper.rightmost, (expected.width() - 28.3) * 0.9) << GetParam().what;
}

// The printer's orientation prints, whatever the page head asks for: the page set-up's choice wins
// over the view's "Ausrichtung Drucker".
INSTANTIATE_TEST_SUITE_P(Pages, SeriesPrintTest,
                         ::testing::Values(PageCase{"A4 portrait", QPageLayout::Portrait, 0},
                                           PageCase{"A4 landscape from the page set-up", QPageLayout::Landscape, 1},
                                           PageCase{"landscape set up, the view says portrait", QPageLayout::Landscape, 0},
                                           PageCase{"portrait set up, the view says landscape", QPageLayout::Portrait, 1}),
                         [](const ::testing::TestParamInfo<PageCase>& info) {
                             // Named by the case, not by the bytes of its pointer: the same name in every run.
                             std::string name;
                             for (const char c : std::string(info.param.what))
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                             return name;
                         });

// A group's protocol under a table that ends near the foot of a page goes to the next page whole, its
// heading with its rows.
TEST(SeriesPrintProtocol, TheProtocolStaysWithItsHeading)
{
    if (BrowserTestsLeftOut())
        GTEST_SKIP() << "ZRG_SKIP_WEBENGINE is set";
    TempProgramDir dir;
    // As the result writer writes it: the protocol block after the group's table.
    QByteArray page = "<!DOCTYPE html><HTML><BODY style=\"margin:0\"><P>Gesamtergebnis</P>"
                      "<div style=\"height:960px\"></div>"
                      "<div style=\"text-align:left;margin:0px;padding:0px;\">\r\n<TABLE Border=0>\r\n"
                      "<CAPTION align=\"left\" class=\"klein\"><b>Protokoll::</b></CAPTION>\r\n";
    for (int row = 1; row <= 8; ++row)
        page += "<TR valign=top><TD align=\"left\" class=\"klein\">Zeile" + QByteArray::number(row)
                + "::</TD><TD class=\"klein\">12:0" + QByteArray::number(row) + ":00</TD></TR>\r\n";
    page += "</TABLE>\r\n</div>\r\n</BODY></HTML>";
    dir.write("protokoll.html", page);

    QWidget host;
    WebEngineBrowser browser(&host);
    host.resize(1000, 700);
    host.show();
    browser.Navigate(dir.file("protokoll.html"));
    ASSERT_TRUE(browser.WaitReady(60000));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    printer.setOutputFileName(dir.file("protokoll.pdf"));
    ASSERT_TRUE(browser.PrintTo(printer, 60000, WebEngineBrowser::PrintWay::PdfFile));
    QPdfDocument document;
    ASSERT_EQ(document.load(dir.file("protokoll.pdf")), QPdfDocument::Error::None);
    ASSERT_EQ(document.pageCount(), 2);
    EXPECT_FALSE(document.getAllText(0).text().contains("Zeile")) << document.getAllText(0).text().toStdString();
    const QString second = document.getAllText(1).text();
    EXPECT_TRUE(second.contains("Protokoll::") && second.contains("Zeile1::") && second.contains("Zeile8::"))
        << second.toStdString();
}

// The preview draws the page on the preview's own pages: a PDF printed before with the same printer
// stays as it was.
TEST(SeriesPrintPreview, APreviewWritesNoFile)
{
    if (BrowserTestsLeftOut())
        GTEST_SKIP() << "ZRG_SKIP_WEBENGINE is set";
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TempProgramDir dir;
    RecordingUi ui;
    TData_RaceFile rf(dir.path(), QStringList{dir.file("series.zrg")}, ui);
    const QString page = WriteSeriesPage(rf, dir.path(), 0);
    QLocale::setDefault(QLocale::c());

    QWidget host;
    WebEngineBrowser browser(&host);
    host.resize(1000, 700);
    host.show();
    browser.Navigate(page);
    ASSERT_TRUE(browser.WaitReady(60000));

    // "In PDF-Datei drucken" for the notice board, with the window's own printer.
    QPrinter& printer = browser.Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.file("aushang.pdf"));
    ASSERT_TRUE(browser.PrintTo(printer, 60000));
    const QByteArray printed = dir.read("aushang.pdf");
    ASSERT_TRUE(printed.startsWith("%PDF-"));

    // Another list shown, then "Drucken" opens the preview; it is closed with Esc once it has painted.
    dir.write("andere.html", "<!DOCTYPE html><HTML><BODY><P>Meldeliste</P></BODY></HTML>");
    browser.Navigate(dir.file("andere.html"));
    ASSERT_TRUE(browser.WaitReady(60000));
    int previewPages = 0;
    bool closed = false;
    QElapsedTimer waited;
    waited.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!preview || closed)
            return;
        const auto* pages = preview->findChild<QPrintPreviewWidget*>();
        previewPages = pages ? pages->pageCount() : 0;
        if (previewPages > 0 || waited.elapsed() > 60000) {
            closed = true;
            QTest::keyClick(preview, Qt::Key_Escape);
        }
    });
    poll.start(50);
    browser.PrintPreview(60000);
    poll.stop();
    EXPECT_GT(previewPages, 0) << "the preview never painted";
    EXPECT_EQ(dir.read("aushang.pdf"), printed);
}

} // namespace

// "Drucken" into a PDF file in a folder that is gone writes nothing and says so, the file named, by
// either way the page is printed; a PDF file there already stays as it was when it cannot be replaced.
TEST(SeriesPrintToFile, APdfFileThatCannotBeWrittenIsTold)
{
    if (BrowserTestsLeftOut())
        GTEST_SKIP() << "ZRG_SKIP_WEBENGINE is set";
    TempProgramDir dir;
    dir.write("liste.html", "<!DOCTYPE html><HTML><BODY><P>Meldeliste</P></BODY></HTML>");
    QWidget host;
    WebEngineBrowser browser(&host);
    host.resize(1000, 700);
    host.show();
    browser.Navigate(dir.file("liste.html"));
    ASSERT_TRUE(browser.WaitReady(60000));
    QPrinter& printer = browser.Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString gone = dir.file("weg/liste.pdf");
    for (const auto way : {WebEngineBrowser::PrintWay::PdfFile, WebEngineBrowser::PrintWay::Printer}) {
        SCOPED_TRACE(way == WebEngineBrowser::PrintWay::PdfFile ? "engine" : "printer");
        printer.setOutputFileName(gone);
        EXPECT_FALSE(browser.PrintTo(printer, 60000, way));
        const QString told = browser.TakePrintFailure();
        EXPECT_TRUE(told.contains(gone)) << told.toStdString();
        EXPECT_TRUE(told.contains("nicht vorhanden")) << told.toStdString();
        EXPECT_TRUE(browser.TakePrintFailure().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(gone));
    }
    printer.setOutputFileName(dir.file("liste.pdf"));
    ASSERT_TRUE(browser.PrintTo(printer, 60000));
    EXPECT_TRUE(browser.TakePrintFailure().isEmpty());
    EXPECT_TRUE(dir.read("liste.pdf").startsWith("%PDF-"));
}
