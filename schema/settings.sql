-- Settings database Settings.mdb: support files of the module.
-- Text lengths are declared as TEXT(n); dates are ISO texts (DATETEXT: YYYY-MM-DD,
-- DATETIMETEXT: YYYY-MM-DD HH:MM:SS).

CREATE TABLE Files (
  MdlId INTEGER,
  FileType TEXT COLLATE NOCASE,
  Ext1 TEXT COLLATE NOCASE,
  FrFile TEXT COLLATE NOCASE,
  ToFile TEXT COLLATE NOCASE
);
