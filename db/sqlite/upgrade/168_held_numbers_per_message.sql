-- A held number stays held for the message it may have got, until a run the user said yes for
-- writes it ahead: the same message asks again, a different one goes without asking. Holds made
-- before carry no message (NULL): every later send asks about them until a yes. Answered: the
-- service answered for the number (it went), told apart from a lost answer in the question.
ALTER TABLE SendHeldNumbers ADD COLUMN MessageKey VARCHAR(64) COLLATE NOCASE;
ALTER TABLE SendHeldNumbers ADD COLUMN Answered BOOLEAN NOT NULL DEFAULT 0;
-- The message a send run carries, written with the run and gone when it ends: recovery holds
-- what a run cut short leaves for that message.
CREATE TABLE IF NOT EXISTS SendRunMessages (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  LogTable VARCHAR(40) COLLATE NOCASE NOT NULL,
  LogId INTEGER NOT NULL,
  MessageKey VARCHAR(64) COLLATE NOCASE NOT NULL
);
CREATE INDEX IF NOT EXISTS ix_SendRunMessages_Run ON SendRunMessages (LogTable, LogId);
