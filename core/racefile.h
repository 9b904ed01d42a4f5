#pragma once
// The one owner of regatta data: one race file (".zrg") held in memory as an INI document, with its
// working copy (".~zrg") on disk beside it. Every read and write of regatta data goes through
// Getkey, Setkey and Truncatekey.

#include "core/certificates.h"
#include "core/inidocument.h"
#include "core/safefile.h"
#include "core/keytable.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class CoreUi;

// The race file with `path`'s extension replaced (a name without extension gets it appended).
QString ChangeFileExt(const QString& path, const QString& extension);

class TData_RaceFile {
public:
    // Opens the start file: the first of `arguments` (program arguments without the program name),
    // else "zrg.ini" "Files"/"Actual", else "noname.zrg" in `programPath`. Throws EFileWriteError when
    // the working copy cannot be written.
    TData_RaceFile(const QString& programPath, const QStringList& arguments, CoreUi& ui);
    // Deletes the working copy; unsaved changes are dropped (the caller asks first).
    virtual ~TData_RaceFile();
    TData_RaceFile(const TData_RaceFile&) = delete;
    TData_RaceFile& operator=(const TData_RaceFile&) = delete;

    // The regatta's data. Windows and the engine read it directly; writes go through Setkey and the
    // store's other operations, which keep the change flags and the derived values up to date (a direct
    // write changes neither).
    IniDocument MemIniFile;

private:
    // Kept by the store alone: the names follow the file operations, the flags every write, and the
    // race count and the regatta type their keys in STAMMDATEN.
    QString s_programpath; // ends with "/"
    QString s_filename;
    QString s_workfilename;
    bool b_filechanged = false;       // changed since the last save
    bool b_memorydatachanged = false; // changed since the last flush
    quint64 m_changeCount = 0;        // the regatta's changes (MarkChanged), derived writes left out
    // A flush failed at that change count: it is not tried again, nor told again, before the next change.
    std::optional<quint64> m_flushFailedAt;
    int i_AnzWf = 0;
    bool b_NurKlassenwertungen = false;

public:
    int AnzWf() const { return i_AnzWf; }
    bool NurKlassenwertungen() const { return b_NurKlassenwertungen; }
    const QString& ProgramPath() const { return s_programpath; }
    const QString& filename() const { return s_filename; }
    const QString& WorkFileName() const { return s_workfilename; }
    bool IsChanged() const { return b_filechanged; }
    bool IsChangedSinceLastFlush() const { return b_memorydatachanged; }

    // File operations; a failed write throws EFileWriteError and leaves the change flag set.
    // A flush that failed is not tried again before the regatta changes again, and throws nothing: the
    // officer hears of one failure once, not again from every window that flushes (at its deactivation,
    // before it opens another window) while nothing new is there to write. IsChangedSinceLastFlush()
    // stays true.
    void flushfile();
    void ReturnToFlushFileData();
    // False, with nothing written, where the regatta was opened from a file cut off and the officer
    // does not confirm the save over the race file. Writes the race file even where the working copy
    // cannot be written, so a failure names the race file; a working copy left behind the saved race
    // file is removed.
    bool savefile();
    bool savefileAs(const QString& NewFileName);
    void OpenOrNewfile(const QString& Newfilename);

