-- A send cut short (killed, crashed, its log failed) is told to its user at the next log-in:
-- which numbers may have gone and which never went, kept until the user has closed the notice.
-- One notice per run: the run's log table and row.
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
CREATE TABLE dbo.SendHeldNumbers (
  ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  UserId varchar(20) NOT NULL,
  LogTable varchar(40) NOT NULL,
  Number nvarchar(100) NOT NULL,
  LogId bigint NOT NULL
);
CREATE INDEX ix_SendHeldNumbers_User_Number ON dbo.SendHeldNumbers (UserId, LogTable, Number);
-- Which database this is: run markers in a data folder belong to one database.
CREATE TABLE dbo.DatabaseIdentity (
  DatabaseId varchar(40) NOT NULL
);
INSERT INTO dbo.DatabaseIdentity (DatabaseId) VALUES (lower(replace(convert(varchar(36), NEWID()), '-', '')));
