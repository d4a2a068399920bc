#pragma once

// The party and customer boxes of a document window: a code box (its account id in its tag) and a
// name list. Leaving either looks the account up in the company's master by what was typed and
// accepts it only when its group is of a party type; a name that is not there offers to add the
// account through the account master. Every document window has the pair, with its own messages for
// the party and for the customer.

#include "DocLookups.h"

#include <QString>

#include <functional>

class QComboBox;
class QLineEdit;
class QWidget;

class AccountBoxes {
public:
    // One pair of boxes and the words of its messages.
    struct Pair {
        QLineEdit* code = nullptr;
        QComboBox* name = nullptr;
        QString codeRefusal;    // "There is no account with this code."
        QString nameQuestion;   // "There is no account with this name."
        // Names are added to the list with their id (the party) or as text only (the customer).
        bool listKeepsIds = true;
        // The group types the pair takes; none: the window's.
        const GroupTypes* types = nullptr;
        // A code found under another group type empties the pair (else the boxes keep their text).
        bool refusalEmptiesPair = true;
        // No to the add-new question empties the code box even when the name was not found at all.
        bool declineAlwaysEmptiesCode = false;
        // An account the window itself put into the boxes (a load, a document shown) is taken as it
        // stands, whatever its group: the pair's rule judges only what the clerk types or picks.
        bool takesWhatTheWindowSet = false;
        // Told the id of every account looked up (0 for none), and of every account taken.
        std::function<void(long actId)> lookedUp = {};
        std::function<void(long actId)> taken = {};
    };

    explicit AccountBoxes(QWidget* window, GroupTypes types = PartyGroupTypes);

    // The code box left: empty passes; a code that is not the company's, or not of a party type, is
    // refused (the latter empties the pair).
    bool SetAccountByCode(const Pair& pair);
    // The name list left: empty empties the code box; a known party name fills the code box; any
    // other name asks whether to add it and, on Yes, opens the account master preset with the name.
    bool SetAccountByName(const Pair& pair);

    // AddingAccount: one per window, shared by its pairs.
    void reset() { addingAccount_ = false; }
    bool addingAccount() const { return addingAccount_; }


private:
    bool accept(const Pair& pair, const AccountInfo& a, const QString& text);
    // Whether `box` of the pair still shows the account the window put there.
    static bool setByTheWindow(const Pair& pair, const QWidget* box);
    const GroupTypes& typesOf(const Pair& pair) const { return pair.types ? *pair.types : types_; }

    QWidget* window_;
    GroupTypes types_;
    bool addingAccount_ = false;
};
