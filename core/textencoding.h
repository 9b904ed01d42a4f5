#pragma once
// What the bytes of a text without a byte-order mark are: the two encodings that tell themselves apart
// from the code page without one.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

enum class TUnmarkedUtf16 { No, LittleEndian, BigEndian };

// UTF-16 without a mark: the bytes hold zeros, and in most pairs of bytes one of them is zero, always the
// same one of the two (a text of Latin letters has a zero byte beside each). Text in the code page holds
// no zero byte at all.
TUnmarkedUtf16 UnmarkedUtf16(QByteArrayView bytes);

// What bytes hold of UTF-8: the valid sequences of more than one byte (a letter beyond ASCII each), and
// the bytes beyond ASCII that belong to none. A byte that starts no valid sequence counts alone, and the
// next byte is looked at afresh, so a letter cut at the file's end is one such byte for each byte left of
// it. Text in the code page holds next to no valid sequence: "ü" (0xFC) is none, nor is any letter
// before a letter or a blank, and the separators 0xFE and 0xFF are no UTF-8 at all; only a few pairs
// such as "ß–" (0xDF 0x96) or "Ã¤" are. UTF-8 holds no other byte unless one was pasted into it or it
// was cut inside a letter.
struct TUtf8Census {
    qsizetype multiByteSequences = 0;
    qsizetype bytesNoUtf8 = 0;
    // Read as UTF-8 when its letters outnumber its faults. Whatever the program writes in the code page
    // holds no valid sequence (its writers see to it, HoldsUtf8MultiByteSequence), so it is never read as
    // UTF-8; a text editor's UTF-8 with a stray byte still is.
    bool ReadsAsUtf8() const { return multiByteSequences > bytesNoUtf8; }
};
TUtf8Census Utf8Census(QByteArrayView bytes);
// The census of bytes that come in pieces (a file read piece by piece): Utf8Census of them all, a letter
// cut between two pieces counted whole.
class TUtf8PieceCensus {
public:
    void Add(QByteArrayView piece);
    TUtf8Census Finish();

private:
    TUtf8Census m_census;
    QByteArray m_tail; // the start of a letter the next piece may end
};
// Whether the bytes hold a valid UTF-8 sequence of more than one byte anywhere (the census, ended at the
// first): bytes in the code page that do would be read back as UTF-8, so they are not written so.
bool HoldsUtf8MultiByteSequence(QByteArrayView bytes);
// The bytes as UTF-8, each byte the census counts as no UTF-8 a U+FFFD of its own: never a letter of the
// code page, so one text is read in one encoding only.
QString Utf8WithReplacements(QByteArrayView bytes);

// The lines that hold a byte that is no UTF-8, numbered from 1 as the readers count lines (each ended by
// CR LF, LF or CR): the first few, and how many there are in all.
struct TLinesNoUtf8 {
    QList<int> listed;
    int count = 0;
    bool isEmpty() const { return count == 0; }
};
TLinesNoUtf8 LinesWithBytesNoUtf8(QByteArrayView bytes);
// "Zeile 3" or "den Zeilen 3, 17 und 20", the rest counted ("… und 4 weiteren").
QString LinesNoUtf8Text(const TLinesNoUtf8& lines);

// Why a race file in UTF-16 without a mark is refused (IniDocument::Decode).
QString UnmarkedUtf16Text();
