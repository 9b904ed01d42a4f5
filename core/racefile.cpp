#include "core/racefile.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/keyedvalues.h"
#include "core/keynames.h"
#include "core/racelist.h"
#include "core/safefile.h"
#include "core/texthelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <vector>

namespace {

// The keys whose writes change the entry's classes and participation.

bool FileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// A working copy is written only as a file of its own at its name: a link there (one that leads nowhere
// included) would hand the regatta, foreign sections and logins with it, to whatever it points at.
const QString kWorkingCopyIsLink =
    QStringLiteral("An der Stelle der Arbeitskopie steht eine Verknüpfung auf eine andere Datei. Die Regattadatei "
                   "wird nicht geöffnet; entfernen Sie die Verknüpfung \"%1\".");

// Someone who may write the race file's folder can swap the file for a link to another file of the
// officer's while it is open: a save must never go there, nor replace a file put in its place.
const QString kRaceFileReplaced =
    QStringLiteral("Unter ihrem Namen steht seit dem Öffnen eine Verknüpfung oder eine andere Datei; diese bleibt, "
                   "wie sie ist. Speichern Sie die Regatta mit \"Speichern unter\" unter einem Namen Ihrer Wahl.");

// Names the race file, so the officer knows which regatta's work the answer keeps or sets aside.
QString WorkingCopyQuestion(const QString& firstSentence, const QString& fileName)
{
    return firstSentence + u'\r' + u'"' + QDir::toNativeSeparators(fileName) + u'"' + u'\r'
           + QStringLiteral("Drücken Sie JA, wenn das System mit den temporären Dateien geladen werden soll und "
                            "nicht durch einen anderen Benutzer geöffnet ist.")
           + u'\r' + QStringLiteral("Drücken Sie NEIN, wenn die Datei aktuell durch einen anderen Benutzer geöffnet ist.");
}

// A cut line is named by as much of its text as a message box holds on one line.
QString CutLineShown(const QString& text)
{
    constexpr qsizetype kShown = 60;
    return text.size() <= kShown ? text : text.left(kShown) + QStringLiteral("…");
}

// Told at the opening of a file that ends inside a line: what follows that place in the regatta is gone,
// and the file itself still holds what is left of it.
QString CutFileOpenedText(const QString& file, const TTextCutOff& cut)
{
    return QStringLiteral("Die Datei \"%1\" ist abgeschnitten: sie endet mitten in Zeile %2 (\"%3\"); was danach "
                          "stand, fehlt. Die Regatta ist so weit geöffnet, wie die Datei reicht; vor dem ersten "
                          "Speichern über die Regattadatei wird gefragt.")
        .arg(QDir::toNativeSeparators(file), QString::number(cut.line), CutLineShown(cut.text));
}

QString CutFileSaveQuestion(const QString& cutFile, const TTextCutOff& cut, const QString& raceFile)
{
    return QStringLiteral("Die Datei \"%1\", aus der die Regatta geöffnet wurde, ist abgeschnitten (sie endet mitten "
                          "in Zeile %2); was danach stand, fehlt auch jetzt.\rSoll die Regattadatei \"%3\" trotzdem "
                          "überschrieben werden ?")
        .arg(QDir::toNativeSeparators(cutFile), QString::number(cut.line), QDir::toNativeSeparators(raceFile));
}

const char16_t* OperationName(int op)
{
    static const char16_t* names[] = {u"Getkey()", u"Setkey()", u"Truncatekey()"};
    return names[op];
}

} // namespace

QString ChangeFileExt(const QString& path, const QString& extension)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const qsizetype dot = path.lastIndexOf(u'.');
    return (dot > slash ? path.left(dot) : path) + extension;
}

TData_RaceFile::TData_RaceFile(const QString& programPath, const QStringList& arguments, CoreUi& ui)
    : m_ui(ui)
{
    s_programpath = programPath.endsWith(u'/') ? programPath : programPath + u'/';
    const QString noname = s_programpath + QStringLiteral("noname.zrg");

    if (!arguments.isEmpty())
        s_filename = ChangeFileExt(arguments.first(), QStringLiteral(".zrg"));
    if (!FileExists(s_filename)) {
        const IniDocument settings(SettingsFileName());
        s_filename = settings.ReadString(QStringLiteral("Files"), QStringLiteral("Actual"), noname);
        if (!FileExists(s_filename))
            s_filename = noname;
    }
    s_workfilename = ChangeFileExt(s_filename, QStringLiteral(".~zrg"));

    bool loadWorkingCopy = AskForLeftOverWorkingCopy(
        QStringLiteral("Es wurden temporäre Daten zur OstrelNG-Datei gefunden."), s_filename, s_workfilename);

    // The key table is fixed for the program's run: it is checked once, and its answer told at every start.
    static const QStringList doublyDefined = DoublyDefinedKeys();
    for (const QString& name : doublyDefined)
        m_ui.ErrorBox(QStringLiteral("Internal error: Datafield Key doubly defined:") + name);

    // A start file that cannot be opened is reported and left alone; the program starts on a fresh
    // unnamed file instead, and when even that cannot get its working copy, on an empty regatta that a
    // later save reports.
    IniDocument opened;
    try {
        opened = LoadForOpening(s_filename, s_workfilename, loadWorkingCopy);
    } catch (const EZrgError& e) {
        m_ui.ErrorBox(e.message());
        FreshUnnamedFile(s_filename, s_workfilename);
        loadWorkingCopy = false;
        try {
            opened = LoadForOpening(s_filename, s_workfilename, false);
        } catch (const EZrgError& again) {
            m_ui.ErrorBox(again.message());
            opened = IniDocument();
            opened.SetFileName(s_workfilename);
        }
    }
    NoteWorkingCopyWritten();
    NoteRaceFilePlace();
    WriteActualFile();
    TakeOpenedDocument(std::move(opened), loadWorkingCopy);
}

