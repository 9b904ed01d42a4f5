/*
 * Translates the master data between the texts of the race file and what the window shows, and
 * works out what else follows from a change. TStammdaten keeps no copy of a value: Get and Set go
 * straight to one section of the race file. Change writes the new value first and returns which
 * rules the window has to apply next, so a rule that reads the race file finds the new value
 * there. The rule methods only describe what should happen to the switches and write nothing
 * themselves.
 */
#include "app/stammdaten.h"

#include "core/coreui.h"
#include "core/programclock.h"
#include "core/racefile.h"
#include "core/texthelpers.h"

#include <QLocale>
#include <algorithm>

const QStringList& PointSystemNames()
{
    static const QStringList names = {QStringLiteral("Low-Point"),   QStringLiteral("Bonuspunkt"),
                                      QStringLiteral("Low-Point[0.75]"), QStringLiteral("Zurich-LC"),
                                      QStringLiteral("BSVb Formel"), QStringLiteral("High Point")};
    return names;
}

int PointSystemIndex(const QString& stored)
{
    return static_cast<int>(PointSystemNames().indexOf(stored));
}

const QStringList& DateFormatNames()
{
    static const QStringList names = {QStringLiteral("yyyy-mm-dd"), QStringLiteral("dd.mm.yyyy")};
    return names;
}

int DateFormatIndex(const QString& stored)
{
    return stored == DateFormatNames()[1] ? 1 : 0;
}

const QStringList& RegattaTypeNames()
{
    static const QStringList names = {QStringLiteral("Alle Auswertungsarten"), QStringLiteral("Nur Klassenregatta")};
    return names;
}

int RegattaTypeIndex(const QString& stored)
{
    return stored == u"Klasse" ? 1 : 0;
}

// Any index but 1 gives "Mixed", including -1 for nothing chosen.
QString RegattaTypeValue(int index)
{
    return index == 1 ? QStringLiteral("Klasse") : QStringLiteral("Mixed");
}

