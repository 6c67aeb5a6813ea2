-- Indexes for the look-ups that run on every list load, send and status report.
:on error exit
USE [$(DatabaseName)]
GO

CREATE INDEX ix_sendqueue_userid ON dbo.sendqueue (userid);
CREATE INDEX ix_EmailSendQueue_UserId ON dbo.EmailSendQueue (UserId);
CREATE INDEX ix_addrbook_UserId ON dbo.addrbook (UserId);
CREATE INDEX ix_addrbook_分组编号 ON dbo.addrbook (分组编号);
-- Every number column the caller look-up compares, so its four-way "or" is answered from the
-- indexes.
CREATE INDEX ix_addrbook_移动电话1 ON dbo.addrbook (移动电话1);
CREATE INDEX ix_addrbook_移动电话2 ON dbo.addrbook (移动电话2);
CREATE INDEX ix_addrbook_固定电话1 ON dbo.addrbook (固定电话1);
CREATE INDEX ix_addrbook_固定电话2 ON dbo.addrbook (固定电话2);
CREATE INDEX ix_SendLogNumbers_短信编号 ON dbo.SendLogNumbers (短信编号);
CREATE INDEX ix_FaxSendLogNumbers_ID ON dbo.FaxSendLogNumbers (ID);
CREATE INDEX ix_FaxSendLogNumbers_ClientSeq ON dbo.FaxSendLogNumbers (ClientSeq);
CREATE INDEX ix_VoiceSendLogNumbers_ID ON dbo.VoiceSendLogNumbers (ID);
CREATE INDEX ix_VoiceSendLogNumbers_ClientSeq ON dbo.VoiceSendLogNumbers (ClientSeq);
CREATE INDEX ix_MMSSendLogNumbers_ID ON dbo.MMSSendLogNumbers (ID);
CREATE INDEX ix_EmailSendLogAddr_邮件编号 ON dbo.EmailSendLogAddr (邮件编号);
CREATE INDEX ix_CallLog_UserId_StartTime ON dbo.CallLog (UserId, StartTime);
CREATE INDEX ix_smsreceive_UserId ON dbo.smsreceive (UserId);
CREATE INDEX ix_EmailReceive_UserId ON dbo.EmailReceive (UserId);
CREATE INDEX ix_orders_LinkManId ON dbo.orders (LinkManId);
CREATE INDEX ix_workList_LinkManId ON dbo.workList (LinkManId);
GO