TData_RaceFile::~TData_RaceFile()
{
    RemoveOwnWorkingCopy();
}

void TData_RaceFile::RemoveOwnWorkingCopy()
{
    // Another copy of the program may have taken the file over since (its user answered Yes): the
    // working copy at the name is then that session's, and stays.
    const FileIdentity found = IdentityOf(s_workfilename);
    if (found.exists() && found == m_madeWorkingCopy)
        QFile::remove(s_workfilename);
    m_madeWorkingCopy = {};
}

void TData_RaceFile::NoteWorkingCopyWritten()
{
    m_madeWorkingCopy = IdentityOf(s_workfilename);
}

bool TData_RaceFile::AskForLeftOverWorkingCopy(const QString& firstSentence, QString& fileName,
                                               QString& workFileName)
{
    // A link is no working copy: the opening refuses it without a question.
    if (!QFile::exists(workFileName) || IsSymbolicLink(workFileName))
        return false;
    // The file may be open in a session still running: only a Yes given on purpose takes it over.
    if (m_ui.WarningYesNoDefaultNo(WorkingCopyQuestion(firstSentence, fileName)))
        return true;
    // The file is open elsewhere: take the first unnamed file that is free on disk.
    FreshUnnamedFile(fileName, workFileName);
    return false;
}

void TData_RaceFile::FreshUnnamedFile(QString& fileName, QString& workFileName) const
{
    for (int n = 0;; ++n) {
        const QString base = s_programpath + QStringLiteral("noname") + (n == 0 ? QString() : QString::number(n));
        const QString candidate = base + QStringLiteral(".zrg");
        const QString work = base + QStringLiteral(".~zrg");
        if (!IdentityOf(candidate).exists() && !IdentityOf(work).exists()) {
            fileName = candidate;
            workFileName = work;
            return;
        }
    }
}

IniDocument TData_RaceFile::LoadForOpening(const QString& fileName, const QString& workFileName,
                                           bool fromWorkingCopy)
{
    if (IsSymbolicLink(workFileName))
        throw EZrgError(kWorkingCopyIsLink.arg(QDir::toNativeSeparators(workFileName)));
    // An interrupted save leaves its temporary file beside the file it was writing.
    RemoveLeftOverTemporaryFiles({fileName, workFileName});
    IniDocument document;
    document.LoadFromFileChecked(fromWorkingCopy ? workFileName : fileName);
    document.SetFileName(workFileName);
    // A working copy taken over is written anew, so the copy at its name is this session's own: the one
    // it replaces may still be another session's, which this one's end must never remove.
    if (fromWorkingCopy) {
        document.UpdateFile();
        return document;
    }
    // The working copy exists from now on. Just opened, it holds what the race file holds, so where the
    // folder allows it, it is a second name of the race file's own bytes: nothing to write or flush, and
    // a power failure can leave it missing but never short or empty. Reading it gives this document
    // again. The first flush or save replaces one of the names with a file of its own.
    if (!(FileExists(fileName) && LinkFileSafely(fileName, workFileName)))
        document.UpdateFile();
    return document;
}

