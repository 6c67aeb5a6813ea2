-- The composer window whose list a queued row is in: a number each window gets when it opens,
-- random but for the bits that name the program (data folder and computer) and the window's kind.
-- A window fills, shows, clears and sends only its own rows, so that two windows of one user (in
-- one program or on two computers) never take or delete each other's recipients. Rows an older
-- version queued carry none (NULL): the user's first window that opens takes them.
IF COL_LENGTH(N'dbo.sendqueue', N'ListId') IS NULL
ALTER TABLE dbo.sendqueue ADD ListId bigint NULL;
IF COL_LENGTH(N'dbo.EmailSendQueue', N'ListId') IS NULL
ALTER TABLE dbo.EmailSendQueue ADD ListId bigint NULL;
-- A window's select, clear and count read its own unmarked rows in the order they came, whatever
-- other windows of the user hold; its fill's duplicate removal seeks a number within the list.
-- They take the place of the user index and of the user and number index.
IF EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_sendqueue_userid' AND object_id = OBJECT_ID(N'dbo.sendqueue'))
DROP INDEX ix_sendqueue_userid ON dbo.sendqueue;
IF EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_sendqueue_userid_number' AND object_id = OBJECT_ID(N'dbo.sendqueue'))
DROP INDEX ix_sendqueue_userid_number ON dbo.sendqueue;
IF EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_EmailSendQueue_UserId' AND object_id = OBJECT_ID(N'dbo.EmailSendQueue'))
DROP INDEX ix_EmailSendQueue_UserId ON dbo.EmailSendQueue;
IF EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_EmailSendQueue_UserId_Email' AND object_id = OBJECT_ID(N'dbo.EmailSendQueue'))
DROP INDEX ix_EmailSendQueue_UserId_Email ON dbo.EmailSendQueue;
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_sendqueue_list' AND object_id = OBJECT_ID(N'dbo.sendqueue'))
CREATE INDEX ix_sendqueue_list ON dbo.sendqueue (userid, ListId, InFlight);
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_sendqueue_list_number' AND object_id = OBJECT_ID(N'dbo.sendqueue'))
CREATE INDEX ix_sendqueue_list_number ON dbo.sendqueue (userid, ListId, 手机号码) INCLUDE (InFlight);
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_EmailSendQueue_List' AND object_id = OBJECT_ID(N'dbo.EmailSendQueue'))
CREATE INDEX ix_EmailSendQueue_List ON dbo.EmailSendQueue (UserId, ListId, InFlight);
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_EmailSendQueue_List_Email' AND object_id = OBJECT_ID(N'dbo.EmailSendQueue'))
CREATE INDEX ix_EmailSendQueue_List_Email ON dbo.EmailSendQueue (UserId, ListId, Email) INCLUDE (InFlight);
