-- Company user database S<n>.sdb: users and their menu rights.
-- Text lengths are declared as TEXT(n); dates are ISO texts (DATETEXT: YYYY-MM-DD,
-- DATETIMETEXT: YYYY-MM-DD HH:MM:SS).

CREATE TABLE CompPref1 (
  hidemenu INTEGER
);

CREATE TABLE UserMst (
  UserId INTEGER PRIMARY KEY,
  UserPass TEXT COLLATE NOCASE,
  UserCode TEXT(50) COLLATE NOCASE,
  NewId INTEGER,
  UserName TEXT(50) COLLATE NOCASE,
  UserSName TEXT(50) COLLATE NOCASE,
  UserWinName TEXT COLLATE NOCASE
);

CREATE TABLE UserRights (
  MenuName TEXT COLLATE NOCASE,
  UserRightsId INTEGER PRIMARY KEY,
  NewId INTEGER,
  UserId INTEGER,
  SecCd TEXT COLLATE NOCASE,
  MdlName TEXT COLLATE NOCASE,
  Rights TEXT COLLATE NOCASE
);

-- Look-up paths of the documents, links and masters.
CREATE INDEX ix_UserRights_0 ON UserRights(UserId);
