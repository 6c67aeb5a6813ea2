-- A database older than the table gets it here (a new one has it from its scripts).
-- The numbers a send run was given, written with the run and gone when it ends: a run cut short
-- names those it never sent even when they were typed (the typed box dies with the program). A
-- personalised run sends one log row per number: ItemId is the row that carries the number, so
-- the rows of one run are finished together.
CREATE TABLE IF NOT EXISTS SendRunNumbers (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  UserId VARCHAR(20) COLLATE NOCASE NOT NULL,
  LogTable VARCHAR(40) COLLATE NOCASE NOT NULL,
  LogId INTEGER NOT NULL,
  Position INTEGER NOT NULL,
  Number NVARCHAR(100) COLLATE NOCASE NOT NULL,
  ItemId INTEGER
);
CREATE INDEX ix_SendRunNumbers_Run ON SendRunNumbers (LogTable, LogId, Position);
-- A notice tells apart the numbers the service answered (logged as sent) from those whose answer
-- was lost (MayHaveGone). Notices written before keep all of them in MayHaveGone.
ALTER TABLE SendRunNotice ADD COLUMN Sent NTEXT COLLATE NOCASE;
