#include "gui/windowhelpers.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/zrgsettings.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

const QString kHigh = QStringLiteral("ScreenHIGH");
const QString kWidth = QStringLiteral("ScreenWIDTH");
const QString kLeft = QStringLiteral("ScreenLEFT");
const QString kTop = QStringLiteral("ScreenTOP");
const QString kFontSize = QStringLiteral("ScreenFontSize");
const char* const kClosingProperty = "zrgClosingForGood";
const char* const kDeletesOnCloseProperty = "zrgDeletesOnClose";
// The frame size a window was to have where its screen was too small for it, and the client size the
// screen left it: while it keeps that size, the size it was to have is the one kept.
const char* const kWantedFrameSizeProperty = "zrgWantedFrameSize";
const char* const kFittedClientSizeProperty = "zrgFittedClientSize";
const char* const kFitOnceFramedProperty = "zrgFitOnceFramed";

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

namespace {

// A cascaded window opens one title bar further right and down than the one before.
constexpr int kCascadeOffset = 24;

QRect PickWorkArea(const QRect& frame, const QList<QRect>& workAreas)
{
    if (workAreas.isEmpty())
        return frame;
    for (const QRect& area : workAreas)
        if (area.contains(frame.center()))
            return area;
    QRect best = workAreas.first();
    qint64 bestOverlap = 0;
    for (const QRect& area : workAreas) {
        const QRect overlap = area.intersected(frame);
        const qint64 size = qint64(overlap.width()) * overlap.height();
        if (size > bestOverlap) {
            bestOverlap = size;
            best = area;
        }
    }
    return best;
}

QSize FrameSize(const QSize& client, const QMargins& margins)
{
    return client.grownBy(margins);
}

} // namespace

Placement PlaceWindow(const PlacementRequest& request)
{
    const QMargins& margins = request.frameMargins;
    const QSize minimumFrame = FrameSize(request.minimumClientSize, margins);
    QRect frame;
    if (request.storedFrame) {
        frame = *request.storedFrame;
        frame.setSize(frame.size().expandedTo(minimumFrame));
    } else {
        const QSize size = FrameSize(request.clientSize.expandedTo(request.minimumClientSize), margins);
        frame = QRect(request.designPosition, size);
        const QRect home = request.cascadeOrigin
                               ? PickWorkArea(QRect(*request.cascadeOrigin, QSize(1, 1)), request.workAreas)
                               : (request.workAreas.isEmpty() ? frame : request.workAreas.first());
        if (request.first == FirstPlacement::Centred) {
            frame.moveCenter(home.center());
        } else if (request.cascadeOrigin) {
            const int offset = kCascadeOffset * std::max(request.cascadeStep, 0);
            frame.moveTopLeft(*request.cascadeOrigin + QPoint(offset, offset));
            // A cascade that would run off the screen starts again at the button bar.
            if (!home.contains(frame))
                frame.moveTopLeft(*request.cascadeOrigin);
        }
    }
    const QRect area = PickWorkArea(frame, request.workAreas);
    Placement placement;
    placement.frame = request.workAreas.isEmpty() ? frame : FitToWorkArea(frame, area);
    const QSize client = placement.frame.size().shrunkBy(margins);
    placement.clientSize = client.expandedTo(request.minimumClientSize);
    return placement;
}

