-- The numbers and addresses a contact's history tabs look up.
-- With the owner, so a user's look-up is not read along all of the user's calls.
CREATE INDEX ix_CallLog_CallId ON CallLog (CallId, UserId);
CREATE INDEX ix_SendLogNumbers_手机号码 ON SendLogNumbers (手机号码);
CREATE INDEX ix_EmailSendLogAddr_Email ON EmailSendLogAddr (Email);
CREATE INDEX ix_FaxSendLogNumbers_传真号码 ON FaxSendLogNumbers (传真号码);
CREATE INDEX ix_VoiceSendLogNumbers_电话号码 ON VoiceSendLogNumbers (电话号码);
