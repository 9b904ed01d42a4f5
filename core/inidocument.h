#pragma once
// An INI document held in memory, as the race file and "zrg.ini" need it: section and key names match
// without regard to case, sections and keys keep their order, a second header of a section is ignored
// together with its keys, and the file is written back in the encoding it was read with.
// Values are the raw stored texts; escaping is the caller's business.
//
// What a load read stays in the document as one text: a key or value the file held is only its place
// in that text until it is set, and a value becomes a string of its own when it is first asked for as
// one (then every further read shares it). Reading therefore fills that store: the document is not to
// be read from two threads at once.

#include "core/sectionindex.h"
#include "core/textfilerules.h"
#include "core/textencoding.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <span>
#include <vector>

class IniDocument {
public:
    enum class Encoding { Ansi, Utf8, Utf16LE, Utf16BE };

    // The largest file a document reads, in bytes (its text has at most as many characters): a larger
    // one is refused by LoadFromFileChecked and read as an empty document otherwise.
    static constexpr qint64 MaxFileBytes = (qint64(1) << 31) - 1;
    // "Blank" in the reading rules: every character up to U+0020, dropped around names, keys and values.
    static constexpr bool IsBlank(char16_t c) { return c <= 0x20; }

    IniDocument() = default;
    // Reads `fileName` (an empty document when it does not exist) and points the document at it.
    explicit IniDocument(const QString& fileName);

    // Replaces the whole content by the file's; a missing file gives an empty document.
    void LoadFromFile(const QString& fileName);
    void LoadFromBytes(const QByteArray& bytes);
    // As LoadFromFile, for files whose loss would cost data: a file that exists but cannot be read, whose
    // bytes do not decode in the encoding its start announces, that holds text but no section at all, or
    // that is larger than MaxFileBytes is refused with EFileReadError, and the document stays as it was.
    // A file that holds a control character other than tab, CR and LF is no text file and refused too.
    void LoadFromFileChecked(const QString& fileName);
    // Where the file the last checked load read ends inside a line (TextCutOffAtEnd): it was cut off
    // there and is read as far as it goes. None for a whole file and after any other load.
    const TTextCutOff& CutOff() const { return m_cutOff; }
    // The lines the last load read but a save will not write back as they stood (comments, lines before
    // the first section, repeated sections and keys, unfinished section headers), each named with its
    // line number; at most a few dozen, the rest counted in the last line.
    const QStringList& DroppedLines() const { return m_dropped; }
    // The lines of a file without a mark, read as UTF-8, that held bytes that are no UTF-8: each such byte
    // is a U+FFFD in the text (see Decode). Empty for every other file.
    const TLinesNoUtf8& LinesNotUtf8() const { return m_linesNotUtf8; }
    // The document as UpdateFile writes it.
    QByteArray ToBytes() const;

    // Where the next UpdateFile writes; changes nothing on disk.
    void SetFileName(const QString& fileName) { m_fileName = fileName; }
    const QString& FileName() const { return m_fileName; }
    // Writes the document to its file through a temporary file and a rename, so the file on disk is
    // either the old or the new one. Throws EFileWriteError. A document in the code page is written in
    // it only where it reads back as it was: every character held there, and no bytes that would read
    // as UTF-8 (HoldsUtf8MultiByteSequence: "ß–" is 0xDF 0x96, one UTF-8 letter). Otherwise it is written
    // in UTF-8 with its byte-order mark, which every reader takes; the document itself stays in the code
    // page, so the next write without such a character is in the code page again.
    void UpdateFile() const;