    // Keyed values.
    QString Getkey(const QString& ID, const QString& key, int idx1, int idx2);

private:
    struct CachedValue;

public:
    // A value looked up once for reading many of its elements (a yacht's results race by race): a read
    // through the handle neither hashes the section and key again nor copies the text. A handle made in
    // an earlier state of the document looks its value up again. One handle serves one ID and key.
    class KeyHandle {
        friend class TData_RaceFile;
        CachedValue* m_value = nullptr; // null: not looked up yet, or an address Getkey refuses
        quint64 m_revision = ~quint64(0);
        QString m_refused; // what Getkey gives for a refused address
    };
    // Getkey(ID, key, idx1, 0). The reference is valid until the document changes or the handle is
    // read again.
    const QString& GetkeyElement(KeyHandle& handle, const QString& ID, const QString& key, int idx1);
    // Getkey(ID, key, idx1, idx2) as a view into the stored text (or the key's default), valid as the
    // reference above; it makes no string.
    QStringView GetkeyView(KeyHandle& handle, const QString& ID, const QString& key, int idx1, int idx2);
    // GetkeyView(handle, ID, key, idx1s[i], 0) into views[i * stride] for every i, in one pass over the
    // value. False, with nothing written, for an address Getkey refuses; the store's message is then
    // given once, as one Getkey of it would. For stored keys and indexes from 0 only.
    bool GetkeyElementViews(KeyHandle& handle, const QString& ID, const QString& key, const QList<int>& idx1s,
                            QStringView* views, qsizetype stride);
    // GetkeyView(handle, ID, key, idx1, idx2s[i]) into views[i] for every i, in one pass over the
    // element; the same contract as GetkeyElementViews otherwise.
    bool GetkeySubElementViews(KeyHandle& handle, const QString& ID, const QString& key, int idx1,
                               const QList<int>& idx2s, QStringView* views);
    void Setkey(const QString& ID, const QString& key, int idx1, int idx2, const QString& value);
    // Setkey for a value the program derives from others to show it (a group's first and last finish):
    // no change of the regatta by itself, so it raises neither the save question nor a write of the
    // working copy; the file takes it with the next real change or save.
    void SetkeyDerived(const QString& ID, const QString& key, int idx1, int idx2, const QString& value);
    // While one lives, every write to `rf` counts as SetkeyDerived: a window storing again what it
    // shows (its settings at a deactivation) changes the regatta no more than a look does.
    class DerivedWrites {
    public:
        explicit DerivedWrites(TData_RaceFile& rf)
            : m_rf(rf), m_fileChanged(rf.b_filechanged), m_memoryChanged(rf.b_memorydatachanged),
              m_changeCount(rf.m_changeCount) {}
        ~DerivedWrites()
        {
            m_rf.b_filechanged = m_fileChanged;
            m_rf.b_memorydatachanged = m_memoryChanged;
            m_rf.m_changeCount = m_changeCount;
        }
        DerivedWrites(const DerivedWrites&) = delete;
        DerivedWrites& operator=(const DerivedWrites&) = delete;

    private:
        TData_RaceFile& m_rf;
        bool m_fileChanged;
        bool m_memoryChanged;
        quint64 m_changeCount;
    };
    // While one lives, writes reach the working copy as any other but raise no save question by
    // themselves: how the officer looks at the regatta (a list's sort order) travels with it, yet is no
    // change of it.
    class WritesWithoutSaveQuestion {
    public:
        explicit WritesWithoutSaveQuestion(TData_RaceFile& rf) : m_rf(rf), m_fileChanged(rf.b_filechanged) {}
        ~WritesWithoutSaveQuestion() { m_rf.b_filechanged = m_fileChanged; }
        WritesWithoutSaveQuestion(const WritesWithoutSaveQuestion&) = delete;
        WritesWithoutSaveQuestion& operator=(const WritesWithoutSaveQuestion&) = delete;