namespace {

QPointer<QWidget>& FirstPlacementAnchor()
{
    static QPointer<QWidget> anchor;
    return anchor;
}

int& CascadeCount()
{
    static int count = 0;
    return count;
}

QList<QRect> WorkAreas()
{
    QList<QRect> areas;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        areas.push_back(primary->availableGeometry());
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            areas.push_back(screen->availableGeometry());
    return areas;
}

std::optional<QMargins>& WindowManagerFrame()
{
    static std::optional<QMargins> margins;
    return margins;
}

QMargins MarginsOf(const QWidget* w)
{
    if (WindowManagerFrame())
        return w->isVisible() && w->testAttribute(Qt::WA_Mapped) ? *WindowManagerFrame() : QMargins();
    const QRect frame = w->frameGeometry();
    const QRect client = w->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

// Before a window is first on screen the window manager has not told its frame yet: the frame of a
// window already shown (the main window's) is the best guess, as all windows get the same decoration.
QMargins KnownFrameMargins(const QWidget* Form)
{
    // A window shown but not framed yet (its own show event) has no margins of its own either.
    if (!MarginsOf(Form).isNull())
        return MarginsOf(Form);
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != Form && w->isVisible() && w->isWindow() && !MarginsOf(w).isNull())
            return MarginsOf(w);
    return QMargins();
}

// A window not shown yet is moved by its frame: the window system puts the frame there when it shows it.
// One on screen (framed or, in its own show event, not yet) gets its client area inside the frame given
// by `margins`: a move by the frame of a window not framed yet would put its client area where the frame
// belongs.
void PlaceClient(QWidget* form, const Placement& placement, const QMargins& margins)
{
    if (form->isVisible()) {
        form->setGeometry(QRect(placement.frame.topLeft() + QPoint(margins.left(), margins.top()), placement.clientSize));
        return;
    }
    form->resize(placement.clientSize);
    form->move(placement.frame.topLeft());
}

// A window the screen made smaller than it was to be keeps the size it was to have in "zrg.ini" while it
// stays as the screen left it: on a larger screen, or at a smaller scale, it opens as large again.
// True when the screen made it smaller.
bool NoteFittedSize(QWidget* form, const QSize& wantedFrame, const Placement& placement)
{
    const bool fitted = placement.frame.width() < wantedFrame.width() || placement.frame.height() < wantedFrame.height();
    form->setProperty(kWantedFrameSizeProperty, fitted ? QVariant(wantedFrame) : QVariant());
    form->setProperty(kFittedClientSizeProperty, fitted ? QVariant(placement.clientSize) : QVariant());
    return fitted;
}

// Where no frame was known at placing, the window is placed again once the window manager has framed it,
// so the title bar of the first window of a run does not end up above the screen either.
class FrameArrivalFilter : public QObject {
public:
    FrameArrivalFilter(QWidget* form, QRect frame, QSize client)
        : QObject(form), m_form(form), m_frame(frame), m_client(client)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window manager's framing shows as a move (reparenting) or, where nothing moves, by the
        // first paint after the window was mapped.
        if (watched == m_form && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                                  event->type() == QEvent::Show || event->type() == QEvent::Paint)) {
            // A size the window was given after its placement (by its opener) stays.
            if (m_form->size() != m_client) {
                m_form->removeEventFilter(this);
                deleteLater();
                return false;
            }
            const QMargins margins = MarginsOf(m_form);
            if (!margins.isNull() && m_form->isVisible()) {
                PlacementRequest request;
                request.storedFrame = m_frame;
                request.minimumClientSize = m_form->minimumSizeHint().expandedTo(m_form->minimumSize());
                request.frameMargins = margins;
                request.workAreas = WorkAreas();
                const Placement placement = PlaceWindow(request);
                m_form->removeEventFilter(this);
                deleteLater();
                PlaceClient(m_form, placement, margins);
                const QVariant wanted = m_form->property(kWantedFrameSizeProperty);
                NoteFittedSize(m_form, wanted.isValid() ? wanted.toSize() : m_frame.size(), placement);
            }
        }
        return false;
    }

private:
    QWidget* m_form;
    QRect m_frame;
    QSize m_client;
};

} // namespace

void SetWindowManagerFrame(std::optional<QMargins> margins)
{
    WindowManagerFrame() = margins;
}

QMargins FrameMarginsOf(const QWidget* w)
{
    return MarginsOf(w);
}

void SetFirstPlacementAnchor(QWidget* bar)
{
    FirstPlacementAnchor() = bar;
    CascadeCount() = 0;
}

QString WriteFormPlacement(QWidget* Form)
{
    const QString name = Form->objectName();
    const QRect frame = Form->geometry().marginsAdded(FrameMarginsOf(Form));
    const QVariant fittedClient = Form->property(kFittedClientSizeProperty);
    const QSize kept = fittedClient.isValid() && fittedClient.toSize() == Form->size()
                           ? Form->property(kWantedFrameSizeProperty).toSize()
                           : frame.size();
    ZrgSettings settings;
    const std::pair<const QString&, int> placement[] = {{kHigh, kept.height()},
                                                        {kWidth, kept.width()},
                                                        {kLeft, frame.x()},
                                                        {kTop, frame.y()},
                                                        {kFontSize, FormFontSize(Form)}};
    // A window closed where it stood writes nothing: the file is rewritten only for a value it lacks.
    bool changed = false;
    for (const auto& [section, value] : placement) {
        if (settings.ReadString(section, name) == QString::number(value))
            continue;
        settings.WriteInteger(section, name, value);
        changed = true;
    }
    if (!changed)
        return QString();
    try {
        settings.UpdateFile();
    } catch (const EZrgError& error) {
        return error.message();
    }
    return QString();
}

