#pragma once
// A large one-design race file generated the same way on every run and platform: the benchmarks
// measure the engine on it, and the results test holds the engine to the same scores on it.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <cstdint>
#include <functional>

// A fixed linear congruential sequence, so every run and every platform generates the same file.
class Sequence {
public:
    explicit Sequence(std::uint64_t seed) : m_state(seed) {}

    std::uint32_t next(std::uint32_t bound) { return Step() % bound; }
    double next() { return double(Step()) / 4294967296.0; } // 0 <= value < 1

private:
    std::uint32_t Step()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return std::uint32_t(m_state >> 33);
    }

    std::uint64_t m_state;
};

struct GeneratedRaceFileShape {
    int entries = 500;
    int races = 20;
    int groups = 4;
    // Besides statuses, ties, redress and discards: yachts that sail no race, time corrections, races
    // that may not be discarded, marks to go with scoring at marks, and group starts that change from
    // race to race.
    bool varied = false;
};

// The file's bytes (Windows-1252; every character is Latin-1). Entries are dealt to the groups in turn.
inline QByteArray GenerateRaceFile(const GeneratedRaceFileShape& shape = {})
{
    Sequence random(20260101);
    Sequence extras(20261215); // drawn only for the varied file, so the plain one stays as it was
    const QChar element(0xFF);
    const QChar subElement(0xFE);
    QString text;
    auto line = [&](const QString& key, const QString& value) { text += key + u'=' + value + QStringLiteral("\r\n"); };
    auto perRace = [&](const std::function<QString(int)>& value) {
        QString v;
        for (int race = 1; race <= shape.races; ++race)
            v += element + value(race);
        return v;
    };
    auto clockText = [](int seconds) {
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600, 2, 10, QChar('0'))
            .arg(seconds / 60 % 60, 2, 10, QChar('0'))
            .arg(seconds % 60, 2, 10, QChar('0'));
    };
    // The group's offset after the race start, in seconds.
    auto groupOffset = [&](int group, int race) { return shape.varied ? group * 300 + (race % 3) * 60 : group * 300; };

    text += QStringLiteral("[STAMMDATEN]\r\n");
    line("regatta", "Benchmark Week");
    line("anzahl_wettfahrten", QString::number(shape.races));
    line("wettfahrtstart", perRace([](int) { return QStringLiteral("10:00:00"); }));
    line("NumDiscards", "2");
    if (shape.varied)
        line("Zentral_Tonnenwertung", perRace([](int race) { return race % 4 == 0 ? QStringLiteral("Y") : QString(); }));
    text += QStringLiteral("[Counter]\r\n");
    line("Meldungen", QString::number(shape.entries));
    line("Gruppen", QString::number(shape.groups));
    text += QStringLiteral("[FormatConversions]\r\n");
    line("ClassAndParticipationAssignments", "DONE");
    line("CertificatesIMSORCunificationV2", "DONE");
    for (int g = 1; g <= shape.groups; ++g) {
        text += QStringLiteral("[G %1]\r\n").arg(g);
        line("Name", QStringLiteral("Class %1").arg(g));
        line("Wertungsart", "Class");
        line("RelStartzeit", perRace([&](int race) { return clockText(groupOffset(g, race)); }));
    }
    for (int e = 1; e <= shape.entries; ++e) {
        const int group = (e - 1) % shape.groups + 1;
        text += QStringLiteral("[M %1]\r\n").arg(e);
        line("Nation", "AUT");
        line("Segelnr", QString::number(1000 + e));
        line("Bootsname", QStringLiteral("Yacht %1").arg(e));
        line("ClassesAssignedToYacht", QStringLiteral("G %1;").arg(group));
        QString finish, status, redress, participation, correction, discardable, marks;
        for (int race = 1; race <= shape.races; ++race) {
            const std::uint32_t roll = random.next(1000);
            QString s, f, r, p, c, d, m;
            if (roll < 30) {
                s = "DNF";
            } else if (roll < 40) {
                s = "DNS";
            } else if (roll < 50) {
                s = "DSQ";
            } else if (roll < 56) {
                s = "RDG";
                r = roll % 2 ? "RDGa" : "RDGb";
            } else {
                // Ten-second steps over 40 minutes: about three yachts of a group share each time.
                const int elapsed = 3600 + int(random.next(240)) * 10;
                f = clockText(10 * 3600 + groupOffset(group, race) + elapsed);
            }
            if (shape.varied) {
                const std::uint32_t extra = extras.next(100);
                if (extra < 3) {
                    p = "N";
                } else if (extra < 6 && !f.isEmpty()) {
                    c = extra % 2 ? "30" : "-15";
                } else if (extra < 9) {
                    d = "N";
                } else if (extra < 14 && !f.isEmpty() && race % 4 == 0) {
                    m = QString::number(extra - 8);
                }
            }
            finish += element + f;
            status += element + s;
            redress += element + r;
            participation += subElement + p; // sub-elements of element 0, one per race
            correction += element + c;
            discardable += element + d;
            marks += element + m;
        }
        line("Zielzeit", finish);
        line("Status", status);
        line("RDG-Type", redress);
        if (shape.varied) {
            line("ParticipationsOfYacht", participation);
            line("Zeitkorr", correction);
            line("StreichenErlaubt", discardable);
            line("TonnenBisZumZiel", marks);
        }
    }
    QByteArray bytes(text.size(), '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = char(text[i].unicode() & 0xFF);
    return bytes;
}
