-- The call log shows the newest calls first, a page at a time. Along this index its first page
-- is read from the newest calls on, the owner tested in the index, where the owner index has
-- every call of the users shown read and sorted before the first row.
CREATE INDEX ix_CallLog_StartTime_UserId ON dbo.CallLog (StartTime, UserId);
