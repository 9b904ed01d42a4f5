/*
 * Finds the characters that a round trip through ThroughAnsi changes and tells the user of them.
 * The two write functions put a TStoredTextWatch on the race file, run the caller's write, take
 * the collected characters and only then show a message, by which time the earlier handler is back
 * in place.
 */
#include "gui/storabletext.h"

#include "core/ansicodepage.h"
#include "core/coreui.h"
#include "core/racefile.h"

#include <QWidget>

namespace {
const char* const kLostSaid = "zrgNotStorableSaid";
} // namespace

// The handler captures this, hence no copies; nested watches must end in reverse order, as each
// puts back the handler it found.
TStoredTextWatch::TStoredTextWatch(TData_RaceFile& rf) : m_rf(rf), m_previous(rf.ValueNotStorable)
{
    m_rf.ValueNotStorable = [this](const QString& ID, const QString& key, const QString& value) {
        // Filtering the joined text drops repeats: with "Ł" noted, "Łukasz" arriving still gives
        // "Ł".
        m_lost = CharactersOutsideCodePage(m_lost + value);
        if (m_previous)
            m_previous(ID, key, value);
    };
}

TStoredTextWatch::~TStoredTextWatch()
{
    m_rf.ValueNotStorable = m_previous;
}

QString CharactersOutsideCodePage(const QString& text)
{
    QString lost;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond the 16-bit range is a pair of code units, and one character to name.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        if (ThroughAnsi(character) != character && !lost.contains(character))
            lost += character;
        // Together with the loop's own step this passes a whole pair: length 2 at i = 0 goes on at
        // 2.
        i += length - 1;
    }
    return lost;
}

QString NotStorableInRaceFile(const TData_RaceFile& rf, const QString& text)
{
    return rf.MemIniFile.encoding() == IniDocument::Encoding::Ansi ? CharactersOutsideCodePage(text) : QString();
}

QString QuotedCharacterList(const QString& characters)
{
    QString named;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const qsizetype length = characters.at(i).isHighSurrogate() && i + 1 < characters.size() ? 2 : 1;
        if (!named.isEmpty())
            named += QStringLiteral(", ");
        named += u'"' + characters.mid(i, length) + u'"';
        i += length - 1;
    }
    return named;
}

QString NotStorableMessage(const QString& characters)
{
    return QuotedCharacterList(characters) + QStringLiteral(" kann in dieser Regattadatei nicht gespeichert werden; gespeichert wird "
                                  "\"?\" an seiner Stelle.");
}

void MarkNotStorableText(QWidget* field, const QString& lost, CoreUi& ui)
{
    const QString said = field->property(kLostSaid).toString();
    field->setProperty(kLostSaid, lost);
    if (said.isEmpty() != lost.isEmpty())
        field->setStyleSheet(lost.isEmpty() ? QString() : QStringLiteral("background-color: rgb(255,187,187);"));
    // Joining and filtering gives back said unless lost brings a new character: "Ł" after "Ł" is
    // silent. As said is the last write's loss, a character removed and typed again is named
    // again.
    if (!lost.isEmpty() && CharactersOutsideCodePage(said + lost) != said)
        ui.ErrorBox(NotStorableMessage(lost));
}

void WriteMarkingNotStorable(TData_RaceFile& rf, QWidget* field, const std::function<void()>& write)
{
    QString lost;
    {
        const TStoredTextWatch watch(rf);
        write();
        lost = watch.Lost();
    }
    MarkNotStorableText(field, lost, rf.ui());
}

QString WriteNamingNotStorable(TData_RaceFile& rf, const std::function<void()>& write)
{
    QString lost;
    {
        const TStoredTextWatch watch(rf);
        write();
        lost = watch.Lost();
    }
    if (!lost.isEmpty())
        rf.ui().ErrorBox(NotStorableMessage(lost));
    return lost;
}
