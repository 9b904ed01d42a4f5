/*
 * Reads an answer text in one forward pass into a list of items and converts single values between
 * text, numbers and dates. The Get functions choose only the root and item names;
 * ReadAnswerDocument does the work and reports failure through `ok` and `error`. A field then
 * travels from TXMLItem::value through one of the XMLVarTo functions, where a missing element ends
 * as an empty string, 0 or a null date. No state is kept between calls.
 */
#include "online/oesvxml.h"

#include <QXmlStreamReader>

namespace {

const QString kMsgDocumentDtd = QStringLiteral("Das Dokument enthält eine DTD.");
const QString kMsgRoot = QStringLiteral("Das Dokument beginnt mit \"%1\" statt \"%2\".");
const QString kMsgItem = QStringLiteral("Das Dokument enthält \"%1\" statt \"%2\".");
const QString kMsgNoRoot = QStringLiteral("Das Dokument ist leer.");

} // namespace

QString XMLVarToStr(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

qint64 XMLVarToInt(const QVariant& value)
{
    // Blanks around the number are accepted, so " 42 " gives 42, while "4.5" gives 0. The caller
    // cannot tell that 0 from a real one.
    bool ok = false;
    const qint64 number = XMLVarToStr(value).trimmed().toLongLong(&ok);
    return ok ? number : 0;
}

QString DateToXMLDate(const QDate& date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QDate XMLDateToDate(const QString& text)
{
    // Ten characters are the least that hold all three parts. Anything after them is ignored, so
    // "2024-03-05T10:00" still gives the 5th of March.
    if (text.size() < 10)
        return QDate();
    bool okYear = false, okMonth = false, okDay = false;
    const int year = text.mid(0, 4).toInt(&okYear);
    const int month = text.mid(5, 2).toInt(&okMonth);
    const int day = text.mid(8, 2).toInt(&okDay);
    // Only digits count: a sign or blank inside a part would let "05.03.2024" read as a date.
    for (const QString& part : {text.mid(0, 4), text.mid(5, 2), text.mid(8, 2)})
        for (const QChar c : part)
            if (!c.isDigit())
                return QDate();
    if (!okYear || !okMonth || !okDay)
        return QDate();
    // Three readable numbers can still name no day: "2023-02-29" ends here as a null date.
    const QDate date(year, month, day);
    return date.isValid() ? date : QDate();
}

QDate XMLVarToDate(const QVariant& value)
{
    return XMLDateToDate(XMLVarToStr(value));
}

QVariant TXMLItem::value(const QString& element) const
{
    const auto it = fields.constFind(element);
    return it == fields.constEnd() ? QVariant() : QVariant(*it);
}

TXMLAnswerDocument ReadAnswerDocument(const QString& text, const QString& rootName, const QString& itemName)
{
    TXMLAnswerDocument document;
    QXmlStreamReader reader(text);
    // Counts the open elements: 1 is the root, 2 an item, 3 a field. It is raised before a start
    // tag is handled and lowered after an end tag is, so both tags of one element see the same
    // depth.
    int depth = 0;
    bool rootSeen = false;
    TXMLItem item;
    QString field;
    QString fieldText;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD) {
            document.error = kMsgDocumentDtd;
            return document;
        }
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QString name = reader.name().toString();
            if (depth == 1) {
                if (name != rootName) {
                    document.error = kMsgRoot.arg(name, rootName);
                    return document;
                }
                rootSeen = true;
            } else if (depth == 2) {
                if (name != itemName) {
                    document.error = kMsgItem.arg(name, itemName);
                    return document;
                }
                // A fresh item for each element, so no field of the previous one stays behind when
                // this one lacks it.
                item = TXMLItem();
                item.name = name;
            } else if (depth == 3) {
                field = name;
                fieldText.clear();
            }
        } else if (token == QXmlStreamReader::Characters && depth >= 3) {
            // The reader may deliver one text in several pieces, so they are joined. Text of
            // deeper elements joins the field too: "x" followed by a nested "y" gives "xy".
            fieldText += reader.text();
        } else if (token == QXmlStreamReader::EndElement) {
            // When an item repeats a child name, the last one wins, as insert replaces the value.
            if (depth == 3)
                item.fields.insert(field, fieldText);
            else if (depth == 2)
                document.items.push_back(item);
            --depth;
        }
    }
    // The loop also ends on a parse error, such as a text cut off in the middle, so the end alone
    // proves nothing.
    if (reader.hasError()) {
        document.error = reader.errorString();
        return document;
    }
    if (!rootSeen) {
        document.error = kMsgNoRoot;
        return document;
    }
    document.ok = true;
    return document;
}

TXMLAnswerDocument GetKlassen(const QString& text)
{
    return ReadAnswerDocument(text, QStringLiteral("Klassen"), QStringLiteral("Klasse"));
}

TXMLAnswerDocument GetYSKlassen(const QString& text)
{
    return ReadAnswerDocument(text, QStringLiteral("Klassen"), QStringLiteral("Yardstick"));
}

TXMLAnswerDocument GetPersonen(const QString& text)
{
    return ReadAnswerDocument(text, QStringLiteral("Personen"), QStringLiteral("Person"));
}

TXMLAnswerDocument GetRegatten(const QString& text)
{
    return ReadAnswerDocument(text, QStringLiteral("Regatten"), QStringLiteral("Regatta"));
}
