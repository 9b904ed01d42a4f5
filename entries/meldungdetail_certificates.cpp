// The certificate pages of the entry detail editor: the ORC certificate with its search, view, edit and
// discard buttons, and the IRC certificate's values.

#include "core/keynames.h"
#include "entries/meldungdetail.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/racefile.h"
#include "core/zrg_datetime.h"
#include "gui/enhedit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kDatenbankHint = QStringLiteral("Datenbank der ORC mit den Schiffsdaten");

// The edit has no parent here; it gets one when its row is added to a layout that belongs to a
// widget. It is disabled, so its text comes from code and not from typing. The object name counts
// too: CreateOrcPage looks up a field binding by it.
QLineEdit* ShownEdit(const QString& name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setEnabled(false);
    return edit;
}

// Appends one row: the caption, then the fields, which share the remaining width equally because
// each has stretch 1. The row becomes part of the column, and its widgets become children of the
// widget the column lays out.
void AddCaptionRow(QVBoxLayout* column, const QString& caption, const QList<QWidget*>& fields)
{
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(caption);
    // A common minimum width lets the fields of different rows start at the same place as long as
    // no caption is wider than 110 pixels.
    label->setMinimumWidth(110);
    row->addWidget(label);
    for (QWidget* field : fields)
        row->addWidget(field, 1);
    column->addLayout(row);
}

// Buttons appear in the order of the calls. The click is not connected here; CreateOrcPage does
// that once all four buttons exist.
QToolButton* CertificateButton(QHBoxLayout* bar, const QString& name, const QString& text)
{
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(kDatenbankHint);
    bar->addWidget(button);
    return button;
}

} // namespace

// Builds the page once and keeps its widgets in members. ShowCertificates and TabSheetIMSShow use
// those members without a null check, so this has to run before either of them. The page is
// returned without a parent, and the caller has to place it.
QWidget* TMeldungDetailEditor::CreateOrcPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetORC"));
    auto* outer = new QHBoxLayout(page);
    PanelLeftORC = new QWidget;
    PanelLeftORC->setObjectName(QStringLiteral("PanelLeftORC"));
    auto* buttons = new QHBoxLayout;
    SpeedButtonResetIMS = CertificateButton(buttons, QStringLiteral("SpeedButtonResetIMS"),
                                            QStringLiteral("Discard ORCInt Certificate"));
    SpeedButtonViewIMS = CertificateButton(buttons, QStringLiteral("SpeedButtonViewIMS"),
                                           QStringLiteral("View ORCInt Certificate"));
    SpeedButtonEditIMS = CertificateButton(buttons, QStringLiteral("SpeedButtonEditIMS"),
                                           QStringLiteral("Edit ORCInt Certificate"));
    SpeedButtonMessbriefSuchenIMS = CertificateButton(buttons, QStringLiteral("SpeedButtonMessbriefSuchenIMS"),
                                                      QStringLiteral("Search ORCInt-Certificate"));
    // The layout is installed on the panel from the start, so the button bar and each row added
    // below become children of PanelLeftORC.
    auto* left = new QVBoxLayout(PanelLeftORC);
    left->setContentsMargins(0, 0, 0, 0);
    left->addLayout(buttons);

    EditVersionIMS = ShownEdit(QStringLiteral("EditVersionIMS"));
    AddCaptionRow(left, QStringLiteral("Version Certificate"), {EditVersionIMS});
    EditDateIMS = ShownEdit(QStringLiteral("EditDateIMS"));
    EditTimeIMS = ShownEdit(QStringLiteral("EditTimeIMS"));
    AddCaptionRow(left, QStringLiteral("Date"), {EditDateIMS, EditTimeIMS});
    EditRefenceNo = ShownEdit(QStringLiteral("EditRefenceNo"));
    AddCaptionRow(left, QStringLiteral("RefenceNo"), {EditRefenceNo});
    EditIMSNat = ShownEdit(QStringLiteral("EditIMSNat"));
    EditIMSFileID = ShownEdit(QStringLiteral("EditIMSFileID"));
    AddCaptionRow(left, QStringLiteral("Nat"), {EditIMSNat});
    AddCaptionRow(left, QStringLiteral("FileID"), {EditIMSFileID});
    EditIMSCertno = ShownEdit(QStringLiteral("EditIMSCertno"));
    EditIMSCertno->setReadOnly(true);
    // The limit also applies to text set by code: a certificate number longer than 8 characters is
    // cut when it is shown.
    EditIMSCertno->setMaxLength(8);
    // On this page only the certificate number is entered in the bindings. ShowCertificates
    // dereferences the binding directly, so the object name has to be one that FieldOfControl
    // finds.
    m_bindings.insert(EditIMSCertno, TMeldungDetailRules::FieldOfControl(EditIMSCertno->objectName()));
    AddCaptionRow(left, QStringLiteral("Certno"), {EditIMSCertno});
    EditGPH = ShownEdit(QStringLiteral("EditGPH"));
    AddCaptionRow(left, QStringLiteral("GPH"), {EditGPH});
    EditCDL = ShownEdit(QStringLiteral("EditCDL"));
    AddCaptionRow(left, QStringLiteral("CDL"), {EditCDL});
    EditNOSPINWtod = ShownEdit(QStringLiteral("EditNOSPINWtod"));
    EditNOSPINWtot = ShownEdit(QStringLiteral("EditNOSPINWtot"));
    // Both edits are filled from the same key in ShowCertificates, the first from index 1 and the
    // second from index 2.
    AddCaptionRow(left, QStringLiteral("NO SPI NordseeWoche"), {EditNOSPINWtod, EditNOSPINWtot});
    ComboBoxRaceTyp = new QComboBox;
    ComboBoxRaceTyp->setObjectName(QStringLiteral("ComboBoxRaceTyp"));
    // The order matters: ShowCertificates selects by index, so 0 shows Cruiser and 1 shows Racer.
    // A new type belongs at the position that YachtTypeIndex returns for it.
    ComboBoxRaceTyp->addItems({QStringLiteral("Cruiser"), QStringLiteral("Racer")});
    ComboBoxRaceTyp->setEnabled(false);
    AddCaptionRow(left, QStringLiteral("Typ"), {ComboBoxRaceTyp});
    LabelCerticate = new QLabel;
    LabelCerticate->setObjectName(QStringLiteral("LabelCerticate"));
    left->addWidget(LabelCerticate);
    left->addStretch();
    outer->addWidget(PanelLeftORC, 1);

    connect(SpeedButtonResetIMS, &QToolButton::clicked, this, &TMeldungDetailEditor::SpeedButtonResetIMSClick);
    connect(SpeedButtonViewIMS, &QToolButton::clicked, this, &TMeldungDetailEditor::SpeedButtonViewIMSClick);
    connect(SpeedButtonEditIMS, &QToolButton::clicked, this, &TMeldungDetailEditor::SpeedButtonEditIMSClick);
    connect(SpeedButtonMessbriefSuchenIMS, &QToolButton::clicked, this,
            &TMeldungDetailEditor::SpeedButtonMessbriefSuchenIMSClick);
    return page;
}

