-- Rows every new database starts with. The administrator's password comes in as the sqlcmd
-- variable AdminPasswordMd5 (the 32 hexadecimal digits of its MD5); there is no built-in one.
:on error exit
USE [$(DatabaseName)]
GO

-- Refuse a missing or malformed digest before anything is written.
IF LEN('$(AdminPasswordMd5)') <> 32 OR '$(AdminPasswordMd5)' LIKE '%[^0-9a-fA-F]%'
    RAISERROR (N'AdminPasswordMd5 must be the 32 hexadecimal digits of the MD5 of the password', 16, 1);
GO

-- Version 0: the program applies every upgrade step at the first login.
INSERT INTO dbo.SchemaVersion (Version) VALUES (0);

-- Number classes: 3, 4 and 5 have fixed meanings in the classification of numbers.
INSERT INTO dbo.NumType (编号, 号码类型) VALUES
    (1, N'中国移动'), (2, N'中国联通'), (3, N'固定电话/小灵通'), (4, N'短号码'), (5, N'其它号码'),
    (6, N'中国电信');

INSERT INTO dbo.RecEmailStatus (编号, 状态) VALUES (1, N'未读'), (2, N'已读');
GO

-- Group 1 is the root of every user's personal group; groups without owner are shared.
SET IDENTITY_INSERT dbo.addrbookgroup ON;
INSERT INTO dbo.addrbookgroup (编号, 分组名称, 父级分组编号, userid, fields) VALUES
    (1, N'全部联系人', 0, '', N''), (2, N'公共地址簿', 1, '', N''), (3, N'个人地址簿', 1, 'admin', N'');
SET IDENTITY_INSERT dbo.addrbookgroup OFF;

SET IDENTITY_INSERT dbo.knowledgegroup ON;
INSERT INTO dbo.knowledgegroup (ID, ParentId, Title) VALUES (1, 0, N'全部知识');
SET IDENTITY_INSERT dbo.knowledgegroup OFF;

SET IDENTITY_INSERT dbo.remindGroup ON;
INSERT INTO dbo.remindGroup (ID, ParentId, Title, userId) VALUES (1, 0, N'全部备忘', '');
SET IDENTITY_INSERT dbo.remindGroup OFF;
GO

INSERT INTO dbo.userInfo (UserId, UserName, Password, smsP, faxP, voiceP, phoneP, recPlayP, logDelP,
                          emailP, AddrBookUserId, OrdersUserId, WorkListUserId, ProduceUserId,
                          KnowlgUserId, CallLogUserId, RemindUserId, LineId, Content, 选择)
VALUES ('admin', N'管理员', LOWER('$(AdminPasswordMd5)'), 1, 1, 1, 1, 1, 1, 1, '', '', '', '', '', '',
        '', NULL, N'', 0);
GO
