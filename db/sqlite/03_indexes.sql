-- Indexes for the look-ups that run on every list load, send and status report.

CREATE INDEX ix_sendqueue_userid ON sendqueue (userid);
CREATE INDEX ix_EmailSendQueue_UserId ON EmailSendQueue (UserId);
CREATE INDEX ix_addrbook_UserId ON addrbook (UserId);
CREATE INDEX ix_addrbook_分组编号 ON addrbook (分组编号);
-- Every number column the caller look-up compares, so its four-way "or" is answered from the
-- indexes; they take the columns' NOCASE collation, which the look-up's comparisons use.
CREATE INDEX ix_addrbook_移动电话1 ON addrbook (移动电话1);
CREATE INDEX ix_addrbook_移动电话2 ON addrbook (移动电话2);
CREATE INDEX ix_addrbook_固定电话1 ON addrbook (固定电话1);
CREATE INDEX ix_addrbook_固定电话2 ON addrbook (固定电话2);
CREATE INDEX ix_SendLogNumbers_短信编号 ON SendLogNumbers (短信编号);
CREATE INDEX ix_FaxSendLogNumbers_ID ON FaxSendLogNumbers (ID);
CREATE INDEX ix_FaxSendLogNumbers_ClientSeq ON FaxSendLogNumbers (ClientSeq);
CREATE INDEX ix_VoiceSendLogNumbers_ID ON VoiceSendLogNumbers (ID);
CREATE INDEX ix_VoiceSendLogNumbers_ClientSeq ON VoiceSendLogNumbers (ClientSeq);
CREATE INDEX ix_MMSSendLogNumbers_ID ON MMSSendLogNumbers (ID);
CREATE INDEX ix_EmailSendLogAddr_邮件编号 ON EmailSendLogAddr (邮件编号);
CREATE INDEX ix_CallLog_UserId_StartTime ON CallLog (UserId, StartTime);
CREATE INDEX ix_smsreceive_UserId ON smsreceive (UserId);
CREATE INDEX ix_EmailReceive_UserId ON EmailReceive (UserId);
CREATE INDEX ix_orders_LinkManId ON orders (LinkManId);
CREATE INDEX ix_workList_LinkManId ON workList (LinkManId);
