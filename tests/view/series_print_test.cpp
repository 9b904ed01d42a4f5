// A printed list fits its page: the page of a 20-race series goes through the real web engine to a PDF,
// and the PDF's page size and the reach of what is drawn on it are read back.

#include "view/browsercontrol.h"
#include "view/listgenerator.h"
#include "view/resultlists.h"

#include "browsertests.h"
#include "core/racefile.h"
#include "support/testsupport.h"

#include <QFile>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTransform>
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
QString WriteSeriesPage(TData_RaceFile& rf, const QString& programPath)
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

// What a PDF file shows of its first page: the page's size and the right-most point anything is drawn
// at (paths, rectangles, text starts and pictures, through the transformations in force), in points.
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

void Reach(const QByteArray& content, qreal& rightmost)
{
    QList<QTransform> saved;
    QTransform ctm;
    QTransform textLine;
    QList<qreal> operands;
    auto note = [&](qreal x, qreal y, const QTransform& m) { rightmost = std::max(rightmost, m.map(QPointF(x, y)).x()); };
    static const QRegularExpression token(QStringLiteral(R"((-?\d*\.?\d+)|([A-Za-z'"*]+)|(\((?:\\.|[^\\)])*\))|(<[0-9A-Fa-f\s]*>)|(\[)|(\]))"));
    auto it = token.globalMatch(QString::fromLatin1(content));
    while (it.hasNext()) {
        const auto match = it.next();
        if (match.capturedLength(1)) {
            operands.push_back(match.captured(1).toDouble());
            continue;
        }
        const QString op = match.captured(2);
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
        } else if (op == u"c" && n >= 6) {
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
            note(1, 0, ctm);
        }
        operands.clear();
    }
}

PdfPageReach ReadFirstPage(const QByteArray& pdf)
{
    PdfPageReach reach;
    static const QRegularExpression mediaBox(QStringLiteral(R"(/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\])"));
    const auto box = mediaBox.match(QString::fromLatin1(pdf));
    if (box.hasMatch())
        reach.mediaBox = QSizeF(box.captured(3).toDouble() - box.captured(1).toDouble(),
                                box.captured(4).toDouble() - box.captured(2).toDouble());
    // Every compressed stream that inflates to drawing operators counts; pictures and fonts do not parse
    // as such and add nothing.
    qsizetype at = 0;
    while ((at = pdf.indexOf("stream", at)) >= 0) {
        qsizetype start = at + 6;
        if (pdf.mid(start, 2) == "\r\n")
            start += 2;
        else if (pdf.at(start) == '\n')
            start += 1;
        else {
            at = start;
            continue;
        }
        const qsizetype end = pdf.indexOf("endstream", start);
        if (end < 0)
            break;
        const QByteArray dictionary = pdf.mid(std::max<qsizetype>(0, at - 200), 200);
        const QByteArray data = pdf.mid(start, end - start);
        if (dictionary.contains("/FlateDecode") && !dictionary.contains("/Subtype /Image") &&
            !dictionary.contains("/Length1")) {
            const QByteArray content = Inflate(data);
            if (content.contains(" re") || content.contains(" Tm") || content.contains(" cm"))
                Reach(content, reach.rightmost);
        }
        at = end + 9;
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
};

class SeriesPrintTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(SeriesPrintTest, ATwentyRaceSeriesIsPrintedWithinThePageWidth)
{
    if (BrowserTestsLeftOut())
        GTEST_SKIP() << "ZRG_SKIP_WEBENGINE is set";
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TempProgramDir dir;
    RecordingUi ui;
    TData_RaceFile rf(dir.path(), QStringList{dir.file("series.zrg")}, ui);
    const QString page = WriteSeriesPage(rf, dir.path());
    QLocale::setDefault(QLocale::c());

    QWidget host;
    WebEngineBrowser browser(&host);
    host.resize(1000, 700);
    host.show();
    browser.Navigate(page);
    ASSERT_TRUE(browser.WaitReady(60000)) << "the web engine did not load a local page headless within 60 s";

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), GetParam().orientation, QMarginsF(10, 10, 10, 10),
                                      QPageLayout::Millimeter));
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
    // And scaled to the width, not shrunk to a corner.
    EXPECT_GE(reach.rightmost, expected.width() * 0.6) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Pages, SeriesPrintTest,
                         ::testing::Values(PageCase{"A4 portrait", QPageLayout::Portrait},
                                           PageCase{"A4 landscape from the page set-up", QPageLayout::Landscape}));

} // namespace
