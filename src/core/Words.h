#pragma once

#include <QString>

// Amount in English words for printed documents: style 0 Indian places (lakh, crore) with
// "Rupees" and "Paise", style 1 international groups (million, billion) without currency words.
QString AmtInWords(double amount, long style = 0);

// The digits the words of an amount spell: its absolute value rounded to the paisa by the program's
// one rounding, as the rupees ("1234", "0" for none) and the two paise digits ("05").
struct AmountDigits {
    QString whole;
    QString fraction;
};
AmountDigits SplitAmount(double amount);

// Digits in Indian places, blanks kept as the printed documents expect them.
QString IndianNumWords(const QString& digits);
// Digits in groups of three with the international group words.
QString IntlNumWords(const QString& digits);

// Fits a text into a column: 0 left, 1 right, 2 centred; a longer text is cut.
QString AlignText(int width, const QString& text, long alignment);
