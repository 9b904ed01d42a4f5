/*
 * Lets the user pick an XML file, imports it into the race file and shows the import's log. The
 * chosen path lives in the read-only EditFile, from which the import handler takes it. Unlike a
 * modal window this one stays open beside the others and frees itself on closing, while the global
 * QPointer tells the next opening whether it still exists.
 */
#include "imports/zrg_swisssailing.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/racefile.h"
#include "gui/filedialogs.h"
#include "gui/windowhelpers.h"
#include "gui/keyboardcommands.h"
#include "imports/swisssailingimport.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

QPointer<TZRGSwissSailing> ZRGSwissSailing;

TZRGSwissSailing::TZRGSwissSailing(TData_RaceFile& raceFile, QWidget* parent) : QDialog(parent), m_rf(raceFile)
{
    setObjectName(QStringLiteral("ZRGSwissSailing"));
    setWindowTitle(QStringLiteral("Ostrel RS Swiss Sailing"));
    // Nobody waits for this window to close, so it has to free itself. The QPointer
    // ZRGSwissSailing becomes null with it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    LabelVersion = new QLabel(QStringLiteral("Version 2012"));
    layout->addWidget(LabelVersion);
    PageControl = new QTabWidget;
    SwitchPagesByKeyboard(this);
    TabSheetImportXML = new QWidget;
    auto* page = new QVBoxLayout(TabSheetImportXML);
    GroupBoxDateiname = new QGroupBox(QStringLiteral("Dateiname"));
    auto* file = new QHBoxLayout(GroupBoxDateiname);
    EditFile = new QLineEdit;
    EditFile->setObjectName(QStringLiteral("EditFile"));
    // The path can be set through the file dialog but not typed.
    EditFile->setReadOnly(true);
    SpeedButton1 = new QPushButton(QStringLiteral("..."));
    BitBtnImport = new QPushButton(QStringLiteral("Import"));
    file->addWidget(EditFile, 1);
    file->addWidget(SpeedButton1);
    file->addWidget(BitBtnImport);
    page->addWidget(GroupBoxDateiname);
    MemoLog = new QPlainTextEdit;
    MemoLog->setObjectName(QStringLiteral("MemoLog"));
    MemoLog->setReadOnly(true);
    MemoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    page->addWidget(MemoLog, 1);
    PageControl->addTab(TabSheetImportXML, QStringLiteral("&Import XML"));
    layout->addWidget(PageControl, 1);
    BitBtnClose = new QPushButton(QStringLiteral("&Schließen"));
    layout->addWidget(BitBtnClose, 0, Qt::AlignRight);
    for (QPushButton* button : {SpeedButton1, BitBtnImport, BitBtnClose})
        button->setAutoDefault(false);

    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(BitBtnImport, &QPushButton::clicked, this, [this] { BitBtnImportClick(); });
    connect(BitBtnClose, &QPushButton::clicked, this, [this] { close(); });
    RestoreFormPlacement(this);
}

void TZRGSwissSailing::SpeedButton1Click()
{
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::Kind::Open;
    request.filter = SwissSailingTexte::Filter;
    request.defaultSuffix = QStringLiteral("xml");
    // The answer is taken over as it is, so an empty one clears the file chosen before.
    EditFile->setText(FileDialogs().ChooseFile(request));
}

void TZRGSwissSailing::BitBtnImportClick()
{
    MemoLog->clear();
    // Declared outside the try block and filled by the import through a reference, so the lines
    // logged before a failure are still there in the handler.
    QStringList log;
    try {
        ImportSwissSailingXML(m_rf, EditFile->text(), log);
    } catch (const EZrgError& e) {
        // The log goes in before the message box opens, so the user can see behind the error how
        // far the import came.
        MemoLog->setPlainText(log.join(u'\n'));
        m_rf.ui().ErrorBox(e.message());
        return;
    }
    MemoLog->setPlainText(log.join(u'\n'));
}

void ShowSwissSailingWindow(TData_RaceFile& raceFile)
{
    try {
        // Written before the window is looked up; if this fails, no window is opened and the error
        // is reported below.
        raceFile.flushfile();
        TZRGSwissSailing* w = FindOrCreateForm(ZRGSwissSailing, raceFile);
        // For a window already open show() changes nothing, and raise() with activateWindow()
        // brings it to the front.
        w->show();
        w->raise();
        w->activateWindow();
    } catch (const EZrgError& e) {
        raceFile.ui().ErrorBox(QStringLiteral("Create ZRG Swiss Sailing ") + e.message());
    }
}
