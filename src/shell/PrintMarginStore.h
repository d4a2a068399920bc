#pragma once

// The text-mode print margins per document id (Frmt1 in the company's print-format database).

#include "AdminRefusal.h"
#include "db/Connection.h"

#include <QString>

#include <array>
#include <optional>

namespace shell {

inline constexpr int kMarginFormatNameMax = 10;
// The margins are whole numbers of lines that the text printer reads as 16-bit integers.
inline constexpr int kMarginMax = 32767;

enum class MarginField { None, Name, Top, Bottom };

struct MarginDocument {
    const char* name;
    int docId;
};
// The documents offered in the window's list, in their given order.
extern const std::array<MarginDocument, 30> kMarginDocuments;

struct PrintMargin {
    QString formatName;
    QString top;      // the boxes as typed: digits only, empty meaning 0
    QString bottom;
};

// The row of a document id, boxes ready to show; nothing without a row.
std::optional<PrintMargin> LoadPrintMargin(db::Connection& fmt, int docId);

std::optional<Refusal> ValidatePrintMargin(const PrintMargin& margin);

// Writes the document's one row in a transaction, adding it with the next id when there is none.
StoreResult SavePrintMargin(db::Connection& fmt, int docId, const PrintMargin& margin);

} // namespace shell
