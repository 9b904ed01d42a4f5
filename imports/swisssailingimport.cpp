#include "imports/swisssailingimport.h"

#include "core/coreui.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "core/textlistfile.h"
#include "imports/plainxmlreader.h"

#include <QHash>
#include <QStringBuilder>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

const QString kRegattaTag = QStringLiteral("swissSailingRegattaID");
const QString kEntryTag = QStringLiteral("YachtImportFromSwissSailingRegattaID");

constexpr qsizetype kXmlPiece = 16 * 1024;

// The document as a flat list of elements; index 0 is a stand-in parent of the root. Kept flat, so
// neither reading nor freeing a deeply nested file recurses, and children are linked by index, so an
// element costs no list of its own. A large export has a few hundred thousand elements of a dozen
// names: each name is kept once, and the list is sized before it is filled.
struct Element {
    int name = -1; // in m_names
    int firstChild = -1;
    int lastChild = -1;
    int nextSibling = -1;
    QString text; // of an element without children; an element with children has none that is read
};

class Document {
public:
    bool Read(const QByteArray& bytes, QString& error)
    {
        // A fault is reported as the reader finds it in the whole file (an undecodable byte, for one, at
        // the declaration), so that the message never depends on where a piece ended.
        // The plain reader takes an export as the exporting program writes it, in a tenth of the time; any
        // other document, and every fault, is read by Qt's reader, whose messages and refusals stand.
        return ReadPlain(bytes) || ReadInPieces(bytes, kXmlPiece, error) ||
               ReadInPieces(bytes, bytes.size(), error);
    }

    int Root() const { return m_elements[0].firstChild; }

    // The index of an element name, -1 when no element has it.
    int Name(QStringView name) const
    {
        const int compared = ComparedName(name);
        return compared >= 0 ? compared : m_nameIndex.value(QString::fromRawData(name.data(), name.size()), -1);
    }

    // The first child of `parent` named `name` (an index of Name); -1 when there is none.
    int Child(int parent, int name) const
    {
        if (parent < 0 || name < 0)
            return -1;
        for (int child = m_elements[size_t(parent)].firstChild; child >= 0; child = m_elements[size_t(child)].nextSibling)
            if (m_elements[size_t(child)].name == name)
                return child;
        return -1;
    }
    int Child(int parent, QStringView name) const { return Child(parent, Name(name)); }
    std::vector<int> Children(int parent) const
    {
        std::vector<int> children;
        if (parent >= 0)
            for (int child = m_elements[size_t(parent)].firstChild; child >= 0; child = m_elements[size_t(child)].nextSibling)
                children.push_back(child);
        return children;
    }

    // The text of the child `name`: empty when it is missing, a fault when it holds elements. The text
    // is taken out of the document, which is read into an export once: no element's text is asked for
    // twice, and none is shared with the document only to be let go with it.
    QString Text(int parent, int name) { return TakeText(Child(parent, name), name); }

    // Text(parent, names[i]) into *texts[i] for every i, in one walk along the children; faults in the
    // order of `names`, as one Text after another finds them.
    template <size_t N>
    void Texts(int parent, const std::array<int, N>& names, const std::array<QString*, N>& texts)
    {
        if (parent < 0)
            return;
        std::array<int, N> found;
        found.fill(-1);
        for (int child = m_elements[size_t(parent)].firstChild; child >= 0; child = m_elements[size_t(child)].nextSibling)
            for (size_t i = 0; i < N; ++i)
                if (found[i] < 0 && names[i] >= 0 && m_elements[size_t(child)].name == names[i]) {
                    found[i] = child;
                    break;
                }
        for (size_t i = 0; i < N; ++i)
            *texts[i] = TakeText(found[i], names[i]);
    }
    QString Text(int parent, QStringView name) { return Text(parent, Name(name)); }
    const QString& fault() const { return m_fault; }

private:
    QString TakeText(int element, int name)
    {
        if (element < 0)
            return QString();
        if (m_elements[size_t(element)].firstChild >= 0) {
            if (m_fault.isEmpty())
                m_fault = SwissSailingTexte::TextExpected.arg(m_names[size_t(name)]);
            return QString();
        }
        // Nearly every text has nothing to trim: handed on as it is, without the library's look at it.
        QString text = std::move(m_elements[size_t(element)].text);
        if (text.isEmpty() || (!text.front().isSpace() && !text.back().isSpace()))
            return text;
        return std::move(text).trimmed();
    }

