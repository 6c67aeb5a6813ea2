-- Rows every new database starts with. The administrator's password digest is bound to
-- :adminPasswordMd5 by the creator; there is no built-in password.

-- Version 0: the program applies every upgrade step after these scripts.
INSERT INTO SchemaVersion (Version) VALUES (0);

-- Number classes: 3, 4 and 5 have fixed meanings in the classification of numbers.
INSERT INTO NumType (编号, 号码类型) VALUES (1, '中国移动');
INSERT INTO NumType (编号, 号码类型) VALUES (2, '中国联通');
INSERT INTO NumType (编号, 号码类型) VALUES (3, '固定电话/小灵通');
INSERT INTO NumType (编号, 号码类型) VALUES (4, '短号码');
INSERT INTO NumType (编号, 号码类型) VALUES (5, '其它号码');
INSERT INTO NumType (编号, 号码类型) VALUES (6, '中国电信');

INSERT INTO RecEmailStatus (编号, 状态) VALUES (1, '未读');
INSERT INTO RecEmailStatus (编号, 状态) VALUES (2, '已读');

-- Group 1 is the root of every user's personal group; groups without owner are shared.
INSERT INTO addrbookgroup (编号, 分组名称, 父级分组编号, userid, fields) VALUES (1, '全部联系人', 0, '', '');
INSERT INTO addrbookgroup (编号, 分组名称, 父级分组编号, userid, fields) VALUES (2, '公共地址簿', 1, '', '');
INSERT INTO addrbookgroup (编号, 分组名称, 父级分组编号, userid, fields) VALUES (3, '个人地址簿', 1, 'admin', '');

INSERT INTO knowledgegroup (ID, ParentId, Title) VALUES (1, 0, '全部知识');
INSERT INTO remindGroup (ID, ParentId, Title, userId) VALUES (1, 0, '全部备忘', '');

INSERT INTO userInfo (UserId, UserName, Password, smsP, faxP, voiceP, phoneP, recPlayP, logDelP,
                      emailP, AddrBookUserId, OrdersUserId, WorkListUserId, ProduceUserId,
                      KnowlgUserId, CallLogUserId, RemindUserId, LineId, Content, 选择)
VALUES ('admin', '管理员', :adminPasswordMd5, 1, 1, 1, 1, 1, 1, 1, '', '', '', '', '', '', '',
        NULL, '', 0);