    // The encoding the document was read in (the code page for a new one).
    Encoding encoding() const { return m_encoding; }
    // `text` as bytes in `encoding`, with its byte-order mark; outside the code page "?" stands in.
    static QByteArray Encode(const QString& text, Encoding encoding);
    // The text of `bytes` and its encoding; false with `error` set when the bytes do not decode. A file
    // without a mark is UTF-16 by its zero bytes (refused), else UTF-8 when the census says so
    // (TUtf8Census::ReadsAsUtf8), each byte in it that is no UTF-8 a U+FFFD and its line in
    // `linesNotUtf8` when given; else the code page.
    static bool Decode(const QByteArray& bytes, QString& text, Encoding& encoding, QString& error,
                       TLinesNoUtf8* linesNotUtf8 = nullptr);
    void SetEncoding(Encoding encoding) { m_encoding = encoding; }

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QString ReadString(const QString& section, const QString& key, const QString& def = QString()) const;
    // Overwrites in place or appends at the end of the section; a new section goes to the end. A write
    // of the value the key holds, a delete of a key or section that is not there, changes nothing, not
    // even the revision.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void DeleteKey(const QString& section, const QString& key);
    void EraseSection(const QString& section);
    QStringList ReadSections() const;
    // The sections by position, for readers that go on from where they stopped: while
    // SectionOrderRevision() stays the same, sections are only ever added at the end.
    qsizetype SectionCount() const { return static_cast<qsizetype>(m_sections.size()); }
    const QString& SectionName(qsizetype position) const { return m_sections[static_cast<size_t>(position)].name; }
    quint64 SectionOrderRevision() const { return m_sectionOrderRevision; }
    // The names of the sections that start with `prefix` (case as written), in order.
    QStringList ReadSectionsWithPrefix(QStringView prefix) const;
    QStringList ReadSection(const QString& section) const; // key names in order
    void Clear();
    // Takes over `other`'s content, file name and encoding; the revision still grows.
    void Replace(IniDocument&& other);

    // Grows with every change of the content, so readers can tell whether what they derived is stale. The
    // values are unique among all documents of the process: a revision stands for one state of one
    // document.
    quint64 Revision() const { return m_revision; }

    // A value the document changed: the key written or deleted, named as the writer named it, and the
    // revision the change made.
    struct ValueChange {
        quint64 revision = 0;
        QString section;
        QString key;
    };
    // Sets `changes` to the value changes since `revision` (a revision of this document), in order, so
    // that a reader can bring what it derived up to date; a key may be named more than once. False when
    // the document changed since then in more than values of sections it had (a section added, erased
    // or replaced, a load, a clear), or when the changes reach back further than the document keeps
    // them (the last few hundred).
    bool ValueChangesSince(quint64 revision, std::vector<ValueChange>& changes) const;

