#pragma once

// Whether a cell or a caption of a grid or list shows whole, not cut short with an ellipsis: its
// column is at least as wide as the view asks for it.

#include <QAbstractItemView>
#include <QHeaderView>

inline bool CellShowsWhole(const QAbstractItemView& view, const QHeaderView& header, int row, int col)
{
    return header.sectionSize(col) >= view.sizeHintForIndex(view.model()->index(row, col)).width();
}

// The caption whole, and inside the visible part of the view.
inline bool CaptionShowsWhole(const QHeaderView& header, int col)
{
    return header.sectionSize(col) >= header.sectionSizeHint(col) && header.sectionViewportPosition(col) >= 0
           && header.sectionViewportPosition(col) + header.sectionSize(col) <= header.viewport()->width();
}
