-- Before a send goes, the numbers that other unfinished runs of the same user wrote ahead are
-- looked up: these filtered indexes hold only the few running rows of each log, so the look-up
-- never walks a log of a million sent messages.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_smssendlog_Running' AND object_id = OBJECT_ID(N'dbo.smssendlog'))
CREATE INDEX ix_smssendlog_Running ON dbo.smssendlog (UserId) WHERE 接收号码个数 = -1;
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_FaxSendLog_Running' AND object_id = OBJECT_ID(N'dbo.FaxSendLog'))
CREATE INDEX ix_FaxSendLog_Running ON dbo.FaxSendLog (UserId) WHERE 状态 = 3;
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_VoiceSendLog_Running' AND object_id = OBJECT_ID(N'dbo.VoiceSendLog'))
CREATE INDEX ix_VoiceSendLog_Running ON dbo.VoiceSendLog (UserId) WHERE 状态 = 3;
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_mmssendlog_Running' AND object_id = OBJECT_ID(N'dbo.mmssendlog'))
CREATE INDEX ix_mmssendlog_Running ON dbo.mmssendlog (UserId) WHERE State = 3;
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_EmailSendLog_Running' AND object_id = OBJECT_ID(N'dbo.EmailSendLog'))
CREATE INDEX ix_EmailSendLog_Running ON dbo.EmailSendLog (UserId) WHERE 状态 = 3;
