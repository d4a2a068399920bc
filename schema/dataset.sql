-- Data-set database MKDATSet1.mdb: the product's document kinds and print layouts.
-- Text lengths are declared as TEXT(n); dates are ISO texts (DATETEXT: YYYY-MM-DD,
-- DATETIMETEXT: YYYY-MM-DD HH:MM:SS).

CREATE TABLE DocIdDef (
  DocId INTEGER,
  DocName TEXT COLLATE NOCASE,
  DocType TEXT COLLATE NOCASE,
  ERPDocType TEXT COLLATE NOCASE,
  ERPMdlName TEXT COLLATE NOCASE,
  MdlId INTEGER
);

CREATE TABLE FormList (
  FormListId INTEGER PRIMARY KEY,
  DocId INTEGER,
  FormUsrName TEXT COLLATE NOCASE,
  ERPDocType TEXT COLLATE NOCASE
);

CREATE TABLE FrmtList (
  FrmtListId INTEGER PRIMARY KEY,
  DocId INTEGER,
  WinText TEXT(1) COLLATE NOCASE,
  FrmtUsrName TEXT COLLATE NOCASE,
  FrmtName TEXT COLLATE NOCASE,
  FrmtDesc TEXT COLLATE NOCASE,
  DocName TEXT COLLATE NOCASE
);

-- A document id is unique only within its family (ERPDocType): order 1 and document 1 both exist.
CREATE UNIQUE INDEX ix_DocIdDef_Kind ON DocIdDef(DocId, ERPDocType);
