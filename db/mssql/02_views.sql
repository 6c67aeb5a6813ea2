-- Views over the business records. orders_v takes inserts, updates and deletes of the order
-- line columns directly: they all belong to the one base table orders.
:on error exit
USE [$(DatabaseName)]
GO

CREATE VIEW dbo.orders_v AS
SELECT o.ID,
       o.OrderId,
       o.ProduceId,
       a.姓名,
       a.单位,
       a.移动电话1 AS 手机,
       a.固定电话1 AS 电话,
       a.会员卡号,
       p.PdCD AS 商品编号,
       p.PdName AS 商品名称,
       p.Barcode AS 商品条码,
       o.rDate,
       o.SalePrice,
       o.discount,
       o.SettlementPrice,
       o.Amount,
       o.OtherFee,
       o.Nums,
       o.payType,
       o.payMode,
       o.InvoiceTitle,
       o.InvoiceState,
       o.RecordMan,
       o.SendDate,
       o.MobileNums,
       o.Phone,
       o.Receiver,
       o.Address,
       o.PostCode,
       o.Nt,
       o.OrderState,
       o.InteScm,
       o.IntePol,
       o.InteTranPol,
       o.Inte,
       o.TranInte,
       o.BalInte,
       o.LinkManId,
       o.UserId
FROM dbo.orders o
LEFT JOIN dbo.addrbook a ON a.编号 = o.LinkManId
LEFT JOIN dbo.Produce p ON p.ID = o.ProduceId
GO

CREATE VIEW dbo.workList_v AS
SELECT w.ID,
       w.WorkId,
       w.LinkManId,
       a.姓名,
       a.单位,
       a.移动电话1 AS 手机,
       a.固定电话1 AS 电话,
       a.地址,
       w.工单类型,
       w.ProduceId,
       p.PdCD AS 商品编号,
       p.PdName AS 商品名称,
       p.Barcode AS 商品条码,
       w.客户需求,
       w.呈报价格,
       w.报价时间,
       w.商品或服务名称,
       w.客户反应,
       w.销售人员,
       w.员工工号,
       w.回访时间,
       w.回访时间_提醒,
       w.客户意向,
       w.成交可能,
       w.签单时间,
       w.签单时间_提醒,
       w.成交焦点,
       w.服务方式,
       w.服务开始日期,
       w.服务开始日期_提醒,
       w.客户约定日期,
       w.客户约定日期_提醒,
       w.计划完成日期,
       w.计划完成日期_提醒,
       w.实际完成日期,
       w.实际完成日期_提醒,
       w.客户服务分类,
       w.客户来源,
       w.工单状态,
       w.事件判断,
       w.领导意见,
       w.CreateDate,
       w.UserId,
       w.FromUserId
FROM dbo.workList w
LEFT JOIN dbo.addrbook a ON a.编号 = w.LinkManId
LEFT JOIN dbo.Produce p ON p.ID = w.ProduceId
GO

-- One row per memo and linked contact (LinkManIds is a comma list of contact numbers).
CREATE VIEW dbo.Remind_V AS
SELECT r.编号,
       r.提醒标题,
       r.提醒内容,
       r.起始日期,
       r.结束日期,
       r.UserId,
       r.GroupId,
       a.编号 AS LinkManId,
       a.姓名,
       a.单位
FROM dbo.Remind r
JOIN dbo.addrbook a
  ON ',' + r.LinkManIds + ',' LIKE '%,' + CAST(a.编号 AS varchar(12)) + ',%'
GO

CREATE VIEW dbo.OrderSum_V AS
SELECT LinkManId,
       SUM(Amount) AS amount_s,
       SUM(Inte) AS Inte_s,
       SUM(TranInte) AS TranInte_s,
       SUM(BalInte) AS BalInte_s
FROM dbo.orders
GROUP BY LinkManId
GO
