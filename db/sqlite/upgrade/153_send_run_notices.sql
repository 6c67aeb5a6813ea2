-- A database older than the tables gets them here (a new one has them from its scripts).
-- A send cut short (killed, crashed, its log failed) is told to its user at the next log-in:
-- which numbers may have gone and which never went, kept until the user has closed the notice.
-- One notice per run: the run's log table and row.
CREATE TABLE IF NOT EXISTS SendRunNotice (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  UserId VARCHAR(20) COLLATE NOCASE NOT NULL,
  Caption NVARCHAR(10) COLLATE NOCASE NOT NULL,
  LogTable VARCHAR(40) COLLATE NOCASE NOT NULL,
  LogId INTEGER NOT NULL,
  MayHaveGone NTEXT COLLATE NOCASE,
  NeverWent NTEXT COLLATE NOCASE,
  Created DATETIME NOT NULL,
  Seen BOOLEAN NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ux_SendRunNotice_Run ON SendRunNotice (LogTable, LogId);
CREATE INDEX ix_SendRunNotice_UserId_Seen ON SendRunNotice (UserId, Seen);
-- Numbers a cut-short run (or an unknown answer) may have sent: a later send of the same kind
-- names them and sends them only on the user's word.
CREATE TABLE IF NOT EXISTS SendHeldNumbers (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  UserId VARCHAR(20) COLLATE NOCASE NOT NULL,
  LogTable VARCHAR(40) COLLATE NOCASE NOT NULL,
  Number NVARCHAR(100) COLLATE NOCASE NOT NULL,
  LogId INTEGER NOT NULL
);
CREATE INDEX ix_SendHeldNumbers_User_Number ON SendHeldNumbers (UserId, LogTable, Number);
-- Which database this is: run markers in a data folder belong to one database.
CREATE TABLE IF NOT EXISTS DatabaseIdentity (
  DatabaseId VARCHAR(40) COLLATE NOCASE NOT NULL
);
INSERT INTO DatabaseIdentity (DatabaseId) SELECT lower(hex(randomblob(16)))
  WHERE NOT EXISTS (SELECT 1 FROM DatabaseIdentity);
-- The rows runs carry, found before every opener, fill and clear of a queue and by each run's
-- delete: only the few marked rows are indexed.
CREATE INDEX ix_sendqueue_InFlight ON sendqueue (InFlight) WHERE InFlight IS NOT NULL;
CREATE INDEX ix_EmailSendQueue_InFlight ON EmailSendQueue (InFlight) WHERE InFlight IS NOT NULL;
