-- The call log's pages go newest first and, among calls of one time, by id; a click on the time's
-- title orders them oldest first, again by id. These indexes hold both orders, so a page of
-- either is read from either end without sorting, even when half a million calls share one time.
-- The owner rides along, so the users shown are tested in the index. They take the place of the
-- time and owner index.
IF EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_CallLog_StartTime_UserId' AND object_id = OBJECT_ID(N'dbo.CallLog'))
DROP INDEX ix_CallLog_StartTime_UserId ON dbo.CallLog;
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_CallLog_StartTimeDesc_ID' AND object_id = OBJECT_ID(N'dbo.CallLog'))
CREATE INDEX ix_CallLog_StartTimeDesc_ID ON dbo.CallLog (StartTime DESC, ID) INCLUDE (UserId);
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_CallLog_StartTime_ID' AND object_id = OBJECT_ID(N'dbo.CallLog'))
CREATE INDEX ix_CallLog_StartTime_ID ON dbo.CallLog (StartTime, ID) INCLUDE (UserId);
