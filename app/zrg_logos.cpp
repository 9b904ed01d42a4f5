/*
 * Lets the user set a JPEG path, a print size and a zoom for each logo place, with a preview, and
 * keeps them in the settings. The constructor builds one tab per entry of Logos::Places(); from
 * then on one index stands for the tab, the entry of m_places and the settings keys. showEvent
 * loads the stored values and hands each place to ShowPicture, which ChoosePicture also uses after
 * a new choice. Nothing is stored while the dialog is open: done() reads the fields back, once per
 * showing, guarded by m_written.
 */
#include "app/zrg_logos.h"

#include "app/logofiles.h"
#include "core/errors.h"
#include "gui/enhedit.h"
#include "gui/filedialogs.h"
#include "gui/keyboardcommands.h"
#include "app/dialogrunner.h"
#include "core/zrgsettings.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TzrgLogos::TzrgLogos(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("zrgLogos"));
    setWindowTitle(QStringLiteral("Ostrel RS Logos & Sponsoren"));
    auto* layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    SwitchPagesByKeyboard(this);
    // The button handlers below capture i by value and use it as an index into m_places, so the
    // places must be appended in this order; otherwise a button would change another tab's logo.
    for (int i = 0; i < Logos::Places().size(); ++i) {
        auto* page = new QWidget;
        auto* grid = new QGridLayout(page);
        PlaceControls c;
        c.path = new QLineEdit(page);
        c.path->setReadOnly(true);
        c.choose = new QToolButton(page);
        c.choose->setText(QStringLiteral("..."));
        c.remove = new QToolButton(page);
        c.remove->setText(QStringLiteral("X"));
        c.remove->setToolTip(QStringLiteral("Pfad löschen"));
        // Pixels are whole numbers: anything else cannot be typed, so closing never meets a bad value.
        const auto pixels = [page] {
            auto* edit = new TEnhancedEdit(page);
            // The pattern also accepts an empty field, which done() takes as "leave the stored
            // number alone". With five digits the largest number that can be typed is 99999, which
            // fits an int.
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), edit));
            return edit;
        };
        c.width = pixels();
        c.height = pixels();
        c.zoom = new QSpinBox(page);
        c.zoom->setRange(1, 1000);
        c.kilobytes = new QLineEdit(page);
        c.kilobytes->setReadOnly(true);
        c.preview = new QLabel(page);
        c.preview->setMinimumSize(300, 150);
        c.preview->setAlignment(Qt::AlignCenter);
        grid->addWidget(c.path, 0, 0, 1, 6);
        grid->addWidget(c.choose, 0, 6);
        grid->addWidget(c.remove, 0, 7);
        grid->addWidget(new QLabel(QStringLiteral("Breite"), page), 1, 0);
        grid->addWidget(c.width, 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("Höhe"), page), 1, 2);
        grid->addWidget(c.height, 1, 3);
        grid->addWidget(new QLabel(QStringLiteral("Zoom %"), page), 1, 4);
        grid->addWidget(c.zoom, 1, 5);
        grid->addWidget(new QLabel(QStringLiteral("kB"), page), 1, 6);
        grid->addWidget(c.kilobytes, 1, 7);
        grid->addWidget(c.preview, 2, 0, 1, 8);
        connect(c.choose, &QToolButton::clicked, this, [this, i] { ChoosePicture(i); });
        connect(c.remove, &QToolButton::clicked, this, [this, i] { RemovePicture(i); });
        m_places.append(c);
        PageControl->addTab(page, Logos::Places()[i].caption);
    }
    layout->addWidget(PageControl);
    BitBtnClose = new QPushButton(QStringLiteral("Schließen"), this);
    layout->addWidget(BitBtnClose, 0, Qt::AlignRight);
    connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::accept);
}

// Fills the fields anew at every showing and resets m_written so that the next done() stores them.
// The stored values go in before ShowPicture runs, because it takes the path from its field and
// may replace or clear the size.
void TzrgLogos::showEvent(QShowEvent* event)
{
    const ZrgSettings settings;
    for (int i = 0; i < m_places.size(); ++i) {
        const Logos::Place& keys = Logos::Places()[i];
        const PlaceControls& c = m_places[i];
        c.path->setText(settings.ReadString(Logos::Section, keys.path));
        c.width->setText(QString::number(settings.ReadInteger(Logos::Section, keys.width, 100)));
        c.height->setText(QString::number(settings.ReadInteger(Logos::Section, keys.height, 100)));
        c.zoom->setValue(settings.ReadInteger(Logos::Section, keys.zoom, 100));
        ShowPicture(i, true);
    }
    m_written = false;
    QDialog::showEvent(event);
}