void TData_RaceFile::TakeOpenedDocument(IniDocument&& document, bool fromWorkingCopy)
{
    m_cutOff = document.CutOff();
    m_cutFile = m_cutOff.IsCut() ? (fromWorkingCopy ? s_workfilename : s_filename) : QString();
    MemIniFile.Replace(std::move(document));
    b_filechanged = fromWorkingCopy; // a working copy holds changes that were never saved
    b_memorydatachanged = false;
    RefreshMirrors();
    if (m_cutOff.IsCut())
        m_ui.ErrorBox(CutFileOpenedText(m_cutFile, m_cutOff));
    if (const TLinesNoUtf8& notUtf8 = MemIniFile.LinesNotUtf8(); !notUtf8.isEmpty())
        m_ui.InfoBox(QStringLiteral("Die Datei \"%1\" ist UTF-8-Text, enthält aber in %2 Bytes, die kein UTF-8 sind "
                                    "(ein Zeichen aus einer anderen Datei oder das Ende abgeschnitten). Jedes ist "
                                    "als \"\uFFFD\" gelesen und wird beim nächsten Speichern so gespeichert.")
                         .arg(QDir::toNativeSeparators(s_filename), LinesNoUtf8Text(notUtf8)));
    const QStringList dropped = MemIniFile.DroppedLines();
    if (!dropped.isEmpty())
        m_ui.InfoBox(QStringLiteral("Die Datei \"%1\" enthält Zeilen, die beim nächsten Speichern nicht erhalten "
                                    "bleiben:")
                         .arg(QDir::toNativeSeparators(s_filename))
                     + u'\r' + dropped.join(u'\r'));
    if (!m_raceCountOutOfRange.isEmpty())
        m_ui.InfoBox(QStringLiteral("Die Anzahl der Wettfahrten \"%1\" liegt nicht zwischen 0 und %2; es werden %3 "
                                    "Wettfahrten verwendet.")
                         .arg(m_raceCountOutOfRange)
                         .arg(MaxRaces)
                         .arg(i_AnzWf));
    UpdateRaceFile();
}

void TData_RaceFile::WriteActualFile()
{
    const QString files = QStringLiteral("Files"), actual = QStringLiteral("Actual");
    IniDocument settings(SettingsFileName());
    // Reopening the file the settings already name has nothing to write.
    if (settings.ValueExists(files, actual) && settings.ReadString(files, actual) == s_filename)
        return;
    settings.WriteString(files, actual, s_filename);
    try {
        settings.UpdateFile();
    } catch (const EFileWriteError& e) {
        // The regatta itself is unaffected; only the next start will not find it by itself.
        m_ui.ErrorBox(e.message());
    }
}

void TData_RaceFile::RefreshMirrors()
{
    // Every loop over the races runs to this count: a damaged file must not make it run for hours.
    const QString stored = Getkey(kStammdaten, QStringLiteral("anzahl_wettfahrten"), 0, 0);
    bool number = false;
    const qlonglong count = TrimBlanks(stored).toLongLong(&number, 10);
    i_AnzWf = number ? int(std::clamp<qlonglong>(count, 0, MaxRaces)) : 0;
    m_raceCountOutOfRange = number && count != i_AnzWf ? stored : QString();
    b_NurKlassenwertungen = Getkey(kStammdaten, QStringLiteral("Zentral_ZRGTyp"), 0, 0) == u"Klasse";
}

void TData_RaceFile::flushfile()
{
    if (!b_memorydatachanged || m_flushFailedAt == m_changeCount)
        return;
    WriteWorkingCopy();
}

void TData_RaceFile::WriteWorkingCopy()
{
    try {
        MemIniFile.UpdateFile();
    } catch (const EZrgError&) {
        m_flushFailedAt = m_changeCount;
        throw;
    }
    NoteWorkingCopyWritten();
    b_memorydatachanged = false;
    m_flushFailedAt.reset();
}

void TData_RaceFile::ReturnToFlushFileData()
{
    if (!b_memorydatachanged)
        return;
    try {
        MemIniFile.LoadFromFileChecked(s_workfilename);
    } catch (const EFileReadError& e) {
        m_ui.ErrorBox(e.message()); // the changes in memory are kept rather than lost to an empty document
        return;
    }
    MemIniFile.SetFileName(s_workfilename);
    b_memorydatachanged = false;
    RefreshMirrors();
}

void TData_RaceFile::WriteRaceFileWhereItWasOpened()
{
    const ChosenFilePlace now = PlaceOfChosenFile(s_filename);
    if (now.identity.exists() && !now.LeadsToTheSameFileAs(m_raceFilePlace))
        throw EFileWriteError(s_filename, kRaceFileReplaced);
    // A race file gone since is written anew at its name.
    MemIniFile.SetFileName(now.identity.exists() ? m_raceFilePlace.file : s_filename);
    try {
        MemIniFile.UpdateFile();
    } catch (...) {
        MemIniFile.SetFileName(s_workfilename);
        throw;
    }
    MemIniFile.SetFileName(s_workfilename);
    NoteRaceFilePlace();
}

