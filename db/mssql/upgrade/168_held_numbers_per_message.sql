-- A held number stays held for the message it may have got, until a run the user said yes for
-- writes it ahead: the same message asks again, a different one goes without asking. Holds made
-- before carry no message (NULL): every later send asks about them until a yes. Answered: the
-- service answered for the number (it went), told apart from a lost answer in the question.
IF COL_LENGTH(N'dbo.SendHeldNumbers', N'MessageKey') IS NULL
ALTER TABLE dbo.SendHeldNumbers ADD MessageKey varchar(64) NULL;
IF COL_LENGTH(N'dbo.SendHeldNumbers', N'Answered') IS NULL
ALTER TABLE dbo.SendHeldNumbers ADD Answered bit NOT NULL CONSTRAINT DF_SendHeldNumbers_Answered DEFAULT (0);
-- The message a send run carries, written with the run and gone when it ends: recovery holds
-- what a run cut short leaves for that message.
IF OBJECT_ID(N'dbo.SendRunMessages', N'U') IS NULL
CREATE TABLE dbo.SendRunMessages (
  ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  LogTable varchar(40) NOT NULL,
  LogId bigint NOT NULL,
  MessageKey varchar(64) NOT NULL
);
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_SendRunMessages_Run' AND object_id = OBJECT_ID(N'dbo.SendRunMessages'))
CREATE INDEX ix_SendRunMessages_Run ON dbo.SendRunMessages (LogTable, LogId);
