-- Views over the business records. Column references keep their table's NOCASE collation.

-- Order lines with their customer's and product's columns. The order editor changes lines
-- through this view, so the triggers below pass inserts, updates and deletes on to orders.
CREATE VIEW orders_v AS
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
FROM orders o
LEFT JOIN addrbook a ON a.编号 = o.LinkManId
LEFT JOIN Produce p ON p.ID = o.ProduceId;

CREATE TRIGGER orders_v_insert INSTEAD OF INSERT ON orders_v
BEGIN
  INSERT INTO orders (ID, OrderId, LinkManId, ProduceId, rDate, SendDate, Nums, SalePrice,
                      discount, SettlementPrice, OtherFee, Amount, payType, payMode,
                      InvoiceTitle, InvoiceState, RecordMan, Receiver, Phone, MobileNums,
                      Address, PostCode, OrderState, InteScm, IntePol, InteTranPol, Inte,
                      TranInte, BalInte, Nt, UserId)
  VALUES (NEW.ID, NEW.OrderId, NEW.LinkManId, NEW.ProduceId, NEW.rDate, NEW.SendDate, NEW.Nums,
          NEW.SalePrice, NEW.discount, NEW.SettlementPrice, NEW.OtherFee, NEW.Amount,
          NEW.payType, NEW.payMode, NEW.InvoiceTitle, NEW.InvoiceState, NEW.RecordMan,
          NEW.Receiver, NEW.Phone, NEW.MobileNums, NEW.Address, NEW.PostCode, NEW.OrderState,
          NEW.InteScm, NEW.IntePol, NEW.InteTranPol, NEW.Inte, NEW.TranInte, NEW.BalInte,
          NEW.Nt, NEW.UserId);
END;

CREATE TRIGGER orders_v_update INSTEAD OF UPDATE ON orders_v
BEGIN
  UPDATE orders
  SET ID = NEW.ID, OrderId = NEW.OrderId, LinkManId = NEW.LinkManId,
      ProduceId = NEW.ProduceId, rDate = NEW.rDate, SendDate = NEW.SendDate, Nums = NEW.Nums,
      SalePrice = NEW.SalePrice, discount = NEW.discount,
      SettlementPrice = NEW.SettlementPrice, OtherFee = NEW.OtherFee, Amount = NEW.Amount,
      payType = NEW.payType, payMode = NEW.payMode, InvoiceTitle = NEW.InvoiceTitle,
      InvoiceState = NEW.InvoiceState, RecordMan = NEW.RecordMan, Receiver = NEW.Receiver,
      Phone = NEW.Phone, MobileNums = NEW.MobileNums, Address = NEW.Address,
      PostCode = NEW.PostCode, OrderState = NEW.OrderState, InteScm = NEW.InteScm,
      IntePol = NEW.IntePol, InteTranPol = NEW.InteTranPol, Inte = NEW.Inte,
      TranInte = NEW.TranInte, BalInte = NEW.BalInte, Nt = NEW.Nt, UserId = NEW.UserId
  WHERE ID = OLD.ID;
END;

CREATE TRIGGER orders_v_delete INSTEAD OF DELETE ON orders_v
BEGIN
  DELETE FROM orders WHERE ID = OLD.ID;
END;

-- Work orders with their customer's and product's columns.
CREATE VIEW workList_v AS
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
FROM workList w
LEFT JOIN addrbook a ON a.编号 = w.LinkManId
LEFT JOIN Produce p ON p.ID = w.ProduceId;

-- One row per memo and linked contact (LinkManIds is a comma list of contact numbers).
CREATE VIEW Remind_V AS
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
FROM Remind r
JOIN addrbook a ON ',' || r.LinkManIds || ',' LIKE '%,' || a.编号 || ',%';

-- A contact's order totals and points.
CREATE VIEW OrderSum_V AS
SELECT LinkManId,
       SUM(Amount) AS amount_s,
       SUM(Inte) AS Inte_s,
       SUM(TranInte) AS TranInte_s,
       SUM(BalInte) AS BalInte_s
FROM orders
GROUP BY LinkManId;
