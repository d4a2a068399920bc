#pragma once

// A child window that may hold entry not yet saved. Before the program closes, the main window lets
// each such window ask whether that entry may go; one whose user says No keeps the program open.

class UnsavedEntryHolder {
public:
    virtual ~UnsavedEntryHolder() = default;
    // True when the window holds nothing unsaved, or the user agreed to let it go.
    virtual bool mayCloseWithProgram() = 0;
};
