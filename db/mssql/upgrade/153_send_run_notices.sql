-- A database older than the tables gets them here (a new one has them from its scripts).
-- A send cut short (killed, crashed, its log failed) is told to its user at the next log-in:
-- which numbers may have gone and which never went, kept until the user has closed the notice.
-- One notice per run: the run's log table and row.
IF OBJECT_ID(N'dbo.SendRunNotice', N'U') IS NULL
CREATE TABLE dbo.SendRunNotice (
  ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  UserId varchar(20) NOT NULL,
  Caption nvarchar(10) NOT NULL,
  LogTable varchar(40) NOT NULL,
  LogId bigint NOT NULL,
  MayHaveGone nvarchar(max) NULL,
  NeverWent nvarchar(max) NULL,
  Created datetime NOT NULL,
  Seen bit NOT NULL DEFAULT (0)
);
CREATE UNIQUE INDEX ux_SendRunNotice_Run ON dbo.SendRunNotice (LogTable, LogId);
CREATE INDEX ix_SendRunNotice_UserId_Seen ON dbo.SendRunNotice (UserId, Seen);
-- Numbers a cut-short run (or an unknown answer) may have sent: a later send of the same kind
-- names them and sends them only on the user's word.
IF OBJECT_ID(N'dbo.SendHeldNumbers', N'U') IS NULL
CREATE TABLE dbo.SendHeldNumbers (
  ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  UserId varchar(20) NOT NULL,
  LogTable varchar(40) NOT NULL,
  Number nvarchar(100) NOT NULL,
  LogId bigint NOT NULL
);
CREATE INDEX ix_SendHeldNumbers_User_Number ON dbo.SendHeldNumbers (UserId, LogTable, Number);
-- Which database this is: run markers in a data folder belong to one database.
IF OBJECT_ID(N'dbo.DatabaseIdentity', N'U') IS NULL
CREATE TABLE dbo.DatabaseIdentity (
  DatabaseId varchar(40) NOT NULL
);
INSERT INTO dbo.DatabaseIdentity (DatabaseId) SELECT lower(replace(convert(varchar(36), NEWID()), '-', ''))
  WHERE NOT EXISTS (SELECT 1 FROM dbo.DatabaseIdentity);
-- The rows runs carry, found before every opener, fill and clear of a queue and by each run's
-- delete: only the few marked rows are indexed.
CREATE INDEX ix_sendqueue_InFlight ON dbo.sendqueue (InFlight) WHERE InFlight IS NOT NULL;
CREATE INDEX ix_EmailSendQueue_InFlight ON dbo.EmailSendQueue (InFlight) WHERE InFlight IS NOT NULL;
