#pragma once
// The organising club's address: kept per installation in "zrg.ini", section "Vereinsdaten", and
// printed by the results view. The dialog reads the address when shown and writes all nine fields when
// it closes, however it is closed; the club's name comes from the opener.

#include <QDialog>
#include <QList>
#include <QString>

class QLineEdit;

namespace Vereinsdaten {
inline const QString Section = QStringLiteral("Vereinsdaten");
// The keys in the order they are written; "Verein" is written but never read back.
inline const QStringList Keys = {QStringLiteral("Verein"), QStringLiteral("PlzOrt"),   QStringLiteral("Str"),
                                 QStringLiteral("Land"),   QStringLiteral("Internet"), QStringLiteral("Tel"),
                                 QStringLiteral("Fax"),    QStringLiteral("Mail"),     QStringLiteral("c_o")};
} // namespace Vereinsdaten

class TzrgDatenVerein : public QDialog {
    Q_OBJECT
public:
    explicit TzrgDatenVerein(QWidget* parent = nullptr);

    // The field of a key of Vereinsdaten::Keys.
    QLineEdit* Field(const QString& key) const;
    QLineEdit* EditVerein = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QList<QLineEdit*> m_fields; // in the order of Vereinsdaten::Keys
    bool m_written = false;
};