    // The reader gets the file in pieces, each when it has read the one before: given the whole file at
    // once it decodes it whole, and reading out of a buffer that large takes twice the time. A piece ends
    // before a "<", so no text and no character is ever split between two, and once the root element is
    // closed the reader gets the rest, so content after it is found as it is in the whole file.
    bool ReadInPieces(const QByteArray& bytes, qsizetype piece, QString& error)
    {
        Start(bytes.size());
        QXmlStreamReader reader;
        qsizetype fed = 0;
        const auto feed = [&](qsizetype end) {
            reader.addData(bytes.mid(fed, end - fed));
            fed = end;
        };
        for (;;) {
            if (reader.atEnd()) {
                if (reader.error() != QXmlStreamReader::PrematureEndOfDocumentError || fed >= bytes.size())
                    break;
                const qsizetype cut = piece < bytes.size() - fed ? bytes.indexOf('<', fed + piece) : -1;
                feed(cut < 0 ? bytes.size() : cut);
            }
            switch (reader.readNext()) {
            case QXmlStreamReader::DTD:
            case QXmlStreamReader::EntityReference:
                error = SwissSailingTexte::Dtd;
                return false;
            case QXmlStreamReader::StartElement:
                Open(reader.name());
                break;
            case QXmlStreamReader::EndElement:
                m_open.pop_back();
                if (m_open.size() == 1)
                    feed(bytes.size());
                break;
            case QXmlStreamReader::Characters:
                // A text comes as one piece nearly always: made to its size, not grown.
                if (Element* element = TextElement(); element != nullptr && element->text.isEmpty())
                    element->text = reader.text().toString();
                else if (element != nullptr)
                    element->text += reader.text();
                break;
            default:
                break;
            }
        }
        if (reader.hasError()) {
            error = QStringLiteral("Zeile %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
            return false;
        }
        return true;
    }

    bool ReadPlain(const QByteArray& bytes)
    {
        Start(bytes.size());
        PlainXmlReader reader(bytes);
        for (;;) {
            switch (reader.Next()) {
            case PlainXmlReader::Token::StartElement:
                Open(reader.name());
                break;
            case PlainXmlReader::Token::EndElement:
                m_open.pop_back();
                break;
            case PlainXmlReader::Token::Characters:
                // The text between a parent's children is not read: not decoded either.
                if (Element* element = TextElement(); element != nullptr && element->text.isEmpty())
                    element->text = reader.text();
                else if (element != nullptr)
                    element->text += reader.text();
                break;
            case PlainXmlReader::Token::EndDocument:
                return true;
            case PlainXmlReader::Token::NotMine:
                return false;
            }
        }
    }

    void Start(qsizetype bytes)
    {
        m_elements.clear();
        // An element of an export takes some 20 bytes or more; the estimate is bounded, and a denser file
        // only makes the list grow.
        m_elements.reserve(size_t(std::min<qsizetype>(bytes / 16 + 16, qsizetype(1) << 20)));
        m_elements.emplace_back();
        m_open = {0};
        m_plainNames.fill({});
    }

    template <typename NameView>
    void Open(NameView name)
    {
        const int element = int(m_elements.size());
        Element& parent = m_elements[size_t(m_open.back())];
        parent.text.clear();
        if (parent.lastChild < 0)
            parent.firstChild = element;
        else
            m_elements[size_t(parent.lastChild)].nextSibling = element;
        parent.lastChild = element;
        m_open.push_back(element);
        m_elements.emplace_back().name = NameIndex(name);
    }

    // The open element, when a text there is read: it has no children.
    Element* TextElement()
    {
        Element& element = m_elements[size_t(m_open.back())];
        return element.firstChild < 0 ? &element : nullptr;
    }

    // The plain reader's names are ASCII and short, and stay in the file's bytes while it is read: each
    // is compared as it stands there.
    int NameIndex(QLatin1StringView name)
    {
        // A name is looked for where its length and its first and last letters put it: the names of an
        // export hold a slot each. Two names of one slot take it in turn, each found again below.
        const size_t at = size_t(name.size() * 4 + name.front().toLatin1() * 3 + name.back().toLatin1());
        auto& slot = m_plainNames[at % kPlainSlots];
        if (slot.first.size() == name.size() && std::memcmp(slot.first.data(), name.data(), size_t(name.size())) == 0)
            return slot.second;
        char16_t wide[PlainXmlReader::kMaxName];
        std::copy(name.begin(), name.end(), wide);
        const int index = NameIndex(QStringView(wide, name.size()));
        slot = {name, index};
        return index;
    }

    int NameIndex(QStringView name)
    {
        // An export has a few dozen names, found faster by comparing than by hashing; a file of ever
        // new names is looked up in the index beyond those.
        if (const int compared = ComparedName(name); compared >= 0)
            return compared;
        // The raw string only looks the name up; what is kept is a copy.
        if (const auto at = m_nameIndex.constFind(QString::fromRawData(name.data(), name.size()));
            at != m_nameIndex.cend())
            return *at;
        const int index = int(m_names.size());
        m_names.push_back(name.toString());
        m_nameIndex.insert(m_names.back(), index);
        return index;
    }

    // -1 when the name is not among the first few.
    int ComparedName(QStringView name) const
    {
        const size_t compared = std::min(m_names.size(), kComparedNames);
        for (size_t i = 0; i < compared; ++i)
            if (m_names[i].size() == name.size() && QStringView(m_names[i]) == name)
                return int(i);
        return -1;
    }

    static constexpr size_t kComparedNames = 32;
    std::vector<int> m_open; // the open elements while reading, 0 the stand-in
    std::vector<Element> m_elements; // grows by moving, never by copying its elements
    std::vector<QString> m_names;
    static constexpr size_t kPlainSlots = 61;
    std::array<std::pair<QLatin1StringView, int>, kPlainSlots> m_plainNames; // into the bytes being read
    QHash<QString, int> m_nameIndex;
    QString m_fault;
};

// The decimal digits of a count, as QString::number writes them, without a string of their own.
class CountDigits {
public:
    QStringView Of(qsizetype count)
    {
        char16_t* const end = m_digits.data() + m_digits.size();
        char16_t* p = end;
        do {
            *--p = char16_t(u'0' + count % 10);
            count /= 10;
        } while (count > 0);
        return QStringView(p, end - p);
    }

private:
    std::array<char16_t, 20> m_digits;
};

// The names of a person's fields, looked up once per document.
struct PersonNames {
    int nachname, vorname, club, swisssailingnr, geburtsdatum, skipper;
    explicit PersonNames(const Document& doc)
        : nachname(doc.Name(u"nachname")), vorname(doc.Name(u"vorname")), club(doc.Name(u"club")),
          swisssailingnr(doc.Name(u"swisssailingnr")), geburtsdatum(doc.Name(u"geburtsdatum")),
          skipper(doc.Name(u"skipper"))
    {
    }
};

TSwissSailingPerson ReadPerson(Document& doc, const PersonNames& names, int element)
{
    TSwissSailingPerson person;
    doc.Texts<6>(element, {names.nachname, names.vorname, names.club, names.swisssailingnr, names.geburtsdatum, names.skipper},
                 {&person.nachname, &person.vorname, &person.club, &person.swisssailingnr, &person.geburtsdatum,
                  &person.skipper});
    return person;
}

} // namespace

