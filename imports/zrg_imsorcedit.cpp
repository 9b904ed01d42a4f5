/*
 * Shows the ORC certificate of one entry and lets it be edited. The opener sets meldungID and view
 * on the window before it is shown; FormShow then loads the certificate into the controls, and
 * done() collects them, checks them and stores them. A value that fails the check keeps the dialog
 * open, and in view mode nothing is written. While FormShow fills the grid, m_filling silences the
 * handler that otherwise recomputes a row's control sum as the user types.
 */
#include "imports/zrg_imsorcedit.h"

#include "core/certificates.h"
#include "core/coreui.h"
#include "core/errors.h"
#include "core/racefile.h"
#include "gui/modaldialogs.h"
#include "gui/typedinput.h"
#include "gui/windowhelpers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Turns null by itself when OpenOrcCertificateEditor deletes the window.
QPointer<TzrgIMSORCEdit> zrgIMSORCEdit;

namespace {

// The grid has nine columns: 0 the row name, 1 to 7 the wind speeds, 8 the control sum. This
// number, the nine texts of kWinds and OrcWindSpeeds have to fit together; with another count of
// speeds the sum column would collide with a wind column or leave a gap.
const int kSumColumn = 8;
const QStringList kWinds = {QStringLiteral("Wind Speed:"), QStringLiteral("6kt"),  QStringLiteral("8kt"),
                            QStringLiteral("10kt"),        QStringLiteral("12kt"), QStringLiteral("14kt"),
                            QStringLiteral("16kt"),        QStringLiteral("20kt"), QStringLiteral("(CS)")};

// Enabled without the selectable or editable flag: the cell looks normal, not greyed, but can be
// neither typed into nor selected. The table owns the item once setItem takes it.
QTableWidgetItem* FixedItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

} // namespace