bool TData_RaceFile::savefile()
{
    // The regatta of a file cut off is only what was left of it: written over the race file, it would
    // make the loss for good. Only a Yes writes; No leaves every file as it is and the change unsaved.
    if (b_filechanged && m_cutOff.IsCut()
        && !m_ui.QuestionYesNoDefaultNo(CutFileSaveQuestion(m_cutFile, m_cutOff, s_filename)))
        return false;
    // Tried again even where it failed before: the officer asks for the files to be written.
    std::exception_ptr workingCopyFailure;
    if (b_memorydatachanged) {
        try {
            WriteWorkingCopy();
        } catch (const EZrgError&) {
            workingCopyFailure = std::current_exception();
        }
    }
    if (!b_filechanged) {
        if (workingCopyFailure)
            std::rethrow_exception(workingCopyFailure);
        return true;
    }
    WriteRaceFileWhereItWasOpened();
    b_filechanged = false;
    m_cutOff = {};
    m_cutFile.clear();
    // The race file holds every change now: an older working copy left by a crash would be offered at
    // the next start as the newer data. The next flush makes it again.
    if (workingCopyFailure) {
        RemoveOwnWorkingCopy();
        m_flushFailedAt.reset();
    }
    return true;
}

bool TData_RaceFile::savefileAs(const QString& NewFileName)
{
    // The document goes to its new name first: the old working copy is not flushed, since its folder
    // may be gone (a stick pulled out), and that must never stop a save somewhere else. A link the
    // officer chose is written where it leads.
    const QString name = ChangeFileExt(NewFileName, QStringLiteral(".zrg"));
    MemIniFile.SetFileName(PlaceOfChosenFile(name).file);
    try {
        MemIniFile.UpdateFile();
    } catch (...) {
        MemIniFile.SetFileName(s_workfilename);
        throw;
    }
    RemoveOwnWorkingCopy();
    s_filename = name;
    NoteRaceFilePlace();
    s_workfilename = ChangeFileExt(name, QStringLiteral(".~zrg"));
    MemIniFile.SetFileName(s_workfilename);
    MemIniFile.UpdateFile();
    NoteWorkingCopyWritten();
    b_filechanged = false;
    b_memorydatachanged = false;
    m_cutOff = {}; // the file open now is the one just written
    m_cutFile.clear();
    WriteActualFile();
    return true;
}

void TData_RaceFile::OpenOrNewfile(const QString& Newfilename)
{
    QString fileName = ChangeFileExt(Newfilename, QStringLiteral(".zrg"));
    QString workFileName = ChangeFileExt(Newfilename, QStringLiteral(".~zrg"));
    // Reopening the open file (as after "save as") finds its own working copy: that is no left-over.
    const bool reopening = QFileInfo(workFileName) == QFileInfo(s_workfilename);
    const bool loadWorkingCopy =
        !reopening
        && AskForLeftOverWorkingCopy(QStringLiteral("Es wurden temporäre Daten zur Regattadatei gefunden."), fileName,
                                     workFileName);
    // The new file is read and its working copy written before the open one is let go: when either
    // fails, the store stays on the file it had, working copy included, and nothing is saved under the
    // wrong name.
    FileIdentity created;
    if (!QFile::exists(fileName)) {
        // Through the safe writer: a link that leads nowhere is replaced by the new file, never followed.
        WriteFileSafely(fileName, " ");
        created = IdentityOf(fileName);
    }
    // Where the name leads as the file is read is where its saves go.
    const ChosenFilePlace place = PlaceOfChosenFile(fileName);
    IniDocument opened;
    try {
        opened = LoadForOpening(fileName, workFileName, loadWorkingCopy);
    } catch (const EZrgError&) {
        if (created.exists() && IdentityOf(fileName) == created)
            QFile::remove(fileName);
        throw;
    }
    if (!reopening)
        RemoveOwnWorkingCopy();
    s_filename = fileName;
    s_workfilename = workFileName;
    m_raceFilePlace = place;
    NoteWorkingCopyWritten();
    WriteActualFile();
    TakeOpenedDocument(std::move(opened), loadWorkingCopy);
}

int TData_RaceFile::CheckAddress(Operation op, const QString& ID, const QString& key, int idx1, int idx2)
{
    const auto name = [op] { return QString::fromUtf16(OperationName(static_cast<int>(op))); };
    if (IsBlankText(ID)) {
        m_ui.ErrorBox(QStringLiteral("Internal error: Empty ID given to ") + name() + u'.' + key);
        return 0;
    }
    const int row = GetKeyID(key);
    if (row == 0) {
        m_ui.ErrorBox(QStringLiteral("Internal error: Key \"") + key + QStringLiteral("\" given to ") + name()
                      + QStringLiteral(" is undefined."));
        return 0;
    }
    bool valid = true;
    for (const int idx : {idx1, idx2}) {
        if (idx < 0) {
            m_ui.ErrorBox(QStringLiteral("Internal error: Key-ID1 \"") + QString::number(idx)
                          + QStringLiteral("\" given to ") + name() + QStringLiteral(" is undefined."));
            valid = false;
        }
    }
    return valid ? row : 0;
}

