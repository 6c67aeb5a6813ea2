-- A database older than the table gets it here (a new one has it from its scripts).
-- The numbers a send run was given, written with the run and gone when it ends: a run cut short
-- names those it never sent even when they were typed (the typed box dies with the program). A
-- personalised run sends one log row per number: ItemId is the row that carries the number, so
-- the rows of one run are finished together.
IF OBJECT_ID(N'dbo.SendRunNumbers', N'U') IS NULL
CREATE TABLE dbo.SendRunNumbers (
  ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  UserId varchar(20) NOT NULL,
  LogTable varchar(40) NOT NULL,
  LogId bigint NOT NULL,
  Position int NOT NULL,
  Number nvarchar(100) NOT NULL,
  ItemId bigint NULL
);
CREATE INDEX ix_SendRunNumbers_Run ON dbo.SendRunNumbers (LogTable, LogId, Position);
-- A notice tells apart the numbers the service answered (logged as sent) from those whose answer
-- was lost (MayHaveGone). Notices written before keep all of them in MayHaveGone.
ALTER TABLE dbo.SendRunNotice ADD Sent nvarchar(max) NULL;
