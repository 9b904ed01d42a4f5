#include "races/zrg_wettfahrtdefinition.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/racefile.h"
#include "core/typedinput.h"
#include "gui/activationwatch.h"
#include "gui/commitrule.h"
#include "gui/helpclosebar.h"
#include "gui/typedinput.h"
#include "gui/windowhelpers.h"
#include "races/racedefinition.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

QPointer<TZRGWettfahrtDef> ZRGWettfahrtDef;

namespace {

const QString kRaceDefinitionHelpPage = QStringLiteral("settings.htm#race");

// The cell editor: the column's mask; the typed text is checked and stored when the cell is left or
// Enter is pressed, and Esc leaves the cell and the file as they were.
class RaceDefDelegate : public TCommittingDelegate {
public:
    RaceDefDelegate(TZRGWettfahrtDef* window, TData_RaceFile& rf)
        : TCommittingDelegate(rf.ui(), window), m_window(window), m_rf(rf)
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* edit = new TMaskedEdit(RaceDefEditMask(m_rf, index.column()), parent);
        edit->setFrame(false);
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QLineEdit*>(editor)->setText(index.data().toString());
    }
    QString Refusal(const QModelIndex& index, const QString& text) const override
    {
        return RaceDefCellRefusal(index.column(), text);
    }
    void Write(QAbstractItemModel*, const QModelIndex& index, const QString& text) const override
    {
        m_window->StringGridWettfahrtDatenSetEditText(index.row(), index.column(), text);
    }

private:
    TZRGWettfahrtDef* m_window;
    TData_RaceFile& m_rf;
};

} // namespace

TZRGWettfahrtDef::TZRGWettfahrtDef(TData_RaceFile& raceFile, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint), m_rf(raceFile)
{
    setObjectName(QStringLiteral("ZRGWettfahrtDef"));
    setWindowTitle(QStringLiteral("Ostrel RS Wettfahrt Definition"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    StringGridWettfahrtDaten = new QTableWidget(this);
    StringGridWettfahrtDaten->setColumnCount(RaceDefColumnCount);
    StringGridWettfahrtDaten->setHorizontalHeaderLabels(RaceDefHeaders());
    StringGridWettfahrtDaten->verticalHeader()->setVisible(false);
    StringGridWettfahrtDaten->setItemDelegate(new RaceDefDelegate(this, raceFile));
    StringGridWettfahrtDaten->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                              | QAbstractItemView::AnyKeyPressed);
    layout->addWidget(StringGridWettfahrtDaten, 1);
    const HelpCloseBar bar = AddHelpCloseBar(layout, this);
    BitBtnHelp = bar.help;
    BitBtnClose = bar.close;
    connect(BitBtnClose, &QPushButton::clicked, this, &QWidget::close);
    ConnectHelpPage(BitBtnHelp, ShowHelpPage, kRaceDefinitionHelpPage);
    resize(900, 400);
    RestoreFormPlacement(this, FirstPlacement::Centred);
    // Another window (the race window's protocol, say) may have changed a start or a weighting: the grid
    // shows the file again, on the cell the officer was at.
    m_activation = new TActivationWatch(this, raceFile);
    m_activation->OnActivation([this] { FormShow(); });
}

void TZRGWettfahrtDef::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void TZRGWettfahrtDef::FormShow()
{
    BitBtnHelp->setEnabled(bool(ShowHelpPage));
    const QSignalBlocker blocker(StringGridWettfahrtDaten);
    StringGridWettfahrtDaten->setRowCount(m_rf.AnzWf());
    for (int race = 1; race <= m_rf.AnzWf(); ++race) {
        const QStringList cells = RaceDefRow(m_rf, race);
        for (int column = 0; column < RaceDefColumnCount; ++column) {
            auto* item = new QTableWidgetItem(cells.value(column));
            if (column == ColNr)
                item->setFlags(Qt::ItemIsEnabled);
            StringGridWettfahrtDaten->setItem(race - 1, column, item);
        }
    }
    AutoSizeStringGrid(StringGridWettfahrtDaten, false);
}

QString TZRGWettfahrtDef::StringGridWettfahrtDatenSetEditText(int row, int column, const QString& text)
{
    const int race = row + 1;
    if (race < 1 || race > m_rf.AnzWf() || column <= ColNr || column >= RaceDefColumnCount)
        return text;
    // The cell's editor refused a time no clock shows before it hands the text over. The other part of
    // the start is the file's, not the grid's: the grid may be older than a change made elsewhere.
    const QStringList stored = RaceDefRow(m_rf, race);
    const QString dateText = column == ColStartDatum ? text : stored.value(ColStartDatum);
    const QString timeText = column == ColStartZeit ? text : stored.value(ColStartZeit);
    QString shown = text;
    try {
        shown = RaceDefSetCell(m_rf, race, column, text, dateText, timeText);
    } catch (const EZrgError& e) {
        m_rf.ui().ErrorBox(e.message());
    }
    if (QTableWidgetItem* item = StringGridWettfahrtDaten->item(row, column))
        item->setText(shown);
    AutoSizeStringGrid(StringGridWettfahrtDaten, false);
    return shown;
}

void TZRGWettfahrtDef::closeEvent(QCloseEvent* e)
{
    // An open cell editor hands its text over first; a refused one keeps the window open.
    if (!CommitOpenEditor(this)) {
        e->ignore();
        return;
    }
    QList<QStringList> rows;
    for (int row = 0; row < StringGridWettfahrtDaten->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < RaceDefColumnCount; ++column) {
            const QTableWidgetItem* item = StringGridWettfahrtDaten->item(row, column);
            cells << (item ? item->text() : QString());
        }
        rows << cells;
    }
    int column = -1;
    const int row = RaceDefInvalidRow(m_rf, rows, column);
    if (row >= 0) {
        StringGridWettfahrtDaten->setCurrentCell(row, column);
        m_rf.ui().InfoBox(QStringLiteral("Kein gültiges Zeitformat!"));
        e->ignore();
        return;
    }
    SaveFormPlacement(this, m_rf.ui());
    e->accept();
}