TzrgIMSORCEdit::TzrgIMSORCEdit(TData_RaceFile& raceFile, QWidget* parent) : QDialog(parent), m_rf(raceFile)
{
    setObjectName(QStringLiteral("zrgIMSORCEdit"));
    setWindowTitle(QStringLiteral("Ostrel Regatta ORCint"));
    // Without the title bar's button the window is left by "Close" or Escape, and both run through
    // done().
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    // Takes the member pointer by reference, so the new field lands in the member itself, and
    // returns it too, so creation and placement fit in one call. The layout supplies the parent.
    const auto edit = [](QLineEdit*& field, const char* name) {
        field = new QLineEdit;
        field->setObjectName(QString::fromLatin1(name));
        return field;
    };
    auto* top = new QFormLayout;
    auto* topRow = new QHBoxLayout;
    // The list holds addresses of the members because its pairs are copies: with plain pointers,
    // edit() would fill the copies and the members would stay null.
    for (auto [field, name] : {std::pair{&EditNation, "EditNation"}, std::pair{&EditSegelnr, "EditSegelnr"},
                               std::pair{&EditClub, "EditClub"}, std::pair{&EditEigner, "EditEigner"},
                               std::pair{&EditStrasse, "EditStrasse"}, std::pair{&EditOrt, "EditOrt"}}) {
        topRow->addWidget(edit(*field, name));
        (*field)->setReadOnly(true);
    }
    top->addRow(QStringLiteral("Yacht"), topRow);
    top->addRow(QStringLiteral("Certificate Version in OstrelNG"), edit(EditVersion, "EditVersion"));
    EditVersion->setReadOnly(true);
    layout->addLayout(top);

    auto* form = new QGridLayout;
    EditCertificate = new QComboBox;
    EditCertificate->addItems({QStringLiteral("ORCi"), QStringLiteral("ORC Club")});
    ComboBoxRaceTyp = new QComboBox;
    ComboBoxRaceTyp->addItems({QStringLiteral("Cruiser"), QStringLiteral("Racer"), QStringLiteral("Sportboat")});
    // Counts caption and field pairs, not grid rows; four pairs share a row. Pair 5 goes to row 5
    // / 4 = 1 with its caption in column (5 % 4) * 2 = 2 and its field in column 3. The order of
    // the add() calls therefore is the layout, and a pair inserted in the middle shifts those
    // after it.
    int row = 0;
    const auto add = [&](const QString& caption, QWidget* widget) {
        form->addWidget(new QLabel(caption), row / 4, (row % 4) * 2);
        form->addWidget(widget, row / 4, (row % 4) * 2 + 1);
        ++row;
    };
    add(QStringLiteral("Certificate"), EditCertificate);
    add(QStringLiteral("Typ"), ComboBoxRaceTyp);
    add(QStringLiteral("Nat"), edit(EditNat, "EditNat"));
    add(QStringLiteral("FileID"), edit(EditFileID, "EditFileID"));
    add(QStringLiteral("Certno"), edit(EditCertno, "EditCertno"));
    add(QStringLiteral("Age"), edit(EditAge, "EditAge"));
    add(QStringLiteral("Crew"), edit(Editcrewweight, "Editcrewweight"));
    // Like edit(), but with an input mask. The masked field is still a QLineEdit, so FormShow
    // fills it and sets it read-only along with the others.
    const auto masked = [](QLineEdit*& field, const char* name, const QString& mask) {
        field = new TMaskedEdit(mask);
        field->setObjectName(QString::fromLatin1(name));
        return field;
    };
    add(QStringLiteral("Date"), masked(EditDate, "EditDate", QStringLiteral("99.99.9999;_")));
    add(QString(), masked(EditTime, "EditTime", QStringLiteral("99:99:99;_")));
    add(QStringLiteral("DA"), edit(EditDA, "EditDA"));
    add(QStringLiteral("GP (ToD)"), edit(EditGPH, "EditGPH"));
    add(QStringLiteral("ILC (ToD)"), edit(EditILCGA, "EditILCGA"));
    add(QStringLiteral("ToT offshore"), edit(EditToTOff, "EditToTOff"));
    add(QStringLiteral("ToT inshore"), edit(EditToTIn, "EditToTIn"));
    add(QStringLiteral("PLT offshore"), edit(EditPLTOff, "EditPLTOff"));
    add(QStringLiteral("PLD offshore"), edit(EditPLDOff, "EditPLDOff"));
    add(QStringLiteral("PLT inshore"), edit(EditPLTIn, "EditPLTIn"));
    add(QStringLiteral("PLD inshore"), edit(EditPLDIn, "EditPLDIn"));
    add(QStringLiteral("Double handed ToT"), edit(EditDH_ToT, "EditDH_ToT"));
    add(QStringLiteral("Double handed ToD"), edit(EditDH_ToD, "EditDH_ToD"));
    add(QStringLiteral("PLT"), edit(EditDH_PLT2H, "EditDH_PLT2H"));
    // This field and the PLD one below are for display only: FormFromControls does not read them
    // back.
    EditDH_PLT2H->setReadOnly(true);
    add(QStringLiteral("PLD"), edit(EditDH_PLD2H, "EditDH_PLD2H"));
    EditDH_PLD2H->setReadOnly(true);
    const char* triNames[] = {"Lo", "Med", "Hi"};
    // The three fields of each kind share one object name, so a search by name cannot tell them
    // apart; the index k in EditTriOff and EditTriIn does.
    for (int k = 0; k < 3; ++k) {
        add(QStringLiteral("Triple offshore ") + QString::fromLatin1(triNames[k]), edit(EditTriOff[k], "EditTriOff"));
        add(QStringLiteral("Triple inshore ") + QString::fromLatin1(triNames[k]), edit(EditTriIn[k], "EditTriIn"));
    }
    add(QStringLiteral("Boatname"), edit(EditBootsname, "EditBootsname"));
    add(QStringLiteral("Class"), edit(EditClass, "EditClass"));
    add(QStringLiteral("LoA"), edit(EditLoA, "EditLoA"));
    layout->addLayout(form);

    // One row more than the certificate has, because row 0 carries the wind speeds. Certificate
    // row r - 1 is therefore table row r throughout.
    IMSGridEdit = new QTableWidget(OrcGridRows + 1, 9);
    IMSGridEdit->setObjectName(QStringLiteral("IMSGridEdit"));
    IMSGridEdit->horizontalHeader()->hide();
    IMSGridEdit->verticalHeader()->hide();
    layout->addWidget(IMSGridEdit, 1);

    auto* bottom = new QHBoxLayout;
    BitBtnHelp = new QPushButton(QStringLiteral("&Help"));
    BitBtnHelp->setEnabled(false);
    BitBtnClose = new QPushButton(QStringLiteral("Close"));
    bottom->addWidget(BitBtnHelp);
    bottom->addStretch();
    bottom->addWidget(BitBtnClose);
    layout->addLayout(bottom);
    connect(BitBtnClose, &QPushButton::clicked, this, [this] { accept(); });
    // Qt sends itemChanged for changes made by code as well as for typing. The flag shuts out the
    // filling, and the column range shuts out the row names and the sum itself.
    connect(IMSGridEdit, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_filling && item->column() >= 1 && item->column() <= OrcWindSpeeds)
            UpdateControlSum(item->row());
    });
}

