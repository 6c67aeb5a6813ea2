-- The call log's pages go newest first and, among calls of one time, by id; a click on the time's
-- title orders them oldest first, again by id. These indexes hold both orders, so a page of
-- either is read from either end without sorting, even when half a million calls share one time
-- (a log imported with dates alone). The owner rides along, so the users shown are tested in the
-- index. They take the place of the time and owner index, which left each group of equal times
-- to be sorted whole.
DROP INDEX IF EXISTS ix_CallLog_StartTime_UserId;
CREATE INDEX IF NOT EXISTS ix_CallLog_StartTimeDesc_ID ON CallLog (StartTime DESC, ID, UserId);
CREATE INDEX IF NOT EXISTS ix_CallLog_StartTime_ID ON CallLog (StartTime, ID, UserId);
-- Figures beside those the other indexes of the table have (those of a log of a million calls
-- until ANALYZE puts the database's own in their place), so that SQLite reads along the time.
ANALYZE sqlite_schema;
DELETE FROM sqlite_stat1 WHERE tbl = 'CallLog'
  AND idx IN ('ix_CallLog_StartTime_UserId', 'ix_CallLog_StartTimeDesc_ID', 'ix_CallLog_StartTime_ID');
INSERT INTO sqlite_stat1 (tbl, idx, stat)
SELECT 'CallLog', name,
       coalesce((SELECT substr(stat, 1, instr(stat, ' ') - 1) FROM sqlite_stat1
                 WHERE tbl = 'CallLog' AND idx = 'sqlite_autoindex_CallLog_1' AND instr(stat, ' ') > 1), '1000000')
         || ' 1 1 1'
FROM (SELECT 'ix_CallLog_StartTimeDesc_ID' AS name UNION ALL SELECT 'ix_CallLog_StartTime_ID');
ANALYZE sqlite_schema;
