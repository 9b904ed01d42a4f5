// The main window's button bar: one flat button per main command, widened to fill the window.
#include "app/zrg_main.h"

#include "app/mainwindowstate.h"

#include <QFontMetrics>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

// The button bar's captions; the portal button shows the portal's name.
const char16_t* const kButtonCaptions[13] = {u"Neu",     u"Öffnen",   u"Stammdaten", u"Gruppen", u"WFNET",
                                             u"Meldungen", u"ORCint", u"ORC Spez",  u"Wettfahrt", u"Listen",
                                             u"Info",    u"Ansicht",  u"Ende"};
constexpr int kButtonHeight = 40;
constexpr int kButtonExtraWidth = 60;
// A few pixels the bar keeps free, so rounding in the style never pushes the last button behind ».
constexpr int kButtonBarSlack = 4;
constexpr int kPortalButton = 4;

} // namespace

void TZRGMain::CreateButtonBar()
{
    ButtonBar = addToolBar(QStringLiteral("Buttons"));
    ButtonBar->setObjectName(QStringLiteral("ButtonBar"));
    ButtonBar->setMovable(false);
    ButtonBar->setFloatable(false);
    ButtonBar->setContentsMargins(1, 1, 1, 1);
    const std::array<QAction*, 13> actions = {ActionNeu,      ActionOeffnen, ActionStammdaten, ActionGruppen,
                                              ActionWFNET,    ActionMeldungen, ActionORCint,   ActionORCSpez,
                                              ActionWettfahrt, ActionListen, ActionInfo,       ActionAnsicht,
                                              ActionEnde};
    std::array<QAction*, 13> entries{};
    for (int i = 0; i < 13; ++i) {
        auto* button = new QToolButton(ButtonBar);
        button->setDefaultAction(actions[i]);
        button->setText(QString::fromUtf16(kButtonCaptions[i]));
        button->setAutoRaise(true); // flat
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        Buttons[i] = button;
        entries[i] = ButtonBar->addWidget(button);
    }
    m_buttonEntries = entries;
    ButtonGruppen = entries[3];
    ButtonWFNET = entries[kPortalButton];
    ButtonORCint = entries[6];
    ButtonORCSpez = entries[7];
}

void TZRGMain::UpdateButtonWidths()
{
    const QFontMetrics metrics(font());
    QList<int> captions;
    for (int i = 0; i < int(Buttons.size()); ++i) {
        Buttons[i]->setFont(font());
        if (m_buttonEntries[i]->isVisible())
            captions.push_back(metrics.horizontalAdvance(Buttons[i]->text()));
    }
    // What the bar has for its buttons: the window less the bar's frame, margins and the gaps between them.
    const QStyle* style = ButtonBar->style();
    const int frame = style->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, ButtonBar) +
                      style->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, ButtonBar);
    const int spacing = style->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, ButtonBar);
    const QMargins margins = ButtonBar->contentsMargins();
    const int room = width() - 2 * frame - margins.left() - margins.right() -
                     spacing * std::max<int>(int(captions.size()) - 1, 0) - kButtonBarSlack;
    const int extra = ButtonExtraWidth(room, captions, kButtonExtraWidth);
    for (QToolButton* button : Buttons)
        button->setFixedSize(metrics.horizontalAdvance(button->text()) + extra, kButtonHeight);
}