namespace {

bool& SettingsNotWritableTold()
{
    static bool told = false;
    return told;
}

} // namespace

void TellSettingsNotWritable(CoreUi& ui, const QString& failure)
{
    if (std::exchange(SettingsNotWritableTold(), true))
        return;
    ui.ErrorBox(failure + QStringLiteral("\nFensterpositionen und Einstellungen in \"zrg.ini\" werden in diesem "
                                         "Programmlauf nicht gespeichert."));
}

void ForgetSettingsNotWritableTold()
{
    SettingsNotWritableTold() = false;
}

bool SaveFormPlacement(QWidget* Form, CoreUi& ui)
{
    const QString failure = WriteFormPlacement(Form);
    if (failure.isEmpty())
        return true;
    TellSettingsNotWritable(ui, failure);
    return false;
}

void RestoreFormPlacement(QWidget* Form, FirstPlacement first)
{
    const QString name = Form->objectName();
    const ZrgSettings settings;
    const QRect designFrame = Form->geometry().marginsAdded(FrameMarginsOf(Form));
    PlacementRequest request;
    request.frameMargins = KnownFrameMargins(Form);
    if (settings.ValueExists(kLeft, name) || settings.ValueExists(kTop, name) || settings.ValueExists(kWidth, name) ||
        settings.ValueExists(kHigh, name)) {
        const QSize designSize = FrameSize(Form->size(), request.frameMargins);
        request.storedFrame = QRect(settings.ReadInteger(kLeft, name, designFrame.x()),
                                    settings.ReadInteger(kTop, name, designFrame.y()),
                                    settings.ReadInteger(kWidth, name, designSize.width()),
                                    settings.ReadInteger(kHigh, name, designSize.height()));
    }
    const int fontSize = settings.ReadInteger(kFontSize, name, FormFontSize(Form));
    // A window its code gave no size has the toolkit's guess: 640 x 480 before it is shown, at most two
    // thirds of the screen in its show event. It opens as large as its content asks where the screen has
    // room, so nothing of it scrolls that would fit.
    request.clientSize =
        Form->testAttribute(Qt::WA_Resized) ? Form->size() : Form->size().expandedTo(Form->sizeHint());
    // The window never gets smaller than its layout allows, so fit the size it will really have.
    request.minimumClientSize = Form->minimumSizeHint().expandedTo(Form->minimumSize());
    request.workAreas = WorkAreas();
    request.first = first;
    request.designPosition = designFrame.topLeft();
    const QWidget* anchor = FirstPlacementAnchor();
    const bool cascades = !request.storedFrame && anchor && anchor->window() != Form && anchor->isVisible();
    if (cascades) {
        request.cascadeOrigin = anchor->mapToGlobal(QPoint(0, anchor->height()));
        request.cascadeStep = first == FirstPlacement::Cascade ? CascadeCount()++ : 0;
    }
    const Placement placement = PlaceWindow(request);
    PlaceClient(Form, placement, request.frameMargins);
    const bool fitted = NoteFittedSize(
        Form, request.storedFrame ? request.storedFrame->size() : FrameSize(request.clientSize, request.frameMargins),
        placement);
    // Placed with no frame known (the first window of a run, or one restored in its own show event under
    // a window manager that frames it only afterwards): placed again once framed, or the next save would
    // count the frame into the client area and the window would creep up and grow at every opening, and
    // a window placed against the screen's edge would have its title bar or border beyond it.
    const auto againstAnEdge = [&request](const QRect& frame) {
        for (const QRect& area : request.workAreas)
            if (area.contains(frame.marginsAdded(QMargins(1, 1, 1, 1))))
                return false;
        return !request.workAreas.isEmpty();
    };
    if ((request.storedFrame || fitted || againstAnEdge(placement.frame)) && request.frameMargins.isNull()
        && MarginsOf(Form).isNull())
        Form->installEventFilter(new FrameArrivalFilter(Form, placement.frame, placement.clientSize));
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

namespace {

// Asks for the whole size of what it shows, where a plain scroll area asks for at most 36 by 24 lines:
// a window made of one opens as large as its content, and scrolls only where the screen is smaller.
class WholeContentScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        if (!widget())
            return QScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        return widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) + QSize(frame, frame);
    }
};

