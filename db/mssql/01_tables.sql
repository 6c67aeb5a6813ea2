-- Tables of the shared SQL Server database. Run with sqlcmd (see README.md). One column per
-- line: tests compare these column lists with the embedded database's scripts. Text compares
-- without letter case through the database collation (Chinese_PRC_CI_AS); "varchar" columns
-- hold GBK text of code page 936 and count their width in bytes.
:on error exit
USE [$(DatabaseName)]
GO

-- The schema version: the number of the last upgrade step applied (db/mssql/upgrade); the
-- program applies the steps a database lacks at login.

CREATE TABLE dbo.SchemaVersion (
  Version int NOT NULL
)
GO

-- Core data: recipient queues, saved query schemes, contact change log

CREATE TABLE dbo.sendqueue (
  ID bigint IDENTITY(1,1) NOT NULL PRIMARY KEY,
  编号 int NULL DEFAULT (0),
  发送 bit NULL DEFAULT (1),
  姓名 nvarchar(25) NULL,
  单位 nvarchar(30) NULL,
  手机号码 nvarchar(35) NULL,
  userid varchar(20) NULL
)
GO

CREATE TABLE dbo.EmailSendQueue (
  ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  编号 int NULL DEFAULT (0),
  发送 bit NULL DEFAULT (1),
  姓名 nvarchar(25) NULL,
  Email varchar(60) NULL,
  单位 nvarchar(30) NULL,
  UserId varchar(20) NULL
)
GO

CREATE TABLE dbo.QueryScm (
  FormName varchar(50) NULL,
  ScmName nvarchar(50) NULL,
  QueryStr nvarchar(max) NULL,
  isDefault bit NULL DEFAULT (0),
  UserId varchar(20) NULL
)
GO

CREATE TABLE dbo.UserAddrBookOpLog (
  ID bigint IDENTITY(1,1) NOT NULL PRIMARY KEY,
  UserId varchar(20) NULL,
  LinkMan nvarchar(25) NULL,
  LinkManId int NULL,
  OpType int NULL,
  [DateTime] datetime NULL
)
GO

-- Messaging: received SMS, send logs, drafts, phrases, status reports, notices

CREATE TABLE dbo.smsreceive (
  选择 bit NULL DEFAULT (0),
  编号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  姓名 nvarchar(25) NULL,
  单位 nvarchar(30) NULL,
  手机号码 varchar(30) NULL,
  短信内容 nvarchar(500) NULL,
  发送时间 datetime NULL,
  状态 smallint NULL DEFAULT (1),
  UserId varchar(20) NULL
)
GO

CREATE TABLE dbo.smssendlog (
  编号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  短信内容 nvarchar(max) NULL,
  发送时间 datetime NULL,
  说明 nvarchar(50) NULL,
  内容条数 int NULL,
  接收号码个数 int NULL,
  UserId varchar(20) NULL
)
GO

CREATE TABLE dbo.SendLogNumbers (
  编号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  短信编号 int NULL,
  姓名 nvarchar(25) NULL,
  手机号码 varchar(15) NULL,
  单位 nvarchar(30) NULL,
  ClientSeq varchar(2000) NULL,
  UserId varchar(20) NULL
)
GO

-- The composer saves texts and addresses of any length, as it sends them.
CREATE TABLE dbo.smsoutbox (
  编号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  短信内容 nvarchar(max) NULL,
  插入分页标签 bit NULL DEFAULT (0),
  插入发送日期 bit NULL DEFAULT (0),
  插入发送时间 bit NULL DEFAULT (0),
  签名 nvarchar(max) NULL,
  WAP短信 bit NULL DEFAULT (0),
  WAPURL nvarchar(max) NULL,
  UserId varchar(20) NULL
)
GO

-- Filled by a positional insert from the recipient queue: keep this column order.
CREATE TABLE dbo.SmsOutboxNumbers (
  编号 int NULL,
  手机号码 varchar(15) NULL,
  姓名 nvarchar(25) NULL,
  单位 nvarchar(30) NULL,
  userId varchar(20) NULL
)
GO

CREATE TABLE dbo.MessageLibType (
  编号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  短语类别 nvarchar(50) NULL,
  UserId varchar(20) NULL
)
GO