// Builds the IRC page in the same way as the ORC page, but none of its edits is bound to a field.
// It must also run before ShowCertificates, which fills the edits through their members.
QWidget* TMeldungDetailEditor::CreateIrcPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetIRC"));
    auto* column = new QVBoxLayout(page);
    auto* buttons = new QHBoxLayout;
    SpeedButtonMessbriefSuchenIRC = new QToolButton;
    SpeedButtonMessbriefSuchenIRC->setObjectName(QStringLiteral("SpeedButtonMessbriefSuchenIRC"));
    SpeedButtonMessbriefSuchenIRC->setText(QStringLiteral("Search IRC-Certificate"));
    // Stays off until ShowCertificates finds that a search callback has been set.
    SpeedButtonMessbriefSuchenIRC->setEnabled(false);
    buttons->addWidget(SpeedButtonMessbriefSuchenIRC);
    buttons->addStretch();
    column->addLayout(buttons);
    // Each line holds the address of a member pointer, the object name and the caption. The
    // address is needed because the member does not point to an edit yet; the loop assigns it.
    const std::pair<QLineEdit**, std::pair<const char*, const char*>> fields[] = {
        {&EditIRCCertNo, {"EditIRCCertNo", "Cert. No"}},
        {&EditIRCBoatName, {"EditIRCBoatName", "Boat Name"}},
        {&EditIRCSailNo, {"EditIRCSailNo", "Sail No"}},
        {&EditIRCValidDate, {"EditIRCValidDate", "Valid Date"}},
        {&EditIRCTCC, {"EditIRCTCC", "TCC"}},
        {&EditIRCTCCNonspi, {"EditIRCTCCNonspi", "TCC Non Spi"}},
        {&EditIRCShortHanded, {"EditIRCShortHanded", "TCC Short Handed"}},
    };
    for (const auto& [edit, names] : fields) {
        *edit = ShownEdit(QString::fromLatin1(names.first));
        AddCaptionRow(column, QString::fromLatin1(names.second), {*edit});
    }
    column->addStretch();
    connect(SpeedButtonMessbriefSuchenIRC, &QToolButton::clicked, this,
            &TMeldungDetailEditor::SpeedButtonMessbriefSuchenIRCClick);
    return page;
}

