-- A held number is asked about before any later send that includes it, whatever its message: the
-- hold no longer names a message key, and what the earlier send was (its first words or subject,
-- and when) is kept with the hold for the question. Unconfirmed: a mail server never answered the
-- message's final dot, told apart from a lost answer and from one the service gave. Holds an
-- earlier version made keep empty texts and are asked about like any other.
IF COL_LENGTH(N'dbo.SendHeldNumbers', N'Message') IS NULL
ALTER TABLE dbo.SendHeldNumbers ADD Message nvarchar(100) NULL;
IF COL_LENGTH(N'dbo.SendHeldNumbers', N'SentAt') IS NULL
ALTER TABLE dbo.SendHeldNumbers ADD SentAt datetime NULL;
IF COL_LENGTH(N'dbo.SendHeldNumbers', N'Unconfirmed') IS NULL
ALTER TABLE dbo.SendHeldNumbers ADD Unconfirmed bit NOT NULL CONSTRAINT DF_SendHeldNumbers_Unconfirmed DEFAULT (0);
IF COL_LENGTH(N'dbo.SendHeldNumbers', N'MessageKey') IS NOT NULL
ALTER TABLE dbo.SendHeldNumbers DROP COLUMN MessageKey;
IF OBJECT_ID(N'dbo.SendRunMessages', N'U') IS NOT NULL
DROP TABLE dbo.SendRunMessages;
-- A run that went through all it was given but could not record its end (a full disk) is told
-- as ended, not as interrupted; one whose end box told its failure is on record, not told again.
IF COL_LENGTH(N'dbo.SendRunNotice', N'RanToEnd') IS NULL
ALTER TABLE dbo.SendRunNotice ADD RanToEnd bit NOT NULL CONSTRAINT DF_SendRunNotice_RanToEnd DEFAULT (0);
IF COL_LENGTH(N'dbo.SendRunNotice', N'Told') IS NULL
ALTER TABLE dbo.SendRunNotice ADD Told bit NOT NULL CONSTRAINT DF_SendRunNotice_Told DEFAULT (0);
