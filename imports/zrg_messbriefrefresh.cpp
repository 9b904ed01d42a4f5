/*
 * Shows the listed RMS files in a modal window and runs the certificate refresh over them,
 * printing the log it gives back. The paths come from the settings each time FormShow runs, and
 * the refresh takes them from the list box, so it works on exactly the files the user sees.
 * Changing the list happens in a second window, after which FormShow reads the settings again.
 * OpenCertificateRefresh frames all this with a write of the working copy before and after.
 */
#include "imports/zrg_messbriefrefresh.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/racefile.h"
#include "gui/keyboardcommands.h"
#include "gui/modaldialogs.h"
#include "gui/windowhelpers.h"
#include "core/zrgsettings.h"
#include "imports/certificaterefresh.h"
#include "imports/rmssearch.h"
#include "imports/zrg_rmsfileaddremove.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TZRGMessbriefRefresh> ZRGMessbriefRefresh;

TZRGMessbriefRefresh::TZRGMessbriefRefresh(TData_RaceFile& raceFile, QWidget* parent)
    : QDialog(parent), m_rf(raceFile)
{
    setObjectName(QStringLiteral("ZRGMessbriefRefresh"));
    setWindowTitle(QStringLiteral("Ostrel Regatta Certificate Refresh (ORCInt & ORC Club)"));
    // Closed only through its buttons.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    LabelIMSFiles =
        new QLabel(QStringLiteral("Certificate files (*.rms) that are taken into account to update the certificates"));
    layout->addWidget(LabelIMSFiles);
    auto* files = new QHBoxLayout;
    ListBoxIMS = new QListWidget;
    ListBoxIMS->setSelectionMode(QAbstractItemView::NoSelection);
    ListBoxIMS->setMaximumHeight(90);
    files->addWidget(ListBoxIMS, 1);
    ButtonAddIMSFiles = new QPushButton(QStringLiteral("Add/Remove"));
    files->addWidget(ButtonAddIMSFiles);
    layout->addLayout(files);
    auto* options = new QHBoxLayout;
    CheckBoxUpdateall = new QCheckBox(QStringLiteral("Update all"));
    BitBtnRefresh = new QPushButton(QStringLiteral("Refresh "));
    options->addWidget(CheckBoxUpdateall);
    options->addWidget(BitBtnRefresh);
    options->addStretch();
    layout->addLayout(options);
    RichEdit = new QPlainTextEdit;
    RichEdit->setReadOnly(true);
    layout->addWidget(RichEdit, 1);
    BitBtnOK = new QPushButton(QStringLiteral("Close"));
    layout->addWidget(BitBtnOK, 0, Qt::AlignRight);
    // In a QDialog push buttons are autoDefault unless told otherwise, so without this Enter could
    // start a refresh or close the window.
    for (QPushButton* button : {ButtonAddIMSFiles, BitBtnRefresh, BitBtnOK})
        button->setAutoDefault(false);

    connect(ButtonAddIMSFiles, &QPushButton::clicked, this, [this] { ButtonAddIMSFilesClick(); });
    connect(BitBtnRefresh, &QPushButton::clicked, this, [this] { BitBtnRefreshClick(); });
    connect(BitBtnOK, &QPushButton::clicked, this, [this] { accept(); });
    // Esc closes the window; "Refresh" is a button as every other, reached by Tab.
    CloseOnEscape(this);
}

void TZRGMessbriefRefresh::showEvent(QShowEvent* e)
{
    // Filled at show time and not in the constructor, so the list is the one saved in the settings
    // at that moment.
    FormShow();
    QDialog::showEvent(e);
}

void TZRGMessbriefRefresh::FormShow()
{
    ListBoxIMS->clear();
    ZrgSettings settings;
    const QStringList paths = ReadRmsFileList(settings.document());
    ListBoxIMS->addItems(paths);
    ListBoxIMS->setEnabled(!paths.isEmpty());
    RichEdit->clear();
}

void TZRGMessbriefRefresh::BitBtnRefreshClick()
{
    QStringList paths;
    for (int i = 0; i < ListBoxIMS->count(); ++i)
        paths.append(ListBoxIMS->item(i)->text());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TCertificateRefreshResult result = RefreshCertificates(m_rf, paths, CheckBoxUpdateall->isChecked());
    QApplication::restoreOverrideCursor();
    // Replaces the log of an earlier run; the lines are not added to it.
    RichEdit->setPlainText(result.log.join(u'\n'));
}

void TZRGMessbriefRefresh::ButtonAddIMSFilesClick()
{
    try {
        m_rf.flushfile();
        RunRmsFileAddRemove(m_rf.ui(), this);
        m_rf.flushfile();
    } catch (const EZrgError& e) {
        m_rf.ui().ErrorBox(QStringLiteral("Create Add/Remove ORC Files: ") + e.message());
    }
    // Stands after the try block, so the list is read again even when the other window failed.
    // FormShow also empties the log, which belonged to the old list of files.
    FormShow();
}

void OpenCertificateRefresh(TData_RaceFile& raceFile, int fontSize)
{
    try {
        raceFile.flushfile();
        TZRGMessbriefRefresh* w = FindOrCreateForm(ZRGMessbriefRefresh, raceFile);
        // Zero or a negative size leaves the window its own font.
        if (fontSize > 0)
            SetFormFontSize(w, fontSize);
        ExecModal(*w);
        // ExecModal is back once the window has closed. Deleting it sets the QPointer
        // ZRGMessbriefRefresh to null by itself, so no stale pointer is left for the next opening.
        delete w;
        raceFile.flushfile();
    } catch (const EZrgError& e) {
        raceFile.ui().ErrorBox(QStringLiteral("Create Messbrief Refresh: ") + e.message());
    }
}
