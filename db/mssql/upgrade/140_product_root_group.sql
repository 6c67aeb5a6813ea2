-- One product group is installed, as the work-record and memo trees have their roots, so that
-- no product is stored without a group; products stored without one are placed under it. Its
-- custom fields carry the captions a new group starts with.
SET IDENTITY_INSERT dbo.ProduceGroup ON;
INSERT INTO dbo.ProduceGroup (ID, ParentId, Title, Cust1Name, Cust2Name, Cust3Name, Cust4Name, Cust5Name, Cust6Name, Cust7Name, Cust8Name, Cust9Name, Cust10Name, DateCust1Name, DateCust2Name, DateCust3Name, DateCust4Name, DateCust5Name)
    SELECT 1, 0, N'全部商品', N'自定义1', N'自定义2', N'自定义3', N'自定义4', N'自定义5', N'自定义6', N'自定义7', N'自定义8', N'自定义9', N'自定义10', N'日期自定义1', N'日期自定义2', N'日期自定义3', N'日期自定义4', N'日期自定义5'
    WHERE NOT EXISTS (SELECT 1 FROM dbo.ProduceGroup WHERE ID = 1);
SET IDENTITY_INSERT dbo.ProduceGroup OFF;
UPDATE dbo.Produce SET GroupId = 1 WHERE GroupId IS NULL OR GroupId NOT IN (SELECT ID FROM dbo.ProduceGroup);