CREATE TABLE dbo.MessageLib (
  编号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  短语类别编号 smallint NULL,
  短语内容 nvarchar(255) NULL,
  UserId varchar(20) NULL
)
GO

CREATE TABLE dbo.StatusReport (
  ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  BSType smallint NULL,
  Sender varchar(30) NULL,
  ErrorCode int NULL,
  ErrDesc nvarchar(50) NULL,
  AddiCode varchar(16) NULL,
  ClientSeq bigint NULL,
  [Time] datetime NULL,
  OpId int NULL DEFAULT (0),
  UserId varchar(20) NULL
)
GO

CREATE TABLE dbo.Notify (
  Ver int NULL,
  nLevel int NULL,
  Contents nvarchar(max) NULL,
  userId varchar(20) NULL
)
GO

-- Shell and administration: users, service accounts, category trees

CREATE TABLE dbo.userInfo (
  UserId varchar(20) NOT NULL PRIMARY KEY,
  UserName nvarchar(20) NULL,
  Password char(32) NULL,
  smsP bit NULL DEFAULT (0),
  faxP bit NULL DEFAULT (0),
  voiceP bit NULL DEFAULT (0),
  phoneP bit NULL DEFAULT (0),
  recPlayP bit NULL DEFAULT (0),
  logDelP bit NULL DEFAULT (0),
  emailP bit NULL DEFAULT (0),
  AddrBookUserId varchar(1000) NULL DEFAULT (''),
  OrdersUserId varchar(1000) NULL DEFAULT (''),
  WorkListUserId varchar(1000) NULL DEFAULT (''),
  ProduceUserId varchar(1000) NULL DEFAULT (''),
  KnowlgUserId varchar(1000) NULL DEFAULT (''),
  CallLogUserId varchar(1000) NULL DEFAULT (''),
  RemindUserId varchar(1000) NULL DEFAULT (''),
  LineId int NULL,
  Content nvarchar(3000) NULL,
  选择 bit NULL DEFAULT (0)
)
GO

-- RegistPwd and RegistPwd2 hold the protected form of the passwords, never clear text.
CREATE TABLE dbo.account (
  UserId varchar(20) NULL,
  RegistNum varchar(50) NULL,
  RegistPwd varchar(255) NULL,
  RegistNum2 varchar(50) NULL,
  RegistPwd2 varchar(255) NULL,
  RegistType int NULL DEFAULT (0),
  Balance float NULL DEFAULT (0),
  Balance2 float NULL DEFAULT (0)
)
GO

CREATE TABLE dbo.knowledgegroup (
  ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  ParentId int NULL DEFAULT (0),
  Title nvarchar(50) NULL
)
GO

CREATE TABLE dbo.ProduceGroup (
  ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  ParentId int NULL DEFAULT (0),
  Title nvarchar(50) NULL,
  Cust1Name nvarchar(50) NULL,
  Cust2Name nvarchar(50) NULL,
  Cust3Name nvarchar(50) NULL,
  Cust4Name nvarchar(50) NULL,
  Cust5Name nvarchar(50) NULL,
  Cust6Name nvarchar(50) NULL,
  Cust7Name nvarchar(50) NULL,
  Cust8Name nvarchar(50) NULL,
  Cust9Name nvarchar(50) NULL,
  Cust10Name nvarchar(50) NULL,
  DateCust1Name nvarchar(50) NULL,
  DateCust2Name nvarchar(50) NULL,
  DateCust3Name nvarchar(50) NULL,
  DateCust4Name nvarchar(50) NULL,
  DateCust5Name nvarchar(50) NULL
)
GO

CREATE TABLE dbo.remindGroup (
  ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  ParentId int NULL DEFAULT (0),
  Title nvarchar(50) NULL,
  userId varchar(20) NULL
)
GO

CREATE TABLE dbo.CorpWeb (
  编号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  父级编号 int NULL DEFAULT (0),
  频道名称 nvarchar(20) NULL,
  频道网址 nvarchar(100) NULL,
  UserId varchar(20) NULL
)
GO

-- Contacts. addrbook's column order is the contact list's field order; user-defined columns
-- are appended at run time to addrbook and to AddField.

