-- A fill's duplicate removal looks up, for each queued row, the rows of the same user and number:
-- this index makes each look-up a seek, so filling from thousands of ticked contacts stays linear.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_sendqueue_userid_number' AND object_id = OBJECT_ID(N'dbo.sendqueue'))
CREATE INDEX ix_sendqueue_userid_number ON dbo.sendqueue (userid, 手机号码) INCLUDE (InFlight);
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_EmailSendQueue_UserId_Email' AND object_id = OBJECT_ID(N'dbo.EmailSendQueue'))
CREATE INDEX ix_EmailSendQueue_UserId_Email ON dbo.EmailSendQueue (UserId, Email) INCLUDE (InFlight);
-- The check for rows left by ended runs reads a user's few marked rows, never the whole queue.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_sendqueue_userid_InFlight' AND object_id = OBJECT_ID(N'dbo.sendqueue'))
CREATE INDEX ix_sendqueue_userid_InFlight ON dbo.sendqueue (userid, InFlight) WHERE InFlight IS NOT NULL;
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_EmailSendQueue_UserId_InFlight' AND object_id = OBJECT_ID(N'dbo.EmailSendQueue'))
CREATE INDEX ix_EmailSendQueue_UserId_InFlight ON dbo.EmailSendQueue (UserId, InFlight) WHERE InFlight IS NOT NULL;
