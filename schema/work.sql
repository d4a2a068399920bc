-- Work database DataWork.mdb: scratch tables of the link reports.
-- Text lengths are declared as TEXT(n); dates are ISO texts (DATETEXT: YYYY-MM-DD,
-- DATETIMETEXT: YYYY-MM-DD HH:MM:SS).

CREATE TABLE TrnDetTmp (
  TrnDetTmpId INTEGER PRIMARY KEY,
  TrnId INTEGER,
  TmpId INTEGER,
  PrdId INTEGER,
  Qty REAL,
  Rate REAL
);

CREATE TABLE TrnTmp (
  TmpId INTEGER,
  TrnId INTEGER PRIMARY KEY,
  IdMark1 TEXT COLLATE NOCASE,
  IdMark2 TEXT COLLATE NOCASE,
  ActId INTEGER,
  OrdNo TEXT COLLATE NOCASE,
  DocDate DATETEXT,
  LnkNew1Id INTEGER
);
