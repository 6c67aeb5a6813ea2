-- The receive run looks up every listed message among the stored ids of its mailbox.
CREATE INDEX ix_EmailReceiveUidl_Mailbox ON dbo.EmailReceiveUidl (MailboxId, Uidl)
GO