namespace {

// Turns "dd.MM.yy" into "dd.MM.yyyy". The test comes first because a format that already has
// "yyyy" holds "yy" twice and would end up with eight letters.
QString FourDigitYears(QString format)
{
    if (!format.contains(u"yyyy"))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

} // namespace

// Days are shown German whatever the desktop's locale, as every other date of the program.
QString ShortDateFormat()
{
    return FourDigitYears(GermanLocale().dateFormat(QLocale::ShortFormat));
}

QString ShortDateText(const QDate& date)
{
    return GermanLocale().toString(date, ShortDateFormat());
}

// The first format that gives a valid date wins, so their order settles texts that fit more than
// one. With a desktop short form of M/d/yyyy, "3/4/2026" fails the German form and is then read as
// 4 March. Blank text gives an invalid date.
QDate ReadShortDate(const QString& text)
{
    const QString trimmed = TrimBlanks(text);
    if (trimmed.isEmpty())
        return {};
    // Files come from other machines too: besides the program's own form, the desktop's short form and
    // the two forms the day texts usually have.
    const QStringList formats = {ShortDateFormat(), FourDigitYears(QLocale().dateFormat(QLocale::ShortFormat)),
                                 QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy"),
                                 QStringLiteral("yyyy-MM-dd")};
    for (const QString& format : formats) {
        const QDate date = QLocale().toDate(trimmed, format);
        if (date.isValid())
            return date;
    }
    return {};
}

// The names kept in the race file cannot serve as Qt formats themselves: there "mm" means minutes
// and "MM" the month.
QString RegattaDayFormat(const QString& dateFormat)
{
    return dateFormat == DateFormatNames()[1] ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("yyyy-MM-dd");
}

// Eight digits are tried in both orders, and the field's own order decides when both fit:
// "20111012" is 20 November 1012 with the day first and 12 October 2011 with the year first. Where
// only one fits, the second try finds it: "31122026" with the year first would have month 20, so
// it is read as 31 December 2026.
QDate ReadRegattaDay(const QString& text, const QString& dateFormat)
{
    const QString trimmed = TrimBlanks(text);
    const bool dayFirst = DateFormatIndex(dateFormat) == 1;
    QStringList formats = dayFirst ? QStringList{QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy")}
                                   : QStringList{QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-M-d")};
    // Eight digits spell a date as the time fields read "114450": in the field's own order first.
    if (trimmed.size() == 8 && std::all_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c.isDigit(); }))
        formats = dayFirst ? QStringList{QStringLiteral("ddMMyyyy"), QStringLiteral("yyyyMMdd")}
                           : QStringList{QStringLiteral("yyyyMMdd"), QStringLiteral("ddMMyyyy")};
    // QDate::fromString checks the day against its month: 31 February gives no date.
    for (const QString& format : formats) {
        const QDate date = QDate::fromString(trimmed, format);
        if (date.isValid())
            return date;
    }
    return {};
}

QString RegattaDayToDisplay(const QString& stored, const QString& dateFormat)
{
    const QDate date = ReadShortDate(stored);
    return date.isValid() ? date.toString(RegattaDayFormat(dateFormat)) : stored;
}

QString InvalidRegattaDayMessage(const QString& typed)
{
    return QStringLiteral("Kein gültiges Datum: ") + TrimBlanks(typed);
}

QString TStammdaten::Get(const QString& key, int idx1, int idx2) const
{
    return m_raceFile.Getkey(StammdatenKeys::Section, key, idx1, idx2);
}

void TStammdaten::Set(const QString& key, int idx1, int idx2, const QString& value)
{
    m_raceFile.Setkey(StammdatenKeys::Section, key, idx1, idx2, value);
}

bool TStammdaten::IsOn(const QString& key, int idx1, int idx2) const
{
    return Get(key, idx1, idx2) == u"Y";
}

void TStammdaten::SetSwitch(const QString& key, int idx1, int idx2, bool on)
{
    Set(key, idx1, idx2, on ? QStringLiteral("Y") : QStringLiteral("N"));
}

bool TStammdaten::HasFederationLogin() const
{
    return !Get(StammdatenKeys::OeSVAccount).isEmpty() && !Get(StammdatenKeys::OeSVPassword).isEmpty();
}

bool TStammdaten::HasFederationClub() const
{
    return !Get(StammdatenKeys::Verbandsclub).isEmpty() && !Get(StammdatenKeys::VerbandID).isEmpty();
}

bool TStammdaten::HasScoringGroups() const
{
    // The same test as the scoring-group list applies to sections when it lists all groups.
    const QStringList sections = m_raceFile.MemIniFile.ReadSections();
    for (const QString& name : sections)
        if (name.startsWith(QStringLiteral("G ")))
            return true;
    return false;
}

// Only empty names are filled, so names the user gave are kept. Going from 3 to 5 races adds
// "4.Wettfahrt" and "5.Wettfahrt" if those have no name; lowering the count deletes no names, and
// they are there again when it is raised.
void TStammdaten::SetRaceCount(int count)
{
    Set(StammdatenKeys::AnzahlWettfahrten, 0, 0, QString::number(count));
    for (int race = 1; race <= count; ++race)
        if (Get(kWettfahrtname, race, 0).isEmpty())
            Set(kWettfahrtname, race, 0, QString::number(race) + QStringLiteral(".Wettfahrt"));
}

// The new state is written before the check, so the race file already says off while the message
// shows; the second write takes that back. Change passes the refusal on as gruppenBackOn so that
// the window's tick follows.
bool TStammdaten::SetGruppen(bool on)
{
    SetSwitch(StammdatenKeys::Gruppen, 0, 0, on);
    if (!on && HasScoringGroups()) {
        m_raceFile.ui().InfoBox(StammdatenTexts::GruppenExist);
        SetSwitch(StammdatenKeys::Gruppen, 0, 0, true);
        return false;
    }
    return true;
}

// Without a login the answer is false and no hint appears. With one, the tick comes back as it was
// passed in, so false can also mean that it was not set; unticking it then has no effect.
bool TStammdaten::CheckYSZ(bool oesvChecked)
{
    if (!HasFederationLogin())
        return false;
    if (oesvChecked)
        m_raceFile.ui().InfoBox(StammdatenTexts::YardstickHint);
    return oesvChecked;
}

// Shares its key with SetYardstickOesv, here at [0,0] and there at [0,1]. Switching either on also
// switches on the setting at [9,1]; switching off leaves that setting alone.
void TStammdaten::SetYardstick(bool on)
{
    SetSwitch(kZentralYSZFunktionen, 0, 0, on);
    if (on)
        SetSwitch(kDiaDataYachtsDiologSettings, 9, 1, true);
}

// A request to switch on without a login is stored as "N", so the race file cannot keep this
// switch on from here unless account and password are both set.
void TStammdaten::SetYardstickOesv(bool on)
{
    const bool allowed = on && HasFederationLogin();
    SetSwitch(kZentralYSZFunktionen, 0, 1, allowed);
    if (allowed)
        SetSwitch(kDiaDataYachtsDiologSettings, 9, 1, true);
}

void TStammdaten::SetRegattaType(int index)
{
    Set(StammdatenKeys::ZRGTyp, 0, 0, RegattaTypeValue(index));
}

// An empty name stores the first system, "Low-Point". Change passes an empty name when the list
// has nothing chosen.
void TStammdaten::SetPointSystem(const QString& name)
{
    Set(kWertungssystem, 0, 0, name.isEmpty() ? PointSystemNames().first() : name);
}

// The field decides which part of the value counts: text, number or on. Parts of the result that
// stay false ask nothing of the window.
TStammdatenFollowUp TStammdaten::Change(TStammdatenField field, const TStammdatenValue& value,
                                        bool yardstickOesvTicked)
{
    TStammdatenFollowUp next;
    switch (field) {
    case TStammdatenField::DateFormat:
        Set(kDateFormat, 0, 0, value.text);
        next.dayFormat = true;
        break;
    case TStammdatenField::PointSystem:
        SetPointSystem(value.number < 0 ? QString() : value.text);
        break;
    case TStammdatenField::RegattaType:
        SetRegattaType(value.number);
        next.regattaTypeRule = true;
        break;
    case TStammdatenField::RaceCount:
        SetRaceCount(value.number);
        break;
    case TStammdatenField::Gruppen:
        next.gruppenBackOn = !SetGruppen(value.on);
        next.gruppenRule = true;
        break;
    case TStammdatenField::Yardstick:
        if (value.on)
            next.untickYardstickOesv = !CheckYSZ(yardstickOesvTicked);
        SetYardstick(value.on);
        break;
    case TStammdatenField::YardstickOesv:
        SetYardstickOesv(value.on);
        break;
    case TStammdatenField::BAZ:
        SetSwitch(StammdatenKeys::BAZ, 0, 0, false);
        break;
    }
    return next;
}

// ---------------------------------------------------------------------------------------------------------
// Which handicap switches the window offers

namespace {

// The enum's values are the array's indexes, so HandicapSwitchCount has to grow with
// THandicapSwitch.
TSwitchRule& Rule(THandicapSwitchRules& rules, THandicapSwitch which)
{
    return rules[static_cast<int>(which)];
}

} // namespace

THandicapSwitchRules TStammdaten::RegattaTypeRule(int typeIndex) const
{
    using namespace StammdatenKeys;
    using S = THandicapSwitch;
    THandicapSwitchRules rules;
    if (typeIndex == 1) {
        for (S which : {S::ORCInt, S::ORCClub, S::TCF}) {
            Rule(rules, which).visible = false;
            Rule(rules, which).enabled = false;
        }
        // ORCClub is in both lists and so is hidden, disabled and unticked. Unlike ticked = false,
        // untick counts as the user's own change and reaches the race file.
        for (S which : {S::ORCClub, S::Yardstick, S::YardstickOesv, S::BAZ}) {
            Rule(rules, which).visible = false;
            Rule(rules, which).untick = true;
        }
        return rules;
    }
    const bool orc = IsOn(ORCFunktionen);
    TSwitchRule& orcClub = Rule(rules, S::ORCClub);
    if (orc)
        orcClub.ticked = IsOn(WertungORC);
    else
        orcClub.untick = true;
    orcClub.visible = orcClub.enabled = orc;
    TSwitchRule& orcInt = Rule(rules, S::ORCInt);
    // Without the IMS functions the tick stays unset, which leaves the switch as the window has
    // it.
    if (IsOn(IMSFunktionen))
        orcInt.ticked = IsOn(WertungIMS);
    orcInt.visible = orcInt.enabled = true;
    // TCF is hidden but enabled, so GruppenRule only has to make it visible.
    Rule(rules, S::TCF).visible = false;
    Rule(rules, S::TCF).enabled = true;
    Rule(rules, S::Yardstick).visible = Rule(rules, S::Yardstick).enabled = true;
    const bool login = HasFederationLogin();
    Rule(rules, S::YardstickOesv).visible = Rule(rules, S::YardstickOesv).enabled = login;
    Rule(rules, S::BAZ).visible = Rule(rules, S::BAZ).enabled = false;
    return rules;
}

// The groups tick comes from the window, but whether this is a class regatta comes from the race
// file, so a new regatta type must be written before this is called. With neither groups nor a
// class regatta, no part is set and nothing changes.
THandicapSwitchRules TStammdaten::GruppenRule(bool gruppenTicked) const
{
    using S = THandicapSwitch;
    THandicapSwitchRules rules;
    const bool classOnly = m_raceFile.NurKlassenwertungen();
    if (gruppenTicked && !classOnly) {
        Rule(rules, S::ORCInt).visible = true;
        Rule(rules, S::TCF).visible = true;
        Rule(rules, S::BAZ).visible = false;
    }
    if (classOnly) {
        for (S which : {S::ORCClub, S::ORCInt, S::TCF, S::BAZ}) {
            Rule(rules, which).visible = false;
            Rule(rules, which).untick = true;
        }
    }
    return rules;
}

// Sets ticked to false rather than untick, so opening the window changes only what is shown and
// the race file keeps its values. With groups ticked, the ticks are left as they are.
THandicapSwitchRules TStammdaten::ActivationRule(bool gruppenTicked)
{
    using S = THandicapSwitch;
    THandicapSwitchRules rules;
    for (S which : {S::ORCClub, S::ORCInt, S::TCF}) {
        Rule(rules, which).visible = gruppenTicked;
        if (!gruppenTicked)
            Rule(rules, which).ticked = false;
    }
    return rules;
}
