-- A fill's duplicate removal looks up, for each queued row, the rows of the same user and number:
-- this index makes each look-up a seek, so filling from thousands of ticked contacts stays linear.
-- The mark rides along, so rows a run carries are told apart in the index.
CREATE INDEX IF NOT EXISTS ix_sendqueue_userid_number ON sendqueue (userid, 手机号码, InFlight);
CREATE INDEX IF NOT EXISTS ix_EmailSendQueue_UserId_Email ON EmailSendQueue (UserId, Email, InFlight);
-- The check for rows left by ended runs, before every opener, fill and send, reads a user's few
-- marked rows: with the owner leading the partial index it never walks the user's whole queue.
CREATE INDEX IF NOT EXISTS ix_sendqueue_userid_InFlight ON sendqueue (userid, InFlight) WHERE InFlight IS NOT NULL;
CREATE INDEX IF NOT EXISTS ix_EmailSendQueue_UserId_InFlight ON EmailSendQueue (UserId, InFlight)
  WHERE InFlight IS NOT NULL;