// Fills both certificate pages from the keys of the given entry. The closing TabSheetIMSShow goes
// by rechteMeldeID and not by the parameter, so both should name the same entry when this is
// called, or the buttons will belong to another entry than the values.
void TMeldungDetailEditor::ShowCertificates(const QString& ID)
{
    EditVersionIMS->setText(m_rf.Getkey(ID, kImsbriefVersion, 0, 0));
    // One key holds date and time together. Each token is taken out and formatted on its own, the
    // date in the format set for the regatta.
    const QString certificateDate = m_rf.Getkey(ID, QStringLiteral("Imsbrief_datum"), 0, 0);
    EditDateIMS->setText(DateTextToDisplay(ExtractDateToken(certificateDate), RegattaDateFormat(m_rf)));
    EditTimeIMS->setText(TimeTextToDisplay(ExtractTimeToken(certificateDate)));
    EditRefenceNo->setText(m_rf.Getkey(ID, QStringLiteral("Imsbrief_referenceNo"), 0, 0));
    EditIMSNat->setText(m_rf.Getkey(ID, QStringLiteral("Imsbrief_nat"), 0, 0));
    EditIMSFileID->setText(m_rf.Getkey(ID, QStringLiteral("Imsbrief_fileID"), 0, 0));
    // The bound edit goes through SetControlText, which blocks its signals and clears any refused
    // mark, so showing a value does not count as an edit.
    SetControlText(EditIMSCertno, m_rules.ShownText(ID, *m_bindings.value(EditIMSCertno)));
    EditGPH->setText(m_rf.Getkey(ID, QStringLiteral("Imsbrief_gp"), 0, 0));
    EditCDL->setText(m_rf.Getkey(ID, QStringLiteral("Imsbrief_CDL"), 0, 0));
    EditNOSPINWtod->setText(m_rf.Getkey(ID, QStringLiteral("Imsbrief_HandicapNonSpi"), 1, 0));
    EditNOSPINWtot->setText(m_rf.Getkey(ID, QStringLiteral("Imsbrief_HandicapNonSpi"), 2, 0));
    LabelCerticate->setText(m_rules.CertificateLabel(ID));
    {
        // Without the blocker, selecting the stored type would send the same change signals as a
        // choice made by the user.
        const QSignalBlocker blocker(ComboBoxRaceTyp);
        const int type = TMeldungDetailRules::YachtTypeIndex(m_rf.Getkey(ID, QStringLiteral("Imsbrief_YachtTyp"), 0, 0));
        // An index past the end of the list selects nothing: with two items, 1 shows Racer, but 2
        // becomes -1 and leaves the box empty. A negative index passes through and also selects
        // nothing.
        ComboBoxRaceTyp->setCurrentIndex(type < ComboBoxRaceTyp->count() ? type : -1);
    }
    // Pairs each IRC edit with its key, so a further value needs an edit in CreateIrcPage and a
    // line here.
    const std::pair<QLineEdit*, const char16_t*> irc[] = {
        {EditIRCCertNo, u"IRCbrief_CertNo"},     {EditIRCBoatName, u"IRCbrief_BoatName"},
        {EditIRCSailNo, u"IRCbrief_SailNo"},     {EditIRCValidDate, u"IRCbrief_ValidDate"},
        {EditIRCTCC, u"IRCbrief_TCC"},           {EditIRCTCCNonspi, u"IRCbrief_TCCNonspi"},
        {EditIRCShortHanded, u"IRCbrief_Short_Handed"},
    };
    for (const auto& [edit, key] : irc)
        edit->setText(m_rf.Getkey(ID, QString::fromUtf16(key), 0, 0));
    SpeedButtonMessbriefSuchenIRC->setEnabled(bool(IrcCertificateSearch));
    TabSheetIMSShow();
}