    private:
        TData_RaceFile& m_rf;
        bool m_fileChanged;
    };
    // Setkey(ID, key, firstIdx1 + i, 0, values[i]) for every i, in one pass over the stored text: a
    // crew of thousands costs no pass over the whole list per member.
    void SetkeyElements(const QString& ID, const QString& key, int firstIdx1, const QList<QStringView>& values);
private:
    // A key of an entry writer's pending section: its table row (0 for a key the section held under a
    // name the table writes otherwise, which is found by name), its name, and where its stored text is in
    // the writer's text.
    struct PendingKey {
        int row = 0;
        const char16_t* name = nullptr; // the table's name of the row; null: the name is in the text
        qsizetype nameAt = 0;
        qsizetype nameLength = 0;
        qsizetype valueAt = -1; // -1: a key without a value, as a file may hold one
        qsizetype valueLength = 0;
        // The element separators of a stored text the writer made of plain elements alone, which takes a
        // further element without a look at its characters (see EntryWriter::SetFurtherElement); -1 for
        // any other stored text.
        int plainSeparators = -1;
    };
    // An entry writer's pending section: each stored text is appended to `text` as it is set, and the
    // keys say which of them stand. A writer takes the store's room while it has a section pending and
    // gives it back when it flushes, so the rows of an import reuse one room and allocate none for it.
    struct EntryWriterRoom {
        std::vector<PendingKey> pending;
        std::vector<char16_t> text;
        std::vector<IniDocument::EntryView> views;
    };
    // What an entry writer settles once per key name: its table row (0: none) and the rules that apply.
    struct WriterKeyRules {
        int row = 0;
        KEYTYP_type typ = _strkey;
        const QString* valueDefault = nullptr; // the row's default, for a row of the table
        bool ofTheStore = false;               // the key has side effects, or cannot be set
    };
    // A key name an entry writer was given and its rules, found by where the caller's string keeps the
    // name's characters: the rows of an import hand over the same key strings again and again. A slot
    // answers for a string only where those characters are still the name it learnt: for a string that
    // owns its buffer the memo keeps a share of that buffer, which then can be neither freed nor changed
    // while the slot holds it; for a string over characters it does not own (a literal,
    // QString::fromRawData, whose characters may be freed and the place reused) the memo keeps a copy
    // of its own and compares the characters.
    struct WriterKey {
        const QChar* at = nullptr; // null: a free slot
        QString name;
        bool shared = false; // `name` shares the buffer of the string learnt
        WriterKeyRules rules;
    };
    const WriterKeyRules& WriterKeyOf(const QString& key)
    {
        const QChar* const at = key.constData();
        const size_t home = size_t((quint64(quintptr(at)) * 0x9E3779B97F4A7C15u) >> (64 - kWriterKeyBits));
        for (size_t probe = 0; probe < kWriterKeyProbes; ++probe) {
            WriterKey& known = m_writerKeys[(home + probe) % m_writerKeys.size()];
            if (known.at == at && known.name.size() == key.size()
                && (known.shared || std::memcmp(at, known.name.constData(), size_t(key.size()) * sizeof(QChar)) == 0))
                return known.rules;
            if (!known.at)
                return LearnWriterKey(known, key);
        }
        return LearnWriterKey(m_writerKeys[home], key); // the home slot forgets what it held
    }
    static const WriterKeyRules& LearnWriterKey(WriterKey& known, const QString& key);
    static WriterKeyRules KeyRulesOf(const QString& key);
    // 128 slots: an import writes a few dozen key strings, which rarely meet on their way.
    static constexpr int kWriterKeyBits = 7;
    static constexpr size_t kWriterKeyProbes = 4;
    std::array<WriterKey, size_t(1) << kWriterKeyBits> m_writerKeys;
    EntryWriterRoom m_writerRoom;
    qsizetype m_newEntriesAhead = 0; // see NewEntriesAhead
    bool m_countersMayWait = false;  // while a NewEntriesAhead lives
    void EndNewEntries();

public:
    // While one lives, about `count` new entries follow, each written by an entry writer of a new ID (an
    // import's rows): the first one's section sets the room the document makes for all of them, so that
    // taking them in does not copy what is there each time its text and lines grow. The record counter
    // is written once when it ends (however it ends), not once per number: while it lives, the document
    // is changed only through the store and nothing reads the counter but NewID.
    class NewEntriesAhead {
    public:
        NewEntriesAhead(TData_RaceFile& rf, qsizetype count) : m_rf(rf)
        {
            m_rf.m_newEntriesAhead = count;
            m_rf.m_countersMayWait = true;
        }
        ~NewEntriesAhead() { m_rf.EndNewEntries(); }
        NewEntriesAhead(const NewEntriesAhead&) = delete;
        NewEntriesAhead& operator=(const NewEntriesAhead&) = delete;

    private:
        TData_RaceFile& m_rf;
    };
    // A key an import writes in every row, settled once for all of them: its name and the rules that
    // apply, so that a row's value reaches the entry without the name looked up again. It keeps a share
    // of the name it was made with.
    class WriterColumn {
    public:
        explicit WriterColumn(const QString& key);
        const QString& Key() const { return m_key; }

