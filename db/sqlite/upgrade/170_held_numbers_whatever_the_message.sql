-- A held number is asked about before any later send that includes it, whatever its message: the
-- hold no longer names a message key, and what the earlier send was (its first words or subject,
-- and when) is kept with the hold for the question. Unconfirmed: a mail server never answered the
-- message's final dot, told apart from a lost answer and from one the service gave. Holds an
-- earlier version made keep empty texts and are asked about like any other.
ALTER TABLE SendHeldNumbers ADD COLUMN Message NVARCHAR(100) COLLATE NOCASE;
ALTER TABLE SendHeldNumbers ADD COLUMN SentAt DATETIME;
ALTER TABLE SendHeldNumbers ADD COLUMN Unconfirmed BOOLEAN NOT NULL DEFAULT 0;
ALTER TABLE SendHeldNumbers DROP COLUMN MessageKey;
DROP INDEX IF EXISTS ix_SendRunMessages_Run;
DROP TABLE IF EXISTS SendRunMessages;
-- A run that went through all it was given but could not record its end (a full disk) is told
-- as ended, not as interrupted; one whose end box told its failure is on record, not told again.
ALTER TABLE SendRunNotice ADD COLUMN RanToEnd BOOLEAN NOT NULL DEFAULT 0;
ALTER TABLE SendRunNotice ADD COLUMN Told BOOLEAN NOT NULL DEFAULT 0;