CREATE TABLE dbo.addrbook (
  选择 bit NULL DEFAULT (0),
  编号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  姓名 nvarchar(25) NULL,
  性别 nvarchar(4) NULL,
  单位 nvarchar(30) NULL,
  移动电话1 nvarchar(15) NULL,
  移动电话2 nvarchar(15) NULL,
  固定电话1 nvarchar(35) NULL,
  固定电话2 nvarchar(35) NULL,
  传真 nvarchar(20) NULL,
  部门 nvarchar(15) NULL,
  职务 nvarchar(10) NULL,
  会员卡项 nvarchar(30) NULL,
  会员卡号 varchar(40) NULL,
  会员折扣 varchar(20) NULL,
  QQ varchar(20) NULL,
  MSN varchar(50) NULL,
  电子邮件地址 nvarchar(50) NULL,
  地址 nvarchar(50) NULL,
  邮编 nvarchar(10) NULL,
  网址 nvarchar(35) NULL,
  生日 datetime NULL,
  证件号码 varchar(30) NULL,
  证件类型 nvarchar(20) NULL,
  分组编号 int NULL,
  生日提醒 bit NULL DEFAULT (0),
  机会主题 nvarchar(30) NULL,
  机会负责人 nvarchar(20) NULL,
  机会等级 nvarchar(15) NULL,
  阶段状态 nvarchar(15) NULL,
  机会描述 nvarchar(100) NULL,
  发展策略目的 nvarchar(20) NULL,
  实施策略手段 nvarchar(20) NULL,
  策略实施描述 nvarchar(100) NULL,
  备注 nvarchar(255) NULL,
  号码类型编号 smallint NULL DEFAULT (0),
  客户记录日期 datetime NULL,
  UserId varchar(20) NULL,
  附件 nvarchar(max) NULL,
  Color bigint NULL
)
GO

CREATE TABLE dbo.addrbookgroup (
  编号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  分组名称 nvarchar(50) NULL,
  父级分组编号 int NULL DEFAULT (0),
  userid varchar(20) NULL,
  fields nvarchar(2000) NULL DEFAULT ('')
)
GO

-- Register of the user-defined contact columns: its columns matter, not its rows.
CREATE TABLE dbo.AddField (
  编号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  UserId varchar(20) NULL
)
GO

CREATE TABLE dbo.NumTypeDef (
  编号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  号码前缀 nvarchar(15) NULL,
  分类编号 int NULL DEFAULT (0)
)
GO

CREATE TABLE dbo.NumType (
  编号 int NOT NULL PRIMARY KEY,
  号码类型 nvarchar(20) NULL
)
GO

-- Telephony: rows of CallLog and Lines come from the CTI server

CREATE TABLE dbo.CallLog (
  ID char(32) NOT NULL PRIMARY KEY,
  CallId varchar(20) NULL,
  CallType smallint NULL,
  State smallint NULL,
  StartTime datetime NULL,
  TimeLen int NULL,
  RecFile varchar(255) NULL,
  NT nvarchar(max) NULL,
  UserId varchar(20) NULL,
  Name nvarchar(25) NULL,
  CorpName nvarchar(30) NULL,
  ShowRec bit NULL DEFAULT (0)
)
GO

CREATE TABLE dbo.Lines (
  ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  cardId varchar(30) NULL,
  iLineNo int NULL,
  PhoneNums varchar(20) NULL,
  CallIdType smallint NULL DEFAULT (0),
  ClientIP varchar(50) NULL
)
GO

CREATE TABLE dbo.CallNoRec (
  ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  CallId varchar(20) NULL
)
GO

-- Fax, voice and MMS logs. 状态: 3 run under way, 1 sent, 2 pending.

CREATE TABLE dbo.FaxSendLog (
  ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  标题 nvarchar(255) NULL,
  简要内容 nvarchar(255) NULL,
  发件人 nvarchar(100) NULL,
  收件人 nvarchar(100) NULL,
  传真文档 nvarchar(max) NULL,
  发送时间 datetime NULL,
  状态 smallint NULL,
  UserId varchar(20) NULL
)
GO