    private:
        friend class TData_RaceFile;
        QString m_key;
        WriterKeyRules m_rules;
        bool m_plain = false; // a key of the table without side effects, which the writer sets itself
    };
    // Setkey and Getkey on one entry's values for a writer of many of them (an import row): each value
    // goes through Setkey's rules in order, but the section is read once and written back once, with the
    // result of the same Setkey calls. Getkey reads the pending values as Getkey would read them once
    // written; a key with side effects, Flush and the destructor write what is pending. Between its
    // calls nothing else may change the section.
    class EntryWriter {
    public:
        EntryWriter(TData_RaceFile& rf, const QString& ID) : EntryWriter(rf, QString(ID)) {}
        // The ID taken over, as an import's row hands over a new one: no share of it made and dropped.
        EntryWriter(TData_RaceFile& rf, QString&& ID);
        ~EntryWriter() { Flush(); }
        EntryWriter(const EntryWriter&) = delete;
        EntryWriter& operator=(const EntryWriter&) = delete;
        void Setkey(const QString& key, int idx1, int idx2, const QString& value)
        {
            Setkey(key, idx1, idx2, QStringView(value));
        }
        // The same for a value that is a piece of the caller's text (an import's field): it is copied only
        // where it is stored.
        void Setkey(const QString& key, int idx1, int idx2, QStringView value);
        // Setkey(column.Key(), idx1, 0, value), without a look-up of the key's name.
        void Setkey(const WriterColumn& column, int idx1, QStringView value);
        // One value of a row for SetkeyRow.
        struct ColumnValue {
            const WriterColumn* column;
            int idx1;
            QStringView value;
        };
        // Setkey(*v.column, v.idx1, v.value) for each value in order: an import's row costs one call, not
        // one per value.
        void SetkeyRow(std::span<const ColumnValue> values);
        QString Getkey(const QString& key, int idx1, int idx2);
        void Flush();

    private:
        // Setkey's rules for element `idx1` (sub-element 0) of a key of table row `rules.row`, without
        // side effects, for an ID and index valid without the store's checks.
        void SetElement(const WriterKeyRules& rules, const QString& key, int idx1, QStringView value);
        // The same for a key that is not pending, in a section that holds no key by name: its stored text is
        // what the room gains, and the key is pending from here on. False, with nothing done, where Set
        // decides.
        bool SetNewKey(const WriterKeyRules& rules, const QString& key, int idx1, QStringView value);
        // Setkey's rules for element `idx1` (sub-element 0) of the pending key of table row `rules.row`,
        // where its stored text is a plain list the writer made and the value goes behind its last element
        // or in front of an empty first one, as an import adds a first name or a nation: the new element is
        // appended to the room. False, with nothing done, where Set decides.
        bool SetFurtherElement(const WriterKeyRules& rules, const QString& key, int idx1, QStringView value);
        // Setkey's rules for a key of the table, on a valid address of the pending section.
        void Set(WriterKeyRules rules, const QString& key, int idx1, int idx2, QStringView value);
        // The table row of an address valid for this ID without the store's checks (see m_plainID), 0 when
        // the store has to check it.
        int PlainRow(const QString& key, int idx1, int idx2) const
        {
            return m_plainID && idx1 >= 0 && idx2 >= 0 ? m_rf.WriterKeyOf(key).row : 0;
        }
        // The place in the pending section of the key `key` of table row `row`, -1 when it has none.
        qsizetype Pending(int row, const QString& key) const
        {
            // A row that is not pending is looked for only where a key the section held is known by name.
            return RowPending(row) || m_named ? FindPending(row, key) : -1;
        }
        qsizetype FindPending(int row, const QString& key) const;
        QStringView KeyOf(const PendingKey& pending) const
        {
            return QStringView(pending.name ? pending.name : m_room.text.data() + pending.nameAt, pending.nameLength);
        }
        QStringView ValueOf(const PendingKey& pending) const
        {
            return pending.valueAt < 0 ? QStringView()
                                       : QStringView(m_room.text.data() + pending.valueAt, pending.valueLength);
        }
        // Appends a key of table row `row` whose name is `key` to the pending section.
        PendingKey& AddPending(int row, const QString& key)
        {
            // The table's name of the row outlives every writer.
            PendingKey& pending = m_room.pending.emplace_back(PendingKey{row, RaceFileKeyTable[size_t(row)].key, 0, key.size()});
            NotePending(row, true);
            return pending;
        }
        // Table rows are not negative: their word and bit are found by shifts and masks.
        void NotePending(int row, bool pending)
        {
            const unsigned r = unsigned(row);
            const quint64 bit = quint64(1) << (r % 64);
            quint64& word = m_rowsPending[r / 64];
            word = pending ? word | bit : word & ~bit;
        }
        bool RowPending(int row) const { return (m_rowsPending[unsigned(row) / 64] >> (unsigned(row) % 64)) & 1; }
        // The pending key `pending` (null: none yet) of table row `row` given the text the room gained from
        // `start` on as its stored text, or as the part in front of its stored text.
        void TakeGained(PendingKey* pending, int row, const QString& key, qsizetype start, bool inFront);
        // Appends `value` to the text as the pending value of `pending`.
        void PutValue(PendingKey& pending, QStringView value);
        void Load();