TData_RaceFile::ElementIndex& TData_RaceFile::IndexOf(CachedValue& value)
{
    if (!value.index) {
        auto index = std::make_unique<ElementIndex>();
        for (qsizetype i = value.text.indexOf(QChar(ElementSeparator)); i >= 0;
             i = value.text.indexOf(QChar(ElementSeparator), i + 1))
            index->separators.append(i);
        index->firstValues.resize(index->separators.size() + 1);
        index->firstValueMade.resize(index->separators.size() + 1, false);
        value.index = std::move(index);
    }
    return *value.index;
}

const QString& TData_RaceFile::CachedElementValue(CachedValue& value, int idx1)
{
    ElementIndex& index = IndexOf(value);
    const QString& defaultValue = *value.defaultValue;
    const QList<qsizetype>& separators = std::as_const(index.separators);
    if (idx1 > separators.size())
        return defaultValue;
    if (!std::as_const(index.firstValueMade)[idx1]) {
        const qsizetype start = idx1 == 0 ? 0 : separators[idx1 - 1] + 1;
        const qsizetype end = idx1 < separators.size() ? separators[idx1] : value.text.size();
        const qsizetype sub = QStringView(value.text).sliced(start, end - start).indexOf(QChar(SubElementSeparator));
        const qsizetype length = sub < 0 ? end - start : sub;
        index.firstValues[idx1] = length == 0 ? defaultValue : value.text.mid(start, length);
        index.firstValueMade[idx1] = true;
    }
    return std::as_const(index.firstValues)[idx1];
}

QStringView TData_RaceFile::CachedSubElementValue(CachedValue& value, int idx1, int idx2)
{
    const QList<qsizetype>& separators = std::as_const(IndexOf(value).separators);
    const QString& defaultValue = *value.defaultValue;
    if (idx1 > separators.size())
        return defaultValue;
    const qsizetype start = idx1 == 0 ? 0 : separators[idx1 - 1] + 1;
    const qsizetype end = idx1 < separators.size() ? separators[idx1] : value.text.size();
    QStringView element = QStringView(value.text).sliced(start, end - start);
    for (int k = 0; k < idx2; ++k) {
        const qsizetype sub = element.indexOf(QChar(SubElementSeparator));
        if (sub < 0)
            return defaultValue;
        element = element.sliced(sub + 1);
    }
    const qsizetype sub = element.indexOf(QChar(SubElementSeparator));
    if (sub >= 0)
        element = element.first(sub);
    return element.isEmpty() ? QStringView(defaultValue) : element;
}

std::size_t TData_RaceFile::ValueHash(QStringView ID, QStringView key)
{
    // Four code units at a time, multiplied and folded (a scalar hash: Qt's vector hash leaves the
    // vector registers' upper halves in use for the floating-point arithmetic after it).
    constexpr std::uint64_t kFactor = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = 0;
    const auto add = [&hash](QStringView text) {
        const char16_t* p = text.utf16();
        qsizetype n = text.size();
        for (; n >= 4; n -= 4, p += 4) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            hash = (hash ^ word) * kFactor;
            hash ^= hash >> 29;
        }
        std::uint64_t rest = std::uint64_t(text.size()) << 48; // the length tells "ab" and "ab\0" apart
        if (n > 0)
            std::memcpy(&rest, p, std::size_t(n) * sizeof(char16_t));
        hash = (hash ^ rest ^ (std::uint64_t(n) << 62)) * kFactor;
        hash ^= hash >> 29;
    };
    add(ID);
    add(key);
    return std::size_t(hash);
}

void TData_RaceFile::AddCachedValueSlot(CachedValue* value)
{
    const std::size_t mask = m_valueSlots.size() - 1;
    std::size_t slot = value->hash & mask;
    while (m_valueSlots[slot])
        slot = (slot + 1) & mask;
    m_valueSlots[slot] = value;
}