bool ParseSwissSailingXML(const QByteArray& bytes, TSwissSailingExport& data, QString& error)
{
    data = TSwissSailingExport{};
    Document doc;
    if (!doc.Read(bytes, error))
        return false;
    const int root = doc.Root();
    const PersonNames names(doc);
    const int regatta = doc.Child(root, QStringLiteral("regatta"));
    data.regattaID = doc.Text(regatta, QStringLiteral("regattaID"));
    data.club = doc.Text(regatta, QStringLiteral("club"));
    data.wettfahrtleiter = ReadPerson(doc, names, doc.Child(regatta, QStringLiteral("wettfahrtleiter")));
    for (int member : doc.Children(doc.Child(regatta, QStringLiteral("jury"))))
        data.jury.append(ReadPerson(doc, names, member));
    for (int element : doc.Children(doc.Child(root, QStringLiteral("anmeldungen")))) {
        TSwissSailingRegistration registration;
        registration.startkategorie = doc.Text(element, QStringLiteral("startkategorie"));
        registration.registrationid = doc.Text(element, QStringLiteral("registrationid"));
        registration.bootstyp = doc.Text(element, QStringLiteral("bootstyp"));
        registration.bootsname = doc.Text(element, QStringLiteral("bootsname"));
        registration.landeszeichen = doc.Text(element, QStringLiteral("landeszeichen"));
        registration.segelnummer = doc.Text(element, QStringLiteral("segelnummer"));
        const std::vector<int> crew = doc.Children(doc.Child(element, QStringLiteral("crew")));
        registration.crew.reserve(qsizetype(crew.size()));
        for (int member : crew)
            registration.crew.append(ReadPerson(doc, names, member));
        data.anmeldungen.append(std::move(registration));
    }
    if (!doc.fault().isEmpty()) {
        error = doc.fault();
        data = TSwissSailingExport{};
        return false;
    }
    return true;
}

