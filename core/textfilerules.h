#pragma once
// What every reader of a text file holds a file to: it is text (no control character but tab, CR and
// LF), and it is whole (its last line has its line end). A picture, a workbook or a file whose blocks a
// crash left as zero bytes is no text file; a copy broken off in mid-line is cut, its last value part of
// what it was. Each reader refuses or tells such a file by these rules, with these texts.

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The first control character of `text` other than tab, CR and LF; -1 when there is none.
qsizetype FirstControlCharacter(QStringView text);
// "Die Datei ist keine Textdatei: sie enthält an Stelle N das Steuerzeichen C.", for the character at
// `at` (counted from 0).
QString NoTextFileText(qint64 at, int character);
// For a reader that decodes a file itself: false with `error` set (NoTextFileText) when the text holds a
// control character other than tab, CR and LF.
bool CheckTextFileCharacters(QStringView text, QString& error);
// The same for a file read as its bytes, piece by piece, in a code page of one byte per character or in
// UTF-8, where every control character is a byte of its own (the zero byte too): `offset` is the place
// of the first byte of `bytes` in the file.
bool CheckTextFileBytes(QByteArrayView bytes, qint64 offset, QString& error);

// Where a text ends inside a line: the file was cut off there. The program ends every line it writes,
// the last one included; a file whose last line holds more than blanks and has no line end after it
// ends in mid-line. A file whose last line has its line end is whole, whatever comes before it.
struct TTextCutOff {
    int line = 0; // the line it ends in, counted from 1; 0 when the text is whole
    QString text; // that line as far as it goes, without the blanks at its ends
    bool IsCut() const { return line > 0; }
};
// Lines end in CR LF, LF or CR, as every reader of the program counts them; "blank" is every character
// up to U+0020, as the race file's reading rules have it. Where a line may begin with blanks that carry
// its meaning (the columns of a course file, where a cut inside the blanks before the first number leaves
// a line that holds nothing else), `blankTail` is TBlankTail::Cut: a last line of blanks alone without
// its line end is cut too.
enum class TBlankTail { Whole, Cut };
TTextCutOff TextCutOffAtEnd(QStringView text, TBlankTail blankTail = TBlankTail::Whole);
// "Die Datei endet mitten in Zeile N; sie ist abgeschnitten."
QString CutTextFileText(int lineNumber);