void TData_RaceFile::BringValueCacheUpToDate()
{
    constexpr std::size_t kFirstSlots = 64;
    // Past this many changes, reading every value again as it is asked for costs less than finding them.
    constexpr std::size_t kMostChangesTakenIn = 32;
    if (m_valueCacheRevision == MemIniFile.Revision() && !m_valueSlots.empty())
        return;
    std::vector<IniDocument::ValueChange> changes;
    if (!m_valueSlots.empty() && MemIniFile.ValueChangesSince(m_valueCacheRevision, changes)
        && changes.size() <= kMostChangesTakenIn) {
        // A value is cached under the names it was asked by, which may differ in case from the writer's.
        const auto changed = [&changes](const CachedValue& value) {
            return std::any_of(changes.begin(), changes.end(), [&value](const IniDocument::ValueChange& change) {
                return IniDocument::SameKey(value.key, change.key) && IniDocument::SameKey(value.section, change.section);
            });
        };
        const auto readAgain = [&](CachedValue& value) {
            if (!changed(value))
                return;
            value.text = StringFromIniFileString(MemIniFile.ReadString(value.section, value.key, *value.defaultValue),
                                                 RaceFileKeyTable[value.row].typ);
            value.index.reset();
        };
        // The values named by a change in ASCII are those of its folded hash (or of a name beyond ASCII):
        // their hashes are compared in one run over an array, the names of those alone.
        bool everyValue = false;
        std::vector<std::size_t> changedHashes;
        for (const IniDocument::ValueChange& change : changes) {
            const std::size_t folded = FoldedNameHash(change.section, change.key);
            everyValue = everyValue || folded == 0;
            changedHashes.push_back(folded);
        }
        const std::size_t* folded = m_foldedNameHashes.data();
        const std::size_t count = m_foldedNameHashes.size();
        if (everyValue) {
            for (CachedValue& value : m_cachedValues)
                readAgain(value);
        } else if (changedHashes.size() == 1) {
            const std::size_t wanted = changedHashes[0];
            for (std::size_t i = 0; i < count; ++i)
                if (folded[i] == wanted || folded[i] == 0)
                    readAgain(m_cachedValues[i]);
        } else {
            for (std::size_t i = 0; i < count; ++i)
                if (folded[i] == 0 || std::find(changedHashes.begin(), changedHashes.end(), folded[i]) != changedHashes.end())
                    readAgain(m_cachedValues[i]);
        }
        // An answer over a changed key holds views of values read again; every other answer stays.
        for (SectionValues& answer : m_sectionValues) {
            const bool current = answer.revision == m_valueCacheRevision;
            const bool overChanged = std::any_of(changes.begin(), changes.end(), [&answer](const IniDocument::ValueChange& change) {
                return IniDocument::SameKey(answer.key, change.key);
            });
            answer.revision = current && !overChanged ? MemIniFile.Revision() : 0;
        }
        m_valueCacheRevision = MemIniFile.Revision();
        return;
    }
    if (!m_cachedValues.empty() || m_valueSlots.size() != kFirstSlots) {
        m_cachedValues.clear();
        m_foldedNameHashes.clear();
        m_valueSlots.assign(kFirstSlots, nullptr);
    }
    m_valueCacheRevision = MemIniFile.Revision();
}

std::size_t TData_RaceFile::FoldedNameHash(QStringView ID, QStringView key)
{
    constexpr std::uint64_t kFactor = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = 0;
    for (const QStringView text : {ID, key}) {
        for (const QChar c : text) {
            char16_t u = c.unicode();
            if (u >= 0x80)
                return 0;
            if (u >= u'A' && u <= u'Z')
                u = char16_t(u + (u'a' - u'A'));
            hash = (hash ^ u) * kFactor;
            hash ^= hash >> 29;
        }
        hash = (hash ^ 0x10000u) * kFactor; // where the section ends
    }
    return hash == 0 ? 1 : std::size_t(hash);
}

TData_RaceFile::CachedValue* TData_RaceFile::CachedValueOf(const QString& ID, const QString& key, int idx1, int idx2)
{
    if (m_valueCacheRevision != MemIniFile.Revision() || m_valueSlots.empty())
        BringValueCacheUpToDate();
    // A value read before was checked then: only the indexes are new. (Only checked IDs are cached,
    // so a blank one is never found here.)
    const std::size_t hash = ValueHash(ID, key);
    const std::size_t mask = m_valueSlots.size() - 1;
    if (idx1 >= 0 && idx2 >= 0) {
        // The same texts are mostly the same strings (the callers' key names, the entry list's IDs).
        const auto same = [](const QString& a, const QString& b) {
            return a.size() == b.size() && (a.constData() == b.constData() || a == b);
        };
        for (std::size_t slot = hash & mask; CachedValue* cached = m_valueSlots[slot]; slot = (slot + 1) & mask) {
            if (cached->hash == hash && same(cached->key, key) && same(cached->section, ID))
                return cached;
        }
    }
    const int row = CheckAddress(Operation::Get, ID, key, idx1, idx2);
    if (row == 0)
        return nullptr;
    m_foldedNameHashes.push_back(FoldedNameHash(ID, key));
    CachedValue& value = m_cachedValues.emplace_back();
    value.section = ID;
    value.key = key;
    value.hash = hash;
    value.text = StringFromIniFileString(MemIniFile.ReadString(ID, key, KeyDefault(row)), RaceFileKeyTable[row].typ);
    value.row = row;
    value.defaultValue = &KeyDefault(row);
    if (2 * m_cachedValues.size() > m_valueSlots.size()) {
        m_valueSlots.assign(2 * m_valueSlots.size(), nullptr);
        for (CachedValue& other : m_cachedValues)
            AddCachedValueSlot(&other);
    } else {
        AddCachedValueSlot(&value);
    }
    return &value;
}

