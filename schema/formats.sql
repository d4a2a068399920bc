-- Company print-format database F<n>.sdb.
-- Text lengths are declared as TEXT(n); dates are ISO texts (DATETEXT: YYYY-MM-DD,
-- DATETIMETEXT: YYYY-MM-DD HH:MM:SS).

CREATE TABLE Frmt1 (
  DocId INTEGER,
  TopMargin INTEGER,
  BotMargin INTEGER,
  FrmtName TEXT(10) COLLATE NOCASE,
  FrmtId INTEGER PRIMARY KEY
);