CREATE TABLE dbo.FaxSendLogNumbers (
  编号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  ID int NULL,
  姓名 nvarchar(25) NULL,
  单位 nvarchar(30) NULL,
  传真号码 varchar(20) NULL,
  ClientSeq bigint NULL,
  UserId varchar(20) NULL
)
GO

CREATE TABLE dbo.VoiceSendLog (
  ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  语音标题 nvarchar(255) NULL,
  文本内容 nvarchar(255) NULL,
  发送时间 datetime NULL,
  语音文件 nvarchar(255) NULL,
  状态 smallint NULL,
  UserId varchar(20) NULL
)
GO

CREATE TABLE dbo.VoiceSendLogNumbers (
  编号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  ID int NULL,
  姓名 nvarchar(25) NULL,
  单位 nvarchar(30) NULL,
  电话号码 varchar(35) NULL,
  ClientSeq bigint NULL,
  UserId varchar(20) NULL
)
GO

CREATE TABLE dbo.mmssendlog (
  ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  标题 nvarchar(50) NULL,
  发送时间 datetime NULL,
  发送接口 smallint NULL DEFAULT (1),
  帧数 int NULL,
  UserId varchar(20) NULL,
  State int NULL DEFAULT (0)
)
GO

CREATE TABLE dbo.MMSSendLogNumbers (
  编号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  ID int NULL,
  姓名 nvarchar(25) NULL,
  单位 nvarchar(30) NULL,
  电话号码 varchar(35) NULL,
  UserId varchar(20) NULL
)
GO

-- One row per frame; FrameNo (1 = first) keeps the frames in their order.
CREATE TABLE dbo.MMSSendLogContents (
  ID int NULL,
  ImgFile nvarchar(255) NULL,
  AuxFile nvarchar(255) NULL,
  [Text] nvarchar(max) NULL,
  IntTime int NULL,
  userId varchar(20) NULL,
  FrameNo int NULL
)
GO

-- E-mail. SMTP_Pwd and POP3_Pwd hold the protected form of the passwords.

CREATE TABLE dbo.EMailSet (
  Sender nvarchar(50) NULL,
  SendMaxCount int NULL DEFAULT (20),
  SendInterval int NULL DEFAULT (0),
  BCCSend bit NULL DEFAULT (0),
  UserId varchar(20) NULL
)
GO

CREATE TABLE dbo.EMailBoxSet (
  ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  EMail varchar(100) NULL,
  ReplyEMail varchar(100) NULL,
  SMTP_Addr varchar(100) NULL,
  SMTP_Port int NULL DEFAULT (25),
  SMTP_User varchar(100) NULL,
  SMTP_Pwd varchar(255) NULL,
  POP3_Addr varchar(100) NULL,
  POP3_Port int NULL DEFAULT (110),
  POP3_User varchar(100) NULL,
  POP3_Pwd varchar(255) NULL,
  Enabled bit NULL DEFAULT (1),
  UserId varchar(20) NULL
)
GO

CREATE TABLE dbo.EmailSendLog (
  ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  标题 nvarchar(255) NULL,
  内容 nvarchar(max) NULL,
  附件 nvarchar(max) NULL,
  发送时间 datetime NULL,
  状态 smallint NULL,
  UserId varchar(20) NULL
)
GO

CREATE TABLE dbo.EmailSendLogAddr (
  ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  姓名 nvarchar(25) NULL,
  单位 nvarchar(30) NULL,
  Email varchar(60) NULL,
  邮件编号 int NULL,
  UserId varchar(20) NULL
)
GO

-- 附件 holds the attachment blob (names and bytes of every attachment, then a size table).
CREATE TABLE dbo.EmailReceive (
  选择 bit NULL DEFAULT (0),
  编号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  姓名 nvarchar(100) NULL,
  单位 nvarchar(30) NULL,
  Email nvarchar(255) NULL,
  收件人 nvarchar(4000) NULL,
  标题 nvarchar(500) NULL,
  邮件内容 nvarchar(max) NULL,
  发送时间 datetime NULL,
  附件 varbinary(max) NULL,
  状态 smallint NULL DEFAULT (1),
  UserId varchar(20) NULL
)
GO

