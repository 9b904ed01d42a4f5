#include "gui/windowhelpers.h"

#include "core/errors.h"
#include "gui/zrgsettings.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScreen>
#include <QScrollArea>
#include <QTableWidget>
#include <algorithm>

namespace {

const QString kHigh = QStringLiteral("ScreenHIGH");
const QString kWidth = QStringLiteral("ScreenWIDTH");
const QString kLeft = QStringLiteral("ScreenLEFT");
const QString kTop = QStringLiteral("ScreenTOP");
const QString kFontSize = QStringLiteral("ScreenFontSize");
const char* const kClosingProperty = "zrgClosingForGood";
const char* const kDeletesOnCloseProperty = "zrgDeletesOnClose";

bool IsWorkWindow(const QWidget* w)
{
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

} // namespace

namespace zrg_detail {

bool IsLeavingWindow(const QWidget* window)
{
    if (window->property(kClosingProperty).toBool())
        return true;
    // Qt clears the attribute when a close schedules the deletion; a window seen with it before and
    // without it now has been closed for good.
    return window->property(kDeletesOnCloseProperty).toBool() && !window->testAttribute(Qt::WA_DeleteOnClose);
}

void Remember(QWidget* window)
{
    if (window->testAttribute(Qt::WA_DeleteOnClose))
        window->setProperty(kDeletesOnCloseProperty, true);
}

void BringToFront(QWidget* window)
{
    window->raise();
    if (window->isVisible())
        window->activateWindow();
}

} // namespace zrg_detail

void CloseOtherForms(QWidget* mainWindow)
{
    const QString caption = mainWindow ? mainWindow->windowTitle() : QString();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        QWidget* w = windows[i];
        if (w == mainWindow || !IsWorkWindow(w) || w->windowTitle() == caption || zrg_detail::IsLeavingWindow(w))
            continue;
        w->setProperty(kClosingProperty, true);
        w->close();
        w->hide(); // also a window that refused its close event goes now
        w->deleteLater();
    }
}

QRect FitToWorkArea(QRect placement, const QRect& workArea)
{
    // Moved, not stretched: a window near an edge keeps its size (a window stretched to the full width
    // covers the main window at the next start), and only a window larger than the work area shrinks.
    const int width = std::min(placement.width(), workArea.width());
    const int height = std::min(placement.height(), workArea.height());
    const int left = std::clamp(placement.x(), workArea.left(), workArea.left() + workArea.width() - width);
    const int top = std::clamp(placement.y(), workArea.top(), workArea.top() + workArea.height() - height);
    return QRect(left, top, width, height);
}

int FormFontSize(const QWidget* Form)
{
    const QFont font = Form->font();
    if (font.pointSize() > 0)
        return font.pointSize();
    const QScreen* screen = Form->screen() ? Form->screen() : QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return qRound(font.pixelSize() * 72.0 / dpi);
}

void SetFormFontSize(QWidget* Form, int pointSize)
{
    if (pointSize <= 0)
        return;
    QFont font = Form->font();
    font.setPointSize(pointSize);
    Form->setFont(font);
}

bool SaveFormPlacement(QWidget* Form)
{
    const QString name = Form->objectName();
    ZrgSettings settings;
    settings.WriteInteger(kHigh, name, Form->height());
    settings.WriteInteger(kWidth, name, Form->width());
    settings.WriteInteger(kLeft, name, Form->x());
    settings.WriteInteger(kTop, name, Form->y());
    settings.WriteInteger(kFontSize, name, FormFontSize(Form));
    try {
        settings.UpdateFile();
    } catch (const EZrgError&) {
        return false;
    }
    return true;
}

void RestoreFormPlacement(QWidget* Form)
{
    const QString name = Form->objectName();
    const ZrgSettings settings;
    QRect placement(settings.ReadInteger(kLeft, name, Form->x()), settings.ReadInteger(kTop, name, Form->y()),
                    settings.ReadInteger(kWidth, name, Form->width()),
                    settings.ReadInteger(kHigh, name, Form->height()));
    const int fontSize = settings.ReadInteger(kFontSize, name, FormFontSize(Form));
    // The screen the window was on, if it is still there; else the primary one.
    const QScreen* screen = QGuiApplication::screenAt(placement.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // The window never gets smaller than its layout allows, so fit the size it will really have.
    placement.setSize(placement.size().expandedTo(Form->minimumSizeHint().expandedTo(Form->minimumSize())));
    if (screen)
        placement = FitToWorkArea(placement, screen->availableGeometry());
    Form->resize(std::max(placement.width(), 0), std::max(placement.height(), 0));
    Form->move(placement.x(), placement.y());
    SetFormFontSize(Form, fontSize);
}

void AutoSizeStringGrid(QTableWidget* Grid, bool ShowFirstColumn)
{
    const QFontMetrics metrics(Grid->font());
    const int lastColumn = Grid->columnCount() - 1;
    int rowHeight = 0;
    for (int col = 0; col <= lastColumn; ++col) {
        int width = 0;
        auto measure = [&](const QTableWidgetItem* item) {
            if (!item)
                return;
            width = std::max(width, metrics.horizontalAdvance(item->text()) + 10);
            if (col == lastColumn)
                rowHeight = std::max(rowHeight, metrics.size(Qt::TextSingleLine, item->text()).height());
        };
        measure(Grid->horizontalHeaderItem(col));
        for (int row = 0; row < Grid->rowCount(); ++row)
            measure(Grid->item(row, col));
        if (col == 0 && !ShowFirstColumn) {
            Grid->setColumnHidden(0, true);
            continue;
        }
        Grid->setColumnHidden(col, false);
        if (width > 0) {
            // The header's own minimum would otherwise widen a narrow column.
            QHeaderView* header = Grid->horizontalHeader();
            header->setMinimumSectionSize(std::min(header->minimumSectionSize(), width));
            Grid->setColumnWidth(col, width);
        }
    }
    if (rowHeight > 0) {
        QHeaderView* rows = Grid->verticalHeader();
        rows->setMinimumSectionSize(std::min(rows->minimumSectionSize(), rowHeight + 2));
        rows->setDefaultSectionSize(rowHeight + 2);
    }
}

QScrollArea* NewFieldScrollArea(QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setWidgetResizable(true);
    area->setFocusPolicy(Qt::NoFocus);
    return area;
}

int FontTextHeight(const QFont& font, const QString& Text)
{
    return QFontMetrics(font).size(Qt::TextSingleLine, Text).height();
}

QString PadOrCutText(int Width, const QString& Text)
{
    if (Width <= 0)
        return QString();
    if (Text.size() >= Width)
        return Text.left(Width);
    const qsizetype blanks = std::min<qsizetype>(Width - Text.size(), 71);
    return Text + QString(blanks, u' ');
}

QString ColorToHtml(const QColor& Color)
{
    return QStringLiteral("#%1%2%3")
        .arg(Color.red(), 2, 16, QChar(u'0'))
        .arg(Color.green(), 2, 16, QChar(u'0'))
        .arg(Color.blue(), 2, 16, QChar(u'0'))
        .toUpper();
}

QString ColorToHtml(quint32 Color)
{
    return ColorToHtml(QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF));
}
