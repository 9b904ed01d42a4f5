#pragma once
// Typed text the race file cannot hold as it was typed. The store puts "?" in place of every character
// its code page lacks ("Łukasz" becomes "?ukasz"); the entry windows name such characters the moment
// they are typed, so the loss is never silent.

#include <QString>
#include <functional>

class CoreUi;
class QWidget;
class TData_RaceFile;

// Notes, while it lives, every value the race file's Setkey cannot store as given; a watch already set
// (an import's) is put back afterwards.
class TStoredTextWatch {
public:
    explicit TStoredTextWatch(TData_RaceFile& rf);
    ~TStoredTextWatch();
    TStoredTextWatch(const TStoredTextWatch&) = delete;
    TStoredTextWatch& operator=(const TStoredTextWatch&) = delete;

    // The characters the store could not keep, each once, in the order they came.
    const QString& Lost() const { return m_lost; }

private:
    TData_RaceFile& m_rf;
    std::function<void(const QString&, const QString&, const QString&)> m_previous;
    QString m_lost;
};

// The characters of `text` that read back otherwise from the race file's code page, each once.
QString CharactersOutsideCodePage(const QString& text);
// The characters of `text` the race file cannot hold: none in a file held in UTF-8 or UTF-16.
QString NotStorableInRaceFile(const TData_RaceFile& rf, const QString& text);
// Each of `characters` in double quotes, joined by ", " (a character beyond the basic plane whole).
QString QuotedCharacterList(const QString& characters);
// "„Ł“ kann in dieser Regattadatei nicht gespeichert werden …" for the characters given.
QString NotStorableMessage(const QString& characters);

// For a field just written whose text lost `lost` (empty: nothing): marks the field light red while its
// text holds such characters and names each new one at once, once per field.
void MarkNotStorableText(QWidget* field, const QString& lost, CoreUi& ui);

// Runs `write`, which stores the text `field` shows, and marks and names what the race file could not
// hold of it as MarkNotStorableText does.
void WriteMarkingNotStorable(TData_RaceFile& rf, QWidget* field, const std::function<void()>& write);
// Runs `write`, which stores a text from a dialog that has closed or a cell whose editor has closed, and
// names at once what the race file could not hold of it; gives those characters (empty: nothing lost).
QString WriteNamingNotStorable(TData_RaceFile& rf, const std::function<void()>& write);
