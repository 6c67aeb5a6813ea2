-- Before a send goes, the numbers that other unfinished runs of the same user wrote ahead are
-- looked up: these partial indexes hold only the few running rows of each log, so the look-up
-- never walks a log of a million sent messages.
CREATE INDEX IF NOT EXISTS ix_smssendlog_Running ON smssendlog (UserId) WHERE 接收号码个数 = -1;
CREATE INDEX IF NOT EXISTS ix_FaxSendLog_Running ON FaxSendLog (UserId) WHERE 状态 = 3;
CREATE INDEX IF NOT EXISTS ix_VoiceSendLog_Running ON VoiceSendLog (UserId) WHERE 状态 = 3;
CREATE INDEX IF NOT EXISTS ix_mmssendlog_Running ON mmssendlog (UserId) WHERE State = 3;
CREATE INDEX IF NOT EXISTS ix_EmailSendLog_Running ON EmailSendLog (UserId) WHERE 状态 = 3;
