/*
 * Keeps the view options in two stores at once: indexed elements of one race-file setting, and
 * keys in a profile section of the settings INI document. A save writes to both stores, while a
 * load takes each option from the one store that decides for it, then corrects values out of range
 * and clears boxes whose feature is switched off. Most options go through a single table that both
 * directions walk; the race, discards, list type, groups, free fields and fleet groups are handled
 * by hand. The overloads without an INI parameter work on the kept settings file, and the saving
 * one skips a save that would repeat the last one. The ViewSettingsStore methods build on these
 * and add limits that hold for the window only.
 */
#include "view/viewsettings.h"

#include "core/inidocument.h"
#include "core/keynames.h"
#include "core/keptsettingsfile.h"
#include "core/racefile.h"
#include "core/texthelpers.h"
#include "view/listselection.h"

#include <algorithm>
#include <memory>
#include <vector>
#include <variant>

namespace {

// The elements of this key are addressed by element and sub-element number. SavedAlready looks for
// changes under this same key, so options stored under another key would escape its check.
const QString kDialogData = QStringLiteral("DialogDataWerte");

// Which store decides on load: the race-file element (an empty element counts as not ticked / empty),
// the profile key with its default, or neither (written only).
enum class LoadFrom { RaceFile, Profile, WriteOnly };

using Field = std::variant<bool ViewOptions::*, int ViewOptions::*, QString ViewOptions::*>;

// Ties one option to its place in both stores. The member type held in the field selects the text
// form: a bool is "Y" or "N" in the element but "1" or "0" in the profile, while numbers and texts
// are written alike in both.
struct SettingRow {
    int element;        // -1: no element
    int subElement;
    // Null means the option has no profile key: a save then writes the element alone.
    const char16_t* profileKey;
    // Also the fallback when a number's stored text cannot be read as one, so a number's default
    // must itself be numeric.
    const char16_t* profileDefault;
    LoadFrom load;
    Field field;
    // A STAMMDATEN switch whose "Y" turns the default of an unticked row into "1".
    const char16_t* defaultSwitch = nullptr;
};

using O = ViewOptions;

// Element 37 stands before element 38: the crew-in-columns box depends on the other's state.
const SettingRow kRows[] = {
    {4, 0, u"VMeldungen", u"0", LoadFrom::Profile, &O::entryMode},
    {5, 0, u"VvorgezogeneW", u"0", LoadFrom::Profile, &O::vorgezogeneWertung},
    {6, 0, u"VSort", u"0", LoadFrom::Profile, &O::sortIndex},
    {7, 0, u"VFilter", u"0", LoadFrom::Profile, &O::filterIndex},
    {9, 0, u"VStartnr", u"0", LoadFrom::RaceFile, &O::startnr},
    {10, 0, u"VSteuermann", u"0", LoadFrom::RaceFile, &O::steuermann},
    {11, 0, u"VMeldedatum", u"0", LoadFrom::RaceFile, &O::meldedatum},
    {12, 0, u"VJahrgang", u"0", LoadFrom::RaceFile, &O::jahrgang, u"Zentral_Jahrgang"},
    {13, 0, u"VClub-Nr", u"0", LoadFrom::RaceFile, &O::clubNr},
    {14, 0, u"VClub", u"1", LoadFrom::RaceFile, &O::clubKz},
    {15, 0, u"VClub-Lang", u"0", LoadFrom::RaceFile, &O::clubname},
    {16, 0, u"VLfdNr", u"0", LoadFrom::RaceFile, &O::lfdNr},
    {17, 0, u"VRumpffarbe", u"1", LoadFrom::RaceFile, &O::rumpffarbe},
    {18, 0, u"VBootsklasse", u"1", LoadFrom::RaceFile, &O::bootsklasse},
    {19, 0, u"VLoA", u"1", LoadFrom::RaceFile, &O::loa},
    {20, 0, u"VUKW", u"0", LoadFrom::RaceFile, &O::ukw},
    {21, 0, u"VBootsname", u"1", LoadFrom::RaceFile, &O::bootsname},
    {22, 0, u"VRefNo", u"0", LoadFrom::RaceFile, &O::orcRefNo},
    {23, 0, u"VIMS", u"0", LoadFrom::RaceFile, &O::imsRacer},
    {24, 0, u"VEigner", u"0", LoadFrom::RaceFile, &O::eigner},
    {25, 0, u"VOverwrite", u"0", LoadFrom::RaceFile, &O::overwriteSteuermann},
    {26, 0, u"VHeimat", u"0", LoadFrom::RaceFile, &O::heimat},
    {27, 0, u"VGruppen", u"0", LoadFrom::RaceFile, &O::gruppenzuordnung},
    {28, 0, u"VRanglistenpl", u"0", LoadFrom::RaceFile, &O::rngPlatz},
    {35, 0, u"VMail", u"0", LoadFrom::RaceFile, &O::mail},
    {36, 0, u"VTel", u"0", LoadFrom::RaceFile, &O::tel},
    {37, 0, u"VVorschoter", u"1", LoadFrom::Profile, &O::vorschoterL},
    {38, 0, u"VVorschoterZ1", u"1", LoadFrom::Profile, &O::mannschaftZ1},
    {39, 0, u"VAdresse", u"0", LoadFrom::RaceFile, &O::adresse},
    {40, 0, u"VFaktorORC", u"1", LoadFrom::Profile, &O::handicapORC},
    {41, 0, u"VFaktorIMS", u"1", LoadFrom::Profile, &O::handicapIMS},
    {42, 0, u"VFaktorYSZ", u"1", LoadFrom::Profile, &O::handicapYSZ},
    {42, 1, u"VFaktorYSZOeSV", u"1", LoadFrom::Profile, &O::handicapYSZOeSV},
    {43, 0, u"VFaktorTCF", u"1", LoadFrom::Profile, &O::handicapTCF},
    {-1, 0, u"VFaktorBAZ", u"1", LoadFrom::Profile, &O::handicapBAZ},
    {47, 0, u"VPunkte", u"1", LoadFrom::RaceFile, &O::punkte},
    {48, 0, u"VPlatz", u"1", LoadFrom::RaceFile, &O::platz},
    {49, 0, u"VFaktor", u"0", LoadFrom::RaceFile, &O::faktor},
    {50, 0, u"VgesZeit", u"1", LoadFrom::RaceFile, &O::gesZeit},
    {51, 0, u"VberZeit", u"1", LoadFrom::RaceFile, &O::berZeit},
    {52, 0, u"VImpwind", u"0", LoadFrom::RaceFile, &O::impwind},
    {53, 0, u"VRacerCruiser", u"0", LoadFrom::RaceFile, &O::racerCruiser},
    {54, 0, u"VMemo", u"0", LoadFrom::RaceFile, &O::memo},
    {55, 0, u"VClubadresse", u"1", LoadFrom::Profile, &O::clubadresse},
    {56, 0, u"VSchiedsgericht", u"1", LoadFrom::Profile, &O::schiedsgericht},
    {57, 0, u"Vlogooben", u"0", LoadFrom::Profile, &O::logoOben},
    {58, 0, u"Vlogorechts", u"0", LoadFrom::Profile, &O::logoRechts},
    {59, 0, u"Vlogolinks", u"0", LoadFrom::Profile, &O::logoLinks},
    {60, 0, u"Vlogounten", u"0", LoadFrom::Profile, &O::logoUnten},
    {61, 0, u"VColor1", u"15", LoadFrom::Profile, &O::color1},
    {62, 0, u"VColor2", u"8", LoadFrom::Profile, &O::color2},
    {63, 0, u"VCharset", u"ISO-8859-1", LoadFrom::Profile, &O::charset},
    {64, 0, u"VGitter", u"0", LoadFrom::Profile, &O::gitter},
    {65, 0, u"VLinieAb", u"0", LoadFrom::Profile, &O::liniePlatz},
    {66, 0, u"VLinieAbWert", u"10", LoadFrom::Profile, &O::linieAbWert},
    {67, 0, u"VFlaggen", u"0", LoadFrom::Profile, &O::flaggen},
    {68, 0, u"VAkkreditierung", u"0", LoadFrom::Profile, &O::akkreditierung},
    {69, 0, u"VGrGross", u"2", LoadFrom::Profile, &O::grGross},
    {70, 0, u"VGrNormal", u"1", LoadFrom::Profile, &O::grNormal},
    {71, 0, u"VGrKlein", u"1", LoadFrom::Profile, &O::grKlein},
    {72, 0, u"VSchriftart", u"Arial", LoadFrom::Profile, &O::schriftart},
    {73, 0, u"KDauer", u"", LoadFrom::Profile, &O::wfDauer},
    {74, 0, u"VSChalterNullboot", u"0", LoadFrom::Profile, &O::startzeitNullbootBelassen},
    {75, 0, u"KNullboot", u"", LoadFrom::Profile, &O::ystNullboot},
    {76, 0, u"KStart", u"", LoadFrom::Profile, &O::startzeitKaenguruh},
    {77, 0, u"VSonderzeichen", u"0", LoadFrom::Profile, &O::sonderzeichen},
    {78, 0, u"VStartzeit", u"0", LoadFrom::Profile, &O::protoStart, u"Zentral_ORCFunktionen"},
    {79, 0, u"VErster", u"0", LoadFrom::Profile, &O::protoErster},
    {80, 0, u"VLetzter", u"1", LoadFrom::Profile, &O::protoLetzter},
    {81, 0, u"VBahnlaenge", u"0", LoadFrom::Profile, &O::protoBahnlaenge},
    {82, 0, u"VWindrichtung", u"0", LoadFrom::Profile, &O::protoWindrichtung},
    {83, 0, u"VWetter", u"0", LoadFrom::Profile, &O::protoWetter},
    {84, 0, u"VStaerke", u"0", LoadFrom::Profile, &O::protoStaerke},
    {85, 0, u"VListenname", u"0", LoadFrom::Profile, &O::listenname},
    {86, 0, u"VSeitenumbruch", u"0", LoadFrom::Profile, &O::seitenumbruch},
    {87, 0, u"VAusrichtung", u"0", LoadFrom::Profile, &O::ausrichtung},
    {88, 0, u"Vfaellig", u"0", LoadFrom::Profile, &O::meldegeldFaellig},
    {89, 0, u"Vbezahlt", u"0", LoadFrom::Profile, &O::meldegeldBezahlt},
    {90, 0, u"VQXRechnr", u"0", LoadFrom::Profile, &O::qxRechnung},
    {91, 0, u"VSegelanw", u"0", LoadFrom::Profile, &O::segelanweisung},
    {92, 0, u"VKategorie", u"0", LoadFrom::Profile, &O::kategorie},
    {93, 0, u"VNachmeldung", u"0", LoadFrom::Profile, &O::nachmeldung},
    {94, 0, u"VSumme", u"0", LoadFrom::Profile, &O::meldegeldSumme},
    {95, 0, u"VTeilnahme", u"0", LoadFrom::Profile, &O::teilnahmen, u"keine teilnahmen Beschraenkung"},
    {100, 0, u"GSListe", u"0", LoadFrom::Profile, &O::gsListe},
    {101, 0, u"GSRichtung", u"0", LoadFrom::Profile, &O::gsRichtung},
    {102, 0, u"GSAnz", u"2", LoadFrom::Profile, &O::gsAnz},
    {103, 0, nullptr, u"", LoadFrom::RaceFile, &O::timesVertical},
    {104, 0, nullptr, u"", LoadFrom::RaceFile, &O::plPktVertical},
    {119, 0, u"VAmtlKz", u"0", LoadFrom::RaceFile, &O::amtlKz},
    {127, 0, u"VTeamZ", u"0", LoadFrom::RaceFile, &O::teamzuordnung},
};

QString Key(const char16_t* key)
{
    return QString::fromUtf16(key);
}

// Only the exact text "Y" counts as on; an empty text or "1" reads as off. The two indexes pick
// one element of a key that holds several switches.
bool Switch(TData_RaceFile& rf, const QString& key, int idx1 = 0, int idx2 = 0)
{
    return rf.Getkey(kStammdaten, key, idx1, idx2) == u"Y";
}

// "Default0" is the section that remembers the last profile, and also the name assumed when none
// is remembered, so it must not serve as a profile itself. Both it and an empty name lead to
// "Default"; a name such as "Default3" passes unchanged.
QString ProfileSection(const QString& name)
{
    return name.isEmpty() || name == u"Default0" ? QStringLiteral("Default") : name;
}

QString Element(TData_RaceFile& rf, int element, int sub)
{
    return rf.Getkey(kStammdaten, kDialogData, element, sub);
}

// An element that reads as `value` already is left as it is: a save of unchanged settings costs reads.
void SetElement(TData_RaceFile& rf, int element, int sub, const QString& value)
{
    if (rf.Getkey(kStammdaten, kDialogData, element, sub) != value)
        rf.Setkey(kStammdaten, kDialogData, element, sub, value);
}

} // namespace

