#pragma once
// A strict reader of plain XML documents, the kind an export program writes: an optional XML declaration
// (version 1.0, encoding UTF-8, ISO-8859-1 or none; a UTF-8 byte-order mark), elements with ASCII names,
// attributes, character data, the five predefined entity references, character references, CDATA sections,
// comments and whitespace. Anything else - a document type declaration, another entity, a processing
// instruction, another encoding, a name beyond ASCII or with a namespace prefix, any malformation, a
// document beyond its bounds - it answers with NotMine, and the caller reads the document with
// QXmlStreamReader instead, which stays the authority on every message and refusal.
//
// For a document it takes it gives what QXmlStreamReader gives: the same elements, attribute values
// normalised as XML prescribes, text with its line ends normalised and its references resolved. Text is
// one token from one tag to the next (comments dropped, CDATA sections and references joined in), where
// QXmlStreamReader may give several pieces of it in a row. It takes an eighth of the instructions, as it
// knows only this subset and decodes each text only when asked.

#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <cstring>
#include <vector>

class PlainXmlReader {
public:
    enum class Token { StartElement, EndElement, Characters, EndDocument, NotMine };
    struct Attribute {
        QLatin1StringView name;
        QString value;
    };

    // Elements open at once, bytes of a name, bytes of one text, attributes of one element.
    static constexpr qsizetype kMaxDepth = 256;
    static constexpr qsizetype kMaxName = 256;
    static constexpr qsizetype kMaxText = qsizetype(1) << 20;
    static constexpr qsizetype kMaxAttributes = 64;

    // `bytes` must outlive the reader: names and texts are read from it.
    explicit PlainXmlReader(QByteArrayView bytes);

    // The next token; once EndDocument or NotMine is given, every further call gives it again. NotMine
    // can come after any number of tokens: a caller must not act on what it has read before the end.
    Token Next();

    // Of a StartElement or EndElement.
    QLatin1StringView name() const { return m_name; }
    // Of a StartElement.
    const std::vector<Attribute>& attributes() const { return m_attributes; }
    // Of Characters: decoded when asked, so text a caller skips costs no string.
    QString text() const;

private:
    Token Refuse();
    bool ReadProlog();
    Token ReadStartTag();
    Token ReadEndTag();
    Token ReadText();
    bool ReadName(QLatin1StringView& name);
    bool ReadCharacters(char quote, QString& built, bool& plain);
    bool ReadReference(QString& out);
    bool ReadComment();
    bool ReadCData(QString& out);
    bool AppendChars(QString* out, const char* from, const char* to) const;
    const char* SkipChar(const char* at) const;
    QString Decode(const char* from, const char* to) const;
    bool At(QLatin1StringView literal) const
    {
        return m_end - m_pos >= literal.size() && std::memcmp(m_pos, literal.data(), size_t(literal.size())) == 0;
    }
    // Skips XML's whitespace; true when there was some.
    bool SkipSpace()
    {
        const char* const from = m_pos;
        const char* p = m_pos;
        while (p < m_end && (*p == ' ' || *p == '\n' || *p == '\t' || *p == '\r'))
            ++p;
        m_pos = p;
        return p != from;
    }

    const char* m_pos;
    const char* const m_end;
    bool m_latin1 = false;
    bool m_started = false;
    bool m_finished = false;
    bool m_rootClosed = false;
    bool m_closePending = false; // an empty element's StartElement is given, its EndElement comes next
    Token m_token = Token::EndDocument;
    std::vector<QLatin1StringView> m_open;
    QLatin1StringView m_name;
    std::vector<Attribute> m_attributes;
    // A text without references, line ends to normalise, comments or CDATA is kept as its bytes.
    const char* m_textBegin = nullptr;
    const char* m_textEnd = nullptr;
    bool m_textPlain = true;
    bool m_ascii = true; // of the last text or value read
    QString m_text;
};