        TData_RaceFile& m_rf;
        const QString m_ID;
        // Every address with a key of the table, no negative index and no side effect is valid for this ID,
        // so such a value is written without the store's checks one by one.
        const bool m_plainID;
        EntryWriterRoom m_room; // the section as the Setkey calls so far left it, while loaded
        bool m_named = false;   // a pending key is found by name (its row is 0)
        std::array<quint64, RaceFileKeyCount / 64 + 1> m_rowsPending{}; // the rows among the pending keys
        bool m_loaded = false;
        bool m_sectionExists = false; // the section is in the document, or a write made it
        bool m_dirty = false;
    };
    void Truncatekey(const QString& ID, const QString& key, int idx1, int idx2);
    void MarkChanged()
    {
        b_filechanged = b_memorydatachanged = true;
        ++m_changeCount;
    }

    // Certificates of an entry (racefile_certificates.cpp).
    certificateType GetCertificateType(const QString& id);
    void SetRMSDataToID(const RMSdatatype& RMSdata, const QString& id);
    void SetIRCDataToID(const IRCdatatype& IRCdata, const QString& id);

    // Format upgrades of older race files.
    void UpdateRaceFile();
    void UpdateMeldungClassAndParticipation(const QString& ID);

    // Entry and group records. IDs are "M " or "G " and a number that is handed out once only.
    QString NewMeldungID();
    QString NewWertungsgruppeID();
    // Gives the section these lines in one piece (IniDocument::ReplaceSectionEntryViews: values as
    // WriteString stores them), for a copy of stored lines into the section of an ID just handed out;
    // the next new ID then needs no read of the counter.
    void WriteNewSection(const QString& ID, std::span<const IniDocument::EntryView> lines);
    // The sections whose name starts with `prefix` ("M " entries, "G " groups), in file order.
    QStringList SectionsWithPrefix(QStringView prefix) const;
    // Those sections, each with GetkeyView(section, key, 0, 0), for a key of the table; the views are
    // valid until the document changes. The entry lists of a series, one per group, read the same value
    // of every entry, so the answer is kept for the document's state.
    struct SectionValue {
        QString ID;
        QStringView value;
    };
    QList<SectionValue> SectionValuesWithPrefix(QStringView prefix, const QString& key);
    // Removes the section; for a group also every reference to it in other groups and in the entries.
    // Either everything is removed or, when that fails, nothing is and the error is thrown on.
    void DeleteID(const QString& ID);
    // The races the entry takes part in (within the group, when one is given), as race codes or numbers,
    // each followed by a blank.
    QString TeilnahmeUebersicht(const QString& MeldungsID, const QString& AnGruppenID);
    bool MeldungNimmtTeilanGruppeBeiWettfahrt(const QString& MeldungsID, const QString& AnGruppenID, int wf);
    // Whether the entry sails at least one of `races` in the group, as the entry lists filter: without a
    // participation element of its own for the group the entry sails every race of it.
    bool MeldungSegeltGruppeInEinerWettfahrt(const QString& MeldungsID, const QString& GruppenID,
                                             const QList<int>& races);
    // The same through the caller's handle of the entry's "ParticipationsOfYacht".
    bool MeldungSegeltGruppeInEinerWettfahrt(KeyHandle& participation, const QString& MeldungsID,
                                             QStringView GruppenID, const QList<int>& races);
    // Appends the group and every group it includes, at any depth, each followed by ";".
    void AddGroupListingRecursive(const QString& GroupID, QString& listing);
    // The group's place in the group order as a text that sorts character by character.
    QString GetGruppenSortKey(const QString& ID);
    void updateMeldungCertificate(const QString& ID);