// Loading happens here and not in the constructor, because the opener can set meldungID and view
// only after the window exists.
void TzrgIMSORCEdit::showEvent(QShowEvent* e)
{
    FormShow();
    QDialog::showEvent(e);
}

void TzrgIMSORCEdit::FormShow()
{
    // Held until the end of the method, so that the cells set below do not each trigger a control
    // sum; every row gets its sum once, when it is complete.
    m_filling = true;
    const TOrcCertificateForm form = LoadOrcCertificate(m_rf, meldungID);
    // findText gives -1 for a text the list does not have, and the box then shows no choice.
    // FormFromControls would read that back as an empty string.
    EditCertificate->setCurrentIndex(EditCertificate->findText(form.certificate));
    ComboBoxRaceTyp->setCurrentIndex(ComboBoxRaceTyp->findText(form.typ));
    // Pairs each field with its value in the loaded form. A new field needs a line here and one in
    // FormFromControls, or it would be shown and not saved, or the other way round.
    const std::pair<QLineEdit*, QString> fields[] = {
        {EditNat, form.nat},       {EditFileID, form.fileID}, {EditCertno, form.certno}, {EditAge, form.age},
        {Editcrewweight, form.crew}, {EditDate, form.date},   {EditTime, form.time},     {EditDA, form.da},
        {EditGPH, form.gph},       {EditILCGA, form.ilcga},   {EditToTOff, form.totOff}, {EditToTIn, form.totIn},
        {EditPLTOff, form.pltOff}, {EditPLDOff, form.pldOff}, {EditPLTIn, form.pltIn},   {EditPLDIn, form.pldIn},
        {EditDH_ToT, form.dhTot},  {EditDH_ToD, form.dhTod},  {EditDH_PLT2H, form.plt2h}, {EditDH_PLD2H, form.pld2h},
        {EditBootsname, form.bootsname}, {EditClass, form.klasse}, {EditLoA, form.loa}};
    for (const auto& [field, value] : fields)
        field->setText(value);
    for (int k = 0; k < 3; ++k) {
        EditTriOff[k]->setText(form.triOff[k]);
        EditTriIn[k]->setText(form.triIn[k]);
    }
    // These six describe the entry and come straight from the race file, not from the certificate.
    // They are read-only and are not written back.
    const auto get = [&](const char* key) { return m_rf.Getkey(meldungID, QString::fromLatin1(key), 0, 0); };
    EditNation->setText(get("Nation"));
    EditSegelnr->setText(get("Segelnr"));
    EditClub->setText(get("ClubKz"));
    EditEigner->setText(get("Eigner"));
    EditStrasse->setText(get("Strasse"));
    EditOrt->setText(get("Ort"));
    // A type other than these two leaves the version field empty.
    const certificateType type = m_rf.GetCertificateType(meldungID);
    EditVersion->setText(type == _IMSCertificate ? QStringLiteral("INTL")
                         : type == _ClubCertificate ? QStringLiteral("CLUB")
                                                    : QString());

    // Deletes the items of an earlier show but keeps the table's size; the loops below then create
    // each cell afresh with the flags for the current mode.
    IMSGridEdit->clearContents();
    IMSGridEdit->setColumnWidth(0, 100);
    for (int c = 1; c <= OrcWindSpeeds; ++c)
        IMSGridEdit->setColumnWidth(c, 40);
    IMSGridEdit->setColumnWidth(kSumColumn, 50);
    for (int c = 0; c < 9; ++c)
        IMSGridEdit->setItem(0, c, FixedItem(kWinds[c]));
    for (int r = 1; r <= OrcGridRows; ++r) {
        IMSGridEdit->setItem(r, 0, FixedItem(OrcGridRowName(r)));
        for (int w = 0; w < OrcWindSpeeds; ++w) {
            // Wind index w stands in column w + 1: w = 0 is under "6kt" and w = 6 under "20kt".
            auto* item = new QTableWidgetItem(form.grid[r - 1][w]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (view)
                item->setFlags(Qt::ItemIsEnabled);
            IMSGridEdit->setItem(r, w + 1, item);
        }
        auto* sum = new QTableWidgetItem;
        sum->setFlags(Qt::ItemIsEnabled); // the control sum cannot be selected
        sum->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The sum item must be in the table before UpdateControlSum runs, since that method writes
        // only into an item it finds.
        IMSGridEdit->setItem(r, kSumColumn, sum);
        UpdateControlSum(r);
    }
    WidenColumnsToContents(IMSGridEdit);
    // Viewing: nothing can be typed; the certificate choice stays, but nothing is written.
    for (QLineEdit* field : findChildren<QLineEdit*>())
        field->setReadOnly(view || field == EditNation || field == EditSegelnr || field == EditClub
                           || field == EditEigner || field == EditStrasse || field == EditOrt || field == EditVersion
                           || field == EditDH_PLT2H || field == EditDH_PLD2H);
    // Set in both directions, as the read-only state above is, so the mode follows view at each
    // show and not an earlier one.
    ComboBoxRaceTyp->setEnabled(!view);
    m_filling = false;
}

// Gathers the row's wind cells as text and leaves the calculation to OrcControlSum. A cell without
// an item counts as an empty string, and a row without a sum item is left alone.
void TzrgIMSORCEdit::UpdateControlSum(int row)
{
    std::array<QString, OrcWindSpeeds> cells;
    for (int w = 0; w < OrcWindSpeeds; ++w)
        if (const QTableWidgetItem* item = IMSGridEdit->item(row, w + 1))
            cells[w] = item->text();
    if (QTableWidgetItem* sum = IMSGridEdit->item(row, kSumColumn)) {
        // Remembers the flag and puts it back instead of setting it to false: FormShow calls this
        // in the middle of filling, and a plain false would switch the handler on for the rest of
        // its loop.
        const bool filling = m_filling;
        m_filling = true;
        sum->setText(OrcControlSum(cells));
        m_filling = filling;
    }
}

// Starts from the stored certificate, so values the controls do not give back, such as the two
// double-handed PLT and PLD numbers, keep what the race file holds and are not blanked on storing.
TOrcCertificateForm TzrgIMSORCEdit::FormFromControls() const
{
    TOrcCertificateForm form = LoadOrcCertificate(m_rf, meldungID);
    form.certificate = EditCertificate->currentText();
    form.typ = ComboBoxRaceTyp->currentText();
    form.nat = EditNat->text();
    form.fileID = EditFileID->text();
    form.certno = EditCertno->text();
    form.age = EditAge->text();
    form.crew = Editcrewweight->text();
    form.date = EditDate->text();
    form.time = EditTime->text();
    form.da = EditDA->text();
    form.gph = EditGPH->text();
    form.ilcga = EditILCGA->text();
    form.totOff = EditToTOff->text();
    form.totIn = EditToTIn->text();
    form.pltOff = EditPLTOff->text();
    form.pldOff = EditPLDOff->text();
    form.pltIn = EditPLTIn->text();
    form.pldIn = EditPLDIn->text();
    form.dhTot = EditDH_ToT->text();
    form.dhTod = EditDH_ToD->text();
    for (int k = 0; k < 3; ++k) {
        form.triOff[k] = EditTriOff[k]->text();
        form.triIn[k] = EditTriIn[k]->text();
    }
    // The reverse of the filling in FormShow, with the same shift by one row and one column. A
    // cell without an item keeps the loaded value.
    for (int r = 1; r <= OrcGridRows; ++r)
        for (int w = 0; w < OrcWindSpeeds; ++w)
            if (const QTableWidgetItem* item = IMSGridEdit->item(r, w + 1))
                form.grid[r - 1][w] = item->text();
    form.bootsname = EditBootsname->text();
    form.klasse = EditClass->text();
    form.loa = EditLoA->text();
    return form;
}

// The result is not looked at, so Escape stores the certificate just as "Close" does. In view
// mode, or without an entry ID, the dialog closes with nothing checked or written.
void TzrgIMSORCEdit::done(int result)
{
    if (!view && !meldungID.isEmpty()) {
        const TOrcCertificateForm form = FormFromControls();
        // A value the handicap could not read keeps the dialog open, and nothing is written.
        if (const QString fault = OrcCertificateFault(form); !fault.isEmpty()) {
            m_rf.ui().ErrorBox(fault);
            // Leaving before QDialog::done is what keeps the window open, with the typed values
            // still in it.
            return;
        }
        StoreOrcCertificate(m_rf, meldungID, form);
    }
    QDialog::done(result);
}

void OpenOrcCertificateEditor(TData_RaceFile& raceFile, const QString& ID, const QString& caption, bool view,
                              int fontSize)
{
    // Changes still pending in the race file are written before the editor opens. An error thrown
    // here reaches the caller before any window has been created.
    raceFile.flushfile();
    TzrgIMSORCEdit* w = FindOrCreateForm(zrgIMSORCEdit, raceFile);
    // Both must be set before ExecModal: showing the window runs FormShow, which loads by this ID
    // and locks the fields by this mode.
    w->meldungID = ID;
    w->view = view;
    w->setWindowTitle(caption);
    if (fontSize > 0)
        SetFormFontSize(w, fontSize);
    ExecModal(*w);
    delete w;
}
