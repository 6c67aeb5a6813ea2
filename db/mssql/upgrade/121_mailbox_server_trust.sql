-- The user's answers for each server of a mailbox: whether the password may cross in clear when
-- the server offers no encryption (NULL: not asked), and the certificate (SHA-256, hexadecimal)
-- he trusts when the server's cannot be checked.
ALTER TABLE dbo.EMailBoxSet ADD SMTP_PlainLogin int NULL, SMTP_CertSha256 varchar(64) NULL,
  POP3_PlainLogin int NULL, POP3_CertSha256 varchar(64) NULL;