    struct Entry {
        QString key;
        QString value;
    };
    // Sets `entries` to the section's keys and values in order; false (and no entries) when there is no
    // such section.
    bool SectionEntries(const QString& section, std::vector<Entry>& entries) const;
    // The keys and values of the section at `position` (see SectionCount) as views into the document,
    // valid until it changes: for a reader that takes every section of a file, without a look-up by
    // name or a string per key.
    struct EntryView {
        QStringView key;
        QStringView value;
    };
    void SectionEntryViews(qsizetype position, std::vector<EntryView>& entries) const;
    // Gives the section (a new one at the end) these keys and values, for a writer that applied many
    // WriteString and DeleteKey calls to the SectionEntries: one look-up instead of one per key.
    // The values must be as WriteString stores them (see StorableValue).
    void ReplaceSectionEntries(const QString& section, std::vector<Entry> entries);
    // The same from views, which need to live only for the call: a writer that builds a section's text
    // in a room of its own and reuses it for the next section.
    void ReplaceSectionEntryViews(const QString& section, std::span<const EntryView> entries);
    // Room for `sections` more sections of about `linesEach` lines and `charactersEach` characters each
    // in their file form, as ReplaceSectionEntryViews adds new ones: a writer of many (an import's rows)
    // adds them without the copies of what is there that growing the text and the lines would make.
    // Changes nothing that can be read; a section larger than that still goes in.
    void ReserveSections(qsizetype sections, qsizetype linesEach, qsizetype charactersEach);
    // A key's line found by name once, for a writer that reads and sets one key many times (a record
    // counter): every use checks the place against the key's name and looks it up again where the
    // document's changes moved it, so the two calls below give what ReadString and WriteString give. One
    // place serves one section and key.
    class KeyPlace {
        friend class IniDocument;
        quint64 orderRevision = 0; // 0: never looked up (revisions start at 1)
        qsizetype section = -1;
        qsizetype line = -1;
    };
    // ReadString(section, key) as a view into the document, valid until it changes.
    QStringView ReadView(KeyPlace& place, const QString& section, const QString& key) const;
    void WriteString(KeyPlace& place, const QString& section, const QString& key, QStringView value);
    // `value` as WriteString stores it.
    static QString StorableValue(const QString& value);
    // Whether two key names name the same key of a section.
    static bool SameKey(QStringView a, QStringView b)
    {
        // Case-insensitive equality folds character by character, so it never holds for two lengths. Key
        // names are ASCII nearly always, and ASCII folds to ASCII; any other character leaves the decision to
        // the full comparison, which folds surrogate pairs as one character.
        if (a.size() != b.size())
            return false;
        if (a.utf16() == b.utf16()) // a key stored from the very string it is asked by
            return true;
        for (qsizetype i = 0; i < a.size(); ++i) {
            const char16_t x = a[i].unicode(), y = b[i].unicode();
            if (x == y)
                continue;
            if ((x | y) >= 0x80)
                return a.compare(b, Qt::CaseInsensitive) == 0;
            const char16_t lower = x | 0x20;
            if (lower != (y | 0x20) || lower < u'a' || lower > u'z')
                return false;
        }
        return true;
    }

private:
    // A line's key and value are places in the document's text `m_text`, or strings of its own kept in
    // the side table `m_strings`: a record of five 32-bit numbers per line, so a file of a million lines
    // takes 20 MB for them and not four times that. Places are 32-bit: the text of a document is bounded
    // by MaxFileBytes.
    static constexpr quint32 kOwn = 0xFFFFFFFF;     // as `keyAt` or `valueAt`: the string is in the side table
    static constexpr quint32 kNoValue = 0xFFFFFFFE; // as `valueAt`: a key without "=", whose value is null
    static constexpr quint32 kNone = 0xFFFFFFFF;    // as `strings`: no entry in the side table
    // A plain record without initialisers of its own, so that the vectors of lines grow by copying
    // their bytes; every line is made whole where it starts.
    struct Line {
        quint32 keyAt;
        quint32 keyLength;
        quint32 valueAt;
        quint32 valueLength;
        quint32 strings;
    };
    // A line's own strings: a key that was set, a value that was set or asked for as a string once.
    struct LineStrings {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        // The lines as the file had them are `m_fileLines[first, first + count)`; once the section is
        // changed (`first` is kOwn) its lines are its own, in `lines`.
        quint32 first = kOwn;
        quint32 count = 0;
        mutable std::vector<Line> lines;
        // While the section is as the file had it, and the file had it as ToBytes writes it: its text
        // from "[" to the end of its last line, which a write copies as it stands; `asWrittenAt` is kNone
        // otherwise.
        quint32 asWrittenAt = kNone;
        quint32 asWrittenLength = 0;
    };