// Brings the ORC buttons into line with the entry on the right. Discard and View are shown only if
// the entry has a certificate, while Edit stays visible, so the editor can also be opened for an
// entry that has none. With no entry the whole data panel is hidden.
void TMeldungDetailEditor::TabSheetIMSShow()
{
    if (rechteMeldeID.isEmpty()) {
        PanelTlnDaten->hide();
        return;
    }
    const bool certificate = m_certificates.HasCertificate(rechteMeldeID);
    SpeedButtonResetIMS->setVisible(certificate);
    SpeedButtonViewIMS->setVisible(certificate);
    // View and Edit depend on the editor callback and Search on the search callback; a button
    // whose callback is not set is greyed out.
    SpeedButtonViewIMS->setEnabled(bool(OrcCertificateEditor));
    SpeedButtonEditIMS->setEnabled(bool(OrcCertificateEditor));
    SpeedButtonMessbriefSuchenIMS->setEnabled(bool(OrcCertificateSearch));
}

// The certificate state may have changed while another page was in front, so the ORC buttons are
// refreshed on turning to their page. The handicap fields are worked out anew on each page change,
// with a separate case for the ORC page.
void TMeldungDetailEditor::PageControlTlnDatenChange()
{
    const bool certificatePage = PageControlTlnDaten->currentWidget() == TabSheetORC;
    if (certificatePage)
        TabSheetIMSShow();
    ApplyHandicapFields(HandicapFieldsShown(THandicapSwitches::Read(m_rf), certificatePage
                                                                             ? THandicapFieldsMoment::CertificatePage
                                                                             : THandicapFieldsMoment::PageChange));
}

void TMeldungDetailEditor::ApplyHandicapFields(const THandicapFieldsShown& shown)
{
    // The panel setting is optional: if it holds no value, the panel stays as it is. The other
    // settings are plain flags and are applied each time.
    if (shown.panel)
        PanelHandicapwerte->setVisible(*shown.panel);
    // The casts give the list elements one common pointer type, without which the loop over the
    // braces would not compile.
    for (QWidget* w : {static_cast<QWidget*>(LabelTCF), static_cast<QWidget*>(EditTCF), PanelTCF})
        w->setVisible(shown.tcf);
    LabelYSZ->setVisible(shown.yardstick);
    EditYSZ->setVisible(shown.yardstick);
    ButtonSuchenYSZ->setVisible(shown.yardstickSearch);
    for (QWidget* w : {static_cast<QWidget*>(LabelYSZOeSV), static_cast<QWidget*>(EditYSZOeSV),
                       static_cast<QWidget*>(ButtonSuchenYSZOeSV)})
        w->setVisible(shown.federationYardstick);
    LabelBAZ->setVisible(shown.baz);
    EditBAZ->setVisible(shown.baz);
}

// Runs the ORC search with the values now shown and takes the line it returns over into the entry.
// The result is true only if the line was taken over; a missing callback, no entry, an EZrgError
// or a rejected line gives false and leaves the display as it was.
bool TMeldungDetailEditor::SearchOrcCertificate(bool byIdentity)
{
    if (!OrcCertificateSearch || rechteMeldeID.isEmpty())
        return false;
    TOrcSearchFields fields;
    fields.nation = EditNation->text();
    fields.segelnr = EditSegelnr->currentText();
    fields.klasse = EditClass->text();
    fields.bootsname = EditBootsname->text();
    fields.certificateNat = EditIMSNat->text();
    fields.certificateFileID = EditIMSFileID->text();
    fields.certificateNo = EditIMSCertno->text();
    // Values still held in memory are written out before the search starts. FlushFile reports an
    // EZrgError itself, so the search goes on even if writing failed.
    FlushFile();
    QString line;
    try {
        line = OrcCertificateSearch(BuildOrcSearchRequest(fields, byIdentity));
    } catch (const EZrgError& error) {
        m_rf.ui().ErrorBox(QStringLiteral("Create Messbrief:") + error.message());
        return false;
    }
    if (!m_certificates.TakeOverRmsLine(rechteMeldeID, line))
        return false;
    // The entry is shown again first, so the edits already hold the new certificate when the
    // signals reach their receivers.
    ShowEntry();
    Q_EMIT meldungWritten();
    Q_EMIT entryReplaced();
    return true;
}

// Turns to the ORC page before searching, so the result appears in front of the user. The buttons
// are refreshed whatever the search returned, because Discard and View depend on whether a
// certificate is there now.
void TMeldungDetailEditor::SpeedButtonMessbriefSuchenIMSClick()
{
    PageControlTlnDaten->setCurrentWidget(TabSheetORC);
    SearchOrcCertificate(true);
    TabSheetIMSShow();
}

