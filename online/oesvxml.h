#pragma once
// The federation's answer documents and their value conversions. An answer is the text of an XML
// document without namespace: a root element holding items, each item one child element per field
// whose text is the value. Documents with a DTD are refused (no entity of an answer is ever expanded).

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <vector>

// An element's value: its text, or a null value when the item lacks the element.
QString XMLVarToStr(const QVariant& value);
// The decimal whole number of the text; 0 for an empty text or one that is not a whole number.
qint64 XMLVarToInt(const QVariant& value);
// "yyyy-mm-dd", zero-padded.
QString DateToXMLDate(const QDate& date);
// Year from characters 1 to 4, month from 6 and 7, day from 9 and 10 (the separators are not looked
// at); a null date for an empty text or one that gives no valid date.
QDate XMLDateToDate(const QString& text);
QDate XMLVarToDate(const QVariant& value);

// One item of an answer: its child elements by name.
class TXMLItem {
public:
    QString name;
    QHash<QString, QString> fields;
    // The child's text, or a null value when the item has no such child.
    QVariant value(const QString& element) const;
};

struct TXMLAnswerDocument {
    bool ok = false;   // read to its end without error
    QString error;     // why not
    std::vector<TXMLItem> items; // the items read before any error, in document order
};

// Reads `text` as a document whose root must be `rootName` and whose items must all be `itemName`.
TXMLAnswerDocument ReadAnswerDocument(const QString& text, const QString& rootName, const QString& itemName);
// The four answers: "Klassen" of "Klasse", "Klassen" of "Yardstick", "Personen" of "Person",
// "Regatten" of "Regatta".
TXMLAnswerDocument GetKlassen(const QString& text);
TXMLAnswerDocument GetYSKlassen(const QString& text);
TXMLAnswerDocument GetPersonen(const QString& text);
TXMLAnswerDocument GetRegatten(const QString& text);
