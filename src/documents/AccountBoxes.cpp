/*
 * Checks a party or customer pair when the clerk leaves its code box or its name list. The typed
 * text is looked up in the open company's master (gcnMaster, gNewId), and the account id is stored
 * in the code box's tag. Saying Yes to adding a new name sets addingAccount_, which is shared by
 * every pair of the window. The next accept reads that flag to add the name to the list, then
 * clears it. The lookedUp and taken callbacks hear the ids along the way.
 */
#include "AccountBoxes.h"

#include "DocumentWindow.h"
#include "Format.h"
#include "Globals.h"
#include "Prompt.h"
#include "ui/Controls.h"
#include "ui/FieldState.h"

#include <QComboBox>
#include <QLineEdit>

AccountBoxes::AccountBoxes(QWidget* window, GroupTypes types) : window_(window), types_(std::move(types)) {}

bool AccountBoxes::setByTheWindow(const Pair& p, const QWidget* box)
{
    // True only when the pair opts in, the code box's tag already holds an id above 0, the code
    // box has text, and ui::IsFieldChecked holds for the given box.
    return p.takesWhatTheWindowSet && ui::TagId(p.code) > 0 && !p.code->text().isEmpty() && ui::IsFieldChecked(box);
}

bool AccountBoxes::SetAccountByCode(const Pair& p)
{
    // An empty code passes without a lookup or any callback, and so does a code the window set
    // itself; in both cases the tag is left as it is.
    if (p.code->text().isEmpty() || setByTheWindow(p, p.code))
        return true;
    // With no master connection the lookup is skipped and reads as not found, so the refusal
    // message shows.
    const auto a = gcnMaster ? AccountByCode(*gcnMaster, gNewId, p.code->text(), typesOf(p)) : std::nullopt;
    if (p.lookedUp)
        p.lookedUp(a ? a->actId : 0);
    if (!a) {
        prompt::message(p.codeRefusal, prompt::Icon::None, QString());
        return false;
    }
    // Found but outside the group types: refused, and the code text stays; only refusalEmptiesPair
    // clears the tag and the name.
    if (!a->partyType) {
        prompt::message(p.codeRefusal, prompt::Icon::None, QString());
        if (p.refusalEmptiesPair) {
            ui::SetTagId(p.code, 0);
            p.name->setEditText(QString());
        }
        return false;
    }
    ui::SetTagId(p.code, a->actId);
    p.name->setEditText(a->name);
    if (p.taken)
        p.taken(a->actId);
    return true;
}

bool AccountBoxes::accept(const Pair& p, const AccountInfo& a, const QString& text)
{
    // MatchFixedString compares without regard to case, so a name already listed in other capitals
    // is not added twice.
    if (addingAccount_ && p.name->findText(text.toUpper(), Qt::MatchFixedString) < 0) {
        if (p.listKeepsIds)
            ui::AddItem(p.name, text.toUpper(), a.actId);
        else
            p.name->addItem(text.toUpper());
        p.name->setEditText(text.toUpper());
    }
    // Cleared on every accept, so a later plain lookup never adds to the list.
    addingAccount_ = false;
    p.code->setText(a.code);
    ui::SetTagId(p.code, a.actId);
    if (p.taken)
        p.taken(a.actId);
    return true;
}

bool AccountBoxes::SetAccountByName(const Pair& p)
{
    const QString text = p.name->currentText();
    if (text.isEmpty()) {
        p.code->clear();
        ui::SetTagId(p.code, 0);
        addingAccount_ = false;
        return true;
    }
    if (setByTheWindow(p, p.name))
        return true;
    auto a = gcnMaster ? AccountByName(*gcnMaster, gNewId, text, typesOf(p)) : std::nullopt;
    if (p.lookedUp)
        p.lookedUp(a ? a->actId : 0);
    // An account found under another group type falls through to the add-new question, just as a
    // name not found does.
    if (a && a->partyType)
        return accept(p, *a, text);

    if (prompt::question(p.nameQuestion + QStringLiteral("\n Do you want to add new one?"), prompt::Buttons::YesNo,
                         QString())
        != prompt::Answer::Yes) {
        // On No, the code box is emptied when a wrong-type account was found; a name not found at
        // all empties it only with declineAlwaysEmptiesCode.
        if (a || p.declineAlwaysEmptiesCode) {
            p.code->clear();
            ui::SetTagId(p.code, 0);
        }
        addingAccount_ = false;
        return false;
    }
    addingAccount_ = true;
    // The account master comes up modally, so the focus cannot be caught between two windows; once
    // the user has saved the account there, the name is taken at once.
    const auto& add = DocumentServices().addNewAccount;
    if (add && gcnMaster) {
        const long newId = add(window_, text.toUpper(), AccountGroupName(*gcnMaster, NewPartyGrpId));
        if (newId > 0) {
            // The new account is read back with the pair's group types, so it must still pass the
            // same test before it is accepted.
            a = AccountById(*gcnMaster, newId, typesOf(p));
            if (p.lookedUp)
                p.lookedUp(a ? a->actId : 0);
            if (a && a->partyType)
                return accept(p, *a, text);
        }
    }
    return false;
}
