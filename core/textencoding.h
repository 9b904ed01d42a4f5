#pragma once
// What the bytes of a text without a byte-order mark are: the two encodings that tell themselves apart
// from the code page without one.

#include <QByteArrayView>
#include <QString>

enum class TUnmarkedUtf16 { No, LittleEndian, BigEndian };

// UTF-16 without a mark: the bytes hold zeros, and in most pairs of bytes one of them is zero, always the
// same one of the two (a text of Latin letters has a zero byte beside each). Text in the code page holds
// no zero byte at all.
TUnmarkedUtf16 UnmarkedUtf16(QByteArrayView bytes);

// Whether the bytes are valid UTF-8 that holds at least one sequence of more than one byte. Text in the
// code page with letters beyond ASCII almost never is: "ü" alone (0xFC) is no UTF-8, nor is any letter
// followed by a letter or a blank. Pure ASCII is read the same either way and counts as not.
bool IsUtf8WithMultiByteSequences(QByteArrayView bytes);

// Why a race file in UTF-16 without a mark is refused (IniDocument::Decode).
QString UnmarkedUtf16Text();