    QStringView TextAt(quint32 at, quint32 length) const { return QStringView(m_text).sliced(at, length); }
    QStringView KeyOf(const Line& line) const
    {
        return line.keyAt == kOwn ? QStringView(m_strings[line.strings].key) : TextAt(line.keyAt, line.keyLength);
    }
    QStringView ValueViewOf(const Line& line) const
    {
        if (line.valueAt == kOwn)
            return m_strings[line.strings].value;
        return line.valueAt == kNoValue ? QStringView() : TextAt(line.valueAt, line.valueLength);
    }
    QString KeyStringOf(const Line& line) const;
    QString ValueOf(Line& line) const; // makes the value's string on the first call, shared by every later one
    std::span<Line> LinesOf(const Section& section) const
    {
        if (section.first == kOwn)
            return section.lines;
        return std::span<Line>(m_fileLines.data() + section.first, section.count);
    }
    std::vector<Line>& OwnLines(Section& section); // the section's lines made its own, for a change
    quint32 StringsFor(Line& line) const; // the line's entry in the side table, made when it has none
    void Release(const Line& line);      // gives the line's entry in the side table back
    Line OwnedLine(QString key, QString value); // a line of strings of its own
    // Whether the line's value is what a write of `rawValue` would store: such a write changes nothing.
    bool Holds(const Line& line, QStringView rawValue) const;
    int Find(const Section& section, QStringView key) const; // -1 when the section has no such key
    static QString Fold(const QString& name);
    // The place's line, looked up again where it no longer holds the key; null when there is no such key.
    Line* PlacedLine(KeyPlace& place, const QString& section, const QString& key) const;
    // Writes a section just added, without lines yet, into the text as a load would have read it: its
    // lines are places in the text, and a save copies it in one piece. False, with nothing changed, when
    // the text would grow past what places can address.
    template <typename Entries>
    bool TakeInAsRead(Section& section, const Entries& entries);
    // Room for `length` more characters at the end of the text, which then has them; the caller has
    // checked that the text stays within MaxFileBytes.
    char16_t* GrowText(qsizetype length);
    // The section of ReplaceSectionEntries with `entries` in it when it is new and they can be taken in
    // as read (null), else with its lines released, for the caller to fill.
    template <typename Entries>
    std::vector<Line>* TakeInOrClear(const QString& section, const Entries& entries);
    // The name of the section at a position, as the index asks for it.
    auto SectionNameAt() const
    {
        return [this](int position) { return QStringView(m_sections[static_cast<size_t>(position)].name); };
    }
    static quint64 FreshRevision();
    // Fills the (cleared) document from `text`, which it keeps; false when the text holds content but
    // no section. `bytes`, when given, are the file's bytes with each character of `text` as one byte
    // (the code page), where line ends are found faster.
    bool Parse(QString text, const QByteArray* bytes = nullptr);
    void Drop(int lineNumber, const QString& what);
    // The length of the document's text in its file form.
    qsizetype FileTextSize() const;
    // The document as the file's bytes in `encoding`.
    QByteArray BytesIn(Encoding encoding) const;
    // The document in the code page; false (and what it wrote) where that would not read back as the
    // document: a character the code page lacks, or bytes that read as UTF-8.
    bool CodePageBytes(QByteArray& bytes) const;
    // The file's bytes as UpdateFile writes them, and their encoding.
    QByteArray FileBytes(Encoding& written) const;
    int SectionPosition(const QString& section) const; // -1 when there is no such section
    const Section* FindSection(const QString& section) const;
    Section* FindSection(const QString& section);
    Section& SectionForWriting(const QString& section); // a new one at the end when there is none

    // What the last load read, decoded, followed by the sections added since as a load reads them
    // (TakeInAsRead); only ever appended to or replaced, so every place in it stays what it was. The
    // text is its first `m_textLength` characters: the rest is room for sections still to come, which
    // is never read.
    QString m_text;
    qsizetype m_textLength = 0;
    // Every section's lines as the last load read them, in order, then those of sections taken in as read.
    mutable std::vector<Line> m_fileLines;
    mutable std::vector<LineStrings> m_strings;
    mutable std::vector<quint32> m_freeStrings; // entries of m_strings no line uses
    std::vector<Section> m_sections;
    SectionIndex m_sectionIndex; // positions in m_sections by name
    QString m_fileName;
    Encoding m_encoding = Encoding::Ansi;
    quint64 m_revision = 0;
    // Unique from the start, so two documents never share one while their sections differ.
    quint64 m_sectionOrderRevision = FreshRevision();
    QStringList m_dropped;
    int m_droppedBeyondList = 0;
    TTextCutOff m_cutOff;
    TLinesNoUtf8 m_linesNotUtf8;
    // The value changes since `m_journalFrom`, while `m_journalRevision` is the document's revision:
    // every other change moves the revision past it without a note, which ends what the journal tells.
    static constexpr std::size_t kJournalLength = 512;
    std::vector<ValueChange> m_journal;
    quint64 m_journalFrom = 0;
    quint64 m_journalRevision = 0;
    // Moves the revision for a change of the value of `key` in the existing section `section`.
    void NoteValueChange(const QString& section, const QString& key);
};