-- The unique ids of the messages already stored, per mailbox, so that a message whose deletion
-- on the server did not happen is not stored again. Uidl holds the id's bytes as hexadecimal
-- digits: ids are case-sensitive, the digits compare alike in any collation.
CREATE TABLE dbo.EmailReceiveUidl (
  ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  MailboxId int NULL,
  Uidl varchar(160) NULL,
  UserId varchar(20) NULL
)
GO

CREATE TABLE dbo.RecEmailStatus (
  编号 int NOT NULL PRIMARY KEY,
  状态 nvarchar(20) NULL
)
GO

-- Memos. 提醒时间 keeps only a time of day (date part 1899-12-30).

CREATE TABLE dbo.Remind (
  编号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  提醒标题 nvarchar(50) NULL,
  提醒内容 nvarchar(255) NULL,
  提醒周期 tinyint NULL DEFAULT (0),
  周期具体值 nvarchar(30) NULL,
  起始日期 datetime NULL,
  结束日期 datetime NULL,
  提醒时间 datetime NULL,
  到点提醒 bit NULL DEFAULT (0),
  LinkManIds varchar(500) NULL DEFAULT (''),
  UserId varchar(20) NULL,
  GroupId int NULL
)
GO

-- Business records

CREATE TABLE dbo.Produce (
  ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  PdCD varchar(20) NULL,
  PdName nvarchar(30) NULL,
  Barcode varchar(30) NULL,
  PdDesc nvarchar(100) NULL,
  Spec nvarchar(20) NULL,
  Unit nvarchar(10) NULL,
  Weight nvarchar(10) NULL,
  Color nvarchar(10) NULL,
  Principal nvarchar(14) NULL,
  InPrice money NULL,
  OutPrice money NULL,
  RetailPrice money NULL,
  Discount float NULL,
  Integral float NULL,
  Link varchar(60) NULL,
  Area nvarchar(20) NULL,
  NT nvarchar(2000) NULL,
  GroupId int NULL,
  Cust1 nvarchar(50) NULL,
  Cust2 nvarchar(50) NULL,
  Cust3 nvarchar(50) NULL,
  Cust4 nvarchar(50) NULL,
  Cust5 nvarchar(50) NULL,
  Cust6 nvarchar(50) NULL,
  Cust7 nvarchar(50) NULL,
  Cust8 nvarchar(50) NULL,
  Cust9 nvarchar(50) NULL,
  Cust10 nvarchar(50) NULL,
  DateCust1 datetime NULL,
  DateCust2 datetime NULL,
  DateCust3 datetime NULL,
  DateCust4 datetime NULL,
  DateCust5 datetime NULL,
  UserId varchar(20) NULL,
  Picture varbinary(max) NULL
)
GO

CREATE TABLE dbo.ProduceFile (
  ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  ProduceId int NULL,
  FileName nvarchar(255) NULL,
  FileData varbinary(max) NULL
)
GO

-- One row per order line; lines of one order share OrderId. ID is the text of a new GUID.
CREATE TABLE dbo.orders (
  ID char(32) NOT NULL PRIMARY KEY,
  OrderId varchar(20) NULL,
  LinkManId int NULL,
  ProduceId int NULL,
  rDate datetime NULL,
  SendDate datetime NULL,
  Nums nvarchar(15) NULL,
  SalePrice money NULL,
  discount float NULL,
  SettlementPrice money NULL,
  OtherFee money NULL,
  Amount money NULL,
  payType nvarchar(30) NULL,
  payMode nvarchar(30) NULL,
  InvoiceTitle nvarchar(50) NULL,
  InvoiceState nvarchar(20) NULL,
  RecordMan nvarchar(30) NULL,
  Receiver nvarchar(30) NULL,
  Phone varchar(20) NULL,
  MobileNums varchar(20) NULL,
  Address nvarchar(50) NULL,
  PostCode varchar(10) NULL,
  OrderState nvarchar(20) NULL,
  InteScm nvarchar(20) NULL,
  IntePol nvarchar(20) NULL,
  InteTranPol nvarchar(20) NULL,
  Inte float NULL,
  TranInte float NULL,
  BalInte float NULL,
  Nt nvarchar(max) NULL,
  UserId varchar(20) NULL
)
GO

-- OrderId is the order line's ID (the GUID text), not the order number.
CREATE TABLE dbo.OrderFile (
  ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  OrderId char(32) NULL,
  FileName nvarchar(255) NULL,
  FileData varbinary(max) NULL
)
GO

