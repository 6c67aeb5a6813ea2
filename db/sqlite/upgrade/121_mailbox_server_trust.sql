-- The user's answers for each server of a mailbox: whether the password may cross in clear when
-- the server offers no encryption (NULL: not asked), and the certificate (SHA-256, hexadecimal)
-- he trusts when the server's cannot be checked.
ALTER TABLE EMailBoxSet ADD COLUMN SMTP_PlainLogin INTEGER;
ALTER TABLE EMailBoxSet ADD COLUMN SMTP_CertSha256 VARCHAR(64) COLLATE NOCASE;
ALTER TABLE EMailBoxSet ADD COLUMN POP3_PlainLogin INTEGER;
ALTER TABLE EMailBoxSet ADD COLUMN POP3_CertSha256 VARCHAR(64) COLLATE NOCASE;
