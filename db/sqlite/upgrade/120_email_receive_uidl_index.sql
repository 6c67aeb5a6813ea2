-- The receive run looks up every listed message among the stored ids of its mailbox. A database
-- older than the table gets it here.
CREATE TABLE IF NOT EXISTS EmailReceiveUidl (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  MailboxId INTEGER,
  Uidl VARCHAR(160) COLLATE NOCASE,
  UserId VARCHAR(20) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS ix_EmailReceiveUidl_Mailbox ON EmailReceiveUidl (MailboxId, Uidl);