void TMeldungDetailEditor::SpeedButtonMessbriefSuchenIRCClick()
{
    if (!IrcCertificateSearch || rechteMeldeID.isEmpty())
        return;
    TIrcSearchRequest request;
    request.certNo = EditIRCCertNo->text();
    // Joins nation and number with a space, and trimming removes it if one side is empty: "GER"
    // and "1234" give "GER 1234", an empty nation gives "1234".
    request.sailNo = (EditNation->text() + u' ' + EditSegelnr->currentText()).trimmed();
    request.boatName = EditBootsname->text();
    FlushFile();
    TIrcSearchResult result;
    try {
        result = IrcCertificateSearch(request);
    } catch (const EZrgError& error) {
        m_rf.ui().ErrorBox(QStringLiteral("Create IRC Search:") + error.message());
        return;
    }
    // Without an applied result neither the entry nor the list is touched, and no signal is sent.
    if (!result.applied)
        return;
    // The display and meldungWritten depend on the line being taken over; the two signals after
    // the block do not.
    if (m_certificates.TakeOverIrcLine(rechteMeldeID, result.line)) {
        ShowEntry();
        Q_EMIT meldungWritten();
    }
    // The list is refilled in either case: the search may have made the other chosen yachts new entries.
    Q_EMIT entryReplaced();
    Q_EMIT entriesCreated();
}

void TMeldungDetailEditor::SpeedButtonResetIMSClick()
{
    if (rechteMeldeID.isEmpty()) {
        PanelTlnDaten->hide();
        return;
    }
    if (!m_rf.ui().QuestionYesNo(EntryCertificateTexts::FrageVerwerfen))
        return;
    // SetControlText blocks the signals, so emptying the edits does not write empty values through
    // WriteBoundControl. The change to the entry itself is left to DiscardCertificate. The list
    // also names edits that CreateOrcPage does not build.
    for (QLineEdit* edit : {EditTimeIMS, EditDateIMS, EditIMSFileID, EditIMSNat, EditIMSCertno, EditRefenceNo, EditGPH,
                            EditCDL, EditVersionIMS, EditLoA, EditColor, EditUKW})
        SetControlText(edit, QString());
    LabelCerticate->clear();
    {
        const QSignalBlocker blocker(ComboBoxRaceTyp);
        ComboBoxRaceTyp->setCurrentIndex(-1);
    }
    m_certificates.DiscardCertificate(rechteMeldeID);
    Q_EMIT meldungWritten();
    // Has to follow the discard, because the visibility of the buttons is read from the
    // certificate state.
    TabSheetIMSShow();
}

// Opens the certificate editor for viewing or editing. Only an IMS certificate gets the OrcInt
// caption; any other type, including one accepted after the warning in SpeedButtonEditIMSClick,
// gets the OrcClub caption.
void TMeldungDetailEditor::OpenCertificateEditor(bool view)
{
    if (!OrcCertificateEditor || rechteMeldeID.isEmpty())
        return;
    FlushFile();
    const QString caption = m_rf.GetCertificateType(rechteMeldeID) == _IMSCertificate
                                ? EntryCertificateTexts::CaptionOrcInt
                                : EntryCertificateTexts::CaptionOrcClub;
    try {
        OrcCertificateEditor(rechteMeldeID, caption, view);
    } catch (const EZrgError& error) {
        m_rf.ui().ErrorBox(QStringLiteral("Create Ergebnisse:") + error.message());
    }
    // Runs after a reported error as well, so the edits are filled again from the entry whatever
    // the editor did before it failed.
    ShowEntry();
    Q_EMIT meldungWritten();
    TabSheetIMSShow();
}

void TMeldungDetailEditor::SpeedButtonViewIMSClick()
{
    OpenCertificateEditor(true);
}

void TMeldungDetailEditor::SpeedButtonEditIMSClick()
{
    // Checked here although OpenCertificateEditor checks it too, so the user is not asked a
    // question that leads nowhere.
    if (rechteMeldeID.isEmpty() || !OrcCertificateEditor)
        return;
    const certificateType type = m_rf.GetCertificateType(rechteMeldeID);
    // The warning is evaluated last, so it appears only if the type is neither IMS nor club. Yes
    // opens the editor as for a known type.
    if (type == _IMSCertificate || type == _ClubCertificate || m_rf.ui().WarningYesNo(EntryCertificateTexts::FalscherTyp)) {
        OpenCertificateEditor(false);
        return;
    }
    // After a no, only the shown version text is emptied; no key is written here.
    EditVersionIMS->clear();
}