QString TData_RaceFile::Getkey(const QString& ID, const QString& key, int idx1, int idx2)
{
    if (key == kNatSegelnr) {
        return Getkey(ID, QStringLiteral("Nation"), idx1, idx2).leftJustified(3, u' ') + u' '
               + Getkey(ID, QStringLiteral("Segelnr"), idx1, idx2).rightJustified(6, u' ');
    }
    CachedValue* value = CachedValueOf(ID, key, idx1, idx2);
    if (!value)
        return QString();
    if (idx2 == 0)
        return CachedElementValue(*value, idx1);
    // Sub-elements beyond the first are rare (legs, certificates): read from the text.
    return GetValueAtIndex(value->text, idx1, idx2, *value->defaultValue);
}

bool TData_RaceFile::ResolveHandle(KeyHandle& handle, const QString& ID, const QString& key)
{
    if (!handle.m_value || handle.m_revision != MemIniFile.Revision() || m_valueCacheRevision != handle.m_revision) {
        handle.m_value = CachedValueOf(ID, key, 0, 0);
        handle.m_revision = m_valueCacheRevision; // brought up to the document's by the look-up
    }
    return handle.m_value != nullptr;
}

const QString& TData_RaceFile::GetkeyElement(KeyHandle& handle, const QString& ID, const QString& key, int idx1)
{
    if (idx1 < 0 || key == kNatSegelnr) {
        handle.m_refused = Getkey(ID, key, idx1, 0);
        return handle.m_refused;
    }
    if (!ResolveHandle(handle, ID, key)) {
        handle.m_refused.clear(); // what Getkey gives after its message
        return handle.m_refused;
    }
    return CachedElementValue(*handle.m_value, idx1);
}

QStringView TData_RaceFile::GetkeyView(KeyHandle& handle, const QString& ID, const QString& key, int idx1, int idx2)
{
    if (idx1 < 0 || idx2 < 0 || key == kNatSegelnr) {
        handle.m_refused = Getkey(ID, key, idx1, idx2);
        return handle.m_refused;
    }
    if (!ResolveHandle(handle, ID, key)) {
        handle.m_refused.clear();
        return handle.m_refused;
    }
    // Straight from the text, so a read makes no string of its own.
    return CachedSubElementValue(*handle.m_value, idx1, idx2);
}

bool TData_RaceFile::GetkeyElementViews(KeyHandle& handle, const QString& ID, const QString& key,
                                       const QList<int>& idx1s, QStringView* views, qsizetype stride)
{
    if (key == kNatSegelnr || std::any_of(idx1s.begin(), idx1s.end(), [](int i) { return i < 0; }))
        throw std::invalid_argument("element views of the composed sail number or at a negative index");
    if (!ResolveHandle(handle, ID, key))
        return false;
    CachedValue& value = *handle.m_value;
    const QString& defaultValue = *value.defaultValue;
    const QStringView text(value.text);
    if (text.isEmpty()) {
        // A key the entry does not store, as most are: every element is the default.
        for (qsizetype i = 0; i < idx1s.size(); ++i)
            views[i * stride] = defaultValue;
        return true;
    }
    // The end of the first sub-element of the element starting at `start`; elements are a few
    // characters long, so a plain loop is quicker than a search call. The two separators differ in
    // the lowest bit only, so one comparison finds either.
    static_assert((ElementSeparator | 1) == ElementSeparator && (SubElementSeparator | 1) == ElementSeparator);
    const char16_t* const first = text.utf16();
    const char16_t* const last = first + text.size();
    const auto firstSubElementEnd = [last](const char16_t* start) {
        while (start != last && (*start | 1) != ElementSeparator)
            ++start;
        return start;
    };
    const auto elementView = [&](const char16_t* start, const char16_t* end) {
        return end == start ? QStringView(defaultValue) : QStringView(start, end);
    };
    if (std::is_sorted(idx1s.begin(), idx1s.end())) {
        // Ascending indexes, as a series' races are: one pass along the text, which reads it in order.
        const char16_t* start = first; // where element `element` starts; null past the last one
        const char16_t* pos = first;   // how far the element has been read
        int element = 0;
        for (qsizetype i = 0; i < idx1s.size(); ++i) {
            const int wanted = idx1s[i];
            while (element < wanted && start) {
                while (pos != last && *pos != ElementSeparator)
                    ++pos;
                start = pos == last ? nullptr : ++pos; // past the separator; none: past the last element
                ++element;
            }
            if (!start) {
                views[i * stride] = defaultValue;
                continue;
            }
            pos = firstSubElementEnd(start);
            views[i * stride] = elementView(start, pos);
        }
        return true;
    }
    const QList<qsizetype>& separators = std::as_const(IndexOf(value).separators);
    for (qsizetype i = 0; i < idx1s.size(); ++i) {
        const int idx1 = idx1s[i];
        if (idx1 > separators.size()) {
            views[i * stride] = defaultValue;
            continue;
        }
        const char16_t* start = first + (idx1 == 0 ? 0 : separators[idx1 - 1] + 1);
        views[i * stride] = elementView(start, firstSubElementEnd(start));
    }
    return true;
}

