#pragma once

// The master rows and settings the order window reads besides products and accounts: terms,
// excisable goods, the company's special fields of sales orders, the chapter heads of earlier orders,
// and whether an order line may carry no excise. Names are compared trimmed and in capitals; a
// failed read is shown to the user and reads as "nothing" unless said otherwise.

#include "DocLookups.h"
#include "SalesOrder.h"
#include "db/Connection.h"

#include <optional>
#include <vector>

std::vector<ListEntry> TermList(db::Connection& master);          // by name
std::vector<ListEntry> ExGoodList(db::Connection& master);        // by name
// The distinct chapter heads of the company's and year's orders, in text order; blanks left out.
std::vector<QString> ChapterHeads(db::Connection& year, int newId, int oldId);
// The special fields the company defines for sales orders, in the order they were defined, with
// empty values.
std::vector<OrderSpecialField> OrderSpecialFields(db::Connection& master, int newId);

std::optional<int> TermByName(db::Connection& master, const QString& name);
std::optional<int> ExGoodByName(db::Connection& master, const QString& name);

// Adds an excisable-goods name as typed. The id is the largest plus one, read in the same short
// transaction as the insert, so two users adding at once get two ids. Nothing when the write failed:
// the failure has been shown, naming the file, and nothing was added.
std::optional<int> AddExGood(db::Connection& master, const QString& name);

// Whether an order line may carry a zero excise rate: the tenth character of the excise invoices'
// document settings (DocSet.Set1 of document id 161 or 165), "1" yes, "0" no. With both kinds set up
// the lower document id decides, so the answer never depends on the order the rows were stored in.
// Nothing when no row or character says either.
std::optional<bool> ReadZeroExciseAllowed(db::Connection& docSet, int newId);
