#include "imports/racefileimport.h"

#include "core/ansicodepage.h"
#include "core/inidocument.h"
#include "core/keyedvalues.h"
#include "core/racefile.h"
#include "core/texthelpers.h"
#include "core/textlistfile.h"
#include "imports/importvalues.h"

#include <QFileInfo>
#include <algorithm>

namespace {

const char16_t* const kNotCopied[] = {
    // race results
    u"Zielzeit", u"Status", u"SCP-Count", u"ZFP-Count", u"RDG-Type", u"RDGc-Points", u"Zielplatz",
    u"StreichenErlaubt", u"Zeitkorr", u"TonnenBisZumZiel",
    // entry date and fees
    u"Meldedatum", u"Meldung_AmountPaid", u"Meldung_AdditionalCharge", u"Meldung_FeeCategory",
    u"Meldung_PickedUpInstructions",
    // scoring groups and participation
    u"Wertungsgruppen", u"ClassesAssignedToYacht", u"Teilnahme", u"ParticipationsOfYacht",
    // belongs to the regatta it was imported into
    u"YachtImportFromSwissSailingRegattaID",
};

bool Contains(const QString& stored, const QString& search)
{
    return search.isEmpty() || stored.toUpper().contains(search.toUpper());
}

} // namespace

int BoundedFileListCount(const IniDocument& ini, const QString& section, const QString& countKey,
                         const QString& prefix)
{
    const int count = TrimmedStrToIntDef(ini.ReadString(section, countKey), 0);
    int present = 0;
    for (const QString& key : ini.ReadSection(section)) {
        if (!key.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const int index = key.mid(prefix.size()).toInt(&ok);
        if (ok && index >= 0 && index < count)
            present = std::max(present, index + 1);
    }
    return present;
}

QStringList ReadFileList(const IniDocument& ini, const QString& section, const QString& countKey,
                         const QString& pathKey)
{
    const int count = BoundedFileListCount(ini, section, countKey, pathKey);
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths.append(ini.ReadString(section, pathKey + QString::number(i)));
    return paths;
}

void SaveFileList(IniDocument& ini, const QString& section, const QString& countKey, const QString& pathKey,
                  const QStringList& paths)
{
    ini.WriteString(section, countKey, QString::number(paths.size()));
    for (int i = 0; i < paths.size(); ++i)
        ini.WriteString(section, pathKey + QString::number(i), paths[i]);
}

QStringList ReadImportFileList(const IniDocument& ini)
{
    using namespace RaceFileImportTexte;
    return ReadFileList(ini, Section, FilesKey, FilesKey);
}

void SaveImportFileList(IniDocument& ini, const QStringList& paths)
{
    using namespace RaceFileImportTexte;
    SaveFileList(ini, Section, FilesKey, FilesKey, paths);
}

QString TRaceFileEntry::Stored(const QString& key) const
{
    for (const auto& line : lines)
        if (line.first.compare(key, Qt::CaseInsensitive) == 0)
            return line.second;
    return QString();
}

QString TRaceFileEntry::Column(const QString& key) const
{
    const QString stored = Stored(key);
    const qsizetype separator = stored.indexOf(ElementSeparator);
    return separator < 0 ? stored : stored.left(separator);
}

QList<TRaceFileEntry> SearchRaceFiles(const QStringList& paths, const TRaceFileFilter& filter,
                                      QStringList* problems)
{
    QList<TRaceFileEntry> found;
    for (const QString& path : paths) {
        if (path.isEmpty() || !QFileInfo(path).isFile())
            continue;
        QByteArray bytes;
        QString error;
        if (!ReadBoundedFile(path, bytes, error)) {
            if (problems)
                problems->append(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(path, error));
            continue;
        }
        IniDocument file;
        file.LoadFromBytes(bytes);
        for (const QString& section : file.ReadSections()) {
            if (!section.startsWith(QStringLiteral("M ")))
                continue;
            TRaceFileEntry entry;
            entry.path = path;
            entry.section = section;
            for (const QString& key : file.ReadSection(section))
                entry.lines.append({key, file.ReadString(section, key)});
            if (Contains(entry.Stored(QStringLiteral("Nation")), filter.nat)
                && Contains(entry.Stored(QStringLiteral("Segelnr")), filter.segelnr)
                && Contains(entry.Stored(QStringLiteral("Steuermann")), filter.steuermann)
                && Contains(entry.Stored(QStringLiteral("Bootsklasse")), filter.bootstyp)
                && Contains(entry.Stored(QStringLiteral("Bootsname")), filter.bootsname))
                found.append(entry);
        }
    }
    return found;
}

bool IsKeyNotCopied(const QString& key)
{
    // Asked for every line of every entry copied: the names are made once, and most differ in length.
    static const QList<QString> names = [] {
        QList<QString> made;
        for (const char16_t* name : kNotCopied)
            made.append(QString::fromUtf16(name));
        return made;
    }();
    return std::any_of(names.cbegin(), names.cend(), [&key](const QString& name) { return IniDocument::SameKey(key, name); });
}

int CopyRaceFileEntries(TData_RaceFile& rf, const QList<TRaceFileEntry>& entries, QString* unstorable)
{
    TUnstorableValues values(rf);
    // A race file in a Unicode encoding holds every character; one in the code page does not.
    const bool codePage = rf.MemIniFile.encoding() == IniDocument::Encoding::Ansi;
    for (const TRaceFileEntry& entry : entries) {
        const QString ID = rf.NewMeldungID();
        // The section as one WriteString per line leaves it, written in one go.
        std::vector<IniDocument::Entry> lines;
        if (const std::vector<IniDocument::Entry>* existing = rf.MemIniFile.SectionEntries(ID))
            lines = *existing;
        bool written = false;
        for (const auto& [key, value] : entry.lines) {
            if (IsKeyNotCopied(key))
                continue;
            if (codePage)
                values.Check(ID, key, value);
            QString stored = IniDocument::StorableValue(codePage ? ThroughAnsi(value) : value);
            const auto same = std::find_if(lines.begin(), lines.end(),
                                           [&key](const IniDocument::Entry& line) { return IniDocument::SameKey(line.key, key); });
            if (same != lines.end())
                same->value = std::move(stored);
            else
                lines.push_back({key, std::move(stored)});
            written = true;
        }
        if (written)
            rf.MemIniFile.ReplaceSectionEntries(ID, std::move(lines));
    }
    if (!entries.isEmpty())
        rf.MarkChanged();
    if (unstorable)
        *unstorable = values.Report();
    return int(entries.size());
}