bool TData_RaceFile::GetkeySubElementViews(KeyHandle& handle, const QString& ID, const QString& key, int idx1,
                                          const QList<int>& idx2s, QStringView* views)
{
    if (key == kNatSegelnr || idx1 < 0 || std::any_of(idx2s.begin(), idx2s.end(), [](int i) { return i < 0; }))
        throw std::invalid_argument("sub-element views of the composed sail number or at a negative index");
    if (!ResolveHandle(handle, ID, key))
        return false;
    CachedValue& value = *handle.m_value;
    const QString& defaultValue = *value.defaultValue;
    if (value.text.isEmpty()) {
        // A key the entry does not store, as most are: every sub-element is the default.
        for (qsizetype i = 0; i < idx2s.size(); ++i)
            views[i] = defaultValue;
        return true;
    }
    const QList<qsizetype>& separators = std::as_const(IndexOf(value).separators);
    // The element's sub-elements, each without its separator; none beyond the last element.
    QVarLengthArray<QStringView, 40> subs;
    if (idx1 <= separators.size()) {
        const qsizetype start = idx1 == 0 ? 0 : separators[idx1 - 1] + 1;
        const qsizetype end = idx1 < separators.size() ? separators[idx1] : value.text.size();
        QStringView rest = QStringView(value.text).sliced(start, end - start);
        for (qsizetype sub = rest.indexOf(QChar(SubElementSeparator)); sub >= 0;
             sub = rest.indexOf(QChar(SubElementSeparator))) {
            subs.append(rest.first(sub));
            rest = rest.sliced(sub + 1);
        }
        subs.append(rest);
    }
    for (qsizetype i = 0; i < idx2s.size(); ++i) {
        const int idx2 = idx2s[i];
        views[i] = idx2 < subs.size() && !subs[idx2].isEmpty() ? subs[idx2] : QStringView(defaultValue);
    }
    return true;
}

void TData_RaceFile::Setkey(const QString& ID, const QString& key, int idx1, int idx2, const QString& value)
{
    if (key == kNatSegelnr) {
        m_ui.ErrorBox(QStringLiteral("Internal error: Readonly key cannot be set: ") + key);
        return;
    }
    const int row = CheckAddress(Operation::Set, ID, key, idx1, idx2);
    if (row == 0)
        return;
    const TSetkeyText set =
        SetkeyText(MemIniFile.ReadString(ID, key), idx1, idx2, value, KeyDefault(row), RaceFileKeyTable[row].typ);
    if (set.changed)
        MarkChanged();
    if (set.stored.isEmpty())
        MemIniFile.DeleteKey(ID, key);
    else
        MemIniFile.WriteString(ID, key, set.stored);
    RefreshDerivedValues(ID, key);
}

void TData_RaceFile::SetkeyDerived(const QString& ID, const QString& key, int idx1, int idx2, const QString& value)
{
    const DerivedWrites derived(*this);
    Setkey(ID, key, idx1, idx2, value);
}

void TData_RaceFile::Truncatekey(const QString& ID, const QString& key, int idx1, int idx2)
{
    if (key == kNatSegelnr) {
        m_ui.ErrorBox(QStringLiteral("Key KEY_M_NatSegelnr is read only and cannot be truncated."));
        return;
    }
    const int row = CheckAddress(Operation::Truncate, ID, key, idx1, idx2);
    if (row == 0)
        return;
    const KEYDEF_type& def = RaceFileKeyTable[row];
    const QString text =
        OptimizeKeyString(TruncateAtIndex(StringFromIniFileString(MemIniFile.ReadString(ID, key), def.typ), idx1, idx2));
    if (text.isEmpty())
        MemIniFile.DeleteKey(ID, key);
    else
        MemIniFile.WriteString(ID, key, StringToIniFileString(text, def.typ));
    RefreshDerivedValues(ID, key);
}

void TData_RaceFile::RefreshDerivedValues(const QString& ID, const QString& key)
{
    if (ID == kStammdaten && (key == u"anzahl_wettfahrten" || key == u"Zentral_ZRGTyp"))
        RefreshMirrors();
    if (key == kTeilnahme || key == kWertungsgruppen)
        UpdateMeldungClassAndParticipation(ID);
}

QString TData_RaceFile::SetValueAtIndex(const QString& s, int idx1, int idx2, const QString& ValueSet,
                                        const QString& ValueDefault, KEYTYP_type Kt)
{
    bool changed = false;
    const QString out = ::SetValueAtIndex(s, idx1, idx2, ValueSet, ValueDefault, Kt, changed);
    if (changed)
        MarkChanged();
    return out;
}

QString TData_RaceFile::TruncateAtIndex(const QString& s, int idx1, int idx2)
{
    bool changed = false;
    const QString out = ::TruncateAtIndex(s, idx1, idx2, changed);
    if (changed)
        MarkChanged();
    return out;
}
