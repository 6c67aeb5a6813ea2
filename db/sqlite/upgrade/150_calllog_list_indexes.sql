-- The call log shows the newest calls first, a page at a time, under the count of its calls.
-- Along the time index its first page is read from the newest calls on, the owner tested in the
-- index, where the owner index has every call of the users shown read and sorted first. The
-- count reads the narrowest index that holds the owner.
CREATE INDEX ix_CallLog_StartTime_UserId ON CallLog (StartTime, UserId);
CREATE INDEX ix_CallLog_UserId ON CallLog (UserId);
-- Without statistics SQLite takes each owner for a handful of calls and picks the owner index.
-- These figures (a log of a million calls, a fifth of them each owner's) make it read along the
-- time, as statistics of a real log do. ANALYZE puts the database's own in their place.
ANALYZE sqlite_schema;
DELETE FROM sqlite_stat1 WHERE tbl = 'CallLog';
INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES
  ('CallLog', 'sqlite_autoindex_CallLog_1', '1000000 1'),
  ('CallLog', 'ix_CallLog_UserId_StartTime', '1000000 200000 1'),
  ('CallLog', 'ix_CallLog_CallId', '1000000 20 1'),
  ('CallLog', 'ix_CallLog_StartTime_UserId', '1000000 1 1'),
  ('CallLog', 'ix_CallLog_UserId', '1000000 200000');
ANALYZE sqlite_schema;