// The path in the normal colour with its preview, size and file size when its file exists; else in red
// with the size fields empty (the stored size stays in "zrg.ini").
void TzrgLogos::ShowPicture(int place, bool takeSize)
{
    const PlaceControls& c = m_places[place];
    const QString file = c.path->text();
    QPalette palette = c.path->palette();
    // An empty path takes the same branch as a missing file, so a place without a logo shows empty
    // size fields and no preview.
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        palette.setColor(QPalette::Text, QWidget::palette().color(QPalette::Text));
        c.path->setPalette(palette);
        QImageReader reader(file);
        const QImage image = reader.read();
        if (image.isNull())
            DialogUi().ErrorBox(reader.errorString());
        // The picture is fitted into the label without distortion: in a label of 300 x 150, an
        // image of 1200 x 300 is scaled by 0.25, the smaller of 300/1200 and 150/300, and becomes
        // 300 x 75.
        c.preview->setPixmap(QPixmap::fromImage(image).scaled(c.preview->size(), Qt::KeepAspectRatio));
        c.preview->show();
        c.kilobytes->setText(GetLogoFileSize(file, true));
        int width = 0, height = 0;
        // Without takeSize, or when no size can be read, the width and height fields keep what
        // they held.
        if (takeSize && GetJpegFileSize(file, width, height)) {
            c.width->setText(QString::number(width));
            c.height->setText(QString::number(height));
        }
    } else {
        // Only the colour of the path changes here, not its text, so the name of a missing file
        // stays readable and is stored again on closing unless the caller clears it.
        palette.setColor(QPalette::Text, Qt::red);
        c.path->setPalette(palette);
        c.preview->clear();
        c.width->clear();
        c.height->clear();
        c.kilobytes->clear();
    }
}

QString TzrgLogos::ChooseLogoFile()
{
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::Kind::Open;
    request.title = windowTitle();
    // Where the folder is missing, the dialog starts where DialogStartFolder says.
    request.folder = ProgramFolder() + QStringLiteral("Logos");
    request.filter = QStringLiteral("All (*.jpg *.jpeg);;JPEG (*.jpg);;JPEG File (*.jpeg)");
    return FileDialogs().ChooseFile(request);
}

void TzrgLogos::ChoosePicture(int place)
{
    const PlaceControls& c = m_places[place];
    const QString chosen = ChooseLogoFile();
    // A cancelled dialog keeps the logo the place had.
    if (chosen.isEmpty())
        return;
    c.path->setText(chosen);
    if (!c.path->text().isEmpty() && QFileInfo(c.path->text()).isFile()) {
        ShowPicture(place, true);
    } else {
        // A chosen name that is not an existing file leaves the place without a logo: the size
        // fields are emptied, then the path as well, so closing stores an empty path.
        ShowPicture(place, false);
        c.path->clear();
        c.preview->hide();
    }
}

// Changes the fields alone; the settings follow when done() runs. It then writes the empty path
// and the zoom, which is not cleared here, but no width or height. The hidden preview returns when
// ShowPicture calls show() for a later picture.
void TzrgLogos::RemovePicture(int place)
{
    const PlaceControls& c = m_places[place];
    c.path->clear();
    c.width->clear();
    c.height->clear();
    c.preview->clear();
    c.preview->hide();
}

void TzrgLogos::done(int result)
{
    if (!m_written) {
        // Set before the writing, so a second call for the same showing goes straight to
        // QDialog::done, even when the first write failed.
        m_written = true;
        ZrgSettings settings;
        // The write order of the keys is the one the settings file has always had.
        for (int i : {0, 2, 1, 3})
            settings.WriteString(Logos::Section, Logos::Places()[i].path, m_places[i].path->text());
        for (int i = 0; i < m_places.size(); ++i) {
            const auto write = [&](const QString& key, const QLineEdit* edit) {
                bool ok = false;
                // toInt clears ok for an empty field and the key is then skipped: a place with a
                // stored width of 400 whose file is missing shows no width, and 400 is still
                // stored after closing.
                const int value = edit->text().trimmed().toInt(&ok);
                if (ok)
                    settings.WriteInteger(Logos::Section, key, value);
            };
            write(Logos::Places()[i].width, m_places[i].width);
            write(Logos::Places()[i].height, m_places[i].height);
        }
        for (int i = 0; i < m_places.size(); ++i)
            settings.WriteInteger(Logos::Section, Logos::Places()[i].zoom, m_places[i].zoom->value());
        // A failed write is reported and goes no further, so the dialog still closes.
        try {
            settings.UpdateFile();
        } catch (const EZrgError& e) {
            DialogUi().ErrorBox(e.message());
        }
    }
    QDialog::done(result);
}
