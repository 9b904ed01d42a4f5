#include "core/racefile.h"

#include "core/keynames.h"

namespace {

const QString kFormatConversions = QStringLiteral("FormatConversions");
const QString kClassAndParticipation = QStringLiteral("ClassAndParticipationAssignments");
const QString kCertificates = QStringLiteral("CertificatesIMSORCunificationV2");

constexpr int kGroupSlotCount = 5;

// The older ORC Club certificate keys, each moved to "Imsbrief_" with the same ending.
const char16_t* const kOlderCertificateKeys[] = {
    u"nat", u"certnr", u"fileID", u"baujahr", u"YachtTyp", u"crwgt", u"da", u"gp", u"ilcga", u"pltO",
    u"pldO", u"pltI", u"pldI", u"plt2h", u"pld2h", u"TriNumOff", u"TriNumIn", u"DHToD", u"DHToT",
    u"HandicapWindwardLeeward", u"HandicapOceanCourse", u"HandicapOlympic", u"HandicapCircularRandom",
    u"HandicapVariableBeat", u"HandicapVariable52", u"HandicapVariable60", u"HandicapVariable75",
    u"HandicapVariable90", u"HandicapVariable110", u"HandicapVariable120", u"HandicapVariable135",
    u"HandicapVariable150", u"HandicapVariableRun", u"AngleVariableUp", u"AngleVariableDown", u"datum",
    u"tmf", u"tmfoff",
};

} // namespace

// Each upgrade runs once per file and is recorded in the file, so a saved file never runs it again. An
// upgrade that rewrites values marks the file changed through the writes themselves.
void TData_RaceFile::UpdateRaceFile()
{
    const QStringList sections = MemIniFile.ReadSections();
    if (MemIniFile.ReadString(kFormatConversions, kClassAndParticipation).isEmpty()) {
        for (const QString& ID : sections) {
            // Only entries that still hold the older keys are rebuilt: an entry written with the newer
            // keys alone would otherwise lose its groups, and one without either reads the same after.
            if (ID.startsWith(u"M ")
                && (MemIniFile.ValueExists(ID, kWertungsgruppen) || MemIniFile.ValueExists(ID, kTeilnahme)))
                UpdateMeldungClassAndParticipation(ID);
        }
        // The mark alone is no change to offer for saving (a new file would ask at once): it is saved
        // with the file's next change, and until then the upgrade finds nothing to do again.
        MemIniFile.WriteString(kFormatConversions, kClassAndParticipation, QStringLiteral("DONE"));
    }
    if (MemIniFile.ReadString(kFormatConversions, kCertificates).isEmpty()) {
        for (const QString& ID : sections)
            if (ID.startsWith(u"M "))
                updateMeldungCertificate(ID);
        MemIniFile.WriteString(kFormatConversions, kCertificates, QStringLiteral("DONE"));
    }
}

void TData_RaceFile::UpdateMeldungClassAndParticipation(const QString& ID)
{
    const int n = i_AnzWf;
    for (int r = 1; r <= n; ++r)
        Setkey(ID, kParticipationsOfYacht, 0, r, Getkey(ID, kTeilnahme, 0, r));
    QString classes;
    int k = 0;
    for (int slot = 1; slot <= kGroupSlotCount; ++slot) {
        const QString group = Getkey(ID, kWertungsgruppen, slot, 0);
        if (group.isEmpty())
            continue;
        classes += group + u';';
        ++k;
        Setkey(ID, kParticipationsOfYacht, k, 0, group);
        for (int r = 1; r <= n; ++r)
            Setkey(ID, kParticipationsOfYacht, k, r, Getkey(ID, kTeilnahme, slot, r));
    }
    Truncatekey(ID, kParticipationsOfYacht, k + 1, 0);
    Setkey(ID, QStringLiteral("ClassesAssignedToYacht"), 0, 0, classes);
}

// Moves an older ORC Club certificate into the "Imsbrief_" keys; the older keys stay where they are.
void TData_RaceFile::updateMeldungCertificate(const QString& ID)
{
    const QString vi = MemIniFile.ReadString(ID, kImsbriefVersion);
    const QString vo = MemIniFile.ReadString(ID, QStringLiteral("ORCbrief_Version"));
    if (vi.isEmpty() && vo.isEmpty())
        return;
    if (vi == u"V1.1") {
        MemIniFile.WriteString(ID, kImsbriefVersion, QStringLiteral("IMS1.1"));
    } else if (vo == u"V1.1" && vi != u"IMS1.1" && vi != u"ORC1.1") {
        // A current certificate is never overwritten by the older keys left beside it.
        MemIniFile.WriteString(ID, kImsbriefVersion, QStringLiteral("ORC1.1"));
        for (const char16_t* x : kOlderCertificateKeys) {
            const QString name = QString::fromUtf16(x);
            MemIniFile.WriteString(ID, QStringLiteral("Imsbrief_") + name,
                                   MemIniFile.ReadString(ID, QStringLiteral("ORCbrief_") + name));
        }
    } else {
        return;
    }
    MarkChanged();
}