    // Group order, start times and race results (racefile_grouporder.cpp).
    enum wertungsgruppenplatzierungAufgabe { _gruppenachoben, _gruppenachunten };
    // Swaps the group with its neighbour in the group order; every group gets an explicit place.
    void WertungsgruppeUmPlatzieren(const QString& IDGruppe, wertungsgruppenplatzierungAufgabe Aufgabe);
    // The group's start in the race in seconds (since 1 January 2002 with a dated race start), or -1.
    int GetWertungsgruppenStartzeit(const QString& wertungsgruppenID, int wettfahrtnummer);
    // The number of the group's start in the race (1 for the first start time), or 0 without a start.
    int GetStartGruppe(const QString& WertungsgruppenID, int wettfahrtnummer);
    // Clears, or copies to another race, every entry's result of a race; race numbers below 1 do nothing.
    void DeleteWettfahrtErgebnisse(int wettfahrtnummer);
    void CopyWettfahrtErgebnisse(int VONwettfahrtnummer, int NACHwettfahrtnummer);

    // What the scoring derives from one state of the document for its series (each group's entry list,
    // the entries' decoded race values, starts and participation), kept here so that every series of that
    // state shares it: the groups one after the other, the class overall, a list page's series. When
    // the document's revision moves on, the state is handed the value changes since it was made or last
    // brought up to date (IniDocument::ValueChangesSince); it is dropped as a whole where it does not take
    // them in, or the document changed in more than values, so no change can leave it stale.
    class DerivedState {
    public:
        virtual ~DerivedState() = default;
        // Brings the state up to the document's present state from these changes (the value cache is
        // already); false when it cannot, and is then dropped. A state that takes in none is dropped at
        // every change.
        virtual bool Absorb(TData_RaceFile& rf, const std::vector<IniDocument::ValueChange>& changes)
        {
            (void)rf;
            (void)changes;
            return false;
        }
    };
    // The kept state when it was made for the document's current revision, else null.
    DerivedState* SeriesState();
    // Keeps `state` for the document's current revision in place of any earlier one.
    DerivedState& KeepSeriesState(std::unique_ptr<DerivedState> state);
    // The same for what the entry lists derive from one state (core/entryliststate.h). Shared, so that a
    // list being built keeps it while a change drops it here.
    std::shared_ptr<DerivedState> EntryListsState();
    void KeepEntryListsState(std::shared_ptr<DerivedState> state);