QString SwissSailingImportTag(const QString& regattaID)
{
    return QStringLiteral("SwissSailingRegattaID=") + regattaID;
}

QString SwissSailingPersonText(const TSwissSailingPerson& person)
{
    return person.nachname + QStringLiteral(", ") + person.vorname + QStringLiteral(" [SSNr ") + person.swisssailingnr +
           u']';
}

bool ImportSwissSailingXML(TData_RaceFile& rf, const QString& fileName, QStringList& log)
{
    CoreUi& ui = rf.ui();
    log.clear();
    QByteArray bytes;
    QString error;
    if (fileName.isEmpty() || !ReadBoundedFile(fileName, bytes, error)) {
        ui.ErrorBox(SwissSailingTexte::Unreadable.arg(fileName, error));
        return false;
    }
    TSwissSailingExport data;
    if (!ParseSwissSailingXML(bytes, data, error)) {
        ui.ErrorBox(SwissSailingTexte::XmlError.arg(fileName, error));
        return false;
    }

    const QString earlier = rf.Getkey(kStammdaten, kRegattaTag, 0, 0);
    if (!earlier.isEmpty()) {
        if (!ui.QuestionYesNo(QStringLiteral("Import \"") + earlier +
                              QStringLiteral("\" existiert!\rAlle Daten des alten Imports löschen und mit neuem Import "
                                             "fortfahren?"))) {
            log.append(QStringLiteral("Alter Import bleibt erhalten. Nichts getan."));
            return false;
        }
        log.append(QStringLiteral("Daten aus altem Import werden gelöscht."));
        rf.Setkey(kStammdaten, kRegattaTag, 0, 0, QString());
        // Every tagged entry goes, whichever regatta it came from; entries made by hand carry no tag.
        for (const QString& entry : rf.SectionsWithPrefix(u"M "))
            if (!rf.Getkey(entry, kEntryTag, 0, 0).isEmpty())
                rf.DeleteID(entry);
    }

    log.append(QStringLiteral("Importiere neue Daten:"));
    const QString tag = SwissSailingImportTag(data.regattaID);
    rf.Setkey(kStammdaten, kRegattaTag, 0, 0, tag);
    log.append(tag);
    rf.Setkey(kStammdaten, QStringLiteral("yachtclub"), 0, 0, data.club);
    log.append(QStringLiteral("Regatta-Club: ") + data.club);
    const QString officer = SwissSailingPersonText(data.wettfahrtleiter);
    rf.Setkey(kStammdaten, QStringLiteral("wettfahrtleiter"), 0, 0, officer);
    log.append(QStringLiteral("Wettfahrtleiter      =") + officer);
    QStringList jury;
    for (const TSwissSailingPerson& member : data.jury)
        jury.append(SwissSailingPersonText(member));
    const QString juryText = jury.join(QStringLiteral(", "));
    rf.Setkey(kStammdaten, QStringLiteral("schiedsgericht"), 0, 0, juryText);
    log.append(QStringLiteral("Jury                 =") + juryText);
    log.append(QStringLiteral("Lese %1 Anmeldungen.").arg(data.anmeldungen.size()));

    for (qsizetype r = 0; r < data.anmeldungen.size(); ++r) {
        const TSwissSailingRegistration& registration = data.anmeldungen[r];
        const QString i = QString::number(r + 1);
        const QString ID = rf.NewMeldungID();
        TData_RaceFile::EntryWriter entry(rf, ID);
        entry.Setkey(kEntryTag, 0, 0, tag);
        log.append(QStringLiteral("Meldung ") + i + u':');
        if (!registration.startkategorie.trimmed().isEmpty())
            log.append(QStringLiteral("Startkat     =") + registration.startkategorie +
                       QStringLiteral(" z.Zt. nicht weiterverwendet in OstrelNG!"));
        const std::pair<QString, std::pair<QString, QString>> fields[] = {
            {registration.registrationid, {QStringLiteral("Registr.ID   ="), QStringLiteral("CrewAkreditierungen")}},
            {registration.bootstyp, {QStringLiteral("Bootsklasse     ="), QStringLiteral("Bootsklasse")}},
            {registration.bootsname, {QStringLiteral("Bootsname    ="), QStringLiteral("Bootsname")}},
            {registration.landeszeichen, {QStringLiteral("Landeszeichen="), QStringLiteral("Nation")}},
            {registration.segelnummer, {QStringLiteral("Segelnummer  ="), QStringLiteral("Segelnr")}},
        };
        for (const auto& [value, target] : fields) {
            log.append(target.first + value);
            entry.Setkey(target.second, 0, 0, value);
        }
        bool skipperSeen = false;
        int n = 0;
        // Collected and written once per key: element by element, a large crew would cost a pass over
        // the whole list for every member.
        // Views of the export's texts, which outlive the writes.
        QList<QStringView> names, clubs, memberIDs, years;
        for (QList<QStringView>* list : {&names, &clubs, &memberIDs, &years})
            list->reserve(registration.crew.size());
        // Each log line is made in one piece, its numbers written in place: a crew can have thousands of
        // members.
        const auto line = [&i](QStringView head, QStringView count, const TSwissSailingPerson& member) -> QString {
            return head % count % QStringLiteral(" (für Meldung ") % i % QStringLiteral(") = ") % member.nachname
                 % QStringLiteral("; ") % member.club % QStringLiteral("; ") % member.swisssailingnr;
        };
        CountDigits memberNumber;
        for (const TSwissSailingPerson& member : registration.crew) {
            if (member.skipper == u"true") {
                log.append(line(u"Skipper", QStringView(), member));
                entry.Setkey(QStringLiteral("Steuermann"), 0, 0, member.nachname);
                entry.Setkey(QStringLiteral("Steuermann"), 1, 0, member.vorname);
                entry.Setkey(QStringLiteral("ClubKz"), 0, 0, member.club);
                entry.Setkey(QStringLiteral("SwissSailingMitgliedsID"), 0, 0, member.swisssailingnr);
                entry.Setkey(QStringLiteral("SteuermannJG"), 0, 0, member.geburtsdatum.left(4));
                if (skipperSeen)
                    log.append(QStringLiteral("Error in XML: Mehr als ein Skipper angegeben für Meldung ") + i + u'.');
                skipperSeen = true;
                continue;
            }
            ++n;
            log.append(line(u"Crew-Mitglied ", memberNumber.Of(n), member));
            // A crew member is kept by family name only.
            names.append(member.nachname);
            clubs.append(member.club);
            memberIDs.append(member.swisssailingnr);
            years.append(QStringView(member.geburtsdatum).left(4));
        }
        entry.Flush();
        rf.SetkeyElements(ID, QStringLiteral("Vorschoter"), 1, names);
        rf.SetkeyElements(ID, QStringLiteral("VorschoterClubKz"), 1, clubs);
        rf.SetkeyElements(ID, QStringLiteral("SwissSailingMitgliedsID"), 1, memberIDs);
        rf.SetkeyElements(ID, QStringLiteral("VorschoterJG"), 1, years);
    }
    rf.flushfile();
    return true;
}