// List type 0 gives "Default" and type 3 gives "Default3". LoadViewSettings recovers the list type
// from the last character of this name, so the scheme holds only for one-digit list types.
QString ViewProfileName(int listType)
{
    return listType <= 0 ? QStringLiteral("Default") : QStringLiteral("Default") + QString::number(listType);
}

// Changes the race file's settings and the INI document but does not write the settings file; the
// overload without an INI parameter does that afterwards.
void SaveViewSettings(const ViewOptions& options, TData_RaceFile& rf, IniDocument& ini, const QString& profile)
{
    // Stored as a position from 0, so race 1 becomes "0"; the load adds the 1 again.
    SetElement(rf, 0, 0, QString::number(options.race - 1));
    SetElement(rf, 1, 0, options.raceSet);
    SetElement(rf, 2, 0, QString::number(options.discards));
    const QString section = ProfileSection(profile);
    ini.WriteString(QStringLiteral("Desktop"), QStringLiteral("Aktuell"), section);
    // The load starts from this entry: it names the profile section to read and, through its last
    // digit, the list type.
    ini.WriteString(QStringLiteral("Default0"), QStringLiteral("LastSaveString"), section);

    // The load does not read the list type back from this element or from "VListen", but from the
    // remembered profile name. A profile that does not fit the list type would therefore bring
    // back another list.
    SetElement(rf, 3, 0, QString::number(options.listType));
    ini.WriteString(section, QStringLiteral("VListen"), QString::number(options.listType));
    // Ticks are stored by line position, not by the group's ID. They return to the right groups
    // only if the lines stand in the same order at the next load. The load uses the elements and
    // not the "LGruppe" keys.
    for (int g = 0; g < options.groupLines.size(); ++g) {
        const bool ticked = options.groupLines.at(g).checked;
        SetElement(rf, 8, g, ticked ? QStringLiteral("Y") : QStringLiteral("N"));
        ini.WriteString(section, QStringLiteral("LGruppe") + QString::number(g), ticked ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // The list counts from 0, the profile keys from 1: i = 2 goes to element 31 and to
    // "VfreiFeld3". A list shorter than six is stored with empty texts for the rest, so older
    // texts do not survive.
    for (int i = 0; i < 6; ++i) {
        const QString text = i < options.freiesFeld.size() ? options.freiesFeld.at(i) : QString();
        SetElement(rf, 29 + i, 0, text);
        ini.WriteString(section, QStringLiteral("VfreiFeld") + QString::number(i + 1), text);
    }
    // A missing entry is stored as -1, meaning none chosen. Here i = 0 goes to element 96 and
    // "GSBox1", and it is the profile key that the load reads.
    for (int i = 0; i < 4; ++i) {
        const QString index = QString::number(i < options.gsBox.size() ? options.gsBox.at(i) : -1);
        SetElement(rf, 96 + i, 0, index);
        ini.WriteString(section, QStringLiteral("GSBox") + QString::number(i + 1), index);
    }
    for (const SettingRow& row : kRows) {
        QString element;
        QString profileValue;
        if (const auto* b = std::get_if<bool ViewOptions::*>(&row.field)) {
            element = options.*(*b) ? QStringLiteral("Y") : QStringLiteral("N");
            profileValue = options.*(*b) ? QStringLiteral("1") : QStringLiteral("0");
        } else if (const auto* n = std::get_if<int ViewOptions::*>(&row.field)) {
            element = profileValue = QString::number(options.*(*n));
        } else {
            // Text is the last type the variant can hold; std::get would throw for another one, so
            // a new member type needs its own branch here and in the load.
            element = profileValue = options.*std::get<QString ViewOptions::*>(row.field);
        }
        // The BAZ handicap has element -1 and is kept in the profile alone.
        if (row.element >= 0)
            SetElement(rf, row.element, row.subElement, element);
        // The two "untereinander" options have no profile key and are kept in the race file alone.
        if (row.profileKey)
            ini.WriteString(section, Key(row.profileKey), profileValue);
    }
}

// Fills the options in place and returns which controls are to be shown. The group lines must be
// in the list beforehand, since the load only sets their ticks and adds no lines. The order
// matters: raw values first, then the range limits, then the switches that clear boxes.
ViewSettingsVisibility LoadViewSettings(ViewOptions& options, TData_RaceFile& rf, const IniDocument& ini)
{
    options.race = TrimmedStrToIntDef(Element(rf, 0, 0), 0) + 1;
    // With 3 races, a stored position 5 gives race 6 and falls back to 1. The qMax keeps race 1
    // valid when there are no races yet.
    if (options.race < 1 || options.race > qMax(rf.AnzWf(), 1))
        options.race = 1; // a stored position beyond the races chooses the first
    options.raceSet = Element(rf, 1, 0);
    // The discards are the regatta's own "NumDiscards", which the scoring reads too: where the window's
    // kept copy (element 2) says otherwise, the file's number stands.
    options.discards = TrimmedStrToIntDef(rf.Getkey(kStammdaten, QStringLiteral("NumDiscards"), 0, 0), 0);

    const QString name = ini.ReadString(QStringLiteral("Default0"), QStringLiteral("LastSaveString"), QStringLiteral("Default0"));
    const QChar last = name.isEmpty() ? QChar() : name.back();
    // "Default3" gives list type 3, while "Default" ends in a letter and gives 0. A digit above 6,
    // as in "Default8", also gives 0, though the settings are still read from the section of that
    // name.
    options.listType = last.isDigit() && last.digitValue() <= ListTeamErgebnis ? last.digitValue() : 0;
    const QString section = ProfileSection(name);
    auto profile = [&ini, &section](const QString& key, const QString& def) { return ini.ReadString(section, key, def); };

    for (int g = 0; g < options.groupLines.size(); ++g)
        options.groupLines[g].checked = Element(rf, 8, g) == u"Y";
    // Entries are appended as needed, so a list passed in with fewer than six fields is not
    // indexed past its end.
    for (int i = 0; i < 6; ++i) {
        // The element decides: an empty element empties the field.
        if (options.freiesFeld.size() <= i)
            options.freiesFeld.append(QString());
        options.freiesFeld[i] = Element(rf, 29 + i, 0);
    }
    for (int i = 0; i < 4; ++i) {
        if (options.gsBox.size() <= i)
            options.gsBox.append(-1);
        // Text that is not a number, and numbers below -1, become -1. There is no upper limit
        // here, so a position beyond the choice's entries is passed on.
        options.gsBox[i] = qMax(-1, TrimmedStrToIntDef(profile(QStringLiteral("GSBox") + QString::number(i + 1), QStringLiteral("-1")), -1));
    }

    for (const SettingRow& row : kRows) {
        QString def = Key(row.profileDefault);
        // The switch raises only the default. With the switch on and no "VTeilnahme" in the
        // profile, the box starts ticked; a stored "0" still leaves it unticked.
        if (row.defaultSwitch && Switch(rf, Key(row.defaultSwitch)))
            def = QStringLiteral("1");
        // A row without a profile key uses its default as the stored text.
        const QString stored = row.profileKey ? profile(Key(row.profileKey), def) : def;
        const QString element = row.element >= 0 ? Element(rf, row.element, row.subElement) : QString();
        const bool fromElement = row.load == LoadFrom::RaceFile;
        if (const auto* b = std::get_if<bool ViewOptions::*>(&row.field)) {
            // The two stores are read by different rules: an element must be exactly "Y", while in
            // the profile a number other than 0 ticks the box and unreadable text does not.
            options.*(*b) = fromElement ? element == u"Y" : TrimmedStrToIntDef(stored, 0) != 0;
        } else if (const auto* n = std::get_if<int ViewOptions::*>(&row.field)) {
            // The inner conversion supplies the fallback: if "VGrGross" holds text that is not a
            // number, the result is its default 2.
            options.*(*n) = TrimmedStrToIntDef(fromElement ? element : stored, TrimmedStrToIntDef(def, 0));
        } else {
            options.*std::get<QString ViewOptions::*>(row.field) = fromElement ? element : stored;
        }
    }

    // Choices beyond their lists fall back to their defaults rather than to a position the control lacks.
    auto clamp = [](int& value, int low, int high, int fallback) {
        // Both limits are allowed values. A value outside does not move to the nearest limit: a
        // fleet number of 9 becomes 2, not 6.
        if (value < low || value > high)
            value = fallback;
    };
    clamp(options.entryMode, 0, 3, 0);
    clamp(options.color1, 0, 15, 15);
    clamp(options.color2, 0, 15, 8);
    // The font sizes allow -1, which stands for no size chosen.
    clamp(options.grGross, -1, 5, 2);
    clamp(options.grNormal, -1, 5, 1);
    clamp(options.grKlein, -1, 5, 1);
    clamp(options.listenname, 0, 4, 0);
    clamp(options.sonderzeichen, 0, 1, 0);
    clamp(options.ausrichtung, 0, 1, 0);
    clamp(options.seitenumbruch, 0, 1, 0);
    clamp(options.linieAbWert, 1, 99, 10);
    clamp(options.gsAnz, 2, 6, 2);

    ViewSettingsVisibility shown;
    shown.jahrgang = Switch(rf, QStringLiteral("Zentral_Jahrgang"));
    shown.vorschoter = Switch(rf, QStringLiteral("Zentral_Vorschoter"));
    // The two crew layouts exclude each other, and further lines win over columns. The rule is
    // needed even for a new profile, because both keys default to "1" and both boxes would
    // otherwise be ticked. Without the switch, neither layout applies.
    if (!shown.vorschoter) {
        options.vorschoterL = false;
        options.mannschaftZ1 = false;
    } else if (options.vorschoterL) {
        options.mannschaftZ1 = false;
    }
    shown.handicapORC = Switch(rf, QStringLiteral("Zentral_ORCFunktionen"));
    shown.handicapIMS = Switch(rf, QStringLiteral("Zentral_IMSFunktionen"));
    shown.handicapYSZ = Switch(rf, QStringLiteral("Zentral_YSZFunktionen"));
    shown.handicapYSZOeSV = Switch(rf, QStringLiteral("Zentral_YSZFunktionen"), 0, 1);
    shown.handicapTCF = Switch(rf, QStringLiteral("Zentral_TCFFunktionen"));
    shown.handicapBAZ = Switch(rf, QStringLiteral("Zentral_BAZFunktionen"));
    // A ticked handicap whose switch is off is cleared in the options only. The profile keeps its
    // "1" until these options are saved to it, so switching the function on again before that
    // brings the tick back.
    options.handicapORC = options.handicapORC && shown.handicapORC;
    options.handicapIMS = options.handicapIMS && shown.handicapIMS;
    options.handicapYSZ = options.handicapYSZ && shown.handicapYSZ;
    // This handicap also needs both the account and the password entry to be filled. Whether its
    // box is shown depends on the switch alone, so the box can be visible and yet come up
    // unticked.
    options.handicapYSZOeSV = options.handicapYSZOeSV && shown.handicapYSZOeSV
                              && !rf.Getkey(kStammdaten, QStringLiteral("OeSV_Account"), 0, 0).isEmpty()
                              && !rf.Getkey(kStammdaten, QStringLiteral("OeSV_PW"), 0, 0).isEmpty();
    options.handicapTCF = options.handicapTCF && shown.handicapTCF;
    options.handicapBAZ = options.handicapBAZ && shown.handicapBAZ;
    shown.labelHandicap = !rf.NurKlassenwertungen();
    // The choice between GPH and CDL serves both ORC handicaps, so one of the two switches is
    // enough.
    shown.gphOrCdl = shown.handicapORC || shown.handicapIMS;
    return shown;
}

namespace {

// The last save of the view settings. The same settings saved again for the same race file, while
// neither the kept "zrg.ini" nor the race file's settings elements changed since, would write nothing.
struct LastViewSave {
    const TData_RaceFile* rf = nullptr; // only compared
    // Taken after the save, so that the save's own changes do not count as later ones.
    quint64 revision = 0; // the race file's after the save
    // Holding the pointer keeps the document alive, so a different document cannot turn up at the
    // same address and pass the comparison.
    std::shared_ptr<IniDocument> ini;
    quint64 iniRevision = 0;
    QString fileName;
    QString profile;
    ViewOptions options;
};

// One record serves the whole process: a save for another race file or profile replaces it. Before
// the first save its race-file pointer is null and matches nothing.
LastViewSave& LastSave()
{
    static LastViewSave last;
    return last;
}

// The plain comparisons come first, and the race file's change list is fetched only when they all
// agree. Another settings file, profile or INI revision, or one differing option, means that the
// save must run.
bool SavedAlready(const ViewOptions& options, TData_RaceFile& rf, const std::shared_ptr<IniDocument>& ini,
                  const QString& profile)
{
    const LastViewSave& last = LastSave();
    if (last.rf != &rf || last.ini != ini || last.iniRevision != ini->Revision() || last.profile != profile
        || last.fileName != rf.SettingsFileName() || !(last.options == options))
        return false;
    std::vector<IniDocument::ValueChange> changes;
    // Without a full list of changes it cannot be shown that the elements are untouched, so the
    // answer is to save again.
    if (!rf.MemIniFile.ValueChangesSince(last.revision, changes))
        return false; // more than values changed
    // Changes to other race-file keys do not matter; a single one to an element of the view
    // settings makes the record stale.
    return std::none_of(changes.begin(), changes.end(), [](const IniDocument::ValueChange& change) {
        return IniDocument::SameKey(change.section, kStammdaten) && IniDocument::SameKey(change.key, kDialogData);
    });
}

} // namespace

// Saves to the kept settings file of this race file, and leaves both stores alone when the last
// save still stands.
void SaveViewSettings(const ViewOptions& options, TData_RaceFile& rf, const QString& profile)
{
    std::shared_ptr<IniDocument> ini = KeptSettingsFile(rf.SettingsFileName());
    if (SavedAlready(options, rf, ini, profile))
        return;
    // The old record is dropped before the first write, so a save that breaks off halfway cannot
    // later be taken for a finished one.
    LastSave() = LastViewSave();
    // The revision before the save is the mark against which the write below decides whether the
    // document changed.
    const quint64 loaded = ini->Revision();
    SaveViewSettings(options, rf, *ini, profile);
    // Settings that are all as stored leave the file as it is: a refresh writes nothing.
    if (WriteKeptSettingsFileIfChanged(rf.SettingsFileName(), *ini, loaded))
        ini = KeptSettingsFile(rf.SettingsFileName());
    // The document is fetched again after a write, so the record holds the one that the next call
    // will compare with. Both revisions must be read here, after all writing, or the next
    // identical save would see this one's changes and run again.
    LastSave() = {&rf, rf.MemIniFile.Revision(), ini, ini->Revision(), rf.SettingsFileName(), profile, options};
}

ViewSettingsVisibility LoadViewSettings(ViewOptions& options, TData_RaceFile& rf)
{
    // Read again only when the file changed since it was last read or written here.
    const std::shared_ptr<IniDocument> ini = KeptSettingsFile(rf.SettingsFileName());
    return LoadViewSettings(options, rf, *ini);
}

// Reads the switches afresh on each call and keeps nothing, so a changed setting shows at the next
// call.
ViewPageSwitches ReadViewPageSwitches(TData_RaceFile& rf)
{
    ViewPageSwitches s;
    s.orcFunctions = Switch(rf, QStringLiteral("Zentral_ORCFunktionen")) || Switch(rf, QStringLiteral("Zentral_IMSFunktionen"));
    s.teilnahmen = Switch(rf, QStringLiteral("keine teilnahmen Beschraenkung"));
    s.raceTimes = !rf.NurKlassenwertungen();
    // The comparison is exact: another spelling of the scoring system's name leaves this off.
    s.normierung = rf.Getkey(kStammdaten, QStringLiteral("wertungssystem"), 0, 0) == u"BSVb Formel";
    s.gruppensegeln = Switch(rf, QStringLiteral("StammdatenDataGruppensegeln"));
    // Both entries must be filled; a club without an association ID, or the reverse, does not
    // count.
    s.federation = !rf.Getkey(kStammdaten, QStringLiteral("Zentral_Verbandsclub"), 0, 0).isEmpty()
                   && !rf.Getkey(kStammdaten, QStringLiteral("Zentral_VerbandID"), 0, 0).isEmpty();
    // The same key is used in two ways: element 0 above is tested for being filled, element 1 here
    // is a "Y" switch.
    s.raceOffice = Switch(rf, QStringLiteral("Zentral_VerbandID"), 1, 0);
    // Races are numbered from 1 here, and one race with a kangaroo start is enough, so the loop
    // ends at the first it finds.
    for (int n = 1; n <= rf.AnzWf() && !s.kangaroo; ++n)
        s.kangaroo = Switch(rf, QStringLiteral("KanguruhStart"), n, 0);
    return s;
}

// Adds the window's own limits to the plain load. With 3 races and a stored "NumDiscards" of 5 the
// window gets 3, whereas LoadViewSettings called directly hands over the 5.
ViewSettingsVisibility ViewSettingsStore::Load(ViewOptions& options)
{
    const ViewSettingsVisibility shown = LoadViewSettings(options, m_rf);
    // Shown within the field's range; the file keeps its number until the user changes the field, so
    // looking at lists never changes the file.
    options.discards = qBound(0, options.discards, qMax(0, m_rf.AnzWf()));
    // A hidden box cannot be unticked by the user, so it must not add its column unseen.
    if (!ReadViewPageSwitches(m_rf).teilnahmen)
        options.teilnahmen = false;
    return shown;
}

void ViewSettingsStore::Save(const ViewOptions& options, const QString& profile)
{
    SaveViewSettings(options, m_rf, profile);
}

// The discards that count are written here. SaveViewSettings puts the number only into element 2,
// which the load ignores, so a change by the user is lost on the next load unless this is called
// too.
void ViewSettingsStore::StoreDiscards(int discards)
{
    const QString value = QString::number(discards);
    // An unchanged number is not written, so calling this repeatedly with the same value leaves
    // the race file alone.
    if (m_rf.Getkey(kStammdaten, QStringLiteral("NumDiscards"), 0, 0) != value)
        m_rf.Setkey(kStammdaten, QStringLiteral("NumDiscards"), 0, 0, value);
}

// Looks up the sort position of one list type without loading the rest of its profile or changing
// the current options. Missing, unreadable and negative values give 0. There is no upper limit, so
// the caller has to check the position against its own choices.
int ViewSettingsStore::ProfileSortIndex(int listType) const
{
    const std::shared_ptr<IniDocument> ini = KeptSettingsFile(m_rf.SettingsFileName());
    const int index = TrimmedStrToIntDef(ini->ReadString(ViewProfileName(listType), QStringLiteral("VSort"), QStringLiteral("0")), 0);
    return qMax(0, index);
}

QString ViewSettingsStore::SelectedClasses() const
{
    return m_rf.Getkey(kStammdaten, QStringLiteral("DiaDataSelectedClasses"), 0, 0);
}

void ViewSettingsStore::StoreSelectedClasses(const QString& selected)
{
    // Cleaned before the comparison, so a selection that differs from the stored one only in what
    // the cleaning removes causes no write.
    const QString cleaned = CleanSelectedClasses(selected);
    if (cleaned != SelectedClasses())
        m_rf.Setkey(kStammdaten, QStringLiteral("DiaDataSelectedClasses"), 0, 0, cleaned);
}

// The file counts the languages from 1, the result from 0: "1" gives 0 and "2" gives 1. Other
// numbers go to the nearer end, so "0" gives 0 and "7" gives 1; a missing or unreadable entry
// gives 0.
int ViewSettingsStore::ListLanguageIndex() const
{
    const std::shared_ptr<IniDocument> ini = KeptSettingsFile(m_rf.SettingsFileName());
    return qBound(0, TrimmedStrToIntDef(ini->ReadString(QStringLiteral("Language"), QStringLiteral("ViewNeu"), QStringLiteral("1")), 1) - 1, 1);
}

// The counterpart of ListLanguageIndex: index 0 is stored as "1". The index is not checked here; a
// value beyond 1 would be stored as it is and limited only when read.
void ViewSettingsStore::StoreListLanguageIndex(int index)
{
    WriteKeptSetting(m_rf.SettingsFileName(), QStringLiteral("Language"), QStringLiteral("ViewNeu"), QString::number(index + 1));
}