-- Each of the six dates has a reminder flag named after it; a flag stays null until set.
CREATE TABLE dbo.workList (
  ID bigint IDENTITY(1,1) NOT NULL PRIMARY KEY,
  WorkId varchar(20) NULL,
  ProduceId int NULL,
  客户需求 nvarchar(500) NULL,
  呈报价格 money NULL,
  报价时间 datetime NULL,
  商品或服务名称 nvarchar(30) NULL,
  客户反应 nvarchar(300) NULL,
  销售人员 nvarchar(20) NULL,
  员工工号 varchar(20) NULL,
  回访时间 datetime NULL,
  回访时间_提醒 bit NULL,
  客户意向 nvarchar(20) NULL,
  成交可能 nvarchar(20) NULL,
  签单时间 datetime NULL,
  签单时间_提醒 bit NULL,
  成交焦点 nvarchar(40) NULL,
  服务方式 nvarchar(20) NULL,
  服务开始日期 datetime NULL,
  服务开始日期_提醒 bit NULL,
  客户约定日期 datetime NULL,
  客户约定日期_提醒 bit NULL,
  计划完成日期 datetime NULL,
  计划完成日期_提醒 bit NULL,
  实际完成日期 datetime NULL,
  实际完成日期_提醒 bit NULL,
  客户服务分类 nvarchar(20) NULL,
  客户来源 nvarchar(20) NULL,
  工单状态 nvarchar(20) NULL,
  工单类型 nvarchar(20) NULL,
  事件判断 nvarchar(20) NULL,
  领导意见 nvarchar(200) NULL,
  CreateDate datetime NULL,
  LinkManId int NULL,
  UserId varchar(20) NULL,
  FromUserId varchar(20) NULL
)
GO

-- WorkId is the decimal text of workList.ID, or a temporary key while the order is unsaved.
CREATE TABLE dbo.WorkFile (
  ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  WorkId varchar(40) NULL,
  FileName nvarchar(255) NULL,
  FileData varbinary(max) NULL
)
GO

CREATE TABLE dbo.KnowLedge (
  ID char(32) NOT NULL PRIMARY KEY,
  Question nvarchar(100) NULL,
  Keyword nvarchar(50) NULL,
  Answer nvarchar(max) NULL,
  workDate datetime NULL,
  link varchar(200) NULL,
  CreateTime datetime NULL,
  UpdateTime datetime NULL,
  UpdateUser varchar(20) NULL,
  GroupId int NULL,
  UserId varchar(20) NULL
)
GO

CREATE TABLE dbo.KnowLedgeFile (
  ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  FileName nvarchar(255) NULL,
  FileData varbinary(max) NULL,
  KlId char(32) NULL
)
GO

-- Sends cut short: the notices their users are shown once (one per run, kept until closed),
-- the numbers a later send asks about before sending them again, and which database this is
-- (run markers in a data folder belong to one database).
CREATE TABLE dbo.SendRunNotice (
  ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  UserId varchar(20) NOT NULL,
  Caption nvarchar(10) NOT NULL,
  LogTable varchar(40) NOT NULL,
  LogId bigint NOT NULL,
  MayHaveGone nvarchar(max) NULL,
  NeverWent nvarchar(max) NULL,
  Created datetime NOT NULL,
  Seen bit NOT NULL DEFAULT (0)
)
GO

CREATE TABLE dbo.SendHeldNumbers (
  ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  UserId varchar(20) NOT NULL,
  LogTable varchar(40) NOT NULL,
  Number nvarchar(100) NOT NULL,
  LogId bigint NOT NULL
)
GO

CREATE TABLE dbo.DatabaseIdentity (
  DatabaseId varchar(40) NOT NULL
)
GO

-- The numbers a send run was given, gone when it ends: a run cut short names those it never sent.
CREATE TABLE dbo.SendRunNumbers (
  ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  UserId varchar(20) NOT NULL,
  LogTable varchar(40) NOT NULL,
  LogId bigint NOT NULL,
  Position int NOT NULL,
  Number nvarchar(100) NOT NULL,
  ItemId bigint NULL
)
GO