void ScrollToTheFocus(QScrollArea* area)
{
    area->setWidgetResizable(true);
    area->setFocusPolicy(Qt::NoFocus);
    // The area scrolls only to a control the focus reaches from inside it; a control Tab brings from
    // outside would take the keys where the user cannot see it.
    QObject::connect(qApp, &QApplication::focusChanged, area, [area](QWidget*, QWidget* now) {
        if (now && area->widget() && area->widget()->isAncestorOf(now))
            area->ensureWidgetVisible(now);
    });
}

} // namespace

QScrollArea* NewFieldScrollArea(QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    ScrollToTheFocus(area);
    return area;
}

QPushButton* NewPlainButton(const QString& caption, const QString& hint)
{
    auto* button = new QPushButton(caption);
    button->setAutoDefault(false);
    button->setToolTip(hint);
    return button;
}

QScrollArea* ScrollWindowContent(QWidget* window, QWidget* body)
{
    QLayout* layout = window->layout();
    if (!layout)
        return nullptr;
    // The controls move only inside the window they are in, so the Tab order stays as the window set it.
    auto* area = new WholeContentScrollArea(window);
    ScrollToTheFocus(area);
    area->setFrameShape(QFrame::NoFrame);
    if (body) {
        delete layout->replaceWidget(body, area);
        area->setWidget(body);
        return area;
    }
    auto* content = new QWidget(window);
    content->setLayout(layout);
    area->setWidget(content);
    auto* whole = new QVBoxLayout(window);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(area);
    return area;
}

namespace {

// A window sized before it was on screen, with no frame known then, is moved or shrunk into its screen's
// available area once the window manager has framed it, so its title bar is not left above or below it.
class FitOnceFramed : public QObject {
public:
    explicit FitOnceFramed(QWidget* form) : QObject(form), m_form(form)
    {
        form->setProperty(kFitOnceFramedProperty, true);
        form->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_form || !m_form->isVisible()
            || !(event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show
                 || event->type() == QEvent::Paint))
            return false;
        const QMargins margins = MarginsOf(m_form);
        const QScreen* screen = m_form->screen();
        if (margins.isNull() || !screen)
            return false;
        m_form->removeEventFilter(this);
        m_form->setProperty(kFitOnceFramedProperty, QVariant());
        deleteLater();
        const QRect frame(m_form->frameGeometry().topLeft(), m_form->size().grownBy(margins));
        const QRect fitted = FitToWorkArea(frame, screen->availableGeometry());
        if (fitted != frame)
            m_form->setGeometry(fitted.marginsRemoved(margins));
        return false;
    }

private:
    QWidget* m_form;
};

} // namespace

void ResizeWithinScreen(QWidget* window, const QSize& size)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        window->resize(size);
        return;
    }
    const QRect area = screen->availableGeometry();
    const QMargins margins = KnownFrameMargins(window);
    const QSize client = size.boundedTo(area.size().shrunkBy(margins)).expandedTo(window->minimumSize());
    window->resize(client);
    if (window->isVisible())
        window->move(FitToWorkArea(QRect(window->frameGeometry().topLeft(), client.grownBy(margins)), area).topLeft());
    else if (margins.isNull() && !window->property(kFitOnceFramedProperty).toBool())
        new FitOnceFramed(window);
}

void AdjustSizeWithinScreen(QWidget* window)
{
    ResizeWithinScreen(window, window->sizeHint().expandedTo(window->minimumSizeHint()));
}

namespace {

template <class View>
void WidenColumns(View* view, int columns)
{
    for (int col = 0; col < columns; ++col) {
        if (view->isColumnHidden(col))
            continue;
        const int design = view->columnWidth(col);
        view->resizeColumnToContents(col);
        view->setColumnWidth(col, std::max(design, view->columnWidth(col)));
    }
}

} // namespace

void WidenColumnsToContents(QTableView* Grid)
{
    if (Grid->model())
        WidenColumns(Grid, Grid->model()->columnCount());
}

void WidenColumnsToContents(QTreeView* List)
{
    if (List->model())
        WidenColumns(List, List->model()->columnCount());
}

QScrollArea* InScrollArea(QWidget* Content)
{
    // Made in the window the content is already in, so the content keeps its place in the Tab order.
    auto* area = NewFieldScrollArea(Content->parentWidget());
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(Content);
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
