#pragma once

// Text and number routines of the shared library: repeating, fitting and padding texts for
// printed columns, number words, key filtering of number boxes, the clean-ups of names and the
// coded purchase label.

#include <QPointF>
#include <QString>
#include <QVariant>

class QFontMetricsF;

// Always False, whatever it is given.
bool AlwaysFalse(const QVariant& ignored = {});

// The text repeated count times; the empty text for a count of 0 or below.
QString RepeatText(const QString& text, int count);

// A text at least as long as the width is cut to its first width characters; a shorter one is
// filled with blanks up to the width, in front for side "L" and behind for "R" (any letter case).
// Any other side gives the empty text, and so does a width below 0.
QString FitText(const QString& text, int width, const QString& side);

// Kept for the modules that still call it: it answers 0 for every number.
long SplitNumber(double number);

// The key filter of a number box. The point (46) passes only while the trimmed text holds no point
// yet; any other key passes when it is a digit or a control code of 26 or below. A refused key
// gives 0.
int FilterNumericKey(const QString& text, int keyCode);

// "**", the word of every digit of the number (" Zero" ... " Nine", " Point" for the point, other
// characters nothing), then " **": 12.5 gives "** One Two Point Five **".
QString DigitsInWords(double number);

// A text longer than the width is cut to its first width characters; otherwise the fill text is
// repeated (width - length) times in front of it (PadLeftWith) or behind it (PadRightWith).
QString PadLeftWith(int width, const QString& text, const QString& fill);
QString PadRightWith(int width, const QString& text, const QString& fill);

// Every carriage return, with the character after it (the line feed of a line break), becomes
// one blank.
QString CrLfToSpace(const QString& text);

// A text laid out for condensed printing, where a character takes half a column: `width` is in
// double columns. A text of odd length first gets one blank (behind it for alignment 0, in front
// otherwise); with h half the new length, 0 gives the text and 2 x (width - h) blanks, 1 the blanks
// first, 2 (width - h) blanks on each side. Any other alignment shows the alignment message and
// gives the empty text.
QString AlignHalfWidth(int width, const QString& text, int alignment);

// A number in words with "Point" for the decimals: 0 gives "Zero"; style 0 "Twelve Point Fifty-",
// style 1 as AmtInWords' international style; any other style "Conversion Value is incorrect".
// A negative number gets "Negative " in front.
QString NumInWords(double amount, int style);

// Fits a text into a width on a page, measured with the page font's metrics. When the text is
// narrower than the width it comes back whole and `position` becomes where it starts: at the left
// position (alignment 0), right-aligned (1) or centred (2), at the top position; any other
// alignment shows the alignment message and gives the empty text. A text as wide as the width or
// wider is cut to its longest beginning that fits, placed at the left and top positions.
QString PrintFitText(double left, double width, const QString& text, int alignment, double top,
                     const QFontMetricsF& metrics, QPointF* position);

// Trimmed, every apostrophe taken out, trimmed again.
QString StripApostrophes(const QString& text);

// Every occurrence of the character replaced by the replacement text (an empty one removes it);
// the text unchanged when the character does not occur.
QString ReplaceChar(const QString& text, const QString& search, const QString& replacement);

// The coded purchase label: the initials of the name (first character of every piece between
// single blanks), cut to `length` or filled on the right with "0" up to it, followed by the value
// rounded to a whole number (halves to the even neighbour) with each digit d written as the
// character at position d + 1 of the code letters.
QString GetPurCode(const QString& name, double value, int length, const QString& codeLetters);
