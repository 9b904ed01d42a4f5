#include "app/zrg_vereinsdaten.h"

#include "core/errors.h"
#include "app/dialogrunner.h"
#include "gui/windowhelpers.h"
#include "core/zrgsettings.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

TzrgDatenVerein::TzrgDatenVerein(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("zrgDatenVerein"));
    setWindowTitle(QStringLiteral("Ostrel RS Clubdaten"));
    auto* layout = new QVBoxLayout(this);
    auto* scroll = NewFieldScrollArea(this);
    auto* inner = new QWidget;
    auto* form = new QFormLayout(inner);
    // The fields are kept in the order of the keys (the order they are written in) but created in the
    // order they stand on the screen, which is the order Tab walks through them.
    m_fields.resize(Vereinsdaten::Keys.size());
    const std::pair<const char*, const char*> rows[] = {
        {"Verein", "Verein"}, {"c_o", "c/o"},   {"Str", "Strasse"},   {"PlzOrt", "Plz / Ort"}, {"Land", "Land"},
        {"Mail", "Mail"},     {"Internet", "Internet"}, {"Tel", "Telefon"}, {"Fax", "Fax"}};
    for (const auto& [key, label] : rows) {
        auto* field = new QLineEdit(inner);
        m_fields[Vereinsdaten::Keys.indexOf(QString::fromLatin1(key))] = field;
        form->addRow(QString::fromUtf8(label), field);
    }
    EditVerein = m_fields[0];
    scroll->setWidget(inner);
    layout->addWidget(scroll);
    auto* close = new QPushButton(QStringLiteral("Schließen"), this);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(420, 360);
}

QLineEdit* TzrgDatenVerein::Field(const QString& key) const
{
    const qsizetype i = Vereinsdaten::Keys.indexOf(key);
    return i >= 0 ? m_fields[i] : nullptr;
}

void TzrgDatenVerein::showEvent(QShowEvent* event)
{
    const ZrgSettings settings;
    for (int i = 1; i < Vereinsdaten::Keys.size(); ++i)
        m_fields[i]->setText(settings.ReadString(Vereinsdaten::Section, Vereinsdaten::Keys[i]));
    m_written = false;
    QDialog::showEvent(event);
}

// Every way of closing a dialog ends here (close button, close box, Escape).
void TzrgDatenVerein::done(int result)
{
    if (!m_written) {
        m_written = true;
        ZrgSettings settings;
        for (int i = 0; i < Vereinsdaten::Keys.size(); ++i)
            settings.WriteString(Vereinsdaten::Section, Vereinsdaten::Keys[i], m_fields[i]->text());
        try {
            settings.UpdateFile();
        } catch (const EZrgError& e) {
            DialogUi().ErrorBox(e.message());
        }
    }
    QDialog::done(result);
}