    // "zrg.ini" in the program folder.
    QString SettingsFileName() const { return s_programpath + QStringLiteral("zrg.ini"); }
    CoreUi& ui() const { return m_ui; }

private:
    // As the free helpers, setting both change flags when the addressed data change.
    QString SetValueAtIndex(const QString& s, int idx1, int idx2, const QString& ValueSet,
                            const QString& ValueDefault, KEYTYP_type Kt);
    QString TruncateAtIndex(const QString& s, int idx1, int idx2);
    enum class Operation { Get, Set, Truncate };
    // The refusals common to the three value operations; the key's table row when the address is valid.
    int CheckAddress(Operation op, const QString& ID, const QString& key, int idx1, int idx2);
    void RefreshDerivedValues(const QString& ID, const QString& key);
    void RefreshMirrors();
    // Asks about a left-over working copy of `workFileName`; on No sets both names to a fresh unnamed
    // file. True to load the copy.
    bool AskForLeftOverWorkingCopy(const QString& firstSentence, QString& fileName, QString& workFileName);
    // Removes the working copy where it is still the one this store wrote last, and forgets it.
    void RemoveOwnWorkingCopy();
    // Remembers the working copy as it stands now as this store's own.
    void NoteWorkingCopyWritten();
    // Writes the document to the working copy; a failure is remembered for flushfile.
    void WriteWorkingCopy();
    // The first unnamed file in the program folder of which neither the race file nor the working copy exists.
    void FreshUnnamedFile(QString& fileName, QString& workFileName) const;
    // The document a file opens as: read from the working copy or from the race file, which then gets
    // its working copy. Throws EZrgError (unreadable file, wrong encoding, working copy not writable);
    // the store is untouched then.
    IniDocument LoadForOpening(const QString& fileName, const QString& workFileName, bool fromWorkingCopy);
    // Makes `document` the open file's and tells the user once what the file held that will not be kept.
    void TakeOpenedDocument(IniDocument&& document, bool fromWorkingCopy);
    void WriteActualFile();
    // "anzahl_wettfahrten" as stored when it lies outside 0..MaxRaces, else empty.
    QString m_raceCountOutOfRange;
    // Where the file the open regatta was read from (the race file or its working copy) ends inside a
    // line, cut off; none while it was whole, and after the save that wrote the race file anew.
    TTextCutOff m_cutOff;
    QString m_cutFile;

