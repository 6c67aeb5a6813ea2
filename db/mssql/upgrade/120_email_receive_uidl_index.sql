-- The receive run looks up every listed message among the stored ids of its mailbox. A database
-- older than the table gets it here.
IF OBJECT_ID(N'dbo.EmailReceiveUidl', N'U') IS NULL
CREATE TABLE dbo.EmailReceiveUidl (
  ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  MailboxId int NULL,
  Uidl varchar(160) NULL,
  UserId varchar(20) NULL
);
CREATE INDEX ix_EmailReceiveUidl_Mailbox ON dbo.EmailReceiveUidl (MailboxId, Uidl);
