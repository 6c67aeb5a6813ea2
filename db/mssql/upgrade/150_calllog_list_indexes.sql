-- The call log shows the newest calls first, a page at a time, under the count of its calls.
-- Along the time index its first page is read from the newest calls on, the owner tested in the
-- index, where the owner index has every call of the users shown read and sorted first. The
-- count reads the narrowest index that holds the owner.
CREATE INDEX ix_CallLog_StartTime_UserId ON dbo.CallLog (StartTime, UserId);
CREATE INDEX ix_CallLog_UserId ON dbo.CallLog (UserId);