    CoreUi& m_ui;
    // The working copy as this store last wrote it: its end removes only that one.
    FileIdentity m_madeWorkingCopy;
    // Where the race file's name led when the officer opened or chose it, taken again at every save.
    ChosenFilePlace m_raceFilePlace;
    void NoteRaceFilePlace() { m_raceFilePlace = PlaceOfChosenFile(s_filename); }
    // Writes the document to the race file where its name led at the opening; refuses (EFileWriteError)
    // where a link or another file has been put at the name since.
    void WriteRaceFileWhereItWasOpened();
    // Unescaped stored texts (or defaults) by section and key; the engine reads the same values many
    // times, and parsing them once per change of the document is enough. The element boundaries and
    // first sub-elements are kept with the text, so a per-race read neither walks nor copies the list.
    // Each element's boundaries and first sub-element, made at the first read of an element by index.
    struct ElementIndex {
        QList<qsizetype> separators; // positions of the element separators
        QList<QString> firstValues;  // each element's first sub-element, or the default when empty
        QList<bool> firstValueMade;
    };
    // What a look-up compares comes first, in the value's first cache line: the series look up every
    // yacht's values of every race, more of them than the caches hold.
    struct CachedValue {
        std::size_t hash = 0; // ValueHash of section and key
        QString key;
        QString section;
        const QString* defaultValue = nullptr; // the key's default, looked up once for all reads
        QString text;
        int row = 0; // the key's table row
        std::unique_ptr<ElementIndex> index;
    };
    static ElementIndex& IndexOf(CachedValue& value);
    const QString& CachedElementValue(CachedValue& value, int idx1);
    QStringView CachedSubElementValue(CachedValue& value, int idx1, int idx2);
    // The value of a valid address, null (after the store's message) for one that Getkey refuses.
    CachedValue* CachedValueOf(const QString& ID, const QString& key, int idx1, int idx2);
    // Brings the handle to the document's state; false for an address Getkey refuses.
    bool ResolveHandle(KeyHandle& handle, const QString& ID, const QString& key);
    // The values live in a deque, so that the table's growth does not move them and handles can keep
    // them. The table is open-addressed by ValueHash of section and key (null: a free slot), its size a
    // power of two at least twice the values': every yacht's values of every race are looked up here.
    static std::size_t ValueHash(QStringView ID, QStringView key);
    void AddCachedValueSlot(CachedValue* value);
    std::deque<CachedValue> m_cachedValues;
    // Per cached value, in the same order: its section and key folded to lower case (FoldedNameHash),
    // so that the values of a changed key are found without comparing the names of every value.
    std::vector<std::size_t> m_foldedNameHashes;
    // The hash of `ID` and `key` with the letters A to Z folded to lower case; 0 where either holds a
    // character beyond ASCII (whose case only the full comparison of names can tell).
    static std::size_t FoldedNameHash(QStringView ID, QStringView key);
    std::vector<CachedValue*> m_valueSlots;
    quint64 m_valueCacheRevision = ~quint64(0);
    // The answers of SectionValuesWithPrefix, each for the value cache's state `revision`.
    struct SectionValues {
        QString prefix;
        QString key;
        quint64 revision = 0;
        QList<SectionValue> values;
    };
    std::vector<SectionValues> m_sectionValues;
    // The highest record number of one ID prefix among the sections, read on from where the last new
    // ID stopped, so that a new ID costs no pass over every section.
    struct IdScan {
        quint64 orderRevision = ~quint64(0);
        qsizetype scanned = 0;
        int highest = 0;
        // A section scanned whose name may equal an ID of the prefix without regard to case but is not
        // written with the prefix ("m 12"): then every new number is checked against the sections.
        bool otherCase = false;
        IniDocument::KeyPlace counter; // the counter's line, read and written once per new ID
        // The last ID handed out and its number: a section whose name shares that string's characters
        // (the one kept here holds them) was named with it.
        QString lastID;
        int lastNumber = 0;
        // The document's revision while the counter is known to hold `lastNumber`: right after the counter
        // was written, and after nothing but the section of that number was taken in since (an import's
        // row), so the next number needs no read of the counter.
        quint64 counterRevision = 0;
        // `lastNumber` is still to be written: the counter's line holds an earlier number of this scan with
        // as many digits, so the write changes that line alone. It waits for the end of an import's new
        // entries (see NewEntriesAhead), or for a change of the document other than the new IDs' sections.
        bool counterWaits = false;
    };
    void WriteWaitingCounter(IdScan& scan, const QString& counterKey, const QString& prefix);
    IdScan m_entryIdScan, m_groupIdScan;
    // Brings the value cache to the document's state: each changed value read again (its place stays,
    // so handles find it), or every value dropped where the document changed in more than values.
    void BringValueCacheUpToDate();
    // Whether `state`, made for `revision`, takes in the changes since; then `revision` is the document's.
    bool BringUpToDate(DerivedState& state, quint64& revision);
    std::vector<IniDocument::ValueChange> m_changes; // room for the changes handed to a state
    std::unique_ptr<DerivedState> m_seriesState;
    quint64 m_seriesStateRevision = ~quint64(0);
    std::shared_ptr<DerivedState> m_entryListsState;
    quint64 m_entryListsStateRevision = ~quint64(0);
    QString NewID(IdScan& scan, const QString& counterKey, const QString& prefix);
    // The last ID handed out and the document's revision right after: while the revision holds, that
    // ID's section does not exist, so a writer of its first values need not look for it.
    // It is the `lastID` of its scan, whose share keeps its characters where they are.
    const QChar* m_newIDAt = nullptr;
    qsizetype m_newIDSize = 0;
    quint64 m_newIDRevision = 0;
    bool IsFreshID(const QString& ID) const
    {
        return m_newIDRevision == MemIniFile.Revision() && ID.constData() == m_newIDAt && ID.size() == m_newIDSize;
    }
    // Tells the store that the section of the fresh ID was taken into the document and nothing else
    // changed, so the counter that handed the ID out still holds it.
    void TookFreshSection() { CountersStillKnown(m_newIDRevision); }
    // The document changed since revision `before` only in what the counters' scans already account for:
    // the counters known then are known still.
    void CountersStillKnown(quint64 before)
    {
        for (IdScan* scan : {&m_entryIdScan, &m_groupIdScan})
            if (scan->counterRevision == before)
                scan->counterRevision = MemIniFile.Revision();
    }
};
