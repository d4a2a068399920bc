#pragma once

#include <QString>

#include <optional>

namespace shell {

// A check that stops a save: the message for the user and the box the focus goes back to.
// `field` is the store's own field enumeration; `clearField` empties that box, as some checks do.
struct Refusal {
    QString text;
    QString title;
    int field = 0;
    bool clearField = false;
};

// What a save or delete came to. Refused carries the refusal; Failed a database failure already
// worded for the user (it names the file). Nothing is written unless the outcome is Done.
struct StoreResult {
    enum class Outcome { Done, Refused, Gone, Failed };
    Outcome outcome = Outcome::Done;
    std::optional<Refusal> refusal;
    QString error;
    long long id = 0;

    bool ok() const { return outcome == Outcome::Done; }
};

// The longest text a box may hand to its column; longer texts are refused rather than cut.
std::optional<Refusal> TooLong(const QString& value, int maxLength, const QString& label, int field,
                               const QString& title);

} // namespace shell
