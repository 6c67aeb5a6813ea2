-- The mail run whose hand-over to the SMTP server carries a queued address: "EmailSendLog:<log
-- row>", written before the batch goes and gone with the row once it is logged. An address still
-- marked when no run of it goes on may have received the mail: it is logged, never mailed again
-- unasked.
ALTER TABLE EmailSendQueue ADD COLUMN InFlight VARCHAR(60) COLLATE NOCASE;
