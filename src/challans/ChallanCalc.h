#pragma once

// The challan's own arithmetic and checks, free of widgets: what a grid cell commit does to its
// line, the net total, the row check and the checks before saving.

#include "Challan.h"

#include <optional>

// Outcome of a value committed to a cell: taken or refused, with a message when the refusal has one.
struct CellCheck {
    bool accepted = false;
    std::optional<Notice> notice;
};

// Column 3: an empty text clears the count, any other text stores the number read from it.
void SetPackingNos(ChallanLine& line, const QString& text);
// Each cell routine below refuses, with FigureTooLarge(), a value that would leave a figure of the
// line at or beyond the figure bound; the line is then left as it was.
bool LineFiguresFit(const ChallanLine& line);

// Column 5: not above 0 is refused silently; a line made from links may not exceed its balance.
CellCheck SetLineQty(ChallanLine& line, double qty, bool linkedChallan);
// Column 7: not above 0 is refused silently; the amount follows quantity x rate.
CellCheck SetLineRate(ChallanLine& line, double rate);
// Column 8: not above 0 is refused silently; the rate becomes amount / quantity.
CellCheck SetLineAmount(ChallanLine& line, double amount);
// Column 9: taken as typed, empty allowed.
void SetLineRemark(ChallanLine& line, const QString& text);

// Amount of a line as the grid shows it: quantity x rate to two decimals.
double LineAmount(double qty, double rate);
// Sum of the line amounts (the blank entry row adds nothing).
double ComputeNet(const std::vector<ChallanLine>& lines);

// The row check when the cursor leaves a line; nothing when it may be left. A line of a challan
// made from links or copied from another company whose rate moved off the rate it came with needs
// a remark.
std::optional<Notice> CheckLineRow(const ChallanLine& line, bool linkedOrCopied);

// Where the window puts the focus after a refused save.
enum class ChallanField {
    None, Party, Customer, DocNo, JobWork, Color, OrderNo, InvNo, Transport, VehicleNo, LRNo, Remark, Grid
};

struct ChallanCheck {
    bool ok = true;
    Notice notice;
    ChallanField field = ChallanField::None;
    int lineIndex = -1;      // index into lines of the line at fault, -1 for none

    explicit operator bool() const { return ok; }
};

// The checks before saving, in their fixed order; the first failure is returned, nothing is shown.
// A number that does not fit (DocNoOf) and figures or a net at or beyond the figure bound are
// refused too.
// `strictFields` makes the optional header fields and the packing and unit of each line mandatory.
ChallanCheck ValidateChallan(const DeliveryChallan& challan, bool strictFields);
